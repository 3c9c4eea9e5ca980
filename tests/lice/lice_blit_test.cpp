// Fills and blits at known pixels, against a floating-point model of
// alpha compositing written apart from the integer code under test.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "lice/lice.h"

namespace {

constexpr LICE_pixel kBlue = LICE_RGBA(0, 0, 255, 255);
constexpr LICE_pixel kRed = LICE_RGBA(255, 0, 0, 255);
// Copy mode plus per-pixel alpha: these tests expect it to composite like modelOver, with the
// colour's alpha times the 8-bit weight as the opacity.
constexpr int kOver = LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA;

// Straight-alpha "over" with opacity a in 0..1, rounded to nearest at the end.
LICE_pixel modelOver(LICE_pixel dst, LICE_pixel src, double a)
{
  // Example: kRed over kBlue at a = 64/255 gives da = 1 and oa = 1, so red rounds to 64, blue to
  // round(255 * 191/255) = 191, and the result is RGBA(64, 0, 191, 255).
  const double da = LICE_GETA(dst) / 255.0;
  const double oa = a + da * (1 - a);
  // Both sides fully transparent: nothing to composite, and returning early avoids dividing by
  // zero below.
  if (oa == 0) return dst;
  // Each channel is weighted by how much its side contributes, then divided by the output alpha so
  // the result stays straight (not premultiplied) alpha.
  const auto ch = [&](int s, int d) { return static_cast<int>(std::lround((s * a + d * da * (1 - a)) / oa)); };
  return LICE_RGBA(ch(LICE_GETR(src), LICE_GETR(dst)), ch(LICE_GETG(src), LICE_GETG(dst)),
                   ch(LICE_GETB(src), LICE_GETB(dst)), static_cast<int>(std::lround(oa * 255)));
}

// Opacity of a weight w: 8 bits, as documented (0.25 -> 64/255).
double w8(double w) { return std::lround(w * 255) / 255.0; }

// Returns a w x h surface with every pixel set to c.
LICE_MemBitmap filled(int w, int h, LICE_pixel c)
{
  LICE_MemBitmap b(w, h);
  LICE_Clear(&b, c);
  return b;
}

// One row of the table; expected comes either from modelOver or from hand-worked numbers.
struct FillCase {
  const char* what;
  LICE_pixel dst, color;
  float weight;
  int mode;
  LICE_pixel expected;
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

// Only pixel (1, 1) is filled, so the two neighbour checks catch a rectangle that runs one pixel
// too far.
TEST_P(FillTest, CompositesOnePixelAsDocumented)
{
  const FillCase& c = GetParam();
  LICE_MemBitmap b = filled(3, 3, c.dst);
  LICE_FillRect(&b, 1, 1, 1, 1, c.color, c.weight, c.mode);
  EXPECT_EQ(LICE_GetPixel(&b, 1, 1), c.expected) << c.what;
  EXPECT_EQ(LICE_GetPixel(&b, 0, 1), c.dst) << c.what << ": neighbour touched";
  EXPECT_EQ(LICE_GetPixel(&b, 2, 2), c.dst) << c.what << ": neighbour touched";
}

// Alpha 128 makes the colour translucent even at weight 1.
const LICE_pixel kHalfRed = LICE_RGBA(255, 0, 0, 128);
const LICE_pixel kGreyish = LICE_RGBA(100, 150, 200, 255);
// Worked numbers: at 0.25 the weight becomes 64/255, and alpha 128 times that is round(32.1) = 32;
// add at 0.5 gives 200 + 75 = 275, saturated to 255, and 10 + 75 = 85; add by alpha 51 (0.2) gives
// 10 + 51 = 61.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillTest,
    ::testing::Values(
        FillCase{"opaque copy", kBlue, kRed, 1.f, LICE_BLIT_MODE_COPY, kRed},
        FillCase{"opaque over", kBlue, kRed, 1.f, kOver, kRed},
        FillCase{"greyed weight 0.25", kBlue, kRed, 0.25f, kOver, modelOver(kBlue, kRed, w8(0.25))},
        FillCase{"colour alpha 128", kBlue, kHalfRed, 1.f, kOver, modelOver(kBlue, kHalfRed, 128 / 255.0)},
        FillCase{"colour alpha 128 at 0.25", kGreyish, kHalfRed, 0.25f, kOver,
                 modelOver(kGreyish, kHalfRed, std::lround(128 * w8(0.25)) / 255.0)},
        FillCase{"colour alpha 0 leaves the pixel", kBlue, LICE_RGBA(255, 0, 0, 0), 1.f, kOver, kBlue},
        FillCase{"weight 0 leaves the pixel", kBlue, kRed, 0.f, kOver, kBlue},
        FillCase{"copy overwrites alpha too", kBlue, LICE_RGBA(255, 0, 0, 0), 1.f, LICE_BLIT_MODE_COPY,
                 LICE_RGBA(255, 0, 0, 0)},
        FillCase{"copy at 0.5 mixes every channel", LICE_RGBA(0, 0, 255, 0), kRed, 0.5f, LICE_BLIT_MODE_COPY,
                 LICE_RGBA(128, 0, 127, 128)},
        FillCase{"over onto transparent keeps the colour", 0, kHalfRed, 1.f, kOver, kHalfRed},
        FillCase{"over onto translucent", LICE_RGBA(0, 0, 255, 128), kHalfRed, 1.f, kOver,
                 modelOver(LICE_RGBA(0, 0, 255, 128), kHalfRed, 128 / 255.0)},
        FillCase{"add saturates and keeps alpha", LICE_RGBA(200, 10, 0, 77), LICE_RGBA(150, 150, 0, 255), 0.5f,
                 LICE_BLIT_MODE_ADD, LICE_RGBA(255, 85, 0, 77)},
        FillCase{"add by colour alpha", LICE_RGBA(10, 10, 10, 255), LICE_RGBA(255, 0, 0, 51), 1.f,
                 LICE_BLIT_MODE_ADD | LICE_BLIT_USE_ALPHA, LICE_RGBA(61, 10, 10, 255)}));

// The cases show how the extremes work out: {INT_MIN + 2, 0, INT_MAX, 1} ends at INT_MIN + 2 +
// INT_MAX = 1, so only pixel (0, 0) is inked; {INT_MIN, INT_MIN, INT_MAX, INT_MAX} ends at -1 and
// inks nothing; and x + w past INT_MAX must not wrap into the surface.
TEST(FillTest, ClipsEveryRectangleToTheSurface)
{
  const struct {
    int x, y, w, h;
    int inked;  // pixels of the 4 x 3 surface it covers
  } cases[] = {
      {-2, -2, 4, 4, 4},           {3, 2, 10, 10, 1},          {-5, 0, 3, 3, 0},
      {0, 0, -1, 3, 0},            {0, 0, 3, -1, 0},           {4, 0, 1, 1, 0},
      {INT_MAX - 1, 0, INT_MAX, 3, 0}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0},
      {INT_MIN + 2, 0, INT_MAX, 1, 1}, {-1, -1, INT_MAX, INT_MAX, 12},
  };
  for (const auto& c : cases) {
    LICE_MemBitmap b = filled(4, 3, kBlue);
    LICE_FillRect(&b, c.x, c.y, c.w, c.h, kRed, 1.f, LICE_BLIT_MODE_COPY);
    int inked = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) inked += LICE_GetPixel(&b, x, y) == kRed;
    EXPECT_EQ(inked, c.inked) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
  // A null surface and a surface with no pixels must both be accepted with no effect.
  LICE_FillRect(nullptr, 0, 0, 1, 1, kRed, 1.f, 0);
  LICE_MemBitmap empty;
  LICE_FillRect(&empty, 0, 0, 1, 1, kRed, 1.f, 0);
  EXPECT_EQ(LICE_GetPixel(&empty, 0, 0), 0u);
}

