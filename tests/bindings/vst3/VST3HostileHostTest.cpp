// The built bundle against a host that keeps to the interfaces' types but
// pushes at every edge: bad indices, directions and types, calls in every
// order, blocks of any length with missing or surplus buffers, parameter
// queues that lie, streams that fail, odd texts. Each call must end in a
// defined answer (a refusal, a clamp, a run on silence) and leave the
// instance working; the sanitizer build checks that no call touches memory
// the host did not hand over.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BundleSuite.h"
#include "vst3/MemoryStream.h"
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"
#include "vst3/ivsteditcontroller.h"
#include "vst3/ivstparameterchanges.h"
#include "vst3/iplugview.h"
#include "vst3/ivstunits.h"
#include "vst3/vst3strings.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr ParamID kBpas = 0x62706173;
constexpr ParamID kPrst = 0x70727374;
#if defined(_WIN32)
constexpr char kPlatformType[] = "HWND";
#else
constexpr char kPlatformType[] = "X11EmbedWindowID";
#endif
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A queue that says what the test wants it to say: any point count, points
// that fail to read, any offsets and values.
class LyingQueue final : public IParamValueQueue {
 public:
  LyingQueue(ParamID id, int32 count, std::vector<std::pair<int32, double>> points, bool failReads = false)
      : mId(id), mCount(count), mPoints(std::move(points)), mFailReads(failReads) {}
  tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
    if (obj) *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
  ParamID PLUGIN_API getParameterId() override { return mId; }
  int32 PLUGIN_API getPointCount() override { return mCount; }
  tresult PLUGIN_API getPoint(int32 index, int32* offset, ParamValue* value) override {
    if (mFailReads || index < 0 || index >= static_cast<int32>(mPoints.size()) || !offset || !value)
      return kResultFalse;
    *offset = mPoints[static_cast<size_t>(index)].first;
    *value = mPoints[static_cast<size_t>(index)].second;
    return kResultOk;
  }
  tresult PLUGIN_API addPoint(int32, ParamValue, int32*) override { return kResultFalse; }

 private:
  ParamID mId;
  int32 mCount;
  std::vector<std::pair<int32, double>> mPoints;
  bool mFailReads;
};

// Changes whose count may overstate the queues it holds (the extra ones
// come back null).
class LyingChanges final : public IParameterChanges {
 public:
  explicit LyingChanges(std::vector<LyingQueue*> queues, int32 extra = 0) : mQueues(std::move(queues)), mExtra(extra) {}
  tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
    if (obj) *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
  int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(mQueues.size()) + mExtra; }
  IParamValueQueue* PLUGIN_API getParameterData(int32 index) override {
    return index >= 0 && index < static_cast<int32>(mQueues.size()) ? mQueues[static_cast<size_t>(index)] : nullptr;
  }
  IParamValueQueue* PLUGIN_API addParameterData(const ParamID*, int32*) override { return nullptr; }

 private:
  std::vector<LyingQueue*> mQueues;
  int32 mExtra;
};

// A stream that fails every call.
class FailingStream final : public IBStream {
 public:
  tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
    if (obj) *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
  tresult PLUGIN_API read(void*, int32, int32* n) override {
    if (n) *n = 0;
    return kResultFalse;
  }
  tresult PLUGIN_API write(void*, int32, int32* n) override {
    if (n) *n = 0;
    return kResultFalse;
  }
  tresult PLUGIN_API seek(int64, int32, int64*) override { return kResultFalse; }
  tresult PLUGIN_API tell(int64*) override { return kResultFalse; }
};

// Host-owned audio: per bus a number of channels of `frames` samples each,
// filled with a steady signal, with a guard zone after every channel that
// must stay untouched.
template <class T>
struct HostAudio {
  static constexpr int kGuard = 64;
  static constexpr T kGuardValue = T(12345);
  std::vector<std::vector<T>> data;
  std::vector<T*> pointers;
  int frames = 0;

