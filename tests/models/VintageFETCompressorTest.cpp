// The FET gain computer: its time coefficients, its curve, and the feedback
// detector.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "MakeModel.h"
#include "models/VintageFETCompressor.h"

namespace {

double curveGain(double envelope) {
  const double x = envelope * envelope * 2.0;
  const double r = x / ((0.37011709966 * x) * x + 1.1605589854) + x * 0.1071000671;
  return 1.0 - std::min(r, 1.0);
}

constexpr auto make = &makeModel<VintageFETCompressor>;

TEST(FETCompressor, ConstructionValues) {
  auto m = std::make_unique<VintageFETCompressor>();
  EXPECT_EQ(m->attackMs, 0.019999999552965164);
  EXPECT_EQ(m->releaseMs, 50.0);
  EXPECT_EQ(m->ratio, 0.0);
  EXPECT_EQ(m->detector, 0.0);
}

TEST(FETCompressor, TimeCoefficientsFollowTheWorkingRate) {
  for (bool oversampling : {false, true}) {
    auto m = make(44100, oversampling);
    const double rate = oversampling ? 3 * 44100.0 : 44100.0;
    m->setAttack(0.0f);
    m->setRelease(0.0f);
    EXPECT_DOUBLE_EQ(m->attackMs, 0.03);
    EXPECT_DOUBLE_EQ(m->releaseMs, 65.0);
    EXPECT_DOUBLE_EQ(m->attackCoef, std::exp(-1.0 / (rate * 0.03 / 1000.0)));
    EXPECT_DOUBLE_EQ(m->releaseCoef, std::exp(-1.0 / (rate * 65.0 / 1000.0)));
    m->setAttack(1.0f);
    m->setRelease(1.0f);
    EXPECT_DOUBLE_EQ(m->attackMs, 1.2);
    EXPECT_DOUBLE_EQ(m->releaseMs, 1560.0);
    EXPECT_DOUBLE_EQ(m->releaseCoef, std::exp(-1.0 / (rate * 1.56)));
  }
  // Switching recomputes both for three times the rate; the times stay.
  auto m = make(48000, false);
  m->setAttack(0.5f);
  const double ms = m->attackMs;
  m->setOversampling(true);
  EXPECT_EQ(m->attackMs, ms);
  EXPECT_DOUBLE_EQ(m->attackCoef, std::exp(-1.0 / (144000.0 * ms / 1000.0)));
  // init computes for the host rate it is given, whatever oversampling holds.
  m->init(96000.0);
  EXPECT_EQ(m->sampleRate, 96000);
  EXPECT_DOUBLE_EQ(m->attackCoef, std::exp(-1.0 / (96000.0 * ms / 1000.0)));
}

TEST(FETCompressor, TimesAndCoefficientsInTheirOrderOfOperations) {
  // The times: x x 0.78 x 1.5 + 0.03 and x x 1150 x 1.3 + 65 in that
  // order; the coefficients exp(-1 / (rate x (ms / 1000))), the rate the
  // double init is given (not its integer part) or the working rate. (At
  // 48 kHz the attack from x = 0.03 is one where (rate x ms) / 1000 would
  // give another coefficient.)
  auto m = make(48000, false);
  for (float x : {0.0f, 0.03f, 0.37f, 0.81f, 1.0f}) {
    m->setAttack(x);
    m->setRelease(x);
    EXPECT_EQ(m->attackMs, static_cast<double>(x) * 0.78 * 1.5 + 0.03) << x;
    EXPECT_EQ(m->releaseMs, static_cast<double>(x) * 1150.0 * 1.3 + 65.0) << x;
    EXPECT_EQ(m->attackCoef, std::exp(-1.0 / (48000 * (m->attackMs / 1000.0)))) << x;
    EXPECT_EQ(m->releaseCoef, std::exp(-1.0 / (48000 * (m->releaseMs / 1000.0)))) << x;
  }
  m->init(44100.75);
  EXPECT_EQ(m->sampleRate, 44100);
  EXPECT_EQ(m->attackCoef, std::exp(-1.0 / (44100.75 * (m->attackMs / 1000.0))));
  EXPECT_EQ(m->releaseCoef, std::exp(-1.0 / (44100.75 * (m->releaseMs / 1000.0))));
}

TEST(FETCompressor, CurveAtEnvelopeOneHalf) {
  // A release coefficient of 1 holds the envelope through a silent frame.
  auto m = make(44100, false);
  m->envelope = 0.5;
  m->releaseCoef = 1.0;
  m->threshold = 1.0;
  m->ratio = 1.0;
  double frame[2] = {0.0, 0.0};
  m->compress(frame, frame, 1);
  EXPECT_EQ(m->gain, 1.0 - (0.5 / (0.37011709966 * 0.25 + 1.1605589854) + 0.5 * 0.1071000671));
  EXPECT_EQ(m->gainReduction, m->gain);
  // Where the curve passes 1 the gain is exactly 0.
  m->envelope = 3.0;
  m->compress(frame, frame, 1);
  EXPECT_EQ(m->gain, 0.0);
}

TEST(FETCompressor, FeedbackDetectorSumsTheGainedPair) {
  // Instant envelope (both coefficients 0): each frame's envelope is its
  // detector value, and the next frame's gain the curve of it.
  auto m = make(48000, false);
  m->threshold = 0.01;
  m->ratio = 0.45;
  m->attackCoef = m->releaseCoef = 0.0;
  const double s = (0.01 * 0.45) * 400.0;  // with these two, not 0.01 x (0.45 x 400)
  const double a = 0.3;
  double frames[6] = {a, a, a, a, a, a};
  m->compress(frames, frames, 1);
  EXPECT_EQ(frames[0], a);  // a frame's own detector acts from the next frame on
  EXPECT_EQ(m->envelope, std::fabs((a + a) * s));
  const double g1 = curveGain(std::fabs((a + a) * s));
  EXPECT_EQ(m->gain, g1);
  m->compress(frames + 2, frames + 2, 1);
  EXPECT_EQ(frames[2], g1 * a);
  EXPECT_EQ(m->gain, curveGain(std::fabs((g1 * a + g1 * a) * s)));  // the gained pair, counted twice

  // External: the mean of the sidechain pair, whatever the main signal.
  m->externalSidechain = true;
  double side[2] = {0.2, 0.6};
  m->compress(frames + 4, side, 1);
  EXPECT_EQ(m->gain, curveGain(std::fabs(0.4 * s)));
  // With "Sidechain Filter" at its minimum nothing filters the detector:
  // frame by frame the envelope is the scaled mean itself.
  m->setSidechainFilter(0.0f);
  for (int i = 0; i < 64; ++i) {
    double pair[2] = {0.5 * std::sin(0.7 * i), 0.3 * std::cos(1.3 * i)}, frame[2] = {0.0, 0.0};
    m->compress(frame, pair, 1);
    EXPECT_EQ(m->envelope, std::fabs((pair[0] + pair[1]) * 0.5 * s)) << i;
  }
}

TEST(FETCompressor, NoCompressionWithoutThresholdOrRatio) {
  for (double threshold : {0.0, 0.001}) {
    auto m = make(48000, false);
    m->threshold = threshold;
    m->ratio = 0.0;  // ratio 1
    double frames[200];
    for (int i = 0; i < 200; ++i) frames[i] = 0.9;
    m->compress(frames, frames, 100);
    EXPECT_EQ(m->gainReduction, 1.0);
    EXPECT_EQ(frames[199], 0.9);
  }
}

TEST(FETCompressor, DetectorEqualToEnvelopeReleases) {
  // A detector equal to the envelope leaves it in place with either
  // coefficient but for the rounding; with these two the roundings differ,
  // which shows the one taken.
  auto m = make(48000, false);
  m->threshold = 1.0;
  m->ratio = 1.0;
  m->attackCoef = 0.1;
  m->releaseCoef = 0.7;
  const double detector = (0.003 + 0.003) * 400.0;  // of a 0.003 + 0.003 frame at gain 1
  m->envelope = detector;
  double frame[2] = {0.003, 0.003};
  m->compress(frame, frame, 1);
  const double released = (1.0 - 0.7) * detector + detector * 0.7;
  ASSERT_NE(released, (1.0 - 0.1) * detector + detector * 0.1);
  EXPECT_EQ(m->envelope, released);
}

}  // namespace
