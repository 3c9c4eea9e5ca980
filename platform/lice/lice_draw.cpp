/*
 * Draws anti-aliased shapes by signed distance. Each public shape function checks its size, then
 * hands shade a bounding box and a lambda giving the distance from a pixel centre to the shape's
 * edge, negative inside. shade walks that box, grown by the softness and clipped to the surface,
 * and turns each distance into a coverage between 0 and 1. It then composites the paint's colour
 * at that pixel over the surface, with an opacity of coverage times weight times the colour's
 * alpha. LICE_Paint supplies the colour per pixel: a constant, or a gradient parameter projected
 * onto the line between its two stops.
 */
#include "lice/lice_draw.h"

#include <algorithm>
#include <cmath>

#include "lice/lice_blend.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Rounds to the nearest integer, so t = 0.5 between 0 and 255 gives 127.5, which lround takes to
// 128.
int lerpChannel(int a, int b, float t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

// Shades the pixels whose centres lie in the box [bx0, bx1) x [by0, by1)
// by the signed distance `dist` (negative inside) of each centre.
template <class Dist>
void shade(LICE_IBitmap* dest, float bx0, float by0, float bx1, float by1, Dist dist,
           const LICE_Paint& paint, float alpha, float soft)
{
  // Returns before touching anything for a null surface, one without pixels, or a weight that is
  // zero, negative or NaN; the negated comparison is what catches NaN.
  if (!dest || !dest->getBits() || !(alpha > 0.f)) return;
  // Keeps the divisor of the coverage formula positive, so a soft of 0 still gives an almost hard
  // edge instead of a division by zero.
  soft = std::max(soft, 0.01f);
  // The box grows by soft on each side, because coverage stays above zero up to soft/2 outside the
  // edge, and is then clipped to the surface; a box wholly off the surface gives x0 >= x1 and
  // draws nothing.
  const int x0 = static_cast<int>(std::max(0.f, std::floor(bx0 - soft)));
  const int y0 = static_cast<int>(std::max(0.f, std::floor(by0 - soft)));
  const int x1 = static_cast<int>(std::min(static_cast<float>(dest->getWidth()), std::ceil(bx1 + soft)));
  const int y1 = static_cast<int>(std::min(static_cast<float>(dest->getHeight()), std::ceil(by1 + soft)));
  const float weight = std::min(alpha, 1.f);
  for (int y = y0; y < y1; ++y) {
    // The row offset is taken in 64 bits, so a large y times the row span cannot overflow int.
    LICE_pixel* row = dest->getBits() + static_cast<long long>(y) * dest->getRowSpan();
    for (int x = x0; x < x1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Coverage falls linearly from 1 at distance -soft/2 to 0 at +soft/2: with soft 1, a centre
      // exactly on the edge gets 0.5 and one 0.25 pixel inside gets 0.75.
      const float cov = std::clamp(0.5f - dist(px, py) / soft, 0.f, 1.f);
      if (cov <= 0.f) continue;
      const LICE_pixel c = paint.At(px, py);
      // For example, coverage 0.5, weight 1 and a colour alpha of 200 give an opacity of 100.
      const int a = static_cast<int>(std::lround(cov * weight * LICE_GETA(c)));
      row[x] = lice_detail::over(row[x], c, a);
    }
  }
}

// q is how far the point lies beyond the inner box shrunk by r on each side. Outside, the distance
// is the length of q's positive part minus r; inside, the larger negative component gives it. With
// a 10x10 box at the origin, r 0 and point (12, 5): qx is 2, qy is -5, and the result is 2.
float roundRectDistance(float px, float py, float x, float y, float w, float h, float r)
{
  // The radius is capped at half the shorter side so the inner box never turns negative, and a
  // negative radius becomes square corners.
  r = std::clamp(r, 0.f, std::min(w, h) * 0.5f);
  const float hx = w * 0.5f, hy = h * 0.5f;
  const float qx = std::fabs(px - (x + hx)) - (hx - r);
  const float qy = std::fabs(py - (y + hy)) - (hy - r);
  const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - r;
}

// In double precision: a long segment's parameter loses too many bits in float.
float segmentDistance(float px, float py, float x0, float y0, float x1, float y1)
{
  const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  const double len2 = dx * dx + dy * dy;
  // t projects the point onto the segment, clamped to its ends so that beyond them the distance is
  // to the nearer endpoint; a zero-length segment uses t 0, the distance to its single point.
  const double t = len2 > 0 ? std::clamp(((px - static_cast<double>(x0)) * dx + (py - static_cast<double>(y0)) * dy) / len2, 0.0, 1.0) : 0.0;
  return static_cast<float>(std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)));
}

}  // namespace

