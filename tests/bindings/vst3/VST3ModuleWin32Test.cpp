// The built module's life in a Windows host process, each test loading and
// unloading it on its own: hosts that scan or reload plug-ins load and
// unload a module many times, and InitDll is a call a host may skip. The
// editor's test needs a desktop: under wine without an X display it reports
// itself skipped.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "EditorHost.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"
#include "lice/lice.h"
#include "tests/fixtures/win32/HeapBytes.h"
#include "tests/fixtures/win32/Win32Desktop.h"

namespace {

using namespace Steinberg;
using kt::vst3host::EditorHost;
using kt::vst3host::Vst3Module;
using kt::vst3host::Vst3Plugin;

// What one load and unload may leave on the heaps: the loader's own
// bookkeeping, well under the C++ run-time's emergency exception pool
// (about 74 KB on x64, 19 KB on x86) that each load allocates.
constexpr long long kBytesPerRound = 4096;

// A host's scan, as often as a host reloads: load, entry, factory and
// class information, exit, unload.
TEST(VST3ModuleWin32, LoadingAndUnloadingLeavesNoMemoryBehind) {
  constexpr int kRounds = 40;
  const long long growth = win32test::HeapGrowth(kRounds, [] {
    std::string error;
    auto module = Vst3Module::load(KT_BUNDLE, &error);
    ASSERT_TRUE(module) << error;
    ASSERT_NE(module->firstAudioClass(), nullptr);
  });
  EXPECT_LE(growth, kRounds * kBytesPerRound) << "in " << kRounds << " rounds";
}

TEST(VST3ModuleWin32, AHostThatNeverCallsInitDllGetsTheEditorWithItsImages) {
  std::string why;
  if (!win32test::HaveDesktop(&why)) GTEST_SKIP() << why;
  std::string error;
  auto module = Vst3Module::load(KT_BUNDLE, &error, Vst3Module::Entry::kSkip);
  ASSERT_TRUE(module) << error;
  auto plugin = Vst3Plugin::create(*module, *module->firstAudioClass(), &error);
  ASSERT_TRUE(plugin) << error;
  IPlugView* view = plugin->controller()->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultTrue);
  EditorHost* host = EditorHost::create({});
  ASSERT_TRUE(host->open(view, &error)) << error;
  host->run(300);
  auto shot = host->screenshot();
  host->close();
  host->release();
  view->release();
  ASSERT_TRUE(shot);
  // The background image where no control lies, as the module's resources
  // hold it.
  auto background = LICE_LoadPNGResource(100);
  ASSERT_TRUE(background);
  EXPECT_EQ(win32test::MaxDiff(*shot, *background, IRECT(50, 160, 60, 170)), 0);
}

}  // namespace
