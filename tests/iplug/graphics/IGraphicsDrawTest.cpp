// The editor's drawing: blends, frames, text, the image cache, repainting
// of the dirty area and the window it shows through.
#include <gtest/gtest.h>

#include <string>

#include "FakeWindow.h"
#include "TestPlug.h"
#include "iplug/graphics/IBitmapCache.h"
#include "iplug/graphics/IBitmapControl.h"
#include "iplug/graphics/IControl.h"
#include "iplug/graphics/IGraphics.h"
#include "lice/lice.h"

namespace {

using namespace testplug;

// Fills a rectangle (its own unless told otherwise) and counts its draws.
class Painter : public IControl {
 public:
  Painter(IPlugBase* pPlug, IRECT rect, IColor color)
      : IControl(pPlug, rect, -1, IChannelBlend(IChannelBlend::kBlendClobber)), mColor(color), mFill(rect) {}
  bool Draw(IGraphics* pGraphics) override {
    ++mDraws;
    // Returns whatever FillIRect returns, so a failed fill makes Draw report failure too.
    return pGraphics->FillIRect(&mColor, &mFill, &mBlend);
  }
  IColor mColor;
  IRECT mFill;
  int mDraws = 0;
};

// Reads straight from the editor's drawing surface, after any blending has been applied.
LICE_pixel Pixel(const IGraphics& graphics, int x, int y) { return LICE_GetPixel(graphics.GetSurface(), x, y); }

// Alpha defaults to opaque, the value an unblended fill over an opaque base leaves behind.
LICE_pixel Rgb(int r, int g, int b, int a = 255) { return LICE_RGBA(r, g, b, a); }

TEST(IGraphicsDrawing, BlendsFollowTheMethodTheWeightAndTheColoursAlpha) {
  TestPlug plug;
  IGraphics graphics(&plug, 8, 1, 30);
  const IColor base(255, 10, 20, 30);
  const IRECT all(0, 0, 8, 1);
  const IChannelBlend clobber(IChannelBlend::kBlendClobber);
  // All eight pixels start as (10, 20, 30) and opaque. Each case then blends onto that same base.
  ASSERT_TRUE(graphics.FillIRect(&base, &all, &clobber));

  const IColor orange(255, 250, 100, 0);
  const IChannelBlend greyed(IChannelBlend::kBlendNone, IControl::kGrayedWeight);
  const IChannelBlend add(IChannelBlend::kBlendAdd);
  struct Case {
    int x;
    IColor color;
    const IChannelBlend* blend;
    LICE_pixel expected;
  };
  // Worked numbers: alpha 128 moves each channel 128/255 of the way, so red 10 + 240 * 0.502 ≈ 130
  // and blue 30 - 30 * 0.502 ≈ 15. The additive case gives red 10 + 250 = 260, held at 255.
  const Case cases[] = {
      {0, IColor(0, 250, 100, 0), nullptr, Rgb(10, 20, 30)},       // alpha 0 leaves the pixel
      {1, orange, nullptr, Rgb(250, 100, 0)},                       // alpha 255 replaces it
      {2, IColor(128, 250, 100, 0), nullptr, Rgb(130, 60, 15)},    // half way, by the colour's alpha
      {3, orange, &greyed, Rgb(70, 40, 22)},                        // 64/255 of the way
      {4, IColor(128, 250, 100, 0), &clobber, Rgb(250, 100, 0, 128)},  // overwritten, alpha too
      {5, IColor(255, 250, 100, 0), &add, Rgb(255, 120, 30)},      // added, saturating
  };
  // Each case fills its own one-pixel rectangle, so no case sees another case's result.
  for (const Case& c : cases) {
    const IRECT px(c.x, 0, c.x + 1, 1);
    EXPECT_TRUE(graphics.FillIRect(&c.color, &px, c.blend));
    EXPECT_EQ(Pixel(graphics, c.x, 0), c.expected) << "pixel " << c.x;
  }
  EXPECT_EQ(Pixel(graphics, 6, 0), Rgb(10, 20, 30)) << "nothing outside the rectangles";
}

TEST(IGraphicsDrawing, BitmapFramesAreCutFromTheirRows) {
  TestPlug plug;
  IGraphics graphics(&plug, 56, 56, 30);
  // The strip is 3584 rows tall with 64 frames, so each frame is 3584 / 64 = 56 rows.
  IBitmap knob = graphics.LoadIBitmap(101, "img/knob.png", 64);
  ASSERT_NE(knob.mData, nullptr);
  EXPECT_EQ(knob.W, 56);
  EXPECT_EQ(knob.H, 3584);
  EXPECT_EQ(knob.FrameH(), 56);
  const auto strip = LICE_LoadPNGResource(101);
  ASSERT_TRUE(strip);

  const IRECT dest(0, 0, 56, 56);
  const IChannelBlend copy(IChannelBlend::kBlendClobber);
  // Frames are numbered from 1: frame f starts at row (f - 1) * 56. The three frames tested are
  // the first, a middle one and the last, which starts at row 3528.
  for (int frame : {1, 33, 64}) {
    ASSERT_TRUE(graphics.DrawBitmap(&knob, &dest, frame, &copy));
    int mismatches = 0;
    for (int y = 0; y < 56; ++y) {
      for (int x = 0; x < 56; ++x) mismatches += Pixel(graphics, x, y) != LICE_GetPixel(strip.get(), x, (frame - 1) * 56 + y);
    }
    EXPECT_EQ(mismatches, 0) << "frame " << frame;
  }
}

TEST(IGraphicsDrawing, TextIsDrawnFromTheTopEdgeCentredAndUnclipped) {
  TestPlug plug;
  IGraphics graphics(&plug, 552, 200, 30);
  const IColor grey(255, 170, 170, 170);
  const IText style(12, &grey, "Arial");
  const IRECT rect(440, 180, 450, 210);
  // The rectangle is only 10 pixels wide, narrower than the string, so centred text must spill
  // past both sides.
  ASSERT_TRUE(graphics.DrawIText(&style, "v1.4.1", &rect));

  const int width = LICE_Font::Get("Arial", 12)->MeasureText("v1.4.1");
  ASSERT_GT(width, 10);
  IRECT inked;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 552; ++x) {
      if (LICE_GETA(Pixel(graphics, x, y)) != 0) inked = inked.Union(IRECT(x, y, x + 1, y + 1));
    }
  }
  // Integer division truncates toward zero, so the remainder test turns it into a floor. For
  // example, with width 31: -21 / 2 gives -10, the remainder -1 subtracts 1, giving -11 and left =
  // 429.
  const int left = 440 + (10 - width) / 2 - ((10 - width) % 2 != 0);  // floor
  EXPECT_LT(inked.L, 440) << "runs past the rectangle on the left";
  EXPECT_GT(inked.R, 450) << "and on the right";
  EXPECT_GE(inked.L, left - 1);
  EXPECT_LE(inked.R, left + width + 1);
  EXPECT_GE(inked.T, 180) << "nothing above the top edge";
  // 180 + 12: one line of 12-pixel text drawn down from the top edge.
  EXPECT_LE(inked.B, 192) << "a 12-pixel line";
}

