// Mouse routing: the frontmost control under the pointer, greyed and empty
// targets skipped, the captured control during a drag, the host's edit
// notifications, double click, wheel, right button and the value prompt.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FakeWindow.h"
#include "TestPlug.h"
#include "iplug/graphics/IControl.h"
#include "iplug/graphics/IGraphics.h"

namespace {

using namespace testplug;

using Log = std::vector<std::string>;

// Writes every mouse event it receives to a shared log.
class Recorder : public IControl {
 public:
  Recorder(IPlugBase* pPlug, IRECT rect, int paramIdx, std::string name, Log* pLog, bool dblAsSingle = false)
      : IControl(pPlug, rect, paramIdx), mName(std::move(name)), mLog(pLog) {
    mDblAsSingleClick = dblAsSingle;
  }
  bool Draw(IGraphics*) override { return true; }
  void OnMouseDown(int x, int y, const IMouseMod&) override { Write("down", x, y); }
  void OnMouseUp(int x, int y, const IMouseMod&) override { Write("up", x, y); }
  void OnMouseDrag(int, int, int dX, int dY, const IMouseMod&) override { Write("drag", dX, dY); }
  void OnMouseDblClick(int x, int y, const IMouseMod&) override { Write("dbl", x, y); }
  void OnMouseWheel(int x, int y, const IMouseMod& mod, int d) override {
    Write("wheel", d, mod.Fine());
    IControl::OnMouseWheel(x, y, mod, d);
  }

