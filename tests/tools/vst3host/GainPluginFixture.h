// Loads the test gain bundle through the offline host's library once per
// suite and makes a fresh instance per test, with host-side buffers for a
// stereo main bus, a stereo sidechain and a stereo output.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ParameterChanges.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"
#include "vst3/MemoryStream.h"

namespace kt {
namespace vst3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The effect's parameter identifiers and its closed-form gain.
constexpr ParamID kGain = 0, kMix = 1, kMode = 2, kPeak = 3;
inline double gainOf(double normalized)
{
  return std::pow(10.0, (-24.0 + 48.0 * normalized) / 20.0);
}

// Host buffers of one sample type: inputs[0] main, inputs[1] sidechain.
template <typename T>
struct HostIo {
  explicit HostIo(int32 frames) : frames(frames)
  {
    for (auto& ch : store)
      ch.assign(static_cast<size_t>(frames), T(0));
    for (int c = 0; c < 2; ++c) {
      in[c] = store[c].data();
      sc[c] = store[2 + c].data();
      out[c] = store[4 + c].data();
    }
    bind(inputs[0], in);
    bind(inputs[1], sc);
    bind(outputs[0], out);
    data.symbolicSampleSize = sizeof(T) == 8 ? kSample64 : kSample32;
    data.numSamples = frames;
    data.numInputs = 2;
    data.numOutputs = 1;
    data.inputs = inputs;
    data.outputs = outputs;
    data.inputParameterChanges = &changes;
  }
  static void bind(AudioBusBuffers& b, T** channels)
  {
    b.numChannels = 2;
    b.silenceFlags = 0;
    if constexpr (sizeof(T) == 8)
      b.channelBuffers64 = channels;
    else
      b.channelBuffers32 = channels;
  }
  void fill(double mainL, double mainR, double side)
  {
    for (int32 i = 0; i < frames; ++i) {
      in[0][i] = static_cast<T>(mainL * (i + 1) / frames);
      in[1][i] = static_cast<T>(mainR * (i + 1) / frames);
      sc[0][i] = sc[1][i] = static_cast<T>(side);
      out[0][i] = out[1][i] = T(99);  // marks samples the plug-in never wrote
    }
  }

  int32 frames;
  std::vector<T> store[6];
  T* in[2];
  T* sc[2];
  T* out[2];
  AudioBusBuffers inputs[2]{};
  AudioBusBuffers outputs[1]{};
  ParameterChanges changes;
  ProcessData data{};
};

class GainPluginFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    std::string error;
    module() = Vst3Module::load(KT_TEST_BUNDLE, &error);
    ASSERT_TRUE(module()) << error;
  }
  static void TearDownTestSuite() { module().reset(); }
  static std::unique_ptr<Vst3Module>& module()
  {
    static std::unique_ptr<Vst3Module> m;
    return m;
  }

  void SetUp() override
  {
    ASSERT_TRUE(module());
    std::string error;
    plugin = Vst3Plugin::create(*module(), module()->classes().at(0), &error);
    ASSERT_TRUE(plugin) << error;
  }
  void TearDown() override { plugin.reset(); }

  IComponent* comp() const { return plugin->component(); }
  IAudioProcessor* proc() const { return plugin->processor(); }
  IEditController* ctrl() const { return plugin->controller(); }

  // Set-up, buses and activation as a host does before processing.
  void prepare(int32 sampleSize, int32 maxBlock, bool sidechain)
  {
    std::string error;
    ASSERT_TRUE(plugin->setupProcessing(48000, maxBlock, sampleSize, kRealtime, &error)) << error;
    processSetupSize = sampleSize;
    ASSERT_EQ(comp()->activateBus(kAudio, kInput, 0, 1), kResultOk);
    ASSERT_EQ(comp()->activateBus(kAudio, kOutput, 0, 1), kResultOk);
    ASSERT_EQ(comp()->activateBus(kAudio, kInput, 1, sidechain ? 1 : 0), kResultOk);
    ASSERT_TRUE(plugin->start(&error)) << error;
  }

  static void addPoint(ParameterChanges& changes, ParamID id, int32 offset, double value)
  {
    ParamValueQueue* q = changes.queueFor(id);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->addPoint(offset, value, nullptr), kResultOk);
  }

  // A host's edit: the controller's value, and the same value to the
  // processor in a parameter flush (no audio). Needs prepare() first.
  void automate(ParamID id, double value)
  {
    ASSERT_EQ(ctrl()->setParamNormalized(id, value), kResultOk);
    ParameterChanges changes;
    addPoint(changes, id, 0, value);
    ProcessData flush{};
    flush.symbolicSampleSize = processSetupSize;
    flush.inputParameterChanges = &changes;
    ASSERT_EQ(proc()->process(&flush), kResultOk);
  }

  std::vector<uint8> controllerState()
  {
    std::vector<uint8> bytes;
    std::string error;
    EXPECT_TRUE(plugin->getControllerState(&bytes, &error)) << error;
    return bytes;
  }

  std::unique_ptr<Vst3Plugin> plugin;
  int32 processSetupSize = kSample32;
};

}  // namespace vst3host
}  // namespace kt
