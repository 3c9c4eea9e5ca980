// The VCA gain computer: its coefficients, the threshold-and-ratio law on
// linear amplitudes, and the feed-forward RMS detector.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "MakeModel.h"
#include "models/VCACompressor.h"

namespace {

constexpr auto make = &makeModel<VCACompressor>;

TEST(VCACompressor, CoefficientsFollowTheWorkingRate) {
  for (bool oversampling : {false, true}) {
    auto m = make(44100, oversampling);
    const double rate = oversampling ? 3 * 44100.0 : 44100.0;
    // Freshly constructed: 1 ms and 100 ms.
    EXPECT_DOUBLE_EQ(m->attackCoef, std::exp(-1.0 / (rate * 1.0 / 1000.0)));
    EXPECT_DOUBLE_EQ(m->releaseCoef, std::exp(-1.0 / (rate * 100.0 / 1000.0)));
    EXPECT_DOUBLE_EQ(m->rmsCoef, std::exp(-1.0 / (rate * 0.0825)));
    m->setAttack(1.0f);
    m->setRelease(1.0f);
    EXPECT_EQ(m->attackMs, 30.0);
    EXPECT_EQ(m->releaseMs, 4000.0);
    EXPECT_DOUBLE_EQ(m->attackCoef, std::exp(-1.0 / (rate * 0.03)));
    EXPECT_DOUBLE_EQ(m->releaseCoef, std::exp(-1.0 / (rate * 4.0)));
  }
  // init alone sets the mean-square coefficient for the host rate.
  VCACompressor m;
  m.init(48000);
  EXPECT_EQ(m.sampleRate, 48000);
  EXPECT_DOUBLE_EQ(m.rmsCoef, std::exp(-1.0 / (48000.0 * 0.0825)));
  EXPECT_EQ(m.attackCoef, 0.0);
}

TEST(VCACompressor, TimesAndCoefficientsInTheirOrderOfOperations) {
  // setOversampling forms the host-rate product (rate x ms / 1000, or rate
  // x 0.0825) and raises it by the factor; the setters take the working
  // rate, an integer product, times ms / 1000. Both orders, bit for bit.
  // (At 44100 Hz an attack from x = 0.223 is one where the two orders part.)
  auto m = make(44100, false);
  m->setAttack(0.223f);
  m->setOversampling(true);
  EXPECT_EQ(m->attackCoef, std::exp(-1.0 / ((44100 * (m->attackMs / 1000.0)) * 3)));
  EXPECT_EQ(m->releaseCoef, std::exp(-1.0 / ((44100 * (100.0 / 1000.0)) * 3)));
  EXPECT_EQ(m->rmsCoef, std::exp(-1.0 / ((44100 * 0.0825) * 3)));
  struct Case {
    float x;
    double attackMs, releaseMs;
  };
  for (Case c : {Case{0.0f, 1.0, 100.0}, Case{0.223f, 0.223f * 29.0 + 1.0, 0.223f * 3900.0 + 100.0},
                 Case{0.37f, 0.37f * 29.0 + 1.0, 0.37f * 3900.0 + 100.0}, Case{1.0f, 30.0, 4000.0}}) {
    m->setAttack(c.x);
    m->setRelease(c.x);
    EXPECT_EQ(m->attackMs, c.attackMs) << c.x;
    EXPECT_EQ(m->releaseMs, c.releaseMs) << c.x;
    EXPECT_EQ(m->attackCoef, std::exp(-1.0 / (132300 * (c.attackMs / 1000.0)))) << c.x;
    EXPECT_EQ(m->releaseCoef, std::exp(-1.0 / (132300 * (c.releaseMs / 1000.0)))) << c.x;
  }
}

// An envelope held by coefficients of 1 through a silent frame.
double gainAtEnvelope(double envelope, double threshold, double ratio) {
  auto m = make(44100, false);
  m->envelope = envelope;
  m->attackCoef = m->releaseCoef = 1.0;
  m->threshold = threshold;
  m->ratio = ratio;
  double frame[2] = {0.0, 0.0};
  m->compress(frame, frame, 1);
  return m->gain;
}

TEST(VCACompressor, GainLaw) {
  EXPECT_DOUBLE_EQ(gainAtEnvelope(0.5, 0.1, 4.0), 0.4);  // (0.4 / 4 + 0.1) / (0.1 + 0.4)
  EXPECT_EQ(gainAtEnvelope(0.5, 0.1, 1.0), 1.0);         // ratio 1: no reduction at all
  EXPECT_EQ(gainAtEnvelope(0.1, 0.1, 20.0), 1.0);        // at the threshold
  EXPECT_EQ(gainAtEnvelope(0.05, 0.1, 20.0), 1.0);       // below it
  EXPECT_DOUBLE_EQ(gainAtEnvelope(0.5, 0.0, 4.0), 0.25); // no threshold yet: 1 / ratio
  EXPECT_EQ(gainAtEnvelope(0.0, 0.0, 4.0), 1.0);         // and 0 / 0 there means no reduction
}

TEST(VCACompressor, FeedForwardRmsDetector) {
  // Instant mean square and envelope: the level is 1.41 |mean of the pair|,
  // taken before the gain, so a steady input keeps a steady gain.
  auto m = make(48000, false);
  m->threshold = 0.1;
  m->ratio = 4.0;
  m->attackCoef = m->releaseCoef = m->rmsCoef = 0.0;
  double frames[6] = {0.3, 0.5, 0.3, 0.5, 0.3, 0.5};
  m->compress(frames, frames, 3);
  const double level = 0.4 * 1.41;
  const double g = ((level - 0.1) / 4.0 + 0.1) / (0.1 + (level - 0.1));
  EXPECT_EQ(m->gain, g);
  EXPECT_EQ(frames[0], 0.3);  // a frame's own level acts from the next frame on
  EXPECT_EQ(frames[1], 0.5);
  EXPECT_EQ(frames[2], g * 0.3);
  EXPECT_EQ(frames[4], g * 0.3);
  EXPECT_EQ(frames[5], g * 0.5);

  m->externalSidechain = true;
  double side[2] = {-0.6, -0.2};
  double frame[2] = {0.0, 0.0};
  m->compress(frame, side, 1);
  EXPECT_DOUBLE_EQ(m->envelope, 0.4 * 1.41);  // |mean of the sidechain pair|
  // With "Sidechain Filter" at its minimum nothing filters the detector:
  // frame by frame the envelope is 1.41 |mean of the pair| itself.
  m->setSidechainFilter(0.0f);
  for (int i = 0; i < 64; ++i) {
    double pair[2] = {0.5 * std::sin(0.7 * i), 0.3 * std::cos(1.3 * i)};
    m->compress(frame, pair, 1);
    EXPECT_EQ(m->envelope, std::fabs((pair[0] + pair[1]) * 0.5) * 1.41) << i;
  }
}

TEST(VCACompressor, LevelEqualToEnvelopeReleases) {
  // The mean square held (its coefficient 1) and the envelope at exactly
  // the level it gives. Either coefficient would leave the envelope there
  // but for rounding, so the attack coefficient is made unusable: a NaN
  // that would show in the envelope if the equal level took it.
  auto m = make(48000, false);
  m->threshold = 0.1;
  m->ratio = 4.0;
  m->rmsCoef = 1.0;
  m->meanSquare = 0.09;
  const double level = std::sqrt(0.09) * 1.41;
  m->envelope = level;
  m->attackCoef = std::nan("");
  m->releaseCoef = 0.5;
  double frame[2] = {0.3, 0.3};
  m->compress(frame, frame, 1);
  EXPECT_EQ(m->envelope, level);
}

TEST(VCACompressor, SilenceReturnsToUnityGain) {
  auto m = make(48000, false);
  m->threshold = 0.001f;
  m->ratio = 20.0;
  double loud[2000];
  for (double& v : loud) v = 0.8;
  m->process(loud, 1000, loud);
  ASSERT_LT(m->gainReduction, 0.1);
  double quiet[2 * 4800] = {};
  for (int i = 0; i < 20; ++i) m->compress(quiet, quiet, 4800);
  EXPECT_EQ(m->gain, 1.0);
}

}  // namespace
