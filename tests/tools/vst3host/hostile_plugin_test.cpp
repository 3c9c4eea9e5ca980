// The offline host against a module that misbehaves in one way at a time:
// every case ends in a clear error or a capped, safe result.
#include <gtest/gtest.h>

#include <cstdlib>

#include "OfflineRenderer.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"

namespace kt {
namespace vst3host {
namespace {

// The module reads its mode from the C runtime's environment at each call;
// test and module share one runtime on either platform. Null clears it.
void setModeVariable(const char* m)
{
#if defined(_WIN32)
  _putenv_s("KT_HOSTILE_MODE", m ? m : "");
#else
  if (m)
    setenv("KT_HOSTILE_MODE", m, 1);
  else
    unsetenv("KT_HOSTILE_MODE");
#endif
}

class HostilePlugin : public ::testing::Test {
protected:
  void TearDown() override { setModeVariable(nullptr); }
  static void setMode(const char* m) { setModeVariable(m); }
  static WavFile tone()
  {
    WavFile a;
    a.sampleRate = 48000;
    a.channels.assign(2, std::vector<float>(300, 0.5f));
    return a;
  }
};

TEST_F(HostilePlugin, LoadFailuresAreReported)
{
  struct Case {
    const char* mode;
    const char* message;
  } cases[] = {{"no-factory", "GetPluginFactory answered null"}, {"bad-classes", "implausible class count"}};
  for (const Case& c : cases) {
    setMode(c.mode);
    std::string error;
    EXPECT_EQ(Vst3Module::load(KT_HOSTILE_BUNDLE, &error), nullptr) << c.mode;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.mode << ": " << error;
  }
  std::string error;
  EXPECT_EQ(Vst3Module::load("/nonexistent/Nothing.vst3", &error), nullptr);
  EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
}

TEST_F(HostilePlugin, UnterminatedClassTextsStayInTheirFields)
{
  setMode("garbage-info");
  std::string error;
  auto module = Vst3Module::load(KT_HOSTILE_BUNDLE, &error);
  ASSERT_TRUE(module) << error;
  ASSERT_EQ(module->classes().size(), 1u);
  const ClassDescription& c = module->classes()[0];
  EXPECT_EQ(c.name, std::string(64, 'n'));
  EXPECT_EQ(c.category, std::string(32, 'c'));
  EXPECT_FALSE(c.hasInfo2);
  EXPECT_EQ(module->firstAudioClass(), nullptr);  // the category is not one
}

TEST_F(HostilePlugin, InstanceFailuresAreReported)
{
  struct Case {
    const char* mode;
    const char* message;
  } cases[] = {{"null-instance", "createInstance"},
               {"init-fails", "initialize answered"},
               {"no-processor", "no IAudioProcessor"}};
  for (const Case& c : cases) {
    setModeVariable(nullptr);
    std::string error;
    auto module = Vst3Module::load(KT_HOSTILE_BUNDLE, &error);
    ASSERT_TRUE(module) << error;
    setMode(c.mode);
    EXPECT_EQ(Vst3Plugin::create(*module, module->classes().at(0), &error), nullptr) << c.mode;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.mode << ": " << error;
  }
}

TEST_F(HostilePlugin, RunFailuresAreReported)
{
  std::string error;
  auto module = Vst3Module::load(KT_HOSTILE_BUNDLE, &error);
  ASSERT_TRUE(module) << error;
  {
    auto plugin = Vst3Plugin::create(*module, module->classes().at(0), &error);
    ASSERT_TRUE(plugin) << error;

    setMode("wild-buses");
    const auto buses = plugin->audioBuses(Steinberg::Vst::kInput);
    EXPECT_EQ(buses.size(), 64u);
    EXPECT_EQ(buses[0].channels, 32);
    EXPECT_EQ(buses[0].name, std::string(128, 'b'));
    // The host offers the capped buses; the plug-in uses what it really has.
    RenderResult wide;
    ASSERT_TRUE(render(*plugin, tone(), nullptr, RenderOptions{}, &wide, &error)) << error;
    EXPECT_EQ(wide.outputChannels, 32);
    EXPECT_FLOAT_EQ(wide.output.channels[1][299], 0.5f);

    setMode("process-fails");
    RenderResult result;
    EXPECT_FALSE(render(*plugin, tone(), nullptr, RenderOptions{}, &result, &error));
    EXPECT_NE(error.find("process answered"), std::string::npos) << error;
    EXPECT_FALSE(plugin->isRunning());  // stopped on the way out

    setMode("state-fails");
    std::vector<Steinberg::uint8> bytes;
    EXPECT_FALSE(plugin->getControllerState(&bytes, &error));
    EXPECT_FALSE(plugin->getComponentState(&bytes, &error));

    setModeVariable(nullptr);
    EXPECT_TRUE(render(*plugin, tone(), nullptr, RenderOptions{}, &result, &error)) << error;
  }
}

}  // namespace
}  // namespace vst3host
}  // namespace kt
