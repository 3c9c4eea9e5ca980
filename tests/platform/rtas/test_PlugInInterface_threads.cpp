// The host automates controls and flips the bypass on its own thread while
// the audio thread renders: control values and the bypass state are the
// only data the two share in the library.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/rtas/CEffectProcessRTAS.h"
#include "platform/rtas/CPluginControl_Linear.h"
#include "platform/rtas/CPluginControl_OnOff.h"
#include "platform/rtas/PlugInInterfaceABI.h"
#include "tests/platform/rtas/ProbeProcess.h"
#include "tools/ptsim/PtHostLibraries.h"

namespace {

// Reads the control values on the audio thread; keeps its own settings in
// atomics as a plug-in must.
class ThreadedProcess : public CEffectProcessRTAS {
 public:
  void EffectInit() override {
    AddControl(new CPluginControl_OnOff(MakeOSType("bypa"), "Bypass", false, true));
    DefineMasterBypassControlIndex(1);
    AddControl(new CPluginControl_Linear(MakeOSType("gain"), "Gain", 0.0, 1.0, 0.1, 0.0, true));
  }
  void UpdateControlValueInAlgorithm(int32_t index) override {
    if (index == 2) gain.store(float(GetControl(2)->GetContinuous()));
  }
  void RenderAudio(float** inputs, float** outputs, int32_t numFrames) override {
    const float g = IsBypassed() ? 1.0f : gain.load();
    const float direct = float(GetControl(2)->GetContinuous());
    for (int32_t i = 0; i < numFrames; ++i) outputs[0][i] = inputs[0][i] * g + 0.0f * direct;
    renders.fetch_add(1);
  }
  std::atomic<float> gain{0.0f};
  static std::atomic<int32_t> renders;
};
std::atomic<int32_t> ThreadedProcess::renders{0};

class ThreadedGroup : public CEffectGroup {
 protected:
  void CreateEffectTypes() override {
    auto* type = new CEffectTypeRTAS(MakeOSType("Thr1"), MakeOSType("ThrP"), 2);
    type->DefineStemFormats(ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Mono,
                            ePlugIn_StemFormat_Mono);
    type->AttachEffectProcessCreator([]() -> CEffectProcess* { return new ThreadedProcess(); });
    AddEffectType(type);
  }
};

TEST(PlugInInterfaceThreads, AutomationWhileRendering) {
  ptsim::PtHostLibraries::Get().bindError = 0;
  ThreadedGroup group;
  group.Initialize();
  const PI_PlugInInterface* api = _PI_GetRoutineDescriptor(kPI_InterfaceVersion);
  PI_Process* p = nullptr;
  ASSERT_EQ(api->CreateProcess(0, 48000, 256, &p), kNoErr);
  ASSERT_EQ(api->EffectInit(p), kNoErr);

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> in(256, 1.0f), out(256, 0.0f);
    const float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    while (!stop.load()) {
      EXPECT_EQ(api->RenderAudio(p, inputs, 1, in.data(), outputs, 1, 256), kNoErr);
      // Whatever the interleaving, the output is one of the values written.
      EXPECT_GE(out[0], 0.0f);
      EXPECT_LE(out[0], 1.0f);
    }
  });
  for (int32_t i = 0; i < 2000; ++i) {
    EXPECT_EQ(api->SetControlValue(p, 2, double(i % 11) / 10.0), kNoErr);
    EXPECT_EQ(api->SetControlValue(p, 1, double(i & 1)), kNoErr);
    EXPECT_EQ(api->ConnectSidechain(p, i & 1), kNoErr);
  }
  while (ThreadedProcess::renders.load() < 10) std::this_thread::yield();
  stop.store(true);
  audio.join();
  api->DestroyProcess(p);
}

}  // namespace
