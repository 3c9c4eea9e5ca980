// The simulator opens and closes the test module by every entry path, and
// the module's group reaches the host as the plug-in library lays it out.
#include <gtest/gtest.h>

#include "platform/rtas/PlugInStemFormat.h"
#include "tests/fixtures/process/SameFile.h"
#include "tests/fixtures/rtas/PlatformModule.h"
#include "tests/tools/ptsim/TestGainHost.h"

namespace {

using ptsim::EntryPath;
using ptsim::GroupInfo;
using ptsim::PtHostLibraries;

// One parameterized case: the name gtest prints, the entry path the simulator loads through, and
// whether the host offers open/close registration, which decides whether the module opens at
// attach or only at Open.
struct EntryCase {
  const char* name;
  EntryPath entry;
  bool daeRegistration;
};

// Resets the host-library singleton before each case, so resource files, bind counts and
// registration offers from an earlier case cannot change this case's expectations.
class PtModuleEntryTest : public ::testing::TestWithParam<EntryCase> {
 protected:
  void SetUp() override { PtHostLibraries::Get().Reset(); }
};

TEST_P(PtModuleEntryTest, OpensListsInsertsAndClosesTheModule) {
  const EntryCase& c = GetParam();
  PtHostLibraries& host = PtHostLibraries::Get();
  host.OfferOpenCloseRegistration(c.daeRegistration);
  auto module = LoadTestGain(c.entry);
  ASSERT_NE(module, nullptr);
  KtTestGainProbe& probe = ProbeOf(*module);
  // Every entry path except kMac counts as Windows. Only a Windows load without the registration
  // offer opens at attach. For example, WinAttachOpens has windows true and daeRegistration false,
  // so opensAtAttach is true and one group already exists before Open.
  const bool windows = c.entry != EntryPath::kMac;
  const bool opensAtAttach = windows && !c.daeRegistration;
  EXPECT_EQ(module->RegisteredWithDAE(), windows && c.daeRegistration);
  // Only an attach that opens at once has made the group yet.
  EXPECT_EQ(probe.groupsCreated, opensAtAttach ? 1 : 0);

  // Open must leave exactly one live group, whether it made the group now or at attach. The Mac
  // path holds two bundle references while open and drops back to one after Close.
  ASSERT_EQ(module->Open(), kNoErr);
  EXPECT_EQ(probe.groupsCreated - probe.groupsDeleted, 1);
  EXPECT_EQ(module->BundleReferences(), c.entry == EntryPath::kMac ? 2 : 1);
  if (windows) {
    // On Windows, opening registers exactly one resource file. It is the module's path with ".rsr"
    // appended, tied to the module's handle, byte-swapped and registered.
    ASSERT_EQ(host.resourceFiles.size(), 1u);
    EXPECT_TRUE(kt_test::SameFile(host.resourceFiles[0].path, std::string(KT_TEST_MODULE) + ".rsr"))
        << host.resourceFiles[0].path;
    EXPECT_EQ(host.resourceFiles[0].module, module->Handle());
    EXPECT_TRUE(host.resourceFiles[0].hasByteSwap);
    EXPECT_TRUE(host.resourceFiles[0].registered);
  } else {
    EXPECT_TRUE(host.resourceFiles.empty());
  }
  EXPECT_EQ(host.bindCalls, 1);

  GroupInfo group;
  ASSERT_EQ(module->ReadGroup(&group), kNoErr);
  EXPECT_EQ(group.manufacturerNames, "Kalvex Test\nKTest");
  EXPECT_EQ(group.manufacturerID, MakeOSType("KtTs"));
  EXPECT_EQ(group.plugInNames, "TestGain\nTGain");
  EXPECT_EQ(group.version, 3);
  EXPECT_EQ(group.gestalts, std::vector<int32_t>{14});
  EXPECT_TRUE(group.views.empty());
  // Registered stereo first; the host lists them by type code.
  ASSERT_EQ(group.types.size(), 2u);
  // Index 0 is the mono type and index 1 the stereo type, so t + 1 is the input count each one
  // must report.
  const OSType codes[] = {MakeOSType("TGm1"), MakeOSType("TGs2")};
  const int32_t stems[] = {ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Stereo};
  for (size_t t = 0; t < 2; ++t) {
    const ptsim::EffectTypeInfo& type = group.types[t];
    EXPECT_EQ(type.typeID, codes[t]);
    EXPECT_EQ(type.plugInID, MakeOSType("KtTg"));
    EXPECT_EQ(type.names, "TestGain\nTGain");
    EXPECT_EQ(type.category, 2);
    EXPECT_EQ(type.sampleRateSupport, 6);
    EXPECT_EQ(type.inputStem, stems[t]);
    EXPECT_EQ(type.outputStem, stems[t]);
    EXPECT_EQ(type.sidechainStem, ePlugIn_StemFormat_Mono);
    EXPECT_EQ(type.numInputs, int32_t(t + 1));
    EXPECT_EQ(type.gestalts, (std::vector<int32_t>{8, 5}));
    EXPECT_TRUE(type.hasProcessCreator);

    // result starts at -1, so an Insert that never writes it fails the check instead of passing on
    // a leftover kNoErr.
    ComponentResult result = -1;
    auto process = module->Insert(int32_t(t), 44100, 256, &result);
    ASSERT_EQ(result, kNoErr);
    EXPECT_EQ(process->NumInputs(), int32_t(t + 1));
    EXPECT_EQ(process->EffectInit(), kNoErr);
    EXPECT_EQ(process->NumControls(), 4);
    EXPECT_EQ(process->MasterBypassIndex(), 1);
    // Close is refused with kPlugInErr_BadArgument while this iteration's process lives. The
    // process is destroyed at the end of each iteration, which the two-created, two-deleted counts
    // after the loop confirm.
    EXPECT_EQ(module->Close(), kPlugInErr_BadArgument);  // not with a process alive
  }
  EXPECT_EQ(probe.processesCreated, 2);
  EXPECT_EQ(probe.processesDeleted, 2);

  EXPECT_EQ(module->Close(), kNoErr);
  EXPECT_EQ(module->BundleReferences(), 1);
  // Opened at attach, the module keeps its group until it is unloaded.
  EXPECT_EQ(probe.groupsCreated - probe.groupsDeleted, opensAtAttach ? 1 : 0);
  // The handle is taken before the reset because no module is left to ask afterwards. The host
  // must then hold no registered resource file for it and must have seen no unregister of an
  // unknown file.
  void* handle = module->Handle();
  module.reset();
  EXPECT_EQ(host.RegisteredResourceFiles(handle), 0);
  EXPECT_EQ(host.unknownUnregisters, 0);
}

// The Mac case is added only when the test module has a Mac entry, so the suite runs three or four
// cases.
std::vector<EntryCase> EntryCases() {
  std::vector<EntryCase> cases = {EntryCase{"WinRegistered", EntryPath::kWinRegistered, true},
                                  EntryCase{"WinExport", EntryPath::kWinExport, true},
                                  EntryCase{"WinAttachOpens", EntryPath::kWinRegistered, false}};
  if (kt_test::kModuleHasMacEntry) cases.push_back(EntryCase{"Mac", EntryPath::kMac, true});
  return cases;
}

// Names each instance after EntryCase::name, for example
// EntryPaths/PtModuleEntryTest.OpensListsInsertsAndClosesTheModule/WinExport.
INSTANTIATE_TEST_SUITE_P(
    EntryPaths, PtModuleEntryTest, ::testing::ValuesIn(EntryCases()),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// Resetting in TearDown as well keeps the bindError and registration settings a test leaves on the
// singleton from carrying into later tests.
class PtModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { PtHostLibraries::Get().Reset(); }
  void TearDown() override { PtHostLibraries::Get().Reset(); }
};

// A second Open nests inside the first: it neither binds again nor makes a second group or
// resource file. The group survives the first Close and goes with the second, after which
// ReadGroup reports kPlugInErr_NoGroup and the resource file is unregistered.
TEST_F(PtModuleTest, OnlyTheCloseThatBalancesTheFirstOpenDeletesTheGroup) {
  auto module = LoadTestGain(EntryPath::kWinRegistered);
  KtTestGainProbe& probe = ProbeOf(*module);
  EXPECT_EQ(module->Open(), kNoErr);
  EXPECT_EQ(module->Open(), kNoErr);
  EXPECT_EQ(PtHostLibraries::Get().bindCalls, 1);
  EXPECT_EQ(probe.groupsCreated, 1);
  EXPECT_EQ(PtHostLibraries::Get().resourceFiles.size(), 1u);
  EXPECT_EQ(module->Close(), kNoErr);
  GroupInfo group;
  EXPECT_EQ(module->ReadGroup(&group), kNoErr);
  EXPECT_EQ(probe.groupsDeleted, 0);
  EXPECT_EQ(module->Close(), kNoErr);
  EXPECT_EQ(probe.groupsDeleted, 1);
  EXPECT_EQ(module->ReadGroup(&group), kPlugInErr_NoGroup);
  EXPECT_FALSE(PtHostLibraries::Get().resourceFiles[0].registered);
}

// The exported WinPlugInOpen takes a version number. Both 72 and 74 return -1 and leave no group
// and no resource file; only 73 creates the group.
TEST_F(PtModuleTest, WinPlugInOpenOpensOnlyForVersion73) {
  auto module = LoadTestGain(EntryPath::kWinExport);
  KtTestGainProbe& probe = ProbeOf(*module);
  const auto open = reinterpret_cast<PI_WinPlugInOpenProc>(module->Symbol("WinPlugInOpen"));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open(72), -1);
  EXPECT_EQ(open(74), -1);
  EXPECT_EQ(probe.groupsCreated, 0);
  EXPECT_TRUE(PtHostLibraries::Get().resourceFiles.empty());
  GroupInfo group;
  EXPECT_EQ(module->ReadGroup(&group), kPlugInErr_NoGroup);
  EXPECT_EQ(open(73), kNoErr);
  EXPECT_EQ(module->ReadGroup(&group), kNoErr);
  const auto close = reinterpret_cast<PI_WinPlugInCloseProc>(module->Symbol("WinPlugInClose"));
  EXPECT_EQ(close(), kNoErr);
}

