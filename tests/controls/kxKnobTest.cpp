// The knob composite: geometry and indices in both columns, mouse routing
// around it, the value catch-up of Draw and the timing of greying.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestPlug.h"
#include "controls/kxKnob.h"
#include "iplug/graphics/ICaptionControl.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/graphics/IKnobMultiControl.h"
#include "iplug/graphics/ITextControl.h"
#include "lice/lice.h"

namespace {

using namespace testplug;

const IMouseMod kLeft(true, false);

// Background, two labels, then a "Threshold" knob at (66, 78): children 3
// and 4, the composite 5.
class KnobFixture : public ::testing::Test {
 protected:
  KnobFixture() {
    graphics->AttachBackground(100, "img/bg2.png");
    const IText style(12);
    graphics->AttachControl(new ITextControl(&plug, IRECT(0, 0, 10, 10), &style, "a"));
    graphics->AttachControl(new ITextControl(&plug, IRECT(0, 10, 10, 20), &style, "b"));
    knob = new kxKnob(&plug, 66, 78, kThreshold, 101, "img/knob.png", 64, graphics);
    knobIdx = graphics->AttachControl(knob);
    plug.AttachGraphics(graphics);
    graphics->Tick();
    Forget();
  }
  void Forget() {
    plug.ClearHostCalls();
    plug.mEvents.clear();
  }
  std::vector<std::string> Informs() {
    std::vector<std::string> out;
    for (const auto& e : plug.mEvents) out.push_back(e);
    return out;
  }
  LICE_pixel Pixel(int x, int y) const { return LICE_GetPixel(graphics->GetSurface(), x, y); }

  TestPlug plug;
  IGraphics* graphics = new IGraphics(&plug, 552, 200, 30);
  kxKnob* knob;
  int knobIdx;
};

TEST_F(KnobFixture, ChildrenTakeTheTwoIndicesBeforeTheCompositeAndTheirPlaces) {
  EXPECT_EQ(knobIdx, 5);
  ASSERT_EQ(graphics->NControls(), 6);
  EXPECT_EQ(graphics->GetControl(3), knob->GetKnob());
  EXPECT_EQ(graphics->GetControl(4), knob->GetCaption());
  for (int i = 3; i <= 5; ++i) EXPECT_EQ(graphics->GetControl(i)->ParamIdx(), kThreshold);

  const int captionTop = kt::kMacBuild ? 139 : 137;
  const int bottom = kt::kMacBuild ? 157 : 145;
  EXPECT_EQ(knob->GetKnob()->GetRECT(), IRECT(66, 78, 122, 134));
  EXPECT_EQ(knob->GetCaption()->GetRECT(), IRECT(66, captionTop, 122, bottom));
  EXPECT_EQ(knob->GetRECT(), IRECT(66, 78, 122, bottom));
  EXPECT_EQ(knob->GetTargetRECT(), IRECT(0, 0, 0, 0));
  EXPECT_EQ(knob->GetValue(), 0.0);

  const IText& text = knob->GetCaption()->GetText();
  EXPECT_STREQ(text.mFont, "Arial");
  EXPECT_EQ(text.mSize, 12);
  EXPECT_EQ(text.mColor, IColor(255, 170, 170, 170));
  EXPECT_EQ(text.mAlign, IText::kAlignCenter);
  // The value, a blank and the unit label.
  char caption[64];
  knob->GetCaption()->GetCaption(caption, sizeof caption);
  EXPECT_STREQ(caption, "0.0 dB");

  // move: the composite at once, the children on the next repaint.
  knob->move(100, 20);
  EXPECT_EQ(knob->GetRECT(), IRECT(100, 20, 156, 20 + bottom - 78));
  EXPECT_EQ(knob->GetKnob()->GetRECT(), IRECT(66, 78, 122, 134));
  EXPECT_EQ(knob->GetTargetRECT(), IRECT(0, 0, 0, 0));
  graphics->Tick();
  EXPECT_EQ(knob->GetKnob()->GetRECT(), IRECT(100, 20, 156, 76));
  EXPECT_EQ(knob->GetCaption()->GetTargetRECT(), IRECT(100, captionTop - 58, 156, bottom - 58));
}

TEST_F(KnobFixture, TheMouseReachesTheChildrenNeverTheComposite) {
  const int band = kt::kMacBuild ? 5 : 3;
  EXPECT_EQ(graphics->GetMouseControlIdx(90, 100), 3);
  EXPECT_EQ(graphics->GetMouseControlIdx(90, 133), 3);
  for (int y = 134; y < 134 + band; ++y) EXPECT_EQ(graphics->GetMouseControlIdx(90, y), 0) << "the band at " << y;
  EXPECT_EQ(graphics->GetMouseControlIdx(90, 134 + band), 4);
  EXPECT_EQ(graphics->GetMouseControlIdx(121, 144), 4);
  EXPECT_EQ(graphics->GetMouseControlIdx(122, 100), 0);
}

TEST_F(KnobFixture, DrawPassesAValueTheChildrenLackOnceForEachChild) {
  // One drag step between two repaints (56 pixels down: from 1 to 0.75,
  // exact through the parameter's shape) reaches the plug-in twice: from
  // the drag, then from the caption's catch-up, inside the open edit.
  graphics->OnMouseDown(90, 100, kLeft);
  graphics->OnMouseDrag(90, 156, kLeft);
  EXPECT_EQ(knob->GetKnob()->GetValue(), 0.75);
  EXPECT_EQ(plug.GetParam(kThreshold)->Value(), -26.25);
  EXPECT_EQ(Informs(), (std::vector<std::string>{"inform 2 0.750000", "change 2"}));
  graphics->Tick();
  EXPECT_EQ(Informs(),
            (std::vector<std::string>{"inform 2 0.750000", "change 2", "inform 2 0.750000", "change 2"}));
  EXPECT_EQ(plug.GetHostCalls().back().mKind, IPlugHeadless::HostCall::kInform) << "the edit is still open";
  graphics->OnMouseUp(90, 156, kLeft);
  Forget();
  graphics->Tick();
  EXPECT_TRUE(Informs().empty()) << "all in step: nothing passes";

  // A value stored behind the editor's back: both children catch up, the
  // knob image first.
  plug.GetParam(kThreshold)->Set(-45.0);  // normalised 0.5
  graphics->Tick();
  EXPECT_EQ(Informs(),
            (std::vector<std::string>{"inform 2 0.500000", "change 2", "inform 2 0.500000", "change 2"}));
  const auto calls = plug.GetHostCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].mKind, IPlugHeadless::HostCall::kInform) << "no begin or end around a catch-up";

  // A value handed in from the plug-in side reaches both children at once.
  Forget();
  plug.GetParam(kThreshold)->Set(-56.25);  // normalised 0.25
  graphics->SetParameterFromPlug(kThreshold, 0.25, true);
  graphics->Tick();
  EXPECT_TRUE(Informs().empty());
  // Handed to the composite alone, it forwards to both; its own value stays 0.
  graphics->SetControlFromPlug(knobIdx, 0.75);
  EXPECT_EQ(knob->GetKnob()->GetValue(), 0.75);
  EXPECT_EQ(knob->GetCaption()->GetValue(), 0.75);
  EXPECT_EQ(knob->GetValue(), 0.0);
}

