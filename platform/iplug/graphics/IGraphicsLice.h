// How the editor's colours and text styles map onto our drawing layer: one
// place for the editor's drawing and the X11 value prompt's field alike.
#pragma once

#include "IColor.h"
#include "IText.h"
#include "lice/LICE_Font.h"
#include "lice/lice_pixel.h"

inline LICE_pixel LiceColor(const IColor& c) { return LICE_RGBA(c.R, c.G, c.B, c.A); }

// The font of a text style (family, size, bold or italic); null when the
// drawing layer finds none.
inline LICE_Font* LiceFont(const IText& text) {
  int style = LICE_FONT_NORMAL;
  if (text.mStyle == IText::kStyleBold) {
    style = LICE_FONT_BOLD;
  } else if (text.mStyle == IText::kStyleItalic) {
    style = LICE_FONT_ITALIC;
  }
  return LICE_Font::Get(text.mFont, text.mSize, style);
}
