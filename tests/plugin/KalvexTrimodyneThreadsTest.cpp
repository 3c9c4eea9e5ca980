// The plug-in's cross-thread paths; their worth is under ThreadSanitizer
// (label "threads"), which reports any data race among them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "PlugProbe.h"
#include "controls/kxKnob.h"
#include "iplug/graphics/IGraphics.h"
#include "plugin/MakePlug.h"

namespace {

TEST(KalvexTrimodyneThreads, MakePlugFromManyThreadsAtOnce) {
  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::vector<std::unique_ptr<IPlugBase>> plugs(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      --waiting;
      while (waiting.load() > 0) std::this_thread::yield();
      plugs[static_cast<size_t>(t)].reset(MakePlug());
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    IPlugBase* plug = plugs[static_cast<size_t>(t)].get();
    ASSERT_NE(plug, nullptr);
    for (int u = 0; u < t; ++u) EXPECT_NE(plug, plugs[static_cast<size_t>(u)].get());
    ASSERT_EQ(plug->NParams(), kNumParams);
    EXPECT_STREQ(plug->GetParam(kExternalSidechain)->GetNameForHost(), "External Sidechain");
    EXPECT_EQ(plug->GetParam(kRelease)->Value(), 50.0);
    EXPECT_EQ(plug->NPresets(), 1);
    EXPECT_STREQ(plug->GetInputBusLabel(1), "sidechain input");
  }
  // Each one works on its own thread.
  threads.clear();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      IPlugBase& plug = *plugs[static_cast<size_t>(t)];
      plug.SetSampleRate(44100.0 + t);
      plug.Reset();
      plug.RestorePreset(0);
      plug.SetBlockSize(64);
      plug.SetInputChannelConnections(0, 2, true);
      plug.SetOutputChannelConnections(0, 2, true);
      std::vector<double> l(64, 0.25), r(64, -0.25);
      double* ins[2] = {l.data(), r.data()};
      double* outs[2] = {l.data(), r.data()};
      for (int block = 0; block < 20; ++block) {
        plug.AttachInputBuffers(0, 2, ins);
        plug.AttachOutputBuffers(0, 2, outs);
        plug.ProcessBuffers(64);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  plugs.clear();
}

// An audio thread processing blocks, an editor thread changing parameters
// (model changes included) and restoring states, and a drawing thread reading
// values and meters without the mutex, all on one plug-in.
TEST(KalvexTrimodyneThreads, AudioEditorAndDrawingThreadsTogether) {
  plugtest::PlugProbe plug;
  IGraphics* pGraphics = plug.AttachStandInEditor();
  plug.SetUpLikeHost();
  plug.SetBlockSize(128);
  plug.SetInputChannelConnections(0, 4, true);
  plug.SetOutputChannelConnections(0, 2, true);
  ByteChunk state;
  plug.SerializeState(&state);

  constexpr int kRounds = 200;
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> l(200), r(200), side(200), outL(200), outR(200);
    for (int i = 0; i < 200; ++i) {
      l[static_cast<size_t>(i)] = 0.5f * static_cast<float>(i % 17) / 17.0f;
      r[static_cast<size_t>(i)] = -l[static_cast<size_t>(i)];
      side[static_cast<size_t>(i)] = 0.3f;
    }
    float* ins[4] = {l.data(), r.data(), side.data(), side.data()};
    float* outs[2] = {outL.data(), outR.data()};
    while (!done.load()) {
      plug.Lock();
      plug.AttachInputBuffers(0, 4, ins);
      plug.AttachOutputBuffers(0, 2, outs);
      plug.ProcessBuffers(200);
      plug.Unlock();
      std::this_thread::yield();  // the editor thread gets the mutex too
    }
  });
  std::thread drawing([&] {
    double sum = 0;
    while (!done.load()) {
      for (int i = 0; i < kNumParams; ++i) sum += plug.GetParam(i)->GetNormalized();
      for (int c = 0; c < pGraphics->NControls(); ++c) {
        IControl* pControl = pGraphics->GetControl(c);
        sum += pControl->GetValue() + (pControl->IsGrayed() ? 1 : 0);
        pControl->SetClean();
      }
    }
    EXPECT_GE(sum, 0.0);
  });
  for (int round = 0; round < kRounds; ++round) {
    plug.SetParameterFromGUI(round % kNumParams, (round % 7) / 6.0);
    if (round % 50 == 0) plug.UnserializeState(&state, 0);
    if (round % 90 == 0) plug.Reset();
  }
  done = true;
  audio.join();
  drawing.join();
  for (int i = 0; i < kNumParams; ++i) {
    const IParam& p = *plug.GetParam(i);
    EXPECT_GE(p.Value(), p.GetMin());
    EXPECT_LE(p.Value(), p.GetMax());
  }
}

// A model change re-ranges "Attack" while the editor draws its knob. The
// knob hands any value that differs from what its children hold back to the
// plug-in as the user's edit, so a value the parameter passes through on its
// way into the new range would become the setting. Host-style model changes
// alternate between VCA and FET against a thread that does nothing but draw
// the knob; every edit that reaches the host must be the kept position.
TEST(KalvexTrimodyneThreads, ModelChangesWhileTheAttackKnobDrawsKeepItsPosition) {
  using Clock = std::chrono::steady_clock;
  constexpr int kMaxChanges = 200000;
  constexpr double kPosition = 0.5;
  plugtest::PlugProbe plug;  // with the product's editor
  plug.SetUpLikeHost();
  plug.Change(kModelType, kModelVCA);
  plug.ChangeNormalized(kAttack, kPosition);
  auto* knob = dynamic_cast<kxKnob*>(plug.GetGUI()->GetControl(plug.AttackKnobIdx()));
  ASSERT_NE(knob, nullptr);
  knob->Draw(nullptr);  // both children in step before the run
  plug.ClearHostCalls();

  std::atomic<bool> done{false};
  std::atomic<long> draws{0};
  std::thread drawing([&] {
    while (!done.load()) {
      knob->Draw(nullptr);
      ++draws;
    }
  });
  // Bounded in time as well, so that the sanitizer builds stay quick.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(1500);
  int changes = 0;
  for (; changes < kMaxChanges && Clock::now() < end; ++changes) {
    plug.Lock();
    plug.GetParam(kModelType)->Set(changes % 2 == 0 ? kModelFET : kModelVCA);
    plug.OnParamChange(kModelType);
    plug.Unlock();
  }
  done = true;
  drawing.join();

  int edits = 0, wrong = 0;
  for (const IPlugHeadless::HostCall& call : plug.GetHostCalls()) {
    if (call.mKind != IPlugHeadless::HostCall::kInform || call.mParamIdx != kAttack) continue;
    ++edits;
    // A last-bit difference after the trip through the plain value is passed
    // on as well; it is still the position.
    if (std::fabs(call.mNormalizedValue - kPosition) > 1e-9) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << edits << " edits, " << changes << " model changes, " << draws.load() << " draws";
  EXPECT_NEAR(plug.Normalized(kAttack), kPosition, 1e-9);
  EXPECT_GT(draws.load(), 0);
  EXPECT_GT(changes, 0);
}

}  // namespace
