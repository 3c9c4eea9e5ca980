// The module's embedded resources: the PNG resources of a Windows module and
// the bundle resources of a Mac plug-in, found by integer identifier or by
// file name.
//
// A resource has an integer identifier and a file name ("img/knob.png"). The
// build generates a table of them per module (cmake/KtResources.cmake) that
// registers itself while the module is loaded, so lookups need no set-up
// call. On Linux the table holds the bytes, compiled into the module. On
// Windows the bytes are Win32 resources of type "PNG" under the identifier
// (the module's .rc file), read from the module whose handle the lookup is
// given; the table holds the names. Thread: any.
#pragma once

#include <cstddef>
#include <memory>

#include "lice/LICE_MemBitmap.h"

struct LICE_Resource {
  int id;
  const char* name;           // the file name the resource was embedded from
  const unsigned char* data;  // null: the bytes are a resource of the module
  size_t size;
};

// Registers a table that lives as long as the module (the generated tables
// are static). A later entry with an identifier already registered does not
// replace the earlier one.
class LICE_ResourceTable {
public:
  LICE_ResourceTable(const LICE_Resource* entries, size_t count);
};

// `module` is the loaded module the resources belong to (a Windows module
// handle; null means the program's own executable, as Windows takes it).
// Linux compiles the bytes into the table and ignores it.

// The resource with this identifier, with its bytes, or null (also when the
// module does not carry it).
const LICE_Resource* LICE_FindResource(int id, void* module = nullptr);

// The resource whose file name has the same last component without its
// extension as `name`, as the Mac build finds bundle resources: "img/knob.png",
// "knob.png" and "knob" all find "img/knob.png". Null when none matches.
const LICE_Resource* LICE_FindResourceByName(const char* name, void* module = nullptr);

// The decoded PNG of a resource; null when there is none or it is no valid PNG.
std::unique_ptr<LICE_MemBitmap> LICE_LoadPNGResource(int id, void* module = nullptr);
std::unique_ptr<LICE_MemBitmap> LICE_LoadPNGResource(const char* name, void* module = nullptr);
