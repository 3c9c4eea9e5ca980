// The editor's X11 window on a private Xvfb: the plug-in's editor embedded
// in a host window, driven by a run loop of the test's own (timer and X
// input, as a host's would), operated with real pointer and key input
// through xdotool, and checked through the parameters and screenshots.
// Skips when Xvfb (or, for input, xdotool) is missing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "iplug/graphics/IGraphics.h"
#include "iplug/x11/IGraphicsX11Window.h"
#include "iplug/x11/IX11EventThread.h"
#include "iplug/x11/IX11TextEntry.h"
#include "lice/lice.h"
#include "plugin/KalvexTrimodyne.h"
#include "plugin/MakePlug.h"
// Xlib last: its macros (Bool, Status, None) would clash with the headers above.
#include "XvfbServer.h"

namespace {

using x11test::HostWindow;
using x11test::Xdotool;
using x11test::XvfbServer;

constexpr int kW = 552;
constexpr int kH = 200;

// Children of the knobs: the image 56 x 56 at the knob's corner, the
// caption 8 pixels high beneath it.
const IRECT kThresholdImage(66, 78, 122, 134);
const IRECT kRatioImage(138, 78, 194, 134);
const IRECT kAttackImage(210, 78, 266, 134);
const IRECT kReleaseImage(280, 78, 336, 134);
const IRECT kThresholdCaption(66, 137, 122, 145);

int OpenFDs() {
  int n = 0;
  if (DIR* pDir = opendir("/proc/self/fd")) {
    while (readdir(pDir)) ++n;
    closedir(pDir);
  }
  return n;
}

int Channel(LICE_pixel p, int c) { return static_cast<int>((p >> (8 * c)) & 0xff); }

// Largest channel difference between the same area of two pictures.
int MaxDiff(const LICE_IBitmap& a, const LICE_IBitmap& b, const IRECT& r) {
  int worst = 0;
  for (int y = r.T; y < r.B; ++y) {
    for (int x = r.L; x < r.R; ++x) {
      const LICE_pixel pa = LICE_GetPixel(&a, x, y), pb = LICE_GetPixel(&b, x, y);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(Channel(pa, c) - Channel(pb, c)));
    }
  }
  return worst;
}

class X11WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sServer = new XvfbServer(); }
  static void TearDownTestSuite() {
    delete sServer;
    sServer = nullptr;
  }

  void SetUp() override {
    if (!sServer->IsRunning()) GTEST_SKIP() << "no X server for window tests: " << sServer->Why();
    IGraphics::SetWindowFactory(&IGraphicsX11Window::Make);
    mHost = std::make_unique<HostWindow>(kW, kH);
    ASSERT_TRUE(mHost->GetDisplay());
    mPlug.reset(MakePlug());
    // Where the pointer starts cannot matter.
    Xdotool("mousemove --window " + std::to_string(mHost->GetWindow()) + " 5 195");
  }
  void TearDown() override {
    mPlug.reset();
    IGraphics::SetWindowFactory(nullptr);
    mHost.reset();
  }

  static void NeedInput() {
    if (!x11test::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  }

  IGraphics* GUI() const { return mPlug->GetGUI(); }
  IGraphicsX11Window* EditorWindow() const { return static_cast<IGraphicsX11Window*>(GUI()->GetWindow()); }
  double Normalized(int idx) const { return mPlug->GetParam(idx)->GetNormalized(); }
  double Value(int idx) const { return mPlug->GetParam(idx)->Value(); }

  void* Open() { return GUI()->OpenWindow(mHost->Handle()); }

  // The host's run loop: a timer at the frame rate and the X connection
  // watched, until `done` or `ms` milliseconds. True when done.
  bool PumpUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      IGraphicsX11Window* pWindow = EditorWindow();
      if (!pWindow) return done();
      pollfd p{pWindow->GetFD(), POLLIN, 0};
      if (poll(&p, 1, std::min(pWindow->MsUntilNextFrame(), 10)) > 0) {
        pWindow->OnFDIsSet();
      } else {
        pWindow->OnTimer();
      }
      if (done()) return true;
    }
    return done();
  }
  void Pump(int ms) { PumpUntil([] { return false; }, ms); }

  // Input in the host window's pixels (which are the editor's).
  bool Input(const std::string& args) {
    return Xdotool("mousemove --window " + std::to_string(mHost->GetWindow()) + " " + args);
  }

  // Opens the threshold caption's value prompt with a click of `button`:
  // true once the field is there.
  bool OpenPrompt(int button) {
    return Input("94 141 click " + std::to_string(button)) &&
           PumpUntil([this] { return EditorWindow()->GetTextEntry() != nullptr; }, 2000);
  }
  // True once the prompt's field is gone.
  bool PromptClosed() {
    return PumpUntil([this] { return EditorWindow()->GetTextEntry() == nullptr; }, 2000);
  }

  std::unique_ptr<LICE_MemBitmap> Shot() { return mHost->Screenshot(kW, kH); }

  // The screen shows exactly what the editor drew.
  void ExpectScreenShowsSurface() {
    auto shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(MaxDiff(*shot, *GUI()->GetSurface(), IRECT(0, 0, kW, kH)), 0);
  }

  static inline XvfbServer* sServer = nullptr;
  std::unique_ptr<HostWindow> mHost;
  std::unique_ptr<IPlugBinding> mPlug;
};

