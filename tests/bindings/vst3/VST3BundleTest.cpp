// The built bundle, loaded and driven through the offline host as a host
// does: what it exports, the parameters and state hosts see, processing in
// both sample sizes against the plug-in's own ProcessDoubleReplacing, the
// sidechain, bypass, and input a host should not send.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "BundleSuite.h"
#include "OfflineRenderer.h"
#include "ParameterChanges.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"
#include "plugin/KalvexTrimodyne.h"
#include "plugin/MakePlug.h"
#include "tests/fixtures/process/CommaLocale.h"
#include "tests/fixtures/vst3/HostBlock.h"
#include "tools/loader/ModuleLoader.h"
#include "tools/testsignal/TestSignal.h"
#include "vst3/MemoryStream.h"
#include "vst3/vst3strings.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using kt::vst3host::RenderOptions;
using kt::vst3host::RenderResult;
using kt::vst3host::Vst3Module;
using kt::vst3host::Vst3Plugin;

constexpr ParamID kPrst = 0x70727374;
constexpr ParamID kBpas = 0x62706173;
constexpr unsigned kInstanceSeed = 1234;
// Flush-to-zero and denormals-are-zero in the SSE control register.
constexpr unsigned kFlushDenormals = 0x8000 | 0x0040;

class Bundle : public BundleSuite {
 protected:
  void SetUp() override {
    ASSERT_NE(sModule, nullptr);
    std::string error;
    plugin = NewPlugin(&error);
    ASSERT_TRUE(plugin) << error;
  }

  // Each instance draws its right channel's gain offset from the C
  // library's generator, which the analogue stage re-seeds from the clock:
  // seeding it just before each instance is made keeps instances that are
  // made in different seconds (slow builds) identical.
  static std::unique_ptr<Vst3Plugin> NewPlugin(std::string* error) {
    std::srand(kInstanceSeed);
    return Vst3Plugin::create(*sModule, *sModule->firstAudioClass(), error);
  }

  IEditController* controller() const { return plugin->controller(); }
  std::string ValueText(ParamID id) {
    TChar s[128] = {};
    EXPECT_EQ(controller()->getParamStringByValue(id, controller()->getParamNormalized(id), s), kResultOk);
    return toUtf8(s, 128);
  }
  tresult SetState(const std::vector<uint8>& bytes) {
    auto* stream = new MemoryStream(bytes);
    const tresult result = controller()->setState(stream);
    stream->release();
    return result;
  }
  // Set up and started, as a host is before its first block.
  void Start(double rate = 48000, int32 maxBlock = 64) {
    std::string error;
    ASSERT_TRUE(plugin->setupProcessing(rate, maxBlock, kSample32, kRealtime, &error)) << error;
    plugin->component()->activateBus(kAudio, kInput, 0, 1);
    plugin->component()->activateBus(kAudio, kOutput, 0, 1);
    ASSERT_TRUE(plugin->start(&error)) << error;
  }
  // One processing call over the block's buffers, the changes at frame 0.
  template <class T>
  void Process(vst3test::HostBlock<T>& block, const std::vector<std::pair<ParamID, double>>& changes = {}) {
    kt::vst3host::ParameterChanges queues;
    for (const auto& c : changes) {
      int32 index = 0;
      ASSERT_EQ(queues.queueFor(c.first)->addPoint(0, c.second, &index), kResultOk);
    }
    ProcessData& data = block.Data(false);
    data.inputParameterChanges = &queues;
    ASSERT_EQ(plugin->processor()->process(&data), kResultOk);
  }
  // The plain value of a plug-in parameter as the plug-in saves it.
  double SavedValue(ParamID id) {
    std::vector<uint8> state;
    std::string error;
    EXPECT_TRUE(plugin->getControllerState(&state, &error)) << error;
    double v = 0;
    std::memcpy(&v, &state.at(8 * id), 8);
    return v;
  }
  RenderResult Render(const WavFile& in, const WavFile* sidechain, RenderOptions options) {
    RenderResult result;
    std::string error;
    EXPECT_TRUE(kt::vst3host::render(*plugin, in, sidechain, options, &result, &error)) << error;
    return result;
  }

  std::unique_ptr<Vst3Plugin> plugin;
};

std::vector<uint8> LE(double v) {
  std::vector<uint8> b(8);
  std::memcpy(b.data(), &v, 8);  // the machine is little-endian, as the block is
  return b;
}

