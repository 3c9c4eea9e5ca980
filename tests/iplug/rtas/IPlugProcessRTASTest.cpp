// The framework's Pro Tools audio call: which channel the plug-in reads
// where on every insert, with the sidechain connected or not; the master
// bypass; blocks longer than anything the buffers hold.
#include <gtest/gtest.h>

#include <vector>

#include "RTASHost.h"

namespace {

// Default block length for Render. kSidechain sits above every MainLevel value (0.125 to 0.5 for
// channels 0 to 3), so SeenInputs can tell the sidechain's slot from any main channel's.
constexpr int32_t kFrames = 16;
constexpr float kSidechain = 0.875f;

// Main channel c carries the constant 0.125 * (c + 1); every value is exact
// in single and double precision.
float MainLevel(int c) { return 0.125f * float(c + 1); }

// Render feeds one audio call and gives back its outputs. TypeOf finds the product type the
// process was inserted as, so Render can size its buffers. SeenInputs then reads what the plug-in
// recorded of its four inputs during that call.
class IPlugProcessRTASTest : public RTASHostTest {
 protected:
  // One audio call with constant main channels and sidechain; answers the
  // outputs.
  std::vector<std::vector<float>> Render(PI_Process* p, int32_t frames = kFrames) {
    // Channel counts come from the process's own product type, so one Render serves every insert
    // in the parameter tables below.
    PI_EffectTypeInfo type{};
    EXPECT_EQ(api->GetEffectTypeInfo(TypeOf(p), &type), kNoErr);
    std::vector<std::vector<float>> in(size_t(type.numInputs));
    std::vector<const float*> inPtrs;
    for (int c = 0; c < type.numInputs; ++c) {
      in[size_t(c)].assign(size_t(frames), MainLevel(c));
      inPtrs.push_back(in[size_t(c)].data());
    }
    const std::vector<float> sidechain(size_t(frames), kSidechain);
    // Every output starts at -9, a value no test expects, so a channel the call never writes fails
    // the comparison instead of passing as silence.
    std::vector<std::vector<float>> out(size_t(type.numOutputs), std::vector<float>(size_t(frames), -9.0f));
    std::vector<float*> outPtrs;
    for (auto& channel : out) outPtrs.push_back(channel.data());
    // The sidechain travels in its own buffer, apart from the main channels; the tests check which
    // of the plug-in's inputs the wrapper places it on.
    EXPECT_EQ(api->RenderAudio(p, inPtrs.data(), type.numInputs, sidechain.data(), outPtrs.data(),
                               type.numOutputs, frames),
              kNoErr);
    return out;
  }

  // Linear search over the product types for the one whose typeID equals the process's; answers -1
  // when none matches.
  int32_t TypeOf(PI_Process* p) const {
    for (int32_t t = 0; t < kNumProductTypes; ++t) {
      PI_EffectTypeInfo type{};
      api->GetEffectTypeInfo(t, &type);
      if (type.typeID == Process(p).GetTypeID()) return t;
    }
    return -1;
  }