// ---- The window ----

TEST_F(X11WindowTest, OpensAChildOfTheHostWindowShowingTheEditorAndLeavesNothingWhenClosed) {
  const int fdsBefore = OpenFDs();
  void* pHandle = Open();
  ASSERT_NE(pHandle, nullptr);
  ASSERT_TRUE(EditorWindow()->IsAlive());
  // One child, the editor's size, at the corner.
  ASSERT_EQ(mHost->NChildren(), 1);
  Window root = 0;
  int x = -1, y = -1;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  ASSERT_TRUE(XGetGeometry(mHost->GetDisplay(), reinterpret_cast<std::uintptr_t>(pHandle), &root, &x, &y, &w, &h,
                           &border, &depth));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, static_cast<unsigned>(kW));
  EXPECT_EQ(h, static_cast<unsigned>(kH));
  // The connection is the window's own: one descriptor more while open.
  EXPECT_EQ(OpenFDs(), fdsBefore + 1);

  Pump(150);
  ExpectScreenShowsSurface();
  // The background's corner really arrived (not black).
  auto shot = Shot();
  EXPECT_NE(LICE_GetPixel(shot.get(), 5, 5) & 0xffffff, 0u);

  GUI()->CloseWindow();
  XSync(mHost->GetDisplay(), False);
  EXPECT_EQ(mHost->NChildren(), 0);
  EXPECT_EQ(OpenFDs(), fdsBefore);
}

TEST_F(X11WindowTest, RepaintsFromTheSurfaceWhenUncoveredWithoutDrawing) {
  ASSERT_TRUE(Open());
  Pump(150);
  // Unmapped and mapped again: Xvfb keeps no backing store, so the window
  // must paint itself again from its surface.
  XUnmapWindow(mHost->GetDisplay(), mHost->GetWindow());
  XMapWindow(mHost->GetDisplay(), mHost->GetWindow());
  XSync(mHost->GetDisplay(), False);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
  while (std::chrono::steady_clock::now() < end) EditorWindow()->OnFDIsSet();
  ExpectScreenShowsSurface();
}

TEST_F(X11WindowTest, OpeningTwiceKeepsOneWindow) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Open());
  XSync(mHost->GetDisplay(), False);
  EXPECT_EQ(mHost->NChildren(), 1);
}

TEST_F(X11WindowTest, RepaintsAtTheFrameRateWhateverTheTimerRate) {
  ASSERT_TRUE(Open());
  // The knobs repaint on every frame once drawn; count frames by the
  // repaints of the threshold knob's area over one second of a 10 ms timer.
  IGraphicsX11Window* pWindow = EditorWindow();
  int frames = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < end) {
    const int before = pWindow->MsUntilNextFrame();
    pWindow->OnTimer();
    if (pWindow->MsUntilNextFrame() > before) ++frames;
    poll(nullptr, 0, 10);
  }
  EXPECT_GE(frames, 27);
  EXPECT_LE(frames, 33);
}

// ---- Hostile hosts ----

TEST_F(X11WindowTest, AParentThatDoesNotExistGivesNoWindowAndLeavesNothing) {
  const int fdsBefore = OpenFDs();
  // An id no client created.
  EXPECT_EQ(GUI()->OpenWindow(reinterpret_cast<void*>(std::uintptr_t{0x7ffff0})), nullptr);
  EXPECT_FALSE(GUI()->WindowIsOpen());
  EXPECT_EQ(GUI()->OpenWindow(nullptr), nullptr);
  EXPECT_EQ(OpenFDs(), fdsBefore);
}

