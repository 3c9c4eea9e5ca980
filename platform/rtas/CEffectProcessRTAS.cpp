/*
 * Defaults for the RTAS side: automatability comes from the control's own flag, and latency is 0.
 */
#include "platform/rtas/CEffectProcessRTAS.h"

CEffectProcessRTAS::CEffectProcessRTAS() = default;
CEffectProcessRTAS::~CEffectProcessRTAS() = default;

ComponentResult CEffectProcessRTAS::IsControlAutomatable(int32_t controlIndex, bool* automatable) {
  const CPluginControl* control = GetControl(controlIndex);
  // An unknown control or a null output gives a bad-argument result, and the output is left
  // untouched.
  if (!control || !automatable) return kPlugInErr_BadArgument;
  *automatable = control->IsAutomatable();
  return kNoErr;
}

ComponentResult CEffectProcessRTAS::GetDelaySamplesLong(int32_t* delaySamples) {
  // A null output is rejected the same way.
  if (!delaySamples) return kPlugInErr_BadArgument;
  *delaySamples = 0;
  return kNoErr;
}
