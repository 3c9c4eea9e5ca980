/*
 * Keeps decoded PNG images for the module's lifetime in one function-local map keyed by identifier
 * and guarded by one mutex. Get returns a cached image, or decodes, stores and returns a new one.
 */
#include "IBitmapCache.h"

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "lice/lice_resources.h"

namespace {

struct Cache {
  std::mutex mLock;
  std::map<int, std::unique_ptr<LICE_MemBitmap>> mImages;
  // Counts successful decodes. It equals mImages' size, since entries are only added and never
  // removed.
  int mLoaded = 0;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

bool HasPNGExtension(const char* name) {
  if (!name) return false;
  const size_t n = std::strlen(name);
  if (n < 4) return false;
  const char* ext = name + n - 4;
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'p' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'n' &&
         std::tolower(static_cast<unsigned char>(ext[3])) == 'g';
}

}  // namespace

const LICE_IBitmap* IBitmapCache::Get(int id, const char* name, bool byName, void* module) {
  // The name is checked before the cache is consulted, so a non-PNG name fails even for a cached
  // id.
  if (!HasPNGExtension(name)) return nullptr;
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.mLock);
  auto it = cache.mImages.find(id);
  // Keyed by id alone: a later request with the same id but another name or module gets the first
  // image.
  if (it != cache.mImages.end()) return it->second.get();
  std::unique_ptr<LICE_MemBitmap> image =
      byName ? LICE_LoadPNGResource(name, module) : LICE_LoadPNGResource(id, module);
  if (!image) return nullptr;
  ++cache.mLoaded;
  return cache.mImages.emplace(id, std::move(image)).first->second.get();
}

int IBitmapCache::NLoaded() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.mLock);
  return cache.mLoaded;
}
