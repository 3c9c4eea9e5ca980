// What the three models share: empty and long blocks, the oversampling
// switch, the detector's sidechain and high-pass, the right channel's gain
// offset and the values before the first init.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "MakeModel.h"
#include "models/VCACompressor.h"
#include "models/VintageFETCompressor.h"
#include "models/VintageOptoCompressor.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Settings that make each model compress a signal around -10 dBFS.
void compressHard(VintageFETCompressor& m) {
  m.threshold = 0.05;
  m.ratio = 0.6;
  m.setAttack(0.2f);
  m.setRelease(0.1f);
}
void compressHard(VCACompressor& m) {
  m.threshold = 0.05;
  m.ratio = 8.0;
  m.setAttack(0.0f);
  m.setRelease(0.0f);
}
void compressHard(VintageOptoCompressor& m) { m.threshold = 0.05; }

constexpr bool addsOffset(const VintageFETCompressor*) { return false; }
constexpr bool addsOffset(const VCACompressor*) { return true; }
constexpr bool addsOffset(const VintageOptoCompressor*) { return true; }

// The analogue stage each model sets up: its type (0 VCA, 1 FET, 2 OPTO)
// and whether the 75 Hz section runs.
constexpr int stageType(const VCACompressor*) { return 0; }
constexpr int stageType(const VintageFETCompressor*) { return 1; }
constexpr int stageType(const VintageOptoCompressor*) { return 2; }

