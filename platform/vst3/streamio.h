// Reading and writing a plug-in's state through a host's IBStream. Hosts
// differ: a read may deliver fewer bytes than asked, a successful read may
// answer kResultFalse, and the state may sit inside a larger stream with
// other data before and after it. These helpers loop until the bytes are
// there or the stream stops delivering, and trust only the byte counts.
#pragma once

#include "ibstream.h"

namespace Steinberg {

// Reads up to numBytes from the current position; answers the bytes read.
int32 readBytes(IBStream* stream, void* buffer, int32 numBytes);
// True when all numBytes were written.
bool writeBytes(IBStream* stream, const void* buffer, int32 numBytes);

// Little-endian scalars, whatever the host's byte order.
bool readInt32LE(IBStream* stream, int32* value);
bool readDoubleLE(IBStream* stream, double* value);
bool writeInt32LE(IBStream* stream, int32 value);
bool writeDoubleLE(IBStream* stream, double value);

}  // namespace Steinberg
