/*
 * Draws a vertical level meter from the block peak the plug-in hands it. The first Draw takes the
 * editor's frame rate, and SetUp turns it into per-frame coefficients. After that, each Draw gates
 * the value below -60 dB and scales it to meter units. It smooths the bar level with a one-pole
 * filter, lets the held peak decay towards the level, and derives the bar and line colours from
 * the level.
 */
#include "controls/IPeakMeter.h"

#include <algorithm>
#include <cmath>

#include "iplug/graphics/IGraphics.h"

namespace {

constexpr double kSilence = 0.001;          // -60 dB: below it the meter reads 0
constexpr double kYellow = 1.0;             // -18 dB in meter units
constexpr double kOrange = 1.99526;         // +6 dB above kYellow
constexpr double kRed = 5.94802;            // 7.94328 - 1.99526
constexpr double kFillFactor = 1.001001001001001;  // a level just below 1.0 fills the bar
constexpr double kPeakFallTime = 1.7;       // seconds
constexpr double kLevelTime = 0.075;        // seconds

// 255 below the threshold, else 255 (1 - level / divisor) limited to 0..255.
int Channel(double level, double threshold, double divisor) {
  // Example at level 3.0: the green channel, with divisor 5.948, gives 255 * 0.496 = 126. The blue
  // channel, with divisor 1.995, clamps to 0.
  if (level < threshold) return 255;
  return static_cast<int>(255.0 * std::clamp(1.0 - level / divisor, 0.0, 1.0));
}

int Pixels(int h, double units) {
  // Example: h = 100 at 0.5 units gives 50.05, floored to 50. The clamp keeps any level above one
  // unit at a full bar, and a negative height at 0.
  const double px = std::floor(h * units * kFillFactor);
  return static_cast<int>(std::clamp(px, 0.0, static_cast<double>(std::max(h, 0))));
}

}  // namespace

IPeakMeter::IPeakMeter(IPlugBase* pPlug, int x, int y, int w, int h, IChannelBlend::EBlendMethod blend)
    : IControl(pPlug, IRECT(0, 0, 0, 0), -1, IChannelBlend(blend, 1.0f)) {
  mValue.store(0.0, std::memory_order_relaxed);
  // Drawn here; the mouse target stays empty.
  mRECT = IRECT(x, y, x + w, y + h);
}

void IPeakMeter::SetUp() {
  // Example at 30 fps: peakFall = exp(-1/51), about 0.981, and levelSmoothing = exp(-1/2.25),
  // about 0.641.
  peakFall = std::exp(-1.0 / (frameRate * kPeakFallTime));
  levelSmoothing = std::exp(-1.0 / (frameRate * kLevelTime));
}

bool IPeakMeter::Draw(IGraphics* pGraphics) {
  if (!pGraphics) return false;
  if (frameRate == 0) {
    frameRate = pGraphics->FPS();
    SetUp();
  }
  double v = GetValue();
  if (v < kSilence) v = 0.0;

  level = (1.0 - levelSmoothing) * (v * kUnitsPerFullScale) + levelSmoothing * level;
  // Above the bar, the peak and the line's fade both decay towards the level. Once the level
  // catches up, the peak rejoins it and the line turns fully opaque again, but only while the
  // level is above zero.
  if (peak > level) {
    peak = peakFall * peak + (1.0 - peakFall) * level;
    peakLineFade = peakFall * peakLineFade + (1.0 - peakFall) * level;
  } else {
    peak = level;
    if (level > 0.0) peakLineFade = 1.0;
  }

  const int blue = Channel(level, kYellow, kOrange);
  const int green = Channel(level, kOrange, kRed);
  const int h = mRECT.H();
  const int barPx = Pixels(h, level);
  const int peakPx = Pixels(h, peak);
  const int barAlpha = static_cast<int>(255.0 * opacity.load(std::memory_order_relaxed));
  // The fade can exceed 1 once the level passes one unit, so the alpha is capped at 255.
  const int lineAlpha = std::min(static_cast<int>(barAlpha * peakLineFade), 255);

  const IColor lineColor(lineAlpha, 255, green, blue);
  const IColor barColor(barAlpha, 255, green, blue);
  const IRECT line(mRECT.L, mRECT.B - peakPx, mRECT.R, mRECT.B - peakPx + 2);
  const IRECT bar(mRECT.L, mRECT.B - barPx, mRECT.R, mRECT.B);
  // The line is painted first, so the bar covers it wherever the two overlap.
  if (!pGraphics->FillIRect(&lineColor, &line, nullptr)) return false;
  return pGraphics->FillIRect(&barColor, &bar, nullptr);
}

void IPeakMeter::GrayOut(bool gray) {
  opacity.store(gray ? 0.0 : 1.0, std::memory_order_relaxed);
  SetDirty(false);
}
