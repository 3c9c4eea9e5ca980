#include "IPlugProcess.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "IPlugCustomUI.h"
#include "IPlugRTAS.h"
#include "iplug/ByteChunk.h"
#include "iplug/graphics/IGraphics.h"
#include "platform/rtas/CPluginControl_Discrete.h"
#include "platform/rtas/CPluginControl_Linear.h"
#include "platform/rtas/CPluginControl_List.h"
#include "platform/rtas/CPluginControl_OnOff.h"
#include "platform/rtas/ThisModule.h"

namespace {

constexpr char kBypassNames[] = "Master Bypass\nMastrByp\nMByp\nByp";

bool IsListKind(const IParam& param) {
  return param.Type() == IParam::kTypeBool || param.Type() == IParam::kTypeEnum;
}

// A plug-in's ranges are small; this only keeps a wild one from making an
// int out of range.
int ToInt(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (!(value < 2147483647.0)) return INT32_MAX;
  return static_cast<int>(value);
}

// A host control keeps the range it was made with, while a plug-in may
// re-range a parameter later (a model change does). Between two ranges
// that differ, a value keeps its linear place; where they agree it passes
// as it is, so nothing changes for a parameter that was never re-ranged.
double MapByPosition(double value, double fromMin, double fromMax, double toMin, double toMax) {
  if ((fromMin == toMin && fromMax == toMax) || !(fromMax > fromMin)) return value;
  return toMin + (value - fromMin) / (fromMax - fromMin) * (toMax - toMin);
}

unsigned char* ChunkData(SFicPlugInChunk* chunk) {
  return reinterpret_cast<unsigned char*>(chunk) + kChunkHeaderSize;
}

}  // namespace

IPlugProcess::IPlugProcess(OSType uniqueID) : mUniqueID(uniqueID), mModuleHandle(PI_GetThisModule()) {
  mPlug = MakePlug();
}

IPlugProcess::~IPlugProcess() {
  delete mCustomUI;
  delete mPlug;
}

void IPlugProcess::SetViewPort(void* pHostWindow) {
  if (!pHostWindow) {
    if (mCustomUI) mCustomUI->Close();
    return;
  }
  if (!mCustomUI) mCustomUI = new IPlugCustomUI(mPlug);
  mCustomUI->Open(pHostWindow);
}

double IPlugProcess::PlainValueOfControl(const IParam& param, const CPluginControl& control) {
  if (IsListKind(param)) return param.GetMin() + control.GetDiscrete();
  if (param.Type() == IParam::kTypeInt) return control.GetDiscrete();
  return MapByPosition(control.GetContinuous(), control.GetMinimum(), control.GetMaximum(),
                       param.GetMin(), param.GetMax());
}

double IPlugProcess::ControlValueOfPlain(const IParam& param, const CPluginControl& control,
                                         double plain) {
  // A list counts its positions from 0, the parameter from its minimum.
  if (IsListKind(param)) return control.ConvertContinuousToValue(plain - param.GetMin());
  if (param.Type() == IParam::kTypeInt) return control.ConvertContinuousToValue(plain);
  return control.ConvertContinuousToValue(MapByPosition(plain, param.GetMin(), param.GetMax(),
                                                        control.GetMinimum(), control.GetMaximum()));
}

void IPlugProcess::EffectInit() {
  if (!mPlug) return;
  AddControl(new CPluginControl_OnOff(kBypassControlID, kBypassNames, false, true));
  DefineMasterBypassControlIndex(kBypassControl);
  for (int i = 0; i < mPlug->NParams(); ++i) AddParamControl(i);

  // Whole host blocks reach the plug-in in one piece.
  mPlug->SetBlockSize(GetMaxFramesPerBlock());
  {
    WDL_MutexLock lock(mPlug->GetMutex());
    SetChannelConnections();
  }
  mPlug->SetSampleRate(GetSampleRate());
  mPlug->Reset();
}

void IPlugProcess::AddParamControl(int paramIdx) {
  const IParam& param = *mPlug->GetParam(paramIdx);
  const OSType id = kParamControlIDBase + OSType(paramIdx);
  const char* name = param.GetNameForHost();
  const bool automatable = param.GetCanAutomate();
  const int minimum = ToInt(param.GetMin());
  const int maximum = ToInt(param.GetMax());
  const int defaultValue = ToInt(param.GetDefault());

  if (IsListKind(param)) {
    std::vector<std::string> list;
    for (long long v = minimum; v <= maximum; ++v) {
      const char* text = param.GetDisplayText(static_cast<int>(v));
      list.push_back(text ? text : std::to_string(v));
    }
    AddControl(new CPluginControl_List(id, name, list, defaultValue - minimum, automatable));
  } else if (param.Type() == IParam::kTypeInt) {
    AddControl(new CPluginControl_Discrete(id, name, minimum, maximum, defaultValue, automatable));
  } else {
    AddControl(new CPluginControl_Linear(id, name, param.GetMin(), param.GetMax(),
                                         param.GetStep(), param.GetDefault(), automatable,
                                         StdPrefixDictionary()));
  }
}