TEST_F(PtModuleTest, AHostThatRefusesTheLibraryFailsTheOpenWithItsNumber) {
  PtHostLibraries& host = PtHostLibraries::Get();
  // Every bind fails with this number until it is cleared, and Open must pass the same number
  // back.
  host.bindError = -7321;
  for (EntryPath entry : {EntryPath::kWinRegistered, EntryPath::kMac}) {
    if (entry == EntryPath::kMac && !kt_test::kModuleHasMacEntry) continue;
    SCOPED_TRACE(ptsim::EntryPathName(entry));
    host.ClearRecords();
    auto module = LoadTestGain(entry);
    KtTestGainProbe& probe = ProbeOf(*module);
    EXPECT_EQ(module->Open(), -7321);
    EXPECT_FALSE(module->IsOpen());
    // The failed open both created and deleted its group, so none is left for ReadGroup.
    EXPECT_EQ(probe.groupsCreated, 1);
    EXPECT_EQ(probe.groupsDeleted, 1);
    GroupInfo group;
    EXPECT_EQ(module->ReadGroup(&group), kPlugInErr_NoGroup);
    // The failed open took its resource file back; a later open succeeds.
    EXPECT_EQ(host.RegisteredResourceFiles(module->Handle()), 0);
    // Clearing bindError lets the same loaded module open. It is set again afterwards, so the next
    // entry path also starts with a failing bind.
    host.bindError = 0;
    EXPECT_EQ(module->Open(), kNoErr);
    EXPECT_EQ(module->ReadGroup(&group), kNoErr);
    host.bindError = -7321;
  }
}

