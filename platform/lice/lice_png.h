// PNG images through libpng: decoding to a surface and encoding one.
// Any PNG colour type and bit depth decodes to straight-alpha 8-bit pixels
// (opaque where the image has no alpha). Corrupt, truncated or oversized
// data (beyond LICE_kMaxDimension or LICE_kMaxPixels) gives null, never a
// partial image. Thread: any; no shared state.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "lice/LICE_MemBitmap.h"

std::unique_ptr<LICE_MemBitmap> LICE_LoadPNGFromMemory(const void* data, size_t size);
std::unique_ptr<LICE_MemBitmap> LICE_LoadPNG(const char* filename);

// Encodes the surface as an 8-bit RGBA PNG (RGB when `withAlpha` is false,
// which drops the alpha channel). False for an empty surface or a failed
// write; a file that failed is removed.
bool LICE_EncodePNG(const LICE_IBitmap* bmp, std::vector<unsigned char>& out, bool withAlpha = true);
bool LICE_WritePNG(const char* filename, const LICE_IBitmap* bmp, bool withAlpha = true);
