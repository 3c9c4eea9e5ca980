// A window onto part of another surface: drawing through it touches only
// that part. The editor clips every drawing call of a repaint to the area
// it repaints this way, text included (text is otherwise clipped only to
// the surface it is drawn on).
#pragma once

#include "lice/LICE_IBitmap.h"

class LICE_SubBitmap : public LICE_IBitmap {
public:
  // The rectangle (x, y, x + w, y + h) of `parent`, cut to the parent's
  // size (empty when nothing of it lies on the parent). The parent must
  // outlive the view and keep its size while the view is used.
  LICE_SubBitmap(LICE_IBitmap* parent, int x, int y, int w, int h);

  LICE_pixel* getBits() override { return mBits; }
  const LICE_pixel* getBits() const override { return mBits; }
  int getWidth() const override { return mWidth; }
  int getHeight() const override { return mHeight; }
  int getRowSpan() const override { return mRowSpan; }
  // A view has no pixels of its own to resize.
  bool resize(int, int) override { return false; }

private:
  LICE_pixel* mBits = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  int mRowSpan = 0;
};
