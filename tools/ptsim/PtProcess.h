// One insert of a plug-in in the host simulator: its controls, automation,
// bypass, sidechain, audio calls and chunks, through the module's interface
// table. Host's threads as PlugInInterfaceABI.h says; destroy it before its
// module closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtas/PlugInInterfaceABI.h"

namespace ptsim {

class PtModule;

struct ControlInfo {
  int32_t index = 0;
  OSType id = 0;
  std::string names;
  int32_t kind = 0;  // EControlKind
  bool ownAutomatable = false;  // the control's flag
  bool automatable = false;     // the process's answer
  bool isMasterBypass = false;
  int32_t numSteps = 0;
  double minimum = 0.0;
  double maximum = 0.0;
  double step = 0.0;
  double defaultValue = 0.0;
};

// A signal as channels of equal length.
using Channels = std::vector<std::vector<float>>;

class PtProcess {
 public:
  ~PtProcess();
  PtProcess(const PtProcess&) = delete;
  PtProcess& operator=(const PtProcess&) = delete;

  ComponentResult EffectInit();

  int32_t NumInputs() const { return mNumInputs; }
  int32_t NumOutputs() const { return mNumOutputs; }
  int32_t SampleRate() const { return mSampleRate; }

  int32_t NumControls() const;
  ComponentResult GetControl(int32_t index, ControlInfo* info) const;
  // 0 when no control is the master bypass.
  int32_t MasterBypassIndex() const;
  ComponentResult GetValue(int32_t index, double* value) const;
  // The control's plain value (its position for a discrete control).
  ComponentResult GetPlain(int32_t index, double* plain) const;
  std::string ValueText(int32_t index) const;
  std::string ValueText(int32_t index, double value) const;
  // Host automation of a control, by normalised or by plain value.
  ComponentResult Automate(int32_t index, double value);
  ComponentResult AutomatePlain(int32_t index, double plain);
  bool IsTouched(int32_t index) const;

  // The host's bypass switch, on the master bypass control.
  ComponentResult SetBypass(bool on);
  bool IsBypassed() const;
  ComponentResult ConnectSidechain(bool connected);
  ComponentResult GetLatency(int32_t* samples) const;
  ComponentResult ChooseControl(int16_t v, int16_t h, int32_t* control) const;

  // One audio call, straight through.
  ComponentResult Render(const float* const* inputs, int32_t numInputs, const float* sidechain,
                         float* const* outputs, int32_t numOutputs, int32_t numFrames);
  // A whole signal in audio calls of at most `blockFrames` (and MaxFrames)
  // frames. Main inputs the signal lacks are silent; the sidechain, when
  // given, is silent past its end. `outputs` gets NumOutputs channels of the
  // input's length. `calls` counts the audio calls.
  ComponentResult RenderSignal(const Channels& inputs, const std::vector<float>* sidechain,
                               int32_t blockFrames, Channels* outputs, int32_t* calls = nullptr);

  ComponentResult ChunkIDs(std::vector<OSType>* ids) const;
  ComponentResult SaveChunk(OSType id, std::vector<uint8_t>* chunk) const;
  ComponentResult RestoreChunk(OSType id, const std::vector<uint8_t>& chunk);
  ComponentResult CompareChunk(const std::vector<uint8_t>& chunk, bool* equal) const;

 private:
  friend class PtModule;
  PtProcess(PtModule& module, PI_Process* handle, int32_t numInputs, int32_t numOutputs,
            int32_t sampleRate, int32_t maxFrames);

  PtModule& mModule;
  const PI_PlugInInterface* mApi;
  PI_Process* mHandle;
  int32_t mNumInputs;
  int32_t mNumOutputs;
  int32_t mSampleRate;
  int32_t mMaxFrames;
};

}  // namespace ptsim
