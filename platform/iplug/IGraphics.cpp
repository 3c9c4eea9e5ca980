/*
 * Keeps the editor's owned control list and routes plug-in values into it: by control index
 * (meters), or by parameter index to every control bound to that parameter, with plain values
 * first normalised through the parameter's own range and shape.
 */
#include "IGraphics.h"

#include "IControl.h"
#include "IParam.h"
#include "IPlugBase.h"

IGraphics::IGraphics(IPlugBase* pPlug, int width, int height, int fps)
    : mPlug(pPlug), mWidth(width), mHeight(height), mFPS(fps) {}

IGraphics::~IGraphics() = default;

int IGraphics::AttachControl(IControl* pControl) {
  if (!pControl) return -1;
  mControls.emplace_back(pControl);
  // The control was just appended, so its index is the new size minus one.
  return NControls() - 1;
}

IControl* IGraphics::GetControl(int idx) const {
  if (idx < 0 || idx >= NControls()) return nullptr;
  return mControls[static_cast<size_t>(idx)].get();
}

void IGraphics::SetControlFromPlug(int controlIdx, double normalizedValue) {
  if (IControl* pControl = GetControl(controlIdx)) pControl->SetValueFromPlug(normalizedValue);
}

void IGraphics::SetParameterFromPlug(int paramIdx, double value, bool normalized) {
  const IParam* pParam = mPlug ? mPlug->GetParam(paramIdx) : nullptr;
  if (!pParam) return;
  if (!normalized) value = pParam->GetNormalized(value);
  // Several controls may show one parameter: tell them all.
  for (auto& pControl : mControls) {
    if (pControl->ParamIdx() == paramIdx) pControl->SetValueFromPlug(value);
  }
}

void IGraphics::SetAllControlsDirty() {
  // False: redrawing alone must not push each value back to the plug-in through
  // SetParameterFromGUI.
  for (auto& pControl : mControls) pControl->SetDirty(false);
}