// With open-at-attach offered and a failing bind, Load returns null with this message. The one
// resource file the attempt registered ends up unregistered.
TEST_F(PtModuleTest, AModuleThatCannotOpenAtAttachRefusesToLoad) {
  PtHostLibraries& host = PtHostLibraries::Get();
  host.OfferOpenCloseRegistration(false);
  host.bindError = -7321;
  std::string error;
  EXPECT_EQ(ptsim::PtModule::Load(KT_TEST_MODULE, EntryPath::kWinRegistered, &error), nullptr);
  EXPECT_EQ(error, "the module refused the attach");
  ASSERT_EQ(host.resourceFiles.size(), 1u);
  EXPECT_FALSE(host.resourceFiles[0].registered);
}

// A missing path yields some error text. A real library that is not a plug-in module yields the
// specific interface-version message.
TEST_F(PtModuleTest, FilesThatAreNoModuleAreRefused) {
  std::string error;
  EXPECT_EQ(ptsim::PtModule::Load("/nonexistent/Nothing.dpm", EntryPath::kMac, &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ptsim::PtModule::Load(kt_test::kSystemLibrary, EntryPath::kWinRegistered, &error), nullptr);
  EXPECT_EQ(error, "the module offers no plug-in interface of our version");
}

}  // namespace
