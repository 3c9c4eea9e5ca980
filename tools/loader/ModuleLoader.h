// Loading a shared library as a host does, on the platform's loader: dlopen
// with local symbols on Linux, LoadLibrary on Windows (which runs the
// library's DllMain attach before answering, and its detach on unloading).
// Any thread; the loader serialises itself.
#pragma once

#include <string>

namespace kt {
namespace loader {

// Whether the platform's loader calls a module's DllMain itself (Windows).
// Elsewhere a host that wants the Windows entry path calls it by hand.
extern const bool kLoaderCallsDllMain;

struct LoadResult {
  void* module = nullptr;       // null on failure
  std::string error;            // why, on failure
  bool refusedAttach = false;   // the module's DllMain refused the attach
};

// Loads the library at `path` (a file name; relative names as the platform
// searches them).
LoadResult Load(const std::string& path);
// A symbol the module exports by name; null when none (or a null module).
void* Symbol(void* module, const char* name);
// Unloads what Load loaded; a null module is ignored.
void Unload(void* module);
// The running program's own module (its executable).
void* Program();
// The full file name of a loaded module, as the loader reports it; empty on
// failure.
std::string FileName(void* module);

}  // namespace loader
}  // namespace kt
