// The VST3 wrapper with the host's threads at once: the audio thread
// processing with automation while the UI thread reads and writes
// parameter values and saves and restores the state. Run under
// ThreadSanitizer (label "threads").
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "VST3Host.h"
#include "VST3TestPlug.h"

namespace vst3test {
namespace {

TEST(IPlugVST3Threads, ProcessingAlongsideParameterAndStateCalls) {
  Host<VST3TestPlug> host(new VST3TestPlug);
  ASSERT_EQ(host.Initialize(), kResultOk);
  ASSERT_EQ(host.Setup(kSample32, 128), kResultOk);
  host.ActivateBuses(true);
  const std::vector<uint8> saved = host.GetState();

  std::atomic<bool> done{false};
  std::thread audio([&] {
    HostBlock<float> block(128);
    kt::vst3host::ParameterChanges changes;
    for (int i = 0; i < 2000; ++i) {
      changes.clear();
      changes.queueFor(0)->addPoint(0, (i % 100) / 100.0, nullptr);
      changes.queueFor(IPlugVST3::kBypassParam)->addPoint(0, i % 7 == 0 ? 1.0 : 0.0, nullptr);
      block.FillMain(i * 128);
      EXPECT_EQ(host.Process(block, &changes), kResultOk);
    }
    done = true;
  });
  int rounds = 0;
  while (!done) {
    EXPECT_EQ(host->setParamNormalized(2, (rounds % 10) / 10.0), kResultOk);
    const double n = host->getParamNormalized(0);
    EXPECT_TRUE(n >= 0.0 && n <= 1.0);
    TChar text[128];
    EXPECT_EQ(host->getParamStringByValue(2, 0.5, text), kResultOk);
    EXPECT_EQ(host.GetState().size(), 92u);
    const tresult restored = host.SetState(saved);
    EXPECT_EQ(restored, kResultOk);
    ++rounds;
  }
  audio.join();
  EXPECT_GT(rounds, 0);
}

}  // namespace
}  // namespace vst3test
