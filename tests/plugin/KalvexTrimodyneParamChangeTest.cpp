// Parameter changes into the models, the model change with its re-ranging
// and greying, and Reset.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "PlugProbe.h"

namespace {

using plugtest::PlugProbe;

// Each test gets its own PlugProbe, put through SetUpLikeHost before the body runs, so every model
// value checked below starts from the host's set-up and not from what an earlier test left.
class ParamChange : public ::testing::Test {
 protected:
  void SetUp() override { plug.SetUpLikeHost(); }
  PlugProbe plug;
};

// At -60 dB the knob position is 0, so FET and OPTO get 10^0 = 1 and VCA gets 10^-3 stored as a
// float. At 0 dB the position is 1 and the two swap: FET gets 10^-3 and VCA exactly 1.
TEST_F(ParamChange, ThresholdAtTheEndsOfItsRange) {
  plug.Change(kThreshold, -60.0);
  EXPECT_EQ(plug.FET().threshold, 1.0);
  EXPECT_EQ(plug.Opto().threshold, 1.0);
  EXPECT_EQ(plug.VCA().threshold, static_cast<double>(0.001f));

  plug.Change(kThreshold, 0.0);
  // 10^-3, whose last bit is the C library's (glibc 0.001, mingw one unit
  // above): within a few units of 0.001, and the same in both models.
  EXPECT_DOUBLE_EQ(plug.FET().threshold, 0.001);
  EXPECT_EQ(plug.Opto().threshold, plug.FET().threshold);
  EXPECT_EQ(plug.VCA().threshold, 1.0);
}

// With shape 2 the value is -60 + 60·n², so -15 dB gives n² = 0.75 and n ≈ 0.866. The models
// follow that position, not the -15 shown.
TEST_F(ParamChange, ThresholdFollowsTheKnobPositionNotTheDecibelsShown) {
  plug.Change(kThreshold, -15.0);
  const double n = std::sqrt(0.75);  // shape 2
  ASSERT_DOUBLE_EQ(plug.Normalized(kThreshold), n);
  // FET and OPTO: 10^(-3n), with 1 - n taken at single precision first.
  const double t = static_cast<float>(1.0 - plug.Normalized(kThreshold));
  EXPECT_EQ(plug.FET().threshold, std::pow(10.0, -60.0 * (1.0 - t) / 20.0));
  EXPECT_NEAR(plug.FET().threshold / std::pow(10.0, -3.0 * n), 1.0, 1e-6);
  EXPECT_EQ(plug.Opto().threshold, plug.FET().threshold);
  // VCA: an amplitude near -8 dB, 10^(-3(1 - n)), a single-precision value.
  const double vca = plug.VCA().threshold;
  // A value equal to its own float round trip was held at single precision. Here -60·(1 - 0.866) ≈
  // -8.04 dB.
  EXPECT_EQ(vca, static_cast<double>(static_cast<float>(vca)));
  EXPECT_NEAR(20.0 * std::log10(vca), -60.0 * (1.0 - n), 1e-5);

  // The exponent is rounded to single precision before the power: near the
  // bottom of the range that moves the single-precision result.
  for (const double dB : {-59.9, -59.8, -59.4}) {
    plug.Change(kThreshold, dB);
    const float tf = static_cast<float>(1.0 - plug.Normalized(kThreshold));
    const float exponent = static_cast<float>(tf * -3.0);
    EXPECT_EQ(plug.VCA().threshold, static_cast<double>(static_cast<float>(std::pow(10.0, double{exponent})))) << dB;
  }
}

// 10 : 1 on the 1–20 range is position 9/19 ≈ 0.474. FET takes that position as a float. VCA
// rebuilds the ratio as 1 + 19·float(9/19), which is a little above 10 because float(9/19) is
// about 1.1e-8 high.
TEST_F(ParamChange, RatioAsPositionForFETAndAsRatioForVCA) {
  plug.Change(kRatio, 10.0);
  const float r = static_cast<float>(9.0 / 19.0);
  EXPECT_EQ(plug.FET().ratio, static_cast<double>(r));
  // The sum formed in double precision.
  EXPECT_EQ(plug.VCA().ratio, 10.000000208616257);
  plug.Change(kRatio, 1.0);
  EXPECT_EQ(plug.FET().ratio, 0.0);
  EXPECT_EQ(plug.VCA().ratio, 1.0);
  plug.Change(kRatio, 20.0);
  EXPECT_EQ(plug.FET().ratio, 1.0);
  EXPECT_EQ(plug.VCA().ratio, 20.0);
}

// The 0.3 row shows the external sidechain already on while oversampling and the analogue stage
// are still off. All three are on from 0.5, and every switch reaches all three models.
TEST_F(ParamChange, SwitchesCountOnFromTheirOwnThresholds) {
  struct Row {
    double value;
    bool oversampling, analogue, external;
  };
  const Row rows[] = {{0.0, false, false, false}, {0.3, false, false, true}, {0.5, true, true, true},
                      {1.0, true, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    plug.Change(kOversampling, row.value);
    plug.Change(kAnalogEmulation, row.value);
    plug.Change(kExternalSidechain, row.value);
    EXPECT_EQ(plug.FET().oversampling, row.oversampling);
    EXPECT_EQ(plug.VCA().oversampling, row.oversampling);
    EXPECT_EQ(plug.Opto().oversampling, row.oversampling);
    EXPECT_EQ(plug.FET().analogue, row.analogue);
    EXPECT_EQ(plug.VCA().analogue, row.analogue);
    EXPECT_EQ(plug.Opto().analogue, row.analogue);
    EXPECT_EQ(plug.FET().externalSidechain, row.external);
    EXPECT_EQ(plug.VCA().externalSidechain, row.external);
    EXPECT_EQ(plug.Opto().externalSidechain, row.external);
  }
}

TEST_F(ParamChange, TimesAndSidechainFilterReachTheModelsAsPositions) {
  // The host's VCA set-up put the VCA ranges in force: 15.5 ms is the middle.
  plug.Change(kAttack, 15.5);
  plug.Change(kRelease, 2050.0);
  EXPECT_EQ(plug.VCA().attackMs, 15.5);
  EXPECT_EQ(plug.VCA().releaseMs, 2050.0);
  EXPECT_NEAR(plug.FET().attackMs, (0.02 + 0.78 * 0.5) * 1.5, 1e-12);
  EXPECT_NEAR(plug.FET().releaseMs, (50.0 + 1150.0 * 0.5) * 1.3, 1e-9);
  // Oversampling is on: the coefficient is for three times 48 kHz.
  EXPECT_NEAR(plug.VCA().attackCoef, std::exp(-1.0 / (144000.0 * 0.0155)), 1e-15);

  // 260 Hz is position 0.5 of 20–500 Hz, yet every model gets 150 Hz. So the filter frequency
  // comes from the position, not from the hertz shown.
  plug.Change(kSidechainFilter, 260.0);
  EXPECT_EQ(plug.VCA().sidechainFreq, 150.0);
  EXPECT_EQ(plug.FET().sidechainFreq, 150.0);
  EXPECT_EQ(plug.Opto().sidechainFreq, 150.0);
  plug.Change(kSidechainFilter, 20.0);  // the minimum switches the filter off
  EXPECT_EQ(plug.VCA().sidechainFreq, 0.0);
}

// Gain indices and out-of-range indices (-1, kNumParams, 1000) must reach no model. The four
// values are compared exactly before and after.
TEST_F(ParamChange, GainsAndUnknownIndicesTouchNoModel) {
  plug.Change(kThreshold, -20.0);
  const double before[] = {plug.FET().threshold, plug.VCA().threshold, plug.VCA().ratio, plug.VCA().attackMs};
  for (int idx : {int(kInputGain), int(kOutputGain), -1, int(kNumParams), 1000}) plug.OnParamChange(idx);
  const double after[] = {plug.FET().threshold, plug.VCA().threshold, plug.VCA().ratio, plug.VCA().attackMs};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]);
}

