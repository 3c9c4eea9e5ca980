/*
 * A filmstrip knob. Its rectangle is one frame of its own copy of the image, and Draw shows the
 * frame that FrameForValue picks for the value, using the control's blend.
 */
#include "IKnobMultiControl.h"

#include "IBitmapControl.h"
#include "IGraphics.h"

namespace {

// Without an image the rectangle is empty, so a drag finds no span and does nothing.
IRECT FrameRect(int x, int y, const IBitmap* pBitmap) {
  return pBitmap ? IRECT(x, y, x + pBitmap->FrameW(), y + pBitmap->FrameH()) : IRECT(x, y, x, y);
}

}  // namespace

IKnobMultiControl::IKnobMultiControl(IPlugBase* pPlug, int x, int y, int paramIdx, const IBitmap* pBitmap,
                                     EDirection direction, double gearing)
    : IKnobControl(pPlug, FrameRect(x, y, pBitmap), paramIdx, direction, gearing),
      mBitmap(pBitmap ? *pBitmap : IBitmap()) {}

bool IKnobMultiControl::Draw(IGraphics* pGraphics) {
  if (!pGraphics) return false;
  const IChannelBlend blend = GetBlend();
  return pGraphics->DrawBitmap(&mBitmap, &mRECT, IBitmapControl::FrameForValue(GetValue(), mBitmap.N), &blend);
}