std::vector<double> program(int nFrames, double phase = 0.0) {
  std::vector<double> v(2 * nFrames);
  for (int i = 0; i < nFrames; ++i) {
    const double t = i / 48000.0;
    const double burst = (i / 2400) % 3 == 0 ? 0.9 : 0.2;  // 50 ms steps of level
    v[2 * i] = burst * std::sin(2 * kPi * 220 * t + phase);
    v[2 * i + 1] = burst * std::sin(2 * kPi * 330 * t + phase) * 0.8;
  }
  return v;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

template <class Model>
class ModelFrame : public ::testing::Test {
 protected:
  std::unique_ptr<Model> ready(bool oversampling, bool analogue) {
    auto m = makeModel<Model>(48000, oversampling);
    m->analogue = analogue;
    compressHard(*m);
    return m;
  }
};

using Models = ::testing::Types<VintageFETCompressor, VCACompressor, VintageOptoCompressor>;
struct ModelName {
  template <class T>
  static std::string GetName(int) {
    if (std::is_same_v<T, VintageFETCompressor>) return "FET";
    if (std::is_same_v<T, VCACompressor>) return "VCA";
    return "OPTO";
  }
};
TYPED_TEST_SUITE(ModelFrame, Models, ModelName);

TYPED_TEST(ModelFrame, ValuesBeforeTheFirstInit) {
  auto m = std::make_unique<TypeParam>();
  EXPECT_EQ(m->sampleRate, 44100);
  EXPECT_EQ(m->oversamplingFactor, 3);
  EXPECT_FALSE(m->oversampling);
  EXPECT_FALSE(m->analogue);
  EXPECT_FALSE(m->externalSidechain);
  EXPECT_FALSE(m->stereo);
  EXPECT_EQ(m->sidechainFreq, 0.0);
  EXPECT_EQ(m->gainReduction, 1.0);
  EXPECT_EQ(m->gain, 1.0);
  EXPECT_EQ(m->envelope, 0.0);
  EXPECT_EQ(m->threshold, 0.0);
}

TYPED_TEST(ModelFrame, RightGainOffsetIsDrawnFromRand) {
  for (unsigned seed : {1u, 7u, 12345u, 99u}) {
    std::srand(seed);
    const int k = std::rand() % 200 + 1;
    const double expected = k > 100 ? k / 100.0 * 0.5 * 0.01 : -(k / 100.0 * 0.5 * 0.01);
    std::srand(seed);
    auto m = std::make_unique<TypeParam>();
    EXPECT_EQ(m->rightGainOffset, expected);
    EXPECT_NE(m->rightGainOffset, 0.0);
    const double offset = m->rightGainOffset;
    m->init(48000);
    m->setOversampling(true);
    EXPECT_EQ(m->rightGainOffset, offset);
  }
}

TYPED_TEST(ModelFrame, RightGainOffsetSignTurnsAbove100) {
  // k = rand() % 200 + 1: -k / 20000 up to k = 100, +k / 20000 from 101 on.
  // A seed is searched for each k at the ends and at the turn.
  struct Case {
    int k;
    double offset;
  };
  for (Case c : {Case{1, -0.00005}, Case{100, -0.005}, Case{101, 0.00505}, Case{200, 0.01}}) {
    unsigned seed = 1;
    for (;; ++seed) {
      std::srand(seed);
      if (std::rand() % 200 + 1 == c.k) break;
    }
    std::srand(seed);
    auto m = std::make_unique<TypeParam>();
    EXPECT_DOUBLE_EQ(m->rightGainOffset, c.offset) << "k " << c.k;
  }
}

TYPED_TEST(ModelFrame, ResamplingFiltersAreTheirDesignAtAnyRate) {
  // Chebyshev type II of order 6 whose stop band (9 dB down) starts at the
  // host's Nyquist frequency, 1/6 of the raised rate, whatever that rate:
  // unity at DC, -9 dB at 1/6, and the three transmission zeros at the
  // pre-warped 1 / cos(theta_k) times the band edge.
  for (int rate : {44100, 96000}) {
    auto m = makeModel<TypeParam>(rate, true);
    const double fc = 1.0 / 6.0;
    for (const auto* f : {&m->upsampleFilter, &m->sidechainUpsampleFilter, &m->downsampleFilter}) {
      EXPECT_NEAR(std::abs(f->Response(0.0)), 1.0, 1e-12) << rate;
      EXPECT_NEAR(std::abs(f->Response(fc)), std::pow(10.0, -9.0 / 20.0), 1e-12) << rate;
      for (int k = 0; k < 3; ++k) {
        const double w = 1.0 / std::cos(kPi * (2 * k + 1) / 12.0);
        EXPECT_NEAR(std::abs(f->Response(std::atan(w * std::tan(kPi * fc)) / kPi)), 0.0, 1e-9) << k;
      }
    }
  }
}

TYPED_TEST(ModelFrame, AnalogueStageIsSetUpForTheModelAtTheHostRate) {
  // The stage runs on the host-rate block before any upsampling, so the
  // oversampling switch sets it up for the host rate too. VCA: no 75 Hz
  // section, drive 0.005; FET and OPTO: the section, drive 0.5, the FET
  // with the two component values the other way round.
  const int type = stageType(static_cast<TypeParam*>(nullptr));
  for (bool oversampling : {false, true}) {
    auto m = makeModel<TypeParam>(48000, oversampling);
    const analogue_block& stage = m->analogueStage;
    EXPECT_EQ(stage.sampleRate, 48000);
    EXPECT_EQ(stage.lowPeakOn, type != 0);
    EXPECT_EQ(stage.sat.drive, type == 0 ? 0.005 : 0.5);
    EXPECT_EQ(stage.sat.componentL, type == 1 ? stage.componentB : stage.componentA);
    EXPECT_EQ(stage.sat.componentR, type == 1 ? stage.componentA : stage.componentB);
    if (type != 0) {
      EXPECT_NEAR(std::abs(stage.lowPeak.Response(75.0 / 48000.0)), std::pow(10.0, 0.8 / 20.0), 1e-12);
    }
  }
}

TYPED_TEST(ModelFrame, EmptyBlocksReportNoReduction) {
  auto m = this->ready(true, true);
  std::vector<double> block = program(256);
  m->process(block.data(), 256, block.data());
  ASSERT_LT(m->gainReduction, 1.0);
  const double gain = m->gain, envelope = m->envelope;
  double frame[2] = {0.5, -0.5};
  for (int n : {0, -1, -100000}) {
    m->gainReduction = 0.3;
    m->process(frame, n, frame);
    EXPECT_EQ(m->gainReduction, 1.0);
    EXPECT_EQ(frame[0], 0.5);
    EXPECT_EQ(frame[1], -0.5);
    EXPECT_EQ(m->gain, gain);
    EXPECT_EQ(m->envelope, envelope);
  }
}

TYPED_TEST(ModelFrame, LongBlocksEqualOneRunInPieces) {
  // 12000 frames in one call and in uneven pieces, with and without the
  // external sidechain: every stage carries its state across calls.
  for (bool oversampling : {true, false}) {
    for (bool external : {false, true}) {
      auto whole = this->ready(oversampling, true);
      whole->setStereo(true);
      whole->externalSidechain = external;
      whole->setSidechainFilter(0.2f);
      auto pieces = std::make_unique<TypeParam>(*whole);
      const int n = 12000;
      const std::vector<double> in = program(n), side = program(n, 1.0);
      std::vector<double> a = in, b = in, sa = side, sb = side;
      whole->process(a.data(), n, sa.data());
      double smallest = 1.0;
      const int sizes[] = {1, 511, 5461, 4096, 1931};
      int done = 0;
      for (int s : sizes) {
        pieces->process(b.data() + 2 * done, s, sb.data() + 2 * done);
        smallest = std::min(smallest, pieces->gainReduction);
        done += s;
      }
      ASSERT_EQ(done, n);
      EXPECT_TRUE(sameBits(a, b)) << "oversampling " << oversampling << " external " << external;
      EXPECT_TRUE(sameBits(side, sa));  // the sidechain is only read
      EXPECT_EQ(whole->gainReduction, smallest);
      EXPECT_LT(whole->gainReduction, 0.9);
      EXPECT_EQ(whole->gain, pieces->gain);
      EXPECT_EQ(whole->envelope, pieces->envelope);
    }
  }
}

TYPED_TEST(ModelFrame, OversampledChainEqualsItsBlockSteps) {
  // process runs the raised block frame by frame; the same model driven
  // through its analogue stage, upsample, compress and downsample over the
  // whole block must give the same bits.
  for (bool external : {false, true}) {
    auto fused = this->ready(true, false);
    fused->setStereo(true);
    fused->analogue = true;
    fused->externalSidechain = external;
    fused->setSidechainFilter(0.3f);
    auto steps = std::make_unique<TypeParam>(*fused);
    const int n = 6000;
    const std::vector<double> in = program(n), side = program(n, 0.5);
    std::vector<double> a = in, b = in, sa = side, sb = side;
    std::vector<double> raised(2 * 3 * n), raisedSide(2 * 3 * n);
    for (int rep = 0; rep < 2; ++rep) {
      fused->process(a.data(), n, sa.data());
      steps->analogueStage.setStereo(true);
      steps->analogueStage.process(b.data(), n);
      if (addsOffset(static_cast<TypeParam*>(nullptr))) {
        for (double& v : b) v += 1e-24;
      }
      steps->upsample(b.data(), raised.data(), n, false);
      if (external) steps->upsample(sb.data(), raisedSide.data(), n, true);
      steps->compress(raised.data(), raisedSide.data(), 3 * n);
      steps->downsample(raised.data(), b.data(), 3 * n);
      EXPECT_TRUE(sameBits(a, b)) << "external " << external << " block " << rep;
      EXPECT_EQ(fused->gainReduction, steps->gainReduction);
      EXPECT_EQ(fused->gain, steps->gain);
      EXPECT_EQ(fused->envelope, steps->envelope);
      EXPECT_LT(fused->gainReduction, 0.9);
    }
  }
}

TYPED_TEST(ModelFrame, SidechainIsIgnoredWhileInternal) {
  for (bool oversampling : {true, false}) {
    auto a = this->ready(oversampling, false);
    auto b = std::make_unique<TypeParam>(*a);
    std::vector<double> x = program(2000), y = x;
    std::vector<double> quiet(4000, 0.0), loud = program(2000, 2.0);
    a->process(x.data(), 2000, quiet.data());
    b->process(y.data(), 2000, loud.data());
    EXPECT_TRUE(sameBits(x, y));
  }
}

TYPED_TEST(ModelFrame, ExternalSidechainAndItsHighPass) {
  // Silent main signal, a constant sidechain: only the external detector
  // sees it, and the high-pass removes it again.
  const int n = 96000;  // two seconds: time for the filtered case to recover
  const std::vector<double> side(2 * n, 0.5);
  struct Case {
    bool external;
    float filter;
    bool compresses;
  };
  for (bool oversampling : {false, true}) {
    for (Case c : {Case{false, 0.0f, false}, Case{true, 0.0f, true}, Case{true, 1.0f, false}}) {
      // Oversampled, the constant's zero-stuffing images at the host rate
      // pass the resampling filter's shallow stop band and the high-pass.
      if (oversampling && c.filter > 0.0f) continue;
      auto m = this->ready(oversampling, false);
      m->externalSidechain = c.external;
      m->setSidechainFilter(c.filter);
      std::vector<double> main(2 * n, 0.0), s = side;
      m->process(main.data(), n - 4800, s.data());
      m->process(main.data(), 4800, s.data());  // the last 100 ms
      if (c.compresses)
        EXPECT_LT(m->gainReduction, 0.5) << "oversampling " << oversampling;
      else
        EXPECT_GT(m->gainReduction, 0.95) << "external " << c.external << " filter " << c.filter;
    }
  }
}

TYPED_TEST(ModelFrame, SidechainFilterActsOnTheInternalDetector) {
  // A loud 40 Hz tone with the internal detector at the host rate: at its
  // maximum (300 Hz) the high-pass takes 17.6 dB off the tone before the
  // detector, so the model compresses far less than with the filter off.
  // (Oversampled, the detector also sees the tone's zero-stuffing images,
  // which the filter passes.)
  const int n = 48000;
  std::vector<double> tone(2 * n);
  for (int i = 0; i < n; ++i) tone[2 * i] = tone[2 * i + 1] = 0.5 * std::sin(2 * kPi * 40.0 * i / 48000.0);
  double reductionDb[2];
  for (int filtered = 0; filtered < 2; ++filtered) {
    auto m = this->ready(false, false);
    m->setSidechainFilter(filtered ? 1.0f : 0.0f);
    std::vector<double> block = tone;
    m->process(block.data(), n - 4800, block.data());
    m->process(block.data() + 2 * (n - 4800), 4800, block.data());  // the last 100 ms
    reductionDb[filtered] = -20.0 * std::log10(m->gainReduction);
  }
  EXPECT_GT(reductionDb[0], 12.0);
  EXPECT_LT(reductionDb[1], reductionDb[0] - 10.0);
}

TYPED_TEST(ModelFrame, SidechainHighPassFiltersTheDetectorInDirectFormOne) {
  // The external detector is the mean of the sidechain pair, high-passed
  // one sample per frame in direct form I before anything else of the
  // detector. A twin model with the filter off, fed that mean already
  // filtered by a twin of the filter on both channels, must give the same
  // bits.
  auto filtered = this->ready(false, false);
  filtered->externalSidechain = true;
  filtered->setSidechainFilter(0.4f);
  auto twin = std::make_unique<TypeParam>(*filtered);
  twin->sidechainFreq = 0.0;
  model_frame::SidechainFilter highPass = filtered->sidechainFilter;
  const int n = 4000;
  const std::vector<double> in = program(n);
  std::vector<double> side = program(n, 0.7), prefiltered(2 * n);
  for (int i = 0; i < n; ++i) {
    double d = (side[2 * i] + side[2 * i + 1]) * 0.5;
    highPass.ProcessI(1, &d, 0);
    prefiltered[2 * i] = prefiltered[2 * i + 1] = d;
  }
  std::vector<double> a = in, b = in;
  filtered->process(a.data(), n, side.data());
  twin->process(b.data(), n, prefiltered.data());
  EXPECT_TRUE(sameBits(a, b));
  EXPECT_LT(filtered->gainReduction, 0.9);
}

TYPED_TEST(ModelFrame, SidechainHighPassCutoffFollowsTheWorkingRate) {
  auto m = this->ready(false, false);
  m->setSidechainFilter(0.5f);
  EXPECT_EQ(m->sidechainFreq, 150.0);
  auto expectCutoff = [&](double rate) {
    const double k = std::tan(kPi * 150.0 / rate);
    EXPECT_NEAR(m->sidechainFilter.Stage(0).a1, (k - 1.0) / (k + 1.0), 1e-15) << rate;
  };
  expectCutoff(48000.0);
  m->setOversampling(true);
  expectCutoff(144000.0);
  m->init(44100);  // init designs for the working rate too
  expectCutoff(132300.0);
  m->setOversampling(false);
  expectCutoff(44100.0);
}

TYPED_TEST(ModelFrame, OversamplingSwitchKeepsGainAndEnvelope) {
  auto m = this->ready(false, true);
  std::vector<double> block = program(3000);
  m->process(block.data(), 3000, block.data());
  for (bool on : {true, false, true}) {
    const double gain = m->gain, envelope = m->envelope;
    ASSERT_LT(gain, 1.0);
    m->setOversampling(on);
    EXPECT_EQ(m->gain, gain);
    EXPECT_EQ(m->envelope, envelope);
    EXPECT_EQ(m->sampleRate, 48000);
    block = program(3000);
    m->process(block.data(), 3000, block.data());
  }
}

TYPED_TEST(ModelFrame, OffsetAfterTheStageOnlyInVcaAndOpto) {
  // No stage, no oversampling, no threshold: silence comes out as silence
  // (FET) or as the 1e-24 offset (VCA, OPTO).
  auto m = makeModel<TypeParam>(48000, false);
  std::vector<double> block(64, 0.0);
  m->process(block.data(), 32, block.data());
  const double expected = addsOffset(static_cast<TypeParam*>(nullptr)) ? 1e-24 : 0.0;
  for (double v : block) EXPECT_EQ(v, expected);
}

TYPED_TEST(ModelFrame, AnalogueStageCrosstalkFollowsTheModelsStereo) {
  // A tone on the left alone, nothing compressing: the right channel stays
  // at the stage's noise floor (1e-7) in mono operation and carries the
  // stage's crosstalk (5.6e-5 of the left) once the model is stereo.
  for (bool oversampling : {false, true}) {
    for (bool stereo : {false, true}) {
      auto m = makeModel<TypeParam>(48000, oversampling);
      m->analogue = true;
      m->setStereo(stereo);
      const int n = 4800;
      std::vector<double> block(2 * n, 0.0);
      for (int i = 0; i < n; ++i) block[2 * i] = 0.5 * std::sin(2 * kPi * 1000.0 * i / 48000.0);
      m->process(block.data(), n, block.data());
      double right = 0.0;
      for (int i = n / 2; i < n; ++i) right = std::max(right, std::fabs(block[2 * i + 1]));
      if (stereo)
        EXPECT_NEAR(right, 5.62341e-5 * 0.5, 0.2 * 5.62341e-5 * 0.5) << "oversampling " << oversampling;
      else
        EXPECT_LT(right, 2e-7) << "oversampling " << oversampling;
    }
  }
}

TYPED_TEST(ModelFrame, RightChannelGetsTheOffsetOnlyWithAnalogueInStereo) {
  struct Case {
    bool analogue, stereo, offset;
  };
  for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    auto m = makeModel<TypeParam>(48000, false);
    m->analogue = c.analogue;
    m->setStereo(c.stereo);
    m->gain = 0.8;
    double frames[4] = {1.0, 1.0, 1.0, 1.0};
    m->compress(frames, frames, 2);
    EXPECT_EQ(frames[0], 0.8);
    if (c.offset)
      EXPECT_EQ(frames[1], m->rightGainOffset + 0.8);
    else
      EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(frames[3] - frames[2], c.offset ? (m->rightGainOffset + frames[2]) - frames[2] : 0.0);
  }
}

}  // namespace

