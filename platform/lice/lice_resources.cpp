/*
 * Keeps one process-wide list of resource entries, which generated tables append to in their
 * constructors, and searches it under its mutex by identifier or by file stem. An entry that
 * carries no bytes is completed by LICE_ModuleResource for the given module. The PNG loaders
 * decode whatever the lookup returns, and get null when the lookup fails.
 */
#include "lice/lice_resources.h"

#include <mutex>
#include <string_view>
#include <vector>

#include "lice/lice_module_resource.h"
#include "lice/lice_png.h"

namespace {

struct Registry {
  std::mutex lock;
  std::vector<const LICE_Resource*> entries;
};

// Built on first use, so tables that register during static initialisation
// in any order find it ready.
Registry& registry()
{
  static Registry r;
  return r;
}

// "img/knob.png" -> "knob"
std::string_view stem(std::string_view name)
{
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // A dot at position 0 is kept, so ".png" stays ".png" rather than becoming empty; both slash
  // kinds count as separators above.
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

}  // namespace

LICE_ResourceTable::LICE_ResourceTable(const LICE_Resource* entries, size_t count)
{
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Only pointers are stored, so the entries must stay alive as long as lookups may run. Appending
  // keeps registration order, so for a duplicate identifier the earliest entry is found first.
  for (size_t i = 0; i < count; ++i) r.entries.push_back(&entries[i]);
}

namespace {
// The entry with its bytes: its own, or the module's. The caller holds the lock.
const LICE_Resource* withBytes(const LICE_Resource* entry, void* module)
{
  if (!entry || entry->data) return entry;
  return LICE_ModuleResource(*entry, module);
}
}  // namespace

const LICE_Resource* LICE_FindResource(int id, void* module)
{
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Scans in registration order and the first match wins; when that entry's bytes are missing from
  // the module, the result is null and later entries are not tried.
  for (const LICE_Resource* e : r.entries)
    if (e->id == id) return withBytes(e, module);
  return nullptr;
}

const LICE_Resource* LICE_FindResourceByName(const char* name, void* module)
{
  if (!name) return nullptr;
  const std::string_view wanted = stem(name);
  // A name that reduces to nothing, such as "img/", matches no entry.
  if (wanted.empty()) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const LICE_Resource* e : r.entries)
    if (e->name && stem(e->name) == wanted) return withBytes(e, module);
  return nullptr;
}

namespace {
std::unique_ptr<LICE_MemBitmap> decode(const LICE_Resource* res)
{
  return res ? LICE_LoadPNGFromMemory(res->data, res->size) : nullptr;
}
}  // namespace

std::unique_ptr<LICE_MemBitmap> LICE_LoadPNGResource(int id, void* module)
{
  return decode(LICE_FindResource(id, module));
}

std::unique_ptr<LICE_MemBitmap> LICE_LoadPNGResource(const char* name, void* module)
{
  return decode(LICE_FindResourceByName(name, module));
}