 private:
  void Write(const char* what, int a, int b) {
    mLog->push_back(mName + " " + what + " " + std::to_string(a) + " " + std::to_string(b));
  }
  std::string mName;
  Log* mLog;
};

class MenuPlug : public TestPlug {
 public:
  bool PopupHostContextMenuForParam(int paramIdx, int, int) override {
    mMenus.push_back(paramIdx);
    return mOffersMenu;
  }
  bool mOffersMenu = false;
  std::vector<int> mMenus;
};

std::vector<std::string> HostCalls(IPlugHeadless& plug) {
  std::vector<std::string> calls;
  for (const auto& c : plug.GetHostCalls()) {
    const char* kind = c.mKind == IPlugHeadless::HostCall::kBegin ? "begin" : c.mKind == IPlugHeadless::HostCall::kEnd ? "end" : "inform";
    calls.push_back(std::string(kind) + " " + std::to_string(c.mParamIdx));
  }
  return calls;
}

// back (0..100 x 0..100, no parameter) < knob (param Ratio) < caption
// overlapping the knob's lower half (param Attack) < an empty target.
class Mouse : public ::testing::Test {
 protected:
  Mouse() {
    graphics.AttachControl(new Recorder(&plug, IRECT(0, 0, 100, 100), -1, "back", &log));
    graphics.AttachControl(new Recorder(&plug, IRECT(10, 10, 30, 30), kRatio, "knob", &log));
    graphics.AttachControl(new Recorder(&plug, IRECT(10, 20, 30, 40), kAttack, "caption", &log));
    auto* composite = new Recorder(&plug, IRECT(10, 10, 30, 40), kRatio, "composite", &log);
    composite->SetTargetArea(IRECT(0, 0, 0, 0));
    graphics.AttachControl(composite);
    graphics.AttachControl(new Recorder(&plug, IRECT(50, 10, 60, 20), kModelType, "switch", &log, true));
  }
  MenuPlug plug;
  IGraphics graphics{&plug, 100, 100, 30};
  Log log;
  const IMouseMod left{true, false};
};

TEST_F(Mouse, TheFrontmostHitControlTakesThePressGreyedAndEmptyTargetsSkipped) {
  struct Case {
    int x, y, idx;
  };
  const Case cases[] = {{15, 15, 1}, {15, 25, 2}, {15, 35, 2}, {5, 5, 0}, {29, 39, 2}, {30, 40, 0}, {-1, 5, -1}};
  for (const Case& c : cases) EXPECT_EQ(graphics.GetMouseControlIdx(c.x, c.y), c.idx) << c.x << "," << c.y;
  graphics.GetControl(2)->GrayOut(true);
  EXPECT_EQ(graphics.GetMouseControlIdx(15, 25), 1) << "the greyed caption lets the knob beneath take it";
  EXPECT_EQ(graphics.GetMouseControlIdx(15, 35), 0);
}

TEST_F(Mouse, ThePressedControlHoldsTheMouseUntilTheReleaseAndFramesTheEdit) {
  graphics.OnMouseDown(15, 15, left);
  EXPECT_EQ(graphics.GetMouseCapture(), 1);
  graphics.OnMouseDrag(15, 15, left);  // no movement: nothing
  graphics.OnMouseDrag(70, 5, left);   // far outside the knob: still the knob's
  graphics.OnMouseDrag(72, 1, left);
  graphics.OnMouseUp(15, 25, left);    // released over the caption
  EXPECT_EQ(log, (Log{"knob down 15 15", "knob drag 55 -10", "knob drag 2 -4", "knob up 15 25"}));
  EXPECT_EQ(HostCalls(plug), (std::vector<std::string>{"begin 3", "end 3"})) << "the edit ends where it began";
  EXPECT_EQ(graphics.GetMouseCapture(), -1);
  EXPECT_EQ(graphics.GetLastClickedParamForPTAutomation(), kRatio);

  log.clear();
  plug.ClearHostCalls();
  graphics.OnMouseDrag(20, 20, left);
  graphics.OnMouseUp(20, 20, left);
  EXPECT_TRUE(log.empty()) << "no press, nothing held";

  // A press whose release never came ends its edit when the next press comes.
  graphics.OnMouseDown(15, 15, left);
  graphics.OnMouseDown(15, 35, left);
  EXPECT_EQ(HostCalls(plug), (std::vector<std::string>{"begin 3", "end 3", "begin 4"}));
  // Greyed out during the drag, the control takes no more of it.
  graphics.GetControl(2)->GrayOut(true);
  graphics.OnMouseDrag(20, 20, left);
  EXPECT_EQ(log.back(), "caption down 15 35");
}

TEST_F(Mouse, ARightPressOpensTheHostsMenuWhereTheHostOffersOne) {
  const IMouseMod right{false, true};
  graphics.OnMouseDown(15, 15, right);
  EXPECT_EQ(log, (Log{"knob down 15 15"})) << "no menu offered: the control takes the press";
  graphics.OnMouseUp(15, 15, right);
  plug.mOffersMenu = true;
  log.clear();
  plug.ClearHostCalls();
  graphics.OnMouseDown(15, 15, right);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(graphics.GetMouseCapture(), -1);
  EXPECT_TRUE(HostCalls(plug).empty());
  EXPECT_EQ(plug.mMenus, (std::vector<int>{kRatio, kRatio}));
  graphics.OnMouseDown(5, 5, right);  // no parameter: no menu
  EXPECT_EQ(log, (Log{"back down 5 5"}));
}

TEST_F(Mouse, DoubleClickWheelAndFineMode) {
  // A switch takes a double click as one more press.
  EXPECT_TRUE(graphics.OnMouseDblClick(55, 15, left));
  graphics.OnMouseUp(55, 15, left);
  EXPECT_FALSE(graphics.OnMouseDblClick(15, 15, left));
  EXPECT_EQ(log, (Log{"switch down 55 15", "switch up 55 15", "knob dbl 15 15"}));

  // The wheel: 0.01 a step, 0.001 with Shift or Ctrl, passed on.
  IControl* knob = graphics.GetControl(1);
  knob->SetValueFromPlug(0.5);
  plug.ClearHostCalls();
  graphics.OnMouseWheel(15, 15, IMouseMod(), 2);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.52);
  graphics.OnMouseWheel(15, 15, IMouseMod(false, false, true), -1);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.519);
  graphics.OnMouseWheel(15, 15, IMouseMod(false, false, false, true), -1);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.518);
  // Each step is one edit for the host.
  EXPECT_EQ(HostCalls(plug), (std::vector<std::string>{"begin 3", "inform 3", "end 3", "begin 3", "inform 3",
                                                       "end 3", "begin 3", "inform 3", "end 3"}));
  EXPECT_DOUBLE_EQ(plug.GetParam(kRatio)->GetNormalized(), 0.518);

  // Without a parameter the wheel changes nothing.
  IControl* back = graphics.GetControl(0);
  graphics.OnMouseWheel(5, 5, IMouseMod(), 3);
  EXPECT_EQ(back->GetValue(), 0.0);
}