void IPlugProcess::SetChannelConnections() {
  const bool sideChain = GetNumSidechainInputs() > 0 && mPlug->GetSideChainConnected();
  const int nIn = GetNumInputs() + (sideChain ? 1 : 0);
  const int nOut = GetNumOutputs();
  mPlug->SetInputChannelConnections(0, nIn, true);
  mPlug->SetInputChannelConnections(nIn, mPlug->NInChannels() - nIn, false);
  mPlug->SetOutputChannelConnections(0, nOut, true);
  mPlug->SetOutputChannelConnections(nOut, mPlug->NOutChannels() - nOut, false);
}

void IPlugProcess::UpdateControlValueInAlgorithm(int32_t controlIndex) {
  if (!mPlug || !GetControl(controlIndex) || controlIndex == GetMasterBypassControlIndex()) return;
  mPlug->SetParameter(controlIndex);
}

void IPlugProcess::ConnectSidechain() {
  if (mPlug) mPlug->SetSideChainConnected(true);
}

void IPlugProcess::DisconnectSidechain() {
  if (mPlug) mPlug->SetSideChainConnected(false);
}

ComponentResult IPlugProcess::ChooseControl(Point, int32_t* controlIndex) {
  if (!controlIndex) return kPlugInErr_BadArgument;
  *controlIndex = 0;
  IGraphics* pGraphics = mPlug ? mPlug->GetGUI() : nullptr;
  if (!pGraphics) return kNoErr;
  const int paramIdx = pGraphics->GetLastClickedParamForPTAutomation();
  if (!mPlug->GetParam(paramIdx)) return kNoErr;
  const int32_t control = paramIdx + IPlugRTAS::kFirstParamControl;
  if (GetControl(control)) *controlIndex = control;
  return kNoErr;
}

ComponentResult IPlugProcess::GetNumChunks(int32_t* numChunks) {
  if (!numChunks) return kPlugInErr_BadArgument;
  *numChunks = 1;
  return kNoErr;
}

ComponentResult IPlugProcess::GetIndexedChunkID(int32_t index, OSType* chunkID) {
  if (index != 1 || !chunkID) return kPlugInErr_BadChunk;
  *chunkID = mUniqueID;
  return kNoErr;
}

ComponentResult IPlugProcess::GetChunkSize(OSType chunkID, int32_t* size) {
  if (chunkID != mUniqueID || !size || !mPlug) return kPlugInErr_BadChunk;
  ByteChunk state;
  if (!mPlug->SerializeState(&state)) return kPlugInErr_BadChunk;
  *size = kChunkHeaderSize + state.Size();
  return kNoErr;
}

ComponentResult IPlugProcess::GetChunk(OSType chunkID, SFicPlugInChunk* chunk) {
  if (chunkID != mUniqueID || !chunk || !mPlug) return kPlugInErr_BadChunk;
  ByteChunk state;
  if (!mPlug->SerializeState(&state)) return kPlugInErr_BadChunk;
  const int32_t size = kChunkHeaderSize + state.Size();
  // The platform hands a record of GetChunkSize bytes with that size in the
  // size field; a state that grew since must not run past it.
  if (size > chunk->fSize) return kPlugInErr_BadChunk;
  chunk->fSize = size;
  if (state.Size() > 0) std::memcpy(ChunkData(chunk), state.GetBytes(), size_t(state.Size()));
  return kNoErr;
}

ComponentResult IPlugProcess::SetChunk(OSType chunkID, SFicPlugInChunk* chunk) {
  if (chunkID != mUniqueID || !chunk || !mPlug) return kPlugInErr_BadChunk;
  // A record without room for a block is not a chunk of ours: restoring it
  // would reset a parameter from bytes that are not there.
  if (chunk->fSize < kChunkHeaderSize) return kPlugInErr_BadChunk;
  const int dataSize = chunk->fSize - kChunkHeaderSize;
  ByteChunk state;
  if (dataSize > 0 && state.PutBytes(ChunkData(chunk), dataSize) == 0) return kPlugInErr_BadChunk;
  // Held across the restore and the controls, so that they show the
  // ranges the restore left in force.
  WDL_MutexLock lock(mPlug->GetMutex());
  mPlug->UnserializeState(&state, 0);

  for (int i = 0; i < mPlug->NParams(); ++i) {
    const int32_t index = i + IPlugRTAS::kFirstParamControl;
    const CPluginControl* control = GetControl(index);
    const IParam& param = *mPlug->GetParam(i);
    if (control) SetControlValue(index, ControlValueOfPlain(param, *control, param.Value()));
  }
  return kNoErr;
}

ComponentResult IPlugProcess::CompareActiveChunk(SFicPlugInChunk* chunk, bool* isEqual) {
  if (!chunk || !isEqual || chunk->fChunkID != mUniqueID || !mPlug) return kPlugInErr_BadChunk;
  const int dataSize = chunk->fSize < kChunkHeaderSize ? 0 : chunk->fSize - kChunkHeaderSize;
  *isEqual = mPlug->CompareState(ChunkData(chunk), dataSize, 0);
  return kNoErr;
}
