// The module's embedded resources, in place of the PNG resources of a
// Windows module and the bundle resources of a Mac plug-in.
//
// A resource is a block of bytes compiled into the module with an integer
// identifier and a file name ("img/knob.png"). The build generates the
// tables (cmake/KtResources.cmake); each generated table registers itself
// while the module is loaded, so lookups need no set-up call. Thread: any.
#pragma once

#include <cstddef>
#include <memory>

#include "lice/LICE_MemBitmap.h"

struct LICE_Resource {
  int id;
  const char* name;  // the file name the resource was embedded from
  const unsigned char* data;
  size_t size;
};

// Registers a table that lives as long as the module (the generated tables
// are static). A later entry with an identifier already registered does not
// replace the earlier one.
class LICE_ResourceTable {
public:
  LICE_ResourceTable(const LICE_Resource* entries, size_t count);
};

// The resource with this identifier, or null.
const LICE_Resource* LICE_FindResource(int id);

// The resource whose file name has the same last component without its
// extension as `name`, as the Mac build finds bundle resources: "img/knob.png",
// "knob.png" and "knob" all find "img/knob.png". Null when none matches.
const LICE_Resource* LICE_FindResourceByName(const char* name);

// The decoded PNG of a resource; null when there is none or it is no valid PNG.
std::unique_ptr<LICE_MemBitmap> LICE_LoadPNGResource(int id);
std::unique_ptr<LICE_MemBitmap> LICE_LoadPNGResource(const char* name);