// A wheel the host hands over (a VST3 view's onWheel) goes, on the next
// tick, where the window last saw the pointer.
TEST_F(Mouse, TheHostsWheelGoesToTheControlUnderTheLastPointerPosition) {
  FakeWindowScope scope;
  IControl* knob = graphics.GetControl(1);
  knob->SetValueFromPlug(0.5);
  // No window, then a window the pointer has not come over yet.
  EXPECT_FALSE(graphics.OnHostWheel(1.0f));
  int parent = 0;
  graphics.OpenWindow(&parent);
  EXPECT_FALSE(graphics.OnHostWheel(1.0f));

  graphics.OnMouseOver(15, 15);
  plug.ClearHostCalls();
  EXPECT_TRUE(graphics.OnHostWheel(2.0f));
  EXPECT_EQ(knob->GetValue(), 0.5) << "applied by the editor thread's tick";
  graphics.Tick();
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.52);
  EXPECT_EQ(log.back(), "knob wheel 2 0");
  EXPECT_EQ(HostCalls(plug), (std::vector<std::string>{"begin 3", "inform 3", "end 3"}));
  // Fractions add up to whole notches, across ticks; the keys held then
  // choose the fine step.
  FakeWindow::sKeys = IMouseMod(false, false, true);
  for (float part : {-0.25f, -0.5f, -0.5f, -0.75f}) {
    EXPECT_TRUE(graphics.OnHostWheel(part));
    graphics.Tick();
  }
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.518);
  FakeWindow::sKeys = IMouseMod();

  // Where the pointer was last seen, by any event: the caption below.
  graphics.OnMouseDown(15, 35, left);
  graphics.OnMouseUp(15, 35, left);
  log.clear();
  EXPECT_TRUE(graphics.OnHostWheel(-1.0f));
  graphics.Tick();
  EXPECT_EQ(log, (Log{"caption wheel -1 0"}));

  // No number, and a number past any control's range, which goes no
  // further than the range's end.
  for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()})
    EXPECT_FALSE(graphics.OnHostWheel(bad)) << bad;
  graphics.OnMouseOver(15, 15);
  EXPECT_TRUE(graphics.OnHostWheel(3e38f));
  EXPECT_TRUE(graphics.OnHostWheel(3e38f));
  graphics.Tick();
  EXPECT_EQ(knob->GetValue(), 1.0);
  log.clear();
  EXPECT_TRUE(graphics.OnHostWheel(-1.0f));
  graphics.Tick();
  EXPECT_EQ(log, (Log{"knob wheel -1 0"})) << "nothing of the huge wheel is left over";

  // Gone from the editor: out of the window, or dragged past its edge. A
  // wheel handed over before the pointer left goes nowhere.
  EXPECT_TRUE(graphics.OnHostWheel(1.0f));
  graphics.OnMouseOut();
  EXPECT_FALSE(graphics.OnHostWheel(1.0f));
  log.clear();
  graphics.Tick();
  graphics.OnMouseDown(15, 15, left);
  graphics.OnMouseDrag(15, 150, left);
  EXPECT_FALSE(graphics.OnHostWheel(1.0f));
  graphics.OnMouseUp(15, 150, left);
  EXPECT_EQ(log, (Log{"knob down 15 15", "knob drag 0 135", "knob up 15 150"}));

  // Closing the window forgets the pointer and what was handed over.
  graphics.OnMouseOver(15, 15);
  EXPECT_TRUE(graphics.OnHostWheel(1.0f));
  graphics.CloseWindow();
  EXPECT_FALSE(graphics.OnHostWheel(1.0f));
  graphics.OpenWindow(&parent);
  log.clear();
  graphics.Tick();
  EXPECT_EQ(log, Log{});
}

