// KalvexTrimodyne.dpm loaded, opened, closed and unloaded again and again
// in a Windows host process of its own, as Pro Tools does when it rescans
// its plug-ins: what the rounds leave on the host's heaps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/fixtures/win32/HeapBytes.h"
#include "tools/ptsim/PtHostLibraries.h"
#include "tools/ptsim/PtModule.h"

namespace {

// What one round may leave: the loader's own bookkeeping, well under the
// C++ run-time's emergency exception pool (about 74 KB on x64, 19 KB on
// x86) that each load allocates.
constexpr long long kBytesPerRound = 4096;

TEST(KalvexTrimodyneReload, LoadingAndUnloadingLeavesNoMemoryBehind) {
  ptsim::PtHostLibraries::Get().Reset();
  constexpr int kRounds = 40;
  const long long growth = win32test::HeapGrowth(kRounds, [] {
    std::string error;
    auto module = ptsim::PtModule::Load(KT_PRODUCT_MODULE, ptsim::EntryPath::kWinRegistered, &error);
    ASSERT_NE(module, nullptr) << error;
    ASSERT_EQ(module->Open(), kNoErr);
    ASSERT_EQ(module->Close(), kNoErr);
    module.reset();
    // The simulator's own record of the round.
    ptsim::PtHostLibraries::Get().ClearRecords();
  });
  EXPECT_LE(growth, kRounds * kBytesPerRound) << "in " << kRounds << " rounds";
}

}  // namespace
