// The effect's state through host streams: round trip, a state inside a
// larger stream, streams that deliver in pieces, and streams that are short
// or random.
#include <random>

#include "GainPluginFixture.h"
#include "vst3/streamio.h"

namespace kt {
namespace vst3host {
namespace {

using StateTest = GainPluginFixture;

// A host stream that hands out at most three bytes per read and answers
// kResultFalse even when it delivered some.
class TrickleStream : public MemoryStream {
public:
  using MemoryStream::MemoryStream;
  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    MemoryStream::read(buffer, numBytes < 3 ? numBytes : 3, numBytesRead);
    return kResultFalse;
  }
};

constexpr int32 kStateSize = 32;

TEST_F(StateTest, RoundTripIntoAnotherInstance)
{
  prepare(kSample32, 32, false);
  automate(kGain, 0.25);
  automate(kMode, 1.0);
  std::vector<uint8> state;
  std::string error;
  ASSERT_TRUE(plugin->getComponentState(&state, &error)) << error;
  ASSERT_EQ(state.size(), static_cast<size_t>(kStateSize));
  EXPECT_EQ(state, controllerState());  // both roles store the same settings

  auto other = Vst3Plugin::create(*module(), module()->classes()[0], &error);
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(other->setControllerState(state, &error)) << error;
  EXPECT_EQ(other->controller()->getParamNormalized(kGain), 0.25);
  EXPECT_EQ(other->controller()->getParamNormalized(kMode), 1.0);
  ASSERT_TRUE(other->setupProcessing(48000, 32, kSample32, kRealtime, &error));
  other->component()->activateBus(kAudio, kInput, 0, 1);
  other->component()->activateBus(kAudio, kOutput, 0, 1);
  ASSERT_TRUE(other->start(&error));
  HostIo<float> io2(32);
  io2.fill(1, 1, 0);
  ASSERT_EQ(other->processor()->process(&io2.data), kResultOk);
  EXPECT_NEAR(io2.out[0][31], -gainOf(0.25), 1e-6);
}

TEST_F(StateTest, ReadsFromTheCurrentPositionAndOnlyItsOwnBytes)
{
  prepare(kSample32, 32, false);
  automate(kMix, 0.5);
  const std::vector<uint8> state = controllerState();

  // A host container: 7 bytes of its own, the state, 5 bytes of the next chunk.
  std::vector<uint8> container = {1, 2, 3, 4, 5, 6, 7};
  container.insert(container.end(), state.begin(), state.end());
  container.insert(container.end(), {9, 9, 9, 9, 9});
  std::string error;
  auto other = Vst3Plugin::create(*module(), module()->classes()[0], &error);
  ASSERT_TRUE(other) << error;
  auto* stream = new TrickleStream(container);
  ASSERT_EQ(stream->seek(7, IBStream::kIBSeekSet, nullptr), kResultOk);
  EXPECT_EQ(other->controller()->setState(stream), kResultOk);
  EXPECT_EQ(stream->position(), 7 + kStateSize);
  EXPECT_EQ(other->controller()->getParamNormalized(kMix), 0.5);
  stream->release();
}

TEST_F(StateTest, ShortOrForeignStreamsChangeNothing)
{
  prepare(kSample32, 32, false);
  automate(kGain, 0.75);
  const std::vector<uint8> good = controllerState();

  // Another instance's valid state with gain 0.25, cut at every length.
  std::vector<uint8> other = good;
  const double quarter = 0.25;
  std::memcpy(other.data() + 8, &quarter, 8);
  for (size_t n = 0; n < other.size(); ++n) {
    auto* s = new MemoryStream(std::vector<uint8>(other.begin(), other.begin() + static_cast<long>(n)));
    EXPECT_EQ(ctrl()->setState(s), kResultFalse) << n << " bytes";
    EXPECT_EQ(comp()->setState(s), kResultFalse) << n << " bytes";
    s->release();
  }
  // Out-of-range and non-finite values, wrong magic or version.
  struct Spoil {
    size_t at;
    uint8 byte;
  } spoils[] = {{0, 'X'}, {4, 2}, {15, 0x7F}, {15, 0xFF}, {23, 0x40}};
  for (const Spoil& sp : spoils) {
    std::vector<uint8> bad = other;
    bad[sp.at] = sp.byte;
    auto* s = new MemoryStream(bad);
    EXPECT_EQ(ctrl()->setState(s), kResultFalse) << sp.at;
    s->release();
  }
  std::mt19937 rng(5);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<uint8> noise(static_cast<size_t>(rng() % 64));
    for (auto& b : noise)
      b = static_cast<uint8>(rng());
    auto* s = new MemoryStream(noise);
    EXPECT_EQ(ctrl()->setState(s), kResultFalse) << trial;
    s->release();
  }
  EXPECT_EQ(ctrl()->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(ctrl()->getState(nullptr), kInvalidArgument);

  EXPECT_EQ(controllerState(), good);
  EXPECT_EQ(ctrl()->getParamNormalized(kGain), 0.75);
  HostIo<float> io(16);
  io.fill(1, 1, 0);
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  EXPECT_NEAR(io.out[0][15], gainOf(0.75), 1e-6);
}

}  // namespace
}  // namespace vst3host
}  // namespace kt
