// The stock controls as the editor layout uses them: filmstrip knob,
// fader, switches, selector, text and caption.
#include <gtest/gtest.h>

#include <string>

#include "FakeWindow.h"
#include "TestPlug.h"
#include "iplug/graphics/IBitmapControl.h"
#include "iplug/graphics/ICaptionControl.h"
#include "iplug/graphics/IFaderControl.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/graphics/IKnobMultiControl.h"
#include "iplug/graphics/ISwitchControl.h"
#include "iplug/graphics/ISwitchFramesControl.h"
#include "iplug/graphics/ITextControl.h"
#include "lice/lice.h"

namespace {

using namespace testplug;

const IMouseMod kLeft(true, false);
const IMouseMod kShift(true, false, true);
const IMouseMod kCtrl(true, false, false, true);

class StockControls : public ::testing::Test {
 protected:
  // Attaches a control, hands it its parameter's value as AttachGraphics
  // would, and returns it.
  template <class T>
  T* Attach(T* pControl) {
    graphics.AttachControl(pControl);
    if (const IParam* pParam = plug.GetParam(pControl->ParamIdx())) pControl->SetValueFromPlug(pParam->GetNormalized());
    return pControl;
  }
  void Click(int x, int y, const IMouseMod& mod = kLeft) {
    graphics.OnMouseDown(x, y, mod);
    graphics.OnMouseUp(x, y, mod);
  }

  // The editor belongs to the plug-in, as the caption's prompt needs.
  StockControls() { plug.AttachGraphics(&graphics); }

  TestPlug plug;
  IGraphics& graphics = *new IGraphics(&plug, 552, 200, 30);
};

TEST(IBitmapControlFrames, ValueSelectsFrameOneToN) {
  struct Case {
    double v;
    int frames, frame;
  };
  const Case cases[] = {{0.0, 64, 1},  {1.0, 64, 64},        {0.5, 64, 33}, {0.5 / 63 - 1e-12, 64, 1},
                        {0.5 / 63, 64, 2}, {0.5, 3, 2},     {1.0, 2, 2},  {0.49, 2, 1},
                        {0.7, 1, 1},   {2.0, 3, 3},         {-1.0, 3, 1}};
  for (const Case& c : cases) EXPECT_EQ(IBitmapControl::FrameForValue(c.v, c.frames), c.frame) << c.v << " of " << c.frames;
}

TEST_F(StockControls, KnobDragsByHeightOverGearingAndTellsThePlugIn) {
  IBitmap strip = graphics.LoadIBitmap(101, "img/knob.png", 64);
  auto* knob = Attach(new IKnobMultiControl(&plug, 66, 78, kRatio, &strip, kVertical, 4.0));
  EXPECT_EQ(knob->GetRECT(), IRECT(66, 78, 122, 134));
  EXPECT_EQ(knob->GetValue(), 0.0);

  graphics.OnMouseDown(90, 100, kLeft);
  graphics.OnMouseDrag(90, 44, kLeft);  // 56 pixels up: a quarter of the range
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.25);
  EXPECT_DOUBLE_EQ(plug.GetParam(kRatio)->GetNormalized(), 0.25);
  graphics.OnMouseDrag(90, 16, kShift);  // 28 more, ten times finer
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.2625);
  graphics.OnMouseDrag(90, 44, kCtrl);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.25);
  graphics.OnMouseDrag(90, -1000, kLeft);
  EXPECT_EQ(knob->GetValue(), 1.0) << "held at the top";
  graphics.OnMouseUp(90, -1000, kLeft);

  std::vector<IPlugHeadless::HostCall::Kind> kinds;
  for (const auto& call : plug.GetHostCalls()) kinds.push_back(call.mKind);
  using K = IPlugHeadless::HostCall;
  EXPECT_EQ(kinds, (std::vector<IPlugHeadless::HostCall::Kind>{K::kBegin, K::kInform, K::kInform, K::kInform, K::kInform, K::kEnd}));

  // A double click goes back to the first value the plug-in gave.
  graphics.OnMouseDblClick(90, 100, kLeft);
  EXPECT_EQ(knob->GetValue(), 0.0);
  EXPECT_EQ(plug.GetParam(kRatio)->Value(), 1.0);

  // Greyed out: drawn at a quarter weight, and the mouse passes it by.
  knob->GrayOut(true);
  EXPECT_EQ(graphics.GetMouseControlIdx(90, 100), -1);
}

