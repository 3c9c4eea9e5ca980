#include "lice/lice_resources.h"

#include <mutex>
#include <string_view>
#include <vector>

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
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

}  // namespace

LICE_ResourceTable::LICE_ResourceTable(const LICE_Resource* entries, size_t count)
{
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (size_t i = 0; i < count; ++i) r.entries.push_back(&entries[i]);
}

const LICE_Resource* LICE_FindResource(int id)
{
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const LICE_Resource* e : r.entries)
    if (e->id == id) return e;
  return nullptr;
}

const LICE_Resource* LICE_FindResourceByName(const char* name)
{
  if (!name) return nullptr;
  const std::string_view wanted = stem(name);
  if (wanted.empty()) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const LICE_Resource* e : r.entries)
    if (e->name && stem(e->name) == wanted) return e;
  return nullptr;
}

namespace {
std::unique_ptr<LICE_MemBitmap> decode(const LICE_Resource* res)
{
  return res ? LICE_LoadPNGFromMemory(res->data, res->size) : nullptr;
}
}  // namespace

std::unique_ptr<LICE_MemBitmap> LICE_LoadPNGResource(int id)
{
  return decode(LICE_FindResource(id));
}

std::unique_ptr<LICE_MemBitmap> LICE_LoadPNGResource(const char* name)
{
  return decode(LICE_FindResourceByName(name));
}
