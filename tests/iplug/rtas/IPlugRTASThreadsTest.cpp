// The host's audio thread renders while its other threads automate, switch
// the bypass and the sidechain, and save and restore the chunk: every call
// keeps to the plug-in's mutex or to atomics (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "RTASHost.h"

namespace {

class IPlugRTASThreadsTest : public RTASHostTest {};

TEST_F(IPlugRTASThreadsTest, RenderWhileTheHostChangesEverythingElse) {
  PI_Process* p = Insert(k3to2, 128);
  std::atomic<bool> stop{false};
  std::atomic<int> renders{0};

  std::thread audio([&] {
    std::vector<float> left(128, 0.5f), right(128, -0.5f), side(128, 0.25f), outL(128), outR(128);
    const float* in[] = {left.data(), right.data()};
    float* out[] = {outL.data(), outR.data()};
    while (!stop.load()) {
      EXPECT_EQ(api->RenderAudio(p, in, 2, side.data(), out, 2, 128), kNoErr);
      // Processed or bypassed, the left output is never anything else.
      EXPECT_TRUE(outL[127] == 0.5f || outL[127] == float(0.5 * StandInPlug::kGain));
      renders.fetch_add(1);
    }
  });

  const std::vector<uint8_t> saved = Chunk(p);
  for (int i = 0; i < 300 || renders.load() < 50; ++i) {
    EXPECT_EQ(api->SetControlValue(p, 1, double(i % 2)), kNoErr);
    EXPECT_EQ(api->SetControlValue(p, 2 + i % 11, (i % 7) / 6.0), kNoErr);
    EXPECT_EQ(api->ConnectSidechain(p, i % 3 == 0), kNoErr);
    if (i % 10 == 0) {
      EXPECT_EQ(api->SetChunk(p, kKxTm, saved.data(), int32_t(saved.size())), kNoErr);
      int32_t equal = 0;
      EXPECT_EQ(api->CompareActiveChunk(p, saved.data(), int32_t(saved.size()), &equal), kNoErr);
      Chunk(p);
    }
  }
  stop.store(true);
  audio.join();
  EXPECT_GT(renders.load(), 0);
}

}  // namespace
