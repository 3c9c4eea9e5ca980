#include "IKnobControl.h"

void IKnobControl::OnMouseDrag(int, int, int dX, int dY, const IMouseMod& mod) {
  const double gearing = mod.Fine() ? mGearing * 10.0 : mGearing;
  // A knob of no size has no travel to scale by.
  const int span = mDirection == kVertical ? mRECT.T - mRECT.B : mRECT.R - mRECT.L;
  if (span == 0 || gearing == 0.0) return;
  const int d = mDirection == kVertical ? dY : dX;
  AddToValue(static_cast<double>(d) / static_cast<double>(span) / gearing);
}
