// The built bundle's editor in a Linux host: the offline host opens the view
// inside a window of its own on a private Xvfb, runs the plug-in frame's run
// loop, operates the editor with real pointer input (xdotool) and checks
// the parameters through the edit controller and the pixels of screenshots.
// Hosts that differ (no run loop, timers refused, descriptors never
// reported, either teardown order) and hostile sequences. Skips when Xvfb
// or xdotool is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "EditorHost.h"
#include "ParameterChanges.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"
#include "iplug/graphics/IGraphics.h"
#include "lice/lice.h"
#include "plugin/KalvexTrimodyne.h"
#include "plugin/MakePlug.h"
#include "tests/fixtures/process/CommaLocale.h"
#include "tests/fixtures/vst3/HostBlock.h"
// Xlib last: its macros clash with the headers above.
#include "XvfbServer.h"

namespace {

using namespace Steinberg;
using kt::vst3host::EditorHost;
using kt::vst3host::Vst3Module;
using kt::vst3host::Vst3Plugin;

constexpr Vst::ParamID kModelTypeID = kModelType;
constexpr Vst::ParamID kThresholdID = kThreshold;
constexpr Vst::ParamID kPresetID = 0x70727374;

const IRECT kThresholdImage(66, 78, 122, 134);
const IRECT kDimmedImages[] = {{138, 78, 194, 134}, {210, 78, 266, 134}, {280, 78, 336, 134}};

int Channel(LICE_pixel p, int c) { return static_cast<int>((p >> (8 * c)) & 0xff); }

int MaxDiff(const LICE_IBitmap& a, const LICE_IBitmap& b, const IRECT& r) {
  int worst = 0;
  for (int y = r.T; y < r.B; ++y) {
    for (int x = r.L; x < r.R; ++x) {
      for (int c = 0; c < 3; ++c) {
        worst = std::max(worst, std::abs(Channel(LICE_GetPixel(&a, x, y), c) - Channel(LICE_GetPixel(&b, x, y), c)));
      }
    }
  }
  return worst;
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
    sServer = new x11test::XvfbServer();
    std::string error;
    sModule = Vst3Module::load(KT_BUNDLE, &error).release();
    ASSERT_NE(sModule, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete sModule;
    sModule = nullptr;
    delete sServer;
    sServer = nullptr;
  }
  void SetUp() override {
    if (!sServer->IsRunning()) GTEST_SKIP() << "no X server for window tests: " << sServer->Why();
    if (!x11test::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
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
  static bool Input(const EditorHost& host, const std::string& args) {
    return x11test::Xdotool("mousemove --window " + std::to_string(host.window()) + " " + args);
  }
  // Runs the host's loop until `done`, at most `ms` milliseconds.
  template <class F>
  static bool RunUntil(EditorHost& host, F done, int ms) {
    for (int t = 0; t < ms && !done(); t += 20) host.run(20);
    return done();
  }

  static inline x11test::XvfbServer* sServer = nullptr;
  static inline Vst3Module* sModule = nullptr;
  std::unique_ptr<Vst3Plugin> plugin;
  IPlugView* view = nullptr;
};

TEST_F(VST3Editor, AHostShowsAndOperatesTheEditorThroughItsRunLoop) {
  ASSERT_TRUE(MakeView());
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 552);
  EXPECT_EQ(size.getHeight(), 200);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);

  HostRef host(EditorHost::create({}));
  std::string error;
  ASSERT_TRUE(host->open(view, &error)) << error;
  // A timer of one frame and the X connection's descriptor.
  EXPECT_EQ(host->timerCount(), 1);
  EXPECT_EQ(host->eventHandlerCount(), 1);
  EXPECT_EQ(host->childCount(), 1);
  host->run(300);
  auto before = host->screenshot();
  ASSERT_TRUE(before);
  auto bg = LICE_LoadPNG(KT_SOURCE_DIR "/img/bg2.png");
  ASSERT_TRUE(bg);
  // The background shows where no control lies.
  EXPECT_EQ(MaxDiff(*before, *bg, IRECT(50, 160, 60, 170)), 0);

  // "Model Type" OPTO: the controller reports it and the host heard of it.
  ASSERT_TRUE(Input(*host.host, "449 120 click 1"));
  ASSERT_TRUE(RunUntil(*host.host, [this] { return Param(kModelTypeID) == 1.0; }, 2000));
  bool told = false;
  for (const auto& edit : plugin->handler()->edits()) told |= edit.id == kModelTypeID && edit.value == 1.0;
  EXPECT_TRUE(told);
  host->run(300);
  auto opto = host->screenshot();
  // Ratio, attack and release a quarter of the way from the background to
  // what they showed; the threshold knob as it was.
  for (const IRECT& r : kDimmedImages) {
    int worst = 0;
    for (int y = r.T; y < r.B; ++y) {
      for (int x = r.L; x < r.R; ++x) {
        for (int c = 0; c < 3; ++c) {
          const int b = Channel(LICE_GetPixel(bg.get(), x, y), c);
          const int full = Channel(LICE_GetPixel(before.get(), x, y), c);
          worst = std::max(worst, static_cast<int>(std::abs(Channel(LICE_GetPixel(opto.get(), x, y), c) -
                                                            (b + (full - b) * 0.25))));
        }
      }
    }
    EXPECT_LE(worst, 2) << "knob at " << r.L;
    EXPECT_GT(MaxDiff(*opto, *before, r), 40) << "knob at " << r.L;
  }
  EXPECT_EQ(MaxDiff(*opto, *before, kThresholdImage), 0);

  // Threshold: 56 pixels down, a quarter of the range.
  ASSERT_TRUE(Input(*host.host, "94 106 mousedown 1"));
  host->run(50);
  ASSERT_TRUE(Input(*host.host, "94 162 mouseup 1"));
  ASSERT_TRUE(RunUntil(*host.host, [this] { return std::abs(Param(kThresholdID) - 0.75) < 1e-9; }, 2000))
      << Param(kThresholdID);
  host->run(300);
  auto after = host->screenshot();
  LICE_WritePNG(KT_SHOT_DIR "/vst3_editor.png", after.get(), false);
  // Its new frame, and the whole editor, as the plug-in's editor draws
  // those values offscreen.
  std::unique_ptr<IPlugBinding> reference(MakePlug());
  // What a VST3 host's initialize does.
  reference->RestorePreset(0);
  reference->SetParameterFromGUI(kThreshold, 0.75);
  reference->SetParameterFromGUI(kModelType, 1.0);
  reference->GetGUI()->SetParameterFromPlug(kThreshold, 0.75, true);
  reference->GetGUI()->SetParameterFromPlug(kModelType, 1.0, true);
  for (int i = 0; i < 3; ++i) reference->GetGUI()->Tick();
  EXPECT_EQ(MaxDiff(*after, *reference->GetGUI()->GetSurface(), IRECT(0, 0, 552, 200)), 0);
  EXPECT_GT(MaxDiff(*after, *before, kThresholdImage), 40);

  view->removed();
  EXPECT_EQ(host->childCount(), 0);
  host->close();
  EXPECT_EQ(host->timerCount(), 0);
  EXPECT_EQ(host->eventHandlerCount(), 0);
}

// A host process may run in a locale that writes a decimal comma: the
// editor looks exactly as in the "C" locale ("-20.0 dB" under the
// threshold), and a value typed into the value prompt with a decimal point
// is taken whole.
TEST_F(VST3Editor, CaptionsAndTypedValuesKeepTheirDecimalPointWhateverTheHostsLocale) {
  Vst::IEditController* controller = plugin->controller();
  ASSERT_EQ(controller->setParamNormalized(kThresholdID, controller->plainParamToNormalized(kThresholdID, -20.0)),
            kResultOk);
  ASSERT_TRUE(MakeView());
  HostRef host(EditorHost::create({}));
  std::string error;
  ASSERT_TRUE(host->open(view, &error)) << error;
  host->run(300);
  const auto inC = host->screenshot();
  ASSERT_TRUE(inC);

  kt_test::CommaLocale comma;
  ASSERT_TRUE(comma.InForce()) << kt_test::CommaLocale::kName << " is not available (scripts/deps.sh makes it)";
  host->run(300);
  const auto inComma = host->screenshot();
  ASSERT_TRUE(inComma);
  EXPECT_EQ(MaxDiff(*inComma, *inC, IRECT(0, 0, 552, 200)), 0);

  // The threshold's caption opens the prompt, holding the value selected.
  ASSERT_TRUE(Input(*host.host, "94 141 click 1"));
  host->run(200);
  ASSERT_TRUE(x11test::Xdotool("type -- -20.5"));
  ASSERT_TRUE(x11test::Xdotool("key Return"));
  const double typed = controller->plainParamToNormalized(kThresholdID, -20.5);
  EXPECT_TRUE(RunUntil(*host.host, [&] { return std::abs(Param(kThresholdID) - typed) < 1e-12; }, 2000))
      << controller->normalizedParamToPlain(kThresholdID, Param(kThresholdID)) << " dB";
  host->close();
}

// A preset chosen through the "Preset" parameter is restored on the audio
// thread, from which a host must not be called: the host hears of it
// (restartComponent with kParamValuesChanged) on its UI thread, at the
// editor's next timer tick.
TEST_F(VST3Editor, APresetChosenOnTheAudioThreadIsToldOnTheEditorsTimer) {
  ASSERT_TRUE(MakeView());
  HostRef host(EditorHost::create({}));
  std::string error;
  ASSERT_TRUE(host->open(view, &error)) << error;
  host->run(100);
  ASSERT_TRUE(plugin->setupProcessing(48000, 64, Vst::kSample32, Vst::kRealtime, &error)) << error;
  ASSERT_TRUE(plugin->start(&error)) << error;
  kt::vst3host::ParameterChanges changes;
  Steinberg::int32 index = 0;
  ASSERT_EQ(changes.queueFor(kPresetID)->addPoint(0, 0.0, &index), kResultOk);
  vst3test::HostBlock<float> block(64);
  Vst::ProcessData& data = block.Data(false);
  data.inputParameterChanges = &changes;

  const size_t before = plugin->handler()->restarts().size();
  tresult processed = kInternalError;
  std::thread audio([&] { processed = plugin->processor()->process(&data); });
  audio.join();
  ASSERT_EQ(processed, kResultOk);
  EXPECT_EQ(plugin->handler()->restarts().size(), before) << "told from the audio thread";
  ASSERT_TRUE(RunUntil(*host.host, [&] { return plugin->handler()->restarts().size() > before; }, 2000));
  const auto restart = plugin->handler()->restarts().back();
  EXPECT_NE(restart.flags & Vst::kParamValuesChanged, 0);
  EXPECT_EQ(restart.thread, std::this_thread::get_id());
  host->run(100);
  EXPECT_EQ(plugin->handler()->restarts().size(), before + 1) << "told once";
  plugin->stop();
  host->close();
}

// Hosts that take the wheel themselves hand it to the view (onWheel): it
// goes to the control under the pointer, as the window's own wheel does.
TEST_F(VST3Editor, AWheelTheHostHandsOverGoesToTheControlUnderThePointer) {
  ASSERT_TRUE(MakeView());
  HostRef host(EditorHost::create({}));
  std::string error;
  ASSERT_TRUE(host->open(view, &error)) << error;
  host->run(100);
  ASSERT_TRUE(Input(*host.host, "94 106"));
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

  // Outside the editor the wheel is the host's.
  ASSERT_TRUE(Input(*host.host, "94 260"));
  ASSERT_TRUE(RunUntil(*host.host, [this] { return !TakesWheel(); }, 2000));
  EXPECT_EQ(view->onWheel(-1.0f), kResultFalse);
  host->run(100);
  EXPECT_NEAR(Param(kThresholdID), 0.98, 1e-9);
  host->close();
}

// Hosts that differ: each still gets a working editor, and none keeps a
// handler of ours once the view is closed.
struct HostKind {
  const char* name;
  EditorHost::Options options;
  int timersWhileOpen;
  int handlersWhileOpen;
};

class VST3EditorHosts : public VST3Editor, public ::testing::WithParamInterface<HostKind> {};

TEST_P(VST3EditorHosts, EditorWorksAndLeavesNothingRegistered) {
  const HostKind& kind = GetParam();
  ASSERT_TRUE(MakeView());
  HostRef host(EditorHost::create(kind.options));
  std::string error;
  ASSERT_TRUE(host->open(view, &error)) << error;
  EXPECT_EQ(host->timerCount(), kind.timersWhileOpen);
  EXPECT_EQ(host->eventHandlerCount(), kind.handlersWhileOpen);
  host->run(100);
  ASSERT_TRUE(Input(*host.host, "449 103 click 1"));
  EXPECT_TRUE(RunUntil(*host.host, [this] { return Param(kModelTypeID) == 0.5; }, 2000));
  // The host's wheel reaches the control under the pointer from the
  // host's thread, whichever thread runs the window.
  ASSERT_TRUE(Input(*host.host, "94 106"));
  ASSERT_TRUE(RunUntil(*host.host, [this] { return TakesWheel(); }, 2000));
  EXPECT_EQ(view->onWheel(-1.0f), kResultTrue);
  EXPECT_TRUE(RunUntil(*host.host, [this] { return std::abs(Param(kThresholdID) - 0.99) < 1e-9; }, 2000))
      << Param(kThresholdID);
  host->close();
  EXPECT_EQ(host->timerCount(), 0);
  EXPECT_EQ(host->eventHandlerCount(), 0);
}

EditorHost::Options Opts(bool runLoop, bool timers, bool fds, bool frameFirst, bool frameAfter) {
  EditorHost::Options o;
  o.offerRunLoop = runLoop;
  o.refuseTimers = !timers;
  o.callEventHandlers = fds;
  o.frameFirstOnClose = frameFirst;
  o.frameAfterAttach = frameAfter;
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, VST3EditorHosts,
    ::testing::Values(HostKind{"Ardour", Opts(true, true, true, false, false), 1, 1},
                      HostKind{"Carla", Opts(true, true, true, true, false), 1, 1},
                      HostKind{"FrameAfterAttach", Opts(true, true, true, false, true), 1, 1},
                      HostKind{"NoRunLoop", Opts(false, true, true, false, false), 0, 0},
                      HostKind{"TimersRefused", Opts(true, false, true, false, false), 0, 0},
                      HostKind{"DescriptorsNeverReported", Opts(true, true, false, false, false), 1, 1}),
    [](const ::testing::TestParamInfo<HostKind>& info) { return std::string(info.param.name); });

// ---- Hostile sequences ----

TEST_F(VST3Editor, AttachedTwiceRemovedTwiceAndRemovedWithoutAttached) {
  ASSERT_TRUE(MakeView());
  EXPECT_EQ(view->removed(), kResultOk);
  HostRef host(EditorHost::create({}));
  std::string error;
  ASSERT_TRUE(host->open(view, &error)) << error;
  const auto parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(host->window()));
  EXPECT_EQ(view->attached(parent, "X11EmbedWindowID"), kResultFalse);
  EXPECT_EQ(host->childCount(), 1);
  EXPECT_EQ(host->timerCount(), 1);
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(host->childCount(), 0);
  EXPECT_EQ(host->timerCount(), 0);
  // Attached again after removal: a fresh window, driven again.
  EXPECT_EQ(view->attached(parent, "X11EmbedWindowID"), kResultOk);
  EXPECT_EQ(host->childCount(), 1);
  EXPECT_EQ(host->timerCount(), 1);
  host->run(100);
  host->close();
  EXPECT_EQ(host->timerCount(), 0);
}

