// The control images: knob filmstrip, model selector, switches, fader handle.
#include "panel.h"

namespace imagegen {
namespace {

// One knob at value v (0..1) into the 56 x 56 frame at row `top`.
void knobFrame(LICE_IBitmap* bmp, int top, float v)
{
  const float cx = kKnobSize * 0.5f, cy = top + kKnobSize * 0.5f;
  const float angle = kKnobStart + kKnobSweep * v;

  // Value ring: a dark track over the whole travel, lit up to the value.
  LICE_DrawArc(bmp, cx, cy, 21.f, kKnobStart, kKnobStart + kKnobSweep, 2.6f, LICE_RGBA(8, 8, 10, 230));
  if (v > 0.f) LICE_DrawArc(bmp, cx, cy, 21.f, kKnobStart, angle, 2.f, kAmber);

  // Body: shadow, knurled rim, then a dished cap.
  LICE_FillCircle(bmp, cx, cy + 1.5f, 18.f, LICE_RGBA(0, 0, 0, 170), 1.f, 4.f);
  LICE_FillCircle(bmp, cx, cy, 17.5f,
                  LICE_Paint::Linear(cx, cy - 17.5f, LICE_RGBA(104, 106, 113, 255), cx, cy + 17.5f,
                                     LICE_RGBA(34, 35, 39, 255)));
  for (int i = 0; i < 36; ++i) {
    const float a = angle + kPi * 2.f * i / 36.f;  // the grip turns with the knob
    LICE_DrawLine(bmp, polarX(cx, 15.2f, a), polarY(cy, 15.2f, a), polarX(cx, 17.f, a), polarY(cy, 17.f, a), 0.9f,
                  LICE_RGBA(0, 0, 0, 70));
  }
  LICE_FillCircle(bmp, cx, cy, 14.2f, LICE_RGBA(0, 0, 0, 140));
  LICE_FillCircle(bmp, cx, cy, 13.5f,
                  LICE_Paint::Linear(cx, cy - 13.5f, LICE_RGBA(74, 76, 82, 255), cx, cy + 13.5f,
                                     LICE_RGBA(52, 54, 59, 255)));
  LICE_DrawArc(bmp, cx, cy, 13.f, -1.1f, 1.1f, 0.8f, LICE_RGBA(255, 255, 255, 45));

  // Pointer: a white line from near the centre to the rim.
  LICE_DrawLine(bmp, polarX(cx, 4.f, angle), polarY(cy, 4.f, angle), polarX(cx, 15.5f, angle),
                polarY(cy, 15.5f, angle), 2.6f, LICE_RGBA(0, 0, 0, 90));
  LICE_DrawLine(bmp, polarX(cx, 4.f, angle), polarY(cy, 4.f, angle), polarX(cx, 15.5f, angle),
                polarY(cy, 15.5f, angle), 2.f, LICE_RGBA(244, 244, 246, 255));
}

// A lamp: dark when off, amber with a glow when lit.
void lamp(LICE_IBitmap* bmp, float cx, float cy, float r, bool lit)
{
  if (lit) {
    LICE_FillCircle(bmp, cx, cy, r + 3.f, withAlpha(kAmber, 90), 1.f, 5.f);
    LICE_FillCircle(bmp, cx, cy, r,
                    LICE_Paint::Linear(cx, cy - r, LICE_RGBA(255, 236, 180, 255), cx, cy + r, kAmber));
  } else {
    LICE_FillCircle(bmp, cx, cy, r,
                    LICE_Paint::Linear(cx, cy - r, LICE_RGBA(40, 34, 26, 255), cx, cy + r, LICE_RGBA(70, 58, 40, 255)));
  }
}

// A key cap: raised, or pressed and lit along its face.
void key(LICE_IBitmap* bmp, float x, float y, float w, float h, bool lit)
{
  const LICE_pixel top = lit ? LICE_RGBA(92, 84, 70, 255) : LICE_RGBA(74, 76, 82, 255);
  const LICE_pixel bottom = lit ? LICE_RGBA(58, 52, 42, 255) : LICE_RGBA(44, 45, 50, 255);
  LICE_FillRoundRect(bmp, x, y, w, h, 2.f, LICE_RGBA(0, 0, 0, 200));
  LICE_FillRoundRect(bmp, x + 0.5f, y + 0.5f, w - 1.f, h - 1.f, 1.8f, LICE_Paint::Linear(0, y, top, 0, y + h, bottom));
  LICE_DrawLine(bmp, x + 2.f, y + 1.f, x + w - 2.f, y + 1.f, 0.8f, LICE_RGBA(255, 255, 255, lit ? 50 : 40));
}

}  // namespace

LICE_MemBitmap drawKnobStrip()
{
  LICE_MemBitmap bmp(kKnobSize, kKnobSize * kKnobFrames);
  for (int i = 0; i < kKnobFrames; ++i) knobFrame(&bmp, i * kKnobSize, i / static_cast<float>(kKnobFrames - 1));
  return bmp;
}

// Three frames; frame i lights slice i of three 14-pixel slices (VCA, FET,
// OPTO from the top), the slice a click selects.
LICE_MemBitmap drawModeSelector()
{
  const int slice = kSelH / kSelFrames;
  LICE_MemBitmap bmp(kSelW, kSelH * kSelFrames);
  for (int f = 0; f < kSelFrames; ++f) {
    const int top = f * kSelH;
    LICE_FillRoundRect(&bmp, 0, static_cast<float>(top), kSelW, kSelH, 3.f, kWell);
    for (int i = 0; i < kSelFrames; ++i) {
      const bool lit = i == f;
      const float y = static_cast<float>(top + i * slice) + 1.f;
      key(&bmp, 2.f, y, kSelW - 4.f, slice - 2.f, lit);
      lamp(&bmp, 9.f, y + (slice - 2.f) * 0.5f, 2.6f, lit);
      // A lit bar pointing at the model's name beside the selector.
      LICE_FillRoundRect(&bmp, 17.f, y + (slice - 2.f) * 0.5f - 1.f, kSelW - 23.f, 2.f, 1.f,
                         lit ? kAmber : LICE_RGBA(24, 24, 27, 255));
    }
  }
  return bmp;
}

// Two frames: off (frame 0), then on with its lamp lit.
LICE_MemBitmap drawSwitch(int width)
{
  LICE_MemBitmap bmp(width, kSwitchH * 2);
  for (int f = 0; f < 2; ++f) {
    const float top = static_cast<float>(f * kSwitchH);
    key(&bmp, 0, top, static_cast<float>(width), kSwitchH, f == 1);
    lamp(&bmp, 6.f, top + kSwitchH * 0.5f, 2.4f, f == 1);
    LICE_FillRoundRect(&bmp, 12.f, top + kSwitchH * 0.5f - 1.f, width - 17.f, 2.f, 1.f,
                       f == 1 ? kAmber : LICE_RGBA(24, 24, 27, 255));
  }
  return bmp;
}

LICE_MemBitmap drawFaderHandle()
{
  LICE_MemBitmap bmp(kHandleW, kHandleH);
  LICE_FillRoundRect(&bmp, 0, 0, kHandleW, kHandleH, 2.5f, LICE_RGBA(0, 0, 0, 220));
  LICE_FillRoundRect(&bmp, 0.5f, 0.5f, kHandleW - 1.f, kHandleH - 1.f, 2.f,
                     LICE_Paint::Linear(0, 0, LICE_RGBA(214, 215, 220, 255), 0, kHandleH, LICE_RGBA(112, 114, 121, 255)));
  // Grip lines either side of the centre mark, which is where the value reads.
  for (float y : {3.5f, 10.5f}) LICE_DrawLine(&bmp, 2.f, y, kHandleW - 2.f, y, 1.f, LICE_RGBA(0, 0, 0, 60));
  LICE_FillRect(&bmp, 1, kHandleH / 2 - 1, kHandleW - 2, 2, LICE_RGBA(20, 20, 22, 255), 1.f, LICE_BLIT_MODE_COPY);
  return bmp;
}

}  // namespace imagegen
