// The plug-in group: binding the host, creating and sorting its effect
// types, the active group the host reaches, and the custom-view registry.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/rtas/CCustomView.h"
#include "tests/platform/rtas/ProbeProcess.h"
#include "tools/ptsim/PtHostLibraries.h"

namespace {

// Each test starts and ends with the simulated host accepting the bind (bindError 0), and starts
// with its call records cleared. That way bindCalls counts only this test's binds, and a refusal
// set in one test does not reach the next.
class CEffectGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ptsim::PtHostLibraries::Get().bindError = 0;
    ptsim::PtHostLibraries::Get().ClearRecords();
  }
  void TearDown() override { ptsim::PtHostLibraries::Get().bindError = 0; }
};

TEST_F(CEffectGroupTest, InitializeBindsTheHostAndSortsTheTypesByCode) {
  ProbeGroup group;
  EXPECT_EQ(group.GetManufacturerID(), kProbeManufacturerID);
  EXPECT_EQ(group.GetVersion(), 7);
  EXPECT_EQ(group.GetGestalts(), std::vector<int32_t>{14});
  // Types are created only by Initialize; construction records only the group-level names, ID,
  // version and gestalts.
  EXPECT_EQ(group.GetNumEffectTypes(), 0);

  group.Initialize();
  EXPECT_TRUE(group.IsInitialized());
  EXPECT_EQ(ptsim::PtHostLibraries::Get().bindCalls, 1);
  EXPECT_EQ(ptsim::PtHostLibraries::Get().lastBoundVersion, kPI_LibraryVersion);
  EXPECT_EQ(group.GetBoundLibraryVersion(), kPI_LibraryVersion);

  // CreateEffectTypes registers PrS2, PrM1, PrQ4, PrX0, PrT1 and PrT2 in that order; after
  // Initialize they come back sorted by type code, the order that ProbeType's indices follow.
  const char* expected[] = {"PrM1", "PrQ4", "PrS2", "PrT1", "PrT2", "PrX0"};
  ASSERT_EQ(group.GetNumEffectTypes(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    char code[5];
    // Rebuilds the four-character code from the most significant byte down: shift 24 for the first
    // letter, then 16, 8 and 0.
    for (int b = 0; b < 4; ++b) code[b] = char(group.GetEffectType(i)->GetTypeID() >> (24 - 8 * b));
    code[4] = 0;
    EXPECT_STREQ(code, expected[i]);
  }
  // Indices outside 0..count-1 give null rather than failing.
  EXPECT_EQ(group.GetEffectType(-1), nullptr);
  EXPECT_EQ(group.GetEffectType(6), nullptr);

  // A second initialisation neither binds again nor adds types.
  group.Initialize();
  EXPECT_EQ(ptsim::PtHostLibraries::Get().bindCalls, 1);
  EXPECT_EQ(group.GetNumEffectTypes(), 6);
}

class OrderGroup : public CEffectGroup {
 protected:
  void CreateEffectTypes() override {
    // Equal codes keep their registration order, told apart by category.
    AddEffectType(new CEffectTypeRTAS(MakeOSType("BBBB"), 1, 1));
    AddEffectType(new CEffectTypeRTAS(MakeOSType("AAAA"), 1, 2));
    AddEffectType(new CEffectTypeRTAS(MakeOSType("BBBB"), 1, 3));
    // The null entry is not kept, so the group ends with four types.
    AddEffectType(nullptr);
    AddEffectType(new CEffectTypeRTAS(MakeOSType("AAAA"), 1, 4));
  }
};

TEST_F(CEffectGroupTest, SortingKeepsTheOrderOfEqualCodes) {
  OrderGroup group;
  group.Initialize();
  ASSERT_EQ(group.GetNumEffectTypes(), 4);
  // Sorted result: AAAA (category 2), AAAA (4), BBBB (1), BBBB (3), so each code's types stay in
  // the order they were added.
  const int32_t categories[] = {2, 4, 1, 3};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(group.GetEffectType(i)->GetCategory(), categories[i]);
}

TEST_F(CEffectGroupTest, AHostThatRefusesTheLibraryFailsInitialisationWithItsNumber) {
  ptsim::PtHostLibraries::Get().bindError = -7654;
  ProbeGroup group;
  try {
    group.Initialize();
    FAIL() << "no CDAEError";
  } catch (const CDAEError& error) {
    // The host's refusal number comes out in the CDAEError, and the group stays uninitialised with
    // no types created.
    EXPECT_EQ(error.GetErrorNumber(), -7654);
  }
  EXPECT_FALSE(group.IsInitialized());
  EXPECT_EQ(group.GetNumEffectTypes(), 0);
}

// The active group is one process-wide pointer. Constructing a group makes it active, deleting a
// group that is not active leaves the pointer alone, and deleting the active one here leaves null.
TEST_F(CEffectGroupTest, TheLastGroupMadeIsTheActiveOneUntilDeleted) {
  EXPECT_EQ(CProcessGroup::GetActiveGroup(), nullptr);
  auto first = std::make_unique<ProbeGroup>();
  EXPECT_EQ(CProcessGroup::GetActiveGroup(), first.get());
  auto second = std::make_unique<ProbeGroup>();
  EXPECT_EQ(CProcessGroup::GetActiveGroup(), second.get());
  first.reset();
  EXPECT_EQ(CProcessGroup::GetActiveGroup(), second.get());
  second.reset();
  EXPECT_EQ(CProcessGroup::GetActiveGroup(), nullptr);
}

// View creators that make nothing; only their addresses matter, since the registry hands them back
// on lookup.
CCustomView* MakeViewA() { return nullptr; }
CCustomView* MakeViewB() { return nullptr; }

TEST_F(CEffectGroupTest, ViewCreatorsAreFoundByNameAndGoWithTheGroup) {
  auto group = std::make_unique<ProbeGroup>();
  CCustomView::AddNewViewProc("IPlugDigiView", MakeViewA);
  CCustomView::AddNewViewProc("Other", MakeViewB);
  CCustomView::AddNewViewProc("IPlugDigiView", MakeViewB);  // replaces
  // A null name or a null creator is not registered, and a repeated name replaces its creator,
  // which leaves two entries.
  CCustomView::AddNewViewProc(nullptr, MakeViewA);
  CCustomView::AddNewViewProc("Null", nullptr);
  EXPECT_EQ(CCustomView::GetNumViewProcs(), 2);
  EXPECT_STREQ(CCustomView::GetViewProcName(0), "IPlugDigiView");
  // An index past the last entry gives null.
  EXPECT_EQ(CCustomView::GetViewProcName(2), nullptr);
  EXPECT_EQ(CCustomView::FindViewProc("IPlugDigiView"), &MakeViewB);
  EXPECT_EQ(CCustomView::FindViewProc("Missing"), nullptr);
  // Deleting the group empties the registry, even though it is reached through CCustomView's
  // static calls.
  group.reset();
  EXPECT_EQ(CCustomView::GetNumViewProcs(), 0);
}

TEST(CEffectType, KeepsWhatTheGroupDefines) {
  CEffectTypeRTAS type(MakeOSType("EFN1"), MakeOSType("KxTm"), ePlugInCategory_Dynamics);
  // MakeOSType packs the four characters big-endian: 'E', 'F', 'N', '1' are 0x45, 0x46, 0x4E,
  // 0x31.
  EXPECT_EQ(type.GetTypeID(), 0x45464E31u);
  EXPECT_EQ(type.GetInputStemFormat(), ePlugIn_StemFormat_Unknown);
  EXPECT_EQ(type.GetProcessCreator(), nullptr);
  type.DefineTypeNames("KalvexTrimodyne\nKalvexTrimodyne");
  type.DefineSampleRateSupport(6);
  type.DefineStemFormats(ePlugIn_StemFormat_LCR, ePlugIn_StemFormat_Stereo, ePlugIn_StemFormat_Mono);
  int marker = 0;
  type.AddGestalt(8);
  type.AddGestalt(48);
  type.AddGestalt(55);
  // The user data pointer is stored with the creator, and gestalts added after it still append in
  // order.
  type.AttachEffectProcessCreator([]() -> CEffectProcess* { return nullptr; }, &marker);
  type.AddGestalt(5);
  EXPECT_EQ(type.GetTypeNames(), "KalvexTrimodyne\nKalvexTrimodyne");
  EXPECT_EQ(type.GetSampleRateSupport(), 6);
  // Stem formats come back as their enum values: LCR is 2, Stereo 1, Mono 0.
  EXPECT_EQ(type.GetInputStemFormat(), 2);
  EXPECT_EQ(type.GetOutputStemFormat(), 1);
  EXPECT_EQ(type.GetSidechainStemFormat(), 0);
  EXPECT_EQ(type.GetGestalts(), (std::vector<int32_t>{8, 48, 55, 5}));
  EXPECT_NE(type.GetProcessCreator(), nullptr);
  EXPECT_EQ(type.GetProcessCreatorUserData(), &marker);
}

TEST(PlugInStemFormat, ChannelCounts) {
  // Each count as the layout's name says it: "5.1" is five plus one.
  const std::pair<EPlugIn_StemFormat, int32_t> formats[] = {
      {ePlugIn_StemFormat_Mono, 1},      {ePlugIn_StemFormat_Stereo, 2},
      {ePlugIn_StemFormat_LCR, 3},       {ePlugIn_StemFormat_Quad, 4},
      {ePlugIn_StemFormat_LCRS, 4},      {ePlugIn_StemFormat_5dot0, 5},
      {ePlugIn_StemFormat_5dot1, 6},     {ePlugIn_StemFormat_6dot0, 6},
      {ePlugIn_StemFormat_6dot1, 7},     {ePlugIn_StemFormat_7dot0SDDS, 7},
      {ePlugIn_StemFormat_7dot1SDDS, 8}, {ePlugIn_StemFormat_7dot0, 7},
      {ePlugIn_StemFormat_7dot1, 8},
  };
  for (const auto& [stem, channels] : formats) EXPECT_EQ(ChannelCountForStemFormat(stem), channels) << stem;
  EXPECT_EQ(ChannelCountForStemFormat(ePlugIn_StemFormat_Unknown), 0);
  // Values outside the enum, below or above it, count as zero channels.
  EXPECT_EQ(ChannelCountForStemFormat(-1), 0);
  EXPECT_EQ(ChannelCountForStemFormat(13), 0);
}

TEST(PlugInTypes, SampleRateSupportBits) {
  // The support value is a mask: 6 accepts 44.1, 48 and 96 kHz but not 32 or 192 kHz, and 1
  // accepts 32 kHz. Rates of 0 and 384 kHz are refused even with mask 15.
  EXPECT_TRUE(SampleRateSupported(6, 44100));
  EXPECT_TRUE(SampleRateSupported(6, 48000));
  EXPECT_TRUE(SampleRateSupported(6, 96000));
  EXPECT_FALSE(SampleRateSupported(6, 192000));
  EXPECT_FALSE(SampleRateSupported(6, 32000));
  EXPECT_TRUE(SampleRateSupported(1, 32000));
  EXPECT_FALSE(SampleRateSupported(15, 0));
  EXPECT_FALSE(SampleRateSupported(15, 384000));
  EXPECT_EQ(MakeOSType("KxTm"), 0x4B78546Du);
}

}  // namespace
