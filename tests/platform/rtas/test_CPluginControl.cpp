// Host controls: the conversions between the host's normalised control value
// and the plug-in's discrete and continuous values, and the texts they show.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/rtas/CPluginControl_Discrete.h"
#include "platform/rtas/CPluginControl_Linear.h"
#include "platform/rtas/CPluginControl_List.h"
#include "platform/rtas/CPluginControl_OnOff.h"

namespace {

// Formats a control value through GetValueString into a 64-byte buffer and returns the text.
std::string Text(const CPluginControl& control, double value) {
  char text[64];
  control.GetValueString(value, text, sizeof(text));
  return text;
}

TEST(CPluginControl, LinearMapsItsRangeOntoTheControlValue) {
  CPluginControl_Linear gain(MakeOSType("gain"), "Gain\nGn", -24.0, 24.0, 0.5, 6.0, true);
  EXPECT_EQ(gain.GetKind(), eControlKind_Linear);
  EXPECT_EQ(gain.GetNumSteps(), 0);
  EXPECT_DOUBLE_EQ(gain.GetStep(), 0.5);
  // (6 + 24) / 48
  EXPECT_DOUBLE_EQ(gain.GetDefaultValue(), 0.625);
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.625);
  EXPECT_DOUBLE_EQ(gain.GetContinuous(), 6.0);

  // Each case converts a continuous value to the 0..1 control value and back; inputs beyond the
  // range clamp, so 1e9 gives 1.0, which converts back to 24.
  struct Case {
    double continuous, value, back;
  } cases[] = {
      {-24.0, 0.0, -24.0}, {24.0, 1.0, 24.0},   {0.0, 0.5, 0.0},
      {-12.0, 0.25, -12.0}, {1e9, 1.0, 24.0},   {-1e9, 0.0, -24.0},
      {0.3, 24.3 / 48.0, 0.3},  // values between steps stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.continuous);
    const double value = gain.ConvertContinuousToValue(c.continuous);
    EXPECT_NEAR(value, c.value, 1e-15);
    EXPECT_NEAR(gain.ConvertValueToContinuous(value), c.back, 1e-12);
  }
  // A continuous control's discrete value is the continuous one rounded.
  gain.SetValue(gain.ConvertContinuousToValue(6.4));
  EXPECT_EQ(gain.GetDiscrete(), 6);
  gain.SetValue(gain.ConvertContinuousToValue(-6.6));
  EXPECT_EQ(gain.GetDiscrete(), -7);
}

