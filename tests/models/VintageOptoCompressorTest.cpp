// The OPTO gain computer: single-precision time constants, the shelved and
// scaled detector, and the two-stage release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "MakeModel.h"
#include "models/VintageOptoCompressor.h"

namespace {

constexpr auto make = &makeModel<VintageOptoCompressor>;
constexpr double kPi = 3.14159265358979323846;

double singleStepCoef(double rateTimesSeconds) {
  const float e = static_cast<float>(-1.0 / rateTimesSeconds);
  return static_cast<double>(static_cast<float>(std::exp(static_cast<double>(e))));
}

TEST(OptoCompressor, TimeConstantsAndShelfFollowTheWorkingRate) {
  for (bool oversampling : {false, true}) {
    auto m = make(44100, oversampling);
    const double rate = oversampling ? 3 * 44100.0 : 44100.0;
    EXPECT_EQ(m->attackCoef, singleStepCoef(rate * 0.01));
    EXPECT_EQ(m->fastReleaseCoef, singleStepCoef(rate * 0.06));
    EXPECT_EQ(m->slowReleaseCoef, singleStepCoef(rate * 0.6));
    EXPECT_EQ(m->attackCoef, static_cast<double>(static_cast<float>(m->attackCoef)));
    // +6 dB shelf with its corner (half the lift) at 1 kHz.
    EXPECT_NEAR(std::abs(m->detectorShelf.Response(1000.0 / rate)), std::pow(10.0, 3.0 / 20.0), 1e-12);
    EXPECT_NEAR(std::abs(m->detectorShelf.Response(0.5)), std::pow(10.0, 6.0 / 20.0), 1e-12);
    // Its slope is that of S = 0.5: the analog shelf, pre-warped at 1 kHz,
    // gives the magnitude on both sides of the corner.
    const double A = std::pow(10.0, 6.0 / 40.0), invQ = std::sqrt((A + 1.0 / A) * (1.0 / 0.5 - 1.0) + 2.0);
    for (double hz : {250.0, 600.0, 1800.0, 4000.0}) {
      const double w = std::tan(kPi * hz / rate) / std::tan(kPi * 1000.0 / rate), q = std::sqrt(A) * w * invQ;
      const double num = (1.0 - A * w * w) * (1.0 - A * w * w) + q * q, den = (A - w * w) * (A - w * w) + q * q;
      EXPECT_NEAR(std::abs(m->detectorShelf.Response(hz / rate)), A * std::sqrt(num / den), 1e-9) << hz;
    }
  }
}

TEST(OptoCompressor, RatesAreTakenAsGiven) {
  // init takes the rate it is given, fraction included, for the time
  // constants and the shelf's corner; sampleRate keeps its integer part.
  auto m = make(44100, false);
  m->init(44100.75);
  EXPECT_EQ(m->sampleRate, 44100);
  EXPECT_EQ(m->attackCoef, singleStepCoef(44100.75 * 0.01));
  EXPECT_EQ(m->fastReleaseCoef, singleStepCoef(44100.75 * 0.06));
  EXPECT_EQ(m->slowReleaseCoef, singleStepCoef(44100.75 * 0.6));
  Dsp::BiquadHighShelf<1> shelf;
  shelf.SetupFast(1000.0 / 44100.75, 6.0, 0.5);
  EXPECT_EQ(m->detectorShelf.Stage(0).b0, shelf.Stage(0).b0);
  EXPECT_EQ(m->detectorShelf.Stage(0).a1, shelf.Stage(0).a1);
  // At 53200 Hz the 10 ms constant is one where rounding the exponent to
  // single precision shows in the coefficient.
  m->init(53200.0);
  EXPECT_EQ(m->attackCoef, singleStepCoef(53200.0 * 0.01));
}

TEST(OptoCompressor, FeedbackDetectorSumsTheGainedPair) {
  // With the shelf at pass-through and instant coefficients, each frame's
  // envelope is |detector x threshold x 450| and the next frame's gain the
  // curve of it.
  auto curveGain = [](double e) {
    return 1.0 - std::min(1.0, e / ((0.37011709966 * e) * e + 1.1605589854) + e * 0.1071000671);
  };
  auto m = make(48000, false);
  m->detectorShelf.Reset();
  m->threshold = 0.002;
  m->attackCoef = m->fastReleaseCoef = m->slowReleaseCoef = 0.0;
  const double s = 0.002 * 450.0, a = 0.3;
  double frames[6] = {a, a, a, a, a, a};
  m->compress(frames, frames, 1);
  const double g1 = curveGain(std::fabs((a + a) * s));
  ASSERT_LT(g1, 0.9);
  EXPECT_EQ(m->gain, g1);
  m->compress(frames + 2, frames + 2, 1);
  EXPECT_EQ(frames[2], g1 * a);
  EXPECT_EQ(m->envelope, std::fabs((g1 * a + g1 * a) * s));  // the gained pair, counted twice
  // External: the mean of the sidechain pair, whatever the main signal.
  m->externalSidechain = true;
  double side[2] = {0.9, 0.7};
  m->compress(frames + 4, side, 1);
  EXPECT_EQ(m->envelope, std::fabs(0.8 * s));
}

TEST(OptoCompressor, ShelfFiltersTheDetectorInDirectFormOne) {
  // Instant coefficients, the external detector: frame by frame the
  // envelope is |shelved mean x threshold x 450|, the shelf run one sample
  // at a time in direct form I (here on a twin of the model's shelf).
  auto m = make(48000, false);
  m->threshold = 0.002;
  m->externalSidechain = true;
  m->attackCoef = m->fastReleaseCoef = m->slowReleaseCoef = 0.0;
  Dsp::BiquadHighShelf<1> twin = m->detectorShelf;
  for (int i = 0; i < 200; ++i) {
    double pair[2] = {0.5 * std::sin(0.9 * i), 0.2 * std::cos(0.05 * i)}, frame[2] = {0.0, 0.0};
    m->compress(frame, pair, 1);
    double d = (pair[1] + pair[0]) * 0.5;
    twin.ProcessI(1, &d, 0);
    EXPECT_EQ(m->envelope, std::fabs(d * (0.002 * 450.0))) << i;
  }
}

TEST(OptoCompressor, ShelfLiftsTheExternalSidechainToo) {
  // The detector's +6 dB treble shelf acts on the external sidechain as on
  // the internal detector: a 12 kHz key compresses as hard as a 400 Hz key
  // of about twice its level (the shelf's lift between the two), and far
  // harder than a 400 Hz key of the same level.
  const int rate = 48000, n = rate;
  auto reductionDb = [&](double freq, double level) {
    auto m = make(rate, false);
    m->threshold = 0.05;
    m->externalSidechain = true;
    std::vector<double> main(2 * n, 0.0), side(2 * n);
    for (int i = 0; i < n; ++i) side[2 * i] = side[2 * i + 1] = level * std::sin(2 * kPi * freq * i / rate);
    m->process(main.data(), n - 4800, side.data());
    m->process(main.data(), 4800, side.data() + 2 * (n - 4800));  // the last 100 ms
    return -20.0 * std::log10(m->gainReduction);
  };
  auto probe = make(rate, false);
  const Dsp::BiquadHighShelf<1>& shelf = probe->detectorShelf;
  const double lift = std::abs(shelf.Response(12000.0 / rate)) / std::abs(shelf.Response(400.0 / rate));
  ASSERT_GT(20.0 * std::log10(lift), 4.0);
  const double treble = reductionDb(12000.0, 0.02);
  EXPECT_NEAR(treble, reductionDb(400.0, 0.02 * lift), 0.5);
  EXPECT_GT(treble, reductionDb(400.0, 0.02) + 3.0);
}

TEST(OptoCompressor, CurveOnTheEnvelopeItself) {
  auto m = make(44100, false);
  m->envelope = 0.5;
  m->fastReleaseCoef = m->slowReleaseCoef = 1.0;
  m->threshold = 1.0;
  double frame[2] = {0.0, 0.0};
  m->compress(frame, frame, 1);
  EXPECT_EQ(m->gain, 1.0 - (0.5 / (0.37011709966 * 0.25 + 1.1605589854) + 0.5 * 0.1071000671));
  m->envelope = 6.0;  // the curve passes 1 near 4.8
  m->compress(frame, frame, 1);
  EXPECT_EQ(m->gain, 0.0);
}

TEST(OptoCompressor, DetectorScale) {
  auto m = make(48000, false);
  double frame[2] = {0.0, 0.0};
  m->threshold = 0.001;
  m->compress(frame, frame, 0);
  EXPECT_DOUBLE_EQ(m->detectorScale, 0.45);
  EXPECT_EQ(m->gainReduction, 1.0);
  m->threshold = 1.0;
  m->compress(frame, frame, 1);
  EXPECT_EQ(m->detectorScale, 450.0);
  // A block through the whole model takes the threshold in force, an empty
  // one too.
  for (bool oversampling : {false, true}) {
    m->setOversampling(oversampling);
    m->threshold = 0.5;
    m->process(frame, 0, frame);
    EXPECT_EQ(m->detectorScale, 225.0);
    m->threshold = 0.25;
    m->process(frame, 1, frame);
    EXPECT_EQ(m->detectorScale, 112.5);
  }
  // No threshold yet: nothing compresses.
  auto fresh = make(48000, false);
  double loud[400];
  for (double& v : loud) v = 0.9;
  fresh->compress(loud, loud, 200);
  EXPECT_EQ(fresh->gainReduction, 1.0);
}

TEST(OptoCompressor, TwoStageRelease) {
  // A burst, then silence, one frame per call so the state can be watched.
  auto m = make(48000, false);
  m->threshold = 0.05;
  for (int i = 0; i < 480; ++i) {
    double loud[2] = {0.5, 0.5};
    m->compress(loud, loud, 1);
  }
  int turns = 0, fastFrames = 0;
  double turnLevel = 0.0;
  for (int i = 0; i < 48000; ++i) {
    const double envelope = m->envelope, level = m->releaseLevel;
    const bool wasAttacking = m->attacking;
    double silent[2] = {0.0, 0.0};
    m->compress(silent, silent, 1);
    if (m->attacking) {  // the shelf still rings for a frame or two
      EXPECT_EQ(m->currentCoef, m->attackCoef);
      continue;
    }
    if (wasAttacking) {
      ++turns;
      turnLevel = envelope * 0.9;
    }
    EXPECT_EQ(m->releaseLevel, wasAttacking ? envelope * 0.9 : level);
    if (envelope > m->releaseLevel) {
      EXPECT_EQ(m->currentCoef, m->fastReleaseCoef) << i;
      ++fastFrames;
    } else {
      EXPECT_EQ(m->currentCoef, m->slowReleaseCoef) << i;
    }
  }
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(m->releaseLevel, turnLevel);
  // The first tenth of the fall takes 60 ms x ln(1 / 0.9) at 48 kHz, a few
  // frames more while the shelf's ringing still feeds the envelope.
  EXPECT_NEAR(fastFrames, 48000 * 0.06 * std::log(1.0 / 0.9), 10.0);
  // A new rise makes the next fall set a new level.
  double burst[2] = {0.5, 0.5};
  m->compress(burst, burst, 1);
  ASSERT_TRUE(m->attacking);
  const double top = m->envelope;
  double silent[2] = {0.0, 0.0};
  do {
    m->compress(silent, silent, 1);
  } while (m->attacking);
  EXPECT_NE(m->releaseLevel, turnLevel);
  EXPECT_GE(m->releaseLevel, top * 0.9);
}

TEST(OptoCompressor, DetectorEqualToEnvelopeFalls) {
  auto m = make(48000, false);
  double frame[2] = {0.0, 0.0};
  m->attacking = true;
  m->compress(frame, frame, 1);  // detector 0, envelope 0
  EXPECT_FALSE(m->attacking);
  EXPECT_EQ(m->currentCoef, m->slowReleaseCoef);
  EXPECT_EQ(m->gain, 1.0);
}

}  // namespace