TEST(IGraphicsImages, EachIdentifierIsDecodedOnceForAllEditors) {
  TestPlug plug;
  IGraphics first(&plug, 10, 10, 30);
  IGraphics second(&plug, 10, 10, 30);
  const IBitmap a = first.LoadIBitmap(103, "img/hqswitch.png", 2);
  // NLoaded counts decodes held by the shared cache; an unchanged count plus the same mData
  // pointer shows the second editor reused the image.
  const int loaded = IBitmapCache::NLoaded();
  const IBitmap b = second.LoadIBitmap(103, "img/hqswitch.png", 2);
  EXPECT_EQ(IBitmapCache::NLoaded(), loaded) << "a second editor decodes nothing";
  ASSERT_NE(a.mData, nullptr);
  EXPECT_EQ(a.mData, b.mData);
  EXPECT_EQ(a.W, 32);
  EXPECT_EQ(a.H, 22);
  EXPECT_EQ(a.N, 2);
  // A frame count of 0 is raised to 1.
  EXPECT_EQ(first.LoadIBitmap(103, "img/hqswitch.png", 0).N, 1) << "at least one frame";
}

TEST(IGraphicsImages, TheMacEditorFindsImagesByFileName) {
  TestPlug plug;
  IGraphics windows(&plug, 10, 10, 30);
  IGraphics mac(&plug, 10, 10, 30);
  // Setting a bundle identifier turns on the lookup by file name; the editor without one finds
  // nothing for identifier 700.
  mac.SetBundleID("com.kalvex.KalvexTrimodyne");
  // Identifier 700 names no resource: only the lookup by name finds the file.
  EXPECT_EQ(windows.LoadIBitmap(700, "img/analogswitch.png", 2).mData, nullptr);
  const IBitmap byName = mac.LoadIBitmap(700, "img/analogswitch.png", 2);
  ASSERT_NE(byName.mData, nullptr);
  EXPECT_EQ(byName.W, 61);
  EXPECT_EQ(mac.LoadIBitmap(701, "bg2.png").W, 552) << "the last component without the extension";
}

