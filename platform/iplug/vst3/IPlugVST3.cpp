#include "IPlugVST3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "IPlugVST3View.h"
#include "iplug/IFlushDenormals.h"
#include "iplug/graphics/IGraphics.h"
#include "vst3/RangeParameter.h"
#include "vst3/StringListParameter.h"
#include "vst3/ivsthostapplication.h"
#include "vst3/streamio.h"
#include "vst3/vst3strings.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The speaker arrangement of a bus of n channels; 0 for a count without one.
SpeakerArrangement ArrangementFor(int n) {
  switch (n) {
    case 1: return SpeakerArr::kMono;
    case 2: return SpeakerArr::kStereo;
    case 3: return 0x103;     // left, right, centre surround
    case 4: return 0xF00000;  // four B-format channels
    case 5: return 0x37;      // 5.0
    case 6: return 0x3F;      // 5.1
    default: return 0;
  }
}

std::u16string BusName(const char* label, const char16_t* fallback) {
  return label ? fromUtf8(label) : std::u16string(fallback);
}

float* HostChannel(const ProcessBuffers& io, BusDirection dir, int32 bus, int32 ch, float*) {
  return io.channel32(dir, bus, ch);
}
double* HostChannel(const ProcessBuffers& io, BusDirection dir, int32 bus, int32 ch, double*) {
  return io.channel64(dir, bus, ch);
}

}  // namespace

IPlugVST3::IPlugVST3(IPlugInstanceInfo instanceInfo, int nParams, const char* channelIOStr, int nPresets,
                     const char* effectName, const char* productName, const char* mfrName, int vendorVersion,
                     int uniqueID, int mfrID, int latency, bool plugDoesMidi, bool plugDoesChunks,
                     bool plugIsInst, int nSideChainChans)
    : IPlugBase(instanceInfo, nParams, channelIOStr, nPresets, effectName, productName, mfrName,
                vendorVersion, uniqueID, mfrID, latency, plugDoesMidi, plugDoesChunks, plugIsInst,
                nSideChainChans, kAPIVST3) {}

IPlugVST3::~IPlugVST3() = default;

// ---- Towards the host ----

void IPlugVST3::BeginInformHostOfParamChange(int idx) { beginEdit(static_cast<ParamID>(idx)); }

void IPlugVST3::InformHostOfParamChange(int idx, double normalizedValue) {
  performEdit(static_cast<ParamID>(idx), normalizedValue);
}

void IPlugVST3::EndInformHostOfParamChange(int idx) { endEdit(static_cast<ParamID>(idx)); }

void IPlugVST3::OnEditorTick() {
  if (mParamValuesUntold.exchange(false)) restartComponent(kParamValuesChanged);
}

// ---- Initialisation ----

tresult PLUGIN_API IPlugVST3::initialize(FUnknown* context) {
  tresult result = SingleComponentEffect::initialize(context);
  IdentifyHost(context);
  if (result == kResultOk) {
    try {
      AddBuses();
      AddParameters();
    } catch (...) {
      // Out of memory: nothing half-built stays behind, and a later
      // initialize may try again.
      SingleComponentEffect::terminate();
      result = kOutOfMemory;
    }
  }
  OnHostIdentified();
  RestorePreset(0);
  return result;
}

void IPlugVST3::IdentifyHost(FUnknown* context) {
  void* pHost = nullptr;
  if (!context || context->queryInterface(IHostApplication::iid, &pHost) != kResultOk || !pHost) return;
  auto* host = static_cast<IHostApplication*>(pHost);
  TChar name[128] = {};
  try {
    if (host->getName(name) == kResultOk) SetHost(toUtf8(name, 128).c_str(), 0);
  } catch (...) {
    // Out of memory: the host stays unnamed.
  }
  host->release();
}