// A source whose every pixel is distinct: colour from position, alpha varied.
LICE_MemBitmap pattern(int w, int h, int alpha)
{
  // Red x*20 and green y*20 stay below 256 for the sizes used here, so no two pixels share a
  // colour and a misplaced read shows up.
  LICE_MemBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) LICE_FillRect(&b, x, y, 1, 1, LICE_RGBA(x * 20, y * 20, 90, alpha), 1.f, 0);
  return b;
}

TEST(BlitTest, OpaqueSourceAtFullWeightCopiesExactly)
{
  const LICE_MemBitmap src = pattern(6, 5, 255);
  for (int mode : {LICE_BLIT_MODE_COPY, kOver}) {
    LICE_MemBitmap dst = filled(12, 10, kBlue);
    // A 3 x 2 block from source (2, 1) lands at (5, 4), so destination (x, y) inside it reads
    // source (x - 3, y - 3).
    LICE_Blit(&dst, &src, 5, 4, 2, 1, 3, 2, 1.f, mode);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        // With source alpha 255 and weight 1, both modes must give an exact copy.
        const bool inside = x >= 5 && x < 8 && y >= 4 && y < 6;
        const LICE_pixel want = inside ? LICE_GetPixel(&src, x - 5 + 2, y - 4 + 1) : kBlue;
        ASSERT_EQ(LICE_GetPixel(&dst, x, y), want) << "mode " << mode << " at " << x << "," << y;
      }
  }
}

