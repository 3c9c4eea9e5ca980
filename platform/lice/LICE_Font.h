// Text in the system's rendering of a font family: FreeType with the face
// fontconfig matches on Linux ("Arial" gives Liberation Sans, which has
// Arial's metrics), GDI on Windows (LICE_FontFace.h). A family the system
// lacks falls back to its default sans-serif.
//
// Size: a font's size is its line height in pixels, the ascent plus descent
// of the face's Windows metrics, which is how Windows maps a positive font
// height. "Arial" at 12 is a 12-pixel line with the baseline 10 pixels below
// the top and an em of about 10.7 pixels.
//
// Fonts come from one module-wide cache guarded by its own lock: Get() and
// every measuring and drawing call may be made from any thread. A font, once
// made, lives until the module is unloaded.
#pragma once

#include <string>

#include "lice/LICE_IBitmap.h"

constexpr int LICE_FONT_NORMAL = 0;
constexpr int LICE_FONT_BOLD = 1;
constexpr int LICE_FONT_ITALIC = 2;

// Horizontal alignment on the drawing rectangle.
constexpr int LICE_TEXT_LEFT = 0;
constexpr int LICE_TEXT_CENTER = 1;
constexpr int LICE_TEXT_RIGHT = 2;

class LICE_Font {
public:
  // The font for `family`, `size` pixels (1 to 512) and a style made of
  // LICE_FONT_ flags; null when the system has no usable face at all (and
  // for the same request later on).
  static LICE_Font* Get(const char* family, int size, int style = LICE_FONT_NORMAL);

  LICE_Font(const LICE_Font&) = delete;
  LICE_Font& operator=(const LICE_Font&) = delete;
  ~LICE_Font();

  int Size() const { return mSize; }
  // Pixels from the top of the line to the baseline.
  int Ascent() const { return mAscent; }
  // The face the request resolved to: the font file fontconfig chose on
  // Linux (".../LiberationSans-Regular.ttf"), the face name GDI chose on
  // Windows ("Arial"; "Liberation Sans" under wine).
  const std::string& Resolved() const { return mFace; }

  // Width in pixels of one line of UTF-8 text (the sum of its advances).
  int MeasureText(const char* utf8) const;

  // Left edge of a line `width` pixels wide placed on the span [left,
  // right) by `align`: centred at left + floor((right - left - width) / 2),
  // right-aligned at right - width.
  static long long AlignLeft(int width, int left, int right, int align);

  // One line of UTF-8 text, its line's top at `top`, placed on the span
  // [left, right) by `align` (AlignLeft). The text is composited over the
  // surface in `color`, whose alpha and the weight `alpha` (0..1) scale the
  // glyphs' coverage. It is clipped only to the surface, never to the span
  // or to a rectangle's height.
  void DrawText(LICE_IBitmap* dest, const char* utf8, int left, int top, int right, int align,
                LICE_pixel color, float alpha = 1.f) const;

private:
  struct Impl;
  LICE_Font(Impl* impl, int size, int ascent, std::string face);

  Impl* mImpl;
  int mSize;
  int mAscent;
  std::string mFace;
};
