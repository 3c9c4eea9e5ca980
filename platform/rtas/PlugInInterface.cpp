// The module's _PI_GetRoutineDescriptor and the host calls behind it
// (PlugInInterfaceABI.h). Built as an object library so that the export is
// in every module, whether or not the module's own code refers to it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtas/CCustomView.h"
#include "platform/rtas/CDAEError.h"
#include "platform/rtas/CEffectGroup.h"
#include "platform/rtas/CEffectProcessRTAS.h"
#include "platform/rtas/CPluginControl_Linear.h"
#include "platform/rtas/CEffectType.h"
#include "platform/rtas/PlugInHostAccess.h"
#include "platform/rtas/PlugInInterfaceABI.h"
#include "platform/rtas/PlugInStemFormat.h"

namespace {
// Each handle is stamped with this tag. Valid rejects a pointer without it, and DestroyProcess
// clears it before the memory is freed.
constexpr uint32_t kProcessMagic = 0x50495072;  // 'PIPr'
}  // namespace

// The opaque handle the host holds for one process. It owns the process object and everything
// RenderAudio needs to call the process with fixed buffers.
struct PI_Process {
  uint32_t magic = kProcessMagic;
  std::unique_ptr<CEffectProcess> process;
  // The same object as process, seen as its RTAS class. It is set once at creation and owns
  // nothing.
  CEffectProcessRTAS* rtas = nullptr;
  // Makes EffectInit run the process's EffectInit at most once.
  bool initialised = false;
  // The block length the buffers were sized for. RenderAudio never passes more frames than this.
  int32_t maxFrames = 0;
  OSType manufacturerID = 0;
  // The plug-in's first name and the manufacturer, copied from the group at creation, fill the
  // header of each chunk GetChunk builds.
  std::string chunkName;
  // The platform's copies of the host's inputs (main, then sidechain) and
  // the scratch outputs, each maxFrames long, allocated at insert.
  std::vector<float> inputStorage;
  // Outputs the host does not supply are rendered into here, so the process always has somewhere
  // to write.
  std::vector<float> scratchStorage;
  // These point into inputStorage and are fixed at creation. The output pointers are rebuilt on
  // every render.
  std::vector<float*> inputs;
  std::vector<float*> outputs;
};

// Friend of the process classes: the host's side of them.
class PlugInHost {
 public:
  // CProcess::Bind is private. As a friend, this class is the only way in for the host calls
  // below.
  static void Bind(CEffectProcess& process, const CEffectType& type, int32_t sampleRate,
                   int32_t maxFrames) {
    process.Bind(type, sampleRate, maxFrames);
  }
  static void SetSidechainConnected(CEffectProcess& process, bool connected) {
    // A relaxed store publishes only the flag's own value. It orders nothing else around it.
    process.mSidechainConnected.store(connected, std::memory_order_relaxed);
  }
};