TEST_F(X11WindowTest, AParentDestroyedUnderTheEditorHarmsNobody) {
  ASSERT_TRUE(Open());
  Pump(100);
  mHost->Destroy();
  // The next events tell the window it went; X errors from whatever the
  // window still asks stay on its own connection.
  EXPECT_TRUE(PumpUntil([this] { return !EditorWindow()->IsAlive(); }, 1000));
  Pump(100);
  GUI()->Tick();
  GUI()->CloseWindow();
  // The host's connection still works.
  XSync(mHost->GetDisplay(), False);
}

// An X error on the host's own connection still reaches the host's handler
// while an editor is open, and the host's handler is back once it closed.
int gHostErrors = 0;
int CountHostError(Display*, XErrorEvent*) {
  ++gHostErrors;
  return 0;
}

TEST_F(X11WindowTest, ErrorsOnTheHostsConnectionStillReachTheHostsHandler) {
  XErrorHandler before = XSetErrorHandler(&CountHostError);
  gHostErrors = 0;
  ASSERT_TRUE(Open());
  XDestroyWindow(mHost->GetDisplay(), 0x7ffff0);
  XSync(mHost->GetDisplay(), False);
  EXPECT_EQ(gHostErrors, 1);
  GUI()->CloseWindow();
  EXPECT_EQ(XSetErrorHandler(before), &CountHostError);
}

// ---- Mouse ----

TEST_F(X11WindowTest, ModelTypeClickSelectsOptoAndTheScreenShowsTheThreeKnobsDimmed) {
  NeedInput();
  ASSERT_TRUE(Open());
  Pump(150);
  auto before = Shot();
  ASSERT_EQ(static_cast<int>(Value(kModelType)), kModelVCA);

  ASSERT_TRUE(Input("449 120 click 1"));
  ASSERT_TRUE(PumpUntil([this] { return static_cast<int>(Value(kModelType)) == kModelOpto; }, 2000));
  // Greying shows from the second repaint of the knobs.
  Pump(200);
  auto after = Shot();
  ASSERT_TRUE(after);
  EXPECT_EQ(MaxDiff(*after, *GUI()->GetSurface(), IRECT(0, 0, kW, kH)), 0);
  LICE_WritePNG(KT_X11_SHOT_DIR "/x11_editor_opto.png", after.get(), false);

  // Dimmed: each pixel a quarter of the way from the background to what the
  // knob showed at full weight (the same frame: the model change keeps the
  // knobs' positions).
  const LICE_IBitmap* pBg = GUI()->LoadIBitmap(100, "img/bg2.png").mData;
  ASSERT_TRUE(pBg);
  for (const IRECT& r : {kRatioImage, kAttackImage, kReleaseImage}) {
    int worst = 0, changed = 0;
    for (int y = r.T; y < r.B; ++y) {
      for (int x = r.L; x < r.R; ++x) {
        for (int c = 0; c < 3; ++c) {
          const int bg = Channel(LICE_GetPixel(pBg, x, y), c);
          const int full = Channel(LICE_GetPixel(before.get(), x, y), c);
          const int dim = Channel(LICE_GetPixel(after.get(), x, y), c);
          worst = std::max(worst, static_cast<int>(std::abs(dim - (bg + (full - bg) * 0.25))));
          changed += dim != full;
        }
      }
    }
    EXPECT_LE(worst, 2) << "knob at " << r.L;
    EXPECT_GT(changed, 500) << "knob at " << r.L;
  }
  // The threshold knob stays as it was.
  EXPECT_EQ(MaxDiff(*after, *before, kThresholdImage), 0);
}

