// The whole plug-in per host block at 48 kHz stereo beside the chosen model
// alone on the same material, for each model at plain settings (no
// oversampling, no analogue stage) and at the defaults (both on): the
// difference is the core's own work around the model (gains, peaks, the
// work blocks, the meter hand-off). Each benchmark times the two in turn,
// batch by batch, so that both see the same machine load; the ratio is
// what to read.
//
// Host samples: "double" calls ProcessDoubleReplacing with the host's
// buffers, as a 64-bit VST3 host does; "float" goes through the framework's
// channel buffers with 32-bit host samples, as Pro Tools and 32-bit VST3
// hosts do.
//
// Counters: plugin_ns and model_ns per host frame, core_pct = the core's
// work in per cent of the model's, and the plug-in's real-time factor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <type_traits>
#include <vector>

#include "plugin/KalvexTrimodyne.h"

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;
// Frames of material: two seconds, as a host hands them in.
constexpr int kSourceFrames = 2 * kRate;

// Stereo material around -10 dBFS with level steps every 100 ms, one
// vector per channel and as interleaved frames.
struct Source {
  Source() : l(kSourceFrames), r(kSourceFrames), silence(kSourceFrames, 0.0), interleaved(2 * kSourceFrames) {
    for (size_t i = 0; i < l.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double level = (i / 4800) % 2 ? 0.5 : 0.15;
      l[i] = level * (std::sin(2 * kPi * 110 * t) + 0.3 * std::sin(2 * kPi * 1870 * t));
      r[i] = level * (std::sin(2 * kPi * 165 * t) + 0.3 * std::sin(2 * kPi * 2450 * t));
      interleaved[2 * i] = l[i];
      interleaved[2 * i + 1] = r[i];
    }
    lf.assign(l.begin(), l.end());
    rf.assign(r.begin(), r.end());
  }
  std::vector<double> l, r, silence, interleaved;
  std::vector<float> lf, rf;
};

const Source& Material() {
  static const Source src;
  return src;
}

enum Settings { kPlain = 0, kDefaults = 1 };
enum Samples { kDouble = 0, kFloat = 1 };

class BenchPlug : public KalvexTrimodyne {
 public:
  // A host's set-up: rate and block size, Reset, the factory preset (every
  // parameter handed to the models), then the settings.
  BenchPlug(int model, Settings settings, int blockSize) : KalvexTrimodyne(IPlugInstanceInfo()) {
    SetSampleRate(kRate);
    SetBlockSize(blockSize);
    Reset();
    RestorePreset(0);
    Set(kModelType, model);
    Set(kThreshold, -30.0);
    Set(kRatio, 4.0);
    Set(kOversampling, settings == kDefaults);
    Set(kAnalogEmulation, settings == kDefaults);
    SetInputChannelConnections(0, 2, true);
    SetOutputChannelConnections(0, 2, true);
  }
  // The chosen model alone, as the plug-in left it.
  template <class Fn>
  void WithModel(Fn fn) {
    switch (GetParam(kModelType)->Int()) {
      case kModelFET: fn(mFET); break;
      case kModelOpto: fn(mOpto); break;
      default: fn(mVCA); break;
    }
  }

 private:
  void Set(int idx, double value) {
    GetParam(idx)->Set(value);
    OnParamChange(idx);
  }
};

// Runs one block through the plug-in from frame pos of the material.
class PluginRun {
 public:
  PluginRun(BenchPlug& plug, Samples samples, int nFrames)
      : mPlug(plug), mSamples(samples), mN(nFrames), mOut(4 * static_cast<size_t>(nFrames)),
        mOutF(2 * static_cast<size_t>(nFrames)) {}
  void Block(int pos) {
    const Source& src = Material();
    if (mSamples == kDouble) {
      // As a 64-bit host's binding calls it: the host's buffers, the mutex held.
      WDL_MutexLock lock(mPlug.GetMutex());
      double* ins[4] = {const_cast<double*>(src.l.data()) + pos, const_cast<double*>(src.r.data()) + pos,
                        const_cast<double*>(src.silence.data()), const_cast<double*>(src.silence.data())};
      double* outs[2] = {mOut.data(), mOut.data() + mN};
      mPlug.ProcessDoubleReplacing(ins, outs, mN);
    } else {
      float* ins[2] = {const_cast<float*>(src.lf.data()) + pos, const_cast<float*>(src.rf.data()) + pos};
      float* outs[2] = {mOutF.data(), mOutF.data() + mN};
      mPlug.AttachInputBuffers(0, 2, ins);
      mPlug.AttachOutputBuffers(0, 2, outs);
      mPlug.ProcessBuffers(mN);
    }
  }

