/*
 * Gives Windows the UTF-8 file names the header promises: arguments come from the UTF-16 command
 * line, and names are converted to UTF-16 before the wide Windows calls. Utf8Arguments keeps its
 * strings and pointers in function statics, so the argv it hands back stays valid after it
 * returns.
 */
#include "tools/files/FileNames.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "lice/win32/lice_utf16.h"

namespace kt {
namespace files {

void Utf8Arguments(int* argc, char*** argv) {
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!wide) return;
  static std::vector<std::string> utf8;
  static std::vector<char*> pointers;
  utf8.clear();
  for (int i = 0; i < n; ++i) utf8.push_back(LICE_WideToUtf8(wide[i]));
  LocalFree(wide);
  pointers.clear();
  // Pointers are taken only after every string is in place, since growing utf8 could move the
  // strings and leave earlier pointers dangling.
  for (std::string& arg : utf8) pointers.push_back(&arg[0]);
  // The C runtime's argv ends with a null pointer too.
  pointers.push_back(nullptr);
  *argc = n;
  *argv = pointers.data();
}

std::FILE* Open(const std::string& path, const char* mode) {
  const std::wstring name = LICE_Utf8ToWide(path);
  const std::wstring wideMode = LICE_Utf8ToWide(mode);
  // A name that converts to nothing opens nothing.
  return name.empty() ? nullptr : _wfopen(name.c_str(), wideMode.c_str());
}

bool IsDirectory(const std::string& path) {
  const std::wstring name = LICE_Utf8ToWide(path);
  const DWORD attributes = name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace files
}  // namespace kt