// ---- Non-finite samples from the host ----

// A sidechain level that each model compresses clearly but not to silence
// under compressHard.
constexpr double sidechainLevel(const VintageFETCompressor*) { return 0.1; }
constexpr double sidechainLevel(const VCACompressor*) { return 0.3; }
constexpr double sidechainLevel(const VintageOptoCompressor*) { return 0.1; }

// The main input with the internal or the external detector, or the sidechain.
enum class Where { kMain, kMainExternal, kSidechain };

struct Burst {
  double value;
  int frames;
  Where where;
  bool oversampling;
  bool analogue;
};

std::string describe(const Burst& b) {
  const char* where[] = {" main", " main (external sidechain)", " sidechain"};
  return std::to_string(b.value) + " x" + std::to_string(b.frames) + where[static_cast<int>(b.where)] +
         " oversampling " + std::to_string(b.oversampling) + " analogue " + std::to_string(b.analogue);
}

// Level in dB of frames [from, to) of an interleaved block.
double levelDb(const std::vector<double>& v, int from, int to) {
  double sum = 0.0;
  for (int i = 2 * from; i < 2 * to; ++i) sum += v[i] * v[i];
  return 10.0 * std::log10(sum / (2.0 * (to - from)));
}

double toDb(double gain) { return 20.0 * std::log10(gain); }

