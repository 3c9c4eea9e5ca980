// The module-wide cache of decoded editor images, shared by every editor of
// every plug-in instance in the module.
#pragma once

class LICE_IBitmap;

// Thread: any; the cache guards itself with a lock of its own (held while an
// image is decoded, which happens once per identifier).
class IBitmapCache {
 public:
  // The image with identifier `id`, decoded on its first request and kept
  // until the module is unloaded. It is looked up among the resources of
  // `module` (the module instance handle; null: the program's own) by the
  // identifier, or with `byName` by `name`'s last component without its
  // extension, as a bundle resource is found. `name` must end in ".png"
  // (any case) either way: the loader reads PNG only. Null when the name is
  // not a PNG name, the resource is missing or does not decode; a failed
  // request is not remembered, so it is tried again.
  static const LICE_IBitmap* Get(int id, const char* name, bool byName, void* module = nullptr);
  // Number of images decoded into the cache so far.
  static int NLoaded();
};
