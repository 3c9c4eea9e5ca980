/*
 * Points a view at a rectangle of a parent's pixels, cut to the parent, sharing its row span. Any
 * rejected or empty rectangle leaves the view with null bits and zero size.
 */
#include "lice/LICE_SubBitmap.h"

#include <algorithm>

LICE_SubBitmap::LICE_SubBitmap(LICE_IBitmap* parent, int x, int y, int w, int h)
{
  if (!parent || !parent->getBits() || w <= 0 || h <= 0) return;
  // 64-bit edges: no rectangle a caller passes can overflow them.
  const long long x0 = std::max<long long>(x, 0);
  const long long y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + w, parent->getWidth());
  const long long y1 = std::min<long long>(static_cast<long long>(y) + h, parent->getHeight());
  if (x0 >= x1 || y0 >= y1) return;
  mRowSpan = parent->getRowSpan();
  // x = -5 and w = 20 on a parent 10 wide give x0 = 0, x1 = 10, so a view 10 wide starting at the
  // parent's column 0.
  mBits = parent->getBits() + y0 * mRowSpan + x0;
  mWidth = static_cast<int>(x1 - x0);
  mHeight = static_cast<int>(y1 - y0);
}