std::vector<uint8> Block(const std::vector<double>& values) {
  std::vector<uint8> b;
  for (double v : values) {
    const std::vector<uint8> bytes = LE(v);
    b.insert(b.end(), bytes.begin(), bytes.end());
  }
  return b;
}

TEST_F(Bundle, ExportsOnlyTheModuleEntryPoints) {
#if defined(_WIN32)
  const char* entries[] = {"GetPluginFactory", "InitDll", "ExitDll"};
  const char* foreign[] = {"ModuleEntry", "ModuleExit", "DllMain", "GetPluginFactory@0"};
#else
  const char* entries[] = {"GetPluginFactory", "ModuleEntry", "ModuleExit"};
  const char* foreign[] = {"InitDll", "ExitDll"};
#endif
  for (const char* name : entries) EXPECT_NE(kt::loader::Symbol(sModule->handle(), name), nullptr) << name;
  for (const char* name : foreign) EXPECT_EQ(kt::loader::Symbol(sModule->handle(), name), nullptr) << name;
  for (const char* name : {"_Z8MakePlugv", "_ZN9IPlugVST37processEPN9Steinberg3Vst11ProcessDataE"})
    EXPECT_EQ(kt::loader::Symbol(sModule->handle(), name), nullptr) << name;
}

// What a host of this platform reads from the module, as the numbers
// themselves: COM's HRESULTs and the in-memory GUID on Windows, small
// integers and the words in order on Linux.
TEST_F(Bundle, ResultCodesAndClassIdentifierAsThisPlatformsHostsReadThem) {
#if defined(_WIN32)
  const unsigned char cid[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F, 'K', 'l', 'v', 'x', 'K', 'x', 'T', 'm'};
  const int32 noInterface = int32(0x80004002u), invalidArgument = int32(0x80070057u),
              notImplemented = int32(0x80004001u);
#else
  const unsigned char cid[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E, 'K', 'l', 'v', 'x', 'K', 'x', 'T', 'm'};
  const int32 noInterface = -1, invalidArgument = 2, notImplemented = 3;
#endif
  EXPECT_EQ(std::memcmp(sModule->firstAudioClass()->cid.data, cid, 16), 0);
  EXPECT_EQ(sModule->firstAudioClass()->cidText, "F2AEE70D00DE4F4E4B6C76784B78546D");
  PClassInfo info{};
  EXPECT_EQ(sModule->factory()->getClassInfo(1, &info), invalidArgument);
  unsigned char otherCid[16];
  std::memcpy(otherCid, cid, 16);
  otherCid[0] ^= 1;
  void* obj = &obj;
  EXPECT_EQ(sModule->factory()->createInstance(reinterpret_cast<FIDString>(otherCid), IComponent::iid.data, &obj),
            noInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(sModule->factory3()->setHostContext(nullptr), notImplemented);
  TUID controllerClass = {};
  EXPECT_EQ(plugin->component()->getControllerClassId(controllerClass), notImplemented);
}

TEST_F(Bundle, ThirteenParametersWithTheirFlagsTextsAndDefaults) {
  struct Expected {
    ParamID id;
    const char* title;
    const char* units;
    int32 steps;
    double defaultNormalized;
    int32 flags;
    const char* shown;  // the value's text after initialisation
  } params[] = {
      {kPrst, "Preset", "", 1, 0.0, 0x8000, nullptr},
      {kBpas, "Bypass", "", 1, 0.0, 0x10009, nullptr},
      {0, "Input Gain", "dB", 0, 2.0 / 3.0, 0x1, "0.0"},
      {1, "Model Type", "", 2, 0.0, 0x9, "VCA"},
      {2, "Threshold", "dB", 0, 1.0, 0x1, "0.0"},
      {3, "Ratio", " : 1", 0, 0.0, 0x1, "1"},
      // Declared in the FET ranges; the factory preset restored at
      // initialisation puts the VCA ranges in force.
      {4, "Attack", "ms", 0, 0.0, 0x1, "1.0"},
      {5, "Release", "ms", 0, 0.0, 0x1, "100.0"},
      {6, "Output Gain", "dB", 0, 2.0 / 3.0, 0x1, "0.0"},
      {7, "Oversampling", "", 1, 1.0, 0x9, "on"},
      {8, "Analog Emulation", "", 1, 1.0, 0x9, "on"},
      {9, "Sidechain Filter", "Hz", 0, 0.0, 0x1, "20"},
      {10, "External Sidechain", "", 1, 0.0, 0x9, "off"},
  };
  ASSERT_EQ(controller()->getParameterCount(), 13);
  for (int32 i = 0; i < 13; ++i) {
    const Expected& e = params[i];
    ParameterInfo info{};
    ASSERT_EQ(controller()->getParameterInfo(i, &info), kResultOk);
    EXPECT_EQ(info.id, e.id) << e.title;
    EXPECT_EQ(toUtf8(info.title, 128), e.title);
    EXPECT_EQ(toUtf8(info.units, 128), e.units) << e.title;
    EXPECT_EQ(info.stepCount, e.steps) << e.title;
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, e.defaultNormalized) << e.title;
    EXPECT_EQ(info.flags, e.flags) << e.title;
    if (e.shown) {
      EXPECT_EQ(ValueText(e.id), e.shown) << e.title;
    }
  }
  // The texts of the list parameters, one per value.
  TChar s[128];
  const struct {
    ParamID id;
    double n;
    const char* text;
  } lists[] = {{1, 0.5, "FET"}, {1, 1.0, "OPTO"}, {7, 0.0, "off"}, {10, 1.0, "on"}};
  for (const auto& l : lists) {
    ASSERT_EQ(controller()->getParamStringByValue(l.id, l.n, s), kResultOk);
    EXPECT_EQ(toUtf8(s, 128), l.text);
  }
}

