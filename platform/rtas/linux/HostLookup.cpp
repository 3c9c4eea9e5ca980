// Linux: the host stands for its libraries by exported functions
// (HostLibraryABI.h), the loader tells a module's file name.
#include "platform/rtas/HostLookup.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

constexpr char kGetProcAddressSuffix[] = "_GetProcAddress";
constexpr size_t kMaxLibraryBaseName = 64;

bool IsSymbolChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

PI_HostModule PI_GetHostModule(const char* libraryName) {
  if (!libraryName) return nullptr;
  // "DAE.DLL" -> "DAE_GetProcAddress". Anything but a plain identifier before
  // the first '.' names no library we could stand for.
  char symbol[kMaxLibraryBaseName + sizeof(kGetProcAddressSuffix)];
  size_t n = 0;
  for (; libraryName[n] && libraryName[n] != '.'; ++n) {
    if (n == kMaxLibraryBaseName || !IsSymbolChar(libraryName[n])) return nullptr;
    symbol[n] = libraryName[n];
  }
  if (n == 0) return nullptr;
  std::memcpy(symbol + n, kGetProcAddressSuffix, sizeof(kGetProcAddressSuffix));
  return static_cast<PI_HostModule>(dlsym(RTLD_DEFAULT, symbol));
}

PI_HostProc PI_GetHostProcAddress(PI_HostModule library, const char* name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<PI_HostGetProcAddress>(library)(name, 0);
}

PI_HostProc PI_GetHostProcAddressByOrdinal(PI_HostModule library, int32_t ordinal) {
  if (!library) return nullptr;
  return reinterpret_cast<PI_HostGetProcAddress>(library)(nullptr, ordinal);
}

int32_t PI_GetModuleFileName(void* module, char* fileName, int32_t size) {
  if (!module || !fileName || size <= 0) return 0;
  fileName[0] = '\0';
  link_map* map = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return 0;
  const size_t length = std::strlen(map->l_name);
  const size_t copied = length < size_t(size) ? length : size_t(size) - 1;
  std::memcpy(fileName, map->l_name, copied);
  fileName[copied] = '\0';
  return int32_t(copied);
}