namespace {

// Runs one host call and turns a CDAEError into its error number and any other exception into
// kPlugInErr_Unexpected, so no exception crosses the C boundary into the host.
template <typename Call>
ComponentResult Guarded(Call&& call) {
  try {
    return call();
  } catch (const CDAEError& error) {
    return error.GetErrorNumber();
  } catch (...) {
    return kPlugInErr_Unexpected;
  }
}

CEffectGroup* ActiveGroup() {
  // The group must be a CEffectGroup and already initialised. Before Initialize has run, every
  // group call answers kPlugInErr_NoGroup.
  auto* group = dynamic_cast<CEffectGroup*>(CProcessGroup::GetActiveGroup());
  return group && group->IsInitialized() ? group : nullptr;
}

// A handle counts as valid only when it is non-null, carries the tag and still owns its process.
bool Valid(const PI_Process* p) { return p && p->magic == kProcessMagic && p->process; }

// Null for a bad handle or an index that GetControl rejects, so each caller checks a single
// pointer.
CPluginControl* ControlOf(const PI_Process* p, int32_t control) {
  return Valid(p) ? p->process->GetControl(control) : nullptr;
}

// Names are separated by '\n': "Comp\nCmp" gives "Comp". With no '\n', find returns npos and the
// whole string is kept.
std::string FirstName(const std::string& names) { return names.substr(0, names.find('\n')); }

// The group is checked before info, so a missing group reports kPlugInErr_NoGroup even when info
// is null. The text and gestalt pointers point into the group's own storage.
ComponentResult GetGroupInfo(PI_GroupInfo* info) {
  const CEffectGroup* group = ActiveGroup();
  if (!group) return kPlugInErr_NoGroup;
  if (!info) return kPlugInErr_BadArgument;
  info->manufacturerNames = group->GetManufacturerNames().c_str();
  info->manufacturerID = group->GetManufacturerID();
  info->plugInNames = group->GetPlugInNames().c_str();
  info->version = group->GetVersion();
  info->numGestalts = int32_t(group->GetGestalts().size());
  info->gestalts = group->GetGestalts().data();
  info->numEffectTypes = group->GetNumEffectTypes();
  return kNoErr;
}

ComponentResult GetEffectTypeInfo(int32_t typeIndex, PI_EffectTypeInfo* info) {
  const CEffectGroup* group = ActiveGroup();
  if (!group) return kPlugInErr_NoGroup;
  const CEffectType* type = group->GetEffectType(typeIndex);
  if (!type || !info) return kPlugInErr_BadArgument;
  info->typeID = type->GetTypeID();
  info->plugInID = type->GetPlugInID();
  info->typeNames = type->GetTypeNames().c_str();
  info->category = type->GetCategory();
  info->sampleRateSupport = type->GetSampleRateSupport();
  info->inputStemFormat = type->GetInputStemFormat();
  info->outputStemFormat = type->GetOutputStemFormat();
  info->sidechainStemFormat = type->GetSidechainStemFormat();
  // The channel counts are derived from the stem formats above, the same way Bind does for a
  // process.
  info->numInputs = ChannelCountForStemFormat(type->GetInputStemFormat());
  info->numOutputs = ChannelCountForStemFormat(type->GetOutputStemFormat());
  info->numSidechainInputs = ChannelCountForStemFormat(type->GetSidechainStemFormat());
  info->numGestalts = int32_t(type->GetGestalts().size());
  info->gestalts = type->GetGestalts().data();
  info->hasProcessCreator = type->GetProcessCreator() ? 1 : 0;
  return kNoErr;
}

// With no active group, no view procs are offered.
int32_t GetNumViewProcs() { return ActiveGroup() ? CCustomView::GetNumViewProcs() : 0; }

const char* GetViewProcName(int32_t index) {
  return ActiveGroup() ? CCustomView::GetViewProcName(index) : nullptr;
}

ComponentResult CreateProcess(int32_t typeIndex, int32_t sampleRate, int32_t maxFrames,
                              PI_Process** out) {
  return Guarded([&]() -> ComponentResult {
    // out is cleared first, so every failure after this leaves the host with null.
    if (!out) return kPlugInErr_BadArgument;
    *out = nullptr;
    const CEffectGroup* group = ActiveGroup();
    if (!group) return kPlugInErr_NoGroup;
    const CEffectType* type = group->GetEffectType(typeIndex);
    // maxFrames must lie between 1 and kPI_MaxFramesPerBlock, and the sample rate must be
    // positive.
    if (!type || sampleRate <= 0 || maxFrames < 1 || maxFrames > kPI_MaxFramesPerBlock)
      return kPlugInErr_BadArgument;
    if (!type->GetProcessCreator()) return kPlugInErr_Unexpected;

    // The handle stays owned here until the end, so an early return or a throw frees it together
    // with the new process.
    auto p = std::make_unique<PI_Process>();
    p->process.reset(type->GetProcessCreator()());
    p->rtas = dynamic_cast<CEffectProcessRTAS*>(p->process.get());
    // Rendering goes through the RTAS class, so a process of any other class is refused.
    if (!p->rtas) return kPlugInErr_Unexpected;
    // Bind has to come first: the channel counts read below are 0 until it runs.
    PlugInHost::Bind(*p->process, *type, sampleRate, maxFrames);

    const size_t frames = size_t(maxFrames);
    // Main and sidechain inputs share one block. With 2 main inputs, 1 sidechain input and
    // maxFrames 512, inputStorage holds 1536 floats and the sidechain channel starts at offset
    // 1024.
    const size_t numInputs = size_t(p->process->GetNumInputs() + p->process->GetNumSidechainInputs());
    const size_t numOutputs = size_t(p->process->GetNumOutputs());
    p->maxFrames = maxFrames;
    p->inputStorage.assign(numInputs * frames, 0.0f);
    p->scratchStorage.assign(numOutputs * frames, 0.0f);
    p->inputs.resize(numInputs);
    p->outputs.resize(numOutputs);
    for (size_t i = 0; i < numInputs; ++i) p->inputs[i] = p->inputStorage.data() + i * frames;
    p->manufacturerID = group->GetManufacturerID();
    p->chunkName = FirstName(group->GetPlugInNames());
    *out = p.release();
    return kNoErr;
  });
}

ComponentResult EffectInit(PI_Process* p) {
  if (!Valid(p)) return kPlugInErr_BadArgument;
  if (p->initialised) return kNoErr;
  // The flag is set before the call, so an EffectInit that throws is not run a second time by a
  // later call.
  p->initialised = true;
  return Guarded([&]() -> ComponentResult {
    p->process->EffectInit();
    return kNoErr;
  });
}

void DestroyProcess(PI_Process* p) {
  if (!Valid(p)) return;
  // The tag is cleared before anything is freed. Resetting the process comes first because the
  // handle's buffers are freed with delete.
  p->magic = 0;
  try {
    p->process.reset();
  } catch (...) {
    // A destructor that throws must not take the host down with it.
  }
  delete p;
}

ComponentResult GetNumControls(PI_Process* p, int32_t* count) {
  if (!Valid(p) || !count) return kPlugInErr_BadArgument;
  *count = p->process->GetNumControls();
  return kNoErr;
}

// The text pointer stays valid for as long as the control lives.
ComponentResult GetControlInfo(PI_Process* p, int32_t control, PI_ControlInfo* info) {
  const CPluginControl* c = ControlOf(p, control);
  if (!c || !info) return kPlugInErr_BadArgument;
  info->id = c->GetID();
  info->names = c->GetNames().c_str();
  info->kind = c->GetKind();
  info->automatable = c->IsAutomatable() ? 1 : 0;
  // Compares this index with the process's master bypass index, so at most one control is flagged.
  info->isMasterBypass = p->process->GetMasterBypassControlIndex() == control ? 1 : 0;
  info->numSteps = c->GetNumSteps();
  info->minimum = c->GetMinimum();
  info->maximum = c->GetMaximum();
  const auto* linear = dynamic_cast<const CPluginControl_Linear*>(c);
  // Only linear controls have a step of their own. Every other kind reports 1.0.
  info->step = linear ? linear->GetStep() : 1.0;
  info->defaultValue = c->GetDefaultValue();
  return kNoErr;
}

ComponentResult GetControlValue(PI_Process* p, int32_t control, double* value) {
  const CPluginControl* c = ControlOf(p, control);
  if (!c || !value) return kPlugInErr_BadArgument;
  *value = c->GetValue();
  return kNoErr;
}

// NaN is refused. Unlike CProcess::SetControlValue, this host-side change is also passed to the
// algorithm through UpdateControlValueInAlgorithm.
ComponentResult SetControlValue(PI_Process* p, int32_t control, double value) {
  CPluginControl* c = ControlOf(p, control);
  if (!c || std::isnan(value)) return kPlugInErr_BadArgument;
  return Guarded([&]() -> ComponentResult {
    c->SetValue(value);
    p->process->UpdateControlValueInAlgorithm(control);
    return kNoErr;
  });
}

ComponentResult ConvertToControlValue(PI_Process* p, int32_t control, double plain,
                                      double* value) {
  const CPluginControl* c = ControlOf(p, control);
  // Plain units in, control value out. A NaN plain value is refused.
  if (!c || !value || std::isnan(plain)) return kPlugInErr_BadArgument;
  *value = c->ConvertContinuousToValue(plain);
  return kNoErr;
}

ComponentResult ConvertFromControlValue(PI_Process* p, int32_t control, double value,
                                        double* plain) {
  const CPluginControl* c = ControlOf(p, control);
  if (!c || !plain) return kPlugInErr_BadArgument;
  *plain = c->ConvertValueToContinuous(value);
  return kNoErr;
}

ComponentResult GetControlText(PI_Process* p, int32_t control, double value, char* text,
                               int32_t size) {
  const CPluginControl* c = ControlOf(p, control);
  if (!c || !text || size <= 0) return kPlugInErr_BadArgument;
  // The control writes the text for the given value, not its current one, cut to size.
  c->GetValueString(value, text, size);
  return kNoErr;
}

ComponentResult IsControlTouched(PI_Process* p, int32_t control, int32_t* touched) {
  if (!ControlOf(p, control) || !touched) return kPlugInErr_BadArgument;
  *touched = p->process->IsControlTouched(control) ? 1 : 0;
  return kNoErr;
}

ComponentResult IsControlAutomatable(PI_Process* p, int32_t control, int32_t* automatable) {
  if (!ControlOf(p, control) || !automatable) return kPlugInErr_BadArgument;
  return Guarded([&]() -> ComponentResult {
    bool answer = false;
    // The answer comes from the RTAS process, not from the control's own automatable flag. The
    // host's variable is written only on success.
    const ComponentResult result = p->rtas->IsControlAutomatable(control, &answer);
    if (result == kNoErr) *automatable = answer ? 1 : 0;
    return result;
  });
}

ComponentResult ChooseControl(PI_Process* p, int16_t v, int16_t h, int32_t* control) {
  if (!Valid(p) || !control) return kPlugInErr_BadArgument;
  return Guarded([&]() -> ComponentResult {
    int32_t chosen = 0;
    // The host's vertical and horizontal coordinates go into Point in that order. The host's
    // variable is written only on success.
    const ComponentResult result = p->process->ChooseControl(Point{v, h}, &chosen);
    if (result == kNoErr) *control = chosen;
    return result;
  });
}

ComponentResult GetDelaySamples(PI_Process* p, int32_t* samples) {
  if (!Valid(p) || !samples) return kPlugInErr_BadArgument;
  // The process writes the latency itself, in samples.
  return Guarded([&]() { return p->rtas->GetDelaySamplesLong(samples); });
}

ComponentResult IsBypassed(PI_Process* p, int32_t* bypassed) {
  if (!Valid(p) || !bypassed) return kPlugInErr_BadArgument;
  *bypassed = p->process->IsBypassed() ? 1 : 0;
  return kNoErr;
}

ComponentResult ConnectSidechain(PI_Process* p, int32_t connected) {
  if (!Valid(p)) return kPlugInErr_BadArgument;
  // A type without sidechain inputs cannot be connected or disconnected.
  if (p->process->GetNumSidechainInputs() == 0) return kPlugInErr_BadArgument;
  return Guarded([&]() -> ComponentResult {
    // The state is stored before the process's own connect or disconnect call runs. RenderAudio
    // reads it when it fills the sidechain channels.
    PlugInHost::SetSidechainConnected(*p->process, connected != 0);
    if (connected)
      p->process->ConnectSidechain();
    else
      p->process->DisconnectSidechain();
    return kNoErr;
  });
}

ComponentResult RenderAudio(PI_Process* p, const float* const* inputs, int32_t numInputs,
                            const float* sidechain, float* const* outputs, int32_t numOutputs,
                            int32_t numFrames) {
  if (!Valid(p)) return kPlugInErr_BadArgument;
  // The host may ask for more frames than the buffers hold. With maxFrames 512, a request for 1024
  // renders only the first 512.
  const int32_t frames = std::min(numFrames, p->maxFrames);
  // Zero or negative frames render nothing and still answer kNoErr.
  if (frames < 1) return kNoErr;
  const size_t bytes = size_t(frames) * sizeof(float);

  const int32_t mainInputs = p->process->GetNumInputs();
  const int32_t allInputs = int32_t(p->inputs.size());
  for (int32_t i = 0; i < allInputs; ++i) {
    const float* source = nullptr;
    // Main channel i comes from the host's inputs[i] when the host supplied it. Every sidechain
    // channel copies the single sidechain pointer, but only while the sidechain is connected. Any
    // channel left without a source is filled with silence.
    if (i < mainInputs)
      source = (inputs && i < numInputs) ? inputs[i] : nullptr;
    else if (p->process->IsSidechainConnected())
      source = sidechain;
    if (source)
      std::memcpy(p->inputs[size_t(i)], source, bytes);
    else
      std::memset(p->inputs[size_t(i)], 0, bytes);
  }
  for (size_t j = 0; j < p->outputs.size(); ++j) {
    float* target = (outputs && int32_t(j) < numOutputs) ? outputs[j] : nullptr;
    // A host output pointer is used directly. A missing one falls back to a slice of
    // scratchStorage maxFrames long, whose result the host never sees.
    p->outputs[j] = target ? target : p->scratchStorage.data() + j * size_t(p->maxFrames);
  }
  return Guarded([&]() -> ComponentResult {
    p->rtas->RenderAudio(p->inputs.data(), p->outputs.data(), frames);
    return kNoErr;
  });
}

ComponentResult GetNumChunks(PI_Process* p, int32_t* count) {
  if (!Valid(p) || !count) return kPlugInErr_BadArgument;
  return Guarded([&]() -> ComponentResult {
    int32_t n = 0;
    const ComponentResult result = p->process->GetNumChunks(&n);
    // A negative count from the process is reported as 0.
    if (result == kNoErr) *count = std::max(n, 0);
    return result;
  });
}

ComponentResult GetIndexedChunkID(PI_Process* p, int32_t index, OSType* chunkID) {
  // Like every chunk call here, a bad handle or a null output gives kPlugInErr_BadChunk, not
  // kPlugInErr_BadArgument.
  if (!Valid(p) || !chunkID) return kPlugInErr_BadChunk;
  return Guarded([&]() { return p->process->GetIndexedChunkID(index, chunkID); });
}

// The process's chunk size, checked to hold at least the header.
ComponentResult ProcessChunkSize(PI_Process* p, OSType chunkID, int32_t* size) {
  int32_t reported = 0;
  const ComponentResult result = p->process->GetChunkSize(chunkID, &reported);
  if (result != kNoErr) return result;
  // A size smaller than the header is refused, so the header fields written by GetChunk always fit
  // in the buffer.
  if (reported < kChunkHeaderSize) return kPlugInErr_BadChunk;
  *size = reported;
  return kNoErr;
}

ComponentResult GetChunkSize(PI_Process* p, OSType chunkID, int32_t* size) {
  if (!Valid(p) || !size) return kPlugInErr_BadChunk;
  return Guarded([&]() { return ProcessChunkSize(p, chunkID, size); });
}

// A chunk record the process may read and write, with room for `size`
// bytes; new[] of bytes is aligned for the record's fields.
std::unique_ptr<unsigned char[]> NewChunkBuffer(int32_t size) {
  auto buffer = std::unique_ptr<unsigned char[]>(new unsigned char[size_t(size)]);
  // The buffer is zeroed so the bytes the process leaves alone are zero. That also keeps fName
  // terminated after the strncpy below.
  std::memset(buffer.get(), 0, size_t(size));
  return buffer;
}

ComponentResult GetChunk(PI_Process* p, OSType chunkID, void* out, int32_t outSize,
                         int32_t* chunkSize) {
  if (!Valid(p) || !out) return kPlugInErr_BadChunk;
  return Guarded([&]() -> ComponentResult {
    int32_t size = 0;
    const ComponentResult sized = ProcessChunkSize(p, chunkID, &size);
    if (sized != kNoErr) return sized;
    // The host's buffer must hold the whole size the process reported, or nothing is copied.
    if (outSize < size) return kPlugInErr_BadChunk;

    auto buffer = NewChunkBuffer(size);
    auto* chunk = reinterpret_cast<SFicPlugInChunk*>(buffer.get());
    chunk->fChunkID = chunkID;
    chunk->fSize = size;
    chunk->fVersion = kChunkRecordVersion;
    chunk->fManufacturerID = p->manufacturerID;
    chunk->fProductID = p->process->GetPlugInID();
    // Copies at most one byte less than the field, so the zeroed last byte stays as the
    // terminator.
    std::strncpy(chunk->fName, p->chunkName.c_str(), sizeof(chunk->fName) - 1);
    const ComponentResult result = p->process->GetChunk(chunkID, chunk);
    if (result != kNoErr) return result;

    // A size field the process got wrong must not carry bytes it never had.
    chunk->fSize = std::clamp(chunk->fSize, kChunkHeaderSize, size);
    std::memcpy(out, buffer.get(), size_t(chunk->fSize));
    // chunkSize is optional. The host may pass null.
    if (chunkSize) *chunkSize = chunk->fSize;
    return kNoErr;
  });
}

// The host's chunk as a record of the platform's own: at least the header,
// a size field from 56 up to the bytes that are there.
ComponentResult CopyHostChunk(const void* data, int32_t size,
                              std::unique_ptr<unsigned char[]>* copy) {
  // The copy is made before fSize is read, and the size check just above guarantees the header is
  // there to read. The process works on the copy, never on the host's bytes.
  if (!data || size < kChunkHeaderSize) return kPlugInErr_BadChunk;
  *copy = NewChunkBuffer(size);
  std::memcpy(copy->get(), data, size_t(size));
  auto* chunk = reinterpret_cast<SFicPlugInChunk*>(copy->get());
  if (chunk->fSize < kChunkHeaderSize) return kPlugInErr_BadChunk;
  // An fSize larger than the data is cut to it: 80 bytes with an fSize of 200 give 80.
  if (chunk->fSize > size) chunk->fSize = size;
  return kNoErr;
}

ComponentResult SetChunk(PI_Process* p, OSType chunkID, const void* data, int32_t size) {
  if (!Valid(p)) return kPlugInErr_BadChunk;
  return Guarded([&]() -> ComponentResult {
    std::unique_ptr<unsigned char[]> copy;
    // CopyHostChunk also handles null data.
    const ComponentResult copied = CopyHostChunk(data, size, &copy);
    if (copied != kNoErr) return copied;
    return p->process->SetChunk(chunkID, reinterpret_cast<SFicPlugInChunk*>(copy.get()));
  });
}

ComponentResult CompareActiveChunk(PI_Process* p, const void* data, int32_t size,
                                   int32_t* isEqual) {
  if (!Valid(p) || !isEqual) return kPlugInErr_BadChunk;
  return Guarded([&]() -> ComponentResult {
    std::unique_ptr<unsigned char[]> copy;
    const ComponentResult copied = CopyHostChunk(data, size, &copy);
    if (copied != kNoErr) return copied;
    bool equal = false;
    const ComponentResult result =
        p->process->CompareActiveChunk(reinterpret_cast<SFicPlugInChunk*>(copy.get()), &equal);
    // isEqual is written only when the comparison succeeds.
    if (result == kNoErr) *isEqual = equal ? 1 : 0;
    return result;
  });
}

// Initialised by position, so the entries must follow the field order of PI_PlugInInterface. The
// version and size lead the table for the host to check.
const PI_PlugInInterface kInterface = {
    kPI_InterfaceVersion,
    int32_t(sizeof(PI_PlugInInterface)),
    GetGroupInfo,
    GetEffectTypeInfo,
    GetNumViewProcs,
    GetViewProcName,
    CreateProcess,
    EffectInit,
    DestroyProcess,
    GetNumControls,
    GetControlInfo,
    GetControlValue,
    SetControlValue,
    ConvertToControlValue,
    ConvertFromControlValue,
    GetControlText,
    IsControlTouched,
    IsControlAutomatable,
    ChooseControl,
    GetDelaySamples,
    IsBypassed,
    ConnectSidechain,
    RenderAudio,
    GetNumChunks,
    GetIndexedChunkID,
    GetChunkSize,
    GetChunk,
    SetChunk,
    CompareActiveChunk,
};

}  // namespace

CEffectProcess* PlugInHostProcessObject(PI_Process* process) {
  return Valid(process) ? process->process.get() : nullptr;
}

// extern "C" keeps the name unmangled, and default visibility exports it even when the module
// hides its other symbols. Any version other than kPI_InterfaceVersion answers null.
extern "C" __attribute__((visibility("default"))) const PI_PlugInInterface* _PI_GetRoutineDescriptor(
    int32_t interfaceVersion) {
  return interfaceVersion == kPI_InterfaceVersion ? &kInterface : nullptr;
}
