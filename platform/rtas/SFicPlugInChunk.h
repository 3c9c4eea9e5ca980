// The chunk record: the plug-in's saved settings as the host stores them in a
// session. A 56-byte header, then the plug-in's own data. The host fills the
// header, the process writes the size field and the data; every field is in
// the machine's byte order.
//
//   offset  size  field
//        0     4  fChunkID         the chunk's identifier
//        4     4  fSize            size of the whole chunk, header included
//        8     4  fVersion         version of this record layout, 1
//       12     4  fManufacturerID  the plug-in group's manufacturer code
//       16     4  fProductID       the effect type's plug-in code
//       20     4  fFlags           0
//       24    32  fName            the plug-in's name, zero-terminated
//       56     .  fData            the plug-in's data, fSize - 56 bytes
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/rtas/PlugInTypes.h"

struct SFicPlugInChunk {
  OSType fChunkID;
  int32_t fSize;
  int32_t fVersion;
  OSType fManufacturerID;
  OSType fProductID;
  uint32_t fFlags;
  char fName[32];
  // The data runs on past the declared byte for fSize - 56 bytes; reach it
  // through the pointer, not by indexing the array.
  unsigned char fData[1];
};

constexpr int32_t kChunkHeaderSize = 56;
constexpr int32_t kChunkRecordVersion = 1;

static_assert(offsetof(SFicPlugInChunk, fChunkID) == 0, "chunk identifier at 0");
static_assert(offsetof(SFicPlugInChunk, fSize) == 4, "chunk size at 4");
static_assert(offsetof(SFicPlugInChunk, fData) == kChunkHeaderSize, "chunk data at 56");
