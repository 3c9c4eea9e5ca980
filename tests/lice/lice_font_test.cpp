// Text: the face fontconfig gives for "Arial", its size, placement from the
// rectangle's top edge, centring, and drawing past the rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "lice/lice.h"

namespace {

constexpr LICE_pixel kBlack = LICE_RGBA(0, 0, 0, 255);
constexpr LICE_pixel kWhite = LICE_RGBA(255, 255, 255, 255);

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive bounds
  int maxRed = 0;
  long count = 0;
};

Ink inkOf(const LICE_IBitmap& b)
{
  Ink k;
  for (int y = 0; y < b.getHeight(); ++y)
    for (int x = 0; x < b.getWidth(); ++x) {
      const int r = LICE_GETR(LICE_GetPixel(&b, x, y));
      if (!r) continue;
      k.left = std::min(k.left, x);
      k.right = std::max(k.right, x);
      k.top = std::min(k.top, y);
      k.bottom = std::max(k.bottom, y);
      k.maxRed = std::max(k.maxRed, r);
      ++k.count;
    }
  return k;
}

LICE_Font* arial12()
{
  LICE_Font* f = LICE_Font::Get("Arial", 12);
  EXPECT_NE(f, nullptr);
  return f;
}

TEST(FontTest, ArialIsLiberationSansWithItsMetrics)
{
  LICE_Font* f = arial12();
  ASSERT_TRUE(f);
#if defined(_WIN32)
  // GDI's font mapper: Arial itself on Windows, Liberation Sans under wine.
  EXPECT_TRUE(f->Resolved() == "Arial" || f->Resolved() == "Liberation Sans") << f->Resolved();
  EXPECT_EQ(LICE_Font::Get("Arial", 12, LICE_FONT_BOLD)->Resolved(), f->Resolved());
#else
  EXPECT_NE(f->Resolved().find("LiberationSans-Regular"), std::string::npos) << f->Resolved();
  EXPECT_NE(LICE_Font::Get("Arial", 12, LICE_FONT_BOLD)->Resolved().find("Bold"), std::string::npos);
#endif
  EXPECT_EQ(LICE_Font::Get("Arial", 12), f) << "one cached font per request";

  // Arial: ascent 1854 and descent 434 font units, so a 12-pixel line puts
  // the baseline round(12 * 1854 / 2288) = 10 pixels below the top, and its
  // em is 12 * 2048 / 2288 pixels.
  EXPECT_EQ(f->Size(), 12);
  EXPECT_EQ(f->Ascent(), 10);
  const double em = 12.0 * 2048 / 2288;
  // Advances of "v1.4.1" in Arial: v 1024, digits 1139, full stop 569 units.
  const double width = (1024 + 3 * 1139 + 2 * 569) / 2048.0 * em;
  EXPECT_NEAR(f->MeasureText("v1.4.1"), width, 1.5);
  EXPECT_EQ(f->MeasureText(""), 0);
  EXPECT_EQ(f->MeasureText("0.0 dB"), f->MeasureText("0.0") + f->MeasureText(" dB"));
}

TEST(FontTest, CentredFromTheTopEdgeAndNotClippedToTheRectangle)
{
  LICE_Font* f = arial12();
  ASSERT_TRUE(f);
  // The version label's case: a rectangle 10 wide and 8 high, text wider
  // and taller than it.
  LICE_MemBitmap b(90, 40);
  LICE_Clear(&b, kBlack);
  const int left = 40, top = 10, right = 50, bottom = 18;
  f->DrawText(&b, "v1.4.1", left, top, right, LICE_TEXT_CENTER, kWhite);
  const Ink k = inkOf(b);
  ASSERT_GT(k.count, 0);
  EXPECT_LT(k.left, left) << "inked left of the rectangle";
  EXPECT_GE(k.right, right) << "inked right of the rectangle";
  EXPECT_GE(k.bottom, bottom) << "inked below the rectangle";
  EXPECT_GE(k.top, top) << "nothing above the top edge";
  EXPECT_LE(k.top, top + 3) << "digits start near the top of the line";
  EXPECT_EQ(k.bottom, top + f->Ascent() - 1) << "digits sit on the baseline";
  // Centred: the ink's middle on the rectangle's middle, within a pixel
  // plus the glyphs' side bearings.
  EXPECT_NEAR((k.left + k.right + 1) / 2.0, (left + right) / 2.0, 1.5);

  // Left and right alignment put the text's advance against the edges.
  const int w = f->MeasureText("v1.4.1");
  LICE_MemBitmap l(90, 40), r(90, 40);
  LICE_Clear(&l, kBlack);
  LICE_Clear(&r, kBlack);
  f->DrawText(&l, "v1.4.1", 5, 0, 85, LICE_TEXT_LEFT, kWhite);
  f->DrawText(&r, "v1.4.1", 5, 0, 85, LICE_TEXT_RIGHT, kWhite);
  EXPECT_NEAR(inkOf(l).left, 5, 1);
  EXPECT_NEAR(inkOf(r).right, 84, 2);
  EXPECT_NEAR(inkOf(r).left - inkOf(l).left, 80 - w, 0);
}

