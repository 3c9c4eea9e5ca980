// The framework's Pro Tools group with the product's identity: what the
// host lists, the stem and category tables, and the channel-configuration
// walk with configurations a product could get wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RTASHost.h"
#include "bindings/rtas/RTASIdentity.h"
#include "iplug/rtas/IPlugDigiView.h"
#include "platform/rtas/CCustomView.h"

namespace {

// Indexed by channel count: 0, 9 and 10 give -1. The values are not consecutive; for example 4
// channels give 3 and 5 give 5.
TEST(StemFormatForChannelCount, FollowsTheTable) {
  const int expected[] = {-1, 0, 1, 2, 3, 5, 6, 8, 12, -1, -1};
  for (int channels = 0; channels <= 10; ++channels)
    EXPECT_EQ(StemFormatForChannelCount(channels), expected[channels]) << channels << " channels";
  // Negative and very large counts also give -1.
  EXPECT_EQ(StemFormatForChannelCount(-1), -1);
  EXPECT_EQ(StemFormatForChannelCount(1 << 30), -1);
}

// Matching is exact and case-sensitive. Lowercase, a trailing space, the empty string and null all
// fall back to 8192, which is also the value for "Effect".
TEST(IPlugGroupCategory, FirstExactMatchElseEffect) {
  const std::pair<const char*, int32_t> table[] = {
      {"None", 0},        {"EQ", 1},       {"Dynamics", 2},        {"PitchShift", 4},
      {"Reverb", 8},      {"Delay", 16},   {"Modulation", 32},     {"Harmonic", 64},
      {"NoiseReduction", 128}, {"Dither", 256}, {"SoundField", 512}, {"Effect", 8192},
      {"dynamics", 8192}, {"Dynamics ", 8192}, {"", 8192},          {nullptr, 8192}};
  for (const auto& [name, number] : table)
    EXPECT_EQ(IPlugGroup::CategoryForName(name), number) << (name ? name : "null");
}

TEST(ProductTypeCodes, SixDistinctCodesLaidOutLittleEndian) {
  ASSERT_EQ(sizeof(PLUG_TYPE_IDS) / sizeof(PLUG_TYPE_IDS[0]), 6u);
  EXPECT_EQ(PLUG_TYPE_IDS[0], 0x45464E31u);
  EXPECT_EQ(PLUG_TYPE_IDS[1], 0x45464E32u);
  const unsigned char firstBytes[] = {0x31, 0x4E, 0x46, 0x45, 0x32, 0x4E, 0x46, 0x45};
  // This compares the raw bytes of the first two entries with the lowest byte first, so it holds
  // only on a little-endian host.
  EXPECT_EQ(std::memcmp(PLUG_TYPE_IDS, firstBytes, sizeof(firstBytes)), 0);
  for (size_t i = 0; i < 6; ++i)
    for (size_t j = i + 1; j < 6; ++j) EXPECT_NE(PLUG_TYPE_IDS[i], PLUG_TYPE_IDS[j]);
}

class ProductGroupTest : public RTASHostTest {};

TEST_F(ProductGroupTest, GroupAsTheHostListsIt) {
  PI_GroupInfo info{};
  ASSERT_EQ(api->GetGroupInfo(&info), kNoErr);
  // Names in these fields are separated by newlines.
  EXPECT_STREQ(info.manufacturerNames, "Kalvex\nKalvex\nKalvex");
  EXPECT_EQ(info.manufacturerID, 0x4B6C7678u);
  EXPECT_STREQ(info.plugInNames, "KalvexTrimodyne\nKalvexTrimodyne");
  EXPECT_EQ(info.version, 1);
  EXPECT_EQ(std::vector<int32_t>(info.gestalts, info.gestalts + info.numGestalts),
            std::vector<int32_t>{14});
  ASSERT_EQ(info.numEffectTypes, 6);

  // A single view proc is registered by name, and looking that name up yields a factory whose view
  // is an IPlugDigiView.
  ASSERT_EQ(api->GetNumViewProcs(), 1);
  EXPECT_STREQ(api->GetViewProcName(0), "IPlugDigiView");
  const CCustomView::ViewProc create = CCustomView::FindViewProc("IPlugDigiView");
  ASSERT_NE(create, nullptr);
  std::unique_ptr<CCustomView> view(create());
  EXPECT_NE(dynamic_cast<IPlugDigiView*>(view.get()), nullptr);
}

TEST_F(ProductGroupTest, SixTypesWithTheTablesStemsAndCodes) {
  struct Row {
    int32_t inputStem, outputStem;
  };
  // Expected input and output stems, indexed by product type.
  const Row rows[] = {{0, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}};
  for (int32_t t = 0; t < kNumProductTypes; ++t) {
    SCOPED_TRACE("type " + std::to_string(t + 1));
    PI_EffectTypeInfo type{};
    ASSERT_EQ(api->GetEffectTypeInfo(t, &type), kNoErr);
    EXPECT_EQ(type.typeID, PLUG_TYPE_IDS[t]);
    // Each type code is the first code plus the type's index, consistent with PLUG_TYPE_IDS.
    EXPECT_EQ(type.typeID, MakeOSType("EFN1") + OSType(t));
    EXPECT_EQ(type.plugInID, kKxTm);
    EXPECT_STREQ(type.typeNames, "KalvexTrimodyne\nKalvexTrimodyne");
    // Every type has category 2, the value CategoryForName gives "Dynamics", and one sidechain
    // input with stem format 0.
    EXPECT_EQ(type.category, 2);
    EXPECT_EQ(type.sampleRateSupport, 6);
    EXPECT_EQ(type.inputStemFormat, rows[t].inputStem);
    EXPECT_EQ(type.outputStemFormat, rows[t].outputStem);
    EXPECT_EQ(type.sidechainStemFormat, 0);
    EXPECT_EQ(type.numSidechainInputs, 1);
    EXPECT_EQ(std::vector<int32_t>(type.gestalts, type.gestalts + type.numGestalts),
              (std::vector<int32_t>{8, 48, 55, 5}));
    EXPECT_TRUE(type.hasProcessCreator);
  }
}

TEST_F(ProductGroupTest, EveryTypeInsertsAProcessOfThePlugInCode) {
  for (int32_t t = 0; t < kNumProductTypes; ++t) {
    PI_Process* p = Insert(t);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Process(p).GetUniqueID(), kKxTm);
    EXPECT_EQ(Process(p).GetTypeID(), PLUG_TYPE_IDS[t]);
    // The plug-in's process pointer leads back to the process the host created.
    EXPECT_EQ(Plug(p).GetProcess(), &Process(p));
    EXPECT_EQ(Plug(p).GetAPI(), kAPIRTAS);
  }
}