  HostAudio(int channels, int frames_, T value) : data(static_cast<size_t>(channels)), frames(frames_) {
    for (auto& ch : data) {
      ch.assign(static_cast<size_t>(frames + kGuard), kGuardValue);
      std::fill(ch.begin(), ch.begin() + frames, value);
      pointers.push_back(ch.data());
    }
  }
  T** channels() { return pointers.empty() ? nullptr : pointers.data(); }
  bool GuardsIntact() const {
    for (const auto& ch : data)
      for (int i = frames; i < frames + kGuard; ++i)
        if (ch[static_cast<size_t>(i)] != kGuardValue) return false;
    return true;
  }
  bool AllFinite() const {
    for (const auto& ch : data)
      for (int i = 0; i < frames; ++i)
        if (!std::isfinite(static_cast<double>(ch[static_cast<size_t>(i)]))) return false;
    return true;
  }
};

class HostileHost : public BundleSuite {
 protected:
  void SetUp() override {
    ASSERT_NE(sModule, nullptr);
    void* obj = nullptr;
    ASSERT_EQ(sModule->factory()->createInstance(sModule->firstAudioClass()->cid.data, IComponent::iid.data, &obj),
              kResultOk);
    component = static_cast<IComponent*>(obj);
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    processor = Query<IAudioProcessor>(component);
    controller = Query<IEditController>(component);
    ASSERT_TRUE(processor && controller);
  }
  void TearDown() override {
    if (processor) processor->release();
    if (controller) controller->release();
    if (component) {
      component->terminate();
      EXPECT_EQ(component->release(), 0u);
    }
  }

  template <class I>
  static I* Query(FUnknown* object) {
    void* obj = nullptr;
    return object->queryInterface(I::iid.data, &obj) == kResultOk ? static_cast<I*>(obj) : nullptr;
  }

  tresult Setup(int32 sampleSize, int32 maxBlock, double rate = 48000) {
    ProcessSetup setup{kRealtime, sampleSize, maxBlock, rate};
    return processor->setupProcessing(&setup);
  }

  // One block of `frames` samples: stereo main in, stereo sidechain,
  // stereo out, as host buffers with guards; the plug-in's answer.
  template <class T>
  tresult Run(int32 sampleSize, int frames, IParameterChanges* changes = nullptr, int mainChannels = 2,
              int outChannels = 2, bool* guardsIntact = nullptr, bool* finite = nullptr) {
    HostAudio<T> in(mainChannels, frames < 0 ? 0 : frames, T(0.25)), sc(2, frames < 0 ? 0 : frames, T(0.5));
    HostAudio<T> out(outChannels, frames < 0 ? 0 : frames, T(0));
    AudioBusBuffers ins[2] = {}, outs[1] = {};
    ins[0].numChannels = mainChannels;
    ins[1].numChannels = 2;
    outs[0].numChannels = outChannels;
    if constexpr (sizeof(T) == 4) {
      ins[0].channelBuffers32 = reinterpret_cast<Sample32**>(in.channels());
      ins[1].channelBuffers32 = reinterpret_cast<Sample32**>(sc.channels());
      outs[0].channelBuffers32 = reinterpret_cast<Sample32**>(out.channels());
    } else {
      ins[0].channelBuffers64 = reinterpret_cast<Sample64**>(in.channels());
      ins[1].channelBuffers64 = reinterpret_cast<Sample64**>(sc.channels());
      outs[0].channelBuffers64 = reinterpret_cast<Sample64**>(out.channels());
    }
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = frames;
    data.numInputs = 2;
    data.numOutputs = 1;
    data.inputs = ins;
    data.outputs = outs;
    data.inputParameterChanges = changes;
    const tresult result = processor->process(&data);
    if (guardsIntact) *guardsIntact = in.GuardsIntact() && sc.GuardsIntact() && out.GuardsIntact();
    if (finite) *finite = out.AllFinite();
    return result;
  }

  // Runs a block and checks the host's memory and the output.
  void RunChecked(int32 sampleSize, int frames, const std::string& what, int mainChannels = 2, int outChannels = 2) {
    bool guards = false, finite = false;
    const tresult r = sampleSize == kSample64
                          ? Run<double>(sampleSize, frames, nullptr, mainChannels, outChannels, &guards, &finite)
                          : Run<float>(sampleSize, frames, nullptr, mainChannels, outChannels, &guards, &finite);
    EXPECT_EQ(r, kResultOk) << what;
    EXPECT_TRUE(guards) << what;
    EXPECT_TRUE(finite) << what;
  }

  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
};

