// Per-pixel compositing shared by the fills, blits, shapes and text.
// Integer arithmetic with rounding to nearest, so results are exact and the
// same on every build.
#pragma once

#include <cmath>

#include "lice/lice_pixel.h"

namespace lice_detail {

// x / 255 rounded to nearest, for 0 <= x <= 255 * 255.
inline int div255(int x) { return (x + 127) / 255; }

// A weight as an 8-bit opacity: 1.0 gives 255, 0.25 gives 64, out-of-range
// and NaN weights are clamped (NaN to 0).
inline int weightToAlpha(float w)
{
  if (!(w > 0.f)) return 0;
  if (w >= 1.f) return 255;
  return static_cast<int>(std::lround(w * 255.f));
}

// Source colour `src` (its own alpha ignored) over `dst` at opacity a (0..255),
// Porter-Duff "over" with straight alpha. Onto an opaque destination this is
// dst + (src - dst) * a / 255 per channel; a == 255 gives the source exactly.
inline LICE_pixel over(LICE_pixel dst, LICE_pixel src, int a)
{
  if (a <= 0) return dst;
  const int da = LICE_GETA(dst);
  const int sr = LICE_GETR(src), sg = LICE_GETG(src), sb = LICE_GETB(src);
  if (a >= 255) return LICE_RGBA(sr, sg, sb, 255);
  const int ia = 255 - a;
  if (da == 255)
    return LICE_RGBA(div255(sr * a + LICE_GETR(dst) * ia), div255(sg * a + LICE_GETG(dst) * ia),
                     div255(sb * a + LICE_GETB(dst) * ia), 255);
  // Translucent destination: weigh each colour by its coverage, then
  // divide by the combined coverage (all scaled by 255 * 255).
  const int outA = a * 255 + da * ia;
  const int wd = da * ia;
  const int ws = a * 255;
  const auto mix = [&](int s, int d) { return (s * ws + d * wd + outA / 2) / outA; };
  return LICE_RGBA(mix(sr, LICE_GETR(dst)), mix(sg, LICE_GETG(dst)), mix(sb, LICE_GETB(dst)),
                   div255(outA));
}

// Every channel, alpha included, moved the fraction w / 255 towards src.
inline LICE_pixel lerp(LICE_pixel dst, LICE_pixel src, int w)
{
  if (w >= 255) return src;
  if (w <= 0) return dst;
  const int iw = 255 - w;
  return LICE_RGBA(div255(LICE_GETR(src) * w + LICE_GETR(dst) * iw),
                   div255(LICE_GETG(src) * w + LICE_GETG(dst) * iw),
                   div255(LICE_GETB(src) * w + LICE_GETB(dst) * iw),
                   div255(LICE_GETA(src) * w + LICE_GETA(dst) * iw));
}

// src's colour scaled by a / 255 added to dst, saturating; dst's alpha kept.
inline LICE_pixel add(LICE_pixel dst, LICE_pixel src, int a)
{
  if (a <= 0) return dst;
  const auto sum = [a](int s, int d) {
    const int v = d + div255(s * a);
    return v > 255 ? 255 : v;
  };
  return LICE_RGBA(sum(LICE_GETR(src), LICE_GETR(dst)), sum(LICE_GETG(src), LICE_GETG(dst)),
                   sum(LICE_GETB(src), LICE_GETB(dst)), LICE_GETA(dst));
}

// One pixel of a blit or fill in `mode` at opacity weight `w` (0..255).
inline LICE_pixel blendPixel(LICE_pixel dst, LICE_pixel src, int w, int mode)
{
  const bool useAlpha = (mode & LICE_BLIT_USE_ALPHA) != 0;
  if ((mode & LICE_BLIT_MODE_MASK) == LICE_BLIT_MODE_ADD)
    return add(dst, src, useAlpha ? div255(LICE_GETA(src) * w) : w);
  if (useAlpha) return over(dst, src, div255(LICE_GETA(src) * w));
  return lerp(dst, src, w);
}

}  // namespace lice_detail