void IPlugVST3::AddBuses() {
  const int sideChain = NSideChainChans();
  const int mainIn = NInChannels() - sideChain;
  mMainInputChannels = 0;
  mSideChainBus = -1;
  if (const SpeakerArrangement arr = ArrangementFor(mainIn)) {
    addAudioInput(BusName(GetInputBusLabel(0), u"Input"), arr);
    mMainInputChannels = mainIn;
  }
  addAudioOutput(BusName(GetOutputBusLabel(0), u"Output"), ArrangementFor(NOutChannels()));
  if (HasSideChain()) {
    mSideChainBus = audioInputs().count();
    addAudioInput(BusName(GetInputBusLabel(1), u"Sidechain Input"), ArrangementFor(std::min(sideChain, 2)),
                  kAux, 0);
  }
}

void IPlugVST3::AddParameters() {
  if (NPresets() > 0) {
    parameters().addParameter(
        std::make_unique<Parameter>(u"Preset", kPresetParam, u"", 0, NPresets(), ParameterInfo::kIsProgramChange));
  }
  auto bypass = std::make_unique<StringListParameter>(u"Bypass", kBypassParam,
                                                      ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
  bypass->appendString(u"off");
  bypass->appendString(u"on");
  parameters().addParameter(std::move(bypass));

  for (int i = 0; i < NParams(); ++i) {
    const IParam* p = GetParam(i);
    const auto id = static_cast<ParamID>(i);
    const std::u16string name = fromUtf8(p->GetNameForHost());
    const int32 flags = p->GetCanAutomate() ? ParameterInfo::kCanAutomate : 0;
    std::unique_ptr<Parameter> param;
    if (p->Type() == IParam::kTypeBool || p->Type() == IParam::kTypeEnum) {
      auto list = std::make_unique<StringListParameter>(name, id, flags);
      const int nValues = static_cast<int>(p->GetMax()) + 1;
      for (int v = 0; v < nValues; ++v) {
        const char* text = p->GetDisplayText(v);
        list->appendString(fromUtf8(text ? text : ""));
      }
      param = std::move(list);
    } else {
      param = std::make_unique<RangeParameter>(name, id, u"", p->GetMin(), p->GetMax(), p->GetDefault(), 0, flags);
      param->setPrecision(p->GetPrecision());
    }
    ParameterInfo& info = param->getInfo();
    toString128(info.units, p->GetLabelForHost());
    // Hosts take this as a plain position in the range: the linear place of
    // the default, not its shaped normalised value.
    const double range = p->GetMax() - p->GetMin();
    info.defaultNormalizedValue = range > 0 ? (p->GetDefault() - p->GetMin()) / range : 0.0;
    parameters().addParameter(std::move(param));
  }

  addUnit("Root Unit");
}

// ---- Buses and processing set-up ----

tresult PLUGIN_API IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
  WDL_MutexLock lock(&mMutex);
  // The next processing call connects what the buses then deliver.
  SetInputChannelConnections(0, NInChannels(), false);
  SetOutputChannelConnections(0, NOutChannels(), false);
  if (numIns < 1 || numOuts < 1) return kResultFalse;
  const int nIn = SpeakerArr::getChannelCount(inputs[0]);
  const int nOut = SpeakerArr::getChannelCount(outputs[0]);
  if (!LegalIO(nIn, nOut)) return kResultFalse;
  try {
    const AudioBus* in = mMainInputChannels > 0 ? audioInputs().at(0) : nullptr;
    if (in && in->channelCount() != nIn)
      audioInputs().replace(0, AudioBus(u"Input", kMain, BusInfo::kDefaultActive, ArrangementFor(nIn)));
    const AudioBus* out = audioOutputs().at(0);
    if (out && out->channelCount() != nOut)
      audioOutputs().replace(0, AudioBus(u"Output", kMain, BusInfo::kDefaultActive, ArrangementFor(nOut)));
    if (!HasSideChain()) return kResultOk;
    if (numIns != 2) return kResultFalse;
    const int nSideChain = SpeakerArr::getChannelCount(inputs[1]);
    const AudioBus* sc = audioInputs().at(mSideChainBus);
    if (sc && sc->channelCount() != nSideChain)
      audioInputs().replace(mSideChainBus, AudioBus(u"Sidechain Input", kAux, 0, ArrangementFor(nSideChain)));
  } catch (...) {
    return kOutOfMemory;
  }
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3::setupProcessing(ProcessSetup* setup) {
  if (!setup) return kInvalidArgument;
  if (canProcessSampleSize(setup->symbolicSampleSize) != kResultTrue) return kResultFalse;
  // The plug-in turns the rate into integers and filter designs: only a
  // real rate may reach it.
  if (setup->maxSamplesPerBlock < 1 || !(setup->sampleRate >= 1.0 && setup->sampleRate <= 1e7))
    return kInvalidArgument;
  mBypass.store(false, std::memory_order_relaxed);
  SetSampleRate(setup->sampleRate);
  SetBlockSize(setup->maxSamplesPerBlock);
  Reset();
  return SingleComponentEffect::setupProcessing(setup);
}

tresult PLUGIN_API IPlugVST3::setActive(TBool state) {
  OnActivate(state != 0);
  return SingleComponentEffect::setActive(state);
}

uint32 PLUGIN_API IPlugVST3::getLatencySamples() { return static_cast<uint32>(std::max(GetLatency(), 0)); }

// ---- Processing ----

tresult PLUGIN_API IPlugVST3::process(ProcessData* data) {
  if (!data) return kInvalidArgument;
  const IFlushDenormals flushDenormals;
  WDL_MutexLock lock(&mMutex);
  if (data->processContext) mProcessContext = *data->processContext;
  ApplyParameterChanges(data->inputParameterChanges);
  const int32 sampleSize = processSetup().symbolicSampleSize;
  if (mHostBuffers.take(data, sampleSize, audioInputs(), audioOutputs()) != kResultOk) return kInvalidArgument;
  const int nFrames = mHostBuffers.numSamples();
  // Without output buffers (the bus off, or none handed in) the plug-in
  // still runs, into the framework's scratch buffers: its detectors, meters
  // and stereo detection follow the input all the same.
  if (nFrames == 0) return kResultOk;
  if (sampleSize == kSample64) {
    AttachAndRun<double>(nFrames);
  } else {
    AttachAndRun<float>(nFrames);
  }
  return kResultOk;
}

void IPlugVST3::ApplyParameterChanges(IParameterChanges* changes) {
  if (!changes) return;
  const int32 nQueues = changes->getParameterCount();
  for (int32 i = 0; i < nQueues; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue) continue;
    // Only where the parameter ends up in this block counts.
    const int32 nPoints = queue->getPointCount();
    int32 offset = 0;
    ParamValue value = 0;
    if (nPoints <= 0 || queue->getPoint(nPoints - 1, &offset, &value) != kResultOk) continue;
    ApplyParameterChange(queue->getParameterId(), value);
  }
}

