// The simulator drives an insert of the test module: automation, bypass,
// sidechain, audio in blocks and beyond the buffers, and the chunk, hostile
// chunks included.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "platform/rtas/CPluginControl.h"
#include "platform/rtas/SFicPlugInChunk.h"
#include "tests/tools/ptsim/TestGainHost.h"

namespace {

using ptsim::Channels;
using ptsim::EntryPath;
using ptsim::PtProcess;

// kMono and kStereo index the insert types in the group's listed order; the rest are control
// indices. A later test shows that indices 0 and 5 lie outside the valid range.
constexpr int32_t kMono = 0;
constexpr int32_t kStereo = 1;
constexpr int32_t kBypass = 1;
constexpr int32_t kGain = 2;
constexpr int32_t kPolarity = 3;
constexpr int32_t kKeyMix = 4;
// 10^(6/20), 6 dB as a factor.
constexpr double k6dB = 1.9952623149688795;

// Each channel is a half-amplitude sine whose step grows with the channel number: 0.01 rad per
// frame on channel 0 and 0.02 on channel 1. Channels therefore differ, so a swapped or mixed
// channel shows, while frame 0 is 0 on every channel.
Channels Ramp(int32_t channels, size_t frames) {
  Channels signal(size_t(channels), std::vector<float>(frames, 0.0f));
  for (size_t c = 0; c < signal.size(); ++c)
    for (size_t i = 0; i < frames; ++i)
      signal[c][i] = float(std::sin(0.01 * double(i) * double(c + 1))) * 0.5f;
  return signal;
}

class PtProcessTest : public ::testing::Test {
 protected:
  // Every test starts from a freshly reset host and a module loaded and opened through the
  // registered Windows path. The probe pointer stays valid only while module stays loaded.
  void SetUp() override {
    ptsim::PtHostLibraries::Get().Reset();
    module = LoadTestGain(EntryPath::kWinRegistered);
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(module->Open(), kNoErr);
    probe = &ProbeOf(*module);
  }
  // The insert is released before its module, since the module refuses to close while a process is
  // alive.
  void TearDown() override {
    process.reset();
    module.reset();
  }

  // Assigning to process drops any earlier insert once the new one exists, so a test that inserts
  // per type holds one insert at a time.
  PtProcess& Insert(int32_t type, int32_t maxFrames = 256) {
    ComponentResult result = -1;
    process = module->Insert(type, 48000, maxFrames, &result);
    EXPECT_EQ(result, kNoErr);
    EXPECT_EQ(process->EffectInit(), kNoErr);
    return *process;
  }

  // Renders the whole signal in blocks of block frames. key, when given, is the sidechain signal
  // offered to the insert.
  Channels Render(const Channels& in, const std::vector<float>* key = nullptr,
                  int32_t block = 64) {
    Channels out;
    EXPECT_EQ(process->RenderSignal(in, key, block, &out), kNoErr);
    return out;
  }

  std::unique_ptr<ptsim::PtModule> module;
  std::unique_ptr<PtProcess> process;
  KtTestGainProbe* probe = nullptr;
};

TEST_F(PtProcessTest, ControlsAsTheHostListsThem) {
  PtProcess& p = Insert(kStereo);
  ptsim::ControlInfo c;
  ASSERT_EQ(p.GetControl(kBypass, &c), kNoErr);
  EXPECT_EQ(c.id, MakeOSType("bypa"));
  EXPECT_TRUE(c.isMasterBypass);
  EXPECT_TRUE(c.automatable);
  ASSERT_EQ(p.GetControl(kGain, &c), kNoErr);
  EXPECT_EQ(c.names, "Gain\nGn");
  EXPECT_EQ(c.kind, eControlKind_Linear);
  EXPECT_DOUBLE_EQ(c.minimum, -24.0);
  EXPECT_DOUBLE_EQ(c.maximum, 24.0);
  EXPECT_DOUBLE_EQ(c.step, 0.5);
  ASSERT_EQ(p.GetControl(kPolarity, &c), kNoErr);
  EXPECT_EQ(c.kind, eControlKind_List);
  EXPECT_EQ(p.ValueText(kPolarity, 1.0), "Inverted");
  ASSERT_EQ(p.GetControl(kKeyMix, &c), kNoErr);
  EXPECT_EQ(c.numSteps, 11);
  EXPECT_FALSE(c.automatable);
  EXPECT_FALSE(c.ownAutomatable);
}

TEST_F(PtProcessTest, AutomationChangesTheSoundAndReachesTheAlgorithmOnce) {
  PtProcess& p = Insert(kStereo);
  const Channels in = Ramp(2, 1000);
  EXPECT_EQ(p.AutomatePlain(kGain, 6.0), kNoErr);
  // Each automation reaches the algorithm once: controlUpdates is 1 after the gain and 2 after the
  // polarity, and rendering adds none.
  EXPECT_EQ(probe->controlUpdates, 1);
  EXPECT_EQ(probe->lastControlUpdated, kGain);
  double plain = 0.0;
  EXPECT_EQ(p.GetPlain(kGain, &plain), kNoErr);
  EXPECT_DOUBLE_EQ(plain, 6.0);
  Channels out = Render(in);
  // Samples every 97th frame of both channels against the input times k6dB, the factor for the
  // plain 6 dB just set.
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i < 1000; i += 97) EXPECT_FLOAT_EQ(out[c][i], float(in[c][i] * k6dB));