// ---- The model change ----

struct Range {
  double min, max, step, shape;
  int precision;
};
// Checks a parameter against a Range row. It also requires the default to equal the minimum, which
// holds for every range the model change installs here.
void ExpectRange(const IParam& p, const Range& r) {
  EXPECT_EQ(p.GetMin(), r.min);
  EXPECT_EQ(p.GetMax(), r.max);
  EXPECT_EQ(p.GetDefault(), r.min);
  EXPECT_EQ(p.GetStep(), r.step);
  EXPECT_EQ(p.GetShape(), r.shape);
  EXPECT_EQ(p.GetPrecision(), r.precision);
}
// After a model change both time ranges have shape 1. At construction Attack and Release have
// shape 2, as in the parameter table.
const Range kVCAAttack{1, 30, 0.1, 1, 1}, kVCARelease{100, 4000, 0.1, 1, 1};
const Range kFETAttack{0.02, 0.8, 0.01, 1, 2}, kFETRelease{50, 1200, 0.1, 1, 1};

// Position 0.5 under shape 2 is 0.02 + 0.78·0.25 = 0.215 ms. The switch to VCA carries the
// position, not the time, giving 1 + 29·0.5 = 15.5 ms. Release's default sits at position 0, so it
// lands on 100 ms.
TEST(ModelChange, FirstChangeAfterConstructionCarriesPositionsFromShapeTwo) {
  PlugProbe plug;
  plug.GetParam(kAttack)->SetNormalized(0.5);  // 0.215 ms under shape 2
  plug.Change(kModelType, kModelVCA);
  EXPECT_DOUBLE_EQ(plug.Value(kAttack), 15.5);
  EXPECT_EQ(plug.Value(kRelease), 100.0);  // from its default 50 ms, the minimum
  ExpectRange(*plug.GetParam(kAttack), kVCAAttack);
  ExpectRange(*plug.GetParam(kRelease), kVCARelease);

  PlugProbe fresh;
  fresh.Change(kModelType, kModelVCA);
  EXPECT_EQ(fresh.Value(kAttack), 1.0);
  EXPECT_EQ(fresh.Value(kRelease), 100.0);

  // To FET: the same range under shape 1, so the middle position moves the
  // time from 0.215 ms to 0.41 ms.
  PlugProbe toFET;
  toFET.GetParam(kAttack)->SetNormalized(0.5);
  toFET.Change(kModelType, kModelFET);
  EXPECT_DOUBLE_EQ(toFET.Value(kAttack), 0.41);
  ExpectRange(*toFET.GetParam(kAttack), kFETAttack);
}

