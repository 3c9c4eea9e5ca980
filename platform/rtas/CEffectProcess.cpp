/*
 * An effect process's default hooks do nothing. IsBypassed reads the master bypass control's
 * discrete value.
 */
#include "platform/rtas/CEffectProcess.h"

CEffectProcess::CEffectProcess() = default;
CEffectProcess::~CEffectProcess() = default;

void CEffectProcess::EffectInit() {}
void CEffectProcess::UpdateControlValueInAlgorithm(int32_t) {}
void CEffectProcess::ConnectSidechain() {}
void CEffectProcess::DisconnectSidechain() {}

bool CEffectProcess::IsBypassed() const {
  // Without a control at that index the process counts as not bypassed.
  const CPluginControl* control = GetControl(mMasterBypassIndex);
  return control && control->GetDiscrete() != 0;
}
