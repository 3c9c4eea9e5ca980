// The module's entries in the test program itself, over a group the test
// controls: NewPlugIn's answers, the open count, WinPlugInOpen's version,
// the attach handler with and without DAE's registration, the Mac entries
// with the bundle. The simulator's DAE and DigiExt stand for the host.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include <new>
#include <stdexcept>

#include "bindings/rtas/ModuleEntry.h"
#include "platform/rtas/CDAEError.h"
#include "platform/rtas/CProcessGroup.h"
#include "platform/rtas/ThisModule.h"
#include "tools/ptsim/PtHostLibraries.h"

namespace {

// Chooses what the factory below and FakeGroup::Initialize do: make a working group, return null,
// throw a CDAEError or a std::runtime_error from Initialize, or throw std::bad_alloc before any
// group exists.
enum class Make { kGroup, kNone, kThrowDAE, kThrowOther, kThrowOnCreate };

// Read by both the factory and Initialize. SetUp puts it back to kGroup for every test.
Make gMake = Make::kGroup;
// The counts of groups made and deleted. Alive() is their difference, and TearDown requires them
// to be equal.
int gCreated = 0;
int gDeleted = 0;

class FakeGroup : public CProcessGroup {
 public:
  ~FakeGroup() override { ++gDeleted; }
  // Under kNone or kThrowOnCreate no group reaches Initialize, so only the two throwing choices
  // act here.
  void Initialize() override {
    if (gMake == Make::kThrowDAE) throw CDAEError(-7777);
    if (gMake == Make::kThrowOther) throw std::runtime_error("initialise");
  }
};

}  // namespace

// Defining the factory in the test program gives every entry under test a FakeGroup, or the
// failure gMake picks.
CProcessGroup* CProcessGroup::CreateProcessGroup() {
  if (gMake == Make::kNone) return nullptr;
  // Thrown before anything is counted, so no group is left to delete.
  if (gMake == Make::kThrowOnCreate) throw std::bad_alloc();
  ++gCreated;
  return new FakeGroup();
}

namespace {

// A host-side bundle record. The count starts at 1 for the host's own hold.
struct Bundle {
  PI_BundleRecord record{};
  int references = 1;
};

// Both callbacks find the Bundle through hostData, which SetUp points back at it.
void RetainBundle(PI_BundleRef b) { ++static_cast<Bundle*>(b->hostData)->references; }
void ReleaseBundle(PI_BundleRef b) { --static_cast<Bundle*>(b->hostData)->references; }

class ModuleEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMake = Make::kGroup;
    gCreated = gDeleted = 0;
    host.Reset();
    bundle.record.retain = RetainBundle;
    bundle.record.release = ReleaseBundle;
    bundle.record.hostData = &bundle;
  }
  // Closes every open the test left and ends any Mac open, then checks that no group is alive and
  // none is active.
  void TearDown() override {
    while (ModuleOpenCount() > 0) WinPlugInClose();
    CloseMachOPlugIn();
    EXPECT_EQ(gCreated, gDeleted) << "every group made is deleted again";
    EXPECT_EQ(CProcessGroup::GetActiveGroup(), nullptr);
  }
  // The number of FakeGroups alive right now.
  int Alive() const { return gCreated - gDeleted; }

  ptsim::PtHostLibraries& host = ptsim::PtHostLibraries::Get();
  Bundle bundle;
#if defined(_WIN32)
  // A handle of no loaded module, which Windows gives no file name.
  int notAModule = 0;
  // On Windows, the address of an int serves as a handle that is no loaded module.
  void* module = &notAModule;
#else
  // The test program's own handle: a module the loader gives no file name.
  void* module = dlopen(nullptr, RTLD_NOW);
#endif
};

// Expected answers: 0 for a group, -7003 when the factory gives none, the CDAEError's own -7777,
// and -7401 for any other exception, std::bad_alloc included.
TEST_F(ModuleEntryTest, NewPlugInAnswersWithTheFailuresOwnNumber) {
  const std::pair<Make, int32_t> cases[] = {{Make::kGroup, 0},
                                            {Make::kNone, -7003},
                                            {Make::kThrowDAE, -7777},
                                            {Make::kThrowOther, -7401},
                                            {Make::kThrowOnCreate, -7401}};
  for (const auto& [make, answer] : cases) {
    gMake = make;
    EXPECT_EQ(NewPlugIn(), answer);
    // NewPlugIn keeps what it made; the open routine deletes it on failure.
    const bool made = make != Make::kNone && make != Make::kThrowOnCreate;
    // An active group exists only when one was made, even when its Initialize threw.
    EXPECT_EQ(CProcessGroup::GetActiveGroup() != nullptr, made);
    // Ends the Mac open so that the next case starts with no group alive.
    CloseMachOPlugIn();
    EXPECT_EQ(Alive(), 0);
  }
}

// 72, 74, 0, -73 and 7300 are all refused with -1, and no group is ever made.
TEST_F(ModuleEntryTest, WinPlugInOpenTakesVersion73Only) {
  for (int32_t version : {72, 74, 0, -73, 7300}) {
    EXPECT_EQ(WinPlugInOpen(version), -1) << version;
    EXPECT_EQ(ModuleOpenCount(), 0);
    EXPECT_FALSE(ModuleOpenedByWinPlugInOpen());
  }
  EXPECT_EQ(gCreated, 0);
  EXPECT_EQ(WinPlugInOpen(73), 0);
  EXPECT_TRUE(ModuleOpenedByWinPlugInOpen());
  EXPECT_EQ(Alive(), 1);
}