void IPlugVST3::ApplyParameterChange(ParamID id, double value) {
  if (std::isnan(value)) return;
  const double n = std::min(std::max(value, 0.0), 1.0);
  if (id == kBypassParam) {
    mBypass.store(n > 0.5, std::memory_order_relaxed);
  } else if (id == kPresetParam && NPresets() > 0) {
    // The end of the range (1.0) names no preset and restores nothing.
    const double idx = std::trunc(n * NPresets());
    // The host's copy of every value is stale now, and the audio thread
    // must not call the host: it hears of it on the editor's next tick.
    if (idx < NPresets() && RestorePreset(static_cast<int>(idx))) mParamValuesUntold.store(true);
  } else if (IParam* p = PlugParam(id)) {
    p->SetNormalized(n);
    if (IGraphics* pGraphics = GetGUI()) pGraphics->SetParameterFromPlug(static_cast<int>(id), n, true);
    OnParamChange(static_cast<int>(id));
  }
}

template <class T>
void IPlugVST3::AttachAndRun(int nFrames) {
  const Steinberg::Vst::ProcessBuffers& io = mHostBuffers;
  const auto tag = static_cast<T*>(nullptr);
  // Main input, then the sidechain while its bus is active; every other
  // plug-in input reads silence.
  const AudioBus* sideChain = mSideChainBus >= 0 ? audioInputs().at(mSideChainBus) : nullptr;
  const bool sideChainActive = sideChain && sideChain->isActive();
  if (!sideChainActive && mSideChainWasActive) ZeroScratchBuffers();
  mSideChainWasActive = sideChainActive;
  for (int i = 0; i < NInChannels(); ++i) {
    T* pData = nullptr;
    if (i < mMainInputChannels) {
      pData = HostChannel(io, kInput, 0, i, tag);
    } else if (sideChainActive) {
      pData = HostChannel(io, kInput, mSideChainBus, i - mMainInputChannels, tag);
    }
    SetInputChannelConnections(i, 1, pData != nullptr);
    AttachInputBuffers(i, 1, &pData);
  }
  for (int i = 0; i < NOutChannels(); ++i) {
    T* pData = HostChannel(io, kOutput, 0, i, tag);
    SetOutputChannelConnections(i, 1, pData != nullptr);
    AttachOutputBuffers(i, 1, &pData);
  }
  if (IsBypassed()) {
    PassThroughBuffers(nFrames);
  } else {
    ProcessBuffers(nFrames);
  }
}

