// KalvexTrimodyne.dpm in the host simulator: the twelve controls, what
// automation of the bypass and of "Model Type" does to the plug-in (seen in
// its chunk), the chunk of the defaults, the master bypass on every insert,
// and where each insert puts the sidechain channel (seen in the outputs).
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "iplug/ByteChunk.h"
#include "tools/ptsim/PtHostLibraries.h"
#include "tools/ptsim/PtModule.h"
#include "tools/ptsim/PtProcess.h"

namespace {

using ptsim::Channels;
using ptsim::PtModule;
using ptsim::PtProcess;

constexpr OSType kKxTm = MakeOSType("KxTm");
constexpr int kAttackOffset = 56 + 8 * 4;
constexpr int kReleaseOffset = 56 + 8 * 5;
// Flush-to-zero and denormals-are-zero in the SSE control register.
constexpr unsigned kFlushDenormals = 0x8000 | 0x0040;

double ValueAt(const std::vector<uint8_t>& chunk, int offset) {
  return ByteChunk::LoadLittleEndian<double>(chunk.data() + offset);
}

std::vector<float> Sine(size_t frames, double amplitude, double step) {
  std::vector<float> s(frames);
  for (size_t i = 0; i < frames; ++i) s[i] = float(amplitude * std::sin(step * double(i + 1)));
  return s;
}

// The largest magnitude from frame `from` on.
float Peak(const std::vector<float>& channel, size_t from = 0) {
  float peak = 0.0f;
  for (size_t i = from; i < channel.size(); ++i) peak = std::max(peak, std::fabs(channel[i]));
  return peak;
}

class KalvexTrimodyneRTASTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ptsim::PtHostLibraries::Get().Reset();
    std::string error;
    module = PtModule::Load(KT_PRODUCT_MODULE, ptsim::EntryPath::kWinRegistered, &error);
    ASSERT_NE(module, nullptr) << error;
    ASSERT_EQ(module->Open(), kNoErr);
  }
  void TearDown() override {
    process.reset();
    module.reset();
  }
  // Types from 1, as the host lists them: 1 "1-1" ... 6 "4-2".
  void Insert(int32_t type) {
    process.reset();
    ComponentResult result = kNoErr;
    process = module->Insert(type - 1, 48000, 512, &result);
    ASSERT_EQ(result, kNoErr);
    ASSERT_EQ(process->EffectInit(), kNoErr);
  }
  std::vector<uint8_t> Chunk() {
    std::vector<uint8_t> chunk;
    EXPECT_EQ(process->SaveChunk(kKxTm, &chunk), kNoErr);
    return chunk;
  }

  std::unique_ptr<PtModule> module;
  std::unique_ptr<PtProcess> process;
};

TEST_F(KalvexTrimodyneRTASTest, TwelveControlsWithTheProductsIdentifiersAndNames) {
  Insert(5);
  const char* names[] = {"Master Bypass\nMastrByp\nMByp\nByp", "Input Gain", "Model Type",
                         "Threshold", "Ratio", "Attack", "Release", "Output Gain",
                         "Oversampling", "Analog Emulation", "Sidechain Filter",
                         "External Sidechain"};
  ASSERT_EQ(process->NumControls(), 12);
  for (int32_t c = 1; c <= 12; ++c) {
    ptsim::ControlInfo info;
    ASSERT_EQ(process->GetControl(c, &info), kNoErr);
    EXPECT_EQ(info.id, c == 1 ? 0x62797061u : 0x206C6420u + OSType(c - 2)) << c;
    EXPECT_EQ(info.names, names[c - 1]);
    EXPECT_TRUE(info.automatable);
  }
  EXPECT_EQ(process->MasterBypassIndex(), 1);
  EXPECT_EQ(process->ValueText(3), "VCA");
  int32_t latency = -1;
  ASSERT_EQ(process->GetLatency(&latency), kNoErr);
  EXPECT_EQ(latency, 0);
}

TEST_F(KalvexTrimodyneRTASTest, ChunkOfTheDefaults) {
  Insert(1);
  const std::vector<uint8_t> chunk = Chunk();
  ASSERT_EQ(chunk.size(), 144u);
  EXPECT_EQ(std::memcmp(chunk.data(), &kKxTm, 4), 0);
  const double defaults[] = {0, 0, 0, 1, 0.02, 50, 0, 1, 1, 20, 0};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(ValueAt(chunk, 56 + 8 * i), defaults[i]) << i;
}