  EXPECT_EQ(p.AutomatePlain(kPolarity, 1.0), kNoErr);
  EXPECT_EQ(probe->lastControlUpdated, kPolarity);
  out = Render(in);
  // Inverting polarity keeps the gain, so channel 1 becomes -in * k6dB.
  EXPECT_FLOAT_EQ(out[1][500], float(-in[1][500] * k6dB));
  EXPECT_EQ(probe->controlUpdates, 2);
}

TEST_F(PtProcessTest, BypassPassesTheInputsThroughWithoutTheGain) {
  PtProcess& p = Insert(kStereo);
  const Channels in = Ramp(2, 1000);
  ASSERT_EQ(p.AutomatePlain(kGain, 6.0), kNoErr);
  ASSERT_EQ(p.SetBypass(true), kNoErr);
  EXPECT_TRUE(p.IsBypassed());
  EXPECT_EQ(probe->lastControlUpdated, kBypass);
  // The DSP render count taken before bypassed rendering, to show below that no block reached the
  // DSP path.
  const int32_t dsp = probe->dspRenders;
  int32_t calls = 0;
  Channels out;
  ASSERT_EQ(p.RenderSignal(in, nullptr, 64, &out, &calls), kNoErr);
  EXPECT_EQ(out, in);
  // 1000 frames in blocks of 64 take 16 calls, 15 full blocks and one of 40, and the bypass render
  // handles every one.
  EXPECT_EQ(calls, 16);
  EXPECT_EQ(probe->bypassRenders, 16);
  EXPECT_EQ(probe->dspRenders, dsp);

  ASSERT_EQ(p.SetBypass(false), kNoErr);
  out = Render(in);
  EXPECT_FLOAT_EQ(out[0][10], float(in[0][10] * k6dB));
  EXPECT_EQ(probe->dspRenders, dsp + 16);
}

TEST_F(PtProcessTest, TheSidechainKeyIsMixedInOnlyWhileConnected) {
  // Both types run in one fixture with a fresh insert each, so the connect and disconnect counts
  // after the loop add up to two each.
  for (int32_t type : {kMono, kStereo}) {
    SCOPED_TRACE(type);
    PtProcess& p = Insert(type);
    const Channels in = Ramp(type + 1, 300);
    const std::vector<float> key(300, 0.2f);
    ASSERT_EQ(p.AutomatePlain(kKeyMix, 5.0), kNoErr);
    Channels out = Render(in, &key);
    EXPECT_EQ(out, in);  // gain 0 dB, key not connected
    ASSERT_EQ(p.ConnectSidechain(true), kNoErr);
    out = Render(in, &key);
    // Once the sidechain is connected, key mix 5.0 with a key of 0.2 must give every channel its
    // input plus 0.1, shown at frame 123.
    for (size_t c = 0; c < out.size(); ++c) EXPECT_FLOAT_EQ(out[c][123], in[c][123] + 0.1f);
    ASSERT_EQ(p.ConnectSidechain(false), kNoErr);
    EXPECT_EQ(Render(in, &key), in);
  }
  EXPECT_EQ(probe->sidechainConnects, 2);
  EXPECT_EQ(probe->sidechainDisconnects, 2);
}

