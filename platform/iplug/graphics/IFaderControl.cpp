/*
 * Places a handle image along a straight track according to the control's value, and turns presses
 * and drags back into values. The constructor sizes the rectangle from the track length and the
 * bitmap's frame. GetHandleRECT maps a value to the handle's rectangle, which both Draw and the
 * onlyHandle hit test use. A press sets mDragging, and later drags reuse that decision through
 * SnapToMouse.
 */
#include "IFaderControl.h"

#include "IGraphics.h"

IFaderControl::IFaderControl(IPlugBase* pPlug, int x, int y, int len, int paramIdx, const IBitmap* pBitmap,
                             EDirection direction, bool onlyHandle)
    : IControl(pPlug, IRECT(), paramIdx),
      mLen(len),
      mBitmap(pBitmap ? *pBitmap : IBitmap()),
      mDirection(direction),
      mOnlyHandle(onlyHandle) {
  if (direction == kVertical) {
    mHandleHeadroom = mBitmap.FrameH();
    mRECT = IRECT(x, y, x + mBitmap.FrameW(), y + len);
  } else {
    mHandleHeadroom = mBitmap.FrameW();
    mRECT = IRECT(x, y, x + len, y + mBitmap.FrameH());
  }
  mTargetRECT = mRECT;
}

IRECT IFaderControl::GetHandleRECT(double v) const {
  IRECT r(mRECT.L, mRECT.T, mRECT.L + mBitmap.FrameW(), mRECT.T + mBitmap.FrameH());
  if (mDirection == kVertical) {
    // Inverted so that v = 1 puts the handle at the top. For example, with len 100, a handle 20
    // high and v 0.25, the offset is trunc(0.75 × 80) = 60.
    const int offset = static_cast<int>((1.0 - v) * static_cast<double>(mLen - mHandleHeadroom));
    r.T += offset;
    r.B += offset;
  } else {
    const int offset = static_cast<int>(v * static_cast<double>(mLen - mHandleHeadroom));
    r.L += offset;
    r.R += offset;
  }
  return r;
}

bool IFaderControl::Draw(IGraphics* pGraphics) {
  if (!pGraphics) return false;
  const IRECT r = GetHandleRECT(GetValue());
  const IChannelBlend blend = GetBlend();
  return pGraphics->DrawBitmap(&mBitmap, &r, 1, &blend);
}

void IFaderControl::OnMouseDown(int x, int y, const IMouseMod&) {
  // The decision is kept for the whole drag, so a drag that leaves the handle keeps moving it.
  mDragging = !mOnlyHandle || GetHandleRECT(GetValue()).Contains(x, y);
  if (mDragging) SnapToMouse(x, y);
}

void IFaderControl::OnMouseDrag(int x, int y, int, int, const IMouseMod&) {
  if (mDragging) SnapToMouse(x, y);
}

void IFaderControl::SnapToMouse(int x, int y) {
  // A handle as long as the track leaves it no travel.
  const int travel = mLen - mHandleHeadroom;
  if (travel <= 0) return;
  // Subtracting half the headroom centres the handle on the pointer. For example, with L 0, a
  // handle 20 wide, travel 80 and x 50, v is (50 − 10) / 80 = 0.5.
  const double v = mDirection == kVertical
                       ? 1.0 - static_cast<double>(y - mRECT.T - mHandleHeadroom / 2) / travel
                       : static_cast<double>(x - mRECT.L - mHandleHeadroom / 2) / travel;
  mValue.store(v, std::memory_order_relaxed);
  SetDirty(true);
}
