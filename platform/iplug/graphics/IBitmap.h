// An image as the editor's controls hold it: a handle into the module-wide
// image cache with its size and frame count.
#pragma once

class LICE_IBitmap;

// Copies are cheap and share the cached pixels, which live as long as the
// module. An image that could not be loaded has a null handle and a size of
// 0 x 0: controls built on it have an empty rectangle and draw nothing.
struct IBitmap {
  const LICE_IBitmap* mData = nullptr;
  int W = 0;
  int H = 0;
  // Frames in the image, at least 1; stacked vertically unless
  // mFramesAreHorizontal.
  int N = 1;
  bool mFramesAreHorizontal = false;

  IBitmap() = default;
  IBitmap(const LICE_IBitmap* pData, int w, int h, int n = 1, bool framesAreHorizontal = false)
      : mData(pData), W(w), H(h), N(n < 1 ? 1 : n), mFramesAreHorizontal(framesAreHorizontal) {}

  // Size of one frame.
  int FrameW() const { return mFramesAreHorizontal ? W / N : W; }
  int FrameH() const { return mFramesAreHorizontal ? H : H / N; }
};