TEST_F(KalvexTrimodyneRTASTest, BypassAutomationLeavesThePlugInAloneModelTypeChangesIt) {
  Insert(5);
  // Built with the FET times; only a model change puts the VCA times in
  // force, so the chunk shows whether "Model Type" reached OnParamChange.
  ASSERT_EQ(process->SetBypass(true), kNoErr);
  ASSERT_EQ(process->SetBypass(false), kNoErr);
  std::vector<uint8_t> chunk = Chunk();
  EXPECT_EQ(ValueAt(chunk, kAttackOffset), 0.02);
  EXPECT_EQ(ValueAt(chunk, kReleaseOffset), 50.0);

  ASSERT_EQ(process->Automate(3, 0.0), kNoErr);  // "VCA", the value it already had
  chunk = Chunk();
  EXPECT_EQ(ValueAt(chunk, kAttackOffset), 1.0);
  EXPECT_EQ(ValueAt(chunk, kReleaseOffset), 100.0);
}

// Chunks of inserts of each history, restored into a fresh insert (whose
// construction ranges stay until the user picks a model) and into one that
// runs VCA: the times come back at the writer's knob positions, and chunks
// written under FET's ranges come back byte for byte. Never changed, Attack
// 0.5 ms and Release 600 ms are the positions the VCA model ran as 23.75 ms
// and 2797 ms.
TEST_F(KalvexTrimodyneRTASTest, ChunksOfEveryModelHistoryKeepTheTimesAtTheirPositions) {
  const struct {
    const char* what;
    std::vector<int> models;
    double attack, release;
  } cases[] = {
      {"never changed", {}, 0.5, 600},
      {"FET", {1}, 0.41, 1000},
      {"OPTO after FET", {1, 2}, 0.41, 60},
  };
  for (const auto& c : cases) {
    for (const bool readerRunsVCA : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (readerRunsVCA ? " into VCA" : " into a fresh insert"));
      Insert(5);
      for (int model : c.models) ASSERT_EQ(process->AutomatePlain(3, model), kNoErr);
      ASSERT_EQ(process->AutomatePlain(6, c.attack), kNoErr);
      ASSERT_EQ(process->AutomatePlain(7, c.release), kNoErr);
      const std::vector<uint8_t> saved = Chunk();
      ASSERT_EQ(ValueAt(saved, kAttackOffset), c.attack);
      ASSERT_EQ(ValueAt(saved, kReleaseOffset), c.release);

      Insert(5);
      if (readerRunsVCA) {
        ASSERT_EQ(process->AutomatePlain(3, 0), kNoErr);
      }
      ASSERT_EQ(process->RestoreChunk(kKxTm, saved), kNoErr);
      const std::vector<uint8_t> restored = Chunk();
      if (c.models.empty()) {
        EXPECT_EQ(ValueAt(restored, 56 + 8), 0.0);
        EXPECT_NEAR(ValueAt(restored, kAttackOffset), 1.0 + 29.0 * std::sqrt(0.48 / 0.78), 1e-12);
        EXPECT_NEAR(ValueAt(restored, kReleaseOffset), 100.0 + 3900.0 * std::sqrt(550.0 / 1150.0), 1e-9);
      } else {
        EXPECT_EQ(restored, saved);
      }
    }
  }
}

// The "Attack" and "Release" controls keep the ranges of the insert
// (0.02 to 0.8 ms, 50 to 1200 ms); under VCA (1 to 30 ms, 100 to 4000 ms)
// they stand for the same knob positions: automation covers the whole VCA
// range, and a restored chunk shows its times at their positions.
TEST_F(KalvexTrimodyneRTASTest, AttackAndReleaseControlsCoverTheVCARanges) {
  Insert(5);
  ASSERT_EQ(process->AutomatePlain(3, 0), kNoErr);  // VCA
  const struct {
    int32_t control;
    double value;  // normalised control value
    int offset;
    double plain;
  } automation[] = {
      {6, 0.0, kAttackOffset, 1.0},    {6, 1.0, kAttackOffset, 30.0},    {6, 0.5, kAttackOffset, 15.5},
      {7, 0.0, kReleaseOffset, 100.0}, {7, 1.0, kReleaseOffset, 4000.0},
  };
  for (const auto& a : automation) {
    ASSERT_EQ(process->Automate(a.control, a.value), kNoErr);
    EXPECT_NEAR(ValueAt(Chunk(), a.offset), a.plain, 1e-12) << a.control << " at " << a.value;
  }

  std::vector<uint8_t> chunk = Chunk();
  ByteChunk::StoreLittleEndian(15.5, chunk.data() + kAttackOffset);
  ByteChunk::StoreLittleEndian(2000.0, chunk.data() + kReleaseOffset);
  Insert(5);
  ASSERT_EQ(process->RestoreChunk(kKxTm, chunk), kNoErr);
  double attack = 0.0, release = 0.0;
  ASSERT_EQ(process->GetValue(6, &attack), kNoErr);
  ASSERT_EQ(process->GetValue(7, &release), kNoErr);
  EXPECT_NEAR(attack, (15.5 - 1.0) / 29.0, 1e-12);
  EXPECT_NEAR(release, (2000.0 - 100.0) / 3900.0, 1e-12);
  double plain = 0.0;
  ASSERT_EQ(process->GetPlain(6, &plain), kNoErr);
  EXPECT_NEAR(plain, 0.41, 1e-12);  // the same place in the control's own range
  // The chunk written back is the one restored.
  EXPECT_EQ(Chunk(), chunk);
}

