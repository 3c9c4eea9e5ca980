/*
 * Wraps one plug-in process handle: each method passes mHandle through the module's interface
 * table and turns the table's out-parameters and integer flags into C++ values and strings. The
 * constructor and destructor keep the owning module's live-process count, and the destructor also
 * destroys the handle through that table. Controls and chunks are numbered from 1, so 0 can mean
 * "none". RenderSignal slices a whole signal into fixed per-block host buffers and calls Render
 * once per block. Chunk methods move the plug-in's settings as byte vectors.
 */
#include "tools/ptsim/PtProcess.h"

#include <algorithm>

#include "platform/rtas/SFicPlugInChunk.h"
#include "tools/ptsim/PtModule.h"

namespace ptsim {

// Private, so only PtModule (a friend) creates processes; the interface table is read once here
// and used for every later call.
PtProcess::PtProcess(PtModule& module, PI_Process* handle, int32_t numInputs, int32_t numOutputs,
                     int32_t sampleRate, int32_t maxFrames)
    : mModule(module),
      mApi(module.Interface()),
      mHandle(handle),
      mNumInputs(numInputs),
      mNumOutputs(numOutputs),
      mSampleRate(sampleRate),
      mMaxFrames(maxFrames) {
  // Counted so the module can tell how many processes are still open.
  ++mModule.mLiveProcesses;
}

PtProcess::~PtProcess() {
  // The handle is destroyed through the table before the count drops, so the table must still be
  // valid when this runs.
  mApi->DestroyProcess(mHandle);
  --mModule.mLiveProcesses;
}

ComponentResult PtProcess::EffectInit() { return mApi->EffectInit(mHandle); }

int32_t PtProcess::NumControls() const {
  int32_t count = 0;
  // A failed query reads as zero controls, so loops over 1..NumControls do nothing.
  return mApi->GetNumControls(mHandle, &count) == kNoErr ? count : 0;
}

ComponentResult PtProcess::GetControl(int32_t index, ControlInfo* info) const {
  PI_ControlInfo ci{};
  ComponentResult result = mApi->GetControlInfo(mHandle, index, &ci);
  // If either query fails, its code is returned and `info` is left untouched.
  if (result != kNoErr) return result;
  int32_t automatable = 0;
  result = mApi->IsControlAutomatable(mHandle, index, &automatable);
  if (result != kNoErr) return result;
  info->index = index;
  info->id = ci.id;
  // A null names pointer becomes an empty string.
  info->names = ci.names ? ci.names : "";
  info->kind = ci.kind;
  // The control's own flag and the process's answer are kept apart, because the two can differ.
  info->ownAutomatable = ci.automatable != 0;
  info->automatable = automatable != 0;
  info->isMasterBypass = ci.isMasterBypass != 0;
  info->numSteps = ci.numSteps;
  info->minimum = ci.minimum;
  info->maximum = ci.maximum;
  info->step = ci.step;
  info->defaultValue = ci.defaultValue;
  return kNoErr;
}

int32_t PtProcess::MasterBypassIndex() const {
  const int32_t count = NumControls();
  // Controls run from 1 to count, which frees 0 to mean "none". Controls whose info fails are
  // skipped, and the first one flagged as master bypass wins.
  for (int32_t i = 1; i <= count; ++i) {
    PI_ControlInfo ci{};
    if (mApi->GetControlInfo(mHandle, i, &ci) == kNoErr && ci.isMasterBypass) return i;
  }
  return 0;
}

ComponentResult PtProcess::GetValue(int32_t index, double* value) const {
  return mApi->GetControlValue(mHandle, index, value);
}

ComponentResult PtProcess::GetPlain(int32_t index, double* plain) const {
  double value = 0.0;
  const ComponentResult result = GetValue(index, &value);
  if (result != kNoErr) return result;
  return mApi->ConvertFromControlValue(mHandle, index, value, plain);
}

std::string PtProcess::ValueText(int32_t index, double value) const {
  // The buffer starts empty and the call's result is ignored, so a failed call yields "".
  char text[64] = "";
  mApi->GetControlText(mHandle, index, value, text, int32_t(sizeof(text)));
  return text;
}

std::string PtProcess::ValueText(int32_t index) const {
  double value = 0.0;
  if (GetValue(index, &value) != kNoErr) return "";
  return ValueText(index, value);
}

ComponentResult PtProcess::Automate(int32_t index, double value) {
  return mApi->SetControlValue(mHandle, index, value);
}

// The plain value is converted to a normalised one first, then it takes the same path as Automate.
ComponentResult PtProcess::AutomatePlain(int32_t index, double plain) {
  double value = 0.0;
  const ComponentResult result = mApi->ConvertToControlValue(mHandle, index, plain, &value);
  if (result != kNoErr) return result;
  return Automate(index, value);
}

bool PtProcess::IsTouched(int32_t index) const {
  int32_t touched = 0;
  return mApi->IsControlTouched(mHandle, index, &touched) == kNoErr && touched != 0;
}

ComponentResult PtProcess::SetBypass(bool on) {
  const int32_t index = MasterBypassIndex();
  // With no master bypass control, the plug-in is not called at all.
  if (index == 0) return kPlugInErr_BadArgument;
  return Automate(index, on ? 1.0 : 0.0);
}

bool PtProcess::IsBypassed() const {
  int32_t bypassed = 0;
  return mApi->IsBypassed(mHandle, &bypassed) == kNoErr && bypassed != 0;
}

ComponentResult PtProcess::ConnectSidechain(bool connected) {
  return mApi->ConnectSidechain(mHandle, connected ? 1 : 0);
}

ComponentResult PtProcess::GetLatency(int32_t* samples) const {
  return mApi->GetDelaySamples(mHandle, samples);
}

ComponentResult PtProcess::ChooseControl(int16_t v, int16_t h, int32_t* control) const {
  return mApi->ChooseControl(mHandle, v, h, control);
}

ComponentResult PtProcess::Render(const float* const* inputs, int32_t numInputs,
                                  const float* sidechain, float* const* outputs,
                                  int32_t numOutputs, int32_t numFrames) {
  return mApi->RenderAudio(mHandle, inputs, numInputs, sidechain, outputs, numOutputs, numFrames);
}

ComponentResult PtProcess::RenderSignal(const Channels& inputs,
                                        const std::vector<float>* sidechain,
                                        int32_t blockFrames, Channels* outputs,
                                        int32_t* calls) {
  // The frame count comes from the first channel; any channel of another length is rejected before
  // `outputs` or `calls` are touched. With no input channels, frames is 0, so no audio call is
  // made and `outputs` gets NumOutputs empty channels.
  const size_t frames = inputs.empty() ? 0 : inputs[0].size();
  for (const auto& channel : inputs)
    if (channel.size() != frames) return kPlugInErr_BadArgument;
  if (calls) *calls = 0;
  // Block size: for example, blockFrames 512 and mMaxFrames 256 give 256. std::clamp needs
  // mMaxFrames to be at least 1.
  const size_t block = size_t(std::clamp(blockFrames, 1, mMaxFrames));
  outputs->assign(size_t(mNumOutputs), std::vector<float>(frames, 0.0f));

  // The host's buffers: one block per channel, as Pro Tools hands them.
  Channels in(size_t(mNumInputs), std::vector<float>(block, 0.0f));
  std::vector<float> key(block, 0.0f);
  Channels out(size_t(mNumOutputs), std::vector<float>(block, 0.0f));
  // The pointer arrays are built once; the buffers are never resized afterwards, so these pointers
  // stay valid for every call.
  std::vector<const float*> inPointers;
  std::vector<float*> outPointers;
  for (auto& channel : in) inPointers.push_back(channel.data());
  for (auto& channel : out) outPointers.push_back(channel.data());

  for (size_t start = 0; start < frames; start += block) {
    // For example, 1000 frames in blocks of 512 give calls of 512 and then 488 frames, while the
    // buffers stay 512 long.
    const size_t n = std::min(block, frames - start);
    for (size_t c = 0; c < in.size(); ++c) {
      // Each buffer is cleared every block. Channels the signal lacks therefore stay silent, and
      // the tail of a short last block holds no stale samples. Signal channels beyond mNumInputs
      // are ignored.
      std::fill(in[c].begin(), in[c].end(), 0.0f);
      if (c < inputs.size())
        std::copy_n(inputs[c].begin() + std::ptrdiff_t(start), n, in[c].begin());
    }
    std::fill(key.begin(), key.end(), 0.0f);
    // For example, a 700-frame sidechain with blocks of 512 copies 188 frames into the second
    // block and zeros the rest; once start passes its end, the key stays silent.
    if (sidechain && start < sidechain->size()) {
      const size_t m = std::min(n, sidechain->size() - start);
      std::copy_n(sidechain->begin() + std::ptrdiff_t(start), m, key.begin());
    }
    // The key pointer is null only when no sidechain was given; a given sidechain is passed even
    // past its end, as silence.
    const ComponentResult result =
        Render(inPointers.data(), mNumInputs, sidechain ? key.data() : nullptr,
               outPointers.data(), mNumOutputs, int32_t(n));
    // An error stops mid-signal: `outputs` keeps the blocks already rendered followed by zeros,
    // and `calls` counts only the calls that succeeded.
    if (result != kNoErr) return result;
    if (calls) ++*calls;
    for (size_t c = 0; c < out.size(); ++c)
      std::copy_n(out[c].begin(), n, (*outputs)[c].begin() + std::ptrdiff_t(start));
  }
  return kNoErr;
}

// The first error ends the loop and is returned; `ids` keeps the IDs read before it.
ComponentResult PtProcess::ChunkIDs(std::vector<OSType>* ids) const {
  ids->clear();
  int32_t count = 0;
  ComponentResult result = mApi->GetNumChunks(mHandle, &count);
  for (int32_t i = 1; result == kNoErr && i <= count; ++i) {
    OSType id = 0;
    result = mApi->GetIndexedChunkID(mHandle, i, &id);
    if (result == kNoErr) ids->push_back(id);
  }
  return result;
}

ComponentResult PtProcess::SaveChunk(OSType id, std::vector<uint8_t>* chunk) const {
  int32_t size = 0;
  ComponentResult result = mApi->GetChunkSize(mHandle, id, &size);
  if (result != kNoErr) return result;
  // The buffer is sized from the reported size, then cut to the count actually written. For
  // example, size 100 with 80 written leaves 80 bytes.
  chunk->assign(size_t(size), 0);
  int32_t written = 0;
  result = mApi->GetChunk(mHandle, id, chunk->data(), size, &written);
  if (result != kNoErr) return result;
  chunk->resize(size_t(written));
  return kNoErr;
}

ComponentResult PtProcess::RestoreChunk(OSType id, const std::vector<uint8_t>& chunk) {
  return mApi->SetChunk(mHandle, id, chunk.data(), int32_t(chunk.size()));
}

ComponentResult PtProcess::CompareChunk(const std::vector<uint8_t>& chunk, bool* equal) const {
  int32_t isEqual = 0;
  const ComponentResult result =
      mApi->CompareActiveChunk(mHandle, chunk.data(), int32_t(chunk.size()), &isEqual);
  // `equal` is written only on success.
  if (result == kNoErr) *equal = isEqual != 0;
  return result;
}

}  // namespace ptsim
