#include <cstdio>
#include <cstdlib>

#include "panel.h"

namespace imagegen {

LICE_Font* font(int size, bool bold)
{
  LICE_Font* f = LICE_Font::Get("Arial", size, bold ? LICE_FONT_BOLD : LICE_FONT_NORMAL);
  if (!f) {
    std::fprintf(stderr, "imagegen: no font for \"Arial\" %d\n", size);
    std::exit(1);
  }
  return f;
}

void text(LICE_IBitmap* bmp, const char* s, int left, int top, int right, int size, bool bold, LICE_pixel color,
          int align)
{
  // A one-pixel shadow under every label lifts it off the panel.
  font(size, bold)->DrawText(bmp, s, left, top + 1, right, align, LICE_RGBA(0, 0, 0, 150));
  font(size, bold)->DrawText(bmp, s, left, top, right, align, color);
}

void recess(LICE_IBitmap* bmp, int x, int y, int w, int h, float radius, LICE_pixel fill)
{
  // Lit lower edge one pixel below, shadowed upper edge one pixel above,
  // then the well itself on top of both.
  LICE_FillRoundRect(bmp, x - 1.f, y - 1.f, w + 2.f, h + 2.f, radius + 1.f,
                     LICE_Paint::Linear(0, y - 1.f, kEdgeDark, 0, y + h + 1.f, kEdgeLight));
  LICE_FillRoundRect(bmp, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h),
                     radius, fill);
}

}  // namespace imagegen
