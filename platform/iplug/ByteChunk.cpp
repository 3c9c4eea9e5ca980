#include "ByteChunk.h"

#include <climits>
#include <new>

int ByteChunk::PutBytes(const void* pSrc, int nBytes) {
  if (nBytes < 0 || (!pSrc && nBytes > 0)) return 0;
  if (nBytes == 0) return Size();
  // Sizes are ints throughout (positions in saved states are ints).
  if (nBytes > INT_MAX - Size()) return 0;
  const auto* pFirst = static_cast<const unsigned char*>(pSrc);
  try {
    mBytes.insert(mBytes.end(), pFirst, pFirst + nBytes);
  } catch (const std::bad_alloc&) {
    return 0;  // insert gives the strong guarantee: contents unchanged
  }
  return Size();
}

int ByteChunk::GetBytes(void* pDst, int nBytes, int startPos) const {
  if (!pDst || nBytes < 0 || startPos < 0) return -1;
  // 64-bit sum: a position near INT_MAX must not wrap past the size test.
  const long long end = static_cast<long long>(startPos) + nBytes;
  if (end > Size()) return -1;
  if (nBytes > 0) std::memcpy(pDst, mBytes.data() + startPos, static_cast<size_t>(nBytes));
  return static_cast<int>(end);
}

int ByteChunk::Resize(int newSize) {
  if (newSize < 0) newSize = 0;
  try {
    mBytes.resize(static_cast<size_t>(newSize), 0);
  } catch (const std::bad_alloc&) {
  }
  return Size();
}
