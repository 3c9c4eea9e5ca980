// The VST3 wrapper in-process, driven as a host drives it: what the host
// sees of buses, parameters, units and state, what reaches the plug-in's
// ProcessDoubleReplacing, and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "FakeWindow.h"
#include "VST3Host.h"
#include "VST3TestPlug.h"
#include "iplug/graphics/IControl.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/vst3/IPlugVST3View.h"
#include "vst3/vst3strings.h"

namespace vst3test {
namespace {

// Identifiers of the two parameters the wrapper lists beside the plug-in's own 0 to 10: the preset
// parameter and the bypass.
constexpr ParamID kPrst = 0x70727374;
constexpr ParamID kBpas = 0x62706173;

// Converts a host string of at most 128 units to UTF-8 for comparison.
std::string Text(const TChar* s) { return toUtf8(s, 128); }

// Each test gets a fresh VST3TestPlug wrapped in a Host and initialised in SetUp; host-> reaches
// the wrapper's interfaces.
struct IPlugVST3Test : ::testing::Test {
  IPlugVST3Test() : host(new VST3TestPlug) {}
  void SetUp() override { ASSERT_EQ(host.Initialize(), kResultOk); }

  std::string ValueText(ParamID id, double normalized) {
    TChar s[128] = {};
    EXPECT_EQ(host->getParamStringByValue(id, normalized, s), kResultOk);
    return Text(s);
  }

