// A knob drawn from a filmstrip: one frame per position.
#pragma once

#include "IBitmap.h"
#include "IKnobControl.h"

// The rectangle is one frame of the image at (x, y); value v shows frame
// 1 + trunc(0.5 + v (N - 1)) of its N frames (IBitmapControl::FrameForValue),
// with the control's blend (weight 0.25 while greyed).
class IKnobMultiControl : public IKnobControl {
 public:
  IKnobMultiControl(IPlugBase* pPlug, int x, int y, int paramIdx, const IBitmap* pBitmap,
                    EDirection direction = kVertical, double gearing = kDefaultGearing);

  bool Draw(IGraphics* pGraphics) override;
  const IBitmap& GetBitmap() const { return mBitmap; }

 protected:
  IBitmap mBitmap;
};