TEST_F(HostileHost, BusCallsWithBadIndicesTypesAndDirectionsAreRefused) {
  const struct {
    MediaType type;
    BusDirection dir;
    int32 index;
  } bad[] = {{kAudio, kInput, -1},    {kAudio, kInput, 2},  {kAudio, kInput, INT_MAX}, {kAudio, kInput, INT_MIN},
             {kAudio, kOutput, 1},    {kAudio, kOutput, -1}, {kEvent, kInput, 0},      {kEvent, kOutput, 0},
             {99, kInput, 0},         {-1, kInput, 0},       {kAudio, 2, 0},           {kAudio, -1, 0}};
  for (const auto& b : bad) {
    SCOPED_TRACE("type " + std::to_string(b.type) + " dir " + std::to_string(b.dir) + " index " +
                 std::to_string(b.index));
    BusInfo info{};
    EXPECT_EQ(component->getBusInfo(b.type, b.dir, b.index, &info), kInvalidArgument);
    EXPECT_EQ(component->activateBus(b.type, b.dir, b.index, 1), kInvalidArgument);
    if (b.type == kAudio) {
      SpeakerArrangement arr = 0;
      EXPECT_EQ(processor->getBusArrangement(b.dir, b.index, &arr), kInvalidArgument);
    }
  }
  // Counts of what does not exist are 0, and a good index with a null
  // record is refused.
  EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(component->getBusCount(kAudio, 2), 0);
  EXPECT_EQ(component->getBusCount(99, kInput), 0);
  EXPECT_EQ(component->getBusInfo(kAudio, kInput, 0, nullptr), kInvalidArgument);
  EXPECT_EQ(processor->getBusArrangement(kInput, 0, nullptr), kInvalidArgument);
  // The buses are as they were.
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 2);
  EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
}

TEST_F(HostileHost, BusArrangementsOfEverySizeThenProcessing) {
  const SpeakerArrangement mono = 0x80000, stereo = 0x3, eight = 0xFF, none = 0;
  const struct {
    const char* what;
    std::vector<SpeakerArrangement> ins, outs;
    tresult result;
    int mainChannels, scChannels, outChannels;  // what the buses then hold
  } cases[] = {
      {"zero-channel main input", {none, stereo}, {stereo}, kResultFalse, 2, 2, 2},
      {"zero-channel output", {stereo, stereo}, {none}, kResultFalse, 2, 2, 2},
      {"eight channels in and out", {eight, stereo}, {eight}, kResultFalse, 2, 2, 2},
      {"mono main, mono sidechain, mono out", {mono, mono}, {mono}, kResultOk, 1, 1, 1},
      {"mono main, stereo sidechain, stereo out", {mono, stereo}, {stereo}, kResultFalse, 2, 2, 2},
      {"stereo main, no sidechain, stereo out", {stereo}, {stereo}, kResultFalse, 2, 2, 2},
      {"stereo main, zero-channel sidechain", {stereo, none}, {stereo}, kResultOk, 2, 0, 2},
      {"stereo main, eight-channel sidechain", {stereo, eight}, {stereo}, kResultOk, 2, 0, 2},
      {"three-channel main, mono out", {0x103, stereo}, {mono}, kResultOk, 3, 2, 1},
      {"four-channel main, stereo out", {0xF00000, stereo}, {stereo}, kResultOk, 4, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    auto ins = c.ins;
    auto outs = c.outs;
    EXPECT_EQ(processor->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                            static_cast<int32>(outs.size())),
              c.result);
    BusInfo info{};
    ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, &info), kResultOk);
    EXPECT_EQ(info.channelCount, c.mainChannels);
    ASSERT_EQ(component->getBusInfo(kAudio, kInput, 1, &info), kResultOk);
    EXPECT_EQ(info.channelCount, c.scChannels);
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, &info), kResultOk);
    EXPECT_EQ(info.channelCount, c.outChannels);
    // Whatever the buses are now, a host that hands one, two or eight
    // channels on each gets a clean run in both sample sizes.
    for (int32 b = 0; b < 2; ++b) component->activateBus(kAudio, kInput, b, 1);
    component->activateBus(kAudio, kOutput, 0, 1);
    for (int32 size : {kSample32, kSample64}) {
      ASSERT_EQ(Setup(size, 256), kResultOk);
      for (int channels : {0, 1, 2, 8}) {
        RunChecked(size, 256, "channels " + std::to_string(channels), channels, channels);
      }
    }
  }
}