TEST_F(PtProcessTest, BlockSizeDoesNotChangeTheResult) {
  PtProcess& p = Insert(kStereo, 512);
  ASSERT_EQ(p.AutomatePlain(kGain, -3.5), kNoErr);
  ASSERT_EQ(p.AutomatePlain(kKeyMix, 3.0), kNoErr);
  ASSERT_EQ(p.ConnectSidechain(true), kNoErr);
  const Channels in = Ramp(2, 2000);
  const std::vector<float> key = Ramp(1, 1500)[0];  // shorter: silent after its end
  const Channels whole = Render(in, &key, 512);
  // EXPECT_EQ compares the floats exactly, so blocks of 7 and of 1 frame must reproduce the
  // 512-frame result bit for bit, including where the short key falls silent.
  EXPECT_EQ(Render(in, &key, 7), whole);
  EXPECT_EQ(Render(in, &key, 1), whole);
  EXPECT_EQ(Render(in, &key, 100000), whole);  // held to the process's block
}

// The insert allows at most 128 frames. A request for 100000 writes only the first 128 of each
// output, where 0.5 passes at 0 dB, and leaves the -7 guard values after them.
TEST_F(PtProcessTest, AnAudioCallLongerThanTheBuffersWritesOnlyTheBuffers) {
  PtProcess& p = Insert(kStereo, 128);
  std::vector<float> in0(128 + 64, 0.5f), in1(128 + 64, 0.5f);
  std::vector<float> out0(128 + 64, -7.0f), out1(128 + 64, -7.0f);
  const float* inputs[] = {in0.data(), in1.data()};
  float* outputs[] = {out0.data(), out1.data()};
  EXPECT_EQ(p.Render(inputs, 2, nullptr, outputs, 2, 100000), kNoErr);
  EXPECT_EQ(out0[127], 0.5f);
  EXPECT_EQ(out1[127], 0.5f);
  EXPECT_EQ(out0[128], -7.0f);
  EXPECT_EQ(out1[191], -7.0f);
}

// Indices 0 and 5 sit just outside the controls, and -1 and INT32_MAX test the sign and the far
// end. None of them changes a setting or reaches the algorithm, and the audio passes unchanged.
TEST_F(PtProcessTest, ControlIndicesOutOfRangeAreIgnored) {
  PtProcess& p = Insert(kMono);
  const Channels in = Ramp(1, 100);
  for (int32_t index : {0, 5, -1, INT32_MAX}) {
    EXPECT_EQ(p.Automate(index, 1.0), kPlugInErr_BadArgument);
    EXPECT_EQ(p.AutomatePlain(index, 6.0), kPlugInErr_BadArgument);
    EXPECT_EQ(p.ValueText(index), "");
  }
  EXPECT_EQ(probe->controlUpdates, 0);
  EXPECT_EQ(Render(in), in);
}

// Each chunk test starts from a saved chunk holding gain 6, inverted polarity and key mix 4. The
// live settings are then moved away from it, so any restore is visible.
class PtChunkTest : public PtProcessTest {
 protected:
  void SetUp() override {
    PtProcessTest::SetUp();
    Insert(kStereo);
    std::vector<OSType> ids;
    ASSERT_EQ(process->ChunkIDs(&ids), kNoErr);
    ASSERT_EQ(ids, std::vector<OSType>{MakeOSType("KtTg")});
    ASSERT_EQ(process->AutomatePlain(kGain, 6.0), kNoErr);
    ASSERT_EQ(process->AutomatePlain(kPolarity, 1.0), kNoErr);
    ASSERT_EQ(process->AutomatePlain(kKeyMix, 4.0), kNoErr);
    ASSERT_EQ(process->SaveChunk(kId, &saved), kNoErr);
    ASSERT_EQ(process->AutomatePlain(kGain, -12.0), kNoErr);
    ASSERT_EQ(process->AutomatePlain(kPolarity, 0.0), kNoErr);
    ASSERT_EQ(process->AutomatePlain(kKeyMix, 0.0), kNoErr);
  }

  // Plain values of gain, polarity and key mix, in that order.
  std::vector<double> Settings() {
    std::vector<double> values;
    for (int32_t index : {kGain, kPolarity, kKeyMix}) {
      double plain = 0.0;
      EXPECT_EQ(process->GetPlain(index, &plain), kNoErr);
      values.push_back(plain);
    }
    return values;
  }

