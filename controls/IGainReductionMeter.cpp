/*
 * Draws a gain-reduction meter from a linear gain the plug-in hands it. The first Draw takes the
 * editor's frame rate and sets up a hold window. After that, each frame converts the gain to
 * decibels, lights segments from the right by its magnitude, and paints a marker at the deepest
 * reading of the current window. The window restarts every holdFrames frames, whatever the level.
 */
#include "controls/IGainReductionMeter.h"

#include <cmath>

#include "iplug/graphics/IGraphics.h"
#include "variant.h"

namespace {

constexpr double kDBPerNeper = 8.685889638065037;  // 20 / ln 10
constexpr int kSegmentW = 5;
const IColor kLit(255, 234, 175, 77);
const IColor kUnlit(255, 93, 93, 93);

}  // namespace

IGainReductionMeter::IGainReductionMeter(IPlugBase* pPlug, int x, int y, int w, int h, int segments,
                                         IChannelBlend::EBlendMethod blend)
    : IControl(pPlug, IRECT(x, y, x + w, y + h), -1, IChannelBlend(blend, 1.0f)),
      // The segment step divides by the count.
      segments(segments < 1 ? 1 : segments) {
  mValue.store(1.0, std::memory_order_relaxed);
}

void IGainReductionMeter::SetUp() {
  holdFrames = 2 * frameRate;
  holdCountdown = holdFrames;
  heldMinimum = 0.0;
}

bool IGainReductionMeter::Draw(IGraphics* pGraphics) {
  if (!pGraphics) return false;
  if (frameRate == 0) {
    frameRate = pGraphics->FPS();
    SetUp();
  }
  // Each new window drops the held reading, so the marker disappears until a reading deeper than 1
  // dB arrives.
  if (--holdCountdown <= 0) {
    holdCountdown = holdFrames;
    heldMinimum = 0.0;
  }

  // Example: a value of 0.5 gives ln 0.5 = -0.693, times 8.686, which is about -6.02 dB.
  double dB = std::log(std::fabs(GetValue())) * kDBPerNeper;
  // A magnitude at or beyond the range pins to the full range. This includes a value of 0, whose
  // log is minus infinity.
  if (std::fabs(dB) >= segments) dB = -segments;
  if (dB < heldMinimum) heldMinimum = dB;

  const int w = mRECT.W();
  // At least 1 for any width and count, so the loop always ends.
  const int step = (w - kSegmentW * segments + 10) / segments + kSegmentW;
  for (int k = 0; k * step < w; ++k) {
    const int x = mRECT.L + k * step;
    const IRECT segment(x, mRECT.T, x + kSegmentW, mRECT.B);
    // With 10 segments and 6.02 dB, this holds from k = 4, so the six rightmost segments light.
    const bool lit = segments - k <= std::fabs(dB);
    if (!pGraphics->FillIRect(lit ? &kLit : &kUnlit, &segment, nullptr)) return false;
  }

  if (heldMinimum < -1.0) {
    // The Mac build places the marker by whole decibels, on the leftmost
    // segment that reading lights.
    const double depth = kt::kMacBuild ? std::fabs(std::trunc(heldMinimum)) : std::fabs(heldMinimum);
    // Example with w = 100 and 10 segments, so step = 11, at -6.02 dB: x = L + 3.98 * 11, which is
    // L + 43. The Mac build uses depth 6, giving L + 44, the start of segment 4.
    const int x = mRECT.L + static_cast<int>((segments - depth) * step);
    const IRECT marker(x, mRECT.T, x + kSegmentW, mRECT.B);
    pGraphics->FillIRect(&kLit, &marker, nullptr);
  }
  return true;
}

void IGainReductionMeter::GrayOut(bool) { SetDirty(false); }