TEST(IGraphicsImages, AMissingImageDrawsNothingAndFails) {
  TestPlug plug;
  IGraphics graphics(&plug, 20, 20, 30);
  const IBitmap missing = graphics.LoadIBitmap(999, "img/missing.png", 3);
  EXPECT_EQ(missing.mData, nullptr);
  EXPECT_EQ(missing.W, 0);
  EXPECT_EQ(missing.H, 0);
  // The requested frame count is kept even though the image failed to load and its size is zero.
  EXPECT_EQ(missing.N, 3);
  EXPECT_EQ(graphics.LoadIBitmap(100, "img/bg2.bmp").mData, nullptr) << "the loader reads PNG only";

  // A control built on an image that failed to load gets an empty rectangle, and its Draw reports
  // failure.
  IBitmapControl control(&plug, 5, 5, &missing);
  EXPECT_TRUE(control.GetRECT().Empty());
  EXPECT_FALSE(control.Draw(&graphics));
  graphics.AttachBackground(998, "img/missing.png");
  // The background control is still attached even though its image is missing.
  EXPECT_EQ(graphics.NControls(), 1);
  graphics.Tick();
  // After the tick the pixel is still all zero: nothing was drawn.
  EXPECT_EQ(Pixel(graphics, 10, 10), 0u);
}

// An editor with a background and three small controls.
class Repaint : public ::testing::Test {
 protected:
  // Attach order is drawing order and control index: bg is 0, knob is 1 and meter is 2, the index
  // SetControlFromPlug uses below.
  Repaint() {
    bg = Attach(new Painter(&plug, IRECT(0, 0, 100, 50), IColor(255, 40, 40, 40)));
    knob = Attach(new Painter(&plug, IRECT(10, 10, 20, 20), IColor(255, 200, 0, 0)));
    meter = Attach(new Painter(&plug, IRECT(60, 10, 70, 20), IColor(255, 0, 200, 0)));
    // The meter paints only the top half of its rectangle.
    meter->mFill = IRECT(60, 10, 70, 15);
  }
  Painter* Attach(Painter* p) {
    graphics.AttachControl(p);
    return p;
  }
  std::vector<int> Draws() const { return {bg->mDraws, knob->mDraws, meter->mDraws}; }

  TestPlug plug;
  // Declared after plug, so it is built after plug (members initialise in declaration order) and
  // destroyed before it.
  IGraphics graphics{&plug, 100, 50, 30};
  Painter* bg;
  Painter* knob;
  Painter* meter;
};

