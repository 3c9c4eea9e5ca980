// The audio thread, a host's parameter thread and the editor thread at once
// on one plug-in with its real editor. Its worth is under ThreadSanitizer
// (label "threads"): meter values, control values, the knobs' greyed flags
// and parameter values cross threads without a lock of the editor's.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "controls/kxKnob.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/graphics/IKnobMultiControl.h"
#include "plugin/KalvexTrimodyne.h"

namespace {

constexpr int kBlocks = 2000;

TEST(EditorThreads, AudioParametersAndDrawingRunTogether) {
  KalvexTrimodyne plug{IPlugInstanceInfo()};
  plug.SetSampleRate(48000.0);
  plug.SetBlockSize(128);
  plug.Reset();
  plug.RestorePreset(0);
  plug.SetInputChannelConnections(0, 4, true);
  plug.SetOutputChannelConnections(0, 2, true);
  IGraphics& g = *plug.GetGUI();
  std::atomic<bool> audioDone{false};

  std::thread audio([&] {
    std::vector<float> in(128), side(128), outL(128), outR(128);
    float* ins[4] = {in.data(), in.data(), side.data(), side.data()};
    float* outs[2] = {outL.data(), outR.data()};
    for (int block = 0; block < kBlocks; ++block) {
      for (int i = 0; i < 128; ++i) {
        in[static_cast<size_t>(i)] = static_cast<float>(0.8 * std::sin(0.03 * (block * 128 + i)) * (block % 7) / 6.0);
        side[static_cast<size_t>(i)] = in[static_cast<size_t>(i)] * 0.5f;
      }
      plug.AttachInputBuffers(0, 4, ins);
      plug.AttachOutputBuffers(0, 2, outs);
      plug.ProcessBuffers(128);
    }
    audioDone = true;
  });

  // A host thread: automation, and a store of a normalised value as the
  // VST3 edit controller does (all parameter writers hold the mutex).
  std::thread host([&] {
    for (int round = 0; !audioDone; ++round) {
      const int param = round % kNumParams;
      const double n = (round % 13) / 12.0;
      plug.Lock();
      plug.GetParam(param)->SetNormalized(n);
      if (IGraphics* pGraphics = plug.GetGUI()) pGraphics->SetParameterFromPlug(param, n, true);
      plug.OnParamChange(param);
      plug.GetParam(kThreshold)->SetNormalized(1.0 - n);
      plug.Unlock();
      std::this_thread::yield();
    }
  });

  // The editor thread: frames, knob drags, the model selector and switches.
  const IMouseMod left(true, false);
  int frames = 0;
  while (!audioDone) {
    g.Tick();
    ++frames;
    const int y = 83 + 18 * (frames % 3);
    g.OnMouseDown(449, y, left);  // model: greys and un-greys the knobs
    g.OnMouseUp(449, y, left);
    g.OnMouseDown(160, 100, left);  // the ratio knob when it is live
    g.OnMouseDrag(160, 100 - frames % 40, left);
    g.OnMouseUp(160, 60, left);
    g.OnMouseWheel(380, 100, IMouseMod(), 1);
    g.OnMouseDown(120, 180, left);
    g.OnMouseUp(120, 180, left);
  }
  audio.join();
  host.join();

  EXPECT_GT(frames, 0);
  // Quiet again: a few repaints bring every knob image and caption into
  // step with its parameter (a value that comes back from the parameter
  // different in its last bits is passed on once more), and the greying
  // into step with the model.
  for (int i = 0; i < 5; ++i) g.Tick();
  const bool opto = plug.GetParam(kModelType)->Int() == kModelOpto;
  for (int idx : {5, 8, 11, 14, 17}) {
    auto* knob = dynamic_cast<kxKnob*>(g.GetControl(idx));
    ASSERT_NE(knob, nullptr);
    const double v = plug.GetParam(knob->ParamIdx())->GetNormalized();
    EXPECT_EQ(knob->GetKnob()->GetValue(), v) << idx;
    EXPECT_EQ(g.GetControl(idx - 1)->GetValue(), v) << idx;
    EXPECT_EQ(knob->GetKnob()->IsGrayed(), opto && idx != 5 && idx != 17) << idx;
  }
  for (int i = 0; i < g.NControls(); ++i) {
    const double v = g.GetControl(i)->GetValue();
    EXPECT_TRUE(v >= 0.0 && v <= 1.0) << i;
  }
}

}  // namespace
