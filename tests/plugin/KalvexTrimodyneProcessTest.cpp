// Block processing: the chain around the chosen model, the stereo test and
// the sidechain pair it chooses, the meter readings, blocks of any length,
// and a block with a non-finite sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "PlugProbe.h"

namespace {

using plugtest::PlugProbe;

// The host's channels for one block: inputs 0, 1 main, 2, 3 sidechain.
struct Block {
  explicit Block(int frames) : n(frames), in(4, std::vector<double>(static_cast<size_t>(frames))),
                               out(2, std::vector<double>(static_cast<size_t>(frames), 777.0)) {}
  void Noise(std::mt19937& random, double amplitude) {
    std::uniform_real_distribution<double> d(-amplitude, amplitude);
    for (auto& channel : in)
      for (double& x : channel) x = d(random);
  }
  void Run(KalvexTrimodyne& plug, bool inPlace = false) { RunInBlocks(plug, n, inPlace); }
  // The same as host blocks of `length` frames, the last one shorter where
  // the frames run out; an empty block is still one call.
  void RunInBlocks(KalvexTrimodyne& plug, int length, bool inPlace) {
    if (inPlace) {
      out[0] = in[0];
      out[1] = in[1];
    }
    int at = 0;
    do {
      const int frames = std::min(length, n - at);
      double* outs[2] = {out[0].data() + at, out[1].data() + at};
      double* ins[4] = {inPlace ? outs[0] : in[0].data() + at, inPlace ? outs[1] : in[1].data() + at,
                        in[2].data() + at, in[3].data() + at};
      plug.ProcessDoubleReplacing(ins, outs, frames);
      at += frames;
    } while (at < n);
  }
  int n;
  std::vector<std::vector<double>> in, out;
};

// The readings one block hands to the meters.
struct Readings {
  double inL = 0, inR = 0, outL = 0, outR = 0, gainReduction = 1;
};

Readings MeterReadings(const PlugProbe& plug) {
  return {plug.ControlValue(PlugProbe::kInL), plug.ControlValue(PlugProbe::kInR),
          plug.ControlValue(PlugProbe::kOutL), plug.ControlValue(PlugProbe::kOutR),
          plug.ControlValue(PlugProbe::kGR)};
}

// The processing chain as written out step by step, over the whole block in
// one pass, on a model of its own (a copy of the plug-in's).
template <class Model>
class ReferenceChain {
 public:
  explicit ReferenceChain(const Model& model) : mModel(std::make_unique<Model>(model)) {}

  Readings Run(Block& b, double inGain, double outGain) {
    const size_t n = static_cast<size_t>(b.n);
    bool differ = false;
    for (size_t i = 0; i < n; ++i) differ |= std::signbit(b.in[0][i]) != std::signbit(b.in[1][i]) || b.in[0][i] != b.in[1][i];
    if (differ) mModel->setStereo(true);
    const std::vector<double>& sideR = differ ? b.in[3] : b.in[2];
    std::vector<double> main(2 * n + 1), side(2 * n + 1);
    for (size_t i = 0; i < n; ++i) {
      main[2 * i] = b.in[0][i];
      main[2 * i + 1] = b.in[1][i];
      side[2 * i] = b.in[2][i];
      side[2 * i + 1] = sideR[i];
    }
    Readings r;
    for (size_t s = 0; s < 2 * n; ++s) main[s] *= inGain;
    for (size_t i = 0; i < n; ++i) {
      if (main[2 * i] > r.inL) r.inL = main[2 * i];
      if (main[2 * i + 1] > r.inR) r.inR = main[2 * i + 1];
    }
    for (size_t s = 0; s < 2 * n; ++s) main[s] += 1e-24;
    mModel->process(main.data(), b.n, side.data());
    r.gainReduction = static_cast<float>(mModel->gainReduction);
    for (size_t s = 0; s < 2 * n; ++s) main[s] *= outGain;
    for (size_t i = 0; i < n; ++i) {
      if (main[2 * i] > r.outL) r.outL = main[2 * i];
      if (main[2 * i + 1] > r.outR) r.outR = main[2 * i + 1];
      b.in[0][i] = main[2 * i];  // the expected outputs, where the test reads them
      b.in[1][i] = main[2 * i + 1];
    }
    return r;
  }

