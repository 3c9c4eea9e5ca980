// Processing through the test bundle: 32- and 64-bit samples against the
// effect's closed form, parameter queues, the sidechain bus, and a host
// that hands in broken processing data.
#include <limits>

#include "GainPluginFixture.h"

namespace kt {
namespace vst3host {
namespace {

using ProcessTest = GainPluginFixture;

// out = polarity * gain * main + mix * sidechain, in double precision,
// rounded once to the sample type.
template <typename T>
void expectClosedForm(const HostIo<T>& io, double gainNorm, double mix, bool invert, bool sidechain, double tol)
{
  // Polarity and linear gain are folded into one factor: for example, 0.75 is +12 dB, and invert
  // negates it. The tolerance scales with the magnitude of the expected value.
  const double g = (invert ? -1 : 1) * gainOf(gainNorm);
  for (int c = 0; c < 2; ++c)
    for (int32 i = 0; i < io.frames; ++i) {
      // The sidechain term is added only when the case says the sidechain bus is active; otherwise
      // its buffers must have no effect.
      const double expected = g * static_cast<double>(io.in[c][i]) + (sidechain ? mix * io.sc[c][i] : 0.0);
      ASSERT_NEAR(io.out[c][i], expected, tol * (1 + std::fabs(expected))) << "channel " << c << " frame " << i;
    }
}

TEST_F(ProcessTest, FloatAndDoubleFollowTheClosedForm)
{
  prepare(kSample32, 256, true);
  HostIo<float> io32(256);
  io32.fill(0.5, -0.25, 0.125);
  addPoint(io32.changes, kGain, 0, 0.75);  // +12 dB
  addPoint(io32.changes, kMix, 0, 0.5);
  ASSERT_EQ(proc()->process(&io32.data), kResultOk);
  expectClosedForm(io32, 0.75, 0.5, false, true, 1e-6);
  // Processing is stopped before the next prepare switches to 64-bit samples.
  plugin->stop();

  prepare(kSample64, 256, true);
  HostIo<double> io64(256);
  io64.fill(0.5, -0.25, 0.125);
  addPoint(io64.changes, kMode, 0, 1.0);  // invert; gain and mix stay as set
  ASSERT_EQ(proc()->process(&io64.data), kResultOk);
  // Gain and mix set in the 32-bit block still apply in this block, and the tighter tolerance
  // matches double precision.
  expectClosedForm(io64, 0.75, 0.5, true, true, 1e-14);
}

TEST_F(ProcessTest, SampleSizeNotPromisedIsRefused)
{
  EXPECT_EQ(proc()->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(proc()->canProcessSampleSize(kSample64), kResultTrue);
  // 2 is neither defined sample size.
  EXPECT_EQ(proc()->canProcessSampleSize(2), kResultFalse);
  prepare(kSample32, 128, false);
  HostIo<double> io(128);  // 64-bit buffers while 32-bit was set up
  io.fill(0.5, 0.5, 0);
  // The buffer type does not match the set-up sample size, so the block is refused before any
  // output is written.
  EXPECT_EQ(proc()->process(&io.data), kInvalidArgument);
  EXPECT_EQ(io.out[0][0], 99.0);  // untouched
}

TEST_F(ProcessTest, LastPointOfAQueueWins)
{
  prepare(kSample32, 64, false);
  HostIo<float> io(64);
  io.fill(1, 1, 0);
  addPoint(io.changes, kGain, 0, 0.0);
  addPoint(io.changes, kGain, 10, 1.0);
  addPoint(io.changes, kGain, 20, 0.25);  // -12 dB for the whole block
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  // Only the last point's value, 0.25 or -12 dB, applies from frame 0; no ramp through the earlier
  // points is expected.
  expectClosedForm(io, 0.25, 0, false, false, 1e-6);
}

TEST_F(ProcessTest, ParameterFlushWithoutAudio)
{
  prepare(kSample32, 64, false);
  HostIo<float> io(64);
  // A block with no frames and no buses still delivers its parameter change, which then holds for
  // the next real block.
  io.data.numSamples = 0;
  io.data.numInputs = io.data.numOutputs = 0;
  io.data.inputs = io.data.outputs = nullptr;
  addPoint(io.changes, kGain, 0, 0.25);
  ASSERT_EQ(proc()->process(&io.data), kResultOk);

  HostIo<float> next(64);
  next.fill(1, 1, 0);
  ASSERT_EQ(proc()->process(&next.data), kResultOk);
  expectClosedForm(next, 0.25, 0, false, false, 1e-6);
}

TEST_F(ProcessTest, NonFiniteAutomationIsIgnored)
{
  prepare(kSample32, 64, false);
  HostIo<float> io(64);
  io.fill(1, 1, 0);
  addPoint(io.changes, kGain, 0, 0.25);
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  // The queue is cleared so the second block carries only the NaN point, which must leave 0.25 in
  // force.
  io.changes.clear();
  io.fill(1, 1, 0);
  addPoint(io.changes, kGain, 0, std::numeric_limits<double>::quiet_NaN());
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  expectClosedForm(io, 0.25, 0, false, false, 1e-6);
}

TEST_F(ProcessTest, SidechainReadsOnlyWhileItsBusIsActive)
{
  prepare(kSample32, 64, false);  // sidechain bus inactive
  HostIo<float> io(64);
  io.fill(0.5, 0.5, 0.75);
  addPoint(io.changes, kMix, 0, 1.0);
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  // Mix is 1.0, yet the expected output omits the sidechain because its bus is still inactive.
  expectClosedForm(io, 0.5, 1.0, false, false, 1e-6);  // buffers handed in, but ignored

  // Activating input bus 1 is enough; the mix of 1.0 from the first block still holds after the
  // queue is cleared.
  ASSERT_EQ(comp()->activateBus(kAudio, kInput, 1, 1), kResultOk);
  io.changes.clear();
  io.fill(0.5, 0.5, 0.75);
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  expectClosedForm(io, 0.5, 1.0, false, true, 1e-6);
}

TEST_F(ProcessTest, OutputParameterChangesCarryThePeak)
{
  prepare(kSample32, 64, false);
  HostIo<float> io(64);
  io.fill(0.5, -0.25, 0);
  ParameterChanges out;
  io.data.outputParameterChanges = &out;
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  // One output queue, for the read-only peak, whose last point sits on frame 63, the block's last
  // frame. The peak is the largest magnitude, 0.5 from the left input's 0.5, at unity gain.
  ASSERT_EQ(out.getParameterCount(), 1);
  IParamValueQueue* q = out.getParameterData(0);
  int32 offset = -1;
  double value = -1;
  ASSERT_EQ(q->getParameterId(), kPeak);
  ASSERT_EQ(q->getPoint(q->getPointCount() - 1, &offset, &value), kResultOk);
  EXPECT_EQ(offset, 63);
  EXPECT_NEAR(value, 0.5, 1e-7);  // unity gain at the default
}

TEST_F(ProcessTest, MoreFramesThanPromisedRunWhole)
{
  // The block is handled whole at 4096 frames, not cut to the promised 16.
  prepare(kSample32, 16, false);  // promised 16, handed 4096
  HostIo<float> io(4096);
  io.fill(0.5, 0.5, 0);
  addPoint(io.changes, kGain, 0, 0.75);
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  expectClosedForm(io, 0.75, 0, false, false, 1e-6);
}

// Broken ProcessData from a host: a refusal or a run that touches only what
// was really delivered (AddressSanitizer checks the "only").
TEST_F(ProcessTest, HostileProcessData)
{
  prepare(kSample32, 64, true);
  EXPECT_EQ(proc()->process(nullptr), kInvalidArgument);

  // Each case damages a fresh HostIo, then checks frame 5 of both outputs against the 99 they
  // start with, to see which channels were written.
  struct Case {
    const char* what;
    void (*spoil)(HostIo<float>&);
    tresult expected;
    bool out0Written;
    bool out1Written;
  } cases[] = {
      {"negative frames", [](HostIo<float>& io) { io.data.numSamples = -1; }, kInvalidArgument, false, false},
      {"negative bus count", [](HostIo<float>& io) { io.data.numInputs = -3; }, kInvalidArgument, false, false},
      {"null bus arrays", [](HostIo<float>& io) { io.data.inputs = io.data.outputs = nullptr; }, kResultOk, false,
       false},
      {"null channel array", [](HostIo<float>& io) { io.outputs[0].channelBuffers32 = nullptr; }, kResultOk, false,
       false},
      {"null channel pointer", [](HostIo<float>& io) { io.out[1] = nullptr; }, kResultOk, true, false},
      {"one output channel", [](HostIo<float>& io) { io.outputs[0].numChannels = 1; }, kResultOk, true, false},
      {"negative channel count", [](HostIo<float>& io) { io.outputs[0].numChannels = -2; }, kResultOk, false,
       false},
      {"no output buses", [](HostIo<float>& io) { io.data.numOutputs = 0; }, kResultOk, false, false},
      {"missing inputs", [](HostIo<float>& io) { io.data.numInputs = 0; }, kResultOk, true, true},
      {"null parameter changes", [](HostIo<float>& io) { io.data.inputParameterChanges = nullptr; }, kResultOk, true,
       true},
  };
  for (const Case& c : cases) {
    HostIo<float> io(64);
    io.fill(0.5, 0.5, 0.25);
    // Saved before the damage because one case nulls io.out[1], and the check must still read the
    // real buffer.
    float* out1 = io.out[1];
    c.spoil(io);
    EXPECT_EQ(proc()->process(&io.data), c.expected) << c.what;
    EXPECT_EQ(io.out[0][5] != 99.0f, c.out0Written) << c.what;
    EXPECT_EQ(out1[5] != 99.0f, c.out1Written) << c.what;
  }
}

TEST_F(ProcessTest, ExtraChannelsAndBusesAreNeverTouched)
{
  prepare(kSample32, 32, true);
  HostIo<float> io(32);
  io.fill(0.5, 0.5, 0.25);
  // Eight channels offered on the stereo output, three output buses.
  std::vector<float> extra(8 * 32, 99.0f);
  float* channels[8];
  for (int c = 0; c < 8; ++c)
    channels[c] = c < 2 ? io.out[c] : extra.data() + c * 32;
  // The three buses share one channel array, so a write to any extra bus would also show up in
  // extra, and each extra channel must still read 99.
  AudioBusBuffers outs[3] = {};
  outs[0].numChannels = 8;
  outs[0].channelBuffers32 = channels;
  outs[1] = outs[0];
  outs[2] = outs[0];
  io.data.outputs = outs;
  io.data.numOutputs = 3;
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  for (int c = 2; c < 8; ++c)
    EXPECT_EQ(extra[static_cast<size_t>(c) * 32 + 7], 99.0f) << c;
  EXPECT_NE(io.out[0][7], 99.0f);
}

TEST_F(ProcessTest, InPlaceBuffers)
{
  prepare(kSample32, 32, false);
  HostIo<float> io(32);
  io.fill(0.5, -0.5, 0);
  // Inputs are copied first because outputs alias inputs, so the originals are overwritten by
  // processing. Each result must equal gain times the original sample.
  std::vector<float> l(io.in[0], io.in[0] + 32), r(io.in[1], io.in[1] + 32);
  io.out[0] = io.in[0];
  io.out[1] = io.in[1];
  addPoint(io.changes, kGain, 0, 0.25);
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  for (int i = 0; i < 32; ++i) {
    ASSERT_NEAR(io.in[0][i], gainOf(0.25) * l[static_cast<size_t>(i)], 1e-6);
    ASSERT_NEAR(io.in[1][i], gainOf(0.25) * r[static_cast<size_t>(i)], 1e-6);
  }
}

TEST_F(ProcessTest, HostileSetup)
{
  // Sample size 7 is refused as false, while bad block sizes and rates are invalid arguments. The
  // largest int32 block is accepted with 64-bit samples.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    ProcessSetup setup;
    tresult expected;
  } cases[] = {
      {"sample size 7", {kRealtime, 7, 512, 48000}, kResultFalse},
      {"zero block", {kRealtime, kSample32, 0, 48000}, kInvalidArgument},
      {"negative block", {kRealtime, kSample32, -5, 48000}, kInvalidArgument},
      {"zero rate", {kRealtime, kSample32, 512, 0}, kInvalidArgument},
      {"NaN rate", {kRealtime, kSample32, 512, nan}, kInvalidArgument},
      {"largest block", {kRealtime, kSample64, std::numeric_limits<int32>::max(), 48000}, kResultOk},
  };
  for (Case& c : cases)
    EXPECT_EQ(proc()->setupProcessing(&c.setup), c.expected) << c.what;
  EXPECT_EQ(proc()->setupProcessing(nullptr), kInvalidArgument);

  // The accepted huge block size leaves a working 64-bit plug-in.
  ASSERT_EQ(comp()->activateBus(kAudio, kOutput, 0, 1), kResultOk);
  ASSERT_EQ(comp()->activateBus(kAudio, kInput, 0, 1), kResultOk);
  ASSERT_EQ(comp()->setActive(1), kResultOk);
  // Double buffers match the 64-bit setup. Default gain 0.5 is unity, hence the closed form with
  // gainNorm 0.5.
  HostIo<double> io(100);
  io.fill(0.5, 0.5, 0);
  ASSERT_EQ(proc()->process(&io.data), kResultOk);
  expectClosedForm(io, 0.5, 0, false, false, 1e-14);
}

}  // namespace
}  // namespace vst3host
}  // namespace kt
