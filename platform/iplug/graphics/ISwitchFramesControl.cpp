/*
 * Cuts the control's rectangle into one slice per image frame when it is built. OnMouseDown then
 * sets the value from the slice that holds the press.
 */
#include "ISwitchFramesControl.h"

ISwitchFramesControl::ISwitchFramesControl(IPlugBase* pPlug, int x, int y, int paramIdx, const IBitmap* pBitmap,
                                           bool imagesAreHorizontal, IChannelBlend::EBlendMethod blendMethod)
    : ISwitchControl(pPlug, x, y, paramIdx, pBitmap, blendMethod) {
  // The slices follow the control's rectangle, not the image's layout.
  const int n = mBitmap.N;
  const int size = imagesAreHorizontal ? mRECT.W() : mRECT.H();
  const float slice = static_cast<float>(size) / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const int start = static_cast<int>(slice * static_cast<float>(i));
    // The last slice ends at the edge itself, so float rounding leaves no pixel out. For example,
    // 100 pixels and 3 frames give 0-33, 33-66 and 66-100.
    const int end = i + 1 < n ? static_cast<int>(slice * static_cast<float>(i + 1)) : size;
    mRECTs.push_back(imagesAreHorizontal ? IRECT(mRECT.L + start, mRECT.T, mRECT.L + end, mRECT.B)
                                         : IRECT(mRECT.L, mRECT.T + start, mRECT.R, mRECT.T + end));
  }
}

void ISwitchFramesControl::OnMouseDown(int x, int y, const IMouseMod&) {
  const int n = static_cast<int>(mRECTs.size());
  for (int i = 0; i < n; ++i) {
    if (mRECTs[static_cast<size_t>(i)].Contains(x, y)) {
      // A single frame has no step and always sets 0. A press outside every slice leaves the value
      // alone.
      mValue.store(n > 1 ? static_cast<double>(i) / (n - 1) : 0.0, std::memory_order_relaxed);
      SetDirty(true);
      return;
    }
  }
}
