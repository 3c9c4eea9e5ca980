// The gain-reduction meter: lit segments, the marker in both columns and
// the hold window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TestPlug.h"
#include "controls/IGainReductionMeter.h"
#include "iplug/graphics/IGraphics.h"
#include "lice/lice.h"
#include "variant.h"

namespace {

using namespace testplug;

constexpr int kL = 226, kT = 19;
const LICE_pixel kLit = LICE_RGBA(234, 175, 77, 255);
const LICE_pixel kUnlit = LICE_RGBA(93, 93, 93, 255);
const LICE_pixel kBg = LICE_RGBA(0, 0, 0, 255);

class GRMeter : public ::testing::Test {
 protected:
  // Repaints the background and draws one frame of a meter with a value.
  bool Frame(double value) { return Frame(meter, value); }
  bool Frame(IGainReductionMeter& m, double value) {
    const IRECT all(0, 0, 450, 40);
    const IColor black(255, 0, 0, 0);
    const IChannelBlend copy(IChannelBlend::kBlendClobber);
    graphics.FillIRect(&black, &all, &copy);
    m.SetValueFromPlug(value);
    return m.Draw(&graphics);
  }
  // One character per pixel of the meter's row: '#' lit, '-' unlit, ' '
  // background.
  std::string Row() const {
    std::string row;
    for (int x = kL; x < kL + 195; ++x) {
      const LICE_pixel p = LICE_GetPixel(graphics.GetSurface(), x, kT + 6);
      row += p == kLit ? '#' : p == kUnlit ? '-' : p == kBg ? ' ' : '?';
    }
    return row;
  }
  int LitSegments() const {
    const std::string row = Row();
    int n = 0;
    for (int k = 0; k < 20; ++k) n += row[static_cast<size_t>(10 * k + 2)] == '#';
    return n;
  }
  // The first marker pixel in a gap between segments, if any.
  int MarkerInGap() const {
    const std::string row = Row();
    for (size_t x = 0; x < row.size(); ++x) {
      if (x % 10 >= 5 && row[x] == '#') return static_cast<int>(x);
    }
    return -1;
  }

