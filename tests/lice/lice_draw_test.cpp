// Anti-aliased shapes: coverage where the geometry says, clipping, paints.
#include <gtest/gtest.h>

#include <cmath>

#include "lice/lice.h"

namespace {

constexpr LICE_pixel kBlack = LICE_RGBA(0, 0, 0, 255);
constexpr LICE_pixel kWhite = LICE_RGBA(255, 255, 255, 255);

int red(const LICE_IBitmap& b, int x, int y) { return LICE_GETR(LICE_GetPixel(&b, x, y)); }

LICE_MemBitmap black(int w, int h)
{
  LICE_MemBitmap b(w, h);
  LICE_Clear(&b, kBlack);
  return b;
}

TEST(DrawTest, CircleCoversItsAreaWithSoftEdges)
{
  // Centred on pixel (20, 20): pixel 20 + d along a row has its centre d away.
  LICE_MemBitmap b = black(40, 40);
  LICE_FillCircle(&b, 20.5f, 20.5f, 10.f, kWhite);
  EXPECT_EQ(red(b, 20, 20), 255);
  EXPECT_EQ(red(b, 11, 20), 255);  // 9 away: a pixel's half-width inside the edge
  EXPECT_NEAR(red(b, 30, 20), 128, 1);  // centre on the edge: half covered
  EXPECT_NEAR(red(b, 20, 10), 128, 1);
  EXPECT_EQ(red(b, 31, 20), 0);  // 11 away
  EXPECT_EQ(red(b, 20, 9), 0);
  // Total coverage approximates the area pi r^2.
  long sum = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) sum += red(b, x, y);
  EXPECT_NEAR(sum / 255.0, 3.14159265 * 100, 3);
}

TEST(DrawTest, ShapesPartlyOrWhollyOffTheSurfaceAreSafe)
{
  LICE_MemBitmap b = black(10, 10);
  LICE_FillCircle(&b, -3.f, 5.f, 5.f, kWhite);
  EXPECT_EQ(red(b, 0, 5), 255);
  LICE_FillCircle(&b, 1e9f, -1e9f, 5.f, kWhite);
  LICE_FillCircle(&b, 5.f, 5.f, NAN, kWhite);
  LICE_DrawLine(&b, -1e6f, 5.5f, 1e6f, 5.5f, 1.f, kWhite);  // long, clipped
  EXPECT_EQ(red(b, 9, 5), 255);
  LICE_FillRoundRect(&b, 2, 2, -4, 4, 1, kWhite);
  LICE_DrawArc(&b, 5, 5, 3, 1.f, 0.f, 1.f, kWhite);  // reversed: nothing
  LICE_MemBitmap empty;
  LICE_FillCircle(&empty, 0, 0, 3, kWhite);
  LICE_DrawLine(nullptr, 0, 0, 1, 1, 1, kWhite);
  EXPECT_EQ(red(b, 9, 9), 0);
}

TEST(DrawTest, SquareRoundRectEqualsAFilledRectangle)
{
  LICE_MemBitmap a = black(12, 12), b = black(12, 12);
  LICE_FillRoundRect(&a, 2, 3, 7, 5, 0, LICE_RGBA(200, 100, 50, 255));
  LICE_FillRect(&b, 2, 3, 7, 5, LICE_RGBA(200, 100, 50, 255), 1.f, LICE_BLIT_MODE_COPY);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(LICE_GetPixel(&a, x, y), LICE_GetPixel(&b, x, y)) << x << "," << y;
}

TEST(DrawTest, ArcRunsClockwiseFromTwelveOClock)
{
  // A quarter arc from 12 to 3 o'clock, radius 10 round (20, 20).
  LICE_MemBitmap b = black(40, 40);
  LICE_DrawArc(&b, 20.f, 20.f, 10.f, 0.f, 3.14159265f / 2, 2.f, kWhite);
  EXPECT_GT(red(b, 19, 10), 100);  // 12 o'clock
  EXPECT_GT(red(b, 30, 19), 100);  // 3 o'clock
  EXPECT_GT(red(b, 27, 12), 200);  // half way
  EXPECT_EQ(red(b, 19, 30), 0);    // 6 o'clock
  EXPECT_EQ(red(b, 10, 19), 0);    // 9 o'clock
  EXPECT_EQ(red(b, 20, 20), 0);    // centre
}

TEST(DrawTest, LinearPaintInterpolatesBetweenItsEnds)
{
  const LICE_Paint p = LICE_Paint::Linear(0, 0, LICE_RGBA(0, 0, 0, 255), 0, 100, LICE_RGBA(200, 100, 250, 55));
  EXPECT_EQ(p.At(50, -10), LICE_RGBA(0, 0, 0, 255));
  EXPECT_EQ(p.At(0, 150), LICE_RGBA(200, 100, 250, 55));
  EXPECT_EQ(p.At(7, 50), LICE_RGBA(100, 50, 125, 155));
  EXPECT_EQ(LICE_Paint(kWhite).At(3, 4), kWhite);
}

}  // namespace
