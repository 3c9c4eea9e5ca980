/*
 * Owns a w by h vector of pixels whose row span equals the width; resize checks the size first and
 * leaves the surface unchanged on refusal.
 */
#include "lice/LICE_MemBitmap.h"

#include <cstddef>

LICE_MemBitmap::LICE_MemBitmap(int w, int h)
{
  resize(w, h);
}

bool LICE_MemBitmap::resize(int w, int h)
{
  if (w < 0 || h < 0 || w > LICE_kMaxDimension || h > LICE_kMaxDimension ||
      static_cast<long long>(w) * h > LICE_kMaxPixels)
    return false;
  // Zero fills every pixel; a zero width or height leaves the vector empty and getBits null.
  mBits.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  mWidth = w;
  mHeight = h;
  return true;
}