TEST_F(HostileHost, LifecycleCallsInAnyOrder) {
  // Processing before any set-up: 32-bit until told otherwise.
  RunChecked(kSample32, 64, "before set-up");
  EXPECT_EQ(component->setActive(0), kResultOk);  // never activated
  EXPECT_EQ(component->setActive(0), kResultOk);
  RunChecked(kSample32, 64, "after setActive(false)");
  EXPECT_EQ(processor->setProcessing(1), kNotImplemented);
  ASSERT_EQ(Setup(kSample32, 512), kResultOk);
  ASSERT_EQ(Setup(kSample32, 512), kResultOk);  // twice
  EXPECT_EQ(component->setActive(1), kResultOk);
  EXPECT_EQ(component->setActive(1), kResultOk);
  RunChecked(kSample32, 512, "active");
  // Another rate, block size and sample size while active.
  ASSERT_EQ(Setup(kSample64, 16, 192000), kResultOk);
  RunChecked(kSample64, 16, "re-set-up to 64-bit, 16 frames");
  RunChecked(kSample64, 4096, "far above the announced largest block");
  // The sample size that the set-up promised is the only one taken.
  EXPECT_EQ(Run<float>(kSample32, 16), kInvalidArgument);
  ASSERT_EQ(Setup(kSample32, 8192, 22050), kResultOk);
  RunChecked(kSample32, 8192, "back to 32-bit");
  // Refused set-ups leave the last good one in force.
  EXPECT_EQ(Setup(2, 512), kResultFalse);
  EXPECT_EQ(Setup(kSample32, 0), kInvalidArgument);
  EXPECT_EQ(Setup(kSample32, -5), kInvalidArgument);
  EXPECT_EQ(Setup(kSample32, 512, kNaN), kInvalidArgument);
  EXPECT_EQ(Setup(kSample32, 512, -48000), kInvalidArgument);
  EXPECT_EQ(Setup(kSample32, 512, kInf), kInvalidArgument);
  EXPECT_EQ(processor->setupProcessing(nullptr), kInvalidArgument);
  RunChecked(kSample32, 100, "after refused set-ups");
  EXPECT_EQ(component->setActive(0), kResultOk);
  RunChecked(kSample32, 100, "after deactivation");
}

TEST_F(HostileHost, BlocksOfEveryLengthAndShape) {
  ASSERT_EQ(Setup(kSample32, 512), kResultOk);
  component->activateBus(kAudio, kInput, 1, 1);
  for (int frames : {0, 1, 2, 511, 512, 513, 5000}) RunChecked(kSample32, frames, std::to_string(frames) + " frames");
  EXPECT_EQ(Run<float>(kSample32, -1), kInvalidArgument);
  EXPECT_EQ(Run<float>(kSample32, INT_MIN), kInvalidArgument);
  EXPECT_EQ(processor->process(nullptr), kInvalidArgument);

  // Null channel arrays, a null bus array with a count, negative counts,
  // more buses than the plug-in has.
  HostAudio<float> out(2, 64, 0.f);
  AudioBusBuffers outs[3] = {};
  outs[0].numChannels = 2;
  outs[0].channelBuffers32 = out.channels();
  AudioBusBuffers ins[3] = {};
  ins[0].numChannels = 2;  // but no channel array
  ins[1].numChannels = 40;
  ins[1].silenceFlags = ~uint64(0);
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 64;
  data.numInputs = 3;
  data.numOutputs = 3;
  data.inputs = ins;
  data.outputs = outs;
  EXPECT_EQ(processor->process(&data), kResultOk);
  EXPECT_TRUE(out.GuardsIntact());
  EXPECT_TRUE(out.AllFinite());
  data.inputs = nullptr;
  EXPECT_EQ(processor->process(&data), kResultOk);
  data.outputs = nullptr;
  EXPECT_EQ(processor->process(&data), kResultOk);
  data.numInputs = -1;
  EXPECT_EQ(processor->process(&data), kInvalidArgument);
  data.numInputs = 0;
  data.numOutputs = -1;
  EXPECT_EQ(processor->process(&data), kInvalidArgument);
  // A channel array with null channel pointers in it.
  float* holes[2] = {nullptr, out.pointers[1]};
  outs[0].channelBuffers32 = holes;
  data.outputs = outs;
  data.numOutputs = 1;
  EXPECT_EQ(processor->process(&data), kResultOk);
  EXPECT_TRUE(out.GuardsIntact());
}