// Configurations a product might get wrong: each is registered or skipped
// whole, and no type code is read beyond the list.
struct WalkCase {
  // Space-separated input-output pairs of channel counts.
  const char* channelIO;
  // The number of entries of codes that the group may read; codes has three.
  int32_t nTypeIDs;
  std::vector<std::pair<int32_t, int32_t>> stems;  // registered types, in order
};

class IPlugGroupWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(IPlugGroupWalkTest, RegistersWhatReadsAsTwoNumbers) {
  const WalkCase& c = GetParam();
  // Static, so the array the identity points to stays valid for the whole test.
  static const OSType codes[] = {MakeOSType("T001"), MakeOSType("T002"), MakeOSType("T003")};
  // The category name is in no table, so every registered type falls back to 8192.
  const IPlugRTASIdentity identity = {"Maker", MakeOSType("Mkr1"), "Plug", 2, "Type",
                                      "NoSuchCategory", MakeOSType("Plg1"), c.channelIO,
                                      codes, c.nTypeIDs};
  ptsim::PtHostLibraries::Get().bindError = 0;
  IPlugGroup group(identity);
  group.Initialize();
  // Skipped pairs take no code, so the t-th registered type carries codes[t].
  ASSERT_EQ(group.GetNumEffectTypes(), int32_t(c.stems.size()));
  for (int32_t t = 0; t < group.GetNumEffectTypes(); ++t) {
    const CEffectType& type = *group.GetEffectType(t);
    EXPECT_EQ(type.GetTypeID(), codes[t]) << "codes are taken by registered types only";
    EXPECT_EQ(type.GetCategory(), 8192);
    EXPECT_EQ(type.GetInputStemFormat(), c.stems[size_t(t)].first);
    EXPECT_EQ(type.GetOutputStemFormat(), c.stems[size_t(t)].second);
  }
}

// "x-2" is skipped whole. Four pairs with three codes register only three. "0-2" still registers,
// with input stem -1. An empty string registers nothing.
INSTANTIATE_TEST_SUITE_P(
    Configurations, IPlugGroupWalkTest,
    ::testing::Values(WalkCase{"1-1 x-2 3-2", 3, {{0, 0}, {1, 1}}},
                      WalkCase{"2-2 3-2 4-2 5-2", 3, {{0, 1}, {1, 1}, {2, 1}}},
                      WalkCase{"9-1 0-2", 3, {{12, 0}, {-1, 1}}},
                      WalkCase{"", 3, {}}));

}  // namespace
