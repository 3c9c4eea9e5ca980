// What a window shows on the screen, read back into one of our surfaces:
// the client area of the window (an HWND), its child windows included.
// Null when the window has no client area or the screen cannot be read.
// The window's thread; opaque pixels.
#pragma once

#include <memory>

#include "lice/LICE_MemBitmap.h"

std::unique_ptr<LICE_MemBitmap> LICE_CopyWindowPixels(void* window);
