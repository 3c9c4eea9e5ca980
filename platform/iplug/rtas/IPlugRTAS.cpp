#include "IPlugRTAS.h"

#include "IPlugProcess.h"
#include "iplug/graphics/IGraphics.h"
#include "platform/rtas/CPluginControl.h"

IPlugRTAS::IPlugRTAS(IPlugInstanceInfo instanceInfo, int nParams, const char* channelIOStr,
                     int nPresets, const char* effectName, const char* productName,
                     const char* mfrName, int vendorVersion, int uniqueID, int mfrID, int latency,
                     bool plugDoesMidi, bool plugDoesChunks, bool plugIsInst, int nSideChainChans)
    : IPlugBase(instanceInfo, nParams, channelIOStr, nPresets, effectName, productName, mfrName,
                vendorVersion, uniqueID, mfrID, latency, plugDoesMidi, plugDoesChunks, plugIsInst,
                nSideChainChans, kAPIRTAS) {}

void IPlugRTAS::BeginInformHostOfParamChange(int idx) {
  // Both the process and the parameter must exist; parameter idx touches host control idx + 2.
  if (mProcess && GetParam(idx)) mProcess->TouchControl(idx + kFirstParamControl);
}

void IPlugRTAS::InformHostOfParamChange(int idx, double normalizedValue) {
  const IParam* pParam = GetParam(idx);
  CPluginControl* pControl = mProcess ? mProcess->GetControl(idx + kFirstParamControl) : nullptr;
  if (!pParam || !pControl) return;
  // The normalised value becomes plain units, then the control's units. Example: parameter 3 sets
  // control 5.
  mProcess->SetControlValue(
      idx + kFirstParamControl,
      IPlugProcess::ControlValueOfPlain(*pParam, *pControl, pParam->GetNonNormalized(normalizedValue)));
}

void IPlugRTAS::EndInformHostOfParamChange(int idx) {
  if (mProcess && GetParam(idx)) mProcess->ReleaseControl(idx + kFirstParamControl);
}

void IPlugRTAS::SetParameter(int controlIdx) {
  // Controls 0 and 1 (the master bypass) stand for no parameter and are dropped here; control 5
  // becomes parameter 3.
  if (controlIdx < kFirstParamControl) return;
  const int idx = controlIdx - kFirstParamControl;
  IParam* pParam = GetParam(idx);
  const CPluginControl* pControl = mProcess ? mProcess->GetControl(controlIdx) : nullptr;
  if (!pParam || !pControl) return;
  // The lock is taken before converting, because PlainValueOfControl needs the parameter's range
  // to stay fixed.
  WDL_MutexLock lock(&mMutex);
  const double value = IPlugProcess::PlainValueOfControl(*pParam, *pControl);
  if (IGraphics* pGraphics = GetGUI()) pGraphics->SetParameterFromPlug(idx, value, false);
  pParam->Set(value);
  OnParamChange(idx);
}

void IPlugRTAS::SetSideChainConnected(bool connected) {
  // A repeated state returns early, so the buffers are cleared only on a real change.
  if (connected == GetSideChainConnected()) return;
  ZeroScratchBuffers();
  mSideChainConnected.store(connected, std::memory_order_relaxed);
}