  // As SaveRestoreAndCompare reads it, the chunk starts with its OSType id at bytes 0 to 3 and its
  // size at bytes 4 to 7, in native byte order. This overwrites only the size.
  static void SetSizeField(std::vector<uint8_t>& chunk, int32_t size) {
    std::memcpy(chunk.data() + 4, &size, 4);
  }

  static constexpr OSType kId = MakeOSType("KtTg");
  std::vector<uint8_t> saved;
};

TEST_F(PtChunkTest, SaveRestoreAndCompare) {
  // The size field equals the 80-byte total, and gain, the first setting, is the double right
  // after the header.
  ASSERT_EQ(saved.size(), 80u);
  uint32_t id = 0;
  int32_t size = 0;
  std::memcpy(&id, saved.data(), 4);
  std::memcpy(&size, saved.data() + 4, 4);
  EXPECT_EQ(id, kId);
  EXPECT_EQ(size, 80);
  double gain = 0.0;
  std::memcpy(&gain, saved.data() + kChunkHeaderSize, 8);
  EXPECT_EQ(gain, 6.0);

  bool equal = true;
  EXPECT_EQ(process->CompareChunk(saved, &equal), kNoErr);
  EXPECT_FALSE(equal);
  const int32_t updates = probe->controlUpdates;
  EXPECT_EQ(process->RestoreChunk(kId, saved), kNoErr);
  // The host's controls show the restored settings; the algorithm has them
  // from the chunk, not again from the controls.
  EXPECT_EQ(Settings(), (std::vector<double>{6.0, 1.0, 4.0}));
  // An unchanged controlUpdates shows that the restore did not go through the per-control update
  // path.
  EXPECT_EQ(probe->controlUpdates, updates);
  EXPECT_EQ(process->CompareChunk(saved, &equal), kNoErr);
  EXPECT_TRUE(equal);
  const Channels in = Ramp(2, 64);
  EXPECT_FLOAT_EQ(Render(in)[0][30], float(-in[0][30] * k6dB));
}

// Four chunks are refused with kPlugInErr_BadChunk and change nothing: one with size field 40, one
// cut to 10 bytes, one under a foreign id, and an empty one.
TEST_F(PtChunkTest, HostileChunksRestoreNothingOrOnlyWhatTheyHold) {
  const std::vector<double> before = Settings();

  std::vector<uint8_t> noBlock = saved;
  SetSizeField(noBlock, 40);
  EXPECT_EQ(process->RestoreChunk(kId, noBlock), kPlugInErr_BadChunk);
  EXPECT_EQ(process->RestoreChunk(kId, std::vector<uint8_t>(saved.begin(), saved.begin() + 10)),
            kPlugInErr_BadChunk);
  EXPECT_EQ(process->RestoreChunk(MakeOSType("Othr"), saved), kPlugInErr_BadChunk);
  EXPECT_EQ(process->RestoreChunk(kId, {}), kPlugInErr_BadChunk);
  EXPECT_EQ(Settings(), before);

  // A size field far beyond a chunk cut after its first setting.
  std::vector<uint8_t> cut(saved.begin(), saved.begin() + kChunkHeaderSize + 8);
  // A chunk cut after the gain, with a size field of 100000, is still accepted. It restores only
  // the gain it holds and leaves polarity and key mix as they were.
  SetSizeField(cut, 100000);
  EXPECT_EQ(process->RestoreChunk(kId, cut), kNoErr);
  EXPECT_EQ(Settings(), (std::vector<double>{6.0, before[1], before[2]}));
}

// CompareChunk refuses a foreign id or a size field of 12 with kPlugInErr_BadChunk, where a chunk
// with different settings would simply report unequal.
TEST_F(PtChunkTest, ComparingAgainstAnotherPlugInsChunkIsRefused) {
  std::vector<uint8_t> foreign = saved;
  const OSType other = MakeOSType("Othr");
  std::memcpy(foreign.data(), &other, 4);
  bool equal = true;
  EXPECT_EQ(process->CompareChunk(foreign, &equal), kPlugInErr_BadChunk);
  std::vector<uint8_t> noBlock = saved;
  SetSizeField(noBlock, 12);
  EXPECT_EQ(process->CompareChunk(noBlock, &equal), kPlugInErr_BadChunk);
}

}  // namespace
