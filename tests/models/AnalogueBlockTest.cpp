// The analogue stage: noise generator, DC blocker, crosstalk, clip, the
// 75 Hz section and the random component values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "models/analogue_block.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCrosstalk = 5.62341e-5;

std::unique_ptr<analogue_block> make(int rate, bool lowPeak, int type) {
  auto a = std::make_unique<analogue_block>();
  a->init(rate, lowPeak, type);
  return a;
}

TEST(AnalogueBlock, ConstructionValues) {
  analogue_block a;
  EXPECT_EQ(a.sampleRate, 44100);
  EXPECT_EQ(a.noiseX1, 0x67452301u);
  EXPECT_EQ(a.noiseX2, 0xefcdab89u);
  EXPECT_EQ(a.noiseLevel, std::ldexp(1.0, -31));
  EXPECT_EQ(a.dcBlocker.b0, 0.0);
  EXPECT_FALSE(a.stereo);
}

TEST(AnalogueBlock, FirstNoiseValueAndGeneratorStep) {
  auto a = make(44100, false, 0);
  double frame[2] = {0.0, 0.0};
  a->process(frame, 1);
  const double n = std::ldexp(1.0, -31) * 1e-7 * static_cast<double>(static_cast<std::int32_t>(0xefcdab89u));
  // Silence leaves only the offsets (about 1e-23) beside the noise.
  EXPECT_NEAR(frame[0], n, 1e-21);
  EXPECT_EQ(frame[0], frame[1]);
  const std::uint32_t x1 = 0x67452301u ^ 0xefcdab89u;
  EXPECT_EQ(a->noiseX1, x1);
  EXPECT_EQ(a->noiseX2, static_cast<std::uint32_t>(0xefcdab89u + x1));
}

TEST(AnalogueBlock, NoiseRunsOnAcrossBlocksAndInits) {
  auto one = make(48000, true, 1);
  auto split = make(48000, true, 1);
  std::vector<double> a(20, 0.0), b(20, 0.0);
  one->process(a.data(), 10);
  split->process(b.data(), 4);
  split->init(96000, true, 2);
  split->process(b.data() + 8, 0);  // nothing: the generator does not advance
  split->process(b.data() + 8, 6);
  EXPECT_EQ(one->noiseX1, split->noiseX1);
  EXPECT_EQ(one->noiseX2, split->noiseX2);
}

TEST(AnalogueBlock, DcBlockerCoefficientsAndStepDecay) {
  auto a = make(44100, false, 0);
  const double d = std::exp(-2.0 * kPi * 10.0 / 44100.0);
  EXPECT_DOUBLE_EQ(a->dcBlocker.b0, (1.0 + d) / 2.0);
  EXPECT_DOUBLE_EQ(a->dcBlocker.b1, -(1.0 + d) / 2.0);
  EXPECT_DOUBLE_EQ(a->dcBlocker.a1, d);
  // A step x from rest gives b0 x d^n: a constant decays to nothing.
  dc_blocker blocker = a->dcBlocker;
  const int n = 44100;
  std::vector<double> block(2 * n, 0.5);
  blocker.process(block.data(), n);
  const double x = 0.5 + 1e-23;
  for (int i : {0, 1, 100, 4410}) EXPECT_NEAR(block[2 * i], blocker.b0 * x * std::pow(d, i), 1e-12) << i;
  EXPECT_LT(std::fabs(block[2 * n - 1]), 1e-12);
  // Unity gain at half the sample rate.
  for (int i = 0; i < n; ++i) block[2 * i] = block[2 * i + 1] = (i % 2 ? -0.5 : 0.5);
  blocker.process(block.data(), n);
  EXPECT_NEAR(std::fabs(block[2 * n - 2]), 0.5, 1e-9);
}

// Two stages set up alike, one with crosstalk: small signals keep the
// saturator's additions negligible, and everything after the crosstalk is
// the same in both, so the first frame differs by b0 times the crosstalk.
TEST(AnalogueBlock, CrosstalkOnlyInStereo) {
  const double a = 1e-3;
  auto off = make(44100, false, 0);
  auto on = make(44100, false, 0);
  on->setStereo(true);
  const double b0 = on->dcBlocker.b0;

  double left[2][2] = {{a, 0.0}, {a, 0.0}};
  off->process(left[0], 1);
  on->process(left[1], 1);
  EXPECT_NEAR(left[1][1] - left[0][1], b0 * kCrosstalk * a, 1e-16);
  EXPECT_NEAR(left[1][0], left[0][0], 1e-16);

  auto off2 = make(44100, false, 0);
  auto on2 = make(44100, false, 0);
  on2->setStereo(true);
  double right[2][2] = {{0.0, a}, {0.0, a}};
  off2->process(right[0], 1);
  on2->process(right[1], 1);
  EXPECT_NEAR(right[1][0] - right[0][0], b0 * kCrosstalk * a, 1e-16);
  EXPECT_NEAR(right[1][1] - right[0][1], b0 * kCrosstalk * kCrosstalk * a, 1e-18);

  // init switches the crosstalk off again.
  on->init(44100, false, 0);
  EXPECT_FALSE(on->stereo);
}