TEST_F(KnobFixture, GreyingTakesEffectOverTheNextTwoRepaints) {
  const int x = 94, y = 106;  // the knob's body: opaque in every frame
  const LICE_pixel bright = Pixel(x, y);
  const auto bg = LICE_LoadPNGResource(100);
  const LICE_pixel under = LICE_GetPixel(bg.get(), x, y);
  ASSERT_NE(bright, under);
  // A quarter weight: 64/255 of the way from the background to the knob.
  const auto dim = [](int b, int k) { return static_cast<int>(std::lround(b + (k - b) * 64.0 / 255.0)); };
  const LICE_pixel dimmed = LICE_RGBA(dim(LICE_GETR(under), LICE_GETR(bright)), dim(LICE_GETG(under), LICE_GETG(bright)),
                                      dim(LICE_GETB(under), LICE_GETB(bright)), 255);
  std::vector<LICE_pixel> caption;
  for (int cx = 66; cx < 122; ++cx) caption.push_back(Pixel(cx, 142));

  knob->GrayOut(true);
  EXPECT_FALSE(knob->GetKnob()->IsGrayed()) << "nothing at once";
  EXPECT_FALSE(knob->IsDirty());
  EXPECT_EQ(graphics->GetMouseControlIdx(x, y), 3);

  EXPECT_FALSE(graphics->Tick().Empty()) << "the children stay flagged: repainted on every tick";
  EXPECT_EQ(Pixel(x, y), bright) << "the children drew before the composite handed the flag on";
  EXPECT_TRUE(knob->GetKnob()->IsGrayed());
  EXPECT_TRUE(knob->GetCaption()->IsGrayed());
  EXPECT_EQ(graphics->GetMouseControlIdx(x, y), 0);
  EXPECT_EQ(graphics->GetMouseControlIdx(90, 140), 0);

  graphics->Tick();
  const LICE_pixel p = Pixel(x, y);
  EXPECT_NEAR(LICE_GETR(p), LICE_GETR(dimmed), 1);
  EXPECT_NEAR(LICE_GETG(p), LICE_GETG(dimmed), 1);
  EXPECT_NEAR(LICE_GETB(p), LICE_GETB(dimmed), 1);
  for (int cx = 66; cx < 122; ++cx) EXPECT_EQ(Pixel(cx, 142), caption[static_cast<size_t>(cx - 66)]) << "caption text unchanged";

  // Greying a child directly does not last.
  knob->GetKnob()->GrayOut(false);
  graphics->Tick();
  EXPECT_TRUE(knob->GetKnob()->IsGrayed());

  knob->GrayOut(false);
  graphics->Tick();
  EXPECT_EQ(graphics->GetMouseControlIdx(x, y), 3);
  EXPECT_NE(Pixel(x, y), bright);
  graphics->Tick();
  EXPECT_EQ(Pixel(x, y), bright);
  EXPECT_TRUE(Informs().empty()) << "greying passes nothing to the plug-in";
}

TEST(KxKnob, WithoutAnEditorOrAParameterItDrawsNothingAndSendsNothing) {
  TestPlug plug;
  IGraphics graphics(&plug, 552, 200, 30);
  kxKnob orphan(&plug, 10, 10, kRatio, 101, "img/knob.png", 64, nullptr);
  EXPECT_EQ(orphan.GetKnob(), nullptr);
  EXPECT_TRUE(orphan.Draw(&graphics));
  orphan.SetValueFromPlug(0.5);
  orphan.GrayOut(true);

  auto* strange = new kxKnob(&plug, 10, 10, 99, 101, "img/knob.png", 0, &graphics);
  graphics.AttachControl(strange);
  EXPECT_EQ(strange->GetKnob()->GetBitmap().N, 1) << "at least one frame";
  EXPECT_TRUE(strange->Draw(&graphics));
  auto* missing = new kxKnob(&plug, 100, 10, kRatio, 998, "img/none.png", 64, &graphics);
  graphics.AttachControl(missing);
  EXPECT_TRUE(missing->GetKnob()->GetRECT().Empty()) << "no image: nothing to click";
  graphics.Tick();
  EXPECT_TRUE(plug.GetHostCalls().empty());
}

}  // namespace
