// Fills and blits. Every operation clips to the destination (and a blit to
// its source): any rectangle, negative, empty or far outside, is safe and
// touches only the pixels it overlaps. A null surface is a no-op.
// Thread: any, as long as no other thread writes the same surface.
#pragma once

#include "lice/LICE_IBitmap.h"

// Every pixel of the surface set to `color`.
void LICE_Clear(LICE_IBitmap* dest, LICE_pixel color);

// The pixel at (x, y), 0 outside the surface.
LICE_pixel LICE_GetPixel(const LICE_IBitmap* src, int x, int y);

// The rectangle (x, y, x + w, y + h) filled with `color` at weight `alpha`
// (0..1) in `mode` (see lice_pixel.h). With LICE_BLIT_USE_ALPHA the colour's
// own alpha scales the opacity: alpha 0 leaves the pixels, 255 at weight 1.0
// replaces them.
void LICE_FillRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float alpha,
                   int mode);

// The w x h rectangle of `src` at (srcx, srcy) drawn onto `dest` at
// (dstx, dsty), at weight `alpha` (0..1) in `mode`. With LICE_BLIT_USE_ALPHA
// each source pixel's alpha scales its opacity; a greyed control draws at
// weight 0.25. Weight 1.0 in COPY mode without USE_ALPHA, or with an opaque
// source, copies the pixels exactly. `src` may be `dest`.
void LICE_Blit(LICE_IBitmap* dest, const LICE_IBitmap* src, int dstx, int dsty, int srcx, int srcy,
               int w, int h, float alpha, int mode);
