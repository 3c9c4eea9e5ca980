/*
 * Tests the parameter type, mostly through the parameters a test plug-in declares. Normalised host
 * values in 0..1 map to plain values as min + n^shape * (max - min). Setting values clamps them,
 * and setting through the normalised path rounds only integer, enum and bool kinds. Re-declaring
 * or re-ranging a parameter keeps its kind and its position. Display precision comes from the
 * step, and display texts, negation and dB-to-amplitude conversion are checked with worked values.
 */
#include "iplug/IParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "TestPlug.h"

namespace {

using namespace testplug;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Formats the current value for the host into a 64-byte buffer.
std::string Display(const IParam& param) {
  char buf[64];
  param.GetDisplayForHost(buf, sizeof buf);
  return buf;
}

TEST(IParam, ProductTableDeclaresKindsRangesAndDefaults) {
  TestPlug plug;
  struct Row {
    int idx;
    IParam::EParamType type;
    double def, min, max, step, shape;
    const char* label;
    double defaultNormalized;
  };
  // defaultNormalized inverts the shape: ((def - min) / (max - min))^(1/shape). For example, input
  // gain gives 60/90 = 2/3, and threshold's default equals its maximum, giving 1.
  const Row rows[] = {
      {kInputGain, IParam::kTypeDouble, 0, -60, 30, 0.1, 1, "dB", 2.0 / 3.0},
      {kModelType, IParam::kTypeEnum, 0, 0, 2, 1, 1, "", 0},
      {kThreshold, IParam::kTypeDouble, 0, -60, 0, 0.1, 2, "dB", 1},
      {kRatio, IParam::kTypeDouble, 1, 1, 20, 1, 1, " : 1", 0},
      {kAttack, IParam::kTypeDouble, 0.02, 0.02, 0.8, 0.01, 2, "ms", 0},
      {kRelease, IParam::kTypeDouble, 50, 50, 1200, 0.1, 2, "ms", 0},
      {kOutputGain, IParam::kTypeDouble, 0, -60, 30, 0.1, 1, "dB", 2.0 / 3.0},
      {kOversampling, IParam::kTypeBool, 1, 0, 1, 1, 1, "", 1},
      {kAnalogEmulation, IParam::kTypeBool, 1, 0, 1, 1, 1, "", 1},
      {kSidechainFilter, IParam::kTypeDouble, 20, 20, 500, 10, 1, "Hz", 0},
      {kExternalSidechain, IParam::kTypeBool, 0, 0, 1, 1, 1, "", 0},
  };
  for (const Row& r : rows) {
    const IParam& p = *plug.GetParam(r.idx);
    SCOPED_TRACE(p.GetNameForHost());
    EXPECT_EQ(p.Type(), r.type);
    EXPECT_EQ(p.Value(), r.def);
    EXPECT_EQ(p.GetDefault(), r.def);
    EXPECT_EQ(p.GetMin(), r.min);
    EXPECT_EQ(p.GetMax(), r.max);
    EXPECT_EQ(p.GetStep(), r.step);
    EXPECT_EQ(p.GetShape(), r.shape);
    EXPECT_STREQ(p.GetLabel(), r.label);
    EXPECT_DOUBLE_EQ(p.GetNormalized(), r.defaultNormalized);
  }
  // Bool values show as off and on, and the model enum has three texts. Index 3 and value 5 both
  // lie beyond them and yield null.
  EXPECT_STREQ(plug.GetParam(kOversampling)->GetDisplayText(0), "off");
  EXPECT_STREQ(plug.GetParam(kOversampling)->GetDisplayText(1), "on");
  EXPECT_EQ(plug.GetParam(kModelType)->NDisplayTexts(), 3);
  int value = -1;
  // The lookup by index also reports the value that the text stands for.
  EXPECT_STREQ(plug.GetParam(kModelType)->GetDisplayTextAtIdx(2, &value), "OPTO");
  EXPECT_EQ(value, 2);
  EXPECT_EQ(plug.GetParam(kModelType)->GetDisplayTextAtIdx(3), nullptr);
  EXPECT_EQ(plug.GetParam(kModelType)->GetDisplayText(5), nullptr);
}

TEST(IParam, NormalisationFollowsTheShape) {
  TestPlug plug;
  struct Case {
    int idx;
    double normalized;
    double plain;
  };
  // plain = min + n^shape * (max - min)
  const Case cases[] = {
      {kThreshold, 0.5, -45.0},         // shape 2: -60 + 0.25 * 60
      {kInputGain, 0.5, -15.0},         // shape 1: -60 + 0.5 * 90
      {kSidechainFilter, 0.5, 260.0},   // 20 + 0.5 * 480
      {kThreshold, 0.0, -60.0},
      {kThreshold, 1.0, 0.0},
      {kRelease, 0.1, 50.0 + 0.01 * 1150.0},
  };
  for (const Case& c : cases) {
    IParam& p = *plug.GetParam(c.idx);
    SCOPED_TRACE(std::string(p.GetNameForHost()) + " at " + std::to_string(c.normalized));
    // Each case is checked both ways: plain from normalised, then stored and mapped back within
    // 1e-12. For example, release at 0.1 under shape 2 gives 50 + 0.01 * 1150 = 61.5.
    EXPECT_DOUBLE_EQ(p.GetNonNormalized(c.normalized), c.plain);
    p.SetNormalized(c.normalized);
    EXPECT_DOUBLE_EQ(p.Value(), c.plain);
    EXPECT_NEAR(p.GetNormalized(), c.normalized, 1e-12);
    EXPECT_NEAR(p.GetNormalized(c.plain), c.normalized, 1e-12);
  }
  // GetNormalized clamps the plain value into the range first.
  EXPECT_EQ(plug.GetParam(kInputGain)->GetNormalized(100.0), 1.0);
  EXPECT_EQ(plug.GetParam(kInputGain)->GetNormalized(-100.0), 0.0);
  // A NaN plain value maps to the bottom of the range.
  EXPECT_EQ(plug.GetParam(kInputGain)->GetNormalized(kNaN), 0.0);
}

TEST(IParam, SetNormalizedRoundsOnlyIntegerKindsAndStaysInRange) {
  IParam dbl, integer, enumeration, boolean, odd;
  dbl.InitDouble("d", 1, 1, 20, 1);
  // 0.3 + (0.9 - 0.3) lies one unit above 0.9 in double precision.
  odd.InitDouble("o", 0.3, 0.3, 0.9, 0.1);
  integer.InitInt("i", 0, 0, 10);
  enumeration.InitEnum("e", 0, 3);
  boolean.InitBool("b", false);

  struct Case {
    IParam* p;
    double normalized;
    double plain;
  };
  // An integer kind scales and then rounds to nearest. For example, 0.47 of 0..10 is 4.7, which
  // becomes 5. Out-of-range and infinite normalised values clamp to the ends.
  const Case cases[] = {
      {&dbl, 0.5, 10.5},           // a double is never rounded to its step
      {&integer, 0.47, 5.0},       // 4.7 rounds to 5
      {&integer, 0.44, 4.0},
      {&enumeration, 0.4, 1.0},    // 0.8 rounds to 1
      {&enumeration, 0.2, 0.0},
      {&boolean, 0.5, 1.0},        // 0.5 rounds up
      {&boolean, 0.49, 0.0},
      {&dbl, 1.5, 20.0},           // a host's normalised value beyond 1 ends at the maximum
      {&dbl, -0.5, 1.0},           // and below 0 at the minimum
      {&integer, kInf, 10.0},
      {&odd, 1.0, 0.9},            // capped at the maximum
  };
  for (const Case& c : cases) {
    c.p->SetNormalized(c.normalized);
    EXPECT_EQ(c.p->Value(), c.plain) << c.p->GetNameForHost() << " at " << c.normalized;
  }
  dbl.SetNormalized(0.25);
  dbl.SetNormalized(kNaN);
  // NaN leaves the previous value, 1 + 0.25 * 19 = 5.75.
  EXPECT_EQ(dbl.Value(), 1.0 + 0.25 * 19.0) << "NaN stores nothing";
}

TEST(IParam, InitDoubleRaisesMaximumBelowMinPlusStep) {
  struct Case {
    double min, max, step, expectedMax;
  };
  // The maximum is raised to min + step only when it lies below that. For example, 5..5, 5..3 and
  // 5..5.2 with step 0.5 all end at 5.5, while 0..1 with step 1 already reaches min + step and is
  // kept.
  const Case cases[] = {
      {5, 5, 0.5, 5.5}, {5, 3, 0.5, 5.5}, {5, 5.2, 0.5, 5.5}, {5, 9, 0.5, 9}, {0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    IParam p;
    p.InitDouble("x", c.min, c.min, c.max, c.step);
    EXPECT_EQ(p.GetMax(), c.expectedMax) << c.min << ".." << c.max << " step " << c.step;
    EXPECT_EQ(p.GetMin(), c.min);
  }
}

TEST(IParam, DeclaringAgainKeepsKindAndReRanges) {
  TestPlug plug;
  IParam& attack = *plug.GetParam(kAttack);
  attack.SetNormalized(0.5);
  const double n = attack.GetNormalized();
  // As a plug-in re-ranges "Attack" for another model: new range, shape 1.
  attack.InitDouble("Attack", 1, 1, 30, 0.1, "ms", "", 1);
  // Re-declaring resets the value to the new default and takes precision 1 from step 0.1. The old
  // position 0.5 then lands at 1 + 0.5 * 29 under shape 1.
  EXPECT_EQ(attack.Value(), 1.0) << "the value becomes the new default";
  EXPECT_EQ(attack.GetShape(), 1.0);
  EXPECT_EQ(attack.GetPrecision(), 1);
  attack.SetNormalized(n);
  EXPECT_DOUBLE_EQ(attack.Value(), 1.0 + 0.5 * 29.0);

  IParam& model = *plug.GetParam(kModelType);
  model.InitDouble("Model Type", 0, 0, 2, 1);
  // Re-declaring the enum through InitDouble does not change its kind.
  EXPECT_EQ(model.Type(), IParam::kTypeEnum);
  model.SetShape(0.0);
  EXPECT_EQ(model.GetShape(), 1.0) << "shape 0 keeps the shape";
}

TEST(IParam, RerangeKeepsThePosition) {
  IParam p;
  p.InitDouble("Attack", 0.02, 0.02, 0.8, 0.01, "ms", "", 2.0);
  p.Set(0.5);
  // Arguments as asserted below: minimum 1, maximum 30, step 0.1, default 1, shape 1.
  p.Rerange(1, 30, 0.1, 1, 1);
  // Position sqrt(0.48 / 0.78) under shape 2, the same place under shape 1.
  EXPECT_DOUBLE_EQ(p.Value(), 1.0 + 29.0 * std::sqrt(0.48 / 0.78));
  EXPECT_EQ(p.GetMin(), 1.0);
  EXPECT_EQ(p.GetMax(), 30.0);
  EXPECT_EQ(p.GetDefault(), 1.0);
  EXPECT_EQ(p.GetShape(), 1.0);
  EXPECT_EQ(p.GetPrecision(), 1);
  // Name and label survive the re-range.
  EXPECT_STREQ(p.GetNameForHost(), "Attack");
  EXPECT_STREQ(p.GetLabel(), "ms");
  p.Rerange(0.02, 0.8, 0.01, 0.02, 0);
  EXPECT_EQ(p.GetShape(), 1.0) << "shape 0 keeps the shape";
  EXPECT_DOUBLE_EQ(p.Value(), 0.02 + 0.78 * std::sqrt(0.48 / 0.78));

  // Under the same range and shape every value stays bit for bit, also
  // those whose position does not lead back to them exactly.
  for (double v : {0.41, 0.03, 0.77, 0.123456789, 0.8}) {
    p.Set(v);
    p.Rerange(0.02, 0.8, 0.01, 0.02, 1);
    EXPECT_EQ(p.Value(), v);
  }
  // An integer kind lands on its step.
  IParam steps;
  steps.InitInt("Steps", 0, 0, 10);
  steps.Set(3);
  steps.Rerange(0, 4, 1, 0, 1);
  // 0.3 of 4 is 1.2, which rounds to 1.
  EXPECT_EQ(steps.Value(), 1.0);  // 0.3 of 4, rounded
}

TEST(IParam, DisplayPrecisionFollowsTheStep) {
  struct Case {
    double step;
    int precision;
  };
  // Precision is the number of decimals needed to show the step: 0.25 needs 2, 0.3 needs 1, and
  // whole steps need 0. 1e-9 shows only 6, and a step of 0 gives 0.
  const Case cases[] = {{0.1, 1},  {0.01, 2}, {1, 0},      {10, 0},   {0.3, 1},
                        {0.25, 2}, {0.5, 1},  {0.0001, 4}, {1e-9, 6}, {0, 0}};
  for (const Case& c : cases) {
    IParam p;
    p.InitDouble("x", 0, 0, 1000, c.step);
    EXPECT_EQ(p.GetPrecision(), c.precision) << "step " << c.step;
  }
}

TEST(IParam, DisplayTexts) {
  TestPlug plug;
  struct Case {
    int idx;
    double value;
    const char* text;
  };
  // Input gain and release step by 0.1, so they show one decimal and 0.04 shows as 0.0. Attack
  // steps by 0.01, so 0.414 and 0.416 round to two decimals.
  const Case cases[] = {
      {kInputGain, -15.0, "-15.0"},
      {kInputGain, 0.04, "0.0"},
      {kAttack, 0.41, "0.41"},
      {kRelease, 1000.0, "1000.0"},
      {kAttack, 0.414, "0.41"},
      {kAttack, 0.416, "0.42"},
      // Precision 0: the nearest whole number, as the models run it.
      {kRatio, 10.7, "11"},
      {kRatio, 10.2, "10"},
      {kRatio, 20.0, "20"},
      {kSidechainFilter, 259.9, "260"},
      {kSidechainFilter, 254.4, "254"},
      {kModelType, 1.0, "FET"},
      {kModelType, 1.7, "FET"},      // display text of the integer part
      {kModelType, 2.0, "OPTO"},
      {kOversampling, 0.0, "off"},
      {kExternalSidechain, 1.0, "on"},
  };
  for (const Case& c : cases) {
    IParam& p = *plug.GetParam(c.idx);
    p.Set(c.value);
    EXPECT_EQ(Display(p), c.text) << p.GetNameForHost() << " = " << c.value;
  }

  IParam& gain = *plug.GetParam(kInputGain);
  char buf[64];
  // Here the value is read as normalised: 0.5 on -60..30 under shape 1 is -15.
  gain.GetDisplayForHost(0.5, true, buf, sizeof buf);
  EXPECT_STREQ(buf, "-15.0");
  // A 4-byte buffer keeps three characters and the terminator.
  gain.GetDisplayForHost(-15.0, false, buf, 4);
  EXPECT_STREQ(buf, "-15") << "cut to the buffer, terminated";

  IParam& model = *plug.GetParam(kModelType);
  model.Set(1);
  EXPECT_STREQ(model.GetLabelForHost(), "") << "a shown display text has no unit";
  // With the last argument false, the enum shows its number instead of its text.
  model.GetDisplayForHost(buf, sizeof buf, false);
  EXPECT_STREQ(buf, "1");
  EXPECT_STREQ(gain.GetLabelForHost(), "dB");

  IParam negated;
  negated.InitDouble("Reduction", 3, 0, 20, 0.1, "dB");
  // Negation changes only what is shown; the stored value stays 3.
  negated.NegateDisplay();
  EXPECT_EQ(Display(negated), "-3.0");
  EXPECT_EQ(negated.Value(), 3.0);

  // Whole numbers below zero round away from it, and nothing shows as "-0".
  IParam steps;
  steps.InitDouble("Steps", 0, -10, 10, 1);
  for (const auto& [value, text] : {std::pair<double, const char*>{-3.6, "-4"}, {-3.4, "-3"}, {-0.4, "0"}}) {
    steps.Set(value);
    EXPECT_EQ(Display(steps), text) << value;
  }
}

TEST(IParam, SetClampsAndKeepsNumbers) {
  TestPlug plug;
  IParam& gain = *plug.GetParam(kInputGain);
  struct Case {
    double in;
    double stored;
  };
  // Set clamps to -60..30, so infinities land on the ends, while NaN leaves the previous 12.5.
  const Case cases[] = {{50, 30}, {-61, -60}, {kInf, 30}, {-kInf, -60}, {12.5, 12.5}, {kNaN, 12.5}};
  for (const Case& c : cases) {
    gain.Set(c.in);
    EXPECT_EQ(gain.Value(), c.stored) << "Set(" << c.in << ")";
  }
  IParam& model = *plug.GetParam(kModelType);
  model.Set(1.7);
  EXPECT_EQ(model.Value(), 1.7) << "Set does not round to the step";
  // Int drops the fraction, so 1.7 gives 1.
  EXPECT_EQ(model.Int(), 1);
  EXPECT_TRUE(plug.GetParam(kOversampling)->Bool());
  plug.GetParam(kOversampling)->Set(0.5);
  EXPECT_TRUE(plug.GetParam(kOversampling)->Bool()) << "on from 0.5";
  plug.GetParam(kOversampling)->Set(0.49);
  EXPECT_FALSE(plug.GetParam(kOversampling)->Bool());
}

TEST(IParam, DBToAmp) {
  TestPlug plug;
  IParam& gain = *plug.GetParam(kInputGain);
  gain.Set(0.0);
  EXPECT_EQ(gain.DBToAmp(), 1.0);
  gain.Set(30.0);
  // Exact equality holds because the amplitude is exp(dB * 0.1151292546497). The next check ties
  // this to 10^(dB/20) within 1e-9, and at 0 dB it is exactly 1.
  EXPECT_EQ(gain.DBToAmp(), std::exp(30.0 * 0.1151292546497));
  EXPECT_NEAR(gain.DBToAmp(), std::pow(10.0, 30.0 / 20.0), 1e-9);
  gain.Set(-60.0);
  EXPECT_EQ(gain.DBToAmp(), std::exp(-60.0 * 0.1151292546497));
  // -60 dB is one thousandth, matched within 1e-13.
  EXPECT_NEAR(gain.DBToAmp(), 0.001, 1e-13);
}

}  // namespace
