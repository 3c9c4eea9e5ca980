// The product's Pro Tools module as the simulator loads it, by every entry
// path: opening, the group and its six effect types, the companion resource
// file, the open count, WinPlugInOpen's version, a host that refuses the
// plug-in library, and an insert rendered, bypassed and saved.
//
// KT_RTAS_MODULES: the modules to run on, separated by ','.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/process/SameFile.h"
#include "tests/fixtures/rtas/PlatformModule.h"
#include "tools/ptsim/PtHostLibraries.h"
#include "tools/ptsim/PtModule.h"
#include "tools/ptsim/PtProcess.h"

namespace {

using ptsim::EntryPath;
using ptsim::PtHostLibraries;
using ptsim::PtModule;

// Splits KT_RTAS_MODULES at each ',' and drops empty pieces. For example, "a.dpm,,b.dpm" gives two
// modules.
std::vector<std::string> Modules() {
  std::vector<std::string> modules;
  std::stringstream list(KT_RTAS_MODULES);
  for (std::string path; std::getline(list, path, ',');)
    if (!path.empty()) modules.push_back(path);
  return modules;
}

// The file name after the last '/' up to its first '.'. For example, "out/KalvexTrimodyne.dpm"
// gives "KalvexTrimodyne". Without a '/', npos + 1 is 0 and the whole path is the name. This stem
// names each instance of the suite.
std::string Stem(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return name.substr(0, name.find('.'));
}

class RTASModuleTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { host.Reset(); }
  // EXPECT rather than ASSERT, so the error is reported and a null comes back. Callers then ASSERT
  // on it.
  std::unique_ptr<PtModule> Load(EntryPath entry) {
    std::string error;
    auto module = PtModule::Load(GetParam(), entry, &error);
    EXPECT_NE(module, nullptr) << error;
    return module;
  }
  PtHostLibraries& host = PtHostLibraries::Get();
};

struct EntryCase {
  EntryPath entry;
  bool registration;
};