// ---- State ----

// One object is component and edit controller: both state calls of each
// kind are one. Hosts keep the component's state, the controller's, or both.
tresult IPlugVST3::getProcessorState(IBStream* state) { return getControllerState(state); }

tresult IPlugVST3::setProcessorState(IBStream* state) { return setControllerState(state); }

tresult PLUGIN_API IPlugVST3::setComponentState(IBStream* state) {
  // A host hands the controller the component's state after the
  // component's setState, which restored it on this same object. Reading it
  // once more would only reset the models again.
  return state ? kResultOk : kInvalidArgument;
}

tresult IPlugVST3::getControllerState(IBStream* state) {
  if (!state) return kInvalidArgument;
  WDL_MutexLock lock(&mMutex);
  try {
    ByteChunk chunk;
    if (!SerializeState(&chunk)) return kResultFalse;
    const int32 bypass = IsBypassed() ? 1 : 0;
    // A host that keeps a state whose writing failed would lose the
    // settings: report the failure.
    if (!writeBytes(state, chunk.GetBytes(), chunk.Size()) || !writeInt32LE(state, bypass)) return kResultFalse;
  } catch (...) {
    return kOutOfMemory;
  }
  return kResultOk;
}

tresult IPlugVST3::setControllerState(IBStream* state) {
  bool restored = false;
  const tresult result = RestoreState(state, &restored);
  // Hosts keep their own copy of every value, which is stale now: told, they
  // read the values anew (else they show the old ones and may send them
  // back as changes). Outside the mutex: the host may read the values at
  // once, or wait for its audio thread, which may be waiting for the mutex.
  if (restored) restartComponent(kParamValuesChanged);
  return result;
}

tresult IPlugVST3::RestoreState(IBStream* state, bool* pRestored) {
  if (!state) return kInvalidArgument;
  WDL_MutexLock lock(&mMutex);
  try {
    // The current block, so that bytes the stream does not deliver keep
    // their current values.
    ByteChunk chunk;
    SerializeState(&chunk);
    if (chunk.Size() == 0) return kResultFalse;
    readBytes(state, chunk.GetBytes(), chunk.Size());
    UnserializeState(&chunk, 0);
    *pRestored = true;
  } catch (...) {
    return kOutOfMemory;
  }
  int32 bypass = 0;
  if (!readInt32LE(state, &bypass)) return kResultFalse;
  mBypass.store(bypass != 0, std::memory_order_relaxed);
  RedrawParamControls();
  return kResultOk;
}