// Two opens share one group. Only the second close deletes it, a third close still answers 0, and
// a later open makes a new group.
TEST_F(ModuleEntryTest, OpensOnceAndTheBalancingCloseDeletesTheGroup) {
  EXPECT_EQ(WinPlugInOpen(73), 0);
  EXPECT_EQ(WinPlugInOpen(73), 0);
  EXPECT_EQ(gCreated, 1) << "a second open changes nothing";
  EXPECT_EQ(ModuleOpenCount(), 2);
  EXPECT_EQ(WinPlugInClose(), 0);
  EXPECT_EQ(Alive(), 1);
  EXPECT_EQ(WinPlugInClose(), 0);
  EXPECT_EQ(Alive(), 0);
  EXPECT_EQ(CProcessGroup::GetActiveGroup(), nullptr);
  EXPECT_EQ(WinPlugInClose(), 0) << "a close too many is harmless";
  EXPECT_EQ(ModuleOpenCount(), 0);
  EXPECT_EQ(WinPlugInOpen(73), 0);
  EXPECT_EQ(gCreated, 2);
}

// After a failed open the group is gone and the count is 0, so the next open starts from nothing.
TEST_F(ModuleEntryTest, FailedOpenUndoesItselfAndALaterOpenTriesAgain) {
  gMake = Make::kThrowDAE;
  EXPECT_EQ(WinPlugInOpen(73), -7777);
  EXPECT_EQ(Alive(), 0);
  EXPECT_EQ(ModuleOpenCount(), 0);
  gMake = Make::kGroup;
  EXPECT_EQ(WinPlugInOpen(73), 0);
  EXPECT_EQ(Alive(), 1) << "not an open count left over from the failure";
}

// The attach succeeds and records the handle, and the registered open works, but there is no file
// name to find a resource file from.
TEST_F(ModuleEntryTest, ModuleWithoutAFileNameRegistersNoResourceFile) {
  EXPECT_EQ(DllMain(module, kPI_ProcessAttach, nullptr), 1);
  EXPECT_EQ(PI_GetThisModule(), module);
  ASSERT_NE(host.registeredOpen, nullptr);
  EXPECT_EQ(host.registeredOpen(), 0);
  EXPECT_TRUE(host.resourceFiles.empty());
  EXPECT_EQ(host.registeredClose(), 0);
  EXPECT_EQ(DllMain(module, kPI_ProcessDetach, nullptr), 1);
}

// The attach only registers the routines. The group comes from registeredOpen, outlives the
// detach, and goes with registeredClose.
TEST_F(ModuleEntryTest, AttachRegistersTheRoutinesAndDetachLeavesClosingToTheHost) {
  EXPECT_EQ(DllMain(module, kPI_ProcessAttach, nullptr), 1);
  EXPECT_EQ(host.registrations, 1);
  EXPECT_EQ(gCreated, 0) << "the host opens through the routines";
  ASSERT_EQ(host.registeredOpen(), 0);
  EXPECT_EQ(Alive(), 1);
  EXPECT_EQ(DllMain(module, kPI_ProcessDetach, nullptr), 1);
  EXPECT_EQ(Alive(), 1);
  EXPECT_EQ(host.registeredClose(), 0);
  EXPECT_EQ(Alive(), 0);
}

// Without registration the attach opens at once and the detach closes. If opening throws, the
// attach answers 0 and keeps no group.
TEST_F(ModuleEntryTest, AttachWithoutRegistrationOpensAtOnceAndRefusesOnFailure) {
  host.OfferOpenCloseRegistration(false);
  EXPECT_EQ(DllMain(module, kPI_ProcessAttach, nullptr), 1);
  EXPECT_EQ(Alive(), 1);
  EXPECT_EQ(DllMain(module, kPI_ProcessDetach, nullptr), 1);
  EXPECT_EQ(Alive(), 0);

  gMake = Make::kThrowOther;
  EXPECT_EQ(DllMain(module, kPI_ProcessAttach, nullptr), 0);
  EXPECT_EQ(Alive(), 0);
  // The loader detaches a module that refused its attach.
  EXPECT_EQ(DllMain(module, kPI_ProcessDetach, nullptr), 1);
  EXPECT_EQ(ModuleOpenCount(), 0);
}

// An open retains the bundle, taking it from 1 to 2, and a close releases it. An open that fails,
// by a null or a thrown group, leaves it at 1.
TEST_F(ModuleEntryTest, MacEntriesKeepTheBundleWhileOpen) {
  EXPECT_EQ(NewMachOPlugIn(&bundle.record), 0);
  EXPECT_EQ(bundle.references, 2);
  EXPECT_EQ(Alive(), 1);
  EXPECT_EQ(CloseMachOPlugIn(), 0);
  EXPECT_EQ(bundle.references, 1);
  EXPECT_EQ(Alive(), 0);

  gMake = Make::kNone;
  EXPECT_EQ(NewMachOPlugIn(&bundle.record), -7003);
  gMake = Make::kThrowDAE;
  EXPECT_EQ(NewMachOPlugIn(&bundle.record), -7777);
  EXPECT_EQ(bundle.references, 1) << "a failed open lets the bundle go";
  EXPECT_EQ(Alive(), 0);
  EXPECT_EQ(CloseMachOPlugIn(), 0);
  EXPECT_EQ(bundle.references, 1);
}

}  // namespace