TEST_F(VST3Editor, ASecondViewWaitsUntilTheFirstIsRemoved) {
  ASSERT_TRUE(MakeView());
  IPlugView* second = plugin->controller()->createView("editor");
  ASSERT_TRUE(second);
  HostRef host(EditorHost::create({}));
  HostRef host2(EditorHost::create({}));
  std::string error;
  ASSERT_TRUE(host->open(view, &error)) << error;
  EXPECT_FALSE(host2->open(second, &error));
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
  std::string error;
  ASSERT_TRUE(host->open(view, &error)) << error;
  host->run(100);
  host->destroyWindow();
  // The editor learns of it through its events; X errors stay on its own
  // connection.
  host->run(300);
  host->close();
  EXPECT_EQ(host->timerCount(), 0);
  EXPECT_EQ(host->eventHandlerCount(), 0);
  // The view opens again in a new window.
  ASSERT_TRUE(host->open(view, &error)) << error;
  host->run(100);
  host->close();
}

TEST_F(VST3Editor, AViewUsedAfterTheHostTerminatedThePlugIn) {
  ASSERT_TRUE(MakeView());
  HostRef host(EditorHost::create({}));
  std::string error;
  ASSERT_TRUE(host->open(view, &error)) << error;
  host->run(100);
  // The host lets go of the plug-in (terminate, release) while the view is
  // open: the view keeps the plug-in alive, edits reach no host.
  plugin.reset();
  ASSERT_TRUE(Input(*host.host, "449 120 click 1"));
  host->run(300);
  host->close();
  EXPECT_EQ(host->timerCount(), 0);
  // And attached anew after terminate.
  ASSERT_TRUE(host->open(view, &error)) << error;
  EXPECT_EQ(host->childCount(), 1);
  host->run(100);
  view->removed();
  EXPECT_EQ(host->childCount(), 0);
  host->close();
  // The last reference goes with the view.
  EXPECT_EQ(view->release(), 0u);
  view = nullptr;
}

// The command line's editor mode: the window for a while, its picture, the
// parameters after.
TEST_F(VST3Editor, CommandLineShowsTheEditorAndWritesItsPicture) {
  const std::string shot = KT_SHOT_DIR "/vst3host_editor_cli.png";
  std::remove(shot.c_str());
  const std::string cmd = std::string(KT_VST3HOST_EXE) + " editor " + KT_BUNDLE +
                          " --ms 300 --param Threshold=-20 --shot " + shot + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  EXPECT_EQ(pclose(pipe), 0) << out;
  EXPECT_NE(out.find("param 2: \"Threshold\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"-20.0\""), std::string::npos) << out;
  auto picture = LICE_LoadPNG(shot.c_str());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->getWidth(), 552);
  EXPECT_EQ(picture->getHeight(), 200);
  auto bg = LICE_LoadPNG(KT_SOURCE_DIR "/img/bg2.png");
  ASSERT_TRUE(bg);
  EXPECT_EQ(MaxDiff(*picture, *bg, IRECT(50, 160, 60, 170)), 0);
}

}  // namespace