TEST_F(Repaint, ADirtyControlIsRepaintedWithWhatLiesBeneathItAndNothingElse) {
  EXPECT_EQ(graphics.Tick(), IRECT(0, 0, 100, 50)) << "everything starts dirty";
  EXPECT_EQ(Draws(), (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(graphics.Tick().Empty());
  EXPECT_EQ(Draws(), (std::vector<int>{1, 1, 1}));

  // A new value: repainted on two successive ticks, then left alone; the
  // background beneath it is repainted there and only there.
  bg->mColor = IColor(255, 90, 90, 90);
  // Point (65, 18) lies in the meter's rectangle but below the half it paints, so only the
  // repainted background shows there.
  graphics.SetControlFromPlug(2, 0.5);
  EXPECT_EQ(graphics.Tick(), IRECT(60, 10, 70, 20));
  EXPECT_EQ(Pixel(graphics, 65, 18), Rgb(90, 90, 90)) << "background repainted in the area";
  EXPECT_EQ(Pixel(graphics, 65, 12), Rgb(0, 200, 0));
  EXPECT_EQ(Pixel(graphics, 59, 18), Rgb(40, 40, 40)) << "and not outside it";
  EXPECT_EQ(Pixel(graphics, 15, 15), Rgb(200, 0, 0));
  EXPECT_EQ(graphics.Tick(), IRECT(60, 10, 70, 20));
  EXPECT_TRUE(graphics.Tick().Empty());
  // bg and meter are each drawn once more on both of the two ticks, going from 1 to 3; the knob
  // lies outside the area and stays at 1.
  EXPECT_EQ(Draws(), (std::vector<int>{3, 1, 3}));

  // Flagging every control repaints the whole editor once.
  graphics.SetAllControlsDirty();
  EXPECT_EQ(graphics.Tick(), IRECT(0, 0, 100, 50));
  EXPECT_TRUE(graphics.Tick().Empty());
  EXPECT_EQ(Draws(), (std::vector<int>{4, 2, 4}));
}

TEST_F(Repaint, AControlThatPaintsPastTheAreaIsCompletedOnTheNextTick) {
  graphics.Tick();
  knob->mFill = IRECT(10, 10, 20, 30);  // now reaches 10 rows below its rectangle
  knob->SetDirty(false);
  // The area is still the knob's rectangle, so the rows it now reaches (20..30) are clipped off on
  // this tick.
  EXPECT_EQ(graphics.Tick(), IRECT(10, 10, 20, 20));
  EXPECT_EQ(Pixel(graphics, 15, 25), Rgb(40, 40, 40)) << "clipped to the area";
  EXPECT_EQ(graphics.Tick(), IRECT(10, 10, 20, 30)) << "the rest follows";
  EXPECT_EQ(Pixel(graphics, 15, 25), Rgb(200, 0, 0));
  EXPECT_TRUE(graphics.Tick().Empty());

  // Shrinking again: the area covers what it painted last time, so the
  // background takes the rows back.
  knob->mFill = IRECT(10, 10, 20, 20);
  knob->SetDirty(false);
  // The area is what the knob painted last time, rows 10..30, so the background repaints the rows
  // the knob no longer covers.
  EXPECT_EQ(graphics.Tick(), IRECT(10, 10, 20, 30));
  EXPECT_EQ(Pixel(graphics, 15, 25), Rgb(40, 40, 40));
}

TEST(IGraphicsWindow, TheWindowShowsEachRepaintAndOpeningRepaintsEverything) {
  FakeWindowScope scope;
  TestPlug plug;
  int parent = 0;
  {
    IGraphics graphics(&plug, 40, 20, 30);
    auto* bg = new Painter(&plug, IRECT(0, 0, 40, 20), IColor(255, 1, 2, 3));
    graphics.AttachControl(bg);
    graphics.Tick();
    EXPECT_FALSE(graphics.WindowIsOpen());

    // Opening marks every control dirty, so the first tick presents the whole 40x20 editor once.
    void* handle = graphics.OpenWindow(&parent);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle, WindowOf(graphics)->GetHandle());
    EXPECT_EQ(WindowOf(graphics)->mParent, &parent);
    EXPECT_TRUE(bg->IsDirty()) << "opening flags every control";
    graphics.Tick();
    EXPECT_EQ(WindowOf(graphics)->mPresented, (std::vector<IRECT>{IRECT(0, 0, 40, 20)}));
    graphics.Tick();
    EXPECT_EQ(WindowOf(graphics)->mPresented.size(), 1u) << "nothing dirty, nothing shown";

    graphics.CloseWindow();
    EXPECT_EQ(FakeWindow::sOpen, 0);
    graphics.OpenWindow(&parent);
    EXPECT_EQ(FakeWindow::sOpen, 1);
  }
  EXPECT_EQ(FakeWindow::sOpen, 0) << "the editor closes its window when it goes";

  // Without a window maker, OpenWindow returns null and the editor stays windowless.
  IGraphics::SetWindowFactory(nullptr);
  IGraphics offscreen(&plug, 10, 10, 30);
  EXPECT_EQ(offscreen.OpenWindow(&parent), nullptr);
  EXPECT_FALSE(offscreen.WindowIsOpen());
}

}  // namespace
