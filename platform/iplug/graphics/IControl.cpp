#include "IControl.h"

#include <algorithm>
#include <cmath>

#include "iplug/IPlugBase.h"

namespace {

// Control values are normalised; NaN reads as the bottom of the range.
double Clamp01(double v) { return std::isnan(v) ? 0.0 : std::min(std::max(v, 0.0), 1.0); }

}  // namespace

IControl::IControl(IPlugBase* pPlug, IRECT rect, int paramIdx, IChannelBlend blend)
    : mPlug(pPlug), mRECT(rect), mTargetRECT(rect), mParamIdx(paramIdx), mBlend(blend) {}

void IControl::OnMouseDown(int, int, const IMouseMod&) {}

void IControl::OnMouseUp(int, int, const IMouseMod&) {}

void IControl::OnMouseDrag(int, int, int, int, const IMouseMod&) {}

void IControl::OnMouseDblClick(int, int, const IMouseMod&) {
  // A control without a parameter only shows values: nothing to reset.
  const double defaultValue = GetDefaultValue();
  if (mParamIdx < 0 || defaultValue < 0.0) return;
  BeginEdit();
  mValue.store(defaultValue, std::memory_order_relaxed);
  SetDirty(true);
  EndEdit();
}

void IControl::OnMouseWheel(int, int, const IMouseMod& mod, int d) {
  if (mParamIdx < 0) return;
  BeginEdit();
  AddToValue((mod.Fine() ? 0.001 : 0.01) * d);
  EndEdit();
}

void IControl::AddToValue(double delta) {
  mValue.store(Clamp01(GetValue() + delta), std::memory_order_relaxed);
  SetDirty(true);
}

void IControl::BeginEdit() {
  if (mPlug && mParamIdx >= 0) mPlug->BeginInformHostOfParamChange(mParamIdx);
}

void IControl::EndEdit() {
  if (mPlug && mParamIdx >= 0) mPlug->EndInformHostOfParamChange(mParamIdx);
}

void IControl::SetValueFromPlug(double value) {
  // Only clamped values are ever stored: the drawing thread reads the value
  // at any moment and must never see one outside 0..1.
  value = Clamp01(value);
  if (GetDefaultValue() < 0.0) {
    mDefaultValue.store(value, std::memory_order_relaxed);
    mValue.store(value, std::memory_order_relaxed);
  } else if (GetValue() != value) {
    mValue.store(value, std::memory_order_relaxed);
  } else {
    return;
  }
  SetDirty(false);
  Redraw();
}

void IControl::SetValueFromUserInput(double value) {
  value = Clamp01(value);
  if (GetValue() != value) {
    mValue.store(value, std::memory_order_relaxed);
    SetDirty(true);
  }
}

void IControl::SetDirty(bool pushParamToPlug) {
  // A control class that wrote mValue itself gets it clamped here. Only the
  // value read is replaced: the audio thread flags every control each block,
  // and must not put back a value the editor thread has since moved on from.
  double v = GetValue();
  const double clamped = Clamp01(v);
  if (clamped != v) mValue.compare_exchange_strong(v, clamped, std::memory_order_relaxed);
  mDirty.store(true, std::memory_order_relaxed);
  if (pushParamToPlug && mPlug && mParamIdx >= 0) mPlug->SetParameterFromGUI(mParamIdx, clamped);
}

void IControl::SetClean() {
  mDirty.store(mRedraw.exchange(false, std::memory_order_relaxed), std::memory_order_relaxed);
}

void IControl::GrayOut(bool gray) {
  mGrayed.store(gray, std::memory_order_relaxed);
  mDirty.store(true, std::memory_order_relaxed);
}

void IControl::Move(int x, int y) {
  mRECT = IRECT(x, y, x + mRECT.W(), y + mRECT.H());
  mTargetRECT = mRECT;
}

IChannelBlend IControl::GetBlend() const {
  IChannelBlend blend = mBlend;
  if (IsGrayed()) blend.mWeight = kGrayedWeight;
  return blend;
}
