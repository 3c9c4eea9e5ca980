#include "IControl.h"

#include <algorithm>
#include <cmath>

#include "IPlugBase.h"

namespace {

// Control values are normalised; NaN reads as the bottom of the range.
double Clamp01(double v) { return std::isnan(v) ? 0.0 : std::min(std::max(v, 0.0), 1.0); }

}  // namespace

IControl::IControl(IPlugBase* pPlug, IRECT rect, int paramIdx, IChannelBlend blend)
    : mPlug(pPlug), mRECT(rect), mTargetRECT(rect), mParamIdx(paramIdx), mBlend(blend) {}

void IControl::SetValueFromPlug(double value) {
  // Only clamped values are ever stored: the drawing thread reads the value
  // at any moment and must never see one outside 0..1.
  value = Clamp01(value);
  if (GetDefaultValue() < 0.0) {
    mDefaultValue.store(value, std::memory_order_relaxed);
    mValue.store(value, std::memory_order_relaxed);
    SetDirty(false);
  } else if (GetValue() != value) {
    mValue.store(value, std::memory_order_relaxed);
    SetDirty(false);
  }
}

void IControl::SetValueFromUserInput(double value) {
  value = Clamp01(value);
  if (GetValue() != value) {
    mValue.store(value, std::memory_order_relaxed);
    SetDirty(true);
  }
}

void IControl::SetDirty(bool pushParamToPlug) {
  // A control class that wrote mValue itself gets it clamped here.
  const double v = GetValue();
  const double clamped = Clamp01(v);
  if (clamped != v) mValue.store(clamped, std::memory_order_relaxed);
  mDirty.store(true, std::memory_order_relaxed);
  if (pushParamToPlug && mPlug && mParamIdx >= 0) mPlug->SetParameterFromGUI(mParamIdx, clamped);
}

void IControl::GrayOut(bool gray) {
  mGrayed.store(gray, std::memory_order_relaxed);
  mDirty.store(true, std::memory_order_relaxed);
}

IChannelBlend IControl::GetBlend() const {
  IChannelBlend blend = mBlend;
  if (IsGrayed()) blend.mWeight = kGrayedWeight;
  return blend;
}
