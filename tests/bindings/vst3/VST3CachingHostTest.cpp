// The built bundle in hosts that keep their own copy of every parameter's
// value (what they show, automate and send back), as hosts built on the most
// widely used plug-in framework do. Such a host fills and refreshes its copy
// with getParamNormalized only after the controller took the component's
// state (setComponentState answered kResultOk) and when the plug-in asks for
// it (restartComponent with kParamValuesChanged). Its own edits wait in the
// copy until the next block carries them to the plug-in as automation. It
// saves the component's state, the controller's, or both, and restores them
// in the orders hosts use.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BundleSuite.h"
#include "ParameterChanges.h"
#include "Vst3Plugin.h"
#include "tests/fixtures/vst3/HostBlock.h"
#include "vst3/MemoryStream.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using kt::vst3host::Vst3Plugin;

constexpr ParamID kPrst = 0x70727374;
constexpr ParamID kBpas = 0x62706173;

using Values = std::map<ParamID, double>;

// Every parameter a host shows but the preset selector, the bypass last.
const ParamID kShown[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, kBpas};

class CachingHost {
 public:
  explicit CachingHost(Vst3Plugin& plugin) : mPlugin(plugin) {
    for (ParamID id : kShown) mCopy[id] = 0.0;
  }

  // What the host does with a new instance: the component's state to the
  // controller, then the values.
  void TakeComponentState() {
    std::vector<uint8> bytes;
    if (!mPlugin.getComponentState(&bytes, nullptr)) return;
    EXPECT_EQ(Call(kSetComponentState, bytes), kResultOk);
  }

  // A user edit or automation: kept, and sent with the next block.
  void Edit(const Values& values) {
    for (const auto& v : values) {
      mCopy[v.first] = v.second;
      mPending.insert(v.first);
    }
  }

  // One block on the host's audio thread, carrying the pending edits (and
  // `more` changes that the host's own copy does not hold, such as the
  // preset selector's).
  void Block(const Values& more = {}) {
    kt::vst3host::ParameterChanges changes;
    for (ParamID id : mPending) Queue(changes, id, mCopy[id]);
    for (const auto& v : more) Queue(changes, v.first, v.second);
    mPending.clear();
    vst3test::HostBlock<float> block(64);
    block.FillMain(0);
    ProcessData& data = block.Data(false);
    data.inputParameterChanges = &changes;
    tresult result = kInternalError;
    std::thread audio([&] {
      mAudioThreads.insert(std::this_thread::get_id());
      result = mPlugin.processor()->process(&data);
    });
    audio.join();
    EXPECT_EQ(result, kResultOk);
  }

  enum StateCall { kComponentSetState, kSetComponentState, kControllerSetState };
  // One state call on the host's UI thread (this one), and what the host
  // makes of the answer and of restart requests meanwhile.
  tresult Call(StateCall call, const std::vector<uint8>& bytes) {
    const size_t restartsBefore = mPlugin.handler()->restarts().size();
    auto* stream = new MemoryStream(bytes);
    tresult result = kInternalError;
    switch (call) {
      case kComponentSetState: result = mPlugin.component()->setState(stream); break;
      case kSetComponentState: result = mPlugin.controller()->setComponentState(stream); break;
      case kControllerSetState: result = mPlugin.controller()->setState(stream); break;
    }
    stream->release();
    bool refresh = call == kSetComponentState && result == kResultOk;
    const auto restarts = mPlugin.handler()->restarts();
    for (size_t i = restartsBefore; i < restarts.size(); ++i) {
      EXPECT_EQ(restarts[i].thread, std::this_thread::get_id()) << "a restart request from another thread";
      refresh |= (restarts[i].flags & kParamValuesChanged) != 0;
    }
    if (refresh) Refresh();
    return result;
  }

  const Values& Copy() const { return mCopy; }
  // Whether the plug-in ever called the host from a thread that processed.
  bool CalledFromAudioThread() const {
    for (const auto& r : mPlugin.handler()->restarts())
      if (mAudioThreads.count(r.thread)) return true;
    return false;
  }

 private:
  void Refresh() {
    for (ParamID id : kShown) mCopy[id] = mPlugin.controller()->getParamNormalized(id);
    mPending.clear();
  }
  static void Queue(kt::vst3host::ParameterChanges& changes, ParamID id, double value) {
    int32 index = 0;
    ASSERT_EQ(changes.queueFor(id)->addPoint(0, value, &index), kResultOk);
  }

  Vst3Plugin& mPlugin;
  Values mCopy;
  std::set<ParamID> mPending;
  std::set<std::thread::id> mAudioThreads;
};

class CachingHostTest : public BundleSuite {
 protected:
  void SetUp() override {
    ASSERT_NE(sModule, nullptr);
    std::string error;
    plugin = Vst3Plugin::create(*sModule, *sModule->firstAudioClass(), &error);
    ASSERT_TRUE(plugin) << error;
    ASSERT_TRUE(plugin->setupProcessing(48000, 64, kSample32, kRealtime, &error)) << error;
    plugin->component()->activateBus(kAudio, kInput, 0, 1);
    plugin->component()->activateBus(kAudio, kOutput, 0, 1);
    ASSERT_TRUE(plugin->start(&error)) << error;
    host = std::make_unique<CachingHost>(*plugin);
  }
  void TearDown() override {
    host.reset();
    plugin.reset();
  }
  static void ExpectValues(const Values& shown, const Values& expected) {
    for (const auto& e : expected) EXPECT_NEAR(shown.at(e.first), e.second, 1e-12) << "parameter " << e.first;
  }

