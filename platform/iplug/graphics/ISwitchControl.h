// A switch drawn from an image with one frame per state.
#pragma once

#include "IBitmapControl.h"

// Each press advances the value by 1 / (frames - 1) and wraps to 0 past 1:
// with two frames it toggles. A double click counts as one more press.
class ISwitchControl : public IBitmapControl {
 public:
  ISwitchControl(IPlugBase* pPlug, int x, int y, int paramIdx, const IBitmap* pBitmap,
                 IChannelBlend::EBlendMethod blendMethod = IChannelBlend::kBlendNone)
      : IBitmapControl(pPlug, x, y, paramIdx, pBitmap, blendMethod) {
    mDblAsSingleClick = true;
  }

  void OnMouseDown(int x, int y, const IMouseMod& mod) override;
};
