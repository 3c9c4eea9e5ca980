/*
 * Windows side of the loader interface, built on LoadLibraryW. A UTF-8 path is converted to
 * UTF-16, the loader runs the module's DllMain itself, and module file names are read back as
 * UTF-8.
 */
#include "tools/loader/ModuleLoader.h"

#include <windows.h>

#include <vector>

#include "lice/win32/lice_utf16.h"

namespace kt {
namespace loader {

const bool kLoaderCallsDllMain = true;


LoadResult Load(const std::string& path)
{
  LoadResult r;
  const std::wstring wide = LICE_Utf8ToWide(path);
  // No error boxes: a host reports a bad file, it does not ask the user.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // A path whose conversion comes out empty is treated as a failed load without calling
  // LoadLibraryW.
  r.module = wide.empty() ? nullptr : LoadLibraryW(wide.c_str());
  // The code is read before SetErrorMode runs again, so it is the one LoadLibraryW left.
  const DWORD code = GetLastError();
  SetErrorMode(oldMode);
  if (!r.module) {
    // ERROR_DLL_INIT_FAILED is the code for a DllMain that returned FALSE on attach. Any other
    // failure is reported by its number.
    r.refusedAttach = code == ERROR_DLL_INIT_FAILED;
    r.error = "cannot load " + path + (r.refusedAttach ? ": its DllMain refused the attach"
                                                       : ": error " + std::to_string(code));
  }
  return r;
}

void* Symbol(void* module, const char* name)
{
  if (!module || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void Unload(void* module)
{
  if (module) FreeLibrary(static_cast<HMODULE>(module));
}

void* Program()
{
  // The executable's handle; GetModuleHandleW takes no reference count.
  return GetModuleHandleW(nullptr);
}

std::string FileName(void* module)
{
  if (!module) return std::string();
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    // A truncated name makes GetModuleFileNameW return the buffer size. The buffer then doubles
    // (MAX_PATH, twice that, and so on) until the returned length is smaller.
    const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(module), name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return std::string();
    if (n < name.size()) return LICE_WideToUtf8(name.data());
    name.resize(name.size() * 2);
  }
}

}  // namespace loader
}  // namespace kt