TEST_F(StockControls, FaderHandleTravelsItsLengthWithTheMaximumAtTheTop) {
  IBitmap handle = graphics.LoadIBitmap(105, "img/faderhandle.png");
  auto* fader = Attach(new IFaderControl(&plug, 30, 16, 126, kInputGain, &handle, kVertical, false));
  EXPECT_EQ(fader->GetRECT(), IRECT(30, 16, 42, 142));
  // Handle top at y + trunc((1 - v) (126 - 14)): 0 dB is two thirds up.
  EXPECT_DOUBLE_EQ(fader->GetValue(), 2.0 / 3.0);
  EXPECT_EQ(fader->GetHandleRECT(fader->GetValue()), IRECT(30, 53, 42, 67));
  EXPECT_EQ(fader->GetHandleRECT(1.0), IRECT(30, 16, 42, 30));
  EXPECT_EQ(fader->GetHandleRECT(0.0), IRECT(30, 128, 42, 142));

  // A click anywhere moves the handle's centre there.
  Click(35, 23);
  EXPECT_EQ(fader->GetValue(), 1.0);
  EXPECT_EQ(plug.GetParam(kInputGain)->Value(), 30.0);
  Click(35, 135);
  EXPECT_EQ(fader->GetValue(), 0.0);
  Click(35, 79);
  EXPECT_DOUBLE_EQ(fader->GetValue(), 0.5);
  graphics.OnMouseDown(35, 79, kLeft);
  graphics.OnMouseDrag(35, 30, kLeft);
  EXPECT_DOUBLE_EQ(fader->GetValue(), 1.0 - 7.0 / 112.0);
  graphics.OnMouseUp(35, 30, kLeft);

  // The handle drawn where GetHandleRECT says, from the handle image.
  graphics.Tick();
  const auto image = LICE_LoadPNGResource(105);
  const IRECT r = fader->GetHandleRECT(fader->GetValue());
  EXPECT_EQ(LICE_GetPixel(graphics.GetSurface(), r.L + 6, r.T + 7), LICE_GetPixel(image.get(), 6, 7));

  // With onlyHandle a press beside the handle moves nothing, nor does its drag.
  auto* handleOnly = Attach(new IFaderControl(&plug, 524, 16, 126, kOutputGain, &handle, kVertical, true));
  graphics.OnMouseDown(530, 130, kLeft);
  graphics.OnMouseDrag(530, 20, kLeft);
  graphics.OnMouseUp(530, 20, kLeft);
  EXPECT_DOUBLE_EQ(handleOnly->GetValue(), 2.0 / 3.0);
}

