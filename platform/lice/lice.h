// Our drawing layer in one include.
//
//   LICE_IBitmap, LICE_MemBitmap   32-bit surfaces, straight alpha (lice_pixel.h)
//   LICE_SubBitmap                 a clipping view onto part of a surface
//   LICE_FillRect, LICE_Blit       fills and blits with alpha and a blend weight,
//                                  clipped to the surfaces (lice_blit.h)
//   LICE_FillCircle, LICE_DrawArc, ...
//                                  anti-aliased shapes and gradients (lice_draw.h)
//   LICE_LoadPNG*, LICE_WritePNG   PNG through libpng (lice_png.h)
//   LICE_Font                      text in the system's rendering: FreeType, GDI (LICE_Font.h)
//   LICE_FindResource*             images compiled into the module (lice_resources.h)
//
// An editor's blend methods map onto the modes so: no blend (or "none") is
// LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA, an overwriting blend is
// LICE_BLIT_MODE_COPY, an additive one LICE_BLIT_MODE_ADD | LICE_BLIT_USE_ALPHA;
// the blend's weight (0.25 for a greyed control) is the `alpha` argument.
#pragma once

#include "lice/LICE_Font.h"
#include "lice/LICE_IBitmap.h"
#include "lice/LICE_MemBitmap.h"
#include "lice/LICE_SubBitmap.h"
#include "lice/lice_blit.h"
#include "lice/lice_draw.h"
#include "lice/lice_pixel.h"
#include "lice/lice_png.h"
#include "lice/lice_resources.h"
