/*
 * Clears, reads, fills and blits surfaces, clipping in 64-bit coordinates so any int rectangle is
 * cut to the surfaces without overflow. Each drawing operation turns its float weight into an
 * 8-bit opacity. When the result would equal the source exactly, rows are written directly;
 * otherwise each pixel goes through blendPixel. A blit from a surface onto itself goes through a
 * temporary copy.
 */
#include "lice/lice_blit.h"

#include <algorithm>
#include <cstring>

#include "lice/LICE_MemBitmap.h"
#include "lice/lice_blend.h"

using namespace lice_detail;

namespace {

// [lo, hi) intersected with [0, size), in 64 bits so that no coordinate
// arithmetic can overflow. Returns false when nothing is left.
bool clipSpan(long long& lo, long long& hi, long long size)
{
  lo = std::max(lo, 0LL);
  hi = std::min(hi, size);
  return lo < hi;
}

bool hasPixels(const LICE_IBitmap* b)
{
  // A surface with zero width or height or no pixels makes every operation here do nothing.
  return b && b->getWidth() > 0 && b->getHeight() > 0 && b->getBits();
}

}  // namespace

void LICE_Clear(LICE_IBitmap* dest, LICE_pixel color)
{
  if (!hasPixels(dest)) return;
  for (int y = 0; y < dest->getHeight(); ++y) {
    LICE_pixel* row = dest->getBits() + static_cast<long long>(y) * dest->getRowSpan();
    std::fill(row, row + dest->getWidth(), color);
  }
}

LICE_pixel LICE_GetPixel(const LICE_IBitmap* src, int x, int y)
{
  // Reads outside the surface give 0, transparent black.
  if (!hasPixels(src) || x < 0 || y < 0 || x >= src->getWidth() || y >= src->getHeight()) return 0;
  return src->getBits()[static_cast<long long>(y) * src->getRowSpan() + x];
}

void LICE_FillRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float alpha,
                   int mode)
{
  if (!hasPixels(dest) || w <= 0 || h <= 0) return;
  long long x0 = x, x1 = static_cast<long long>(x) + w;
  long long y0 = y, y1 = static_cast<long long>(y) + h;
  if (!clipSpan(x0, x1, dest->getWidth()) || !clipSpan(y0, y1, dest->getHeight())) return;

  const int wa = weightToAlpha(alpha);
  // With full weight and copy mode, blendPixel would return the colour unchanged when alpha is
  // ignored or the colour is opaque, so whole rows can be filled instead.
  const bool plainCopy = wa == 255 && (mode & LICE_BLIT_MODE_MASK) == LICE_BLIT_MODE_COPY &&
                         (!(mode & LICE_BLIT_USE_ALPHA) || LICE_GETA(color) == 255);
  for (long long yy = y0; yy < y1; ++yy) {
    LICE_pixel* row = dest->getBits() + yy * dest->getRowSpan();
    if (plainCopy) {
      std::fill(row + x0, row + x1, color);
      continue;
    }
    for (long long xx = x0; xx < x1; ++xx) row[xx] = blendPixel(row[xx], color, wa, mode);
  }
}

void LICE_Blit(LICE_IBitmap* dest, const LICE_IBitmap* src, int dstx, int dsty, int srcx, int srcy,
               int w, int h, float alpha, int mode)
{
  if (!hasPixels(dest) || !hasPixels(src) || w <= 0 || h <= 0) return;

  // Clip the source rectangle to the source, shifting the destination with
  // it, then the destination rectangle to the destination.
  long long sx0 = srcx, sx1 = static_cast<long long>(srcx) + w;
  long long sy0 = srcy, sy1 = static_cast<long long>(srcy) + h;
  // Fixed offset from source to destination; clipping the source and then translating by it keeps
  // each pixel paired. dstx 2 and srcx -3 give 5.
  long long dx = static_cast<long long>(dstx) - srcx, dy = static_cast<long long>(dsty) - srcy;
  if (!clipSpan(sx0, sx1, src->getWidth()) || !clipSpan(sy0, sy1, src->getHeight())) return;
  long long dx0 = sx0 + dx, dx1 = sx1 + dx, dy0 = sy0 + dy, dy1 = sy1 + dy;
  if (!clipSpan(dx0, dx1, dest->getWidth()) || !clipSpan(dy0, dy1, dest->getHeight())) return;
  // The source start follows the destination clip: dstx -4, srcx 0, w 10 gives dx -4, dx0 clipped
  // to 0, so sx0 = 4.
  sx0 = dx0 - dx;
  sy0 = dy0 - dy;
  const long long cw = dx1 - dx0;

  if (src == dest) {
    // Drawing a surface onto itself: take a copy of the source part first so
    // that overlapping rectangles read the original pixels.
    LICE_MemBitmap copy(static_cast<int>(cw), static_cast<int>(dy1 - dy0));
    // The first blit copies at full weight in copy mode, so the alpha and mode are applied only
    // once, by the second blit. That second blit does not recurse, because the copy is a different
    // surface.
    LICE_Blit(&copy, src, 0, 0, static_cast<int>(sx0), static_cast<int>(sy0), copy.getWidth(),
              copy.getHeight(), 1.f, LICE_BLIT_MODE_COPY);
    LICE_Blit(dest, &copy, static_cast<int>(dx0), static_cast<int>(dy0), 0, 0, copy.getWidth(),
              copy.getHeight(), alpha, mode);
    return;
  }

  const int wa = weightToAlpha(alpha);
  // The mode must be exactly copy: with USE_ALPHA each source pixel's own alpha would change the
  // result.
  const bool plainCopy = wa == 255 && mode == LICE_BLIT_MODE_COPY;
  for (long long yy = dy0; yy < dy1; ++yy) {
    LICE_pixel* d = dest->getBits() + yy * dest->getRowSpan() + dx0;
    const LICE_pixel* s = src->getBits() + (sy0 + (yy - dy0)) * src->getRowSpan() + sx0;
    if (plainCopy) {
      std::memcpy(d, s, static_cast<size_t>(cw) * sizeof(LICE_pixel));
      continue;
    }
    for (long long i = 0; i < cw; ++i) d[i] = blendPixel(d[i], s[i], wa, mode);
  }
}
