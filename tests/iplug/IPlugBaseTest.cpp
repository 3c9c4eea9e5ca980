/*
 * Checks the configuration a TestPlug reports, together with how the framework handles channel
 * configuration strings, bus and channel labels, GUI parameter changes, host notifications and
 * sample rates. Each test builds its own plug-in. IPlugHeadless records calls made to the host,
 * which GetHostCalls returns in call order, and TestPlug logs inform and change events in mEvents.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "TestPlug.h"
#include "iplug/IPlugBinding.h"

namespace {

using namespace testplug;

TEST(IPlugBase, ProductConfiguration) {
  TestPlug plug;
  EXPECT_STREQ(plug.GetEffectName(), "KalvexTrimodyne");
  EXPECT_STREQ(plug.GetProductName(), "");
  EXPECT_STREQ(plug.GetMfrName(), "Kalvex");
  EXPECT_EQ(plug.GetEffectVersion(), 66561);
  char version[16];
  plug.GetEffectVersionStr(version, sizeof version);
  EXPECT_STREQ(version, "1.4.1");
  EXPECT_EQ(plug.GetUniqueID(), 0x4B78546D);
  EXPECT_EQ(plug.GetMfrID(), 0x4B6C7678);
  EXPECT_EQ(plug.GetLatency(), 0);
  EXPECT_FALSE(plug.DoesMIDI());
  EXPECT_FALSE(plug.DoesStateChunks());
  EXPECT_FALSE(plug.IsInst());
  EXPECT_EQ(plug.NParams(), kNumParams);
  // Indices outside 0 .. kNumParams - 1 give null rather than a parameter.
  EXPECT_EQ(plug.GetParam(-1), nullptr);
  EXPECT_EQ(plug.GetParam(kNumParams), nullptr);
  EXPECT_EQ(plug.NSideChainChans(), 2);
  EXPECT_TRUE(plug.HasSideChain());
  EXPECT_EQ(plug.GetAPI(), kAPIHeadless);
  EXPECT_NE(static_cast<int>(plug.GetAPI()), 0) << "a binding that labels buses";
  EXPECT_EQ(plug.GetSampleRate(), 44100.0);
  EXPECT_EQ(plug.GetBlockSize(), IPlugBase::kDefaultBlockSize);

  // The headless build's binding base is IPlugHeadless.
  IPlugBinding* pBinding = &plug;
  EXPECT_EQ(pBinding->GetAPI(), kAPIHeadless);

  plug.SetHost("Offline Host", 3);
  EXPECT_STREQ(plug.GetHostName(), "Offline Host");
  EXPECT_EQ(plug.GetHostVersion(), 3);
}

TEST(IPlugBase, ChannelConfigurations) {
  TestPlug plug;
  const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {4, 2}};
  // Six configurations are parsed from the plug-in's string. NInChannels and NOutChannels are the
  // largest counts among them, 4 and 2.
  ASSERT_EQ(plug.NChannelIO(), 6);
  for (int i = 0; i < 6; ++i) {
    int nIn = -1, nOut = -1;
    EXPECT_TRUE(plug.GetChannelIO(i, &nIn, &nOut));
    EXPECT_EQ(std::make_pair(nIn, nOut), expected[static_cast<size_t>(i)]);
  }
  int untouched = 77;
  // An index past the last configuration returns false and leaves both outputs untouched.
  EXPECT_FALSE(plug.GetChannelIO(6, &untouched, &untouched));
  EXPECT_EQ(untouched, 77);
  EXPECT_EQ(plug.NInChannels(), 4);
  EXPECT_EQ(plug.NOutChannels(), 2);

  struct Legal {
    int nIn, nOut;
  };
  const Legal cases[] = {{2, 2}, {1, 1}, {4, 2}, {3, 1}};
  // A pair is legal only when some configuration matches both counts. -1 matches any count, so 4
  // inputs with any output is legal, but 5 is not, since no configuration has 5 inputs.
  for (const Legal& c : cases) EXPECT_TRUE(plug.LegalIO(c.nIn, c.nOut)) << c.nIn << "-" << c.nOut;
  const Legal illegal[] = {{1, 2}, {4, 1}, {5, 2}, {0, 0}, {2, 0}};
  for (const Legal& c : illegal) EXPECT_FALSE(plug.LegalIO(c.nIn, c.nOut)) << c.nIn << "-" << c.nOut;
  EXPECT_TRUE(plug.LegalIO(-1, 2));
  EXPECT_TRUE(plug.LegalIO(4, -1));
  EXPECT_FALSE(plug.LegalIO(5, -1));
}

TEST(IPlugBase, ChannelConfigurationStringsParseUpToTheFirstBadPair) {
  struct Case {
    const char* str;
    int nConfigs, nIn, nOut;
  };
  const Case cases[] = {
      {"", 0, 0, 0},          {nullptr, 0, 0, 0},   {"2-2", 1, 2, 2},     {"  1-1   2-2 ", 2, 2, 2},
      {"1-1 2-", 1, 1, 1},    {"a-b 2-2", 0, 0, 0}, {"1-1 x 4-2", 1, 1, 1}, {"1-1 -1-2", 1, 1, 1},
      {"1-1 2-2x", 1, 1, 1},  {"1-1 999-2", 1, 1, 1}, {"0-2", 1, 0, 2},
  };
  // Parsing keeps the pairs before the first malformed one and drops everything after it. A
  // missing number, letters, a negative count, trailing characters or an oversized count each end
  // the parse, so "1-1 x 4-2" gives one configuration. Zero inputs, as in "0-2", are accepted.
  for (const Case& c : cases) {
    IPlugHeadless plug(IPlugInstanceInfo(), 0, c.str, 0, "", "", "", 0, 0, 0, 0, false, false, false, 0);
    SCOPED_TRACE(c.str ? c.str : "(null)");
    EXPECT_EQ(plug.NChannelIO(), c.nConfigs);
    EXPECT_EQ(plug.NInChannels(), c.nIn);
    EXPECT_EQ(plug.NOutChannels(), c.nOut);
    plug.ProcessBuffers(16);  // no channels or a few: runs without buffers attached
  }
}

TEST(IPlugBase, BusAndChannelLabels) {
  TestPlug plug;
  EXPECT_EQ(plug.GetInputBusLabel(0), nullptr);
  plug.SetInputBusLabel(0, "main input");
  plug.SetInputBusLabel(1, "sidechain input");
  plug.SetOutputBusLabel(0, "output");
  // Bus indices below 0, or from kMaxBuses on, are ignored, and a bus that was never labelled
  // returns null.
  plug.SetInputBusLabel(-1, "x");
  plug.SetInputBusLabel(IPlugBase::kMaxBuses, "x");
  EXPECT_STREQ(plug.GetInputBusLabel(0), "main input");
  EXPECT_STREQ(plug.GetInputBusLabel(1), "sidechain input");
  EXPECT_EQ(plug.GetInputBusLabel(2), nullptr);
  EXPECT_EQ(plug.GetInputBusLabel(-1), nullptr);
  EXPECT_STREQ(plug.GetOutputBusLabel(0), "output");
  EXPECT_EQ(plug.GetOutputBusLabel(1), nullptr);

  EXPECT_EQ(plug.GetInputLabel(0), nullptr);
  plug.SetInputLabel(3, "sidechain input R");
  plug.SetOutputLabel(1, "output R");
  // Channel indices past the 4 inputs or 2 outputs are ignored.
  plug.SetInputLabel(4, "x");
  plug.SetOutputLabel(2, "x");
  EXPECT_STREQ(plug.GetInputLabel(3), "sidechain input R");
  EXPECT_STREQ(plug.GetOutputLabel(1), "output R");
  EXPECT_EQ(plug.GetInputLabel(4), nullptr);
  EXPECT_EQ(plug.GetOutputLabel(2), nullptr);
}

TEST(IPlugBase, SetParameterFromGuiStoresThenInformsThenNotifies) {
  TestPlug plug;
  // 0.5 is a normalized value; the parameter stores it in its own units, here -45.
  plug.SetParameterFromGUI(kThreshold, 0.5);
  EXPECT_EQ(plug.GetParam(kThreshold)->Value(), -45.0);
  // The host is told after the value is stored, and before OnParamChange.
  const std::vector<std::string> expected = {"inform 2 " + std::to_string(0.5), "change 2"};
  EXPECT_EQ(plug.mEvents, expected);
  const auto calls = plug.GetHostCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].mKind, IPlugHeadless::HostCall::kInform);
  EXPECT_EQ(calls[0].mParamIdx, kThreshold);
  EXPECT_EQ(calls[0].mNormalizedValue, 0.5);

  // Out of range: clamped, and the host hears the clamped value.
  plug.ClearHostCalls();
  // 1.5 is above the normalized maximum, so Input Gain is clamped to 30 and the host is told 1.0,
  // the clamped value normalized.
  plug.SetParameterFromGUI(kInputGain, 1.5);
  EXPECT_EQ(plug.GetParam(kInputGain)->Value(), 30.0);
  EXPECT_EQ(plug.GetHostCalls().at(0).mNormalizedValue, 1.0);

  // Bad indices and NaN: nothing at all.
  plug.mEvents.clear();
  plug.ClearHostCalls();
  plug.SetParameterFromGUI(-1, 0.5);
  plug.SetParameterFromGUI(kNumParams, 0.5);
  // NaN is dropped before anything is stored or reported, so Ratio keeps its default of 1.
  plug.SetParameterFromGUI(kRatio, std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(plug.mEvents.empty());
  EXPECT_TRUE(plug.GetHostCalls().empty());
  EXPECT_EQ(plug.GetParam(kRatio)->Value(), 1.0);
}

TEST(IPlugBase, HeadlessRecordsBeginAndEnd) {
  TestPlug plug;
  plug.BeginInformHostOfParamChange(3);
  plug.SetParameterFromGUI(3, 0.25);
  plug.EndInformHostOfParamChange(3);
  const auto calls = plug.GetHostCalls();
  // Begin, inform and end are recorded in call order, each with the parameter index.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].mKind, IPlugHeadless::HostCall::kBegin);
  EXPECT_EQ(calls[1].mKind, IPlugHeadless::HostCall::kInform);
  EXPECT_EQ(calls[2].mKind, IPlugHeadless::HostCall::kEnd);
  for (const auto& call : calls) EXPECT_EQ(call.mParamIdx, 3);
}

TEST(IPlugBase, SampleRateRefusesWhatNoPlugInCanUse) {
  TestPlug plug;
  const double refused[] = {0.0, -44100.0, 0.5, 2e7, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (double rate : refused) {
    EXPECT_FALSE(plug.SetSampleRate(rate)) << rate;
    EXPECT_EQ(plug.GetSampleRate(), 44100.0);
  }
  // Fractional and high rates are accepted. Each refused rate above left the previous rate in
  // place.
  EXPECT_TRUE(plug.SetSampleRate(44100.7));
  EXPECT_EQ(plug.GetSampleRate(), 44100.7);
  EXPECT_TRUE(plug.SetSampleRate(192000.0));
  EXPECT_EQ(plug.GetSampleRate(), 192000.0);
}

}  // namespace