// The text a host shows for a list's normalised value is the text of the
// value the plug-in runs once the host has sent it: the saved state tells
// which that is ("Oversampling" and "Analog Emulation" count as on from 0.5,
// "External Sidechain" for anything but 0).
TEST_F(Bundle, ListTextsAreTheTextsOfTheValuesThatRun) {
  Start();
  const char* const models[] = {"VCA", "FET", "OPTO"};
  const auto runs = [&](ParamID id, double held) -> std::string {
    if (id == kModelType) return models[static_cast<int>(held)];
    const bool on = id == kExternalSidechain ? held != 0.0 : held >= 0.5;
    return on ? "on" : "off";
  };
  vst3test::HostBlock<float> noFrames(0);
  for (ParamID id : {kModelType, kOversampling, kAnalogEmulation, kExternalSidechain}) {
    for (int step = 0; step <= 100; ++step) {
      const double n = step / 100.0;
      TChar shown[128] = {};
      ASSERT_EQ(controller()->getParamStringByValue(id, n, shown), kResultOk);
      Process(noFrames, {{id, n}});
      EXPECT_EQ(toUtf8(shown, 128), runs(id, SavedValue(id))) << "parameter " << id << " at " << n;
    }
  }
}

// A host process may run in a locale that writes a decimal comma: the
// texts a host receives keep the decimal point, and a number handed back is
// read whole or not at all.
TEST_F(Bundle, NumbersKeepTheirDecimalPointWhateverTheHostsLocale) {
  kt_test::CommaLocale comma;
  ASSERT_TRUE(comma.InForce()) << kt_test::CommaLocale::kName << " is not available (scripts/deps.sh makes it)";
  const struct {
    ParamID id;
    double plain;
    const char* shown;
  } texts[] = {{2, -20.0, "-20.0"}, {5, 250.5, "250.5"}};
  for (const auto& t : texts) {
    TChar shown[128] = {};
    ASSERT_EQ(controller()->getParamStringByValue(t.id, controller()->plainParamToNormalized(t.id, t.plain), shown),
              kResultOk);
    EXPECT_EQ(toUtf8(shown, 128), t.shown);
  }
  const struct {
    const char16_t* typed;
    tresult result;
    double plain;  // the value read, when read
  } typed[] = {
      {u"-12.5", kResultOk, -12.5}, {u" -20.5 dB ", kResultOk, -20.5}, {u"+3.25", kResultOk, 3.25},
      {u"-12,5", kResultFalse, 0}, {u"-12.5 ms", kResultFalse, 0}, {u"-12.5.1", kResultFalse, 0},
  };
  for (const auto& t : typed) {
    TChar text[128] = {};
    std::copy(t.typed, t.typed + std::char_traits<char16_t>::length(t.typed), text);
    ParamValue n = -1;
    EXPECT_EQ(controller()->getParamValueByString(0, text, &n), t.result) << toUtf8(text, 128);
    if (t.result == kResultOk) {
      EXPECT_NEAR(controller()->normalizedParamToPlain(0, n), t.plain, 1e-12) << toUtf8(text, 128);
    }
  }
  // The preset selector's number alike.
  TChar half[] = u"0.5";
  ParamValue n = -1;
  EXPECT_EQ(controller()->getParamValueByString(kPrst, half, &n), kResultOk);
  EXPECT_EQ(n, 0.5);
}

