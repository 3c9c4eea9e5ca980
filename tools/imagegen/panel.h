// The editor's geometry as the images must match it, and the look shared
// by all images: palette, fonts and a few drawing helpers.
#pragma once

#include <cmath>

#include "lice/lice.h"

namespace imagegen {

// Editor and controls, in editor pixels (left, top, width, height).
constexpr int kPanelW = 552, kPanelH = 200;
constexpr int kKnobX[5] = {66, 138, 210, 280, 350};
constexpr int kKnobY = 78, kKnobSize = 56, kKnobFrames = 64;
constexpr int kSelX = 426, kSelY = 82, kSelW = 46, kSelH = 42, kSelFrames = 3;
constexpr int kSwitchY = 178, kSwitchH = 11;
constexpr int kHQX = 66, kHQW = 32;
constexpr int kAnalogX = 116, kAnalogW = 61;
constexpr int kExtScX = 192, kExtScW = 64;
constexpr int kFaderY = 16, kFaderLen = 126, kHandleW = 12, kHandleH = 14;
constexpr int kInFaderX = 30, kOutFaderX = 524;
constexpr int kMeterY = 16, kMeterW = 5, kMeterH = 126;
constexpr int kMeterX[4] = {14, 22, 508, 516};
constexpr int kGrX = 226, kGrY = 19, kGrW = 195, kGrH = 12, kGrSegments = 20, kGrStep = 10;

// Knob travel: 7 o'clock at value 0 to 5 o'clock at value 1, clockwise.
constexpr float kPi = 3.14159265358979f;
constexpr float kKnobStart = kPi * 7.f / 6.f;   // 210 degrees from 12 o'clock
constexpr float kKnobSweep = kPi * 5.f / 3.f;   // 300 degrees

// Palette.
constexpr LICE_pixel kPanelTop = LICE_RGBA(50, 52, 57, 255);
constexpr LICE_pixel kPanelBottom = LICE_RGBA(31, 32, 36, 255);
constexpr LICE_pixel kPlate = LICE_RGBA(24, 25, 28, 255);
constexpr LICE_pixel kWell = LICE_RGBA(12, 12, 14, 255);
constexpr LICE_pixel kEdgeLight = LICE_RGBA(255, 255, 255, 28);
constexpr LICE_pixel kEdgeDark = LICE_RGBA(0, 0, 0, 110);
constexpr LICE_pixel kLabel = LICE_RGBA(214, 214, 218, 255);
constexpr LICE_pixel kLabelDim = LICE_RGBA(138, 139, 146, 255);
constexpr LICE_pixel kTick = LICE_RGBA(112, 113, 120, 255);
constexpr LICE_pixel kAmber = LICE_RGBA(234, 175, 77, 255);   // the lit gain-reduction colour

inline LICE_pixel withAlpha(LICE_pixel c, int a) { return (c & 0x00ffffffu) | (static_cast<LICE_pixel>(a) << 24); }

// Point at `radius` from (cx, cy) in the direction `angle` (clockwise from 12 o'clock).
inline float polarX(float cx, float radius, float angle) { return cx + radius * std::sin(angle); }
inline float polarY(float cy, float radius, float angle) { return cy - radius * std::cos(angle); }

// Fonts of the panel: family "Arial", sizes in pixels.
LICE_Font* font(int size, bool bold);

// One line of text centred on [left, right) from `top`.
void text(LICE_IBitmap* bmp, const char* s, int left, int top, int right, int size, bool bold, LICE_pixel color,
          int align = LICE_TEXT_CENTER);

// A recessed rectangle: dark fill with a shadowed top edge and a lit bottom edge.
void recess(LICE_IBitmap* bmp, int x, int y, int w, int h, float radius, LICE_pixel fill);

// The seven images.
LICE_MemBitmap drawBackground();
LICE_MemBitmap drawKnobStrip();
LICE_MemBitmap drawModeSelector();
LICE_MemBitmap drawSwitch(int width);
LICE_MemBitmap drawFaderHandle();

}  // namespace imagegen
