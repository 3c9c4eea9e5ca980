// A selector: the image's frames side by side on the control, a press on
// one selects it.
#pragma once

#include <vector>

#include "ISwitchControl.h"

// The rectangle is divided into as many slices as the image has frames,
// top to bottom (left to right with imagesAreHorizontal); a press in slice
// i sets the value i / (frames - 1). Slice i starts at trunc(i * size /
// frames) and reaches the next slice's start, the last one the rectangle's
// edge, so every pixel of the control selects a slice.
class ISwitchFramesControl : public ISwitchControl {
 public:
  ISwitchFramesControl(IPlugBase* pPlug, int x, int y, int paramIdx, const IBitmap* pBitmap,
                       bool imagesAreHorizontal = false,
                       IChannelBlend::EBlendMethod blendMethod = IChannelBlend::kBlendNone);

  void OnMouseDown(int x, int y, const IMouseMod& mod) override;
  const std::vector<IRECT>& GetSlices() const { return mRECTs; }

 private:
  std::vector<IRECT> mRECTs;
};