TEST(MouseCapture, APlugInDestroyedDuringADragTellsNoHost) {
  // The editor goes from IPlugBase's destructor, after the binding base: an
  // edit still open must not reach the half-destroyed plug-in.
  auto* plug = new TestPlug;
  auto* graphics = new IGraphics(plug, 100, 100, 30);
  Log log;
  graphics->AttachControl(new Recorder(plug, IRECT(0, 0, 100, 100), kRatio, "knob", &log));
  plug->AttachGraphics(graphics);
  graphics->OnMouseDown(5, 5, IMouseMod(true, false));
  ASSERT_EQ(graphics->GetMouseCapture(), 0);
  delete plug;
  EXPECT_EQ(log, (Log{"knob down 5 5"}));
}

// The value prompt, asked for directly; the caption's ways into it are
// tested with the stock controls.
class Prompt : public ::testing::Test {
 protected:
  Prompt() {
    gain = graphics.AttachControl(new Recorder(&plug, IRECT(0, 0, 10, 10), kInputGain, "gain", &log));
    model = graphics.AttachControl(new Recorder(&plug, IRECT(0, 10, 10, 20), kModelType, "model", &log));
    graphics.GetControl(gain)->SetValueFromPlug(plug.GetParam(kInputGain)->GetNormalized());
  }
  void Type(const std::string& text, int idx, int paramIdx) {
    FakeWindow::sTyped = &text;
    graphics.PromptUserInput(graphics.GetControl(idx), plug.GetParam(paramIdx));
    FakeWindow::sTyped = nullptr;
  }
  FakeWindowScope scope;
  TestPlug plug;
  IGraphics graphics{&plug, 10, 20, 30};
  Log log;
  int gain;
  int model;
};

TEST_F(Prompt, TypedValuesReachTheParameterWithinAnEdit) {
  int parent = 0;
  Type("-12", gain, kInputGain);
  EXPECT_EQ(plug.GetParam(kInputGain)->Value(), 0.0) << "no window, no prompt";

  graphics.OpenWindow(&parent);
  Type("-12.5 dB", gain, kInputGain);
  ASSERT_EQ(WindowOf(graphics)->mPrompts.size(), 1u);
  EXPECT_EQ(WindowOf(graphics)->mPrompts[0].mText, "0.0") << "the current value, without the unit";
  EXPECT_EQ(WindowOf(graphics)->mPrompts[0].mWhere, IRECT(0, 0, 10, 10));
  EXPECT_DOUBLE_EQ(plug.GetParam(kInputGain)->Value(), -12.5);
  EXPECT_EQ(HostCalls(plug), (std::vector<std::string>{"begin 0", "inform 0", "end 0"}));

  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"  7", 7.0},  {"1e9", 30.0},  // clamped to the range
      {"loud", 30.0}, {"", 30.0}, {"nan", 30.0}, {"inf dB", 30.0},  // not a number: nothing
      {"+7", 7.0}, {" 4.5 db ", 4.5},
      // A number is taken whole, with its own unit only, or not at all.
      {"-12,5", 4.5}, {"3 ms", 4.5}, {"3 dB!", 4.5}, {"+-3", 4.5},
      {"-99", -60.0},
  };
  for (const Case& c : cases) {
    Type(c.text, gain, kInputGain);
    EXPECT_DOUBLE_EQ(plug.GetParam(kInputGain)->Value(), c.value) << '"' << c.text << '"';
  }

  // A parameter with display texts takes them, in any case.
  Type("fet", model, kModelType);
  EXPECT_EQ(plug.GetParam(kModelType)->Int(), 1);
  EXPECT_EQ(WindowOf(graphics)->mPrompts.back().mText, "VCA");
  Type("2", model, kModelType);
  EXPECT_EQ(plug.GetParam(kModelType)->Int(), 2);

  // A cancelled prompt, and an answer with no prompt open, change nothing.
  plug.ClearHostCalls();
  graphics.PromptUserInput(graphics.GetControl(gain), plug.GetParam(kInputGain));
  graphics.SetFromStringAfterPrompt(nullptr);
  graphics.SetFromStringAfterPrompt("0");
  EXPECT_DOUBLE_EQ(plug.GetParam(kInputGain)->Value(), -60.0);
  EXPECT_TRUE(HostCalls(plug).empty());
}

}  // namespace