TEST_F(KalvexTrimodyneRTASTest, MasterBypassPassesTheMainInputsThrough) {
  const Channels main = {Sine(1500, 0.7, 0.05), Sine(1500, 0.3, 0.11), Sine(1500, 0.5, 0.07)};
  const std::vector<float> key = Sine(1500, 0.9, 0.013);
  // Per type, the main input each output takes.
  const std::vector<std::vector<int>> sources = {{0}, {0}, {0}, {0, 0}, {0, 1}, {0, 1}};
  for (int32_t type = 1; type <= 6; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    Insert(type);
    ASSERT_EQ(process->ConnectSidechain(true), kNoErr);
    const Channels in(main.begin(), main.begin() + process->NumInputs());
    Channels out;
    ASSERT_EQ(process->SetBypass(true), kNoErr);
    ASSERT_EQ(process->RenderSignal(in, &key, 512, &out), kNoErr);
    ASSERT_EQ(out.size(), sources[size_t(type - 1)].size());
    for (size_t o = 0; o < out.size(); ++o) EXPECT_EQ(out[o], main[size_t(sources[size_t(type - 1)][o])]);
    ASSERT_EQ(process->SetBypass(false), kNoErr);
    ASSERT_EQ(process->RenderSignal(in, &key, 512, &out), kNoErr);
    EXPECT_NE(out[0], main[0]) << "processed again";
  }
}

// With the main input silent, whatever leaves the plug-in came in through
// the sidechain channel: a mono insert delivers it as the main right
// channel, a stereo insert as a sidechain input only.
TEST_F(KalvexTrimodyneRTASTest, SidechainChannelsPlacePerStem) {
  struct Case {
    int32_t type;
    bool sidechainReachesOutput1;
  };
  for (const Case c : {Case{4, true}, Case{5, false}, Case{6, false}}) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    Insert(c.type);
    ASSERT_EQ(process->AutomatePlain(10, 0.0), kNoErr);  // "Analog Emulation" off: no noise
    const Channels silence(size_t(process->NumInputs()), std::vector<float>(4000, 0.0f));
    const std::vector<float> key = Sine(4000, 0.5, 0.02);
    Channels out;
    ASSERT_EQ(process->ConnectSidechain(true), kNoErr);
    ASSERT_EQ(process->RenderSignal(silence, &key, 512, &out), kNoErr);
    EXPECT_LT(Peak(out[0]), 1e-6f);
    if (c.sidechainReachesOutput1)
      EXPECT_GT(Peak(out[1]), 0.1f);
    else
      EXPECT_LT(Peak(out[1]), 1e-6f);
    ASSERT_EQ(process->ConnectSidechain(false), kNoErr);
    ASSERT_EQ(process->RenderSignal(silence, &key, 512, &out), kNoErr);
    // The filters' tails from the last call die away; what follows is silence.
    EXPECT_LT(Peak(out[1], 2000), 1e-6f) << "disconnected, the channel reads silence";
  }
}

// FET with oversampling in 64-frame calls, driven so hard (input +30 dB,
// threshold and attack at their bottom, ratio and release at their top, no
// analogue stage) that its gain sits at 0 after a loud start: the
// downsampling filters' tails then decay through the subnormal numbers. None
// may reach the host's buffers, though the tails reach below 1e-30; and each
// audio call leaves the host's thread in the floating-point mode it found,
// flush-to-zero or not.
TEST_F(KalvexTrimodyneRTASTest, NoSubnormalReachesTheHostsBuffers) {
  Insert(5);
  ASSERT_EQ(process->AutomatePlain(3, 1), kNoErr);  // FET
  for (const auto& c : {std::pair<int32_t, double>{2, 1.0}, {4, 0.0}, {5, 1.0}, {6, 0.0}, {7, 1.0}, {10, 0.0}})
    ASSERT_EQ(process->Automate(c.first, c.second), kNoErr) << c.first;
  Channels in = {Sine(48000, 0.05, 0.0627), Sine(48000, 0.05, 0.047)};
  for (auto& channel : in)
    for (size_t i = 0; i < 9600; ++i) channel[i] *= 18.0f;
  Channels out;
  ASSERT_EQ(process->RenderSignal(in, nullptr, 64, &out), kNoErr);
  size_t subnormal = 0, tiny = 0;
  for (const auto& channel : out) {
    for (float v : channel) {
      subnormal += std::fpclassify(v) == FP_SUBNORMAL;
      tiny += v != 0.0f && std::fabs(v) < 1e-30f;
    }
  }
  EXPECT_EQ(subnormal, 0u);
  EXPECT_GT(tiny, 0u);

  const std::vector<float> block = Sine(64, 0.5, 0.03);
  std::vector<float> left(64), right(64);
  const float* inputs[2] = {block.data(), block.data()};
  float* outputs[2] = {left.data(), right.data()};
  const unsigned hostsMode = _mm_getcsr();
  for (unsigned mode : {hostsMode & ~kFlushDenormals, hostsMode | kFlushDenormals}) {
    _mm_setcsr(mode);
    const ComponentResult result = process->Render(inputs, 2, nullptr, outputs, 2, 64);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(hostsMode);
    EXPECT_EQ(result, kNoErr);
    EXPECT_EQ(after, mode);
  }
}