bool allFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

TYPED_TEST(ModelFrame, NonFiniteBurstLeavesNoTrace) {
  // A burst on both channels against a twin that never saw it, starting
  // inside a 300-frame block and ending with a block (a burst of one frame
  // is a block's last frame). Every output sample must be finite, the
  // burst's own blocks included; over the last quarter of a second (half a
  // second after the burst) the twins must show the same level and gain
  // reduction: the burst can leave only a decaying difference, by then far
  // below 0.01 dB.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const int kBlock = 300, n = 160 * kBlock, end = 42 * kBlock, window = 12000;
  std::vector<Burst> cases;
  for (double value : {nan, inf, -inf})
    for (int frames : {1, 512})
      for (Where where : {Where::kMain, Where::kMainExternal, Where::kSidechain})
        for (bool oversampling : {false, true})
          for (bool analogue : {false, true}) {
            // With no state on the main signal's way: the next test.
            if (where == Where::kMainExternal && !oversampling && !analogue) continue;
            cases.push_back({value, frames, where, oversampling, analogue});
          }
  const std::vector<double> in = program(n);
  std::vector<double> side = program(n, 1.0);
  for (double& v : side) v *= sidechainLevel(static_cast<TypeParam*>(nullptr));
  for (const Burst& c : cases) {
    auto hit = this->ready(c.oversampling, c.analogue);
    hit->setStereo(true);
    hit->setSidechainFilter(0.1f);
    hit->externalSidechain = c.where != Where::kMain;
    auto twin = std::make_unique<TypeParam>(*hit);
    std::vector<double> a = in, b = in, sa = side, sb = side;
    std::vector<double>& bad = c.where == Where::kSidechain ? sa : a;
    for (int i = end - c.frames; i < end; ++i) bad[2 * i] = bad[2 * i + 1] = c.value;
    double grDiff = 0.0, twinGr = 1.0;
    for (int done = 0; done < n; done += kBlock) {
      hit->process(a.data() + 2 * done, kBlock, sa.data() + 2 * done);
      twin->process(b.data() + 2 * done, kBlock, sb.data() + 2 * done);
      if (done < n - window) continue;
      grDiff = std::max(grDiff, std::fabs(toDb(hit->gainReduction) - toDb(twin->gainReduction)));
      twinGr = std::min(twinGr, twin->gainReduction);
    }
    EXPECT_TRUE(allFinite(a)) << describe(c);
    // Only what the burst made non-finite is silenced: every frame before
    // it, those of its own block included, is the twin's.
    const size_t beforeBurst = 2 * static_cast<size_t>(end - c.frames);
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), beforeBurst * sizeof(double))) << describe(c);
    // The next block sounds (nothing was left behind to silence it), and
    // the gain computer resumes where it was: started again from silence,
    // it would let the next 50 ms through up to 15 dB louder.
    EXPECT_GT(levelDb(a, end, end + kBlock) - levelDb(b, end, end + kBlock), -6.0) << describe(c);
    EXPECT_LT(levelDb(a, end, end + 2400) - levelDb(b, end, end + 2400), 2.0) << describe(c);
    EXPECT_NEAR(levelDb(a, n - window, n), levelDb(b, n - window, n), 0.01) << describe(c);
    EXPECT_LT(grDiff, 0.01) << describe(c);
    ASSERT_LT(toDb(twinGr), -3.0) << describe(c);  // the comparison means something
  }
}