// Stores the direction divided by its squared length, so At gets the parameter from one dot
// product: from (0,0) to (10,0), gx is 0.1 and a point at x 4 gives t 0.4. Coincident ends leave
// gx and gy zero, so every point takes t 0 and colour c0.
LICE_Paint LICE_Paint::Linear(float x0, float y0, LICE_pixel c0, float x1, float y1, LICE_pixel c1)
{
  LICE_Paint p(c0);
  p.c1 = c1;
  p.x0 = x0;
  p.y0 = y0;
  const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  if (len2 > 0.f) {
    p.gx = dx / len2;
    p.gy = dy / len2;
  }
  return p;
}

LICE_pixel LICE_Paint::At(float x, float y) const
{
  // Equal stops skip the interpolation, so a solid paint never looks at the position.
  if (c0 == c1) return c0;
  // The clamp makes points before the start take c0 and points past the end take c1.
  const float t = std::clamp((x - x0) * gx + (y - y0) * gy, 0.f, 1.f);
  return LICE_RGBA(lerpChannel(LICE_GETR(c0), LICE_GETR(c1), t), lerpChannel(LICE_GETG(c0), LICE_GETG(c1), t),
                   lerpChannel(LICE_GETB(c0), LICE_GETB(c1), t), lerpChannel(LICE_GETA(c0), LICE_GETA(c1), t));
}

void LICE_FillRoundRect(LICE_IBitmap* dest, float x, float y, float w, float h, float radius,
                        const LICE_Paint& paint, float alpha, float soft)
{
  // The negated comparisons also reject NaN sizes.
  if (!(w > 0.f) || !(h > 0.f)) return;
  shade(dest, x, y, x + w, y + h,
        [=](float px, float py) { return roundRectDistance(px, py, x, y, w, h, radius); }, paint, alpha, soft);
}

void LICE_DrawRoundRect(LICE_IBitmap* dest, float x, float y, float w, float h, float radius,
                        float thickness, const LICE_Paint& paint, float alpha)
{
  if (!(w > 0.f) || !(h > 0.f) || !(thickness > 0.f)) return;
  const float half = thickness * 0.5f;
  // The band is the absolute distance to the outline minus half the thickness, so it is centred on
  // the edge; the box grows by that half, and the softness is fixed at 1.
  shade(dest, x - half, y - half, x + w + half, y + h + half,
        [=](float px, float py) { return std::fabs(roundRectDistance(px, py, x, y, w, h, radius)) - half; },
        paint, alpha, 1.f);
}

void LICE_FillCircle(LICE_IBitmap* dest, float cx, float cy, float r, const LICE_Paint& paint, float alpha,
                     float soft)
{
  if (!(r > 0.f)) return;
  shade(dest, cx - r, cy - r, cx + r, cy + r,
        [=](float px, float py) { return std::hypot(px - cx, py - cy) - r; }, paint, alpha, soft);
}

void LICE_DrawLine(LICE_IBitmap* dest, float x0, float y0, float x1, float y1, float thickness,
                   const LICE_Paint& paint, float alpha)
{
  if (!(thickness > 0.f)) return;
  const float half = thickness * 0.5f;
  shade(dest, std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
        std::max(y0, y1) + half,
        [=](float px, float py) { return segmentDistance(px, py, x0, y0, x1, y1) - half; }, paint, alpha,
        1.f);
}

void LICE_DrawArc(LICE_IBitmap* dest, float cx, float cy, float r, float a0, float a1, float thickness,
                  const LICE_Paint& paint, float alpha)
{
  // Also rejects a reversed range and NaN values.
  if (!(thickness > 0.f) || !(r > 0.f) || !(a1 >= a0)) return;
  const float half = thickness * 0.5f;
  const float span = a1 - a0;
  // Angle 0 points straight up and grows clockwise in y-down pixel space, so the point at angle a
  // is (cx + r sin a, cy - r cos a); these two end points give the round caps.
  const float ex0 = cx + r * std::sin(a0), ey0 = cy - r * std::cos(a0);
  const float ex1 = cx + r * std::sin(a1), ey1 = cy - r * std::cos(a1);
  const auto dist = [=](float px, float py) {
    const float dx = px - cx, dy = py - cy;
    // atan2(dx, -dy) measures the pixel's angle the same way, and t is that angle past a0, wrapped
    // into [0, 2π).
    float t = std::fmod(std::atan2(dx, -dy) - a0, kTwoPi);
    if (t < 0.f) t += kTwoPi;
    // Within the swept angle, or for any full turn, this is the distance to the circle; outside
    // it, the distance to the nearer end point, which forms the round caps.
    if (span >= kTwoPi || t <= span) return std::fabs(std::hypot(dx, dy) - r) - half;
    return std::min(std::hypot(px - ex0, py - ey0), std::hypot(px - ex1, py - ey1)) - half;
  };
  shade(dest, cx - r - half, cy - r - half, cx + r + half, cy + r + half, dist, paint, alpha, 1.f);
}