TEST_F(X11WindowTest, DraggingTheThresholdKnobMovesItAndTheScreenShowsItsNewFrame) {
  NeedInput();
  ASSERT_TRUE(Open());
  Pump(150);
  auto before = Shot();
  ASSERT_DOUBLE_EQ(Normalized(kThreshold), 1.0);
  mPlug->ClearHostCalls();

  // 56 pixels down on the 56-pixel knob at gearing 4: a quarter of the range,
  // in steps that go on past the window's edge and back (the press holds the
  // pointer).
  ASSERT_TRUE(Input("94 106 mousedown 1"));
  Pump(50);
  ASSERT_TRUE(Input("94 130 sleep 0.05 mousemove --window " + std::to_string(mHost->GetWindow()) +
                    " 94 250 sleep 0.05 mousemove --window " + std::to_string(mHost->GetWindow()) +
                    " 94 162 mouseup 1"));
  ASSERT_TRUE(PumpUntil([this] { return GUI()->GetMouseCapture() < 0 && std::abs(Normalized(kThreshold) - 0.75) < 1e-9; },
                        2000))
      << Normalized(kThreshold);
  Pump(150);
  EXPECT_NEAR(Normalized(kThreshold), 0.75, 1e-9);

  // The host saw one edit of the threshold, begun at the press and ended at
  // the release, with the new value (the caption's catch-up may follow).
  const auto calls = mPlug->GetHostCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front().mKind, IPlugHeadless::HostCall::kBegin);
  int begins = 0, ends = 0;
  for (const auto& call : calls) {
    EXPECT_EQ(call.mParamIdx, kThreshold);
    begins += call.mKind == IPlugHeadless::HostCall::kBegin;
    ends += call.mKind == IPlugHeadless::HostCall::kEnd;
    if (call.mKind == IPlugHeadless::HostCall::kInform) {
      EXPECT_DOUBLE_EQ(call.mNormalizedValue, 0.75);
    }
  }
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);

  // The knob's new frame: as an editor drawn offscreen at the same value
  // shows it, and not the old one.
  auto after = Shot();
  std::unique_ptr<IPlugBinding> reference(MakePlug());
  reference->SetParameterFromGUI(kThreshold, 0.75);
  reference->GetGUI()->SetParameterFromPlug(kThreshold, 0.75, true);
  reference->GetGUI()->Tick();
  reference->GetGUI()->Tick();
  EXPECT_EQ(MaxDiff(*after, *reference->GetGUI()->GetSurface(), kThresholdImage), 0);
  EXPECT_GT(MaxDiff(*after, *before, kThresholdImage), 50);
  ExpectScreenShowsSurface();
}

TEST_F(X11WindowTest, FineDragWheelDoubleClickAndRightButton) {
  NeedInput();
  ASSERT_TRUE(Open());
  Pump(100);
  const std::string win = std::to_string(mHost->GetWindow());

  // Shift: a tenth of the movement.
  ASSERT_TRUE(Xdotool("keydown shift mousemove --window " + win + " 94 106 mousedown 1 sleep 0.05 mousemove --window " +
                      win + " 94 162 sleep 0.05 mouseup 1 keyup shift"));
  EXPECT_TRUE(PumpUntil([this] { return std::abs(Normalized(kThreshold) - 0.975) < 1e-9; }, 2000))
      << Normalized(kThreshold);

  // A wheel step down: 0.01 of the range.
  ASSERT_TRUE(Input("94 106 click 5"));
  EXPECT_TRUE(PumpUntil([this] { return std::abs(Normalized(kThreshold) - 0.965) < 1e-9; }, 2000))
      << Normalized(kThreshold);

  // A double click on the knob image: back to the default.
  ASSERT_TRUE(Input("94 106 click --repeat 2 --delay 60 1"));
  EXPECT_TRUE(PumpUntil([this] { return Normalized(kThreshold) == 1.0; }, 2000)) << Normalized(kThreshold);

  // Two clicks further apart in time are two single clicks: a knob takes
  // no value from a click that does not move.
  ASSERT_TRUE(Input("94 106 mousedown 1 mousemove --window " + win + " 94 134 mouseup 1"));
  ASSERT_TRUE(PumpUntil([this] { return std::abs(Normalized(kThreshold) - 0.875) < 1e-9; }, 2000))
      << Normalized(kThreshold);
  ASSERT_TRUE(Input("94 106 click --repeat 2 --delay 700 1"));
  Pump(300);
  EXPECT_NEAR(Normalized(kThreshold), 0.875, 1e-9);

  // The right button drags the knob as the left one does (no host menu here).
  ASSERT_TRUE(Input("94 106 mousedown 3 mousemove --window " + win + " 94 134 mouseup 3"));
  EXPECT_TRUE(PumpUntil([this] { return std::abs(Normalized(kThreshold) - 0.75) < 1e-9; }, 2000))
      << Normalized(kThreshold);
}

// ---- The value prompt ----