// 15.5 ms on VCA is position 0.5, which is 0.41 ms on FET. The display texts follow each range's
// precision, 2 for FET and 1 for VCA.
TEST(ModelChange, VCAToFETAndBackKeepsTheKnobPosition) {
  PlugProbe plug;
  plug.Change(kModelType, kModelVCA);
  plug.Change(kAttack, 15.5);
  plug.Change(kModelType, kModelFET);
  EXPECT_DOUBLE_EQ(plug.Value(kAttack), 0.41);
  ExpectRange(*plug.GetParam(kAttack), kFETAttack);
  ExpectRange(*plug.GetParam(kRelease), kFETRelease);
  char text[16];
  plug.GetParam(kAttack)->GetDisplayForHost(text, sizeof text);
  EXPECT_STREQ(text, "0.41");
  plug.Change(kModelType, kModelVCA);
  EXPECT_DOUBLE_EQ(plug.Value(kAttack), 15.5);
  plug.GetParam(kAttack)->GetDisplayForHost(text, sizeof text);
  EXPECT_STREQ(text, "15.5");
}

// Straight after construction, OPTO keeps the construction ranges, including shape 2. Later it
// keeps whatever ranges and values were in force. Going on to FET, 12 ms is VCA position 11/29,
// which maps to about 0.316 ms.
TEST(ModelChange, OptoKeepsRangesAndGreysTheKnobs) {
  PlugProbe plug;
  plug.AttachStandInEditor();
  plug.Change(kModelType, kModelOpto);  // directly after construction
  EXPECT_TRUE(plug.KnobsGrayed());
  ExpectRange(*plug.GetParam(kAttack), {0.02, 0.8, 0.01, 2, 2});

  plug.Change(kModelType, kModelVCA);
  EXPECT_FALSE(plug.KnobsGrayed());
  plug.Change(kAttack, 12.0);
  plug.Change(kRelease, 1500.0);
  plug.Change(kModelType, kModelOpto);
  EXPECT_TRUE(plug.KnobsGrayed());
  ExpectRange(*plug.GetParam(kAttack), kVCAAttack);
  ExpectRange(*plug.GetParam(kRelease), kVCARelease);
  EXPECT_EQ(plug.Value(kAttack), 12.0);
  EXPECT_EQ(plug.Value(kRelease), 1500.0);
  plug.Change(kModelType, kModelOpto);  // again: still greyed
  EXPECT_TRUE(plug.KnobsGrayed());

  plug.Change(kModelType, kModelFET);
  EXPECT_FALSE(plug.KnobsGrayed());
  ExpectRange(*plug.GetParam(kAttack), kFETAttack);
  EXPECT_DOUBLE_EQ(plug.Value(kAttack), 0.02 + 0.78 * 11.0 / 29.0);
}