  std::unique_ptr<Vst3Plugin> plugin;
  std::unique_ptr<CachingHost> host;
};

// The defaults as a host shows them, normalised: "Input Gain" and "Output
// Gain" 0 dB of -60..30, "Threshold" 0 dB at its top, "Ratio" 1, "Attack"
// and "Release" at the bottom of the VCA ranges the factory preset puts in
// force, both switches "Oversampling" and "Analog Emulation" on, the rest
// off or at their bottom; not bypassed.
const Values kDefaults = {{0, 2.0 / 3.0}, {1, 0.0}, {2, 1.0}, {3, 0.0}, {4, 0.0},  {5, 0.0},
                          {6, 2.0 / 3.0}, {7, 1.0}, {8, 1.0}, {9, 0.0}, {10, 0.0}, {kBpas, 0.0}};

TEST_F(CachingHostTest, ANewInstanceShowsItsDefaultsThroughTheComponentState) {
  host->TakeComponentState();
  ExpectValues(host->Copy(), kDefaults);
}

// Settings a session saves (FET, bypassed), others the user moves to after
// saving, and edits still waiting for a block when the session is loaded
// again. Lists at their steps.
const Values kSaved = {{0, 0.25}, {1, 0.5}, {2, 0.4}, {3, 0.7},  {4, 0.3},  {5, 0.6},
                       {6, 0.8},  {7, 0.0}, {8, 1.0}, {9, 0.35}, {10, 1.0}, {kBpas, 1.0}};
const Values kMoved = {{0, 0.75}, {1, 1.0}, {2, 0.9}, {3, 0.1}, {4, 0.9},  {5, 0.2},
                       {6, 0.1},  {7, 1.0}, {8, 0.0}, {9, 0.8}, {10, 0.0}, {kBpas, 0.0}};
const Values kWaiting = {{0, 0.1}, {1, 0.0}, {2, 0.2}, {3, 0.2}, {4, 0.2},  {5, 0.2},
                         {6, 0.2}, {7, 1.0}, {8, 0.0}, {9, 0.2}, {10, 0.0}, {kBpas, 0.0}};

// Save, move every parameter, load: the host shows the saved values, drops
// its waiting edits, and the next block leaves the plug-in in exactly the
// saved state. Restoring one stream through several calls ends where
// restoring it once does.
TEST_F(CachingHostTest, ASavedSessionComesBackWhateverStateTheHostKeeps) {
  enum Saved { kComponents, kControllers };
  struct Step {
    CachingHost::StateCall call;
    Saved bytes;
  };
  const struct {
    const char* what;
    std::vector<Step> load;
  } hosts[] = {
      {"the component's state only", {{CachingHost::kComponentSetState, kComponents},
                                      {CachingHost::kSetComponentState, kComponents}}},
      {"both, Ardour's order", {{CachingHost::kComponentSetState, kComponents},
                                {CachingHost::kSetComponentState, kComponents},
                                {CachingHost::kControllerSetState, kControllers}}},
      {"both, the controller's first", {{CachingHost::kControllerSetState, kControllers},
                                        {CachingHost::kComponentSetState, kComponents},
                                        {CachingHost::kSetComponentState, kComponents}}},
      {"the controller's state only", {{CachingHost::kControllerSetState, kControllers}}},
      {"the controller's stream through the component", {{CachingHost::kComponentSetState, kControllers},
                                                         {CachingHost::kSetComponentState, kControllers}}},
  };
  // Each host in a function of its own, so that one failing leaves the
  // others to run.
  const auto run = [this](const std::vector<Step>& load) {
    SetUp();
    host->TakeComponentState();
    host->Edit(kSaved);
    host->Block();
    // What the host keeps: one stream, the same whichever object wrote it.
    std::vector<uint8> saved[2];
    std::string error;
    for (const Step& step : load) {
      if (!saved[step.bytes].empty()) continue;
      ASSERT_TRUE(step.bytes == kComponents ? plugin->getComponentState(&saved[kComponents], &error)
                                            : plugin->getControllerState(&saved[kControllers], &error))
          << error;
      ASSERT_EQ(saved[step.bytes].size(), 92u);
    }
    if (!saved[kComponents].empty() && !saved[kControllers].empty()) {
      EXPECT_EQ(saved[kComponents], saved[kControllers]);
    }

    host->Edit(kMoved);
    host->Block();
    host->Edit(kWaiting);
    for (const Step& step : load) EXPECT_EQ(host->Call(step.call, saved[step.bytes]), kResultOk);
    ExpectValues(host->Copy(), kSaved);

    host->Block();
    std::vector<uint8> now;
    ASSERT_TRUE(plugin->getControllerState(&now, &error)) << error;
    EXPECT_EQ(now, saved[load.front().bytes]);
    EXPECT_FALSE(host->CalledFromAudioThread());
  };
  for (const auto& h : hosts) {
    SCOPED_TRACE(h.what);
    run(h.load);
  }
}

// A preset chosen through the "Preset" parameter is restored on the audio
// thread, which must not call the host: the host hears of it later, on the
// editor's timer (see the editor's tests).
TEST_F(CachingHostTest, APresetChosenByAutomationIsNotToldFromTheAudioThread) {
  host->TakeComponentState();
  host->Edit(kMoved);
  host->Block();
  host->Block({{kPrst, 0.0}});
  for (ParamID id : kShown)
    EXPECT_NEAR(plugin->controller()->getParamNormalized(id), kDefaults.at(id), 1e-12) << "parameter " << id;
  EXPECT_FALSE(host->CalledFromAudioThread());
}

}  // namespace
