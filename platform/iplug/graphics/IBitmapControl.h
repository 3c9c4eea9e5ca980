// A control that shows one frame of an image: the frame of its value.
#pragma once

#include "IBitmap.h"
#include "IControl.h"

// The rectangle is one frame of the image at (x, y). Of N frames, value v
// shows frame 1 + trunc(0.5 + v (N - 1)), counted from 1: the first at 0,
// the last at 1. Drawn with the control's blend (weight 0.25 while greyed).
class IBitmapControl : public IControl {
 public:
  IBitmapControl(IPlugBase* pPlug, int x, int y, int paramIdx, const IBitmap* pBitmap,
                 IChannelBlend::EBlendMethod blendMethod = IChannelBlend::kBlendNone);
  // No parameter: a picture.
  IBitmapControl(IPlugBase* pPlug, int x, int y, const IBitmap* pBitmap,
                 IChannelBlend::EBlendMethod blendMethod = IChannelBlend::kBlendNone)
      : IBitmapControl(pPlug, x, y, -1, pBitmap, blendMethod) {}

  bool Draw(IGraphics* pGraphics) override;

  // The frame, from 1, that value v shows of an image with nFrames frames.
  static int FrameForValue(double v, int nFrames);
  const IBitmap& GetBitmap() const { return mBitmap; }

 protected:
  IBitmap mBitmap;
};
