// A plug-in on the VST3 wrapper with the product's configuration and
// parameter layout and a small stateful DSP, so that what the wrapper hands
// ProcessDoubleReplacing can be compared with a direct call:
//   out[c] = one-pole low-pass (coefficient 0.5) of gain * main[c]
//            + 0.25 * sidechain[c],   gain = "Input Gain" in dB.
// It records the calls the wrapper makes on it.
#pragma once

#include <string>
#include <vector>

#include "iplug/IGraphics.h"
#include "iplug/IPlugVST3.h"

namespace vst3test {

// Same indices and order as the headless test plug-in, so tests of both wrappers can share
// parameter numbers.
enum EParams {
  kInputGain,
  kModelType,
  kThreshold,
  kRatio,
  kAttack,
  kRelease,
  kOutputGain,
  kOversampling,
  kAnalogEmulation,
  kSidechainFilter,
  kExternalSidechain,
  kNumParams
};

class VST3TestPlug : public IPlugVST3 {
 public:
  // With withEditor false the plug-in has no IGraphics, for the wrapper's paths that run without
  // an editor.
  explicit VST3TestPlug(bool withEditor = true)
      : IPlugVST3(IPlugInstanceInfo(), kNumParams, "1-1 2-1 3-1 2-2 3-2 4-2", 1, "KalvexTrimodyne", "",
                  "Kalvex", 0x00010401, 0x4B78546D, 0x4B6C7678, 0, false, false, false, 2) {
    // Unlike the headless plug-in's declarations, only Threshold, Attack and Release call SetShape
    // here.
    GetParam(kInputGain)->InitDouble("Input Gain", 0.0, -60.0, 30.0, 0.1, "dB", "", 1.0);
    GetParam(kModelType)->InitEnum("Model Type", 0, 3, "", "");
    GetParam(kModelType)->SetDisplayText(0, "VCA");
    GetParam(kModelType)->SetDisplayText(1, "FET");
    GetParam(kModelType)->SetDisplayText(2, "OPTO");
    GetParam(kThreshold)->InitDouble("Threshold", 0.0, -60.0, 0.0, 0.1, "dB", "", 1.0);
    GetParam(kThreshold)->SetShape(2.0);
    GetParam(kRatio)->InitDouble("Ratio", 1.0, 1.0, 20.0, 1.0, " : 1", "", 1.0);
    GetParam(kAttack)->InitDouble("Attack", 0.02, 0.02, 0.8, 0.01, "ms", "", 1.0);
    GetParam(kAttack)->SetShape(2.0);
    GetParam(kRelease)->InitDouble("Release", 50.0, 50.0, 1200.0, 0.1, "ms", "", 1.0);
    GetParam(kRelease)->SetShape(2.0);
    GetParam(kOutputGain)->InitDouble("Output Gain", 0.0, -60.0, 30.0, 0.1, "dB", "", 1.0);
    GetParam(kOversampling)->InitBool("Oversampling", true, "", "");
    GetParam(kAnalogEmulation)->InitBool("Analog Emulation", true, "", "");
    GetParam(kSidechainFilter)->InitDouble("Sidechain Filter", 20.0, 20.0, 500.0, 10.0, "Hz", "", 1.0);
    GetParam(kExternalSidechain)->InitBool("External Sidechain", false, "", "");
    MakeDefaultPreset("-", 1);
    if (withEditor) AttachGraphics(new IGraphics(this, 552, 200, 30));
    // Input bus 0 is the main stereo pair and bus 1 the sidechain pair. ProcessDoubleReplacing
    // reads them as inputs[0..1] and inputs[2..3].
    SetInputBusLabel(0, "main input");
    SetInputBusLabel(1, "sidechain input");
    SetOutputBusLabel(0, "output");
  }

  // Clears the filter memory under the mutex, so output after a reset matches a fresh direct call
  // on a new instance; mResets counts each reset.
  void Reset() override {
    WDL_MutexLock lock(&mMutex);
    ++mResets;
    mState[0] = mState[1] = 0.0;
  }

  // mChanges is appended only while mMutex is held.
  void OnParamChange(int paramIdx) override {
    WDL_MutexLock lock(&mMutex);
    mChanges.push_back(paramIdx);
  }

  void OnHostIdentified() override { ++mHostIdentified; }

  // Expects four inputs and two outputs. For example, with Input Gain at 0 dB (gain 1), zero
  // state, main input 1.0 and sidechain 0, the outputs are 0.5, then 0.75, then 0.875.
  void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override {
    const double gain = GetParam(kInputGain)->DBToAmp();
    mCalls.push_back(nFrames);
    // A zero-frame call reads no samples, so index nFrames - 1 is never -1, and mLastSideChain
    // keeps its previous values.
    if (nFrames > 0) {
      mLastSideChain[0] = inputs[2][nFrames - 1];
      mLastSideChain[1] = inputs[3][nFrames - 1];
    }
    for (int c = 0; c < 2; ++c) {
      double s = mState[c];
      for (int i = 0; i < nFrames; ++i) {
        // Moves s halfway toward the scaled input on each sample. The sidechain is added after the
        // filter, so it never enters the state.
        s += 0.5 * (gain * inputs[c][i] - s);
        outputs[c][i] = s + 0.25 * inputs[2 + c][i];
      }
      // The state carries across calls, so one block split into two calls gives the same samples
      // as a single call.
      mState[c] = s;
    }
  }

  std::vector<double> Values() const {
    std::vector<double> values;
    for (int i = 0; i < kNumParams; ++i) values.push_back(GetParam(i)->Value());
    return values;
  }

  int mResets = 0;
  int mHostIdentified = 0;
  std::vector<int> mChanges;
  // Frames of each ProcessDoubleReplacing call.
  std::vector<int> mCalls;
  // The last sidechain sample of each channel from the most recent non-empty call.
  double mLastSideChain[2] = {0.0, 0.0};

 private:
  double mState[2] = {0.0, 0.0};
};

}  // namespace vst3test