TEST(AnalogueBlock, ClipsAfterTheSaturator) {
  auto a = make(44100, false, 0);
  const double b0 = a->dcBlocker.b0;
  double frame[2] = {1.5, -3.0};
  a->process(frame, 1);
  const double n = std::ldexp(1.0, -31) * 1e-7 * static_cast<double>(static_cast<std::int32_t>(0xefcdab89u));
  EXPECT_NEAR(frame[0], b0 * 1.0 + n, 1e-15);
  EXPECT_NEAR(frame[1], -b0 * 1.0 + n, 1e-15);
  double nan[2] = {std::nan(""), 0.0};
  a->process(nan, 1);
  EXPECT_TRUE(std::isnan(nan[0]));
}

TEST(AnalogueBlock, LowPeakOnlyWhereEnabled) {
  auto vca = make(44100, false, 0);
  EXPECT_EQ(vca->lowPeak.Stage(0).b0, 1.0);  // never designed
  EXPECT_EQ(vca->lowPeak.Stage(0).a1, 0.0);
  auto fet = make(44100, true, 1);
  EXPECT_NEAR(std::abs(fet->lowPeak.Response(75.0 / 44100.0)), std::pow(10.0, 0.8 / 20.0), 1e-12);
  EXPECT_NEAR(std::abs(fet->lowPeak.Response(0.0)), 1.0, 1e-12);
  // Its width is that of Q 0.7: the analog peaking section, pre-warped at
  // 75 Hz, gives the magnitude on both flanks.
  const double A = std::pow(10.0, 0.8 / 40.0), q = 0.7, f0 = 75.0 / 44100.0;
  for (double hz : {20.0, 40.0, 150.0, 300.0}) {
    const double w = std::tan(kPi * hz / 44100.0) / std::tan(kPi * f0), d = 1.0 - w * w;
    const double num = d * d + (A * w / q) * (A * w / q), den = d * d + (w / (A * q)) * (w / (A * q));
    EXPECT_NEAR(std::abs(fet->lowPeak.Response(hz / 44100.0)), std::sqrt(num / den), 1e-9) << hz;
  }
}

TEST(AnalogueBlock, LowPeakLiftsA75HzToneBy0Point8Db) {
  // A small steady tone at the section's centre: the FET and OPTO stages
  // run the section and give it +0.8 dB over the VCA stage, which does not.
  // The saturator's terms at this level stay far below 0.01 dB.
  const int rate = 48000, n = 2 * rate;
  auto rmsDb = [&](analogue_block& a) {
    std::vector<double> block(2 * n);
    for (int i = 0; i < n; ++i) block[2 * i] = block[2 * i + 1] = 0.01 * std::sin(2 * kPi * 75.0 * i / rate);
    a.process(block.data(), n);
    double sum = 0.0;
    for (int i = 2 * rate; i < 2 * n; ++i) sum += block[i] * block[i];  // the last second
    return 10.0 * std::log10(sum / (2 * rate));
  };
  for (int type : {1, 2}) {
    auto vca = make(rate, false, 0);
    auto lifted = make(rate, true, type);
    EXPECT_NEAR(rmsDb(*lifted) - rmsDb(*vca), 0.8, 0.02) << type;
  }
}

