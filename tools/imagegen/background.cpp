// The panel: every control's place labelled, wells under the meters, slots
// for the faders, scales for the knobs, faders and gain-reduction meter.
#include <cstdio>

#include "panel.h"

namespace imagegen {
namespace {

void panel(LICE_IBitmap* bmp)
{
  LICE_FillRoundRect(bmp, 0, 0, kPanelW, kPanelH, 0,
                     LICE_Paint::Linear(0, 0, kPanelTop, 0, kPanelH, kPanelBottom));
  // A faint sheen across the upper half, and a bevel round the edge.
  LICE_FillRoundRect(bmp, 0, 0, kPanelW, 90, 0,
                     LICE_Paint::Linear(0, 0, LICE_RGBA(255, 255, 255, 10), 0, 90, LICE_RGBA(255, 255, 255, 0)));
  LICE_DrawRoundRect(bmp, 0.5f, 0.5f, kPanelW - 1.f, kPanelH - 1.f, 0, 1.f, LICE_RGBA(255, 255, 255, 30));
  LICE_DrawRoundRect(bmp, 1.5f, 1.5f, kPanelW - 3.f, kPanelH - 3.f, 0, 1.f, LICE_RGBA(0, 0, 0, 60));
}

void screw(LICE_IBitmap* bmp, float cx, float cy)
{
  LICE_FillCircle(bmp, cx, cy + 0.7f, 3.2f, LICE_RGBA(0, 0, 0, 120), 1.f, 1.5f);
  LICE_FillCircle(bmp, cx, cy, 2.8f,
                  LICE_Paint::Linear(cx, cy - 3, LICE_RGBA(132, 134, 140, 255), cx, cy + 3, LICE_RGBA(62, 63, 68, 255)));
  LICE_DrawLine(bmp, cx - 1.6f, cy + 0.9f, cx + 1.6f, cy - 0.9f, 1.f, LICE_RGBA(30, 30, 34, 255));
}

// A side strip: the pair of level meters, the gain fader's slot and scale.
void ioStrip(LICE_IBitmap* bmp, int plateX, int meterL, int meterR, int faderX, const char* label)
{
  recess(bmp, plateX, 10, 42, 151, 4, kPlate);
  for (int x : {meterL, meterR}) recess(bmp, x, kMeterY, kMeterW, kMeterH, 0, kWell);

  // Slot along the handle's centre line, from its highest to its lowest place.
  const float cx = faderX + kHandleW * 0.5f;
  const float top = kFaderY + kHandleH * 0.5f, bottom = kFaderY + kFaderLen - kHandleH * 0.5f;
  recess(bmp, static_cast<int>(cx) - 2, static_cast<int>(top) - 2, 4, static_cast<int>(bottom - top) + 4, 2, kWell);

  // Gain scale, -60 to +30 dB, a tick every 15 dB beside the fader; 0 dB
  // stands two thirds of the way up, where the handle rests by default.
  for (int db = 30; db >= -60; db -= 15) {
    const float travel = kFaderLen - kHandleH;
    const float y = kFaderY + static_cast<int>((30 - db) / 90.f * travel) + kHandleH * 0.5f;
    const bool zero = db == 0;
    const float x0 = faderX + kHandleW + 1.f;
    LICE_DrawLine(bmp, x0, y, x0 + (zero ? 5.f : 3.f), y, 1.f, zero ? kAmber : kTick);
  }
  text(bmp, label, plateX, 146, plateX + 42, 9, true, kLabel);
}

// Scale round a knob: eleven ticks from 7 to 5 o'clock, the ends longer.
void knobScale(LICE_IBitmap* bmp, int x)
{
  const float cx = x + kKnobSize * 0.5f, cy = kKnobY + kKnobSize * 0.5f;
  for (int i = 0; i <= 10; ++i) {
    const float a = kKnobStart + kKnobSweep * i / 10.f;
    const bool end = i == 0 || i == 10;
    const float r0 = end ? 23.5f : 24.5f, r1 = 27.f;
    LICE_DrawLine(bmp, polarX(cx, r0, a), polarY(cy, r0, a), polarX(cx, r1, a), polarY(cy, r1, a), 1.2f,
                  end ? kLabelDim : kTick);
  }
}

void knobs(LICE_IBitmap* bmp)
{
  static const char* const names[5] = {"THRESHOLD", "RATIO", "ATTACK", "RELEASE", "SC FILTER"};
  recess(bmp, 58, 56, 356, 97, 5, LICE_RGBA(38, 40, 44, 255));
  for (int i = 0; i < 5; ++i) {
    knobScale(bmp, kKnobX[i]);
    text(bmp, names[i], kKnobX[i] - 10, 61, kKnobX[i] + kKnobSize + 10, 11, true, kLabel);
  }
}

// Model selector: names beside the three slices, VCA at the top.
void modelSelector(LICE_IBitmap* bmp)
{
  static const char* const names[3] = {"VCA", "FET", "OPTO"};
  recess(bmp, 418, 56, 82, 97, 5, LICE_RGBA(38, 40, 44, 255));
  text(bmp, "MODEL", 418, 61, 500, 11, true, kLabel);
  recess(bmp, kSelX, kSelY, kSelW, kSelH, 3, kWell);
  const int slice = kSelH / kSelFrames;
  for (int i = 0; i < 3; ++i) {
    const int centre = kSelY + slice * i + slice / 2;
    text(bmp, names[i], kSelX + kSelW + 4, centre - 4, 0, 9, true, kLabel, LICE_TEXT_LEFT);
  }
}

// Gain-reduction meter: a well under the segments, a dB scale beneath.
void grMeter(LICE_IBitmap* bmp)
{
  text(bmp, "GAIN REDUCTION", kGrX, 5, kGrX + kGrW, 9, true, kLabel);
  recess(bmp, kGrX - 3, kGrY - 3, kGrW + 6, kGrH + 6, 2, kWell);
  for (int k = 0; k < kGrSegments; ++k) {
    const int x = kGrX + kGrStep * k;  // segment k lights at 20 - k dB
    const int db = kGrSegments - k;
    const bool labelled = db % 2 == 0 || db == 1;
    LICE_FillRect(bmp, x + 2, kGrY + kGrH + 4, 1, labelled ? 3 : 2, kTick, 1.f, LICE_BLIT_MODE_COPY);
    if (labelled) {
      char s[4];
      std::snprintf(s, sizeof s, "%d", db);
      text(bmp, s, x, kGrY + kGrH + 8, x + 5, 9, false, kLabelDim);
    }
  }
  text(bmp, "dB", kGrX + kGrW + 5, kGrY + kGrH + 8, 0, 9, false, kLabelDim, LICE_TEXT_LEFT);
}

void switches(LICE_IBitmap* bmp)
{
  recess(bmp, 58, 160, 206, 34, 5, LICE_RGBA(38, 40, 44, 255));
  const struct {
    int x, w;
    const char* name;
  } s[3] = {{kHQX, kHQW, "HQ"}, {kAnalogX, kAnalogW, "ANALOG"}, {kExtScX, kExtScW, "EXT SC"}};
  for (const auto& sw : s) {
    text(bmp, sw.name, sw.x - 8, 164, sw.x + sw.w + 8, 9, true, kLabel);
    recess(bmp, sw.x, kSwitchY, sw.w, kSwitchH, 3, kWell);
  }
}

void brand(LICE_IBitmap* bmp)
{
  text(bmp, "KALVEX", 66, 14, 0, 16, true, kLabel, LICE_TEXT_LEFT);
  const int w = font(16, true)->MeasureText("KALVEX ");
  text(bmp, "TRIMODYNE", 66 + w, 14, 0, 16, false, kAmber, LICE_TEXT_LEFT);
  text(bmp, "TRIPLE-MODEL COMPRESSOR", 66, 32, 0, 8, false, kLabelDim, LICE_TEXT_LEFT);
}

}  // namespace

LICE_MemBitmap drawBackground()
{
  LICE_MemBitmap bmp(kPanelW, kPanelH);
  panel(&bmp);
  for (float x : {6.f, kPanelW - 6.f})
    for (float y : {6.f, kPanelH - 6.f}) screw(&bmp, x, y);
  ioStrip(&bmp, 8, kMeterX[0], kMeterX[1], kInFaderX, "INPUT");
  ioStrip(&bmp, 502, kMeterX[2], kMeterX[3], kOutFaderX, "OUTPUT");
  brand(&bmp);
  grMeter(&bmp);
  knobs(&bmp);
  modelSelector(&bmp);
  switches(&bmp);
  return bmp;
}

}  // namespace imagegen
