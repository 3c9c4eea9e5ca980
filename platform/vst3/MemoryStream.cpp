/*
 * Implements an in-memory byte stream made of a byte vector and a position. read copies from the
 * position, write grows the vector as needed, and seek moves the position anywhere from 0 up to
 * the size limit, even past the end. Sizes and positions are capped at the largest int32, which
 * also keeps every byte count within the int32 that read and write report.
 */
#include "MemoryStream.h"

#include <cstring>
#include <limits>
#include <new>

namespace Steinberg {

namespace {
// Keeps a hostile seek or write from asking for an absurd allocation.
constexpr int64 kMaxSize = std::numeric_limits<int32>::max();
}  // namespace

tresult PLUGIN_API MemoryStream::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IBStream::iid)) {
    *obj = static_cast<IBStream*>(this);
  } else if (iidEqual(iid, ISizeableStream::iid)) {
    *obj = static_cast<ISizeableStream*>(this);
  } else {
    *obj = nullptr;
    return kNoInterface;
  }
  // Added once after either branch, so both interface pointers carry the caller's reference.
  addRef();
  return kResultOk;
}

uint32 PLUGIN_API MemoryStream::release()
{
  return releaseObject(this, mRef);
}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
  if (numBytesRead)
    *numBytesRead = 0;
  if (numBytes < 0 || (!buffer && numBytes > 0))
    return kInvalidArgument;
  const int64 size = static_cast<int64>(mData.size());
  // After a seek the position may lie past the end, and then nothing is available. Example: size
  // 10, position 7, numBytes 5 gives avail 3, three bytes copied, position 10 and kResultOk.
  const int64 avail = mPos < size ? size - mPos : 0;
  const int32 n = static_cast<int32>(avail < numBytes ? avail : numBytes);
  if (n > 0)
    std::memcpy(buffer, mData.data() + mPos, static_cast<size_t>(n));
  mPos += n;
  if (numBytesRead)
    *numBytesRead = n;
  return (n == 0 && numBytes > 0) ? kResultFalse : kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
  if (numBytesWritten)
    *numBytesWritten = 0;
  if (numBytes < 0 || (!buffer && numBytes > 0))
    return kInvalidArgument;
  // Example: size 4, position 6, write 2. The vector grows to 8, resize zeroes bytes 4 and 5, and
  // bytes 6 and 7 take the data.
  const int64 end = mPos + numBytes;
  if (end > kMaxSize)
    return kOutOfMemory;
  try {
    if (end > static_cast<int64>(mData.size()))
      mData.resize(static_cast<size_t>(end));
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  if (numBytes > 0)
    std::memcpy(mData.data() + mPos, buffer, static_cast<size_t>(numBytes));
  mPos = end;
  if (numBytesWritten)
    *numBytesWritten = numBytes;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
  int64 base = 0;
  switch (mode) {
  case kIBSeekSet: base = 0; break;
  case kIBSeekCur: base = mPos; break;
  case kIBSeekEnd: base = static_cast<int64>(mData.size()); break;
  default: return kInvalidArgument;
  }
  // Positions past the end are allowed (a later write fills the gap with
  // zeros); before the start or beyond the size limit they are not.
  if ((pos < 0 && -pos > base) || (pos > 0 && pos > kMaxSize - base))
    return kInvalidArgument;
  mPos = base + pos;
  if (result)
    *result = mPos;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
  if (!pos)
    return kInvalidArgument;
  *pos = mPos;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::getStreamSize(int64* size)
{
  if (!size)
    return kInvalidArgument;
  *size = static_cast<int64>(mData.size());
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::setStreamSize(int64 size)
{
  if (size < 0 || size > kMaxSize)
    return kInvalidArgument;
  try {
    // Shrinking below the position leaves the position past the end. Reads there get nothing, and
    // a write fills the gap with zeros.
    mData.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  return kResultOk;
}

}  // namespace Steinberg
