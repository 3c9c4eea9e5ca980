/*
 * Builds a control sized to one frame of its image and draws the frame that its value selects.
 */
#include "IBitmapControl.h"

#include <algorithm>

#include "IGraphics.h"

namespace {

// A null image copies as the 0 x 0 default, so the control's rectangle is empty.
IBitmap CopyOf(const IBitmap* pBitmap) { return pBitmap ? *pBitmap : IBitmap(); }

}  // namespace

IBitmapControl::IBitmapControl(IPlugBase* pPlug, int x, int y, int paramIdx, const IBitmap* pBitmap,
                               IChannelBlend::EBlendMethod blendMethod)
    : IControl(pPlug, IRECT(x, y, x + CopyOf(pBitmap).FrameW(), y + CopyOf(pBitmap).FrameH()), paramIdx,
               IChannelBlend(blendMethod)),
      mBitmap(CopyOf(pBitmap)) {}

int IBitmapControl::FrameForValue(double v, int nFrames) {
  if (nFrames <= 1) return 1;
  // With 5 frames, v = 0.6 gives 1 + trunc(0.5 + 2.4) = 3. The clamp keeps out-of-range values
  // within 1..nFrames.
  return std::clamp(1 + static_cast<int>(0.5 + v * (nFrames - 1)), 1, nFrames);
}

bool IBitmapControl::Draw(IGraphics* pGraphics) {
  if (!pGraphics) return false;
  const IChannelBlend blend = GetBlend();
  return pGraphics->DrawBitmap(&mBitmap, &mRECT, FrameForValue(GetValue(), mBitmap.N), &blend);
}
