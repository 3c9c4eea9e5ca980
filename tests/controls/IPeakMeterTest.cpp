// The level meter frame by frame: bar heights, colours at the thresholds,
// the peak-hold line's place and fade, greying and the frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestPlug.h"
#include "controls/IPeakMeter.h"
#include "iplug/graphics/IGraphics.h"
#include "lice/lice.h"

namespace {

using namespace testplug;

// kL and kT are the meter's top-left corner, kW by kH its size, and kB the first row below it
// (142). Bar and line checks count rows upward from kB.
constexpr int kL = 14, kT = 16, kW = 5, kH = 126, kB = kT + kH;
const IColor kBlack(255, 0, 0, 0);

// One meter of the product's size on a black editor, drawn frame by frame.
class Meter : public ::testing::Test {
 protected:
  // Repaints the background under the meter and draws one meter frame.
  bool Frame() {
    // The whole surface is cleared, not just the meter's rectangle, so rows below kB, where a low
    // peak line lands, also start black each frame.
    const IRECT all(0, 0, 40, 160);
    const IChannelBlend copy(IChannelBlend::kBlendClobber);
    graphics.FillIRect(&kBlack, &all, &copy);
    return meter.Draw(&graphics);
  }
  // Column kL + 2 lies inside the 5-pixel-wide bar.
  LICE_pixel Pixel(int y) const { return LICE_GetPixel(graphics.GetSurface(), kL + 2, y); }
  // Rows lit from the bottom up in one colour.
  int BarHeight() const {
    // The bottom row's colour is taken as the bar's colour, and rows above are counted while they
    // match, up to kH.
    const LICE_pixel bottom = Pixel(kB - 1);
    if (bottom == LICE_RGBA(0, 0, 0, 255)) return 0;
    int h = 0;
    while (h < kH && Pixel(kB - 1 - h) == bottom) ++h;
    return h;
  }
  // Freezes the ballistics at a level and peak (both in meter units).
  void Hold(double level, double peak, double fade) {
    // With both coefficients at 1.0, the update rules checked in the loud-passage test (new =
    // coefficient * old + (1 - coefficient) * level) leave level, peak and fade as set, whatever
    // value arrives.
    meter.frameRate = 30;
    meter.levelSmoothing = 1.0;
    meter.peakFall = 1.0;
    meter.level = level;
    meter.peak = peak;
    meter.peakLineFade = fade;
  }

