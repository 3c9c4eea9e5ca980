// A plug-in on the VST3 wrapper with the product's configuration and
// parameter layout and a small stateful DSP, so that what the wrapper hands
// ProcessDoubleReplacing can be compared with a direct call:
//   out[c] = one-pole low-pass (coefficient 0.5) of gain * main[c]
//            + 0.25 * sidechain[c],   gain = "Input Gain" in dB.
// It records the calls the wrapper makes on it.
#pragma once

#include <vector>

#include "TestPlug.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/vst3/IPlugVST3.h"

namespace vst3test {

using namespace testplug;

class VST3TestPlug : public IPlugVST3 {
 public:
  explicit VST3TestPlug(bool withEditor = true)
      : IPlugVST3(IPlugInstanceInfo(), kNumParams, "1-1 2-1 3-1 2-2 3-2 4-2", 1, "KalvexTrimodyne", "",
                  "Kalvex", kVersion, kUniqueID, kMfrID, 0, false, false, false, 2) {
    DeclareProductParams(*this);
    MakeDefaultPreset("-", 1);
    if (withEditor) AttachGraphics(new IGraphics(this, 552, 200, 30));
    SetInputBusLabel(0, "main input");
    SetInputBusLabel(1, "sidechain input");
    SetOutputBusLabel(0, "output");
  }

  void Reset() override {
    WDL_MutexLock lock(&mMutex);
    ++mResets;
    mState[0] = mState[1] = 0.0;
  }

  void OnParamChange(int paramIdx) override {
    WDL_MutexLock lock(&mMutex);
    mChanges.push_back(paramIdx);
  }

  void OnHostIdentified() override { ++mHostIdentified; }

  void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override {
    const double gain = GetParam(kInputGain)->DBToAmp();
    mCalls.push_back(nFrames);
    if (nFrames > 0) {
      mLastSideChain[0] = inputs[2][nFrames - 1];
      mLastSideChain[1] = inputs[3][nFrames - 1];
    }
    for (int c = 0; c < 2; ++c) {
      double s = mState[c];
      for (int i = 0; i < nFrames; ++i) {
        s += 0.5 * (gain * inputs[c][i] - s);
        outputs[c][i] = s + 0.25 * inputs[2 + c][i];
      }
      mState[c] = s;
    }
  }

  int mResets = 0;
  int mHostIdentified = 0;
  std::vector<int> mChanges;
  // Frames of each ProcessDoubleReplacing call.
  std::vector<int> mCalls;
  double mLastSideChain[2] = {0.0, 0.0};

 private:
  double mState[2] = {0.0, 0.0};
};

}  // namespace vst3test