TEST_F(Bundle, StateAfterInitialisationIsTheRestoredPresetAndAZeroBypassWord) {
  std::vector<uint8> expected = Block({0, 0, 0, 1, 1, 100, 0, 1, 1, 20, 0});
  expected.insert(expected.end(), {0, 0, 0, 0});
  std::vector<uint8> state;
  std::string error;
  ASSERT_TRUE(plugin->getControllerState(&state, &error)) << error;
  EXPECT_EQ(state, expected);
  // The component writes the same stream.
  ASSERT_TRUE(plugin->getComponentState(&state, &error)) << error;
  EXPECT_EQ(state, expected);
}

TEST_F(Bundle, StateOfEightyEightBytesRestoresTheValuesAndAnswersFalse) {
  // FET, with "Attack" and "Release" inside the FET ranges.
  const std::vector<uint8> block = Block({-3, 1, -30, 4, 0.5, 600, 2, 0, 1, 260, 1});
  EXPECT_EQ(SetState(block), kResultFalse);
  EXPECT_EQ(ValueText(1), "FET");
  EXPECT_EQ(ValueText(0), "-3.0");
  EXPECT_EQ(ValueText(4), "0.50");
  EXPECT_EQ(ValueText(5), "600.0");
  EXPECT_EQ(ValueText(7), "off");
  std::vector<uint8> state;
  std::string error;
  ASSERT_TRUE(plugin->getControllerState(&state, &error)) << error;
  std::vector<uint8> expected = block;
  expected.insert(expected.end(), {0, 0, 0, 0});
  EXPECT_EQ(state, expected);

  // With the bypass word the whole state is restored.
  expected[88] = 1;
  EXPECT_EQ(SetState(expected), kResultOk);
  EXPECT_EQ(controller()->getParamNormalized(kBpas), 1.0);
}

// The saved block of an instance that went through the given model changes
// (none: as Pro Tools keeps an instance until the user picks a model) and
// then had its times set.
std::vector<uint8> BlockOfHistory(std::initializer_list<int> models, double attack, double release,
                                  double* attackPosition, double* releasePosition) {
  std::unique_ptr<IPlugBinding> writer(MakePlug());
  writer->SetSampleRate(48000);
  writer->Reset();
  const auto change = [&](int idx, double value) {
    writer->GetParam(idx)->Set(value);
    writer->OnParamChange(idx);
  };
  for (int model : models) change(kModelType, model);
  change(kAttack, attack);
  change(kRelease, release);
  *attackPosition = writer->GetParam(kAttack)->GetNormalized();
  *releasePosition = writer->GetParam(kRelease)->GetNormalized();
  ByteChunk chunk;
  EXPECT_TRUE(writer->SerializeState(&chunk));
  return std::vector<uint8>(chunk.GetBytes(), chunk.GetBytes() + chunk.Size());
}