  // The constant each of the plug-in's four inputs carried in the last call.
  static std::vector<double> SeenInputs(PI_Process* p) {
    std::vector<double> seen;
    // An empty recorded channel reads as -1, which matches no expected constant. The inner check
    // also requires each channel to hold one value throughout, so a channel filled only partly
    // fails.
    for (const auto& channel : Plug(p).mLastInputs) {
      seen.push_back(channel.empty() ? -1.0 : channel[0]);
      for (double v : channel) EXPECT_EQ(v, channel[0]);
    }
    return seen;
  }
};

// One insert's expected SeenInputs: main channels first, then the sidechain directly after them
// while it is connected, and 0 in the slots no channel fills.
struct PlaceCase {
  ProductType type;
  std::vector<double> connected;     // inputs 0..3 with the sidechain connected
  std::vector<double> disconnected;  // and without it
};

class SidechainPlaceTest : public IPlugProcessRTASTest,
                           public ::testing::WithParamInterface<PlaceCase> {};

// Three calls check that connecting and disconnecting the sidechain each take effect from the next
// call: silent, then the sidechain, then silent again.
TEST_P(SidechainPlaceTest, SidechainFollowsTheMainChannels) {
  const PlaceCase& c = GetParam();
  PI_Process* p = Insert(c.type);
  Render(p);
  EXPECT_EQ(SeenInputs(p), c.disconnected);
  ASSERT_EQ(api->ConnectSidechain(p, 1), kNoErr);
  Render(p);
  EXPECT_EQ(SeenInputs(p), c.connected);
  ASSERT_EQ(api->ConnectSidechain(p, 0), kNoErr);
  Render(p);
  EXPECT_EQ(SeenInputs(p), c.disconnected) << "silent again from the next call on";
}

// m1 to m3 are MainLevel(0) to MainLevel(2). For k3to1, two main channels carry 0.125 and 0.25 and
// the sidechain lands on input 2; disconnected, input 2 reads 0.
const double m1 = 0.125, m2 = 0.25, m3 = 0.375, sc = kSidechain;
INSTANTIATE_TEST_SUITE_P(
    Inserts, SidechainPlaceTest,
    ::testing::Values(PlaceCase{k1to1, {m1, sc, 0, 0}, {m1, 0, 0, 0}},
                      PlaceCase{k2to1, {m1, sc, 0, 0}, {m1, 0, 0, 0}},
                      PlaceCase{k3to1, {m1, m2, sc, 0}, {m1, m2, 0, 0}},
                      PlaceCase{k2to2, {m1, sc, 0, 0}, {m1, 0, 0, 0}},
                      PlaceCase{k3to2, {m1, m2, sc, 0}, {m1, m2, 0, 0}},
                      PlaceCase{k4to2, {m1, m2, m3, sc}, {m1, m2, m3, 0}}));

// For k3to2, output c must be kGain times main channel c. This is exact because the main levels
// are exact in both precisions; it also shows the float-to-double-and-back conversion loses
// nothing.
TEST_F(IPlugProcessRTASTest, OutputsComeFromThePlugInConvertedBack) {
  PI_Process* p = Insert(k3to2);
  const auto out = Render(p);
  EXPECT_EQ(Plug(p).mProcessCalls, 1);
  for (int c = 0; c < 2; ++c)
    for (float v : out[size_t(c)]) EXPECT_EQ(v, float(StandInPlug::kGain) * MainLevel(c));
}

struct BypassCase {
  ProductType type;
  std::vector<float> outputs;
};

class BypassTest : public IPlugProcessRTASTest, public ::testing::WithParamInterface<BypassCase> {};

// The sidechain is connected before the bypass goes on, so a bypass that copied the wrong input
// would show the sidechain's 0.875 on an output.
TEST_P(BypassTest, CopiesTheMainInputsWithoutCallingThePlugIn) {
  const BypassCase& c = GetParam();
  PI_Process* p = Insert(c.type);
  ASSERT_EQ(api->ConnectSidechain(p, 1), kNoErr);
  // Control 1 is the master bypass; 1.0 switches it on.
  ASSERT_EQ(api->SetControlValue(p, 1, 1.0), kNoErr);
  const auto out = Render(p);
  EXPECT_EQ(Plug(p).mProcessCalls, 0);
  ASSERT_EQ(out.size(), c.outputs.size());
  for (size_t o = 0; o < out.size(); ++o)
    for (float v : out[o]) EXPECT_EQ(v, c.outputs[o]) << "output " << o;

  // Bypass off again: the next render must reach the plug-in exactly once.
  ASSERT_EQ(api->SetControlValue(p, 1, 0.0), kNoErr);
  Render(p);
  EXPECT_EQ(Plug(p).mProcessCalls, 1);
}

// A mono main input with stereo outputs passes that input to both outputs,
// never the sidechain that follows it.
INSTANTIATE_TEST_SUITE_P(Inserts, BypassTest,
                         ::testing::Values(BypassCase{k1to1, {0.125f}},
                                           BypassCase{k3to1, {0.125f}},
                                           BypassCase{k2to2, {0.125f, 0.125f}},
                                           BypassCase{k3to2, {0.125f, 0.25f}},
                                           BypassCase{k4to2, {0.125f, 0.25f}}));

// Insert announces 64 frames and the host then claims 100000. The plug-in must get a single
// 64-frame call, and frame 63, the last one the buffers hold, must come out processed.
TEST_F(IPlugProcessRTASTest, HostBlocksLongerThanAnnouncedRenderOnlyWhatTheBuffersHold) {
  PI_Process* p = Insert(k3to2, 64);
  // Every buffer holds 64 frames; the host claims 100000.
  std::vector<float> left(64, 0.5f), right(64, 0.25f), side(64, 0.0f), outL(64), outR(64);
  const float* in[] = {left.data(), right.data()};
  float* out[] = {outL.data(), outR.data()};
  ASSERT_EQ(api->RenderAudio(p, in, 2, side.data(), out, 2, 100000), kNoErr);
  EXPECT_EQ(Plug(p).mProcessFrames, std::vector<int>{64});
  EXPECT_EQ(outL[63], 0.25f);
  EXPECT_EQ(outR[63], 0.125f);
}

// One frame count 1000 past kMaxBufferFrames: the wrapper must call the plug-in twice, first with
// a full kMaxBufferFrames and then with 1000. The first and the last output frame are both
// processed.
TEST_F(IPlugProcessRTASTest, BlocksBeyondTheFrameworksBuffersRunInPieces) {
  const int32_t frames = IPlugBase::kMaxBufferFrames + 1000;
  PI_Process* p = Insert(k3to2, frames);
  const auto out = Render(p, frames);
  EXPECT_EQ(Plug(p).mProcessFrames, (std::vector<int>{IPlugBase::kMaxBufferFrames, 1000}));
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(out[size_t(c)].front(), float(StandInPlug::kGain) * MainLevel(c));
    EXPECT_EQ(out[size_t(c)].back(), float(StandInPlug::kGain) * MainLevel(c));
  }
}

// Zero and negative frame counts, and null input or output arrays, must each return without
// calling the plug-in or writing into the buffer (buffer[3] keeps its 4).
TEST_F(IPlugProcessRTASTest, DirectCallsWithNothingToRenderDoNothing) {
  PI_Process* p = Insert(k3to2);
  float buffer[4] = {1, 2, 3, 4};
  float* channels[] = {buffer, buffer, buffer};
  Process(p).RenderAudio(channels, channels, 0);
  Process(p).RenderAudio(channels, channels, -5);
  Process(p).RenderAudio(nullptr, channels, 4);
  Process(p).RenderAudio(channels, nullptr, 4);
  EXPECT_EQ(Plug(p).mProcessCalls, 0);
  EXPECT_EQ(buffer[3], 4.0f);
}

}  // namespace