TEST(CPluginControl, DiscreteRoundsToTheNearestPosition) {
  // Positions 0..10 make 11 steps, 0.1 apart, so the default 3 sits at 3 / 10 = 0.3; the control
  // is not automatable.
  CPluginControl_Discrete steps(MakeOSType("keym"), "Key", 0, 10, 3, false);
  EXPECT_EQ(steps.GetKind(), eControlKind_Discrete);
  EXPECT_EQ(steps.GetNumSteps(), 11);
  EXPECT_FALSE(steps.IsAutomatable());
  EXPECT_DOUBLE_EQ(steps.GetDefaultValue(), 0.3);
  EXPECT_EQ(steps.GetDiscrete(), 3);

  struct Case {
    double value;
    int32_t discrete;
    const char* text;
  } cases[] = {{0.0, 0, "0"},  {0.54, 5, "5"}, {0.55, 6, "6"}, {1.0, 10, "10"},
               {-3.0, 0, "0"}, {7.0, 10, "10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(steps.ConvertValueToDiscrete(c.value), c.discrete);
    EXPECT_DOUBLE_EQ(steps.ConvertValueToContinuous(c.value), double(c.discrete));
    EXPECT_EQ(Text(steps, c.value), c.text);
  }
  EXPECT_DOUBLE_EQ(steps.ConvertDiscreteToValue(7), 0.7);
  // Positions outside the range clamp: 20 gives 1.0 and -1 gives 0.0.
  EXPECT_DOUBLE_EQ(steps.ConvertDiscreteToValue(20), 1.0);
  EXPECT_DOUBLE_EQ(steps.ConvertDiscreteToValue(-1), 0.0);
  // A continuous value lands on a position.
  EXPECT_DOUBLE_EQ(steps.ConvertContinuousToValue(3.4), 0.3);
}

TEST(CPluginControl, DiscreteRangesAtTheEdgesOfInt32) {
  CPluginControl_Discrete full(MakeOSType("full"), "Full", INT32_MIN, INT32_MAX, 0, true);
  // The full int32 span holds 2^32 positions, one more than fits, so the step count stops at
  // INT32_MAX instead of overflowing.
  EXPECT_EQ(full.GetNumSteps(), INT32_MAX);
  EXPECT_EQ(full.ConvertValueToDiscrete(0.0), INT32_MIN);
  EXPECT_EQ(full.ConvertValueToDiscrete(1.0), INT32_MAX);
  EXPECT_EQ(full.GetDiscrete(), 0);

  // A maximum below the minimum leaves one position.
  CPluginControl_Discrete single(MakeOSType("one "), "One", 5, 2, 9, true);
  // With the maximum below the minimum, the range collapses to the minimum: the default 9 becomes
  // 5, and every value maps to 5.
  EXPECT_EQ(single.GetNumSteps(), 1);
  EXPECT_EQ(single.GetDiscrete(), 5);
  EXPECT_EQ(single.ConvertValueToDiscrete(1.0), 5);
  // With a single position, every discrete value converts to 0.0.
  EXPECT_DOUBLE_EQ(single.ConvertDiscreteToValue(9), 0.0);
}

TEST(CPluginControl, ListPicksAnEntry) {
  CPluginControl_List model(MakeOSType("modl"), "Model Type\nModel", {"VCA", "FET", "OPTO"}, 1,
                            true);
  EXPECT_EQ(model.GetKind(), eControlKind_List);
  EXPECT_EQ(model.GetNumSteps(), 3);
  // Three entries sit at values 0, 0.5 and 1, so the default entry 1 is 0.5.
  EXPECT_DOUBLE_EQ(model.GetDefaultValue(), 0.5);
  EXPECT_EQ(Text(model, 0.0), "VCA");
  EXPECT_EQ(Text(model, 0.5), "FET");
  EXPECT_EQ(Text(model, 0.76), "OPTO");
  // The boundaries lie halfway between entries: 0.24 × 2 = 0.48 rounds to 0, and 0.26 × 2 = 0.52
  // rounds to 1.
  EXPECT_EQ(model.ConvertValueToDiscrete(0.24), 0);
  EXPECT_EQ(model.ConvertValueToDiscrete(0.26), 1);
  EXPECT_DOUBLE_EQ(model.ConvertDiscreteToValue(2), 1.0);

  CPluginControl_List clamped(MakeOSType("cl  "), "C", {"a", "b"}, 7, true);
  // A default of 7, past the last entry, clamps to index 1.
  EXPECT_EQ(clamped.GetDiscrete(), 1);

  // An empty list still reports one step, stays at index 0, and shows empty text.
  CPluginControl_List empty(MakeOSType("none"), "None", {}, 3, true);
  EXPECT_EQ(empty.GetNumSteps(), 1);
  EXPECT_EQ(empty.GetDiscrete(), 0);
  EXPECT_EQ(Text(empty, 1.0), "");
}

TEST(CPluginControl, OnOffSwitchesAtHalfway) {
  CPluginControl_OnOff bypass(MakeOSType("bypa"), "Master Bypass\nMastrByp\nMByp\nByp", false,
                              true);
  // 'b', 'y', 'p', 'a' packed big-endian.
  EXPECT_EQ(bypass.GetID(), 0x62797061u);
  EXPECT_EQ(bypass.GetNames(), "Master Bypass\nMastrByp\nMByp\nByp");
  EXPECT_EQ(bypass.GetDiscrete(), 0);
  // The switch turns at 0.5: 0.49 reads off, and 0.5 reads on.
  EXPECT_EQ(Text(bypass, 0.49), "off");
  EXPECT_EQ(Text(bypass, 0.5), "on");
  bypass.SetValue(bypass.ConvertDiscreteToValue(1));
  EXPECT_EQ(bypass.GetDiscrete(), 1);
  EXPECT_DOUBLE_EQ(bypass.GetContinuous(), 1.0);

  CPluginControl_OnOff on(MakeOSType("on  "), "On", true, false);
  EXPECT_DOUBLE_EQ(on.GetDefaultValue(), 1.0);
}

TEST(CPluginControl, ValueStaysInRangeWhateverIsWritten) {
  CPluginControl_Linear gain(MakeOSType("gain"), "Gain", 0.0, 1.0, 0.1, 0.5, true);
  // SetValue clamps to 0..1, so 2.0 becomes 1.0 and minus infinity becomes 0.0.
  gain.SetValue(2.0);
  EXPECT_DOUBLE_EQ(gain.GetValue(), 1.0);
  gain.SetValue(-std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.0);
  gain.SetValue(0.25);
  // A NaN write is ignored and 0.25 stays; converting NaN to a value passes it through, while
  // converting NaN to continuous gives 0.
  gain.SetValue(std::nan(""));
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.25);
  EXPECT_TRUE(std::isnan(gain.ConvertContinuousToValue(std::nan(""))));
  EXPECT_DOUBLE_EQ(gain.ConvertValueToContinuous(std::nan("")), 0.0);
}

TEST(CPluginControl, TextsCutToTheirBuffer) {
  CPluginControl_List list(MakeOSType("list"), "L", {"Inverted"}, 0, true);
  // Filled with 'x' so the test can see the terminator written: the 4-byte buffer takes three
  // characters and the terminating zero.
  char text[4] = {'x', 'x', 'x', 'x'};
  list.GetValueString(0.0, text, sizeof(text));
  EXPECT_STREQ(text, "Inv");
  list.GetValueString(0.0, nullptr, 10);  // nothing to write to, nothing written
}

// Each value is shown with two decimals after scaling by the largest prefix that keeps it at 1 or
// more: 1500 gives 1.50k and 999 stays unprefixed. The smallest prefix is u, so 1e-9 shows as
// 0.00u.
TEST(PrefixDictionary, ShowsValuesWithTheLargestFittingPrefix) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0.0, "0.00"},      {-12.0, "-12.00"},  {1500.0, "1.50k"},     {0.002, "2.00m"},
               {3e-6, "3.00u"},    {1e-9, "0.00u"},    {999.0, "999.00"},     {1000.0, "1.00k"},
               {std::nan(""), "nan"}, {-std::numeric_limits<double>::infinity(), "-inf"}};
  for (const Case& c : cases) {
    char text[32];
    FormatWithPrefix(StdPrefixDictionary(), c.value, text, sizeof(text));
    EXPECT_STREQ(text, c.text) << c.value;
  }
  CPluginControl_Linear freq(MakeOSType("freq"), "Freq", 20.0, 20000.0, 1.0, 1000.0, true);
  // On the 20..20000 range, value 1.0 is 20000, shown as 20.00k.
  EXPECT_EQ(Text(freq, 1.0), "20.00k");
}

}  // namespace