// ---- Parameter values ----

IParam* IPlugVST3::PlugParam(ParamID id) {
  return id < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr;
}

tresult PLUGIN_API IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, TChar* string) {
  if (!string) return kInvalidArgument;
  const IParam* p = PlugParam(id);
  if (!p) return kResultFalse;
  char text[128];
  p->GetDisplayForHost(valueNormalized, true, text, sizeof text);
  toString128(string, text);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::getParamValueByString(ParamID id, TChar* string, ParamValue* valueNormalized) {
  const IParam* p = PlugParam(id);
  if (!p) return SingleComponentEffect::getParamValueByString(id, string, valueNormalized);
  if (!string || !valueNormalized) return kInvalidArgument;
  try {
    // A display text ("FET") names its value; otherwise a number in the
    // parameter's unit ("-12.5 dB").
    double plain = 0.0;
    if (!p->ParseDisplay(toUtf8(string, 128).c_str(), &plain)) return kResultFalse;
    *valueNormalized = p->GetNormalized(plain);
    return kResultOk;
  } catch (...) {
    return kOutOfMemory;
  }
}

ParamValue PLUGIN_API IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  // The inverse of plainParamToNormalized: a host that stores plain values
  // must get back the value it stored.
  const IParam* p = PlugParam(id);
  return p ? p->GetNonNormalized(valueNormalized) : valueNormalized;
}

ParamValue PLUGIN_API IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  const IParam* p = PlugParam(id);
  return p ? p->GetNormalized(plainValue) : plainValue;
}

ParamValue PLUGIN_API IPlugVST3::getParamNormalized(ParamID id) {
  if (id == kBypassParam) return IsBypassed() ? 1.0 : 0.0;
  const IParam* p = PlugParam(id);
  return p ? p->GetNormalized() : 0.0;
}

tresult PLUGIN_API IPlugVST3::setParamNormalized(ParamID id, ParamValue value) {
  IParam* p = PlugParam(id);
  if (!p) return kResultFalse;
  if (std::isnan(value)) return kInvalidArgument;
  // No OnParamChange: the plug-in takes the value from the next processing
  // call's parameter changes. The mutex only serialises the store with the
  // plug-in's own writes (a re-range among them), which the parameter's
  // lock-free readers rely on.
  WDL_MutexLock lock(&mMutex);
  p->SetNormalized(value);
  return kResultOk;
}

// ---- Editor ----

IPlugView* PLUGIN_API IPlugVST3::createView(FIDString name) {
  if (!name || std::strcmp(name, ViewType::kEditor) != 0) return nullptr;
  IPlugVST3View* pView = nullptr;
  try {
    pView = new IPlugVST3View(this);
    mViews.push_back(pView);
  } catch (...) {
    if (pView) pView->release();
    return nullptr;
  }
  return pView;
}

void IPlugVST3::RemoveView(IPlugVST3View* pView) {
  mViews.erase(std::remove(mViews.begin(), mViews.end(), pView), mViews.end());
}

// ---- Units and program lists ----

int32 PLUGIN_API IPlugVST3::getProgramListCount() { return 0; }

tresult PLUGIN_API IPlugVST3::getProgramListInfo(int32 listIndex, ProgramListInfo* info) {
  if (!info || listIndex != 0 || NPresets() == 0) return kInvalidArgument;
  info->id = static_cast<ProgramListID>(kPresetParam);
  toString128(info->name, "Factory Presets");
  info->programCount = NPresets();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::getProgramName(ProgramListID listId, int32 programIndex, TChar* name) {
  if (!name || listId != static_cast<ProgramListID>(kPresetParam) || programIndex < 0 ||
      programIndex >= NPresets())
    return kInvalidArgument;
  toString128(name, GetPresetName(programIndex));
  return kResultOk;
}