// A state written under other ranges than the VCA ones an instance has
// after initialisation: the times come back at the writer's knob
// positions, and the VCA model runs what the writer's ran. Blocks of
// instances that changed the model come back byte for byte.
TEST_F(Bundle, StatesOfEveryModelHistoryKeepTheTimesAtTheirPositions) {
  const struct {
    const char* what;
    std::initializer_list<int> models;
    double attack, release;
    bool sameBytes;
  } cases[] = {
      {"never changed", {}, 0.5, 600, false},
      {"VCA", {kModelVCA}, 15.5, 2000, true},
      {"FET", {kModelFET}, 0.41, 1000, true},
      {"OPTO after FET", {kModelFET, kModelOpto}, 0.41, 60, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double attackPosition = 0, releasePosition = 0;
    std::vector<uint8> stream = BlockOfHistory(c.models, c.attack, c.release, &attackPosition, &releasePosition);
    ASSERT_EQ(stream.size(), 88u);
    stream.insert(stream.end(), {0, 0, 0, 0});
    std::string error;
    plugin = NewPlugin(&error);
    ASSERT_TRUE(plugin) << error;
    ASSERT_EQ(SetState(stream), kResultOk);
    EXPECT_NEAR(controller()->getParamNormalized(4), attackPosition, 1e-12);
    EXPECT_NEAR(controller()->getParamNormalized(5), releasePosition, 1e-12);
    std::vector<uint8> state;
    ASSERT_TRUE(plugin->getControllerState(&state, &error)) << error;
    if (c.sameBytes) {
      EXPECT_EQ(state, stream);
    } else {
      // The VCA times of the construction-range positions (shape 2).
      double attack = 0, release = 0;
      std::memcpy(&attack, &state[32], 8);
      std::memcpy(&release, &state[40], 8);
      EXPECT_NEAR(attack, 1.0 + 29.0 * std::sqrt(0.48 / 0.78), 1e-12);
      EXPECT_NEAR(release, 100.0 + 3900.0 * std::sqrt(550.0 / 1150.0), 1e-9);
    }
  }
}

// The plug-in itself, without any host, as the wrapper would run it: the
// factory preset restored, set up for the rate, then ProcessDoubleReplacing
// block by block with the sidechain inputs silent.
std::vector<std::vector<double>> DirectRun(const WavFile& in, int block) {
  std::srand(kInstanceSeed);
  std::unique_ptr<IPlugBinding> plug(MakePlug());
  plug->RestorePreset(0);
  plug->SetSampleRate(in.sampleRate);
  plug->SetBlockSize(block);
  plug->Reset();
  const size_t frames = in.NumFrames();
  std::vector<std::vector<double>> out(2, std::vector<double>(frames));
  std::vector<double> inL(static_cast<size_t>(block)), inR(inL), silent(inL), outL(inL), outR(inL);
  for (size_t pos = 0; pos < frames; pos += static_cast<size_t>(block)) {
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), frames - pos));
    for (int i = 0; i < n; ++i) {
      inL[static_cast<size_t>(i)] = in.channels[0][pos + static_cast<size_t>(i)];
      inR[static_cast<size_t>(i)] = in.channels[1][pos + static_cast<size_t>(i)];
    }
    double* ins[4] = {inL.data(), inR.data(), silent.data(), silent.data()};
    double* outs[2] = {outL.data(), outR.data()};
    plug->ProcessDoubleReplacing(ins, outs, n);
    for (int i = 0; i < n; ++i) {
      out[0][pos + static_cast<size_t>(i)] = outL[static_cast<size_t>(i)];
      out[1][pos + static_cast<size_t>(i)] = outR[static_cast<size_t>(i)];
    }
  }
  return out;
}

TEST_F(Bundle, BothSampleSizesGiveWhatProcessDoubleReplacingGives) {
  const WavFile in = kt::MakeTestSignal(1.0, 48000);
  const std::vector<std::vector<double>> direct = DirectRun(in, 512);
  for (int32 sampleSize : {kSample64, kSample32}) {
    std::string error;
    auto fresh = NewPlugin(&error);
    ASSERT_TRUE(fresh) << error;
    plugin = std::move(fresh);
    RenderOptions options;
    options.blockSize = 512;
    options.sampleSize = sampleSize;
    const RenderResult r = Render(in, nullptr, options);
    ASSERT_EQ(r.output.NumChannels(), 2);
    size_t differ = 0;
    for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < in.NumFrames(); ++i)
        differ += r.output.channels[static_cast<size_t>(c)][i] != static_cast<float>(direct[static_cast<size_t>(c)][i]);
    EXPECT_EQ(differ, 0u) << (sampleSize == kSample64 ? "64-bit" : "32-bit");
  }
}

TEST_F(Bundle, MoreFramesThanPromisedGiveTheSameAudio) {
  const WavFile in = kt::MakeTestSignal(0.5, 48000);
  RenderOptions normal;
  normal.blockSize = 480;
  const RenderResult a = Render(in, nullptr, normal);
  std::string error;
  plugin = NewPlugin(&error);
  ASSERT_TRUE(plugin) << error;
  RenderOptions hostile;
  hostile.blockSize = 6000;  // more than the work buffers hold, too
  hostile.maxBlock = 64;
  const RenderResult b = Render(in, nullptr, hostile);
  EXPECT_EQ(a.output.channels, b.output.channels);
}

