/*
 * Implements the Pro Tools process that carries audio: the constructor gives the plug-in object
 * its owning process, and RenderAudio locks the plug-in's mutex, refreshes the channel
 * connections, then either copies inputs to outputs or attaches the host's buffers and runs the
 * plug-in. Automatability and latency queries are answered from the plug-in's parameters and
 * latency. NewProcessRTAS makes one such process per insert.
 */
#include "IPlugProcessRTAS.h"

#include <algorithm>
#include <cstring>

#include "IPlugGroup.h"
#include "IPlugRTAS.h"
#include "iplug/IFlushDenormals.h"

IPlugProcessRTAS::IPlugProcessRTAS(OSType uniqueID) : IPlugProcess(uniqueID) {
  // IPlugProcess made mPlug through MakePlug and it may be null, so Created is sent only when an
  // object exists.
  if (mPlug) mPlug->Created(this);
}

IPlugProcessRTAS::~IPlugProcessRTAS() = default;

void IPlugProcessRTAS::RenderAudio(float** inputs, float** outputs, int32_t numFrames) {
  if (numFrames <= 0 || !inputs || !outputs) return;
  if (!mPlug) {
    PassThrough(inputs, outputs, numFrames);
    return;
  }
  WDL_MutexLock lock(mPlug->GetMutex());
  // Refreshed on every block under the lock, so a sidechain connected or dropped between blocks
  // takes effect in the next block.
  SetChannelConnections();
  if (IsBypassed()) {
    PassThrough(inputs, outputs, numFrames);
    return;
  }
  const IFlushDenormals flushDenormals;
  // The platform hands the main channels, then the sidechain; the
  // connections decide whether the plug-in reads the sidechain or silence.
  mPlug->AttachInputBuffers(0, GetNumInputs() + GetNumSidechainInputs(), inputs);
  mPlug->AttachOutputBuffers(0, GetNumOutputs(), outputs);
  mPlug->ProcessBuffers(numFrames);
}

void IPlugProcessRTAS::PassThrough(float** inputs, float** outputs, int32_t numFrames) {
  const int32_t nIn = GetNumInputs();
  const size_t bytes = size_t(numFrames) * sizeof(float);
  for (int32_t c = 0; c < GetNumOutputs(); ++c) {
    if (nIn > 0)
      std::memmove(outputs[c], inputs[std::min(c, nIn - 1)], bytes);
    else
      std::memset(outputs[c], 0, bytes);
  }
}

ComponentResult IPlugProcessRTAS::IsControlAutomatable(int32_t controlIndex, bool* automatable) {
  if (!automatable || !GetControl(controlIndex)) return kPlugInErr_BadArgument;
  // GetControl has vouched for the index: it is at least 1.
  const IParam* param = mPlug ? mPlug->GetParam(controlIndex - IPlugRTAS::kFirstParamControl) : nullptr;
  *automatable = param ? param->GetCanAutomate() : controlIndex == kBypassControl;
  return kNoErr;
}

ComponentResult IPlugProcessRTAS::GetDelaySamplesLong(int32_t* delaySamples) {
  if (!delaySamples) return kPlugInErr_BadArgument;
  *delaySamples = mPlug ? mPlug->GetLatency() : 0;
  return kNoErr;
}

CEffectProcess* NewProcessRTAS() {
  return new IPlugProcessRTAS(OSType(GetIPlugRTASIdentity().uniqueID));
}
