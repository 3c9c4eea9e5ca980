// Windows: the bytes are the module's resource of type "PNG" under the
// entry's identifier (the .rc file that cmake/KtResources.cmake writes).
#include "lice/lice_module_resource.h"

#include <windows.h>

#include <map>
#include <utility>

namespace {
// One entry per module and identifier found, so the pointers handed out stay
// valid; resource memory needs no freeing and lives as long as the module.
std::map<std::pair<void*, int>, LICE_Resource>& found()
{
  static std::map<std::pair<void*, int>, LICE_Resource> entries;
  return entries;
}
}  // namespace

const LICE_Resource* LICE_ModuleResource(const LICE_Resource& entry, void* module)
{
  // Null is the program's own module, as Windows takes it.
  if (!module) module = GetModuleHandleW(nullptr);
  const auto key = std::make_pair(module, entry.id);
  auto it = found().find(key);
  if (it != found().end()) return &it->second;
  const HMODULE hModule = static_cast<HMODULE>(module);
  HRSRC info = FindResourceW(hModule, MAKEINTRESOURCEW(entry.id), L"PNG");
  if (!info) return nullptr;
  HGLOBAL loaded = LoadResource(hModule, info);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return nullptr;
  LICE_Resource resource{entry.id, entry.name, static_cast<const unsigned char*>(bytes),
                         static_cast<size_t>(SizeofResource(hModule, info))};
  return &found().emplace(key, resource).first->second;
}