  TestPlug plug;
  IGraphics graphics{&plug, 450, 40, 30};
  IGainReductionMeter meter{&plug, kL, kT, 195, 12, 20};
};

TEST_F(GRMeter, NothingIsLitUntilAReductionArrives) {
  EXPECT_EQ(meter.GetRECT(), IRECT(226, 19, 421, 31));
  EXPECT_EQ(meter.GetTargetRECT(), meter.GetRECT());
  EXPECT_EQ(meter.GetValue(), 1.0);
  EXPECT_TRUE(Frame(1.0));
  EXPECT_EQ(Row(), "-----     -----     -----     -----     -----     -----     -----     -----     -----     "
                   "-----     -----     -----     -----     -----     -----     -----     -----     -----     "
                   "-----     -----");
  EXPECT_EQ(meter.holdFrames, 60);
}

TEST_F(GRMeter, EachDecibelLightsOneMoreSegmentFromTheRight) {
  struct Case {
    double value;
    int lit;
  };
  const Case cases[] = {{1.0, 0}, {0.7, 3}, {0.5, 6}, {0.1, 20}, {0.09, 20}, {0.0, 20}, {0.99, 0}, {0.891, 1}};
  Frame(1.0);
  for (const Case& c : cases) {
    meter.SetUp();  // a new window each time: no marker from the last case
    Frame(c.value);
    EXPECT_EQ(LitSegments(), c.lit) << c.value;
    const std::string row = Row();
    for (int k = 0; k < 20; ++k) EXPECT_EQ(row[static_cast<size_t>(10 * k)] == '#', k >= 20 - c.lit) << c.value << " segment " << k;
  }
  // A reading of n whole decibels lights exactly n (a hair deeper: the gain
  // 10^(-1/20) itself reads a rounding short of 1 dB).
  for (int n = 1; n <= 20; ++n) {
    meter.SetUp();
    Frame(std::pow(10.0, -(n + 1e-9) / 20.0));
    EXPECT_EQ(LitSegments(), n) << n << " dB";
  }
}

TEST_F(GRMeter, TheMarkerStandsAtTheDeepestReadingOfTheWindow) {
  // Windows builds place it at the reading; the Mac build by whole
  // decibels, on the leftmost segment that reading lights.
  struct Case {
    double value;
    int windowsX, macX;
  };
  // -6.55 dB: the Mac build truncates to 6 dB (rounding would give 7).
  const Case cases[] = {{0.5, 139, 140},  {std::pow(10.0, -6.55 / 20), 134, 140}, {std::pow(10.0, -1.01 / 20), 189, 190},
                        {0.01, 0, 0}, {0.05, 0, 0}};
  for (const Case& c : cases) {
    IGainReductionMeter fresh(&plug, kL, kT, 195, 12, 20);
    Frame(fresh, c.value);
    Frame(fresh, 1.0);  // the reduction is over; the marker stays
    const int x = kt::kMacBuild ? c.macX : c.windowsX;
    const std::string row = Row();
    EXPECT_EQ(row.substr(static_cast<size_t>(x), 5), "#####") << c.value;
    EXPECT_EQ(std::count(row.begin(), row.end(), '#'), 5) << c.value << ": only the marker is lit";
  }

  // A held minimum of exactly -1 dB shows no marker.
  Frame(std::pow(10.0, -1.0 / 20));
  meter.heldMinimum = -1.0;
  Frame(1.0);
  EXPECT_EQ(LitSegments(), 0);
  EXPECT_EQ(MarkerInGap(), -1);
}

TEST_F(GRMeter, TheWindowIsAFixedPeriodCountedFromTheFirstDraw) {
  Frame(0.5);  // draw 1: -6.02 dB
  for (int draw = 2; draw <= 59; ++draw) Frame(1.0);
  EXPECT_LT(meter.heldMinimum, -6.0);
  EXPECT_EQ(MarkerInGap(), kt::kMacBuild ? -1 : 139) << "still held on draw 59";
  Frame(1.0);  // draw 60 starts a new window with its own reading
  EXPECT_EQ(meter.heldMinimum, 0.0);
  EXPECT_EQ(Row().find('#'), std::string::npos);

  for (int draw = 61; draw <= 119; ++draw) Frame(1.0);
  Frame(0.7);  // draw 120: a new window whose first reading is -3.1 dB
  EXPECT_NEAR(meter.heldMinimum, 20 * std::log10(0.7), 1e-12);
  EXPECT_EQ(LitSegments(), 3);
  Frame(1.0);
  EXPECT_EQ(Row().substr(kt::kMacBuild ? 170 : 169, 5), "#####");
}

TEST_F(GRMeter, GreyingChangesNothingAndOddCountsStaySafe) {
  Frame(0.5);
  const std::string before = Row();
  meter.SetClean();
  meter.GrayOut(true);
  EXPECT_TRUE(meter.IsDirty());
  EXPECT_FALSE(meter.IsGrayed());
  Frame(0.5);
  EXPECT_EQ(Row(), before);

  IGraphics faster(&plug, 450, 40, 60);
  meter.Draw(&faster);
  EXPECT_EQ(meter.holdFrames, 60) << "the frame rate is read once";

  // A narrower meter: the step follows from the width, (100 - 5 * 10 + 10)
  // / 10 + 5 = 11 pixels, so ten segments start at 0, 11, ..., 99.
  const auto pixel = [this](int x, int y) { return LICE_GetPixel(graphics.GetSurface(), x, y); };
  IGainReductionMeter narrow(&plug, 0, 0, 100, 12, 10);
  EXPECT_TRUE(narrow.Draw(&graphics));
  for (int x = 0; x < 110; ++x) EXPECT_EQ(pixel(x, 6), x < 104 && x % 11 < 5 ? kUnlit : kBg) << x;
  // No segments count as one, a 60-pixel step on 50 pixels: a single
  // segment, lit by any reduction of a decibel or more.
  IGainReductionMeter none(&plug, 0, 20, 50, 12, 0);
  EXPECT_EQ(none.segments, 1);
  none.SetValueFromPlug(0.5);
  EXPECT_TRUE(none.Draw(&graphics));
  for (int x = 0; x < 60; ++x) EXPECT_EQ(pixel(x, 26), x < 5 ? kLit : kBg) << x;
}

}  // namespace
