// A 32-bit drawing surface: rows of LICE_pixel, top row first.
#pragma once

#include "lice/lice_pixel.h"

// Largest surface any operation creates: 16384 pixels a side and 16 Mi
// pixels (64 MiB) in all. Images larger than that are refused, not decoded.
constexpr int LICE_kMaxDimension = 16384;
constexpr long long LICE_kMaxPixels = 16LL * 1024 * 1024;

class LICE_IBitmap {
public:
  virtual ~LICE_IBitmap() = default;

  // Pixel rows, getRowSpan() pixels apart; null for an empty surface.
  virtual LICE_pixel* getBits() = 0;
  virtual const LICE_pixel* getBits() const = 0;
  virtual int getWidth() const = 0;
  virtual int getHeight() const = 0;
  // Distance between the starts of two rows, in pixels (not bytes).
  virtual int getRowSpan() const = 0;
  // New size with every pixel transparent black (0); false, and the surface
  // unchanged, for a negative or oversized request.
  virtual bool resize(int w, int h) = 0;
};