 private:
  BenchPlug& mPlug;
  Samples mSamples;
  int mN;
  std::vector<double> mOut;
  std::vector<float> mOutF;
};

// CPU time of this thread: time the thread spends descheduled while other
// programs run on a busy machine is not counted, so that the two sides of
// a ratio see the same machine.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// range(0): model, range(1): settings, range(2): host samples, range(3):
// frames per block.
void CoreAndModel(benchmark::State& state) {
  const int model = static_cast<int>(state.range(0));
  const Settings settings = static_cast<Settings>(state.range(1));
  const Samples samples = static_cast<Samples>(state.range(2));
  const int nFrames = static_cast<int>(state.range(3));
  const Source& src = Material();

  auto plug = std::make_unique<BenchPlug>(model, settings, nFrames);
  PluginRun run(*plug, samples, nFrames);
  run.Block(0);  // different inputs: the models switch to stereo

  // The model alone works in place through a copy of the interleaved
  // material, a fresh stretch per block; the copy is renewed outside the
  // clock when it is used up.
  std::vector<double> work = src.interleaved, side(2 * static_cast<size_t>(nFrames), 0.0);
  double pluginSeconds = 0.0, modelSeconds = 0.0;
  long blocks = 0;
  // Batches of about 16384 frames, alternating between the two.
  const int perBatch = std::max(1, 16384 / nFrames);
  const int blocksInSource = kSourceFrames / nFrames;
  int pluginBlock = 0, modelBlock = 0;
  plug->WithModel([&](auto& m) {
    auto alone = std::make_unique<std::remove_reference_t<decltype(m)>>(m);
    for (auto _ : state) {
      double start = ThreadSeconds();
      for (int b = 0; b < perBatch; ++b) {
        run.Block(pluginBlock * nFrames);
        if (++pluginBlock == blocksInSource) pluginBlock = 0;
      }
      pluginSeconds += ThreadSeconds() - start;
      benchmark::ClobberMemory();

      if (modelBlock + perBatch > blocksInSource) {
        std::memcpy(work.data(), src.interleaved.data(), sizeof(double) * work.size());
        modelBlock = 0;
      }
      start = ThreadSeconds();
      for (int b = 0; b < perBatch; ++b, ++modelBlock) {
        alone->process(work.data() + 2 * static_cast<size_t>(modelBlock) * nFrames, nFrames, side.data());
      }
      modelSeconds += ThreadSeconds() - start;
      benchmark::DoNotOptimize(work.data());
      benchmark::ClobberMemory();
      blocks += perBatch;
    }
  });
  const double frames = static_cast<double>(blocks) * nFrames;
  state.counters["plugin_ns"] = pluginSeconds * 1e9 / frames;
  state.counters["model_ns"] = modelSeconds * 1e9 / frames;
  state.counters["core_pct"] = (pluginSeconds - modelSeconds) / modelSeconds * 100.0;
  state.counters["realtime_x"] = frames / kRate / pluginSeconds;
}

void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"model", "defaults", "float", "frames"});
  for (int settings : {kPlain, kDefaults})
    for (int model : {kModelVCA, kModelFET, kModelOpto})
      for (int samples : {kDouble, kFloat})
        for (int frames : {64, 512}) b->Args({model, settings, samples, frames});
  // The defaults' block sizes beyond these, for VCA.
  for (int frames : {32, 4096}) b->Args({kModelVCA, kDefaults, kDouble, frames});
}

}  // namespace

BENCHMARK(CoreAndModel)->Apply(Cases);

BENCHMARK_MAIN();
