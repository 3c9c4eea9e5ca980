// Anti-aliased shapes: lines, circles, arcs and rounded rectangles, filled
// with a solid colour or a linear gradient. Coordinates are floats in pixel
// space: pixel (i, j) covers [i, i + 1) x [j, j + 1), so its centre is at
// (i + 0.5, j + 0.5). Shapes composite over the surface ("over", straight
// alpha) and clip to it. Angles are radians clockwise from 12 o'clock.
//
// Each edge is shaded by the pixel centre's signed distance to the shape
// over `soft` pixels: 1 gives a crisp anti-aliased edge, larger values a
// soft edge for shadows and glows.
#pragma once

#include "lice/LICE_IBitmap.h"

// A solid colour (converts implicitly) or a linear gradient from c0 at
// (x0, y0) to c1 at (x1, y1), constant beyond either end. Colours carry
// their own alpha.
struct LICE_Paint {
  LICE_Paint(LICE_pixel c) : c0(c), c1(c) {}  // implicit: a colour is a solid paint
  static LICE_Paint Linear(float x0, float y0, LICE_pixel c0, float x1, float y1, LICE_pixel c1);
  LICE_pixel At(float x, float y) const;

  LICE_pixel c0, c1;
  float x0 = 0.f, y0 = 0.f, gx = 0.f, gy = 0.f;  // gradient direction / length^2
};

void LICE_FillRoundRect(LICE_IBitmap* dest, float x, float y, float w, float h, float radius,
                        const LICE_Paint& paint, float alpha = 1.f, float soft = 1.f);
// Outline of the same shape: a band `thickness` wide centred on its edge.
void LICE_DrawRoundRect(LICE_IBitmap* dest, float x, float y, float w, float h, float radius,
                        float thickness, const LICE_Paint& paint, float alpha = 1.f);

void LICE_FillCircle(LICE_IBitmap* dest, float cx, float cy, float r, const LICE_Paint& paint,
                     float alpha = 1.f, float soft = 1.f);

// A stroke `thickness` wide with round ends along the segment or along the
// circle of radius r from angle a0 to a1 (a1 >= a0; a full turn or more
// draws a ring).
void LICE_DrawLine(LICE_IBitmap* dest, float x0, float y0, float x1, float y1, float thickness,
                   const LICE_Paint& paint, float alpha = 1.f);
void LICE_DrawArc(LICE_IBitmap* dest, float cx, float cy, float r, float a0, float a1, float thickness,
                  const LICE_Paint& paint, float alpha = 1.f);
