// The plug-in as a host first sees it: configuration, parameters, preset.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "PlugProbe.h"
#include "plugin/KalvexTrimodyneConfig.h"
#include "plugin/MakePlug.h"

namespace {

using plugtest::PlugProbe;

// One expected row per parameter, in index order. defaultNormalized is the default's knob
// position: Input Gain 0 dB on -60–30 with shape 1 gives 60/90 = 2/3, and Threshold's default at
// its maximum gives 1.
struct ParamRow {
  const char* name;
  IParam::EParamType type;
  double defaultValue, min, max, step;
  const char* label;
  double shape;
  int precision;
  double defaultNormalized;
};

// Sized by kNumParams, so a surplus row fails to compile.
const ParamRow kTable[kNumParams] = {
    {"Input Gain", IParam::kTypeDouble, 0, -60, 30, 0.1, "dB", 1, 1, 2.0 / 3.0},
    {"Model Type", IParam::kTypeEnum, 0, 0, 2, 1, "", 1, 0, 0},
    {"Threshold", IParam::kTypeDouble, 0, -60, 0, 0.1, "dB", 2, 1, 1},
    {"Ratio", IParam::kTypeDouble, 1, 1, 20, 1, " : 1", 1, 0, 0},
    {"Attack", IParam::kTypeDouble, 0.02, 0.02, 0.8, 0.01, "ms", 2, 2, 0},
    {"Release", IParam::kTypeDouble, 50, 50, 1200, 0.1, "ms", 2, 1, 0},
    {"Output Gain", IParam::kTypeDouble, 0, -60, 30, 0.1, "dB", 1, 1, 2.0 / 3.0},
    {"Oversampling", IParam::kTypeBool, 1, 0, 1, 1, "", 1, 0, 1},
    {"Analog Emulation", IParam::kTypeBool, 1, 0, 1, 1, "", 1, 0, 1},
    {"Sidechain Filter", IParam::kTypeDouble, 20, 20, 500, 10, "Hz", 1, 0, 0},
    {"External Sidechain", IParam::kTypeBool, 0, 0, 1, 1, "", 1, 0, 0},
};

// The count is asserted first so the loop indices are valid. SCOPED_TRACE names the row in each
// failure, and every parameter must have an empty group.
TEST(KalvexTrimodyneParams, TableAsDeclared) {
  PlugProbe plug;
  ASSERT_EQ(plug.NParams(), kNumParams);
  for (int i = 0; i < kNumParams; ++i) {
    SCOPED_TRACE(kTable[i].name);
    const IParam& p = *plug.GetParam(i);
    const ParamRow& row = kTable[i];
    EXPECT_STREQ(p.GetNameForHost(), row.name);
    EXPECT_EQ(p.Type(), row.type);
    EXPECT_EQ(p.Value(), row.defaultValue);
    EXPECT_EQ(p.GetDefault(), row.defaultValue);
    EXPECT_EQ(p.GetMin(), row.min);
    EXPECT_EQ(p.GetMax(), row.max);
    EXPECT_EQ(p.GetStep(), row.step);
    EXPECT_STREQ(p.GetLabel(), row.label);
    EXPECT_STREQ(p.GetGroupForHost(), "");
    EXPECT_EQ(p.GetShape(), row.shape);
    EXPECT_EQ(p.GetPrecision(), row.precision);
    EXPECT_DOUBLE_EQ(p.GetNormalized(), row.defaultNormalized);
  }
}

// Attack shows "0.02" because its precision is 2, and Ratio shows "1" because its precision is 0.
TEST(KalvexTrimodyneParams, DisplayTexts) {
  PlugProbe plug;
  const IParam& model = *plug.GetParam(kModelType);
  ASSERT_EQ(model.NDisplayTexts(), 3);
  EXPECT_STREQ(model.GetDisplayText(0), "VCA");
  EXPECT_STREQ(model.GetDisplayText(1), "FET");
  EXPECT_STREQ(model.GetDisplayText(2), "OPTO");
  for (int idx : {kOversampling, kAnalogEmulation, kExternalSidechain}) {
    const IParam& p = *plug.GetParam(idx);
    ASSERT_EQ(p.NDisplayTexts(), 2);
    EXPECT_STREQ(p.GetDisplayText(0), "off");
    EXPECT_STREQ(p.GetDisplayText(1), "on");
  }
  for (int idx : {kInputGain, kThreshold, kRatio, kAttack, kRelease, kOutputGain, kSidechainFilter}) {
    EXPECT_EQ(plug.GetParam(idx)->NDisplayTexts(), 0) << idx;
  }
  char text[32];
  plug.GetParam(kAttack)->GetDisplayForHost(text, sizeof text);
  EXPECT_STREQ(text, "0.02");
  plug.GetParam(kRatio)->GetDisplayForHost(text, sizeof text);
  EXPECT_STREQ(text, "1");
}

// Threshold with shape 2 gives -60 + 60·0.25 = -45. Input Gain with shape 1 gives -60 + 90·0.5 =
// -15, and the filter gives 20 + 480·0.5 = 260.
TEST(KalvexTrimodyneParams, ShapesMapNormalisedPositions) {
  PlugProbe plug;
  EXPECT_DOUBLE_EQ(plug.GetParam(kThreshold)->GetNonNormalized(0.5), -45.0);
  EXPECT_DOUBLE_EQ(plug.GetParam(kInputGain)->GetNonNormalized(0.5), -15.0);
  EXPECT_DOUBLE_EQ(plug.GetParam(kSidechainFilter)->GetNonNormalized(0.5), 260.0);
}

// The channel pairs must match kChannelIO's text in order. The widest pair sets the totals of 4
// inputs (two of them sidechain) and 2 outputs.
TEST(KalvexTrimodyneParams, ConfigurationReachesTheBase) {
  PlugProbe plug;
  EXPECT_EQ(plug.GetUniqueID(), 0x4B78546D);
  EXPECT_EQ(plug.GetMfrID(), 0x4B6C7678);
  EXPECT_EQ(plug.GetEffectVersion(), 66561);
  char version[16];
  plug.GetEffectVersionStr(version, sizeof version);
  EXPECT_STREQ(version, kt::config::kVersionText);
  EXPECT_STREQ(plug.GetEffectName(), "KalvexTrimodyne");
  EXPECT_STREQ(plug.GetProductName(), "");
  EXPECT_STREQ(plug.GetMfrName(), "Kalvex");
  EXPECT_EQ(plug.GetLatency(), 0);
  EXPECT_FALSE(plug.DoesMIDI());
  EXPECT_FALSE(plug.DoesStateChunks());
  EXPECT_FALSE(plug.IsInst());
  EXPECT_EQ(plug.NSideChainChans(), 2);

  const int expectedIO[][2] = {{1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {4, 2}};
  ASSERT_EQ(plug.NChannelIO(), 6);
  for (int i = 0; i < 6; ++i) {
    int nIn = -1, nOut = -1;
    ASSERT_TRUE(plug.GetChannelIO(i, &nIn, &nOut));
    EXPECT_EQ(nIn, expectedIO[i][0]);
    EXPECT_EQ(nOut, expectedIO[i][1]);
  }
  EXPECT_EQ(plug.NInChannels(), 4);
  EXPECT_EQ(plug.NOutChannels(), 2);
}

// Each of the 4 inputs and 2 outputs has no channel label of its own; only the buses are named.
TEST(KalvexTrimodyneParams, BusesLabelledNoChannelLabels) {
  PlugProbe plug;
  EXPECT_STREQ(plug.GetInputBusLabel(0), "main input");
  EXPECT_STREQ(plug.GetInputBusLabel(1), "sidechain input");
  EXPECT_STREQ(plug.GetOutputBusLabel(0), "output");
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(plug.GetInputLabel(ch), nullptr);
  for (int ch = 0; ch < 2; ++ch) EXPECT_EQ(plug.GetOutputLabel(ch), nullptr);
}

// The two FourCharCode checks tie the numeric IDs above to their four-letter texts.
TEST(KalvexTrimodyneParams, ConfigurationTexts) {
  using namespace kt::config;
  EXPECT_STREQ(kChannelIO, "1-1 2-1 3-1 2-2 3-2 4-2");
  EXPECT_EQ(FourCharCode("KxTm"), 0x4B78546D);
  EXPECT_EQ(FourCharCode("Klvx"), 0x4B6C7678);
  EXPECT_STREQ(kEditorVersionText, "v1.4.1");
  EXPECT_STREQ(kPTMfrNames, "Kalvex\nKalvex\nKalvex");
  EXPECT_STREQ(kPTPlugNames, "KalvexTrimodyne\nKalvexTrimodyne");
  EXPECT_EQ(kPTPlugVersion, 1);
  EXPECT_STREQ(kPTCategory, "Dynamics");
  EXPECT_STREQ(kVST3Category, "Audio Module Class");
  EXPECT_STREQ(kVST3SubCategories, "Fx|Dynamics");
  EXPECT_STREQ(kVST3SdkVersion, "VST 3.5.2");
  EXPECT_EQ(kEditorWidth, 552);
  EXPECT_EQ(kEditorHeight, 200);
  EXPECT_EQ(kEditorFPS, 30);
}

// Every parameter is set to position 0.37, then the preset is restored. Ratio 1, Attack 1 and
// Release 100 are the VCA minima, not the table defaults, because restoring Model Type 0 re-ranges
// the times. Index 1 must fail, since only one preset exists.
TEST(KalvexTrimodyneParams, OneFactoryPresetOfTheDefaults) {
  PlugProbe plug;
  ASSERT_EQ(plug.NPresets(), 1);
  EXPECT_STREQ(plug.GetPresetName(0), "-");
  // Disturb every parameter, then restore the preset.
  for (int i = 0; i < kNumParams; ++i) plug.GetParam(i)->SetNormalized(0.37);
  ASSERT_TRUE(plug.RestorePreset(0));
  EXPECT_FALSE(plug.RestorePreset(1));
  const double expected[kNumParams] = {0, 0, 0, 1, 1, 100, 0, 1, 1, 20, 0};
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(plug.Value(i), expected[i]) << kTable[i].name;
  // "Model Type" 0 puts the VCA ranges in force.
  EXPECT_EQ(plug.GetParam(kAttack)->GetMax(), 30.0);
  EXPECT_EQ(plug.GetParam(kRelease)->GetMax(), 4000.0);
}

// A setting on a must leave b at its default, so the two instances share no parameter storage.
TEST(KalvexTrimodyneParams, MakePlugGivesSeparateCompleteObjects) {
  std::unique_ptr<IPlugBase> a(MakePlug()), b(MakePlug());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_NE(dynamic_cast<KalvexTrimodyne*>(a.get()), nullptr);
  EXPECT_EQ(a->NParams(), kNumParams);
  a->GetParam(kInputGain)->Set(12.0);
  EXPECT_EQ(b->GetParam(kInputGain)->Value(), 0.0);
}

}  // namespace
