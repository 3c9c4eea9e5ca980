// The built module's editor in a Windows host: the offline host opens the
// view as a child of a top-level window of its own, runs the window's
// message loop, operates the editor with input through the system's input
// queue (SendInput) and checks the parameters through the edit controller
// and the pixels of screenshots. Under wine the windows need an X display:
// without one the tests report themselves skipped (scripts/test.sh gives
// them a private Xvfb).
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "EditorHost.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"
#include "iplug/graphics/IGraphics.h"
#include "lice/lice.h"
#include "plugin/KalvexTrimodyne.h"
#include "plugin/MakePlug.h"
#include "tests/fixtures/process/RunProgram.h"
#include "tests/fixtures/win32/Win32Desktop.h"

namespace {

using win32test::Channel;
using win32test::MaxDiff;
using namespace Steinberg;
using kt::vst3host::EditorHost;
using kt::vst3host::Vst3Module;
using kt::vst3host::Vst3Plugin;

constexpr Vst::ParamID kModelTypeID = kModelType;
constexpr Vst::ParamID kThresholdID = kThreshold;

const IRECT kThresholdImage(66, 78, 122, 134);
const IRECT kDimmedImages[] = {{138, 78, 194, 134}, {210, 78, 266, 134}, {280, 78, 336, 134}};
// Where the editor draws text: the five knobs' value captions (from the
// top of their 11-pixel rectangles, descending below them) and the version
// label, which is wider than its rectangle.
const IRECT kTextAreas[] = {{66, 134, 122, 150},  {138, 134, 194, 150}, {210, 134, 266, 150},
                            {280, 134, 336, 150}, {350, 134, 406, 150}, {420, 180, 472, 200}};

bool InText(int x, int y) {
  for (const IRECT& r : kTextAreas)
    if (x >= r.L && x < r.R && y >= r.T && y < r.B) return true;
  return false;
}

// Releases a host object at the end of a scope.
struct HostRef {
  explicit HostRef(EditorHost* p) : host(p) {}
  ~HostRef() { host->release(); }
  EditorHost* operator->() const { return host; }
  EditorHost* host;
};

class VST3Editor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    sModule = Vst3Module::load(KT_BUNDLE, &error).release();
    ASSERT_NE(sModule, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete sModule;
    sModule = nullptr;
  }
  void SetUp() override {
    std::string why;
    if (!win32test::HaveDesktop(&why)) GTEST_SKIP() << why;
    ASSERT_NE(sModule, nullptr);
    std::string error;
    plugin = Vst3Plugin::create(*sModule, *sModule->firstAudioClass(), &error);
    ASSERT_TRUE(plugin) << error;
  }
  void TearDown() override {
    if (view) view->release();
  }

  IPlugView* MakeView() {
    view = plugin->controller()->createView("editor");
    return view;
  }
  double Param(Vst::ParamID id) const { return plugin->controller()->getParamNormalized(id); }
  // Whether the view takes the host's wheel now: a wheel of no notches asks
  // and changes nothing.
  bool TakesWheel() const { return view->onWheel(0.0f) == kResultTrue; }
  bool Open(EditorHost& host) {
    std::string error;
    const bool open = host.open(view, &error);
    EXPECT_TRUE(open) << error;
    if (open) SetForegroundWindow(static_cast<HWND>(host.window()));
    return open;
  }
  static void MoveTo(EditorHost& host, int x, int y) { win32test::MoveTo(static_cast<HWND>(host.window()), x, y); }
  static void Click(EditorHost& host, int x, int y) {
    MoveTo(host, x, y);
    host.run(30);
    win32test::Mouse(MOUSEEVENTF_LEFTDOWN);
    host.run(30);
    win32test::Mouse(MOUSEEVENTF_LEFTUP);
  }
  // Runs the host's loop until `done`, at most `ms` milliseconds.
  template <class F>
  static bool RunUntil(EditorHost& host, F done, int ms) {
    for (int t = 0; t < ms && !done(); t += 20) host.run(20);
    return done();
  }

  static inline Vst3Module* sModule = nullptr;
  std::unique_ptr<Vst3Plugin> plugin;
  IPlugView* view = nullptr;
};