 private:
  std::unique_ptr<Model> mModel;
};

struct ChainCase {
  const char* name;
  int model;
  double oversampling, analogue, external;
  double threshold, ratio;
  bool inPlace;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class Chain : public ::testing::TestWithParam<ChainCase> {};

template <class Model>
void CompareWithReference(PlugProbe& plug, const Model& model, bool inPlace) {
  ReferenceChain<Model> reference(model);
  const double inGain = plug.GetParam(kInputGain)->DBToAmp();
  const double outGain = plug.GetParam(kOutputGain)->DBToAmp();
  std::mt19937 random(11);
  // Short, empty, the core's piece size and either side of it, mono,
  // several pieces long, and every remainder of the core's passes, which
  // take frames four and two at a time.
  const int lengths[] = {64, 1, 0, 1023, 1024, 1025, 700, 6000, 9000, 333, 2, 3, 5, 6, 7, 513, 514, 515};
  for (int block = 0; block < static_cast<int>(std::size(lengths)); ++block) {
    SCOPED_TRACE(::testing::Message() << "block " << block << " of " << lengths[block] << " frames");
    Block b(lengths[block]);
    b.Noise(random, 0.4);
    if (block == 4) b.in[1] = b.in[0];  // mono material: sidechain is input 2 alone
    Block expected = b;
    b.Run(plug, inPlace);
    const Readings want = reference.Run(expected, inGain, outGain);
    for (int i = 0; i < b.n; ++i) {
      ASSERT_EQ(b.out[0][static_cast<size_t>(i)], expected.in[0][static_cast<size_t>(i)]) << "frame " << i;
      ASSERT_EQ(b.out[1][static_cast<size_t>(i)], expected.in[1][static_cast<size_t>(i)]) << "frame " << i;
    }
    const Readings got = MeterReadings(plug);
    EXPECT_EQ(got.inL, want.inL);
    EXPECT_EQ(got.inR, want.inR);
    EXPECT_EQ(got.outL, want.outL);
    EXPECT_EQ(got.outR, want.outR);
    EXPECT_EQ(got.gainReduction, want.gainReduction);
  }
}

TEST_P(Chain, EqualsOnePassOverTheWholeBlock) {
  const ChainCase& c = GetParam();
  PlugProbe plug;
  plug.AttachStandInEditor();
  plug.GetParam(kModelType)->Set(c.model);
  plug.GetParam(kOversampling)->Set(c.oversampling);
  plug.GetParam(kAnalogEmulation)->Set(c.analogue);
  plug.GetParam(kExternalSidechain)->Set(c.external);
  plug.GetParam(kThreshold)->Set(c.threshold);
  plug.GetParam(kRatio)->Set(c.ratio);
  plug.GetParam(kInputGain)->Set(3.0);
  plug.GetParam(kOutputGain)->Set(-2.5);
  plug.GetParam(kSidechainFilter)->Set(140.0);
  plug.SetUpLikeHost();
  switch (c.model) {
    case kModelVCA: CompareWithReference(plug, plug.VCA(), c.inPlace); break;
    case kModelFET: CompareWithReference(plug, plug.FET(), c.inPlace); break;
    default: CompareWithReference(plug, plug.Opto(), c.inPlace); break;
  }
}

// A host's 32-bit samples, read and written by the plug-in itself, give
// exactly the 64-bit path's output on the same (widened) samples, rounded
// once, and the same meter readings.
TEST_P(Chain, FloatSamplesGiveTheDoublePathRoundedOnce) {
  const ChainCase& c = GetParam();
  PlugProbe wide, narrow;
  for (PlugProbe* p : {&wide, &narrow}) {
    p->AttachStandInEditor();
    p->GetParam(kModelType)->Set(c.model);
    p->GetParam(kOversampling)->Set(c.oversampling);
    p->GetParam(kAnalogEmulation)->Set(c.analogue);
    p->GetParam(kExternalSidechain)->Set(c.external);
    p->GetParam(kThreshold)->Set(c.threshold);
    p->GetParam(kRatio)->Set(c.ratio);
    p->GetParam(kInputGain)->Set(3.0);
    p->GetParam(kOutputGain)->Set(-2.5);
    p->SetUpLikeHost();
  }
  // The analogue stages draw their parts when set up: the same for both.
  narrow.VCA() = wide.VCA();
  narrow.FET() = wide.FET();
  narrow.Opto() = wide.Opto();
  std::mt19937 random(17);
  const int lengths[] = {64, 1, 0, 1025, 700, 3000, 333, 2, 3, 6, 7, 514, 515};
  for (int block = 0; block < static_cast<int>(std::size(lengths)); ++block) {
    SCOPED_TRACE(::testing::Message() << "block " << block);
    const size_t n = static_cast<size_t>(lengths[block]);
    Block b(lengths[block]);
    b.Noise(random, 0.4);
    if (block == 3) b.in[1] = b.in[0];
    std::vector<std::vector<float>> in(4), out(2, std::vector<float>(n, 777.0f));
    for (size_t ch = 0; ch < 4; ++ch) {
      for (double& x : b.in[ch]) x = static_cast<float>(x);  // both see the same values
      in[ch].assign(b.in[ch].begin(), b.in[ch].end());
    }
    b.Run(wide, c.inPlace);
    float* ins[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    if (c.inPlace) {
      out[0] = in[0];
      out[1] = in[1];
      ins[0] = outs[0];
      ins[1] = outs[1];
    }
    narrow.ProcessSingleReplacing(ins, outs, lengths[block]);
    for (size_t ch = 0; ch < 2; ++ch) {
      for (size_t i = 0; i < n; ++i) {
        const float expected = static_cast<float>(b.out[ch][i]);
        ASSERT_EQ(0, std::memcmp(&out[ch][i], &expected, sizeof expected)) << "channel " << ch << " frame " << i;
      }
    }
    const Readings w = MeterReadings(wide), r = MeterReadings(narrow);
    EXPECT_EQ(r.inL, w.inL);
    EXPECT_EQ(r.inR, w.inR);
    EXPECT_EQ(r.outL, w.outL);
    EXPECT_EQ(r.outR, w.outR);
    EXPECT_EQ(r.gainReduction, w.gainReduction);
  }
  EXPECT_EQ(narrow.VCA().gain, wide.VCA().gain);
  EXPECT_EQ(narrow.VCA().stereo, wide.VCA().stereo);
}

INSTANTIATE_TEST_SUITE_P(
    Models, Chain,
    // Each model with each of the four ways through it (plain, analogue
    // stage, oversampling, both), the sidechain and in-place buffers spread
    // over them.
    ::testing::Values(ChainCase{"VCADefaults", kModelVCA, 1, 1, 0, 0, 1, false},
                      ChainCase{"VCACompressingSidechain", kModelVCA, 1, 1, 1, -30, 6, false},
                      ChainCase{"VCAPlain", kModelVCA, 0, 0, 0, -35, 8, false},
                      ChainCase{"VCAPlainSidechainInPlace", kModelVCA, 0, 0, 1, -30, 4, true},
                      ChainCase{"VCAAnalogueOnlyInPlace", kModelVCA, 0, 1, 0, -30, 6, true},
                      ChainCase{"VCAOversampledOnly", kModelVCA, 1, 0, 0, -30, 6, false},
                      ChainCase{"FETCompressingInPlace", kModelFET, 1, 1, 0, -40, 12, true},
                      ChainCase{"FETPlain", kModelFET, 0, 0, 0, -40, 8, false},
                      ChainCase{"FETPlainSidechain", kModelFET, 0, 0, 1, -30, 4, false},
                      ChainCase{"FETAnalogueOnlySidechain", kModelFET, 0, 1, 1, -30, 4, false},
                      ChainCase{"FETOversampledOnlyInPlace", kModelFET, 1, 0, 0, -40, 12, true},
                      ChainCase{"OptoPlainInPlace", kModelOpto, 0, 0, 0, -40, 1, true},
                      ChainCase{"OptoAnalogueOnly", kModelOpto, 0, 1, 0, -40, 1, false},
                      ChainCase{"OptoOversampledSidechainInPlace", kModelOpto, 1, 0, 1, -45, 1, true},
                      ChainCase{"OptoDefaultsSidechain", kModelOpto, 1, 1, 1, -40, 1, false}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// ---- Each way through the core: host blocks of any length, a bad sample ----

// One case per way a block takes: VCA at the host rate runs the core's
// passes over the work block around its own loop (the sidechain pair read
// into a block of its own, the analogue stage in the work block); FET and
// OPTO run one loop frame by frame on the host's channels, after the
// analogue stage has had the block; oversampled, every model runs frame by
// frame at the raised rate.
struct PathCase {
  const char* name;
  int model;
  double oversampling, analogue, external;
  bool inPlace;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class Paths : public ::testing::TestWithParam<PathCase> {
 protected:
  // Compressing the test signals clearly, the detector high-pass on.
  static std::unique_ptr<PlugProbe> Make(const PathCase& c) {
    auto p = std::make_unique<PlugProbe>();
    p->AttachStandInEditor();
    p->GetParam(kModelType)->Set(c.model);
    p->GetParam(kOversampling)->Set(c.oversampling);
    p->GetParam(kAnalogEmulation)->Set(c.analogue);
    p->GetParam(kExternalSidechain)->Set(c.external);
    p->GetParam(kThreshold)->Set(-35.0);
    p->GetParam(kRatio)->Set(8.0);
    p->GetParam(kInputGain)->Set(3.0);
    p->GetParam(kOutputGain)->Set(-2.5);
    p->GetParam(kSidechainFilter)->Set(140.0);
    p->SetUpLikeHost();
    return p;
  }
  // The analogue stages draw their parts when set up: a twin takes the
  // other's models.
  static std::unique_ptr<PlugProbe> Twin(const PathCase& c, PlugProbe& of) {
    auto p = Make(c);
    p->VCA() = of.VCA();
    p->FET() = of.FET();
    p->Opto() = of.Opto();
    return p;
  }
  // Noise whose level steps every 600 frames, so that the gain computer
  // attacks and releases.
  static Block Program(int n, unsigned seed) {
    std::mt19937 random(seed);
    Block b(n);
    b.Noise(random, 0.5);
    for (auto& channel : b.in)
      for (size_t i = 0; i < channel.size(); ++i) channel[i] *= (i / 600) % 2 ? 0.1 : 1.0;
    return b;
  }
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first frame at which the outputs differ in any bit, or -1.
int FirstDifference(const Block& a, const Block& b) {
  for (size_t i = 0; i < static_cast<size_t>(a.n); ++i) {
    if (!SameBits(a.out[0][i], b.out[0][i]) || !SameBits(a.out[1][i], b.out[1][i])) return static_cast<int>(i);
  }
  return -1;
}

TEST_P(Paths, BlocksOfEveryLengthEqualOneBlock) {
  // In one block the core's pieces of 1024 frames and the last one of 528
  // leave no frame over from its passes four at a time; the other runs
  // leave every remainder, also in a second piece (1026).
  const PathCase& c = GetParam();
  auto pristine = Make(c);
  const Block signal = Program(3600, 31);
  Block one = signal;
  auto whole = Twin(c, *pristine);
  one.Run(*whole, c.inPlace);
  ASSERT_LT(whole->ControlValue(PlugProbe::kGR), 0.8);  // the gain computer is at work
  for (const int length : {1, 2, 3, 5, 6, 7, 513, 514, 515, 1026}) {
    Block split = signal;
    auto plug = Twin(c, *pristine);
    split.RunInBlocks(*plug, length, c.inPlace);
    EXPECT_EQ(FirstDifference(split, one), -1) << "first frame that differs, in blocks of " << length;
  }
}

TEST_P(Paths, FramesBeforeANonFiniteSampleAreTheTwinsWithoutIt) {
  // The bad sample sits in the second of the core's pieces of the block:
  // every frame before it, in that piece and in the first, must be what a
  // twin gives for the same frames without it; nothing after it leaves
  // non-finite (the bad sample itself may, where it meets no state on its
  // way out and so is not looked for).
  const PathCase& c = GetParam();
  struct Bad {
    size_t input;
    double value;
  };
  const Bad bads[] = {{0, std::numeric_limits<double>::quiet_NaN()}, {3, std::numeric_limits<double>::infinity()}};
  const size_t at = 1300;
  for (const Bad& bad : bads) {
    if (bad.input >= 2 && !c.external) continue;  // a sidechain nobody reads
    SCOPED_TRACE(::testing::Message() << "input " << bad.input << " " << bad.value);
    auto hit = Make(c);
    auto twin = Twin(c, *hit);
    Block before = Program(700, 37), a = Program(1500, 41);
    Block twinBefore = before, b = a;
    a.in[bad.input][at] = bad.value;
    before.Run(*hit, c.inPlace);
    twinBefore.Run(*twin, c.inPlace);
    a.Run(*hit, c.inPlace);
    b.Run(*twin, c.inPlace);
    ASSERT_LT(twin->ControlValue(PlugProbe::kGR), 0.8);
    for (size_t ch = 0; ch < 2; ++ch) {
      SCOPED_TRACE(::testing::Message() << "channel " << ch);
      for (size_t i = 0; i < at; ++i) ASSERT_TRUE(SameBits(a.out[ch][i], b.out[ch][i])) << "frame " << i;
      for (size_t i = at + 1; i < a.out[ch].size(); ++i) ASSERT_TRUE(std::isfinite(a.out[ch][i])) << "frame " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Core, Paths,
    ::testing::Values(PathCase{"VCAPlain", kModelVCA, 0, 0, 0, false},
                      PathCase{"VCASidechainInPlace", kModelVCA, 0, 0, 1, true},
                      PathCase{"VCAAnalogue", kModelVCA, 0, 1, 0, false},
                      PathCase{"FETPlainInPlace", kModelFET, 0, 0, 0, true},
                      PathCase{"OptoSidechain", kModelOpto, 0, 0, 1, false},
                      PathCase{"FETAnalogueInPlace", kModelFET, 0, 1, 0, true},
                      PathCase{"VCAOversampled", kModelVCA, 1, 0, 0, false},
                      PathCase{"FETOversampledSidechainInPlace", kModelFET, 1, 0, 1, true},
                      PathCase{"OptoOversampledAnalogue", kModelOpto, 1, 1, 0, false}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// ---- Closed forms on the plain path: VCA at ratio 1 has a gain of exactly 1 ----

class PlainPath : public ::testing::Test {
 protected:
  void SetUp() override { SetUpPlain(plug); }
  // Stand-in meters; no oversampling and no analogue stage.
  static void SetUpPlain(PlugProbe& p) {
    p.AttachStandInEditor();
    p.GetParam(kOversampling)->Set(0);
    p.GetParam(kAnalogEmulation)->Set(0);
    p.SetUpLikeHost();
  }
  PlugProbe plug;
};

TEST_F(PlainPath, GainsAreExponentialsOfTheirDecibels) {
  struct Row {
    double inDb, outDb;
  };
  for (const Row& row : {Row{0, 0}, Row{30, -60}, Row{-60, 30}, Row{6.5, -1.2}}) {
    SCOPED_TRACE(row.inDb);
    plug.Change(kInputGain, row.inDb);
    plug.Change(kOutputGain, row.outDb);
    Block b(3);
    b.in[0] = {0.5, -0.25, 0.125};
    b.in[1] = {0.25, 0.5, -1.0};
    b.Run(plug);
    const double gIn = std::exp(row.inDb * 0.1151292546497), gOut = std::exp(row.outDb * 0.1151292546497);
    for (int ch = 0; ch < 2; ++ch) {
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.out[ch][i], b.in[ch][i] * gIn * gOut, 1e-15 * gIn * gOut);
      }
    }
    EXPECT_NEAR(plug.ControlValue(PlugProbe::kInL), std::min(0.5 * gIn, 1.0), 1e-15 * gIn);
    EXPECT_NEAR(plug.ControlValue(PlugProbe::kInR), std::min(0.5 * gIn, 1.0), 1e-15 * gIn);
    EXPECT_EQ(plug.ControlValue(PlugProbe::kGR), 1.0);
  }
  // At 0 dB both factors are exactly 1: only the two 1e-24 offsets (the
  // core's and the VCA model's) remain, on either channel.
  plug.Change(kInputGain, 0.0);
  plug.Change(kOutputGain, 0.0);
  // The third frame is the odd one after the pairs.
  Block b(3);
  b.in[0] = {0.0, 0.5, 0.0};
  b.in[1] = {0.5, 0.0, 0.0};
  b.Run(plug);
  EXPECT_EQ(b.out[0][0], 1e-24 + 1e-24);
  EXPECT_EQ(b.out[1][0], 0.5);
  EXPECT_EQ(b.out[0][1], 0.5);
  EXPECT_EQ(b.out[1][1], 1e-24 + 1e-24);
  EXPECT_EQ(b.out[0][2], 1e-24 + 1e-24);
  EXPECT_EQ(b.out[1][2], 1e-24 + 1e-24);
}

TEST_F(PlainPath, PeaksArePositiveAndIgnoreNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // VCA's passes over the block and FET's frame by frame; a NaN that comes
  // after the peak on the same channel, and blocks of pairs and with an odd
  // frame.
  for (const int model : {kModelVCA, kModelFET}) {
    for (const int n : {6, 7}) {
      SCOPED_TRACE(::testing::Message() << "model " << model << ", " << n << " frames");
      PlugProbe p;
      p.GetParam(kModelType)->Set(model);
      SetUpPlain(p);
      Block b(n);
      b.in[0] = {-0.9, -0.2, -1.0, -0.5, -0.1, -0.3, -0.4};  // only negative
      b.in[1] = {0.2, 0.7, nan, 0.1, -0.8, nan, nan};        // NaN never replaces
      b.in[0].resize(static_cast<size_t>(n));
      b.in[1].resize(static_cast<size_t>(n));
      b.Run(p);
      EXPECT_EQ(p.ControlValue(PlugProbe::kInL), 0.0);
      EXPECT_EQ(p.ControlValue(PlugProbe::kInR), 0.7);
      EXPECT_EQ(p.ControlValue(PlugProbe::kOutL), 0.0);
      // Silence reads 0: the core's offset comes after the input reading.
      Block silence(n);
      silence.Run(p);
      EXPECT_EQ(p.ControlValue(PlugProbe::kInL), 0.0);
      EXPECT_EQ(p.ControlValue(PlugProbe::kInR), 0.0);
    }
  }

  PlugProbe square;
  SetUpPlain(square);
  Block sq(8);
  for (size_t i = 0; i < 8; ++i) sq.in[0][i] = sq.in[1][i] = (i / 2) % 2 ? -1.0 : 1.0;
  sq.Run(square);
  EXPECT_EQ(square.ControlValue(PlugProbe::kInL), 1.0);
  EXPECT_EQ(square.ControlValue(PlugProbe::kOutR), 1.0);
  // Above 1 the meters read 1: a control holds 0 to 1.
  square.Change(kInputGain, 12.0);
  sq.Run(square);
  EXPECT_EQ(square.ControlValue(PlugProbe::kInL), 1.0);
}

TEST_F(PlainPath, EmptyBlockReadsZeroAndTheModelsGainReduction) {
  Block loud(16);
  for (auto& ch : loud.in) ch.assign(16, 0.9);
  loud.Run(plug);
  ASSERT_GT(plug.ControlValue(PlugProbe::kInL), 0.0);
  Block empty(0);
  empty.Run(plug);
  const Readings r = MeterReadings(plug);
  EXPECT_EQ(r.inL, 0.0);
  EXPECT_EQ(r.inR, 0.0);
  EXPECT_EQ(r.outL, 0.0);
  EXPECT_EQ(r.outR, 0.0);
  EXPECT_EQ(r.gainReduction, 1.0);
  EXPECT_FALSE(plug.VCA().stereo);  // nothing compared, nothing differed
}

TEST_F(PlainPath, NegativeBlockLengthTouchesNothing) {
  Block b(4);
  b.Noise(*std::make_unique<std::mt19937>(3), 1.0);
  double* ins[4] = {b.in[0].data(), b.in[1].data(), b.in[2].data(), b.in[3].data()};
  double* outs[2] = {b.out[0].data(), b.out[1].data()};
  const double envelope = plug.VCA().envelope;
  plug.ProcessDoubleReplacing(ins, outs, -5);
  plug.ProcessDoubleReplacing(nullptr, outs, 4);
  plug.ProcessDoubleReplacing(ins, nullptr, 4);
  for (const auto& ch : b.out)
    for (double x : ch) EXPECT_EQ(x, 777.0);
  EXPECT_EQ(plug.VCA().envelope, envelope);
  EXPECT_FALSE(plug.VCA().stereo);
}

TEST(GainReductionReading, RoundedToSinglePrecision) {
  PlugProbe plug;
  plug.AttachStandInEditor();
  plug.GetParam(kModelType)->Set(kModelFET);
  plug.GetParam(kThreshold)->Set(-20.0);
  plug.GetParam(kRatio)->Set(4.0);
  plug.SetUpLikeHost();
  std::mt19937 random(5);
  Block b(512);
  b.Noise(random, 0.5);
  b.Run(plug);
  const double model = plug.FET().gainReduction;
  ASSERT_GT(model, 0.0);
  ASSERT_LT(model, 0.99);
  ASSERT_NE(model, static_cast<double>(static_cast<float>(model)));
  EXPECT_EQ(plug.ControlValue(PlugProbe::kGR), static_cast<double>(static_cast<float>(model)));
}

// ---- The stereo test and the sidechain pair ----

TEST(StereoTest, AnyDifferingByteSwitchesAllModelsForGood) {
  PlugProbe plug;
  plug.SetUpLikeHost();
  Block same(32);
  for (size_t i = 0; i < 32; ++i) same.in[0][i] = same.in[1][i] = std::sin(0.1 * static_cast<double>(i));
  same.in[3].assign(32, 0.7);  // a different input 3 does not count
  same.Run(plug);
  EXPECT_FALSE(plug.VCA().stereo || plug.FET().stereo || plug.Opto().stereo);

  Block zeros(32);
  zeros.in[1][31] = -0.0;  // +0.0 against -0.0 in the last frame
  zeros.Run(plug);
  EXPECT_TRUE(plug.VCA().stereo && plug.FET().stereo && plug.Opto().stereo);

  same.Run(plug);
  EXPECT_TRUE(plug.VCA().stereo && plug.FET().stereo && plug.Opto().stereo);
}

TEST(StereoTest, FloatInputsCompareAsTheDoublesTheyWidenTo) {
  // A signalling NaN and the quiet NaN of the same payload differ as floats
  // but widen to the same double: as in a 64-bit host, that is no difference.
  PlugProbe plug;
  plug.SetUpLikeHost();
  std::vector<float> left(16, 0.25f), right = left, out0(16), out1(16);
  const std::uint32_t signalling = 0x7f800001u, quiet = 0x7fc00001u;
  std::memcpy(&left[5], &signalling, sizeof signalling);
  std::memcpy(&right[5], &quiet, sizeof quiet);
  const double wideLeft = left[5], wideRight = right[5];
  ASSERT_EQ(0, std::memcmp(&wideLeft, &wideRight, sizeof wideLeft));
  float* ins[4] = {left.data(), right.data(), left.data(), left.data()};
  float* outs[2] = {out0.data(), out1.data()};
  plug.ProcessSingleReplacing(ins, outs, 16);
  EXPECT_FALSE(plug.VCA().stereo || plug.FET().stereo || plug.Opto().stereo);

  right[5] = left[5] = 0.25f;
  right[9] = -0.0f;
  left[9] = 0.0f;
  plug.ProcessSingleReplacing(ins, outs, 16);
  EXPECT_TRUE(plug.VCA().stereo && plug.FET().stereo && plug.Opto().stereo);
}

// With the external sidechain driving the detector, what input 3 carries
// shows whether it was the sidechain's right channel.
class SidechainPair : public ::testing::Test {
 protected:
  // Output of one block through a fresh plug-in whose models are copies of
  // the first one's, with input 3 as given.
  std::vector<double> Output(bool mainDiffers, double input3) {
    if (!plug) {
      plug = std::make_unique<PlugProbe>();
      plug->GetParam(kExternalSidechain)->Set(1);
      plug->GetParam(kThreshold)->Set(-50.0);
      plug->GetParam(kRatio)->Set(10.0);
      plug->SetUpLikeHost();
    }
    PlugProbe copy;
    copy.SetUpLikeHost();
    copy.VCA() = plug->VCA();
    Block b(256);
    for (size_t i = 0; i < 256; ++i) {
      b.in[0][i] = b.in[1][i] = 0.3 * std::sin(0.05 * static_cast<double>(i));
      b.in[2][i] = 0.1 * std::sin(0.2 * static_cast<double>(i));
    }
    if (mainDiffers) b.in[1][0] = -b.in[1][0] + 0.01;
    b.in[3].assign(256, input3);
    b.Run(copy);
    return b.out[0];
  }
  std::unique_ptr<PlugProbe> plug;
};

TEST_F(SidechainPair, InputTwoAloneWhileTheMainInputsAreIdentical) {
  EXPECT_EQ(Output(false, 0.0), Output(false, 0.9));
}

TEST_F(SidechainPair, InputsTwoAndThreeOnceTheyDiffer) {
  EXPECT_NE(Output(true, 0.0), Output(true, 0.9));
}

// ---- Only the chosen model runs ----

TEST(ModelChoice, OnlyTheChosenModelRunsAndTheOthersKeepTheirState) {
  PlugProbe plug;
  plug.AttachStandInEditor();
  plug.GetParam(kThreshold)->Set(-40.0);
  plug.GetParam(kRatio)->Set(10.0);
  plug.SetUpLikeHost();
  std::mt19937 random(9);
  Block b(300);
  b.Noise(random, 0.8);
  b.Run(plug);  // VCA
  const double vcaEnvelope = plug.VCA().envelope, vcaGR = plug.VCA().gainReduction;
  ASSERT_LT(vcaGR, 1.0);
  const double fetEnvelope = plug.FET().envelope, optoEnvelope = plug.Opto().envelope;

  plug.Change(kModelType, kModelFET);
  b.Run(plug);
  EXPECT_EQ(plug.VCA().envelope, vcaEnvelope);
  EXPECT_EQ(plug.VCA().gainReduction, vcaGR);
  EXPECT_EQ(plug.Opto().envelope, optoEnvelope);
  EXPECT_NE(plug.FET().envelope, fetEnvelope);
  EXPECT_EQ(plug.ControlValue(PlugProbe::kGR), static_cast<double>(static_cast<float>(plug.FET().gainReduction)));
}

}  // namespace
