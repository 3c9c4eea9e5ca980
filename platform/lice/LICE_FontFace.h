// The seam between LICE_Font (glyph cache, measuring, compositing; the same
// on every platform) and the system's text rasteriser: FreeType with
// fontconfig on Linux (freetype/), GDI on Windows (win32/). Each build links
// exactly one implementation.
//
// LICE_Font calls everything here under its one module-wide lock, so an
// implementation needs no lock of its own and may keep thread-unsafe system
// objects (FreeType faces, GDI device contexts).
#pragma once

#include <memory>
#include <string>
#include <vector>

// One rendered glyph: coverage 0..255 per pixel, row by row.
struct LICE_Glyph {
  int left = 0;      // columns from the pen to the bitmap's left edge
  int top = 0;       // rows from the bitmap's top down to the baseline
  int width = 0;
  int height = 0;
  long advance = 0;  // pen advance, 26.6 fixed point
  std::vector<unsigned char> coverage;
};

class LICE_FontFace {
public:
  // The face for a family, a line height of `size` pixels (ascent plus
  // descent, as Windows maps a positive font height) and LICE_FONT_ style
  // flags. A family the system does not have gives its default sans-serif
  // face; null only when the system has no usable face at all.
  static std::unique_ptr<LICE_FontFace> Open(const char* family, int size, int style);

  virtual ~LICE_FontFace() = default;
  // Pixels from the top of the line to the baseline.
  virtual int Ascent() const = 0;
  // The face the request resolved to: the font file (Linux) or the face
  // name the system's font mapper chose (Windows).
  virtual const std::string& Resolved() const = 0;
  // The glyph of one code point; an empty glyph with an advance of 0 when
  // the face cannot render it.
  virtual LICE_Glyph Render(char32_t codePoint) = 0;
};