TEST_F(X11WindowTest, CaptionPromptTakesTypedValueOnEnter) {
  NeedInput();
  ASSERT_TRUE(Open());
  Pump(100);
  ASSERT_TRUE(OpenPrompt(1));
  const IX11TextEntry* pEntry = EditorWindow()->GetTextEntry();
  // The value's text, selected, in a field over the caption.
  EXPECT_EQ(pEntry->GetText(), "0.0");
  EXPECT_TRUE(pEntry->IsSelected());
  const IRECT field = pEntry->GetRECT();
  EXPECT_TRUE(field.Contains(IRECT(kThresholdCaption.L, kThresholdCaption.T, kThresholdCaption.R, kThresholdCaption.B)));
  Pump(100);
  auto shot = Shot();
  // White field, black border.
  EXPECT_EQ(LICE_GetPixel(shot.get(), field.R - 2, field.B - 2) & 0xffffff, 0xffffffu);
  EXPECT_EQ(LICE_GetPixel(shot.get(), field.L, field.T) & 0xffffff, 0u);
  LICE_WritePNG(KT_X11_SHOT_DIR "/x11_editor_prompt.png", shot.get(), false);

  // Typing replaces the selection; Backspace takes the last character back.
  mPlug->ClearHostCalls();
  ASSERT_TRUE(Xdotool("type -- -32"));
  ASSERT_TRUE(Xdotool("key BackSpace"));
  ASSERT_TRUE(Xdotool("type 0"));
  ASSERT_TRUE(PumpUntil([this] { return EditorWindow()->GetTextEntry() && EditorWindow()->GetTextEntry()->GetText() == "-30"; },
                        2000));
  ASSERT_TRUE(Xdotool("key Return"));
  ASSERT_TRUE(PromptClosed());
  EXPECT_NEAR(Value(kThreshold), -30.0, 1e-9);
  const auto calls = mPlug->GetHostCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().mKind, IPlugHeadless::HostCall::kBegin);
  EXPECT_EQ(calls.back().mKind, IPlugHeadless::HostCall::kEnd);
  // The field is gone from the screen too.
  Pump(150);
  ExpectScreenShowsSurface();
}

TEST_F(X11WindowTest, PromptCancelsOnEscapeAndOnAClickOutside) {
  NeedInput();
  ASSERT_TRUE(Open());
  Pump(100);
  // Every way out that takes no value leaves the threshold at 0 dB, where a
  // committed -12 would have moved it: Escape (in a field the right button
  // opened), a click outside the field, which does nothing else even on a
  // control ("Model Type" stays VCA), and Enter on text that is no value.
  const std::string outside = "mousemove --window " + std::to_string(mHost->GetWindow()) + " 449 120 click 1";
  const struct {
    int button;
    std::string typed, end;
  } cases[] = {{3, "type -- -12", "key Escape"}, {1, "type -- -12", outside}, {1, "type abc", "key Return"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(OpenPrompt(c.button)) << c.end;
    ASSERT_TRUE(Xdotool(c.typed));
    ASSERT_TRUE(Xdotool(c.end));
    ASSERT_TRUE(PromptClosed()) << c.end;
    Pump(100);
    EXPECT_EQ(Value(kThreshold), 0.0) << c.end;
    EXPECT_EQ(static_cast<int>(Value(kModelType)), kModelVCA) << c.end;
  }

  // Closing the window with the field open leaves no field behind.
  ASSERT_TRUE(OpenPrompt(1));
  GUI()->CloseWindow();
  XSync(mHost->GetDisplay(), False);
  EXPECT_EQ(mHost->NChildren(), 0);
}

// ---- A thread of our own, for hosts with no run loop ----

TEST_F(X11WindowTest, AThreadOfItsOwnDrivesTheWindowUntilStopped) {
  NeedInput();
  ASSERT_TRUE(Open());
  {
    IX11EventThread thread(EditorWindow());
    ASSERT_TRUE(thread.IsRunning());
    ASSERT_TRUE(Input("449 103 click 1"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (static_cast<int>(Value(kModelType)) != kModelFET && std::chrono::steady_clock::now() < end) {
      poll(nullptr, 0, 10);
    }
    EXPECT_EQ(static_cast<int>(Value(kModelType)), kModelFET);
    poll(nullptr, 0, 150);
  }
  // Stopped: this thread is the editor thread again.
  ExpectScreenShowsSurface();
  GUI()->CloseWindow();
}

}  // namespace