TEST_F(VST3Editor, AHostShowsAndOperatesTheEditorInItsWindow) {
  ASSERT_TRUE(MakeView());
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 552);
  EXPECT_EQ(size.getHeight(), 200);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultFalse);

  HostRef host(EditorHost::create({}));
  ASSERT_TRUE(Open(*host.host));
  EXPECT_EQ(host->childCount(), 1);
  host->run(300);
  auto before = host->screenshot();
  ASSERT_TRUE(before);
  ASSERT_EQ(before->getWidth(), 552);
  ASSERT_EQ(before->getHeight(), 200);

  // The Linux build's editor in the same state: the same picture but for
  // the text, which each system renders its own way.
  auto linux = LICE_LoadPNG(KT_LINUX_RENDERS "/editor.png");
  ASSERT_TRUE(linux);
  int differing = 0, outsideText = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 552; ++x)
      if (MaxDiff(*before, *linux, IRECT(x, y, x + 1, y + 1)) > 0) {
        ++differing;
        if (!InText(x, y)) ++outsideText;
      }
  EXPECT_EQ(outsideText, 0) << "pixels that differ from the Linux editor outside its text";
  EXPECT_GT(differing, 0) << "the text is GDI's";

  // "Model Type" OPTO: the controller reports it and the host heard of it.
  Click(*host.host, 449, 120);
  ASSERT_TRUE(RunUntil(*host.host, [this] { return Param(kModelTypeID) == 1.0; }, 2000));
  bool told = false;
  for (const auto& edit : plugin->handler()->edits()) told |= edit.id == kModelTypeID && edit.value == 1.0;
  EXPECT_TRUE(told);
  host->run(300);
  auto opto = host->screenshot();
  auto bg = LICE_LoadPNGResource(100);
  ASSERT_TRUE(opto && bg);
  // Ratio, attack and release a quarter of the way from the background to
  // what they showed; the threshold knob as it was.
  for (const IRECT& r : kDimmedImages) {
    int worst = 0;
    for (int y = r.T; y < r.B; ++y)
      for (int x = r.L; x < r.R; ++x)
        for (int c = 0; c < 3; ++c) {
          const int b = Channel(LICE_GetPixel(bg.get(), x, y), c);
          const int full = Channel(LICE_GetPixel(before.get(), x, y), c);
          worst = std::max(worst, static_cast<int>(std::abs(Channel(LICE_GetPixel(opto.get(), x, y), c) -
                                                            (b + (full - b) * 0.25))));
        }
    EXPECT_LE(worst, 2) << "knob at " << r.L;
    EXPECT_GT(MaxDiff(*opto, *before, r), 40) << "knob at " << r.L;
  }
  EXPECT_EQ(MaxDiff(*opto, *before, kThresholdImage), 0);

  // Threshold: 56 pixels down, a quarter of the range.
  MoveTo(*host.host, 94, 106);
  host->run(30);
  win32test::Mouse(MOUSEEVENTF_LEFTDOWN);
  host->run(50);
  MoveTo(*host.host, 94, 162);
  host->run(50);
  win32test::Mouse(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(RunUntil(*host.host, [this] { return std::abs(Param(kThresholdID) - 0.75) < 1e-9; }, 2000))
      << Param(kThresholdID);
  host->run(300);
  auto after = host->screenshot();
  LICE_WritePNG(KT_SHOT_DIR "/vst3_editor_win32.png", after.get(), false);
  // The whole editor as the plug-in's editor draws those values offscreen.
  std::unique_ptr<IPlugBinding> reference(MakePlug());
  reference->RestorePreset(0);
  reference->SetParameterFromGUI(kThreshold, 0.75);
  reference->SetParameterFromGUI(kModelType, 1.0);
  reference->GetGUI()->SetParameterFromPlug(kThreshold, 0.75, true);
  reference->GetGUI()->SetParameterFromPlug(kModelType, 1.0, true);
  for (int i = 0; i < 3; ++i) reference->GetGUI()->Tick();
  EXPECT_EQ(MaxDiff(*after, *reference->GetGUI()->GetSurface(), IRECT(0, 0, 552, 200)), 0);

  // Removed, the window goes; attached again, a fresh one works.
  view->removed();
  EXPECT_EQ(host->childCount(), 0);
  EXPECT_EQ(view->attached(host->window(), "HWND"), kResultOk);
  EXPECT_EQ(host->childCount(), 1);
  Click(*host.host, 449, 83);
  EXPECT_TRUE(RunUntil(*host.host, [this] { return Param(kModelTypeID) == 0.0; }, 2000));
  host->close();
}