TEST_P(RTASModuleTest, EveryEntryPathOpensListsAndCloses) {
  // Both Windows entries with DAE registration offered, the registered entry without it, and the
  // Mac entry.
  for (const EntryCase c : {EntryCase{EntryPath::kWinRegistered, true},
                            EntryCase{EntryPath::kWinRegistered, false},
                            EntryCase{EntryPath::kWinExport, true}, EntryCase{EntryPath::kMac, true}}) {
    if (c.entry == EntryPath::kMac && !kt_test::kModuleHasMacEntry) continue;
    SCOPED_TRACE(std::string(EntryPathName(c.entry)) + (c.registration ? "" : " without DAE registration"));
    // Resets the simulator between cases, since the loop runs inside one test.
    SetUp();
    host.OfferOpenCloseRegistration(c.registration);
    auto module = Load(c.entry);
    ASSERT_NE(module, nullptr);
    const bool windows = c.entry != EntryPath::kMac;
    // Only a Windows entry offered the registration registers with DAE.
    EXPECT_EQ(module->RegisteredWithDAE(), windows && c.registration);
    ASSERT_EQ(module->Open(), kNoErr);

    ptsim::GroupInfo group;
    ASSERT_EQ(module->ReadGroup(&group), kNoErr);
    EXPECT_EQ(group.manufacturerNames, "Kalvex\nKalvex\nKalvex");
    EXPECT_EQ(group.manufacturerID, MakeOSType("Klvx"));
    EXPECT_EQ(group.plugInNames, "KalvexTrimodyne\nKalvexTrimodyne");
    EXPECT_EQ(group.version, 1);
    EXPECT_EQ(group.views, std::vector<std::string>{"IPlugDigiView"});
    ASSERT_EQ(group.types.size(), 6u);
    // The input and output stem expected for each of the six types, in the order the group lists
    // them.
    const int32_t stems[6][2] = {{0, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (size_t t = 0; t < 6; ++t) {
      // The type identifiers run one after another from 'EFN1'.
      EXPECT_EQ(group.types[t].typeID, MakeOSType("EFN1") + OSType(t));
      EXPECT_EQ(group.types[t].plugInID, MakeOSType("KxTm"));
      EXPECT_EQ(group.types[t].category, 2);
      EXPECT_EQ(group.types[t].inputStem, stems[t][0]);
      EXPECT_EQ(group.types[t].outputStem, stems[t][1]);
    }

    // On Windows there is one resource file: the module's path plus ".rsr", held under this
    // module's handle, with byte swapping. The Mac path registers none and holds one extra bundle
    // reference.
    if (windows) {
      ASSERT_EQ(host.resourceFiles.size(), 1u);
      EXPECT_TRUE(kt_test::SameFile(host.resourceFiles[0].path, GetParam() + ".rsr"))
          << host.resourceFiles[0].path;
      EXPECT_EQ(host.resourceFiles[0].module, module->Handle());
      EXPECT_TRUE(host.resourceFiles[0].hasByteSwap);
    } else {
      EXPECT_TRUE(host.resourceFiles.empty());
      EXPECT_EQ(module->BundleReferences(), 2);
    }

    // Opened by the attach handler, the module stays open until detached.
    const bool opensAtAttach = windows && !c.registration;
    EXPECT_EQ(module->Close(), kNoErr);
    // After Close, the group is still there only when the attach opened the module.
    EXPECT_EQ(module->ReadGroup(&group), opensAtAttach ? kNoErr : kPlugInErr_NoGroup);
    EXPECT_EQ(host.RegisteredResourceFiles(module->Handle()), opensAtAttach ? 1 : 0);
    EXPECT_EQ(module->BundleReferences(), 1);
    // The handle is kept before the module is unloaded, so the registrations can still be asked
    // about afterwards.
    void* const handle = module->Handle();
    module.reset();
    EXPECT_EQ(host.RegisteredResourceFiles(handle), 0);
  }
}

// The second open adds no resource file and no bind. The group outlives the first close and is
// gone after the second.
TEST_P(RTASModuleTest, SecondOpenAnswers0AndOnlyTheBalancingCloseDeletes) {
  auto module = Load(EntryPath::kWinRegistered);
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(module->Open(), kNoErr);
  ASSERT_EQ(module->Open(), kNoErr);
  EXPECT_EQ(host.resourceFiles.size(), 1u) << "the second open did nothing";
  EXPECT_EQ(host.bindCalls, 1);
  ASSERT_EQ(module->Close(), kNoErr);
  ptsim::GroupInfo group;
  EXPECT_EQ(module->ReadGroup(&group), kNoErr);
  ASSERT_EQ(module->Close(), kNoErr);
  EXPECT_EQ(module->ReadGroup(&group), kPlugInErr_NoGroup);
}

// Through the exported WinPlugInOpen, version 72 is refused before the host library is bound or
// any file is registered.
TEST_P(RTASModuleTest, WinPlugInOpenOfAnotherVersionOpensNothing) {
  auto module = Load(EntryPath::kWinExport);
  ASSERT_NE(module, nullptr);
  const auto open = reinterpret_cast<PI_WinPlugInOpenProc>(module->Symbol(kPI_WinPlugInOpenName));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open(72), -1);
  EXPECT_EQ(host.bindCalls, 0);
  EXPECT_TRUE(host.resourceFiles.empty());
  ptsim::GroupInfo group;
  EXPECT_EQ(module->ReadGroup(&group), kPlugInErr_NoGroup);
}

// With the bind refused, Open passes back the host's -1234 and leaves no resource file registered.
// Once the bind is allowed, the next Open succeeds.
TEST_P(RTASModuleTest, AHostThatRefusesTheLibraryLeavesNothingOpen) {
  host.bindError = -1234;
  auto module = Load(EntryPath::kWinRegistered);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->Open(), -1234);
  EXPECT_EQ(host.RegisteredResourceFiles(module->Handle()), 0);
  host.bindError = 0;
  EXPECT_EQ(module->Open(), kNoErr) << "a later open tries again";
  ptsim::GroupInfo group;
  EXPECT_EQ(module->ReadGroup(&group), kNoErr);
  module.reset();

  // The Mac path undoes a failed open the same way.
  host.bindError = -1234;
  // After the failed Mac open, the bundle reference count is back at 1.
  if (kt_test::kModuleHasMacEntry) {
    auto mac = Load(EntryPath::kMac);
    ASSERT_NE(mac, nullptr);
    EXPECT_EQ(mac->Open(), -1234);
    EXPECT_EQ(mac->BundleReferences(), 1);
    mac.reset();
  }

  // Without DAE's registration the attach opens, and refuses the load.
  host.OfferOpenCloseRegistration(false);
  std::string error;
  // With no registration, the attach itself opens the module. The refused bind makes the attach
  // fail, so loading gives no module.
  EXPECT_EQ(PtModule::Load(GetParam(), EntryPath::kWinRegistered, &error), nullptr);
  EXPECT_EQ(error, "the module refused the attach");
}