  TestPlug plug;
  IGraphics graphics{&plug, 40, 160, 30};
  IPeakMeter meter{&plug, kL, kT, kW, kH};
};

TEST_F(Meter, ConstructedWithAnEmptyTargetAndNothingShowing) {
  EXPECT_EQ(meter.GetRECT(), IRECT(14, 16, 19, 142));
  EXPECT_EQ(meter.GetTargetRECT(), IRECT(0, 0, 0, 0));
  EXPECT_EQ(meter.ParamIdx(), -1);
  EXPECT_EQ(meter.GetValue(), 0.0);
  EXPECT_TRUE(Frame());
  for (int y = kT; y < kB + 2; ++y) EXPECT_EQ(Pixel(y), LICE_RGBA(0, 0, 0, 255)) << "row " << y;
  EXPECT_EQ(meter.frameRate, 30);
}

TEST_F(Meter, ASteadyValueRisesFromRestThenSettles) {
  meter.SetValueFromPlug(0.1);
  std::vector<int> heights;
  for (int i = 0; i < 5; ++i) {
    Frame();
    heights.push_back(BarHeight());
  }
  // Each frame moves the level 1 - e^(-1/(30*0.075)) ≈ 0.359 of the way to 0.1 * 7.94328 = 0.794.
  // The first frame gives 0.359 * 0.794 * 126 * 1.001 ≈ 35.96, floored to 35 rows.
  EXPECT_EQ(heights, (std::vector<int>{35, 58, 73, 83, 89}));
  EXPECT_EQ(Pixel(kB - 1), LICE_RGBA(255, 255, 255, 255));
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_NEAR(meter.level, 0.1 * 7.94328, 1e-12);
  EXPECT_EQ(meter.peak, meter.level) << "the peak follows a steady level exactly";
  // Settled, 126 * 0.794 * 1.001 ≈ 100.2 rows, floored to 100, using the same scale factor as the
  // peak line at 463.
  EXPECT_EQ(BarHeight(), 100);
  EXPECT_EQ(Pixel(kB - 101), LICE_RGBA(0, 0, 0, 255)) << "the line hides in the bar";

  struct Case {
    double value;
    int height;
    LICE_pixel color;
  };
  // Both values scale above 1.0, so the bar is clipped to all 126 rows and only its colour tells
  // them apart.
  const Case cases[] = {{0.5, 126, LICE_RGBA(255, 84, 0, 255)}, {1.0, 126, LICE_RGBA(255, 0, 0, 255)}};
  for (const Case& c : cases) {
    meter.SetValueFromPlug(c.value);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(BarHeight(), c.height) << c.value;
    EXPECT_EQ(Pixel(kB - 1), c.color) << c.value;
  }
}

TEST_F(Meter, ColoursChangeAtTheThresholds) {
  struct Case {
    double level;
    int g, b;
  };
  // Neighbouring cases differ by 1e-5 around 1.99525 and 5.948, so a colour change between them
  // pins where each threshold falls.
  const Case cases[] = {{0.5, 255, 255},     {0.9999, 255, 255}, {1.0, 255, 127}, {1.5, 255, 63},
                        {1.99525, 255, 0},   {1.99526, 169, 0},  {4.0, 83, 0},    {5.94801, 0, 0},
                        {5.94802, 0, 0},     {7.9, 0, 0}};
  for (const Case& c : cases) {
    Hold(c.level, c.level, 1.0);
    Frame();
    EXPECT_EQ(Pixel(kB - 1), LICE_RGBA(255, c.g, c.b, 255)) << c.level;
  }
}

TEST_F(Meter, ValuesBelowMinusSixtyDecibelsReadAsSilence) {
  meter.frameRate = 30;  // no smoothing: the level is the value's at once
  meter.levelSmoothing = 0.0;
  meter.peakFall = 0.5;
  // Just under 0.001 reads as silence. 0.001 gives 0.00794, and 126 * 0.00794 * 1.001 ≈ 1.0 gives
  // the single row checked below.
  meter.SetValueFromPlug(0.000999);
  Frame();
  EXPECT_EQ(meter.level, 0.0);
  meter.SetValueFromPlug(0.001);
  Frame();
  EXPECT_DOUBLE_EQ(meter.level, 0.00794328);
  EXPECT_EQ(BarHeight(), 1);
}

TEST_F(Meter, AfterALoudPassageTheBarFallsFastAndTheLineSlowlyAndFades) {
  meter.SetValueFromPlug(1.0);
  for (int i = 0; i < 100; ++i) Frame();
  const double loud = meter.level;
  ASSERT_NEAR(loud, 7.94328, 1e-9);
  EXPECT_EQ(meter.peakLineFade, 1.0);

  meter.SetValueFromPlug(0.0);
  Frame();
  // These recompute one frame at 30 frames per second from time constants of 0.075 s for the level
  // and 1.7 s for the peak. Peak and fade relax toward the new level rather than toward zero.
  const double smoothing = std::exp(-1.0 / (30 * 0.075));
  const double fall = std::exp(-1.0 / (30 * 1.7));
  const double level = smoothing * loud;
  const double peak = fall * loud + (1 - fall) * level;
  const double fade = fall * 1.0 + (1 - fall) * level;
  EXPECT_NEAR(meter.level, level, 1e-12);
  EXPECT_NEAR(meter.peak, peak, 1e-12);
  EXPECT_NEAR(meter.peakLineFade, fade, 1e-12);
  EXPECT_EQ(BarHeight(), kH) << "the level is still above the top";

  for (int i = 0; i < 150; ++i) Frame();
  EXPECT_LT(meter.level, meter.peak);
  // The line's height is kH * peak * 1.001001..., floored. It is drawn at row kB - peakPx and the
  // row below it.
  const int peakPx = static_cast<int>(std::floor(kH * meter.peak * 1.001001001001001));
  const int barPx = BarHeight();
  ASSERT_LT(barPx + 2, peakPx);
  ASSERT_LT(peakPx, kH);
  // Requiring alpha strictly between 0 and 255 makes the grey check below exercise a partly faded
  // line.
  const int alpha = static_cast<int>(255 * meter.peakLineFade);
  ASSERT_GT(alpha, 0);
  ASSERT_LT(alpha, 255);
  // Two rows of white at the line's alpha over black, above the bar.
  EXPECT_EQ(Pixel(kB - peakPx), LICE_RGBA(alpha, alpha, alpha, 255));
  EXPECT_EQ(Pixel(kB - peakPx + 1), LICE_RGBA(alpha, alpha, alpha, 255));
  EXPECT_EQ(Pixel(kB - peakPx - 1), LICE_RGBA(0, 0, 0, 255));
  EXPECT_EQ(Pixel(kB - peakPx + 2), LICE_RGBA(0, 0, 0, 255));

  // A fade factor above 1 (after levels above 1.0) still gives alpha 255.
  Hold(0.0, 0.5, 3.0);
  Frame();
  EXPECT_EQ(Pixel(kB - 63), LICE_RGBA(255, 255, 255, 255));
}

TEST_F(Meter, ALowPeakPutsTheLineAtTheBottomEdge) {
  // 0 pixels: both rows just below the rectangle; 1 pixel: one in, one below.
  Hold(0.0, 0.0, 1.0);
  Frame();
  EXPECT_EQ(Pixel(kB - 1), LICE_RGBA(0, 0, 0, 255));
  EXPECT_EQ(Pixel(kB), LICE_RGBA(255, 255, 255, 255));
  EXPECT_EQ(Pixel(kB + 1), LICE_RGBA(255, 255, 255, 255));
  Hold(0.0, 1.5 / kH, 1.0);
  Frame();
  EXPECT_EQ(Pixel(kB - 2), LICE_RGBA(0, 0, 0, 255));
  EXPECT_EQ(Pixel(kB - 1), LICE_RGBA(255, 255, 255, 255));
  EXPECT_EQ(Pixel(kB), LICE_RGBA(255, 255, 255, 255));
  EXPECT_EQ(Pixel(kB + 1), LICE_RGBA(0, 0, 0, 255));
}

TEST_F(Meter, GreyedOutNothingShowsAndTheFrameRateIsReadOnce) {
  meter.SetValueFromPlug(0.5);
  Frame();
  // The meter is cleaned first so that IsDirty afterwards shows GrayOut itself marked it.
  meter.SetClean();
  meter.SetClean();
  meter.GrayOut(true);
  EXPECT_TRUE(meter.IsDirty());
  EXPECT_FALSE(meter.IsGrayed()) << "only the opacity changes";
  EXPECT_EQ(meter.GetBlend().mWeight, 1.0f);
  Frame();
  for (int y = kT - 2; y < kB + 2; ++y) EXPECT_EQ(Pixel(y), LICE_RGBA(0, 0, 0, 255)) << "row " << y;
  meter.GrayOut(false);
  Frame();
  EXPECT_GT(BarHeight(), 0);

  // A second editor at 60 frames per second must leave both the rate and the fall coefficient
  // derived from it unchanged.
  const double fall = meter.peakFall;
  IGraphics faster(&plug, 40, 160, 60);
  meter.Draw(&faster);
  EXPECT_EQ(meter.frameRate, 30);
  EXPECT_EQ(meter.peakFall, fall);
  // With no graphics, Draw reports false.
  EXPECT_FALSE(meter.Draw(nullptr));
}

}  // namespace