// Setting the model parameter directly, without a Change, greys nothing. Only a model change
// drives the greying.
TEST(ModelChange, KnobsNotGreyedBeforeTheFirstModelChange) {
  PlugProbe plug;
  plug.GetParam(kModelType)->Set(kModelOpto);
  plug.AttachStandInEditor();
  EXPECT_FALSE(plug.KnobsGrayed());
}

// Choosing the current model again must not move a value even by its last bit. The fixed seed
// makes the 300 random rounds repeat exactly, and ASSERT stops at the first failure.
TEST(ModelChange, ChoosingTheSameModelAgainKeepsEveryValueExactly) {
  PlugProbe plug;
  std::mt19937 random(7);
  for (int model : {kModelVCA, kModelFET}) {
    plug.Change(kModelType, model);
    const IParam& attack = *plug.GetParam(kAttack);
    const IParam& release = *plug.GetParam(kRelease);
    std::uniform_real_distribution<double> a(attack.GetMin(), attack.GetMax()), r(release.GetMin(), release.GetMax());
    for (int round = 0; round < 300; ++round) {
      const double attackMs = a(random), releaseMs = r(random);
      plug.Change(kAttack, attackMs);
      plug.Change(kRelease, releaseMs);
      plug.Change(kModelType, model);
      ASSERT_EQ(attack.Value(), attackMs) << model;
      ASSERT_EQ(release.Value(), releaseMs) << model;
    }
  }
}

// ClearHostCalls empties the log first, so the empty check covers only the model change. The
// change picks up the new 96 kHz rate but sends the models no new times.
TEST(ModelChange, ResetsButSendsNoTimesAndTellsTheHostNothing) {
  PlugProbe plug;
  plug.SetUpLikeHost(48000.0);
  plug.Change(kAttack, 20.0);
  const double vcaAttackMs = plug.VCA().attackMs, fetAttackMs = plug.FET().attackMs;
  plug.ClearHostCalls();
  plug.SetSampleRate(96000.0);
  plug.Change(kModelType, kModelFET);
  EXPECT_EQ(plug.SampleRate(), 96000);
  EXPECT_EQ(plug.VCA().sampleRate, 96000);
  // The knob position is unchanged, so the models keep the times they have.
  EXPECT_EQ(plug.VCA().attackMs, vcaAttackMs);
  EXPECT_EQ(plug.FET().attackMs, fetAttackMs);
  EXPECT_TRUE(plug.GetHostCalls().empty());
}

// ---- Reset ----

TEST(Reset, TruncatesTheRateAndReappliesOversampling) {
  // Not the models' rate before their first init (44100), so that each
  // model shows it was set up.
  for (double os : {0.0, 1.0}) {
    // Each pass builds a fresh plug for one oversampling setting. 96000.75 has to come out as
    // 96000 in the plug and in all three models, and each model's oversampling flag must follow
    // the parameter.
    PlugProbe plug;
    plug.GetParam(kOversampling)->Set(os);
    plug.SetSampleRate(96000.75);
    plug.Reset();
    EXPECT_EQ(plug.SampleRate(), 96000);
    EXPECT_EQ(plug.FET().sampleRate, 96000);
    EXPECT_EQ(plug.VCA().sampleRate, 96000);
    EXPECT_EQ(plug.Opto().sampleRate, 96000);
    EXPECT_EQ(plug.VCA().oversampling, os != 0.0);
    EXPECT_EQ(plug.FET().oversampling, os != 0.0);
    EXPECT_EQ(plug.Opto().oversampling, os != 0.0);
  }
}

// Reset must leave the threshold, ratio, cutoff and switches that earlier Changes put into the
// models exactly as they were.
TEST(Reset, KeepsEverySettingTheModelsHold) {
  PlugProbe plug;
  plug.SetUpLikeHost();
  plug.Change(kThreshold, -30.0);
  plug.Change(kRatio, 4.0);
  plug.Change(kAnalogEmulation, 0.0);
  plug.Change(kExternalSidechain, 1.0);
  plug.Change(kSidechainFilter, 380.0);
  const double threshold = plug.VCA().threshold, ratio = plug.VCA().ratio, cutoff = plug.FET().sidechainFreq;
  plug.Reset();
  EXPECT_EQ(plug.VCA().threshold, threshold);
  EXPECT_EQ(plug.VCA().ratio, ratio);
  EXPECT_EQ(plug.FET().sidechainFreq, cutoff);
  EXPECT_FALSE(plug.Opto().analogue);
  EXPECT_TRUE(plug.Opto().externalSidechain);
}

}  // namespace