TEST_F(Bundle, TheSidechainCountsOnlyWhileItsBusIsActive) {
  // VCA with "External Sidechain" on, the threshold low and the ratio at
  // 20: a loud key compresses the main signal.
  const WavFile in = kt::MakeTestSignal(0.5, 48000);
  WavFile silentKey = in, loudKey = in;
  for (auto& ch : silentKey.channels) std::fill(ch.begin(), ch.end(), 0.0f);
  for (auto& ch : loudKey.channels) std::fill(ch.begin(), ch.end(), 0.9f);
  RenderOptions options;
  options.changes = {{10, 1.0, 0}, {2, 0.3, 0}, {3, 1.0, 0}};  // external, threshold, ratio
  auto render = [&](const WavFile* key) {
    std::string error;
    plugin = NewPlugin(&error);
    EXPECT_TRUE(plugin) << error;
    return Render(in, key, options).output.channels;
  };
  const auto withoutBus = render(nullptr);
  const auto withSilentKey = render(&silentKey);
  const auto withLoudKey = render(&loudKey);
  EXPECT_EQ(withoutBus, withSilentKey);
  double energyQuiet = 0, energyKeyed = 0;
  for (size_t i = 0; i < in.NumFrames(); ++i) {
    energyQuiet += double(withSilentKey[0][i]) * withSilentKey[0][i];
    energyKeyed += double(withLoudKey[0][i]) * withLoudKey[0][i];
  }
  EXPECT_LT(energyKeyed, 0.5 * energyQuiet);
}

TEST_F(Bundle, BypassAboveOneHalfPassesTheInputThrough) {
  const WavFile in = kt::MakeTestSignal(0.25, 48000);
  for (double value : {0.5, 0.51}) {
    std::string error;
    plugin = NewPlugin(&error);
    ASSERT_TRUE(plugin) << error;
    RenderOptions options;
    options.changes = {{kBpas, value, 0}};
    const RenderResult r = Render(in, nullptr, options);
    EXPECT_EQ(r.output.channels == in.channels, value > 0.5) << value;
  }
}

// A second of a loud stereo sine, then a quiet one, at 44.1 kHz.
WavFile LoudThenQuiet() {
  WavFile w;
  w.sampleRate = 44100;
  w.Resize(2, 44100);
  for (size_t i = 0; i < w.NumFrames(); ++i) {
    const double level = i < 8820 ? 0.9 : 0.05;
    w.channels[0][i] = static_cast<float>(level * std::sin(0.0627 * static_cast<double>(i)));
    w.channels[1][i] = static_cast<float>(level * std::sin(0.047 * static_cast<double>(i) + 0.3));
  }
  return w;
}

// FET with oversampling at 44.1 kHz in 64-frame blocks, driven so hard
// (input +30 dB, threshold and attack at their bottom, ratio and release at
// their top, no analogue stage) that its gain sits at 0 for the rest of the
// second: the downsampling filters' tails then decay through the subnormal
// numbers. None may reach the host's buffers, in either sample size; the
// tails still reach below 1e-30 (so the fixture goes where subnormals lie).
// And each processing call leaves the host's thread in the floating-point
// mode it found, flush-to-zero or not.
TEST_F(Bundle, NoSubnormalReachesTheHostsBuffers) {
  const WavFile in = LoudThenQuiet();
  RenderOptions options;
  options.blockSize = 64;
  options.changes = {{1, 0.5, 0}, {0, 1.0, 0}, {2, 0.0, 0}, {3, 1.0, 0}, {4, 0.0, 0}, {5, 1.0, 0}, {8, 0.0, 0}};
  for (int32 sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sampleSize == kSample64 ? "64-bit" : "32-bit");
    std::string error;
    plugin = NewPlugin(&error);
    ASSERT_TRUE(plugin) << error;
    options.sampleSize = sampleSize;
    const RenderResult r = Render(in, nullptr, options);
    size_t subnormal = 0, tiny = 0;
    const auto count = [&](auto v) {
      subnormal += std::fpclassify(v) == FP_SUBNORMAL;
      tiny += v != 0 && std::fabs(v) < 1e-30;
    };
    if (sampleSize == kSample64) {
      ASSERT_EQ(r.output64.size(), 2 * in.NumFrames());
      for (double v : r.output64) count(v);
    } else {
      for (const auto& channel : r.output.channels)
        for (float v : channel) count(v);
    }
    EXPECT_EQ(subnormal, 0u);
    EXPECT_GT(tiny, 0u);
  }

  Start(44100);
  vst3test::HostBlock<float> block(64);
  block.FillMain(0);
  const unsigned hostsMode = _mm_getcsr();
  for (unsigned mode : {hostsMode & ~kFlushDenormals, hostsMode | kFlushDenormals}) {
    _mm_setcsr(mode);
    Process(block, {{1, 0.5}});
    const unsigned after = _mm_getcsr();
    _mm_setcsr(hostsMode);
    EXPECT_EQ(after, mode);
  }
}