TEST(FontTest, ColourAlphaAndWeightScaleTheInk)
{
  // Large bold stems cover whole pixels, so the strongest ink is the
  // colour's alpha times the weight exactly.
  LICE_Font* f = LICE_Font::Get("Arial", 30, LICE_FONT_BOLD);
  ASSERT_TRUE(f);
  const struct {
    LICE_pixel color;
    float weight;
    int maxRed;
  } cases[] = {{kWhite, 1.f, 255}, {LICE_RGBA(255, 255, 255, 128), 1.f, 128}, {kWhite, 0.25f, 64},
               {LICE_RGBA(255, 255, 255, 0), 1.f, 0}, {kWhite, 0.f, 0}};
  for (const auto& c : cases) {
    LICE_MemBitmap b(60, 40);
    LICE_Clear(&b, kBlack);
    f->DrawText(&b, "IIII", 0, 2, 60, LICE_TEXT_CENTER, c.color, c.weight);
    EXPECT_EQ(inkOf(b).maxRed, c.maxRed) << std::hex << c.color << " at " << c.weight;
  }
}

TEST(FontTest, ClipsOnlyToTheSurfaceAndSurvivesBadInput)
{
  LICE_Font* f = arial12();
  ASSERT_TRUE(f);
  LICE_MemBitmap b(20, 8);
  LICE_Clear(&b, kBlack);
  // Half off every edge; only the part on the surface is drawn.
  f->DrawText(&b, "WWWWWWWW", -15, -4, 25, LICE_TEXT_CENTER, kWhite);
  EXPECT_GT(inkOf(b).count, 0);
  for (int x : {-(1 << 30), 1 << 30})
    f->DrawText(&b, "W", x, 0, x, LICE_TEXT_CENTER, kWhite);
  f->DrawText(&b, "W", 0, 1 << 30, 20, LICE_TEXT_CENTER, kWhite);
  f->DrawText(&b, "\xff\xfe\xc3(\xe2\x82", 0, 0, 20, LICE_TEXT_LEFT, kWhite);  // malformed UTF-8
  f->DrawText(&b, nullptr, 0, 0, 20, LICE_TEXT_LEFT, kWhite);
  f->DrawText(nullptr, "x", 0, 0, 20, LICE_TEXT_LEFT, kWhite);
  EXPECT_GT(f->MeasureText("\xc3\xa9\xe2\x82\xac"), 0) << "UTF-8 e-acute and euro sign";

  EXPECT_EQ(LICE_Font::Get(nullptr, 12), nullptr);
  EXPECT_EQ(LICE_Font::Get("Arial", 0), nullptr);
  EXPECT_EQ(LICE_Font::Get("Arial", 100000), nullptr);
}

TEST(FontTest, AFamilyTheSystemLacksFallsBackToItsSansSerif)
{
  LICE_Font* missing = LICE_Font::Get("Kalvex No Such Family", 12);
  LICE_Font* sans = LICE_Font::Get("sans-serif", 12);
  ASSERT_TRUE(missing && sans);
  EXPECT_EQ(missing->Resolved(), sans->Resolved());
  EXPECT_GT(missing->MeasureText("v1.4.1"), 0);
  LICE_MemBitmap b(60, 20);
  LICE_Clear(&b, kBlack);
  missing->DrawText(&b, "v1.4.1", 0, 2, 60, LICE_TEXT_CENTER, kWhite);
  EXPECT_GT(inkOf(b).count, 0);
}

// The font cache is shared by every editor of the module: several threads
// making fonts, measuring and drawing at once get the same pixels as one.
TEST(FontThreadsTest, ConcurrentDrawingMatchesSerialDrawing)
{
  const char* const words[] = {"0.0 dB", "1  : 1", "100.0 ms", "20 Hz"};
  const auto render = [&](int i) {
    LICE_MemBitmap b(80, 20);
    LICE_Clear(&b, kBlack);
    LICE_Font* f = LICE_Font::Get("Arial", 9 + i % 5, i % 2 ? LICE_FONT_BOLD : LICE_FONT_NORMAL);
    if (f) f->DrawText(&b, words[i % 4], 0, 2, 80, LICE_TEXT_CENTER, kWhite);
    return b;
  };
  constexpr int kThreads = 4, kRounds = 30;
  std::vector<std::vector<LICE_MemBitmap>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) drawn[t].push_back(render(t * kRounds + round));
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t)
    for (int round = 0; round < kRounds; ++round) {
      const LICE_MemBitmap serial = render(t * kRounds + round);
      ASSERT_GT(inkOf(serial).count, 0);
      const LICE_MemBitmap& b = drawn[t][round];
      for (int y = 0; y < serial.getHeight(); ++y)
        for (int x = 0; x < serial.getWidth(); ++x)
          ASSERT_EQ(LICE_GetPixel(&b, x, y), LICE_GetPixel(&serial, x, y)) << "thread " << t << " round " << round;
    }
}

}  // namespace