TEST(BlitTest, PerPixelAlphaTimesWeight)
{
  const LICE_MemBitmap src = pattern(4, 4, 200);
  for (float weight : {1.f, 0.25f}) {
    LICE_MemBitmap dst = filled(4, 4, kGreyish);
    LICE_Blit(&dst, &src, 0, 0, 0, 0, 4, 4, weight, kOver);
    // The effective opacity is the pixel alpha times the 8-bit weight: at 0.25 that is round(200 *
    // 64/255) = 50, so a = 50/255; at 1 it is 200/255.
    const double a = std::lround(200 * w8(weight)) / 255.0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        ASSERT_EQ(LICE_GetPixel(&dst, x, y), modelOver(kGreyish, LICE_GetPixel(&src, x, y), a))
            << "weight " << weight << " at " << x << "," << y;
  }
}

// The last three cases must draw nothing: the destination x plus width passes INT_MAX, the source
// x starts at INT_MAX, or the width is negative.
TEST(BlitTest, ClipsSourceAndDestination)
{
  const LICE_MemBitmap src = pattern(6, 6, 255);
  const struct {
    int dx, dy, sx, sy, w, h;
  } cases[] = {
      {-2, -1, 1, 1, 4, 4},   // off the destination's top-left
      {3, 3, 0, 0, 6, 6},     // past its bottom-right
      {0, 0, -3, -2, 6, 6},   // source rectangle starting outside the source
      {1, 1, 4, 4, 10, 10},   // source rectangle running past the source
      {INT_MAX - 2, 0, 0, 0, INT_MAX, 3},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {0, 0, INT_MAX, 0, 5, 5},
      {2, 2, 0, 0, -3, 4},
  };
  for (const auto& c : cases) {
    LICE_MemBitmap dst = filled(5, 5, kBlue);
    LICE_Blit(&dst, &src, c.dx, c.dy, c.sx, c.sy, c.w, c.h, 1.f, LICE_BLIT_MODE_COPY);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        // Independent check with 64-bit coordinates: inside the destination
        // rectangle and its source pixel inside the source.
        const long long sx = static_cast<long long>(x) - c.dx + c.sx, sy = static_cast<long long>(y) - c.dy + c.sy;
        // The 64-bit casts keep x - dx from overflowing when dx is INT_MIN.
        const bool covered = x - static_cast<long long>(c.dx) < c.w && x >= c.dx && y >= c.dy &&
                             y - static_cast<long long>(c.dy) < c.h && sx >= 0 && sy >= 0 && sx < 6 && sy < 6;
        // Narrowing to int is in range here, because covered already holds sx and sy within 0..5.
        const LICE_pixel want = covered ? LICE_GetPixel(&src, static_cast<int>(sx), static_cast<int>(sy)) : kBlue;
        ASSERT_EQ(LICE_GetPixel(&dst, x, y), want) << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy;
      }
  }
}

// Source and destination overlap, shifted by (1, 1); a forward in-place copy would read pixels it
// had already written.
TEST(BlitTest, OverlappingBlitOntoItselfReadsTheOriginal)
{
  LICE_MemBitmap b = pattern(5, 5, 255);
  const LICE_MemBitmap original = pattern(5, 5, 255);
  LICE_Blit(&b, &b, 1, 1, 0, 0, 4, 4, 1.f, LICE_BLIT_MODE_COPY);
  for (int y = 1; y < 5; ++y)
    for (int x = 1; x < 5; ++x) ASSERT_EQ(LICE_GetPixel(&b, x, y), LICE_GetPixel(&original, x - 1, y - 1));
  // Row 0 and column 0 lie outside the destination rectangle and must keep their original values.
  EXPECT_EQ(LICE_GetPixel(&b, 0, 0), LICE_GetPixel(&original, 0, 0));
}

TEST(BitmapTest, RefusesOversizedSurfaces)
{
  // A failed resize must leave the surface as it was, which the width check after the three
  // refusals confirms.
  LICE_MemBitmap b(2, 2);
  EXPECT_FALSE(b.resize(-1, 5));
  EXPECT_FALSE(b.resize(LICE_kMaxDimension + 1, 1));
  // Each side is within the limit here, yet the request must still be refused.
  EXPECT_FALSE(b.resize(LICE_kMaxDimension, LICE_kMaxDimension));
  EXPECT_EQ(b.getWidth(), 2);
  // Zero by zero is allowed and leaves no pixel storage.
  EXPECT_TRUE(b.resize(0, 0));
  EXPECT_EQ(b.getBits(), nullptr);
  EXPECT_TRUE(b.resize(3, 2));
  // Newly sized pixels read as zero, and a read outside the surface returns zero as well.
  EXPECT_EQ(LICE_GetPixel(&b, 2, 1), 0u);
  EXPECT_EQ(LICE_GetPixel(&b, 3, 1), 0u);  // outside
}

}  // namespace