TEST_F(StockControls, SwitchAdvancesAndWraps) {
  IBitmap two = graphics.LoadIBitmap(104, "img/analogswitch.png", 2);
  IBitmap three = graphics.LoadIBitmap(102, "img/modesel.png", 3);
  auto* toggle = Attach(new ISwitchControl(&plug, 116, 178, kAnalogEmulation, &two));
  auto* cycle = Attach(new ISwitchControl(&plug, 300, 10, kModelType, &three));
  EXPECT_EQ(toggle->GetRECT(), IRECT(116, 178, 177, 189)) << "one frame of the image";
  EXPECT_EQ(toggle->GetValue(), 1.0);
  Click(120, 180);
  EXPECT_EQ(toggle->GetValue(), 0.0);
  EXPECT_FALSE(plug.GetParam(kAnalogEmulation)->Bool());
  Click(176, 188);
  EXPECT_TRUE(plug.GetParam(kAnalogEmulation)->Bool());
  // A double click is two clicks.
  graphics.OnMouseDown(120, 180, kLeft);
  graphics.OnMouseUp(120, 180, kLeft);
  graphics.OnMouseDblClick(120, 180, kLeft);
  graphics.OnMouseUp(120, 180, kLeft);
  EXPECT_TRUE(plug.GetParam(kAnalogEmulation)->Bool());

  std::vector<int> models;
  for (int i = 0; i < 4; ++i) {
    Click(310, 20);
    models.push_back(plug.GetParam(kModelType)->Int());
  }
  EXPECT_EQ(models, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(cycle->GetValue(), 0.5);
}

TEST_F(StockControls, SelectorSlicesCoverEveryRowAndSetTheirValue) {
  IBitmap modes = graphics.LoadIBitmap(102, "img/modesel.png", 3);
  IBitmap hq = graphics.LoadIBitmap(103, "img/hqswitch.png", 2);
  auto* selector = Attach(new ISwitchFramesControl(&plug, 426, 82, kModelType, &modes, false));
  auto* oversampling = Attach(new ISwitchFramesControl(&plug, 66, 178, kOversampling, &hq, false));
  EXPECT_EQ(selector->GetSlices(),
            (std::vector<IRECT>{IRECT(426, 82, 472, 96), IRECT(426, 96, 472, 110), IRECT(426, 110, 472, 124)}));
  // 11 rows in two: the last row belongs to the lower slice too.
  EXPECT_EQ(oversampling->GetSlices(), (std::vector<IRECT>{IRECT(66, 178, 98, 183), IRECT(66, 183, 98, 189)}));

  struct Case {
    int x, y, param, value;
  };
  const Case cases[] = {{449, 120, kModelType, 2}, {449, 103, kModelType, 1}, {449, 83, kModelType, 0},
                        {449, 83, kModelType, 0},  {449, 96, kModelType, 1},  {426, 123, kModelType, 2},
                        {70, 185, kOversampling, 1}, {70, 188, kOversampling, 1}, {97, 178, kOversampling, 0},
                        {70, 182, kOversampling, 0}, {70, 183, kOversampling, 1}};
  for (const Case& c : cases) {
    Click(c.x, c.y);
    EXPECT_EQ(plug.GetParam(c.param)->Int(), c.value) << c.x << "," << c.y;
  }
  EXPECT_EQ(selector->GetValue(), 1.0);
}

TEST_F(StockControls, CaptionShowsValueAndUnitAndPromptsOnPressOrDoubleClick) {
  FakeWindowScope scope;
  const IColor grey(255, 170, 170, 170);
  const IText style(12, &grey, "Arial");
  auto* caption = Attach(new ICaptionControl(&plug, IRECT(66, 137, 122, 145), kThreshold, &style, true));
  auto* bare = Attach(new ICaptionControl(&plug, IRECT(0, 0, 56, 8), kModelType, &style, false));
  char text[64];
  caption->GetCaption(text, sizeof text);
  EXPECT_STREQ(text, "0.0 dB");
  plug.GetParam(kThreshold)->Set(-25.94);
  caption->GetCaption(text, sizeof text);
  EXPECT_STREQ(text, "-25.9 dB") << "read from the parameter, whatever the control's value";
  bare->GetCaption(text, sizeof text);
  EXPECT_STREQ(text, "VCA");

  // Drawn unclipped, from the top edge: the 12-pixel line reaches below the
  // 8-pixel rectangle.
  graphics.Tick();
  int belowRows = 0;
  for (int x = 66; x < 122; ++x) belowRows += LICE_GETA(LICE_GetPixel(graphics.GetSurface(), x, 146)) != 0;
  EXPECT_GT(belowRows, 0);

  // Offscreen with no window: no prompt. With one, the left or right button
  // or a double click prompts, and the typed value reaches the parameter.
  int parent = 0;
  graphics.OpenWindow(&parent);
  const std::string typed = "-6";
  FakeWindow::sTyped = &typed;
  Click(90, 140);
  EXPECT_NEAR(plug.GetParam(kThreshold)->Value(), -6.0, 1e-9) << "through the shape and back";
  Click(90, 140, IMouseMod(false, true));
  graphics.OnMouseDblClick(90, 140, IMouseMod());
  ASSERT_EQ(WindowOf(graphics)->mPrompts.size(), 3u);
  EXPECT_EQ(WindowOf(graphics)->mPrompts[1].mText, "-6.0");
  EXPECT_EQ(WindowOf(graphics)->mPrompts[0].mStyle.mSize, 12);
  Click(90, 140, IMouseMod(false, false, true));  // no button: no prompt
  EXPECT_EQ(WindowOf(graphics)->mPrompts.size(), 3u);
}

TEST_F(StockControls, TextControlDrawsItsTextAndTakesNoInput) {
  const IColor grey(255, 170, 170, 170);
  const IText style(12, &grey, "Arial", IText::kStyleNormal, IText::kAlignCenter);
  auto* label = Attach(new ITextControl(&plug, IRECT(440, 180, 450, 210), &style, "v1.4.1"));
  EXPECT_STREQ(label->GetTextString(), "v1.4.1");
  EXPECT_EQ(label->ParamIdx(), -1);
  Click(445, 185);
  graphics.OnMouseWheel(445, 185, IMouseMod(), 3);
  EXPECT_TRUE(plug.GetHostCalls().empty());
  graphics.Tick();
  EXPECT_EQ(LICE_GetPixel(graphics.GetSurface(), 0, 0), 0u);
  int inked = 0;
  for (int x = 420; x < 470; ++x) {
    for (int y = 178; y < 195; ++y) inked += LICE_GETA(LICE_GetPixel(graphics.GetSurface(), x, y)) != 0;
  }
  EXPECT_GT(inked, 20);
}

}  // namespace
