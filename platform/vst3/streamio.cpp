/*
 * Moves raw bytes through an IBStream in loops that accept partial transfers, and builds
 * little-endian 32-bit integers and doubles on top of them. readBytes and writeBytes ignore the
 * stream's result code and go by the reported byte counts alone. The scalar functions fail unless
 * every byte moved, and they set byte order by shifting, so the machine's own order never matters.
 */
#include "streamio.h"

#include <cstring>

namespace Steinberg {

int32 readBytes(IBStream* stream, void* buffer, int32 numBytes)
{
  if (!stream || !buffer || numBytes <= 0)
    return 0;
  auto* dst = static_cast<uint8*>(buffer);
  int32 total = 0;
  while (total < numBytes) {
    int32 got = 0;
    stream->read(dst + total, numBytes - total, &got);
    // A count outside the request is a broken stream: stop trusting it.
    if (got <= 0 || got > numBytes - total)
      break;
    total += got;
  }
  return total;
}

bool writeBytes(IBStream* stream, const void* buffer, int32 numBytes)
{
  if (!stream || (!buffer && numBytes > 0) || numBytes < 0)
    return false;
  auto* src = static_cast<uint8*>(const_cast<void*>(buffer));
  int32 total = 0;
  while (total < numBytes) {
    int32 put = 0;
    stream->write(src + total, numBytes - total, &put);
    // A count of zero would otherwise repeat the same write forever.
    if (put <= 0 || put > numBytes - total)
      return false;
    total += put;
  }
  return true;
}

namespace {

uint64 fromLE(const uint8* b, int n)
{
  uint64 v = 0;
  // Walks from the last byte down, so the bytes 01 02 00 00 give 0x0201.
  for (int i = n - 1; i >= 0; --i)
    v = (v << 8) | b[i];
  return v;
}

void toLE(uint8* b, uint64 v, int n)
{
  for (int i = 0; i < n; ++i, v >>= 8)
    b[i] = static_cast<uint8>(v);
}

}  // namespace

bool readInt32LE(IBStream* stream, int32* value)
{
  uint8 b[4];
  if (!value || readBytes(stream, b, 4) != 4)
    return false;
  *value = static_cast<int32>(static_cast<uint32>(fromLE(b, 4)));
  return true;
}

bool readDoubleLE(IBStream* stream, double* value)
{
  uint8 b[8];
  if (!value || readBytes(stream, b, 8) != 8)
    return false;
  const uint64 bits = fromLE(b, 8);
  // Copies the assembled 64-bit pattern into the double unchanged.
  std::memcpy(value, &bits, 8);
  return true;
}

bool writeInt32LE(IBStream* stream, int32 value)
{
  uint8 b[4];
  toLE(b, static_cast<uint32>(value), 4);
  return writeBytes(stream, b, 4);
}

bool writeDoubleLE(IBStream* stream, double value)
{
  uint64 bits = 0;
  std::memcpy(&bits, &value, 8);
  uint8 b[8];
  toLE(b, bits, 8);
  return writeBytes(stream, b, 8);
}

}  // namespace Steinberg