// Hosts that take the wheel themselves hand it to the view (onWheel): it
// goes to the control under the pointer, as the window's own wheel does.
TEST_F(VST3Editor, AWheelTheHostHandsOverGoesToTheControlUnderThePointer) {
  ASSERT_TRUE(MakeView());
  HostRef host(EditorHost::create({}));
  ASSERT_TRUE(Open(*host.host));
  host->run(100);
  MoveTo(*host.host, 94, 106);
  ASSERT_TRUE(RunUntil(*host.host, [this] { return TakesWheel(); }, 2000));
  EXPECT_EQ(view->onWheel(-1.0f), kResultTrue);
  EXPECT_TRUE(RunUntil(*host.host, [this] { return std::abs(Param(kThresholdID) - 0.99) < 1e-9; }, 2000))
      << Param(kThresholdID);
  // Half a notch waits for the other half.
  EXPECT_EQ(view->onWheel(-0.5f), kResultTrue);
  host->run(100);
  EXPECT_NEAR(Param(kThresholdID), 0.99, 1e-9);
  EXPECT_EQ(view->onWheel(-0.5f), kResultTrue);
  EXPECT_TRUE(RunUntil(*host.host, [this] { return std::abs(Param(kThresholdID) - 0.98) < 1e-9; }, 2000))
      << Param(kThresholdID);

  // Outside the editor the wheel is the host's (wine tells of the pointer
  // leaving a while later).
  MoveTo(*host.host, 94, 260);
  ASSERT_TRUE(RunUntil(*host.host, [this] { return !TakesWheel(); }, 3000));
  EXPECT_EQ(view->onWheel(-1.0f), kResultFalse);
  host->run(100);
  EXPECT_NEAR(Param(kThresholdID), 0.98, 1e-9);
  host->close();
}

TEST_F(VST3Editor, OneEditorWindowPerPlugIn) {
  ASSERT_TRUE(MakeView());
  IPlugView* second = plugin->controller()->createView("editor");
  ASSERT_TRUE(second);
  HostRef host(EditorHost::create({}));
  HostRef host2(EditorHost::create({}));
  ASSERT_TRUE(Open(*host.host));
  std::string error;
  EXPECT_FALSE(host2->open(second, &error));
  EXPECT_EQ(view->attached(host->window(), "HWND"), kResultFalse) << "attached twice";
  EXPECT_EQ(host->childCount(), 1);
  host->run(100);
  host->close();
  ASSERT_TRUE(host2->open(second, &error)) << error;
  EXPECT_EQ(host2->childCount(), 1);
  host2->run(100);
  host2->close();
  second->release();
}

TEST_F(VST3Editor, AParentWindowThatDisappearsHarmsNobody) {
  ASSERT_TRUE(MakeView());
  HostRef host(EditorHost::create({}));
  ASSERT_TRUE(Open(*host.host));
  host->run(100);
  // The host destroys its window, and with it the editor's, before
  // removing the view.
  host->destroyWindow();
  host->run(200);
  host->close();
  ASSERT_TRUE(Open(*host.host)) << "the view opens again in a new window";
  host->run(100);
  host->close();
}

// The command line's editor mode: the window for a while, its picture, the
// parameters after.
TEST_F(VST3Editor, CommandLineShowsTheEditorAndWritesItsPicture) {
  const std::string shot = KT_SHOT_DIR "/vst3host_editor_cli_win32.png";
  const std::string log = KT_SHOT_DIR "/vst3host_editor_cli_win32.txt";
  std::remove(shot.c_str());
  ASSERT_EQ(kt_test::RunProgram(KT_VST3HOST_EXE,
                                "editor " KT_BUNDLE " --ms 300 --param Threshold=-20 --shot " + shot, log),
            0);
  FILE* f = std::fopen(log.c_str(), "rb");
  ASSERT_TRUE(f);
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f)) out += buf;
  std::fclose(f);
  EXPECT_NE(out.find("param 2: \"Threshold\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"-20.0\""), std::string::npos) << out;
  auto picture = LICE_LoadPNG(shot.c_str());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->getWidth(), 552);
  EXPECT_EQ(picture->getHeight(), 200);
  auto bg = LICE_LoadPNGResource(100);
  ASSERT_TRUE(bg);
  EXPECT_EQ(MaxDiff(*picture, *bg, IRECT(50, 160, 60, 170)), 0);
}

}  // namespace