TEST_F(HostileHost, ParameterQueuesThatLie) {
  ASSERT_EQ(Setup(kSample32, 128), kResultOk);
  const double before = controller->getParamNormalized(0);
  // Each changes nothing of parameter 0 ("Input Gain") and nothing breaks.
  LyingQueue unknownId(12345, 1, {{0, 0.9}});
  LyingQueue nanValue(0, 1, {{0, kNaN}});
  LyingQueue countWithoutPoints(0, 1000000, {});
  LyingQueue negativeCount(0, -3, {{0, 0.9}});
  LyingQueue failingReads(0, 2, {{0, 0.9}, {5, 0.9}}, true);
  LyingChanges changes({&unknownId, &nanValue, &countWithoutPoints, &negativeCount, &failingReads}, 1000);
  EXPECT_EQ(Run<float>(kSample32, 128, &changes), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(0), before);

  // Values out of range clamp; offsets beyond the block and many points
  // change the value once, to the last point.
  const struct {
    const char* what;
    std::vector<std::pair<int32, double>> points;
    double expected;
  } cases[] = {
      {"above 1", {{0, 7.5}}, 1.0},
      {"below 0", {{0, -2.0}}, 0.0},
      {"+infinity", {{0, kInf}}, 1.0},
      {"-infinity", {{0, -kInf}}, 0.0},
      {"offset beyond the block", {{0, 0.1}, {100000, 0.25}}, 0.25},
      {"negative offset", {{-50, 0.75}}, 0.75},
  };
  for (const auto& c : cases) {
    LyingQueue q(0, static_cast<int32>(c.points.size()), c.points);
    LyingChanges one({&q});
    EXPECT_EQ(Run<float>(kSample32, 128, &one), kResultOk) << c.what;
    EXPECT_EQ(controller->getParamNormalized(0), c.expected) << c.what;
  }
  std::vector<std::pair<int32, double>> many;
  for (int i = 0; i < 10000; ++i) many.push_back({i, (i % 100) / 100.0});
  many.back().second = 0.5;
  LyingQueue manyPoints(0, static_cast<int32>(many.size()), many);
  LyingChanges manyChanges({&manyPoints});
  EXPECT_EQ(Run<float>(kSample32, 128, &manyChanges), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(0), 0.5);

  // Bypass and preset take clamped values too: -1 is "off", 9 names no
  // preset.
  LyingQueue bypassLow(kBpas, 1, {{0, -1.0}}), presetHigh(kPrst, 1, {{0, 9.0}});
  LyingChanges extremes({&bypassLow, &presetHigh});
  EXPECT_EQ(Run<float>(kSample32, 128, &extremes), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(kBpas), 0.0);
  EXPECT_EQ(controller->getParamNormalized(0), 0.5);
}