  Host<VST3TestPlug> host;
};

// ---- What the host sees ----

TEST_F(IPlugVST3Test, BusesFollowTheChannelConfigurationAndLabels) {
  struct Expected {
    BusDirection dir;
    int32 index;
    const char* name;
    BusType type;
    uint32 flags;
  } buses[] = {
      {kInput, 0, "main input", kMain, BusInfo::kDefaultActive},
      {kInput, 1, "sidechain input", kAux, 0},
      {kOutput, 0, "output", kMain, BusInfo::kDefaultActive},
  };
  // Two input buses (main and sidechain) and one output bus. There are no event buses.
  EXPECT_EQ(host->getBusCount(kAudio, kInput), 2);
  EXPECT_EQ(host->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(host->getBusCount(kEvent, kInput), 0);
  for (const Expected& e : buses) {
    BusInfo info{};
    ASSERT_EQ(host->getBusInfo(kAudio, e.dir, e.index, &info), kResultOk) << e.name;
    EXPECT_EQ(Text(info.name), e.name);
    EXPECT_EQ(info.channelCount, 2) << e.name;
    EXPECT_EQ(info.busType, e.type) << e.name;
    EXPECT_EQ(info.flags, e.flags) << e.name;
    SpeakerArrangement arr = 0;
    ASSERT_EQ(host->getBusArrangement(e.dir, e.index, &arr), kResultOk);
    // 0x3 is the arrangement BusArrangements calls stereo, matching the two channels.
    EXPECT_EQ(arr, 0x3u) << e.name;
  }
}

// The preset and bypass parameters come first, then the plug-in's parameters by index. Normalised
// defaults follow the ranges: Input Gain's 0 dB on -60 to 30 is 60/90 = 2/3, Threshold's 0 dB is
// the top of -60 to 0, and Ratio's 1 is its minimum.
TEST_F(IPlugVST3Test, ThirteenParametersAsTheHostListsThem) {
  struct Expected {
    ParamID id;
    const char* title;
    const char* units;
    // For the lists, stepCount is the number of entries minus one: 2 for the three models, 1 for
    // on/off.
    int32 stepCount;
    double defaultNormalized;
    int32 flags;
  } params[] = {
      {kPrst, "Preset", "", 1, 0.0, 0x8000},
      {kBpas, "Bypass", "", 1, 0.0, 0x10009},
      {0, "Input Gain", "dB", 0, 2.0 / 3.0, 0x1},
      {1, "Model Type", "", 2, 0.0, 0x9},
      {2, "Threshold", "dB", 0, 1.0, 0x1},
      {3, "Ratio", " : 1", 0, 0.0, 0x1},
      {4, "Attack", "ms", 0, 0.0, 0x1},
      {5, "Release", "ms", 0, 0.0, 0x1},
      {6, "Output Gain", "dB", 0, 2.0 / 3.0, 0x1},
      {7, "Oversampling", "", 1, 1.0, 0x9},
      {8, "Analog Emulation", "", 1, 1.0, 0x9},
      {9, "Sidechain Filter", "Hz", 0, 0.0, 0x1},
      {10, "External Sidechain", "", 1, 0.0, 0x9},
  };
  ASSERT_EQ(host->getParameterCount(), 13);
  for (int32 i = 0; i < 13; ++i) {
    const Expected& e = params[i];
    ParameterInfo info{};
    ASSERT_EQ(host->getParameterInfo(i, &info), kResultOk);
    EXPECT_EQ(info.id, e.id) << e.title;
    EXPECT_EQ(Text(info.title), e.title);
    EXPECT_EQ(Text(info.units), e.units) << e.title;
    EXPECT_EQ(info.stepCount, e.stepCount) << e.title;
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, e.defaultNormalized) << e.title;
    EXPECT_EQ(info.flags, e.flags) << e.title;
    EXPECT_EQ(info.unitId, 0) << e.title;
  }
  ParameterInfo info{};
  // Parameter indices run from 0 to 12; anything else is an invalid argument.
  EXPECT_EQ(host->getParameterInfo(13, &info), kInvalidArgument);
  EXPECT_EQ(host->getParameterInfo(-1, &info), kInvalidArgument);
}

TEST_F(IPlugVST3Test, ListParametersShowTheirTextsNumbersTheirPrecision) {
  // List texts sit at normalised values in steps of 1/stepCount.
  EXPECT_EQ(ValueText(1, 0.0), "VCA");
  EXPECT_EQ(ValueText(1, 0.5), "FET");
  EXPECT_EQ(ValueText(1, 1.0), "OPTO");
  EXPECT_EQ(ValueText(7, 0.0), "off");
  EXPECT_EQ(ValueText(7, 1.0), "on");
  EXPECT_EQ(ValueText(2, 0.5), "-45.0");   // shape 2: -60 + 0.25 * 60
  // 0.8 is Attack's maximum. The step of 0.01 gives two decimals.
  EXPECT_EQ(ValueText(4, 1.0), "0.80");    // two decimals for a 0.01 step
  // Ratio spans 1 to 20, so 9/19 is 1 + 9 = 10.
  EXPECT_EQ(ValueText(3, 9.0 / 19.0), "10");  // "%d" for precision 0
  TChar s[128];
  // The bypass has no text, and an unknown id answers false. A null buffer is an invalid argument.
  EXPECT_EQ(host->getParamStringByValue(kBpas, 1.0, s), kResultFalse);
  EXPECT_EQ(host->getParamStringByValue(77, 0.5, s), kResultFalse);
  EXPECT_EQ(host->getParamStringByValue(2, 0.5, nullptr), kInvalidArgument);

  ParamValue n = -1;
  toString128(s, "FET");
  // Parsing a text is the reverse direction: a list entry's text gives its normalised value. A
  // unit suffix after the number is accepted, but a text with no number is not.
  EXPECT_EQ(host->getParamValueByString(1, s, &n), kResultOk);
  EXPECT_DOUBLE_EQ(n, 0.5);
  toString128(s, "-45 dB");
  EXPECT_EQ(host->getParamValueByString(2, s, &n), kResultOk);
  EXPECT_DOUBLE_EQ(n, 0.5);
  toString128(s, "loud");
  EXPECT_EQ(host->getParamValueByString(2, s, &n), kResultFalse);

  // A parameter shown negated reads its text back negated: "45.0" is the
  // plain -45 again.
  host->GetParam(2)->NegateDisplay();
  EXPECT_EQ(ValueText(2, 0.5), "45.0");
  toString128(s, "45.0");
  EXPECT_EQ(host->getParamValueByString(2, s, &n), kResultOk);
  EXPECT_DOUBLE_EQ(n, 0.5);
}

TEST_F(IPlugVST3Test, PlainAndNormalisedValuesAreThePlugInsOwnBothWays) {
  // A host that stores plain values gets back what it stored.
  EXPECT_DOUBLE_EQ(host->plainParamToNormalized(2, -45.0), 0.5);
  EXPECT_DOUBLE_EQ(host->normalizedParamToPlain(2, 0.5), -45.0);
  // Round trips through plain values stay within 1e-12 for the continuous parameters across their
  // whole range.
  for (double n : {0.0, 0.1, 0.37, 0.5, 0.93, 1.0}) {
    for (ParamID id : {0u, 2u, 4u, 5u, 9u})
      EXPECT_NEAR(host->plainParamToNormalized(id, host->normalizedParamToPlain(id, n)), n, 1e-12) << id;
  }
  // Other identifiers pass the value through.
  EXPECT_EQ(host->plainParamToNormalized(kBpas, 0.7), 0.7);
  EXPECT_EQ(host->normalizedParamToPlain(kPrst, 0.7), 0.7);
  EXPECT_EQ(host->plainParamToNormalized(1234, 42.0), 42.0);
}

TEST_F(IPlugVST3Test, SetParamNormalizedStoresAtOnceButTheDspLearnsItFromProcess) {
  host->mChanges.clear();
  // The value is stored at once, both normalised and plain, but mChanges stays empty: the
  // plug-in's change notice waits for process.
  EXPECT_EQ(host->setParamNormalized(2, 0.5), kResultOk);
  EXPECT_DOUBLE_EQ(host->getParamNormalized(2), 0.5);
  EXPECT_DOUBLE_EQ(host->GetParam(kThreshold)->Value(), -45.0);
  EXPECT_TRUE(host->mChanges.empty());
  // The bypass, the preset and id 11 cannot be set this way. A NaN is an invalid argument and
  // leaves the stored 0.5.
  EXPECT_EQ(host->setParamNormalized(kBpas, 1.0), kResultFalse);
  EXPECT_EQ(host->setParamNormalized(kPrst, 0.0), kResultFalse);
  EXPECT_EQ(host->setParamNormalized(11, 0.5), kResultFalse);
  EXPECT_EQ(host->setParamNormalized(2, std::nan("")), kInvalidArgument);
  EXPECT_DOUBLE_EQ(host->getParamNormalized(2), 0.5);
  // Unknown identifiers and the preset read back as 0.
  EXPECT_EQ(host->getParamNormalized(kPrst), 0.0);
  EXPECT_EQ(host->getParamNormalized(999), 0.0);
  EXPECT_FALSE(host->IsBypassed());
  EXPECT_EQ(host->getParamNormalized(kBpas), 0.0);
}

TEST_F(IPlugVST3Test, OneRootUnitAndTheFactoryPresetList) {
  ASSERT_EQ(host->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(host->getUnitInfo(0, &unit), kResultOk);
  EXPECT_EQ(unit.id, 0);
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(Text(unit.name), "Root Unit");
  EXPECT_EQ(unit.programListId, kNoProgramListId);
  // The list is described though its count says there is none.
  EXPECT_EQ(host->getProgramListCount(), 0);
  ProgramListInfo list{};
  // Index 0 is still described even though the count is 0; index 1 is not.
  ASSERT_EQ(host->getProgramListInfo(0, &list), kResultOk);
  EXPECT_EQ(list.id, static_cast<ProgramListID>(kPrst));
  EXPECT_EQ(Text(list.name), "Factory Presets");
  EXPECT_EQ(list.programCount, 1);
  EXPECT_EQ(host->getProgramListInfo(1, &list), kInvalidArgument);
  TChar name[128] = {};
  // The one program is named "-". Another index, or a list id other than kPrst, is refused.
  ASSERT_EQ(host->getProgramName(static_cast<ProgramListID>(kPrst), 0, name), kResultOk);
  EXPECT_EQ(Text(name), "-");
  EXPECT_EQ(host->getProgramName(static_cast<ProgramListID>(kPrst), 1, name), kInvalidArgument);
  EXPECT_EQ(host->getProgramName(0, 0, name), kInvalidArgument);
}

TEST_F(IPlugVST3Test, WhatTheComponentAnswersAHost) {
  EXPECT_EQ(host->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(host->canProcessSampleSize(kSample64), kResultTrue);
  // Only the two symbolic sample sizes are accepted.
  EXPECT_EQ(host->canProcessSampleSize(2), kResultFalse);
  EXPECT_EQ(host->getLatencySamples(), 0u);
  EXPECT_EQ(host->getTailSamples(), 0u);
  EXPECT_EQ(host->setProcessing(1), kNotImplemented);
  // Deactivating before any activation is accepted.
  EXPECT_EQ(host->setActive(0), kResultOk);  // without activation first, as scanners do
  EXPECT_EQ(host->setActive(1), kResultOk);
  EXPECT_EQ(host->setActive(0), kResultOk);
  EXPECT_EQ(host->setComponentHandler(nullptr), kResultOk);
  EXPECT_EQ(host->openHelp(0), kResultFalse);
  EXPECT_EQ(host->openAboutBox(0), kResultFalse);
  void* point = nullptr;
  EXPECT_EQ(host->queryInterface(IConnectionPoint::iid, &point), kNoInterface);
  EXPECT_EQ(std::string(host->GetHostName()), "Test Host");
  EXPECT_EQ(host->GetAPI(), kAPIVST3);
}

// A second Initialize answers false and adds no parameters, buses or units. It does restore the
// defaults (Input Gain 12 back to 0) and identifies the host once more.
TEST_F(IPlugVST3Test, SecondInitializeBuildsNothingButRestoresThePreset) {
  host->GetParam(kInputGain)->Set(12.0);
  const int identified = host->mHostIdentified;
  EXPECT_EQ(host.Initialize(), kResultFalse);
  EXPECT_EQ(host->getParameterCount(), 13);
  EXPECT_EQ(host->getBusCount(kAudio, kInput), 2);
  EXPECT_EQ(host->getUnitCount(), 1);
  EXPECT_EQ(host->GetParam(kInputGain)->Value(), 0.0);
  EXPECT_EQ(host->mHostIdentified, identified + 1);
  // terminate -> initialize builds everything afresh.
  EXPECT_EQ(host->terminate(), kResultOk);
  // terminate twice in a row is accepted, and the Initialize after it builds everything afresh and
  // answers ok.
  EXPECT_EQ(host->terminate(), kResultOk);
  EXPECT_EQ(host.Initialize(), kResultOk);
  EXPECT_EQ(host->getParameterCount(), 13);
  EXPECT_EQ(host->getBusCount(kAudio, kInput), 2);
}

// ---- Bus arrangements ----

TEST_F(IPlugVST3Test, BusArrangements) {
  // mono and stereo are the two arrangements the table uses. 0x1, another one-channel spelling, is
  // refused for the main input.
  const SpeakerArrangement mono = 0x80000, stereo = 0x3;
  struct Case {
    const char* what;
    std::vector<SpeakerArrangement> ins, outs;
    tresult result;
    // Afterwards: main input, sidechain and output as (channels, name).
    int inChannels;
    const char* inName;
    int scChannels;
    const char* scName;
    int outChannels;
    const char* outName;
  } cases[] = {
      {"stereo, stereo sidechain, stereo", {stereo, stereo}, {stereo}, kResultOk, 2, "main input", 2,
       "sidechain input", 2, "output"},
      {"mono as 0x1, stereo sidechain, stereo", {0x1, stereo}, {stereo}, kResultFalse, 2, "main input", 2,
       "sidechain input", 2, "output"},
      {"mono, stereo sidechain, mono", {mono, stereo}, {mono}, kResultOk, 1, "Input", 2, "sidechain input", 1,
       "Output"},
      {"mono in, stereo out", {mono, stereo}, {stereo}, kResultFalse, 2, "main input", 2, "sidechain input", 2,
       "output"},
      {"stereo and mono sidechain", {stereo, mono}, {stereo}, kResultOk, 2, "main input", 1, "Sidechain Input",
       2, "output"},
      {"one input arrangement only", {mono}, {mono}, kResultFalse, 1, "Input", 2, "sidechain input", 1,
       "Output"},
      {"three input arrangements", {stereo, stereo, stereo}, {stereo}, kResultFalse, 2, "main input", 2,
       "sidechain input", 2, "output"},
      {"no arrangements", {}, {}, kResultFalse, 2, "main input", 2, "sidechain input", 2, "output"},
  };
  for (const Case& c : cases) {
    // A fresh host per case, so no earlier arrangement carries over.
    Host<VST3TestPlug> h(new VST3TestPlug);
    ASSERT_EQ(h.Initialize(), kResultOk);
    auto ins = c.ins;
    auto outs = c.outs;
    EXPECT_EQ(h->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                    static_cast<int32>(outs.size())),
              c.result)
        << c.what;
    const struct {
      BusDirection dir;
      int32 index;
      int channels;
      const char* name;
    } after[] = {{kInput, 0, c.inChannels, c.inName}, {kInput, 1, c.scChannels, c.scName},
                 {kOutput, 0, c.outChannels, c.outName}};
    for (const auto& a : after) {
      BusInfo info{};
      ASSERT_EQ(h->getBusInfo(kAudio, a.dir, a.index, &info), kResultOk) << c.what;
      EXPECT_EQ(info.channelCount, a.channels) << c.what << ": " << a.name;
      EXPECT_EQ(Text(info.name), a.name) << c.what;
    }
    // The input bus count stays 2 whatever is asked.
    EXPECT_EQ(h->getBusCount(kAudio, kInput), 2) << c.what;
  }
  // The mono bus that replaced the main input is the arrangement for one
  // channel, whatever spelling the host used.
  SpeakerArrangement ins[] = {0x80000, 0x3}, outs[] = {0x80000};
  ASSERT_EQ(host->setBusArrangements(ins, 2, outs, 1), kResultOk);
  SpeakerArrangement arr = 0;
  ASSERT_EQ(host->getBusArrangement(kInput, 0, &arr), kResultOk);
  EXPECT_EQ(arr, 0x80000u);
  BusInfo info{};
  ASSERT_EQ(host->getBusInfo(kAudio, kInput, 0, &info), kResultOk);
  // The replacement main bus is active by default, like the one it replaced.
  EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
  // Every plug-in channel reads as disconnected until the next processing
  // call connects what the new buses deliver.
  ASSERT_EQ(host.Setup(kSample32), kResultOk);
  ASSERT_EQ(host->activateBus(kAudio, kInput, 0, 1), kResultOk);
  ASSERT_EQ(host->activateBus(kAudio, kOutput, 0, 1), kResultOk);
  HostBlock<float> block(16);
  ASSERT_EQ(host.Process(block), kResultOk);
  ASSERT_TRUE(host->IsInChannelConnected(0) && host->IsOutChannelConnected(0));
  // The block above connected input 0 and output 0. Applying the same arrangement again clears
  // every connection flag until the next process call.
  ASSERT_EQ(host->setBusArrangements(ins, 2, outs, 1), kResultOk);
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(host->IsInChannelConnected(c)) << c;
  for (int c = 0; c < 2; ++c) EXPECT_FALSE(host->IsOutChannelConnected(c)) << c;
  // The configurations "3-1" and "4-2" take three and four main channels:
  // the replacement bus carries the layout of that many channels, not the
  // host's spelling of it.
  const struct {
    SpeakerArrangement asked, out, expected;
  } wide[] = {{0x7, 0x80000, 0x103}, {0x33, 0x3, 0xF00000}};
  // One case asks three main channels with a mono output, the other four with a stereo output.
  // Both are accepted, and the bus reports the wrapper's arrangement for that many channels.
  for (const auto& w : wide) {
    Host<VST3TestPlug> h(new VST3TestPlug);
    ASSERT_EQ(h.Initialize(), kResultOk);
    SpeakerArrangement wideIns[] = {w.asked, 0x3}, wideOuts[] = {w.out};
    ASSERT_EQ(h->setBusArrangements(wideIns, 2, wideOuts, 1), kResultOk);
    SpeakerArrangement got = 0;
    ASSERT_EQ(h->getBusArrangement(kInput, 0, &got), kResultOk);
    EXPECT_EQ(got, w.expected);
  }
  // A null arrangement array or a negative count is an invalid argument.
  EXPECT_EQ(host->setBusArrangements(nullptr, 2, outs, 1), kInvalidArgument);
  EXPECT_EQ(host->setBusArrangements(ins, -1, outs, 1), kInvalidArgument);
}

// ---- Processing ----

// Runs a signal through the wrapper in blocks and through a twin plug-in's
// ProcessDoubleReplacing directly, with the same parameter change.
template <class T>
void ExpectWrapperEqualsDirectCall(int blockSize, int maxBlock) {
  Host<VST3TestPlug> wrapped(new VST3TestPlug);
  Host<VST3TestPlug> direct(new VST3TestPlug);
  ASSERT_EQ(wrapped.Initialize(), kResultOk);
  ASSERT_EQ(direct.Initialize(), kResultOk);
  ASSERT_EQ(wrapped.Setup(sizeof(T) == 8 ? kSample64 : kSample32, maxBlock), kResultOk);
  // The wrapped twin is reset by Setup; the direct twin is reset here, so both start from the same
  // state.
  direct->Reset();
  wrapped.ActivateBuses(true);
  // The direct twin gets -6 dB set directly. The wrapped twin gets the same value as a point at
  // offset 0 of its first block, taken from the direct twin's normalised value so both hold the
  // same value.
  direct->GetParam(kInputGain)->Set(-6.0);

  kt::vst3host::ParameterChanges changes;
  AddPoints(changes, 0, {{0, direct->GetParam(kInputGain)->GetNormalized()}});
  long pos = 0;
  for (int b = 0; b < 5; ++b, pos += blockSize) {
    HostBlock<T> block(blockSize);
    // Each block continues the signal from frame pos, so blocks join up.
    block.FillMain(pos);
    block.FillSideChain(T(0.125), T(-0.25));
    // Only the first block carries the parameter change.
    ASSERT_EQ(wrapped.Process(block, b == 0 ? &changes : nullptr), kResultOk);

    // The direct call: the same input as doubles, silence nowhere.
    std::vector<double> in[4], out[2];
    for (int c = 0; c < 2; ++c) {
      // The direct call gets the host's samples widened to double. For float T, the wrapper's
      // output must equal that double result narrowed back to float.
      in[c].assign(block.in[static_cast<size_t>(c)].begin(), block.in[static_cast<size_t>(c)].end());
      in[2 + c].assign(block.sc[static_cast<size_t>(c)].begin(), block.sc[static_cast<size_t>(c)].end());
      out[c].assign(static_cast<size_t>(blockSize), 0.0);
    }
    double* inPtr[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    double* outPtr[2] = {out[0].data(), out[1].data()};
    direct->ProcessDoubleReplacing(inPtr, outPtr, blockSize);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ(block.out[static_cast<size_t>(c)][static_cast<size_t>(i)],
                  static_cast<T>(out[c][static_cast<size_t>(i)]))
            << "block " << b << " channel " << c << " frame " << i;
  }
}

TEST(IPlugVST3Processing, SixtyFourBitEqualsProcessDoubleReplacing) {
  ExpectWrapperEqualsDirectCall<double>(256, 256);
}

TEST(IPlugVST3Processing, ThirtyTwoBitEqualsProcessDoubleReplacingOnTheWidenedInput) {
  ExpectWrapperEqualsDirectCall<float>(256, 256);
}

TEST(IPlugVST3Processing, MoreFramesThanPromisedRunInPiecesWithTheSameResult) {
  // 1000 frames against a promised maximum of 64: the wrapper must run the block in pieces, and
  // the result must still equal one direct 1000-frame call.
  ExpectWrapperEqualsDirectCall<double>(1000, 64);
  ExpectWrapperEqualsDirectCall<float>(1000, 64);
}

TEST_F(IPlugVST3Test, SetupProcessingTakesRateAndBlockAndResets) {
  const int resets = host->mResets;
  // The rate has a fraction and the block size is odd; both must be taken exactly as given, and
  // the set-up resets the plug-in once.
  ASSERT_EQ(host.Setup(kSample64, 333, 44100.5), kResultOk);
  EXPECT_EQ(host->mResets, resets + 1);
  EXPECT_EQ(host->GetSampleRate(), 44100.5);
  EXPECT_EQ(host->GetBlockSize(), 333);
  // Refusals change nothing.
  EXPECT_EQ(host.Setup(2, 512, 48000.0), kResultFalse);
  EXPECT_EQ(host.Setup(kSample32, 0, 48000.0), kInvalidArgument);
  EXPECT_EQ(host.Setup(kSample32, 512, std::nan("")), kInvalidArgument);
  EXPECT_EQ(host.Setup(kSample32, 512, 0.0), kInvalidArgument);
  EXPECT_EQ(host.Setup(kSample32, 512, 1e300), kInvalidArgument);
  EXPECT_EQ(host->setupProcessing(nullptr), kInvalidArgument);
  EXPECT_EQ(host->mResets, resets + 1);
  EXPECT_EQ(host->GetSampleRate(), 44100.5);
  EXPECT_EQ(host->GetBlockSize(), 333);
  // The accepted rates run from 1 Hz to 10 MHz, both ends included.
  const struct {
    double rate;
    tresult result;
  } edges[] = {{0.999, kInvalidArgument}, {1.0, kResultOk}, {1e7, kResultOk}, {1.0000001e7, kInvalidArgument}};
  double inForce = host->GetSampleRate();
  for (const auto& e : edges) {
    EXPECT_EQ(host.Setup(kSample32, 64, e.rate), e.result) << e.rate;
    // inForce follows the last accepted rate, because a refusal must leave it in force.
    if (e.result == kResultOk) inForce = e.rate;
    EXPECT_EQ(host->GetSampleRate(), inForce) << e.rate;
  }
}

TEST_F(IPlugVST3Test, LastPointOfAQueueWinsBeforeTheAudio) {
  ASSERT_EQ(host.Setup(kSample64), kResultOk);
  host.ActivateBuses(false);
  host->mChanges.clear();
  kt::vst3host::ParameterChanges changes;
  // Gain 0 dB in the middle of the block, -60 dB at its end: the whole
  // block runs at -60 dB.
  AddPoints(changes, 0, {{0, 1.0}, {100, 2.0 / 3.0}, {200, 0.0}});
  AddPoints(changes, 1234, {{0, 0.5}});  // nobody's: ignored
  HostBlock<double> block(256);
  std::fill(block.in[0].begin(), block.in[0].end(), 1.0);
  ASSERT_EQ(host.Process(block, &changes), kResultOk);
  EXPECT_EQ(host->mChanges, std::vector<int>{0});
  EXPECT_EQ(host->GetParam(kInputGain)->Value(), -60.0);
  EXPECT_NEAR(block.out[0].back(), std::exp(-60.0 * 0.1151292546497), 1e-12);
}

TEST_F(IPlugVST3Test, BypassAboveOneHalfCopiesTheInputs) {
  ASSERT_EQ(host.Setup(kSample32), kResultOk);
  host.ActivateBuses(true);
  struct Case {
    double value;
    bool bypassed;
  } cases[] = {{0.5, false}, {0.51, true}, {0.0, false}, {1.0, true}};
  for (const Case& c : cases) {
    kt::vst3host::ParameterChanges changes;
    AddPoints(changes, kBpas, {{0, c.value}});
    HostBlock<float> block(64);
    block.FillMain(0);
    block.FillSideChain(0.5f, 0.5f);
    const size_t calls = host->mCalls.size();
    ASSERT_EQ(host.Process(block, &changes), kResultOk);
    EXPECT_EQ(host->IsBypassed(), c.bypassed) << c.value;
    // The bypass reads back as 0 or 1, whatever value was sent.
    EXPECT_EQ(host->getParamNormalized(kBpas), c.bypassed ? 1.0 : 0.0);
    // A bypassed block does not call the plug-in, and its outputs equal the inputs exactly.
    EXPECT_EQ(host->mCalls.size(), calls + (c.bypassed ? 0 : 1)) << c.value;
    EXPECT_EQ(block.out[0] == block.in[0] && block.out[1] == block.in[1], c.bypassed) << c.value;
  }
  // A new processing set-up clears the bypass.
  ASSERT_TRUE(host->IsBypassed());
  // The loop's last case leaves the bypass on, and a new Setup must clear it.
  ASSERT_EQ(host.Setup(kSample32), kResultOk);
  EXPECT_FALSE(host->IsBypassed());
}

TEST_F(IPlugVST3Test, PresetParameterRestoresThePresetBelowItsEndOnly) {
  ASSERT_EQ(host.Setup(kSample64), kResultOk);
  // Every value below 1, including a negative one, restores the preset. 1.0 itself does nothing.
  for (double value : {1.0, 0.99, 0.0, -0.5}) {
    host->GetParam(kInputGain)->Set(12.0);
    host->GetParam(kModelType)->Set(2.0);
    host->mChanges.clear();
    kt::vst3host::ParameterChanges changes;
    AddPoints(changes, kPrst, {{0, value}});
    // A zero-frame block still applies parameter changes. A restore reports all 11 parameters.
    HostBlock<double> block(0);
    ASSERT_EQ(host.Process(block, &changes), kResultOk);
    const bool restored = value < 1.0;
    EXPECT_EQ(host->GetParam(kInputGain)->Value(), restored ? 0.0 : 12.0) << value;
    EXPECT_EQ(host->GetParam(kModelType)->Value(), restored ? 0.0 : 2.0) << value;
    EXPECT_EQ(host->mChanges.size(), restored ? 11u : 0u) << value;
  }
}

TEST_F(IPlugVST3Test, SidechainReachesThePlugInOnlyWhileItsBusIsActive) {
  ASSERT_EQ(host.Setup(kSample64), kResultOk);
  struct Step {
    bool active;
    double expected;
  } steps[] = {{false, 0.0}, {true, 0.75}, {false, 0.0}, {true, 0.75}};
  for (const Step& s : steps) {
    host.ActivateBuses(s.active);
    HostBlock<double> block(32);
    block.FillSideChain(0.75, 0.75);  // handed in whether the bus is active or not
    ASSERT_EQ(host.Process(block), kResultOk);
    EXPECT_EQ(host->mLastSideChain[0], s.expected) << s.active;
    EXPECT_EQ(host->mLastSideChain[1], s.expected) << s.active;
  }
  // A mono sidechain bus feeds input 2 only, even when the host hands more
  // channels on it than the bus has: input 3 reads silence.
  SpeakerArrangement ins[] = {0x3, 0x80000}, outs[] = {0x3};
  ASSERT_EQ(host->setBusArrangements(ins, 2, outs, 1), kResultOk);
  host.ActivateBuses(true);
  HostBlock<double> block(32);
  block.FillSideChain(0.75, 0.5);
  ASSERT_EQ(host.Process(block), kResultOk);
  EXPECT_EQ(host->mLastSideChain[0], 0.75);
  EXPECT_EQ(host->mLastSideChain[1], 0.0);
}

TEST_F(IPlugVST3Test, ZeroFramesOnlyApplyParameterChangesFramesWithoutBuffersRunOnSilence) {
  ASSERT_EQ(host.Setup(kSample32), kResultOk);
  host.ActivateBuses(false);
  kt::vst3host::ParameterChanges changes;
  // A normalised 0 is -60 dB. With zero frames, the change applies but the plug-in is not called.
  AddPoints(changes, 0, {{0, 0.0}});
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 0;
  data.inputParameterChanges = &changes;
  ASSERT_EQ(host->process(&data), kResultOk);
  EXPECT_EQ(host->GetParam(kInputGain)->Value(), -60.0);
  EXPECT_TRUE(host->mCalls.empty());
  // Frames but no buffers at all: the plug-in runs on silence, into the
  // framework's scratch buffers.
  data.numSamples = 512;
  AddPoints(changes, 0, {{0, 1.0}});
  ASSERT_EQ(host->process(&data), kResultOk);
  EXPECT_EQ(host->GetParam(kInputGain)->Value(), 30.0);
  EXPECT_EQ(host->mCalls, std::vector<int>{512});
}

// An output bus the host switched off, or no output buffers: the plug-in
// still runs (a compressor's detector, meters and stereo detection must
// follow the input), its outputs go to the framework's scratch buffers, and
// the host's memory stays untouched. Its state moves on exactly as in a
// twin that had its outputs all along.
TEST(IPlugVST3Processing, WithoutOutputsThePlugInStillRuns) {
  const struct {
    const char* what;
    bool outputBusActive;
    // spoil damages the process data after HostBlock has filled it, each case in its own way.
    void (*spoil)(ProcessData&);
  } cases[] = {
      {"output bus inactive", false, [](ProcessData&) {}},
      {"no output buses", true, [](ProcessData& d) { d.numOutputs = 0; }},
      {"no output bus array", true, [](ProcessData& d) { d.outputs = nullptr; }},
      {"no output channels", true, [](ProcessData& d) { d.outputs[0].channelBuffers32 = nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The off twin loses its outputs; the on twin keeps them for comparison.
    Host<VST3TestPlug> off(new VST3TestPlug), on(new VST3TestPlug);
    for (auto* h : {&off, &on}) {
      ASSERT_EQ(h->Initialize(), kResultOk);
      ASSERT_EQ(h->Setup(kSample32, 64), kResultOk);
      h->ActivateBuses(true);
    }
    ASSERT_EQ(off->activateBus(kAudio, kOutput, 0, c.outputBusActive ? 1 : 0), kResultOk);
    for (int b = 0; b < 3; ++b) {
      HostBlock<float> blockOff(64), blockOn(64);
      for (auto* block : {&blockOff, &blockOn}) {
        block->FillMain(64 * b);
        block->FillSideChain(0.5f, -0.5f);
      }
      // A sentinel of 99 fills the off twin's outputs. All 64 values of each channel must still be
      // 99 afterwards, showing the host's memory was not written.
      for (auto& channel : blockOff.out) std::fill(channel.begin(), channel.end(), 99.0f);
      ProcessData& data = blockOff.Data();
      c.spoil(data);
      ASSERT_EQ(off->process(&data), kResultOk);
      ASSERT_EQ(on.Process(blockOn), kResultOk);
      for (const auto& channel : blockOff.out)
        EXPECT_EQ(std::count(channel.begin(), channel.end(), 99.0f), 64) << "block " << b;
    }
    // Both twins must have made the same plug-in calls and seen the same sidechain.
    EXPECT_EQ(off->mCalls, on->mCalls);
    EXPECT_EQ(off->mLastSideChain[0], on->mLastSideChain[0]);

    // Outputs back: the same output as the twin's, from the same state.
    ASSERT_EQ(off->activateBus(kAudio, kOutput, 0, 1), kResultOk);
    HostBlock<float> probeOff(64), probeOn(64);
    // Frame 192 continues the signal after the three 64-frame blocks, for both twins alike.
    probeOff.FillMain(192);
    probeOn.FillMain(192);
    ASSERT_EQ(off.Process(probeOff), kResultOk);
    ASSERT_EQ(on.Process(probeOn), kResultOk);
    EXPECT_EQ(probeOff.out, probeOn.out);
  }
}

TEST_F(IPlugVST3Test, HostileProcessCallsAreRefusedOrRunSafely) {
  ASSERT_EQ(host.Setup(kSample32, 128), kResultOk);
  host.ActivateBuses(true);
  EXPECT_EQ(host->process(nullptr), kInvalidArgument);
  {
    HostBlock<float> block(64);
    ProcessData& data = block.Data();
    data.numSamples = -5;
    EXPECT_EQ(host->process(&data), kInvalidArgument);
    data.numSamples = 64;
    // Setup promised 32-bit samples, so 64-bit data is refused. A negative frame count or input
    // count is refused too.
    data.symbolicSampleSize = kSample64;  // not what the set-up promised
    EXPECT_EQ(host->process(&data), kInvalidArgument);
    data.symbolicSampleSize = kSample32;
    data.numInputs = -1;
    EXPECT_EQ(host->process(&data), kInvalidArgument);
  }
  {
    // Channel counts that do not match the buses: one channel of a stereo
    // bus is all the host gives, or it claims thirty.
    HostBlock<float> block(64);
    block.FillMain(0);
    ProcessData& data = block.Data();
    // One channel on a stereo bus, then thirty, with the sidechain's buffers null in the second
    // call. Both must be accepted.
    block.buses[0].numChannels = 1;
    block.outBus.numChannels = 1;
    ASSERT_EQ(host->process(&data), kResultOk);
    block.buses[0].numChannels = 30;
    block.outBus.numChannels = 30;
    block.buses[1].channelBuffers32 = nullptr;
    ASSERT_EQ(host->process(&data), kResultOk);
    // More buses than the plug-in has, a null channel pointer.
    block.inPtr[1] = nullptr;
    block.outPtr[1] = nullptr;
    // Seven input buses where the plug-in has two, with null channel pointers.
    data.numInputs = 7;
    ASSERT_EQ(host->process(&data), kResultOk);
  }
  {
    // A block far longer than the set-up's largest, and an oversized set-up.
    HostBlock<float> block(40000);
    block.FillMain(0);
    ASSERT_EQ(host.Process(block), kResultOk);
    // Setup accepts a huge maximum block, yet every plug-in call still stays within
    // kMaxBufferFrames.
    ASSERT_EQ(host.Setup(kSample32, 1 << 30), kResultOk);
    ASSERT_EQ(host.Process(block), kResultOk);
    for (int n : host->mCalls) EXPECT_LE(n, IPlugBase::kMaxBufferFrames);
  }
  {
    // Queues that lie: no points, a point that cannot be read, NaN.
    struct BadQueue : IParamValueQueue {
      ParamID id;
      int32 points;
      explicit BadQueue(ParamID i, int32 p) : id(i), points(p) {}
      tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
      uint32 PLUGIN_API addRef() override { return 1; }
      uint32 PLUGIN_API release() override { return 1; }
      ParamID PLUGIN_API getParameterId() override { return id; }
      int32 PLUGIN_API getPointCount() override { return points; }
      tresult PLUGIN_API getPoint(int32, int32* offset, ParamValue* value) override {
        // The queue with three points fails to read a point. The others give NaN at offset 0, and
        // the queue with no points gives nothing.
        if (points == 3) return kInvalidArgument;
        *offset = 0;
        *value = std::nan("");
        return kResultOk;
      }
      tresult PLUGIN_API addPoint(int32, ParamValue, int32*) override { return kResultFalse; }
    };
    struct BadChanges : IParameterChanges {
      BadQueue queues[3] = {BadQueue(0, 0), BadQueue(0, 3), BadQueue(0, 1)};
      tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
      uint32 PLUGIN_API addRef() override { return 1; }
      uint32 PLUGIN_API release() override { return 1; }
      // The count claims four queues, but the fourth pointer is null.
      int32 PLUGIN_API getParameterCount() override { return 4; }
      IParamValueQueue* PLUGIN_API getParameterData(int32 i) override { return i < 3 ? &queues[i] : nullptr; }
      IParamValueQueue* PLUGIN_API addParameterData(const ParamID*, int32*) override { return nullptr; }
    } changes;
    host->GetParam(kInputGain)->Set(-3.0);
    host->mChanges.clear();
    HostBlock<float> block(0);
    ProcessData& data = block.Data();
    data.inputParameterChanges = &changes;
    ASSERT_EQ(host->process(&data), kResultOk);
    // None of the bad points may change Input Gain's -3 or be reported.
    EXPECT_EQ(host->GetParam(kInputGain)->Value(), -3.0);
    EXPECT_TRUE(host->mChanges.empty());
  }
}

// ---- State ----

// The defaults as the state block holds them: 0, 0, 0, 1, 0.02, 50, 0, 1, 1,
// 20, 0 as little-endian doubles.
std::vector<uint8> DefaultBlock() {
  std::vector<uint8> b(88, 0);
  const uint8 one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  const uint8 p02[8] = {0x7B, 0x14, 0xAE, 0x47, 0xE1, 0x7A, 0x94, 0x3F};
  const uint8 fifty[8] = {0, 0, 0, 0, 0, 0, 0x49, 0x40};
  const uint8 twenty[8] = {0, 0, 0, 0, 0, 0, 0x34, 0x40};
  // Offsets 24, 56 and 64 are parameters 3, 7 and 8, which default to 1.
  for (int at : {24, 56, 64}) std::memcpy(&b[static_cast<size_t>(at)], one, 8);
  // Offsets 32, 40 and 72 are Attack, Release and Sidechain Filter.
  std::memcpy(&b[32], p02, 8);
  std::memcpy(&b[40], fifty, 8);
  std::memcpy(&b[72], twenty, 8);
  return b;
}

// The little-endian bytes of v, spelt out here rather than by the writer
// the state itself uses.
std::vector<uint8> LE(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  std::vector<uint8> b(8);
  // Byte i is bits shifted down by 8i, least significant byte first, whatever the machine's byte
  // order.
  for (size_t i = 0; i < 8; ++i) b[i] = static_cast<uint8>(bits >> (8 * i));
  return b;
}

TEST_F(IPlugVST3Test, StateIsTheParameterBlockThenTheBypassWord) {
  std::vector<uint8> expected = DefaultBlock();
  // The state is the 88-byte parameter block followed by a 4-byte bypass word.
  expected.insert(expected.end(), {0, 0, 0, 0});
  EXPECT_EQ(host.GetState(), expected);

  // Bypassed, with a value changed: the last word is 1.
  ASSERT_EQ(host.Setup(kSample32), kResultOk);
  kt::vst3host::ParameterChanges changes;
  AddPoints(changes, kBpas, {{0, 1.0}});
  AddPoints(changes, 2, {{0, 0.5}});
  HostBlock<float> block(0);
  ASSERT_EQ(host.Process(block, &changes), kResultOk);
  std::vector<uint8> state = host.GetState();
  ASSERT_EQ(state.size(), 92u);
  // Offset 16 is parameter 2 (Threshold); normalised 0.5 is -45 dB.
  EXPECT_EQ(std::vector<uint8>(state.begin() + 16, state.begin() + 24), LE(-45.0));
  EXPECT_EQ(std::vector<uint8>(state.end() - 4, state.end()), (std::vector<uint8>{1, 0, 0, 0}));
}

TEST_F(IPlugVST3Test, SetStateRestoresValuesAndBypassUntilTheNextSetup) {
  std::vector<uint8> bytes = DefaultBlock();
  const std::vector<uint8> gain = LE(-12.5), model = LE(2.0);
  std::copy(gain.begin(), gain.end(), bytes.begin());
  std::copy(model.begin(), model.end(), bytes.begin() + 8);
  bytes.insert(bytes.end(), {1, 0, 0, 0});
  host->mChanges.clear();
  // The restore sets the values, turns the bypass on and reports every parameter. A saved state
  // must then give back the same bytes.
  ASSERT_EQ(host.SetState(bytes), kResultOk);
  EXPECT_EQ(host->GetParam(kInputGain)->Value(), -12.5);
  EXPECT_EQ(host->GetParam(kModelType)->Value(), 2.0);
  EXPECT_TRUE(host->IsBypassed());
  EXPECT_EQ(host->mChanges, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(host.GetState(), bytes);
  ASSERT_EQ(host.Setup(kSample64), kResultOk);
  EXPECT_FALSE(host->IsBypassed());
  // Any word but 0 bypasses.
  const struct {
    std::vector<uint8> word;
    bool bypassed;
  } words[] = {{{2, 0, 0, 0}, true}, {{0xFF, 0xFF, 0xFF, 0xFF}, true}, {{0, 0, 0, 0x80}, true}, {{0, 0, 0, 0}, false}};
  for (const auto& w : words) {
    std::vector<uint8> state = DefaultBlock();
    state.insert(state.end(), w.word.begin(), w.word.end());
    ASSERT_EQ(host.SetState(state), kResultOk);
    EXPECT_EQ(host->IsBypassed(), w.bypassed) << int(w.word[0]) << " " << int(w.word[3]);
  }
}

TEST_F(IPlugVST3Test, TheEditorShowsWhatTheHostSetsByEveryRoad) {
  // Automation, a restored state and the preset parameter each move the
  // editor's controls, not only the parameters: a switch has no other way
  // to learn of it.
  struct Shown : IControl {
    using IControl::IControl;
    bool Draw(IGraphics*) override { return true; }
  };
  IGraphics* gui = host->GetGUI();
  ASSERT_NE(gui, nullptr);
  std::vector<const IControl*> shown;
  // One control per parameter, so each parameter's editor value can be read after each way the
  // host sets it.
  for (int i = 0; i < kNumParams; ++i) shown.push_back(gui->GetControl(gui->AttachControl(new Shown(host.get(), IRECT(), i))));
  ASSERT_EQ(host.Setup(kSample64), kResultOk);
  host.ActivateBuses(false);

  kt::vst3host::ParameterChanges changes;
  AddPoints(changes, kOversampling, {{0, 0.0}});
  AddPoints(changes, kInputGain, {{0, 0.25}});
  HostBlock<double> block(16);
  ASSERT_EQ(host.Process(block, &changes), kResultOk);
  EXPECT_EQ(shown[kOversampling]->GetValue(), 0.0);
  // Normalised 0.25 reaches the editor control as given.
  EXPECT_EQ(shown[kInputGain]->GetValue(), 0.25);

  std::vector<uint8> bytes = DefaultBlock();  // oversampling on
  const std::vector<uint8> gain = LE(-15.0);  // (60 - 15) / 90 of the range
  std::copy(gain.begin(), gain.end(), bytes.begin());
  bytes.insert(bytes.end(), {0, 0, 0, 0});
  ASSERT_EQ(host.SetState(bytes), kResultOk);
  EXPECT_EQ(shown[kOversampling]->GetValue(), 1.0);
  EXPECT_DOUBLE_EQ(shown[kInputGain]->GetValue(), 0.5);

  // Oversampling is switched off again first, so the preset's restore to 1 has something to move.
  kt::vst3host::ParameterChanges again;
  AddPoints(again, kOversampling, {{0, 0.0}});
  ASSERT_EQ(host.Process(block, &again), kResultOk);
  kt::vst3host::ParameterChanges preset;
  AddPoints(preset, kPrst, {{0, 0.0}});
  ASSERT_EQ(host.Process(block, &preset), kResultOk);
  EXPECT_EQ(shown[kOversampling]->GetValue(), 1.0);
  // The preset restores Input Gain's 0 dB default: 60 of 90 on -60 to 30.
  EXPECT_DOUBLE_EQ(shown[kInputGain]->GetValue(), 60.0 / 90.0);  // 0 dB
}

TEST_F(IPlugVST3Test, SetStateWithoutTheBypassWordRestoresValuesAndAnswersFalse) {
  kt::vst3host::ParameterChanges changes;
  AddPoints(changes, kBpas, {{0, 1.0}});
  HostBlock<float> block(0);
  ASSERT_EQ(host.Process(block, &changes), kResultOk);

  std::vector<uint8> bytes = DefaultBlock();
  const std::vector<uint8> gain = LE(7.0);
  std::copy(gain.begin(), gain.end(), bytes.begin());
  // Without the bypass word, the values are still restored, but the answer is false and the bypass
  // keeps its previous setting.
  EXPECT_EQ(host.SetState(bytes), kResultFalse);
  EXPECT_EQ(host->GetParam(kInputGain)->Value(), 7.0);
  EXPECT_TRUE(host->IsBypassed());  // unchanged

  // One to three bytes of the word are no word: the bypass stays as it was
  // (a part of a word would read 00 00 as "off" and 01 as "on").
  for (const std::vector<uint8>& part : {std::vector<uint8>{0}, std::vector<uint8>{0, 0}, std::vector<uint8>{0, 0, 0}}) {
    std::vector<uint8> state = bytes;
    state.insert(state.end(), part.begin(), part.end());
    EXPECT_EQ(host.SetState(state), kResultFalse) << part.size();
    EXPECT_TRUE(host->IsBypassed()) << part.size();
  }

  // Cut after 20 bytes: the bytes the stream lacks are the current state's,
  // so whatever it does not hold whole keeps its value.
  host->GetParam(kRatio)->Set(5.0);
  host->GetParam(kThreshold)->Set(-30.0);
  // 20 bytes: Input Gain and Model Type are whole, and Threshold is half there, so it keeps -30.
  // Ratio lies past the cut and keeps 5.
  std::vector<uint8> cut(bytes.begin(), bytes.begin() + 20);
  EXPECT_EQ(host.SetState(cut), kResultFalse);
  EXPECT_EQ(host->GetParam(kInputGain)->Value(), 7.0);
  EXPECT_EQ(host->GetParam(kRatio)->Value(), 5.0);
  EXPECT_EQ(host->GetParam(kThreshold)->Value(), -30.0);

  // An empty state answers false, and null streams are invalid arguments in both directions.
  EXPECT_EQ(host.SetState({}), kResultFalse);
  EXPECT_EQ(static_cast<IEditController*>(host.get())->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(static_cast<IEditController*>(host.get())->getState(nullptr), kInvalidArgument);
}

TEST_F(IPlugVST3Test, SetStateReadsFromTheCurrentPositionAndLeavesWhatFollows) {
  std::vector<uint8> state = DefaultBlock();
  const std::vector<uint8> gain = LE(-1.5);
  std::copy(gain.begin(), gain.end(), state.begin());
  state.insert(state.end(), {0, 0, 0, 0});
  std::vector<uint8> stream = {'h', 'e', 'a', 'd'};
  stream.insert(stream.end(), state.begin(), state.end());
  stream.insert(stream.end(), {'t', 'a', 'i', 'l', 1, 2, 3});
  std::vector<uint8> rest;
  // Reading starts at offset 4, past the leading bytes. rest receives what the stream still holds
  // after the state: the seven trailing bytes, untouched.
  ASSERT_EQ(host.SetState(stream, &rest, 4), kResultOk);
  EXPECT_EQ(host->GetParam(kInputGain)->Value(), -1.5);
  EXPECT_EQ(rest, (std::vector<uint8>{'t', 'a', 'i', 'l', 1, 2, 3}));
}

TEST_F(IPlugVST3Test, RandomAndTruncatedStatesLeaveEveryValueInRange) {
  // A fixed seed makes the 500 streams of 0 to 119 random bytes the same on every run.
  std::mt19937 rng(5);
  for (int trial = 0; trial < 500; ++trial) {
    std::vector<uint8> bytes(rng() % 120);
    for (auto& b : bytes) b = static_cast<uint8>(rng());
    const tresult result = host.SetState(bytes);
    // Only ok or false may come back, and every parameter must end up within its own minimum and
    // maximum.
    EXPECT_TRUE(result == kResultOk || result == kResultFalse);
    for (int i = 0; i < kNumParams; ++i) {
      const IParam* p = host->GetParam(i);
      EXPECT_TRUE(p->Value() >= p->GetMin() && p->Value() <= p->GetMax()) << i << " " << p->Value();
    }
  }
}

TEST_F(IPlugVST3Test, GetStateReportsAStreamThatTakesNothing) {
  struct FullStream : MemoryStream {
    // The stream refuses every write, so getState must answer false.
    tresult PLUGIN_API write(void*, int32, int32* written) override {
      if (written) *written = 0;
      return kResultFalse;
    }
  };
  auto* stream = new FullStream;
  EXPECT_EQ(static_cast<IEditController*>(host.get())->getState(stream), kResultFalse);
  stream->release();
}

// ---- Editor view ----

TEST_F(IPlugVST3Test, EditorViewHasTheEditorsSizeAndHoldsThePlugIn) {
  // Only the "editor" name gives a view. The view holds one reference on the plug-in for as long
  // as it lives.
  EXPECT_EQ(host->createView(nullptr), nullptr);
  EXPECT_EQ(host->createView("other"), nullptr);
  const uint32 refs = host->refCount();
  IPlugView* view = host->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(host->refCount(), refs + 1);
  EXPECT_EQ(host->NViews(), 1);
  ViewRect r{};
  ASSERT_EQ(view->getSize(&r), kResultOk);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 552);
  // The view's size is the editor's 552 by 200.
  EXPECT_EQ(r.bottom, 200);
  // Without a platform window maker (the Linux module registers its X11
  // one when it opens, which this test does not do) no host can
  // attach the view.
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
  int dummyParent = 0;
  EXPECT_EQ(view->attached(&dummyParent, "X11EmbedWindowID"), kResultFalse);
  // Releasing the last reference frees the view, returns the plug-in's reference and leaves no
  // view counted.
  EXPECT_EQ(view->release(), 0u);
  EXPECT_EQ(host->refCount(), refs);
  EXPECT_EQ(host->NViews(), 0);
}

TEST_F(IPlugVST3Test, AttachingTheViewOpensTheEditorInTheHostsWindow) {
  // FakeWindowScope supplies the platform window maker these checks need.
  testplug::FakeWindowScope windows;
  IPlugView* view = host->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(IPlugVST3::kPlatformType), kResultTrue);
  // Picks whichever of "HWND" and "NSView" is not this platform's type, so the check refuses a
  // foreign type on any platform.
  EXPECT_EQ(view->isPlatformTypeSupported(std::strcmp(IPlugVST3::kPlatformType, "HWND") ? "HWND" : "NSView"),
            kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
  int parent = 0;
  // Attaching with a foreign type fails and leaves the editor closed.
  EXPECT_EQ(view->attached(&parent, "NSView"), kResultFalse);
  EXPECT_FALSE(host->GetGUI()->WindowIsOpen());
  ASSERT_EQ(view->attached(&parent, IPlugVST3::kPlatformType), kResultOk);
  ASSERT_TRUE(host->GetGUI()->WindowIsOpen());
  EXPECT_EQ(testplug::WindowOf(*host->GetGUI())->mParent, &parent);
  // A second attach while attached is refused, and removed closes the window.
  EXPECT_EQ(view->attached(&parent, IPlugVST3::kPlatformType), kResultFalse);  // attached already
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_FALSE(host->GetGUI()->WindowIsOpen());
  // A host that lets go of an attached view closes the window with it.
  ASSERT_EQ(view->attached(&parent, IPlugVST3::kPlatformType), kResultOk);
  EXPECT_EQ(testplug::FakeWindow::sOpen, 1);
  EXPECT_EQ(view->release(), 0u);
  EXPECT_EQ(testplug::FakeWindow::sOpen, 0);
}

TEST(IPlugVST3Editor, APlugInWithoutAnEditorGivesAViewOfNoSize) {
  testplug::FakeWindowScope windows;
  // The false argument builds the plug-in without an editor. The view exists, but has no size and
  // supports no platform type.
  Host<VST3TestPlug> host(new VST3TestPlug(false));
  ASSERT_EQ(host.Initialize(), kResultOk);
  IPlugView* view = host->createView("editor");
  ASSERT_NE(view, nullptr);
  ViewRect r{1, 1, 1, 1};
  ASSERT_EQ(view->getSize(&r), kResultOk);
  EXPECT_EQ(r.right - r.left, 0);
  EXPECT_EQ(r.bottom - r.top, 0);
  EXPECT_EQ(view->isPlatformTypeSupported(IPlugVST3::kPlatformType), kResultFalse);
  view->release();
}

}  // namespace
}  // namespace vst3test