TEST_P(RTASModuleTest, AnInsertRendersBypassesAndKeepsItsChunk) {
  auto module = Load(EntryPath::kWinRegistered);
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(module->Open(), kNoErr);
  ComponentResult result = kNoErr;
  // Type index 4, the fifth type in the group's list.
  auto process = module->Insert(4, 48000, 256, &result);  // "3-2": stereo
  ASSERT_EQ(result, kNoErr);
  ASSERT_EQ(process->EffectInit(), kNoErr);
  EXPECT_EQ(process->NumControls(), 12);
  EXPECT_EQ(process->MasterBypassIndex(), 1);

  // Square waves: 0.5 with a 50-frame period on the left, 0.25 with a 30-frame period on the
  // right.
  ptsim::Channels in(2, std::vector<float>(1000));
  for (size_t i = 0; i < 1000; ++i) {
    in[0][i] = 0.5f * float((i % 50) < 25 ? 1 : -1);
    in[1][i] = 0.25f * float((i % 30) < 15 ? 1 : -1);
  }
  ptsim::Channels bypassed;
  ASSERT_EQ(process->SetBypass(true), kNoErr);
  // 1000 frames in 256-frame calls: three full calls and one of 232 frames.
  ASSERT_EQ(process->RenderSignal(in, nullptr, 256, &bypassed), kNoErr);
  EXPECT_EQ(bypassed, in);
  ptsim::Channels processed;
  ASSERT_EQ(process->SetBypass(false), kNoErr);
  ASSERT_EQ(process->RenderSignal(in, nullptr, 256, &processed), kNoErr);
  EXPECT_NE(processed, in);

  std::vector<uint8_t> chunk;
  ASSERT_EQ(process->SaveChunk(MakeOSType("KxTm"), &chunk), kNoErr);
  EXPECT_EQ(chunk.size(), 144u);
  // A first restore may move values whose ranges follow others (the
  // product's times follow its model); from then on the chunk round-trips.
  ASSERT_EQ(process->RestoreChunk(MakeOSType("KxTm"), chunk), kNoErr);
  // The chunk saved after the first restore is the reference for the compares below.
  ASSERT_EQ(process->SaveChunk(MakeOSType("KxTm"), &chunk), kNoErr);
  bool equal = false;
  ASSERT_EQ(process->CompareChunk(chunk, &equal), kNoErr);
  EXPECT_TRUE(equal);
  // Input Gain at 6 makes the held state differ from the chunk.
  ASSERT_EQ(process->AutomatePlain(2, 6.0), kNoErr);  // "Input Gain"
  ASSERT_EQ(process->CompareChunk(chunk, &equal), kNoErr);
  EXPECT_FALSE(equal);
  ASSERT_EQ(process->RestoreChunk(MakeOSType("KxTm"), chunk), kNoErr);
  ASSERT_EQ(process->CompareChunk(chunk, &equal), kNoErr);
  EXPECT_TRUE(equal);
  // Starts at 1.0, so a read that leaves the value unchanged fails the check below.
  double plain = 1.0;
  ASSERT_EQ(process->GetPlain(2, &plain), kNoErr);
  EXPECT_EQ(plain, 0.0);
  process.reset();
  // The insert is destroyed before the module closes.
  EXPECT_EQ(module->Close(), kNoErr);
}

INSTANTIATE_TEST_SUITE_P(Modules, RTASModuleTest, ::testing::ValuesIn(Modules()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Each instance is named by its module's stem.
                           return Stem(info.param);
                         });

}  // namespace
