// The built module's life in a Windows host process, each test loading and
// unloading it on its own: hosts that scan or reload plug-ins load and
// unload a module many times.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "Vst3Module.h"
#include "tests/fixtures/win32/HeapBytes.h"

namespace {

using kt::vst3host::Vst3Module;

// What one load and unload may leave on the heaps: the loader's own
// bookkeeping, well under the C++ run-time's emergency exception pool
// (about 74 KB on x64, 19 KB on x86) that each load allocates.
constexpr size_t kBytesPerRound = 4096;

// A host's scan, as often as a host reloads: load, entry, factory and
// class information, exit, unload.
TEST(VST3ModuleWin32, LoadingAndUnloadingLeavesNoMemoryBehind) {
  const auto scan = [] {
    std::string error;
    auto module = Vst3Module::load(KT_BUNDLE, &error);
    ASSERT_TRUE(module) << error;
    ASSERT_NE(module->firstAudioClass(), nullptr);
  };
  // The first load also sets up what the process keeps for any module.
  scan();
  const size_t before = win32test::HeapBytesInUse();
  constexpr int kRounds = 40;
  for (int i = 0; i < kRounds; ++i) scan();
  const size_t after = win32test::HeapBytesInUse();
  EXPECT_LE(after, before + kRounds * kBytesPerRound) << "grew by " << after - before << " bytes in " << kRounds
                                                     << " rounds";
}

}  // namespace
