// Windows: the host's libraries are loaded DLLs, found by file name and
// asked for their functions by name or ordinal; the loader tells a module's
// file name.
#include "platform/rtas/HostLookup.h"

#include <windows.h>

#include <cstring>

PI_HostModule PI_GetHostModule(const char* libraryName) {
  if (!libraryName || !*libraryName) return nullptr;
  return reinterpret_cast<PI_HostModule>(GetModuleHandleA(libraryName));
}

PI_HostProc PI_GetHostProcAddress(PI_HostModule library, const char* name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<PI_HostProc>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

PI_HostProc PI_GetHostProcAddressByOrdinal(PI_HostModule library, int32_t ordinal) {
  // An ordinal travels in the low word of the name pointer.
  if (!library || ordinal <= 0 || ordinal > 0xFFFF) return nullptr;
  return reinterpret_cast<PI_HostProc>(
      GetProcAddress(reinterpret_cast<HMODULE>(library), MAKEINTRESOURCEA(ordinal)));
}

int32_t PI_GetModuleFileName(void* module, char* fileName, int32_t size) {
  if (!module || !fileName || size <= 0) return 0;
  fileName[0] = '\0';
  // The loader cuts the name to the buffer, terminated; a name that fills
  // the buffer exactly reports the buffer's size.
  const DWORD n = GetModuleFileNameA(static_cast<HMODULE>(module), fileName, DWORD(size));
  if (n == 0) {
    fileName[0] = '\0';
    return 0;
  }
  fileName[size - 1] = '\0';
  return int32_t(std::strlen(fileName));
}