// The component's state calls and the controller's take the same stream, so
// each is pushed alike.
TEST_F(HostileHost, StateStreamsShortLongGarbageAndFailing) {
  const struct {
    const char* what;
    std::function<tresult(IBStream*)> get, set;
  } roads[] = {
      {"controller", [&](IBStream* s) { return controller->getState(s); },
       [&](IBStream* s) { return controller->setState(s); }},
      {"component", [&](IBStream* s) { return component->getState(s); },
       [&](IBStream* s) { return component->setState(s); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    std::vector<uint8> good;
    {
      auto* stream = new MemoryStream;
      ASSERT_EQ(road.get(stream), kResultOk);
      good = stream->bytes();
      stream->release();
    }
    ASSERT_EQ(good.size(), 92u);
    auto SetState = [&](const std::vector<uint8>& bytes) {
      auto* stream = new MemoryStream(bytes);
      const tresult r = road.set(stream);
      stream->release();
      return r;
    };
    // Garbage of every length: each value stays in its range afterwards.
    std::vector<uint8> garbage;
    for (int n : {0, 1, 7, 8, 87, 88, 91, 92, 93, 1000}) {
      garbage.assign(static_cast<size_t>(n), 0);
      for (int i = 0; i < n; ++i) garbage[static_cast<size_t>(i)] = static_cast<uint8>(i * 151 + 7);
      SetState(garbage);
      for (ParamID id = 0; id < 11; ++id) {
        const double v = controller->getParamNormalized(id);
        EXPECT_TRUE(v >= 0.0 && v <= 1.0) << n << " bytes, parameter " << id;
      }
    }
    // All NaN bytes (0xFF...): nothing is stored, nothing breaks.
    EXPECT_EQ(SetState(std::vector<uint8>(92, 0xFF)), kResultOk);
    // A longer stream restores its first 92 bytes.
    std::vector<uint8> longer = good;
    longer.resize(500, 0xAB);
    EXPECT_EQ(SetState(longer), kResultOk);
    auto* after = new MemoryStream;
    ASSERT_EQ(road.get(after), kResultOk);
    EXPECT_EQ(after->bytes(), good);
    after->release();
    // A stream that fails every call: refused, nothing changed.
    FailingStream failing;
    EXPECT_EQ(road.set(&failing), kResultFalse);
    EXPECT_EQ(road.get(&failing), kResultFalse);
    EXPECT_EQ(road.set(nullptr), kInvalidArgument);
    EXPECT_EQ(road.get(nullptr), kInvalidArgument);
    auto* again = new MemoryStream;
    ASSERT_EQ(road.get(again), kResultOk);
    EXPECT_EQ(again->bytes(), good);
    again->release();
  }
  EXPECT_EQ(controller->setComponentState(nullptr), kInvalidArgument);
}

TEST_F(HostileHost, TextsAndConversionsWithBadIdsAndOddValues) {
  TChar text[128] = {};
  for (ParamID id : {ParamID(11), ParamID(12345), ParamID(0xFFFFFFFF), kPrst}) {
    EXPECT_NE(controller->getParamStringByValue(id, 0.5, text), kResultOk) << id;
  }
  EXPECT_EQ(controller->getParamStringByValue(0, 0.5, nullptr), kInvalidArgument);
  // Values outside 0..1 and NaN still give a text of the range's ends, never
  // a crash or an unterminated string.
  for (double v : {-1.0, 2.0, kNaN, kInf, -kInf}) {
    for (ParamID id = 0; id < 11; ++id) {
      std::fill(std::begin(text), std::end(text), TChar(0x4141));
      EXPECT_EQ(controller->getParamStringByValue(id, v, text), kResultOk);
      EXPECT_LT(std::char_traits<char16_t>::length(reinterpret_cast<const char16_t*>(text)), 128u);
    }
  }
  // Odd texts: empty, not a number, overflow, an unterminated full buffer.
  ParamValue value = -7;
  auto FromText = [&](ParamID id, const std::u16string& s) {
    TChar buffer[128] = {};
    for (size_t i = 0; i < s.size() && i < 128; ++i) buffer[i] = static_cast<TChar>(s[i]);
    value = -7;
    return controller->getParamValueByString(id, buffer, &value);
  };
  EXPECT_EQ(FromText(0, u""), kResultFalse);
  EXPECT_EQ(FromText(0, u"dB"), kResultFalse);
  EXPECT_EQ(FromText(0, u"nan"), kResultFalse);
  EXPECT_EQ(FromText(0, u"inf"), kResultFalse);
  EXPECT_EQ(FromText(0, u"1e999"), kResultFalse);
  // A full buffer without a terminator is read to its end only: 128 nines
  // are a number far above the range.
  EXPECT_EQ(FromText(0, std::u16string(128, u'9')), kResultOk);
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(FromText(0, std::u16string(128, u'1').replace(0, 2, u"0.")), kResultOk);
  EXPECT_TRUE(value >= 0.0 && value <= 1.0);
  EXPECT_EQ(FromText(0, u"1000000"), kResultOk);  // far above the range: its end
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(FromText(0, u"-1000000"), kResultOk);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(controller->getParamValueByString(0, nullptr, &value), kInvalidArgument);
  TChar one[2] = {u'1', 0};
  EXPECT_EQ(controller->getParamValueByString(0, one, nullptr), kInvalidArgument);
  EXPECT_NE(controller->getParamValueByString(12345, one, &value), kResultOk);

  // Conversions out of range clamp to the parameter's range and its 0..1.
  for (ParamID id = 0; id < 11; ++id) {
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(static_cast<int32>(id) + 2, &info), kResultOk);
    const double lo = controller->normalizedParamToPlain(id, 0.0), hi = controller->normalizedParamToPlain(id, 1.0);
    EXPECT_EQ(controller->normalizedParamToPlain(id, -5.0), lo) << id;
    EXPECT_EQ(controller->normalizedParamToPlain(id, 5.0), hi) << id;
    EXPECT_EQ(controller->plainParamToNormalized(id, lo - 1e6), 0.0) << id;
    EXPECT_EQ(controller->plainParamToNormalized(id, hi + 1e6), 1.0) << id;
  }
  EXPECT_EQ(controller->setParamNormalized(0, kNaN), kInvalidArgument);
  EXPECT_EQ(controller->setParamNormalized(12345, 0.5), kResultFalse);
  EXPECT_EQ(controller->setParamNormalized(0, 9.0), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(0), 1.0);
  EXPECT_EQ(controller->getParamNormalized(12345), 0.0);
  ParameterInfo info{};
  for (int32 index : {-1, 13, INT_MAX, INT_MIN}) EXPECT_EQ(controller->getParameterInfo(index, &info), kInvalidArgument);
  EXPECT_EQ(controller->getParameterInfo(0, nullptr), kInvalidArgument);
}

TEST_F(HostileHost, EveryInterfaceAndReferenceCounts) {
  const struct {
    const char* name;
    const FUID& iid;
    bool served;
  } iids[] = {
      {"FUnknown", FUnknown::iid, true},           {"IPluginBase", IPluginBase::iid, true},
      {"IComponent", IComponent::iid, true},       {"IAudioProcessor", IAudioProcessor::iid, true},
      {"IEditController", IEditController::iid, true}, {"IEditController2", IEditController2::iid, true},
      {"IUnitInfo", IUnitInfo::iid, true},         {"IPluginFactory", IPluginFactory::iid, false},
      {"IBStream", IBStream::iid, false},          {"IParameterChanges", IParameterChanges::iid, false},
      {"IComponentHandler", IComponentHandler::iid, false},
  };
  for (const auto& i : iids) {
    void* obj = reinterpret_cast<void*>(1);
    const tresult r = component->queryInterface(i.iid.data, &obj);
    if (i.served) {
      ASSERT_EQ(r, kResultOk) << i.name;
      ASSERT_NE(obj, nullptr) << i.name;
      // The reference it added goes with one release, leaving the test's.
      static_cast<FUnknown*>(obj)->release();
    } else {
      EXPECT_EQ(r, kNoInterface) << i.name;
      EXPECT_EQ(obj, nullptr) << i.name;
    }
  }
  EXPECT_EQ(component->queryInterface(IComponent::iid.data, nullptr), kInvalidArgument);
  // Held by the test three times (component, processor, controller).
  component->addRef();
  EXPECT_EQ(component->release(), 3u);

  // terminate twice, then initialize again: everything is back.
  EXPECT_EQ(component->terminate(), kResultOk);
  EXPECT_EQ(component->terminate(), kResultOk);
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 0);
  RunChecked(kSample32, 64, "terminated");
  EXPECT_EQ(controller->getParameterCount(), 0);
  EXPECT_EQ(component->initialize(nullptr), kResultOk);
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 2);
  EXPECT_EQ(controller->getParameterCount(), 13);
  ASSERT_EQ(Setup(kSample32, 64), kResultOk);
  RunChecked(kSample32, 64, "initialised again");
}

TEST_F(HostileHost, ViewsWithBadNamesTypesAndParents) {
  EXPECT_EQ(controller->createView(nullptr), nullptr);
  EXPECT_EQ(controller->createView("Editor"), nullptr);
  EXPECT_EQ(controller->createView(""), nullptr);
  IPlugView* view = controller->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported(""), kResultFalse);
  EXPECT_NE(view->attached(nullptr, "NSView"), kResultOk);
  EXPECT_NE(view->attached(nullptr, nullptr), kResultOk);
  EXPECT_NE(view->attached(nullptr, kPlatformType), kResultOk);  // no parent
  EXPECT_EQ(view->removed(), kResultOk);                          // never attached: nothing to do
  EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
  ViewRect r{};
  EXPECT_EQ(view->getSize(&r), kResultOk);
  EXPECT_EQ(r.right - r.left, 552);
  EXPECT_EQ(r.bottom - r.top, 200);
  EXPECT_EQ(view->setFrame(nullptr), kResultOk);
  EXPECT_EQ(view->release(), 0u);
}

}  // namespace