TYPED_TEST(ModelFrame, NonFiniteSampleThatPassesNoStateStaysAlone) {
  // External sidechain, no analogue stage, no oversampling: a main sample
  // meets only the gain on its way out, so nothing holds it and nothing is
  // looked for. It leaves at its own position; every other sample is the
  // twin's.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto hit = this->ready(false, false);
  hit->externalSidechain = true;
  auto twin = std::make_unique<TypeParam>(*hit);
  const int n = 4096;
  std::vector<double> a = program(n), b = a, side = program(n, 1.0);
  for (double& v : side) v *= sidechainLevel(static_cast<TypeParam*>(nullptr));
  a[2 * 1000] = nan;
  b[2 * 1000] = 0.5;
  for (int done = 0; done < n; done += 512) {
    hit->process(a.data() + 2 * done, 512, side.data() + 2 * done);
    twin->process(b.data() + 2 * done, 512, side.data() + 2 * done);
  }
  EXPECT_TRUE(std::isnan(a[2 * 1000]));
  a[2 * 1000] = b[2 * 1000];
  EXPECT_TRUE(sameBits(a, b));
}

TYPED_TEST(ModelFrame, OverflowingDetectorIsCaughtLikeANonFiniteSample) {
  // Finite samples so large that the detector's arithmetic overflows reach
  // the same guard: the output stays finite and the state usable.
  if (std::is_same_v<TypeParam, VintageOptoCompressor>)
    GTEST_SKIP() << "at these levels the OPTO curve holds the gain at 0 and nothing overflows";
  for (bool oversampling : {false, true}) {
    auto m = this->ready(oversampling, false);
    std::vector<double> block = program(4096);
    for (int i = 1000; i < 1010; ++i) block[2 * i] = block[2 * i + 1] = 1e300;
    for (int done = 0; done < 4096; done += 256) m->process(block.data() + 2 * done, 256, block.data());
    EXPECT_TRUE(allFinite(block)) << oversampling;
    EXPECT_TRUE(std::isfinite(m->gain) && std::isfinite(m->envelope)) << oversampling;
  }
}
