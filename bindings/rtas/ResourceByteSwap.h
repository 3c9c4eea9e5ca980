// The byte-order conversion the host's DigiExt library applies to the
// module's companion resource file: the file holds its 'cfrg' (code
// fragment) and 'thng' (component) resources in the big-endian layout of
// the Mac resource format; on a little-endian host every multi-byte field
// of them is swapped in place. Other resource types hold no numbers the
// host reads and stay as they are. Any thread; no allocation.
#pragma once

#include <cstdint>

#include "platform/rtas/PlugInTypes.h"

constexpr OSType kResourceType_cfrg = MakeOSType("cfrg");
constexpr OSType kResourceType_thng = MakeOSType("thng");

// The callback registered with the resource file (PI_ResourceByteSwapProc).
// Converts from the file's byte order: counts and sizes are read after
// their own swap. Never touches a byte outside data[0 .. size - 1]; a
// record cut short is converted as far as its whole fields go.
void SwapResourceByteOrder(OSType resourceType, int32_t resourceID, void* data, int32_t size);
