// Our drawing layer in one include: surfaces, fills and blits, shapes,
// PNG images, text and the module's embedded resources.
#pragma once

#include "lice/LICE_Font.h"
#include "lice/LICE_IBitmap.h"
#include "lice/LICE_MemBitmap.h"
#include "lice/lice_blit.h"
#include "lice/lice_draw.h"
#include "lice/lice_pixel.h"
#include "lice/lice_png.h"
#include "lice/lice_resources.h"
