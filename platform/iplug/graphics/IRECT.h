// An axis-aligned pixel rectangle of the editor.
#pragma once

#include <algorithm>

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
  // True when every pixel of rhs lies in this rectangle (an empty rhs lies
  // in any rectangle).
  bool Contains(const IRECT& rhs) const {
    return rhs.Empty() || (rhs.L >= L && rhs.T >= T && rhs.R <= R && rhs.B <= B);
  }
  bool Intersects(const IRECT& rhs) const { return !Intersect(rhs).Empty(); }
  // The pixels both cover; empty rectangles give an empty result.
  IRECT Intersect(const IRECT& rhs) const {
    IRECT r(std::max(L, rhs.L), std::max(T, rhs.T), std::min(R, rhs.R), std::min(B, rhs.B));
    return r.Empty() ? IRECT() : r;
  }
  // The smallest rectangle holding both; an empty side is left out.
  IRECT Union(const IRECT& rhs) const {
    if (Empty()) return rhs.Empty() ? IRECT() : rhs;
    if (rhs.Empty()) return *this;
    return IRECT(std::min(L, rhs.L), std::min(T, rhs.T), std::max(R, rhs.R), std::max(B, rhs.B));
  }
  bool operator==(const IRECT& rhs) const { return L == rhs.L && T == rhs.T && R == rhs.R && B == rhs.B; }
  bool operator!=(const IRECT& rhs) const { return !(*this == rhs); }
};