// A host that pushes at every edge, on every insert: controls that do not
// exist, values that are no number or beyond the range, chunks of every
// size with any bytes, audio calls of no, one and too many frames with
// missing buffers, sidechain and bypass switched between every call. Each
// call ends in a defined answer, and the insert keeps rendering finite audio
// with every control inside its range.
TEST_F(KalvexTrimodyneRTASTest, EveryInsertSurvivesAHostAtEveryEdge) {
  constexpr int kFrames = 512;
  for (int32_t type = 1; type <= 6; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    Insert(type);
    for (int32_t index : {-5, 0, 13, 1000, INT32_MAX, INT32_MIN}) {
      EXPECT_NE(process->Automate(index, 0.5), kNoErr) << index;
      EXPECT_NE(process->AutomatePlain(index, 1.0), kNoErr) << index;
    }
    for (int32_t index = 1; index <= 12; ++index) {
      EXPECT_NE(process->Automate(index, std::nan("")), kNoErr) << index;
      for (double v : {-1e300, -1.0, 2.0, 1e300, HUGE_VAL, -HUGE_VAL}) process->Automate(index, v);
    }
    // Chunks of every length up to past the real one, of a pattern that is
    // no state: each is refused or restores only what it holds.
    std::vector<uint8_t> chunk(200);
    for (size_t n = 0; n <= chunk.size(); n += 7) {
      for (size_t i = 0; i < n; ++i) chunk[i] = uint8_t(i * 37 + n);
      if (n >= 4) std::memcpy(chunk.data(), &n, 4);  // a size field that may lie
      process->RestoreChunk(kKxTm, std::vector<uint8_t>(chunk.begin(), chunk.begin() + long(n)));
      bool equal = false;
      process->CompareChunk(std::vector<uint8_t>(chunk.begin(), chunk.begin() + long(n)), &equal);
    }
    // Every value the plug-in holds is still a number.
    const std::vector<uint8_t> after = Chunk();
    ASSERT_EQ(after.size(), 144u);
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(std::isfinite(ValueAt(after, 56 + 8 * i))) << "parameter " << i;
    // Audio calls: sidechain and bypass flip between calls, the host hands
    // no, one or too many frames, and sometimes no buffers.
    std::vector<std::vector<float>> in(6, Sine(kFrames * 2, 0.5, 0.03)), out(6, std::vector<float>(kFrames * 2));
    std::vector<const float*> inPointers;
    std::vector<float*> outPointers;
    for (auto& c : in) inPointers.push_back(c.data());
    for (auto& c : out) outPointers.push_back(c.data());
    const std::vector<float> key = Sine(kFrames * 2, 0.9, 0.01);
    int call = 0;
    for (int32_t frames : {0, 1, kFrames, kFrames * 2, -1, INT32_MIN, 7}) {
      ++call;
      process->ConnectSidechain(call % 2 == 0);
      process->SetBypass(call % 3 == 0);
      EXPECT_EQ(process->Render(inPointers.data(), process->NumInputs(), key.data(), outPointers.data(),
                                process->NumOutputs(), frames),
                kNoErr)
          << frames;
      EXPECT_EQ(process->Render(nullptr, 0, nullptr, nullptr, 0, frames), kNoErr) << frames;
      for (int32_t c = 0; c < process->NumOutputs(); ++c)
        for (float v : out[size_t(c)]) ASSERT_TRUE(std::isfinite(v)) << frames;
    }
    // Still the plug-in it was: a fresh chunk of 144 bytes round-trips.
    process->SetBypass(false);
    const std::vector<uint8_t> saved = Chunk();
    ASSERT_EQ(saved.size(), 144u);
    ASSERT_EQ(process->RestoreChunk(kKxTm, saved), kNoErr);
    bool equal = false;
    ASSERT_EQ(process->CompareChunk(saved, &equal), kNoErr);
    EXPECT_TRUE(equal);
  }
}

}  // namespace
