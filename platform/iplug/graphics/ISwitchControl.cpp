#include "ISwitchControl.h"

void ISwitchControl::OnMouseDown(int, int, const IMouseMod&) {
  double v = GetValue() + (mBitmap.N > 1 ? 1.0 / (mBitmap.N - 1) : 1.0);
  // The tolerance absorbs the rounding of repeated thirds, fifths, ...
  if (v > 1.001) v = 0.0;
  mValue.store(v, std::memory_order_relaxed);
  SetDirty(true);
}
