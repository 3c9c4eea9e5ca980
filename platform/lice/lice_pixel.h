// Pixels and blit modes of our drawing layer.
//
// A pixel is one 32-bit word 0xAARRGGBB with straight (not premultiplied)
// alpha. Straight alpha keeps a colour's channels exact at any opacity, which
// is what images decoded from PNG hold and what pixel tests compare against;
// the blend functions composite it correctly, also onto transparent pixels.
// On little-endian machines the bytes in memory are B, G, R, A, the layout of
// a 32-bit X11 TrueColor image, so a surface can be shown without conversion.
#pragma once

#include <cstdint>

using LICE_pixel = std::uint32_t;

constexpr LICE_pixel LICE_RGBA(int r, int g, int b, int a)
{
  return (static_cast<LICE_pixel>(a & 0xff) << 24) | (static_cast<LICE_pixel>(r & 0xff) << 16) |
         (static_cast<LICE_pixel>(g & 0xff) << 8) | static_cast<LICE_pixel>(b & 0xff);
}
constexpr int LICE_GETA(LICE_pixel p) { return static_cast<int>(p >> 24); }
constexpr int LICE_GETR(LICE_pixel p) { return static_cast<int>((p >> 16) & 0xff); }
constexpr int LICE_GETG(LICE_pixel p) { return static_cast<int>((p >> 8) & 0xff); }
constexpr int LICE_GETB(LICE_pixel p) { return static_cast<int>(p & 0xff); }

// Blit and fill modes: one of the LICE_BLIT_MODE_ values, optionally or'ed
// with LICE_BLIT_USE_ALPHA.
//  - COPY without USE_ALPHA overwrites: at weight 1.0 every channel of the
//    destination, alpha included, becomes the source's exactly; at a weight w
//    below 1 each channel moves the fraction w from the destination towards
//    the source.
//  - COPY with USE_ALPHA composites the source over the destination ("over"):
//    the source's alpha times the weight is its opacity.
//  - ADD adds the source's colour, scaled by the weight (and by the source's
//    alpha with USE_ALPHA), saturating at 255; the destination's alpha stays.
// A weight is taken as an 8-bit opacity round(255 * w), so 0.25 is 64/255.
constexpr int LICE_BLIT_MODE_COPY = 0;
constexpr int LICE_BLIT_MODE_ADD = 1;
constexpr int LICE_BLIT_MODE_MASK = 0xff;
constexpr int LICE_BLIT_USE_ALPHA = 0x10000;