TEST_F(Bundle, OneNanSampleLeavesEveryModelHealthy) {
  // Two seconds of noise with one NaN on both channels one second in,
  // inside a 512-frame block, against the same noise without it: every
  // output sample stays finite, and half a second later the level is the
  // clean render's. Each model at its defaults and with every setting at
  // the middle of its range.
  const int rate = 48000, n = 2 * rate, bad = rate, window = rate / 2;
  WavFile clean;
  clean.sampleRate = rate;
  clean.channels.assign(2, std::vector<float>(n));
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  for (auto& ch : clean.channels)
    for (float& v : ch) v = noise(rng);
  WavFile hit = clean;
  hit.channels[0][bad] = hit.channels[1][bad] = std::nanf("");
  auto levelDb = [&](const WavFile& w) {
    double sum = 0.0;
    for (const auto& ch : w.channels)
      for (int i = n - window; i < n; ++i) sum += double(ch[i]) * ch[i];
    return 10.0 * std::log10(sum / (2.0 * window));
  };
  for (double model : {0.0, 0.5, 1.0}) {
    for (bool middle : {false, true}) {
      RenderOptions options;
      options.changes = {{1, model, 0}};
      if (middle) {
        for (ParamID id : {0, 2, 3, 4, 5, 6, 7, 8, 9}) options.changes.push_back({id, 0.5, 0});
      }
      auto render = [&](const WavFile& in) {
        std::string error;
        plugin = NewPlugin(&error);
        EXPECT_TRUE(plugin) << error;
        return Render(in, nullptr, options).output;
      };
      const WavFile a = render(hit), b = render(clean);
      const std::string what = "model " + std::to_string(model) + (middle ? ", settings at 0.5" : ", defaults");
      size_t nonFinite = 0;
      for (const auto& ch : a.channels)
        nonFinite += static_cast<size_t>(std::count_if(ch.begin(), ch.end(), [](float v) { return !std::isfinite(v); }));
      EXPECT_EQ(nonFinite, 0u) << what;
      EXPECT_NEAR(levelDb(a), levelDb(b), 0.01) << what;
    }
  }
}

TEST_F(Bundle, RandomStatesThenProcessingGiveFiniteOutput) {
  std::string error;
  ASSERT_TRUE(plugin->setupProcessing(48000, 256, kSample32, kRealtime, &error)) << error;
  plugin->component()->activateBus(kAudio, kInput, 0, 1);
  plugin->component()->activateBus(kAudio, kOutput, 0, 1);
  ASSERT_TRUE(plugin->start(&error)) << error;
  std::mt19937 rng(3);
  std::vector<float> buffers[4];
  for (auto& b : buffers) b.assign(256, 0.25f);
  float* in[2] = {buffers[0].data(), buffers[1].data()};
  float* out[2] = {buffers[2].data(), buffers[3].data()};
  AudioBusBuffers inBus{2, 0, {}}, outBus{2, 0, {}};
  inBus.channelBuffers32 = in;
  outBus.channelBuffers32 = out;
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 256;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  for (int trial = 0; trial < 100; ++trial) {
    std::vector<uint8> bytes(rng() % 100);
    for (auto& b : bytes) b = static_cast<uint8>(rng());
    const tresult result = SetState(bytes);
    EXPECT_TRUE(result == kResultOk || result == kResultFalse);
    ASSERT_EQ(plugin->processor()->process(&data), kResultOk);
    for (int c = 0; c < 2; ++c)
      for (float v : buffers[2 + c]) ASSERT_TRUE(std::isfinite(v)) << "trial " << trial;
  }
  EXPECT_EQ(plugin->processor()->process(nullptr), kInvalidArgument);
  data.numSamples = 0;
  data.inputs = nullptr;
  data.outputs = nullptr;
  EXPECT_EQ(plugin->processor()->process(&data), kResultOk);
  plugin->stop();
}

}  // namespace
