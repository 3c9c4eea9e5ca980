/*
 * Keeps the process's controls as owned pointers, numbered from 1 in the order they were added.
 * Every control call maps that number through GetControl and answers kPlugInErr_BadArgument for a
 * number out of range. Bind, reached only through the PlugInHost friend, copies the sample rate,
 * block length, channel counts and IDs of the effect type. The chunk calls answer as if the
 * process keeps no chunks.
 */
#include "platform/rtas/CProcess.h"

#include "platform/rtas/CEffectType.h"
#include "platform/rtas/PlugInStemFormat.h"

CProcess::CProcess() = default;
CProcess::~CProcess() = default;

// The new index is the list length after the push, so the third control added gets 3. A null
// control is not stored and answers 0.
int32_t CProcess::AddControl(CPluginControl* control) {
  if (!control) return 0;
  mControls.emplace_back(control);
  return int32_t(mControls.size());
}

CPluginControl* CProcess::GetControl(int32_t index) const {
  // Maps the 1-based index to the vector: index 1 is element 0. Both 0 and values past the count
  // give null.
  if (index < 1 || index > GetNumControls()) return nullptr;
  return mControls[size_t(index - 1)].get();
}

ComponentResult CProcess::SetControlValue(int32_t index, double value) {
  CPluginControl* control = GetControl(index);
  if (!control) return kPlugInErr_BadArgument;
  // Only the control changes here. The host's own set call (PlugInInterface.cpp) also runs
  // UpdateControlValueInAlgorithm.
  control->SetValue(value);
  return kNoErr;
}

ComponentResult CProcess::TouchControl(int32_t index) {
  CPluginControl* control = GetControl(index);
  if (!control) return kPlugInErr_BadArgument;
  control->SetTouched(true);
  return kNoErr;
}

ComponentResult CProcess::ReleaseControl(int32_t index) {
  CPluginControl* control = GetControl(index);
  if (!control) return kPlugInErr_BadArgument;
  control->SetTouched(false);
  return kNoErr;
}

bool CProcess::IsControlTouched(int32_t index) const {
  const CPluginControl* control = GetControl(index);
  return control && control->IsTouched();
}

// By default the point is ignored and 0, meaning no control, is answered.
ComponentResult CProcess::ChooseControl(Point, int32_t* controlIndex) {
  if (!controlIndex) return kPlugInErr_BadArgument;
  *controlIndex = 0;
  return kNoErr;
}

ComponentResult CProcess::GetNumChunks(int32_t* numChunks) {
  if (!numChunks) return kPlugInErr_BadArgument;
  *numChunks = 0;
  return kNoErr;
}

// Each chunk lookup fails with kPlugInErr_BadChunk, in line with GetNumChunks answering 0.
ComponentResult CProcess::GetIndexedChunkID(int32_t, OSType*) { return kPlugInErr_BadChunk; }
ComponentResult CProcess::GetChunkSize(OSType, int32_t*) { return kPlugInErr_BadChunk; }
ComponentResult CProcess::GetChunk(OSType, SFicPlugInChunk*) { return kPlugInErr_BadChunk; }
ComponentResult CProcess::SetChunk(OSType, SFicPlugInChunk*) { return kPlugInErr_BadChunk; }
ComponentResult CProcess::CompareActiveChunk(SFicPlugInChunk*, bool*) {
  return kPlugInErr_BadChunk;
}

void CProcess::Bind(const CEffectType& type, int32_t sampleRate, int32_t maxFrames) {
  mSampleRate = sampleRate;
  mMaxFrames = maxFrames;
  // Channel counts come from the effect type's stem formats, the same way GetEffectTypeInfo
  // reports them, so the process and the host see the same counts.
  mNumInputs = ChannelCountForStemFormat(type.GetInputStemFormat());
  mNumOutputs = ChannelCountForStemFormat(type.GetOutputStemFormat());
  mNumSidechainInputs = ChannelCountForStemFormat(type.GetSidechainStemFormat());
  mPlugInID = type.GetPlugInID();
  mTypeID = type.GetTypeID();
}
