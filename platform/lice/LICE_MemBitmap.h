// A surface that owns its pixels in memory.
#pragma once

#include <vector>

#include "lice/LICE_IBitmap.h"

class LICE_MemBitmap : public LICE_IBitmap {
public:
  LICE_MemBitmap() = default;
  // A w x h surface of transparent black; empty when the size is refused.
  LICE_MemBitmap(int w, int h);

  LICE_pixel* getBits() override { return mBits.empty() ? nullptr : mBits.data(); }
  const LICE_pixel* getBits() const override { return mBits.empty() ? nullptr : mBits.data(); }
  int getWidth() const override { return mWidth; }
  int getHeight() const override { return mHeight; }
  int getRowSpan() const override { return mWidth; }
  bool resize(int w, int h) override;

private:
  std::vector<LICE_pixel> mBits;
  int mWidth = 0;
  int mHeight = 0;
};
