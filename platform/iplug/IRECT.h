// An axis-aligned pixel rectangle of the editor.
#pragma once

// Pixels from the editor's top-left corner; the right and bottom edges are
// exclusive, so a rectangle (x, y, x + w, y + h) covers w x h pixels.
struct IRECT {
  int L = 0;
  int T = 0;
  int R = 0;
  int B = 0;

  IRECT() = default;
  IRECT(int l, int t, int r, int b) : L(l), T(t), R(r), B(b) {}

  int W() const { return R - L; }
  int H() const { return B - T; }
  bool Empty() const { return R <= L || B <= T; }
  bool Contains(int x, int y) const { return x >= L && x < R && y >= T && y < B; }
  bool operator==(const IRECT& rhs) const { return L == rhs.L && T == rhs.T && R == rhs.R && B == rhs.B; }
  bool operator!=(const IRECT& rhs) const { return !(*this == rhs); }
};
