// The offline host against a third-party plug-in (Debian's ZamComp, a
// component with a separate controller): proof that the host itself drives
// real modules, independent of our own VST3 layer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "OfflineRenderer.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"

namespace kt {
namespace vst3host {
namespace {

constexpr const char* kZamComp = "/usr/lib/vst3/ZamComp.vst3";

TEST(ZamCompControl, LoadsConnectsAndCompresses)
{
  struct stat st{};
  if (stat(kZamComp, &st) != 0)
    GTEST_SKIP() << kZamComp << " is not installed (Debian package zam-plugins)";
  std::string error;
  auto module = Vst3Module::load(kZamComp, &error);
  ASSERT_TRUE(module) << error;
  const ClassDescription* cls = module->firstAudioClass();
  ASSERT_NE(cls, nullptr);
  {
    auto plugin = Vst3Plugin::create(*module, *cls, &error);
    ASSERT_TRUE(plugin) << error;
    EXPECT_FALSE(plugin->isSingleComponent());
    ParamDescription threshold, ratio;
    ASSERT_TRUE(plugin->findParameter("Threshold", &threshold));
    ASSERT_TRUE(plugin->findParameter("ratio", &ratio));  // case-insensitive

    WavFile in;
    in.sampleRate = 48000;
    in.channels.assign(1, std::vector<float>(48000));
    for (size_t i = 0; i < in.channels[0].size(); ++i)
      in.channels[0][i] = static_cast<float>(0.9 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 48000));
    RenderOptions options;
    options.changes = {{threshold.id, plugin->controller()->plainParamToNormalized(threshold.id, -30), 0},
                       {ratio.id, plugin->controller()->plainParamToNormalized(ratio.id, 10), 0}};
    RenderResult result;
    ASSERT_TRUE(render(*plugin, in, nullptr, options, &result, &error)) << error;
    ASSERT_EQ(result.output.NumChannels(), 1);
    float peak = 0;
    for (size_t i = 24000; i < 48000; ++i)
      peak = std::fmax(peak, std::fabs(result.output.channels[0][i]));
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(peak, 0.5f);  // well below the 0.9 input: it compressed
  }
}

}  // namespace
}  // namespace vst3host
}  // namespace kt
