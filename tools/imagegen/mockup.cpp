// The editor as a user sees it, put together from the images the way the
// editor's controls draw them, to check the alignment of labels and controls.
#include <algorithm>
#include <cmath>

#include "panel.h"

namespace imagegen {
namespace {

void frame(LICE_IBitmap* dest, const LICE_IBitmap& img, int frames, int index, int x, int y, float weight = 1.f)
{
  const int h = img.getHeight() / frames;
  LICE_Blit(dest, &img, x, y, 0, index * h, img.getWidth(), h, weight, LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA);
}

void fader(LICE_IBitmap* dest, const LICE_IBitmap& handle, int x, double v)
{
  const int offset = static_cast<int>((1.0 - v) * (kFaderLen - kHandleH));
  frame(dest, handle, 1, 0, x, kFaderY + offset);
}

// Steady-state picture of a level meter for a peak value v (full scale 1.0).
void meter(LICE_IBitmap* dest, int x, double v)
{
  const double level = v * 7.94328;
  const double blue = level < 1.0 ? 255 : 255 * std::clamp(1 - level / 1.99526, 0.0, 1.0);
  const double green = level < 1.99526 ? 255 : 255 * std::clamp(1 - level / 5.94802, 0.0, 1.0);
  const int px = std::clamp(static_cast<int>(std::floor(kMeterH * level * 1.001001001001001)), 0, kMeterH);
  LICE_FillRect(dest, x, kMeterY + kMeterH - px, kMeterW, px,
                LICE_RGBA(255, static_cast<int>(green), static_cast<int>(blue), 255), 1.f, LICE_BLIT_MODE_COPY);
}

// Gain-reduction meter reading `db` of reduction with the marker at `held`.
void grMeter(LICE_IBitmap* dest, double db, double held)
{
  const LICE_pixel lit = LICE_RGBA(234, 175, 77, 255), unlit = LICE_RGBA(93, 93, 93, 255);
  for (int k = 0; k * kGrStep < kGrW; ++k)
    LICE_FillRect(dest, kGrX + k * kGrStep, kGrY, 5, kGrH, kGrSegments - k <= db ? lit : unlit, 1.f,
                  LICE_BLIT_MODE_COPY);
  if (held > 1.0)
    LICE_FillRect(dest, kGrX + static_cast<int>((kGrSegments - held) * kGrStep), kGrY, 5, kGrH, lit, 1.f,
                  LICE_BLIT_MODE_COPY);
}

}  // namespace

LICE_MemBitmap drawMockup(bool active)
{
  const LICE_MemBitmap bg = drawBackground(), knob = drawKnobStrip(), sel = drawModeSelector();
  const LICE_MemBitmap hq = drawSwitch(kHQW), analog = drawSwitch(kAnalogW), extsc = drawSwitch(kExtScW);
  const LICE_MemBitmap handle = drawFaderHandle();

  LICE_MemBitmap out(kPanelW, kPanelH);
  LICE_Blit(&out, &bg, 0, 0, 0, 0, kPanelW, kPanelH, 1.f, LICE_BLIT_MODE_COPY);
  fader(&out, handle, kInFaderX, 2.0 / 3.0);
  fader(&out, handle, kOutFaderX, active ? 0.6 : 2.0 / 3.0);

  // Defaults: threshold 0 dB (normalised 1), the rest at their minimum; in
  // the active picture the OPTO model greys ratio, attack and release.
  const double values[5] = {active ? 0.62 : 1.0, active ? 0.3 : 0.0, 0.0, active ? 0.45 : 0.0, active ? 0.2 : 0.0};
  const char* const captions[5] = {active ? "-25.9 dB" : "0.0 dB", active ? "6  : 1" : "1  : 1", "1.00 ms",
                                   active ? "331.8 ms" : "100.0 ms", active ? "110 Hz" : "20 Hz"};
  for (int i = 0; i < 5; ++i) {
    const bool grey = active && i >= 1 && i <= 3;
    const int f = static_cast<int>(0.5 + values[i] * (kKnobFrames - 1));
    frame(&out, knob, kKnobFrames, f, kKnobX[i], kKnobY, grey ? 0.25f : 1.f);
    LICE_Font::Get("Arial", 12)->DrawText(&out, captions[i], kKnobX[i], kCaptionY, kKnobX[i] + kKnobSize,
                                          LICE_TEXT_CENTER, kCaption);
  }
  frame(&out, sel, kSelFrames, active ? 2 : 0, kSelX, kSelY);
  frame(&out, hq, 2, 1, kHQX, kSwitchY);
  frame(&out, analog, 2, active ? 0 : 1, kAnalogX, kSwitchY);
  frame(&out, extsc, 2, active ? 1 : 0, kExtScX, kSwitchY);

  const double levels[4] = {0.1, 0.14, 0.35, 0.5};
  for (int i = 0; i < 4; ++i) meter(&out, kMeterX[i], active ? levels[i] : 0.0);
  grMeter(&out, active ? 6.02 : 0.0, active ? 9.4 : 0.0);

  LICE_Font::Get("Arial", 12)->DrawText(&out, "v1.4.1", kVersionX, kVersionY, kVersionX + kVersionW,
                                        LICE_TEXT_CENTER, kCaption);
  return out;
}

}  // namespace imagegen