TEST(AnalogueBlock, ComponentValuesAndTheirUseByModelType) {
  // Two inits within the same second of the clock draw the same values.
  std::unique_ptr<analogue_block> vca, fet, opto;
  std::time_t before, after;
  do {
    before = std::time(nullptr);
    vca = make(44100, false, 0);
    fet = make(44100, true, 1);
    opto = make(44100, true, 2);
    after = std::time(nullptr);
  } while (before != after);
  EXPECT_EQ(vca->componentA, fet->componentA);
  EXPECT_EQ(vca->componentB, fet->componentB);
  EXPECT_EQ(vca->componentA, opto->componentA);
  EXPECT_EQ(vca->componentB, opto->componentB);
  for (double c : {vca->componentA, vca->componentB}) {
    EXPECT_GE(c, 0.01);
    EXPECT_LE(c, 5.0);
    EXPECT_NEAR(c * 100.0, std::round(c * 100.0), 1e-9);
  }
  EXPECT_EQ(vca->sat.drive, 0.005);
  EXPECT_EQ(vca->sat.componentL, vca->componentA);
  EXPECT_EQ(vca->sat.componentR, vca->componentB);
  EXPECT_EQ(fet->sat.drive, 0.5);
  EXPECT_EQ(fet->sat.componentL, fet->componentB);  // FET swaps them
  EXPECT_EQ(fet->sat.componentR, fet->componentA);
  EXPECT_EQ(opto->sat.drive, 0.5);
  EXPECT_EQ(opto->sat.componentL, opto->componentA);
  EXPECT_EQ(opto->sat.componentR, opto->componentB);
  // The stage never hands its stereo state to the saturator.
  fet->setStereo(true);
  double frame[2] = {0.1, 0.2};
  fet->process(frame, 1);
  EXPECT_FALSE(fet->sat.stereo);
  // An unknown type leaves the saturator as it was.
  fet->init(44100, true, 7);
  EXPECT_EQ(fet->sat.drive, 0.5);
}

TEST(AnalogueBlock, ProcessFollowsItsStepsBitForBit) {
  // The stage's steps one after the other over the whole block: the 1e-24
  // offset, the crosstalk (left first, the right taking the new left), the
  // 75 Hz section in direct form II and the saturator (twins of the
  // stage's, same design and history), the clip, the DC blocker
  // ((b0 x + b1 x1) + a1 y1 on the input plus 1e-23, left then right) and
  // one noise value per frame. The stage, in two calls, must give the
  // same bits.
  const int n = 3000;
  std::vector<double> in(2 * n);
  for (int i = 0; i < n; ++i) {
    in[2 * i] = 1.3 * std::sin(0.01 * i);  // clips
    in[2 * i + 1] = 0.4 * std::cos(0.002 * i) + 0.2 * std::sin(0.7 * i);
  }
  for (int type : {0, 1}) {
    for (bool stereo : {false, true}) {
      auto a = make(48000, type != 0, type);
      a->setStereo(stereo);
      analogue_block twin = *a;
      std::vector<double> b = in;
      for (double& v : b) v += 1e-24;
      if (stereo) {
        for (int i = 0; i < n; ++i) {
          b[2 * i] = b[2 * i] + kCrosstalk * b[2 * i + 1];
          b[2 * i + 1] = b[2 * i + 1] + kCrosstalk * b[2 * i];
        }
      }
      if (type != 0) twin.lowPeak.ProcessII(n, b.data(), 0);
      twin.sat.waveshaper(b.data(), n);
      for (double& v : b) v = v >= 1.0 ? 1.0 : v <= -1.0 ? -1.0 : v;
      const dc_blocker& d = twin.dcBlocker;
      double x1[2] = {d.x1[0], d.x1[1]}, y1[2] = {d.y1[0], d.y1[1]};
      std::uint32_t n1 = twin.noiseX1, n2 = twin.noiseX2;
      for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
          const double x = b[2 * i + k] + 1e-23;
          const double y = (d.b0 * x + d.b1 * x1[k]) + d.a1 * y1[k];
          x1[k] = x;
          y1[k] = y;
          b[2 * i + k] = y;
        }
        const std::int32_t t = static_cast<std::int32_t>(n2);
        n1 ^= n2;
        n2 += n1;
        const double noise = (twin.noiseLevel * 1e-7) * t;
        b[2 * i] += noise;
        b[2 * i + 1] += noise;
      }
      std::vector<double> got = in;
      a->process(got.data(), 1000);
      a->process(got.data() + 2000, n - 1000);
      EXPECT_EQ(0, std::memcmp(got.data(), b.data(), sizeof(double) * b.size()))
          << "type " << type << " stereo " << stereo;
    }
  }
}

TEST(AnalogueBlock, LongBlocksEqualPieces) {
  const int n = 9000;
  std::vector<double> in(2 * n);
  for (int i = 0; i < n; ++i) {
    in[2 * i] = 1.2 * std::sin(0.004 * i);
    in[2 * i + 1] = 0.7 * std::sin(0.03 * i);
  }
  auto whole = make(48000, true, 2);
  whole->setStereo(true);
  auto pieces = std::make_unique<analogue_block>(*whole);
  std::vector<double> a = in, b = in;
  whole->process(a.data(), n);
  const int sizes[] = {1, 4096, 3, 4000, 900};
  int done = 0;
  for (int s : sizes) {
    pieces->process(b.data() + 2 * done, s);
    done += s;
  }
  ASSERT_EQ(done, n);
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), sizeof(double) * a.size()));
}

}  // namespace
