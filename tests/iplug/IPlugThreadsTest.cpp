// Runs the framework's cross-thread paths at once; its worth is under
// ThreadSanitizer (label "threads"), which reports any data race among them.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "TestPlug.h"
#include "iplug/graphics/IControl.h"
#include "iplug/graphics/IGraphics.h"

namespace {

using namespace testplug;

class Knob : public IControl {
 public:
  using IControl::IControl;
  bool Draw(IGraphics*) override { return true; }
};

constexpr int kRounds = 3000;

TEST(IPlugThreads, AudioParameterAndDrawingThreadsShareValuesWithoutRaces) {
  TestPlug plug;
  auto* pGraphics = new IGraphics(&plug, 552, 200, 30);
  std::vector<int> knobs;
  for (int i = 0; i < kNumParams; ++i) knobs.push_back(pGraphics->AttachControl(new Knob(&plug, IRECT(), i)));
  const int meter = pGraphics->AttachControl(new Knob(&plug, IRECT()));
  plug.AttachGraphics(pGraphics);
  plug.SetBlockSize(64);
  plug.SetInputChannelConnections(0, 2, true);
  plug.SetOutputChannelConnections(0, 2, true);

  std::atomic<bool> bad{false};
  auto check = [&bad](double normalized) {
    if (!(normalized >= 0.0 && normalized <= 1.0)) bad = true;
  };

  // Audio thread: blocks, meter hand-off, and now and then a re-range of
  // "Attack" under the mutex as a model change does.
  std::thread audio([&] {
    std::vector<float> l(100, 0.5f), r(100, -0.5f), outL(100), outR(100);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {outL.data(), outR.data()};
    for (int round = 0; round < kRounds; ++round) {
      plug.Lock();
      plug.AttachInputBuffers(0, 2, ins);
      plug.AttachOutputBuffers(0, 2, outs);
      plug.ProcessBuffers(100);
      if (round % 10 == 0) {
        IParam& attack = *plug.GetParam(kAttack);
        if (round % 20 == 0) attack.Rerange(1, 30, 0.1, 1, 1);
        else attack.Rerange(0.02, 0.8, 0.01, 0.02, 1);
      }
      plug.Unlock();
      pGraphics->SetAllControlsDirty();
      pGraphics->SetControlFromPlug(meter, (round % 7) / 5.0);
      pGraphics->GetControl(knobs[kRatio])->GrayOut(round % 2 == 0);
    }
  });

  // A host's parameter calls: a VST3 controller stores normalised values
  // under the mutex (writers are serialised) and reads them back without it.
  std::thread host([&] {
    for (int round = 0; round < kRounds; ++round) {
      IParam& p = *plug.GetParam(round % kNumParams);
      plug.Lock();
      p.SetNormalized((round % 11) / 10.0);
      plug.Unlock();
      check(p.GetNormalized());
    }
  });

  // Drawing thread: reads controls and parameters, edits through controls.
  std::thread drawing([&] {
    char text[64];
    for (int round = 0; round < kRounds; ++round) {
      for (int i = 0; i < pGraphics->NControls(); ++i) {
        IControl* pControl = pGraphics->GetControl(i);
        check(pControl->GetValue());
        if (pControl->IsDirty()) pControl->SetClean();
        (void)pControl->GetBlend();
      }
      for (int i = 0; i < kNumParams; ++i) {
        const IParam& p = *plug.GetParam(i);
        check(p.GetNormalized());
        p.GetDisplayForHost(text, sizeof text);
        if (std::isnan(p.Value())) bad = true;
      }
      pGraphics->GetControl(knobs[round % kNumParams])->SetValueFromUserInput((round % 5) / 4.0);
    }
  });

  audio.join();
  host.join();
  drawing.join();
  EXPECT_FALSE(bad.load());
  for (int i = 0; i < kNumParams; ++i) {
    const IParam& p = *plug.GetParam(i);
    EXPECT_GE(p.Value(), p.GetMin());
    EXPECT_LE(p.Value(), p.GetMax());
  }
}

}  // namespace
