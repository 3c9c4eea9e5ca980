// The whole plug-in per host block at 48 kHz stereo with its default
// settings (VCA, oversampling and analogue stage on), beside the chosen
// model alone on the same material: the difference is the core's own work
// around the model (interleaving, gains, peaks, work buffers).
// Counters: ns per host frame and the real-time factor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "plugin/KalvexTrimodyne.h"

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// Two seconds of stereo material around -10 dBFS with level steps every
// 100 ms, one vector per channel as a host hands them in.
struct Source {
  Source() : l(2 * kRate), r(2 * kRate), silence(2 * kRate, 0.0) {
    for (size_t i = 0; i < l.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double level = (i / 4800) % 2 ? 0.5 : 0.15;
      l[i] = level * (std::sin(2 * kPi * 110 * t) + 0.3 * std::sin(2 * kPi * 1870 * t));
      r[i] = level * (std::sin(2 * kPi * 165 * t) + 0.3 * std::sin(2 * kPi * 2450 * t));
    }
  }
  std::vector<double> l, r, silence;
};

class BenchPlug : public KalvexTrimodyne {
 public:
  BenchPlug() : KalvexTrimodyne(IPlugInstanceInfo()) {
    // A host's set-up: rate, Reset, then the factory preset (every
    // parameter handed to the models).
    SetSampleRate(kRate);
    Reset();
    RestorePreset(0);
  }
  VCACompressor& VCA() { return mVCA; }
};

void setCounters(benchmark::State& state, int nFrames, double elapsedNs) {
  const double perFrame = elapsedNs / (static_cast<double>(state.iterations()) * nFrames);
  state.counters["ns_per_frame"] = perFrame;
  state.counters["realtime_x"] = 1e9 / (perFrame * kRate);
}

void Plugin(benchmark::State& state) {
  const int nFrames = static_cast<int>(state.range(0));
  static const Source src;
  auto plug = std::make_unique<BenchPlug>();
  std::vector<double> outL(static_cast<size_t>(nFrames)), outR(static_cast<size_t>(nFrames));
  const int total = static_cast<int>(src.l.size());
  int pos = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (pos + nFrames > total) pos = 0;
    double* ins[4] = {const_cast<double*>(src.l.data()) + pos, const_cast<double*>(src.r.data()) + pos,
                      const_cast<double*>(src.silence.data()), const_cast<double*>(src.silence.data())};
    double* outs[2] = {outL.data(), outR.data()};
    plug->ProcessDoubleReplacing(ins, outs, nFrames);
    pos += nFrames;
    benchmark::DoNotOptimize(outL.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  setCounters(state, nFrames, elapsed.count());
}

// The plug-in's own VCA model, set up as above and switched to stereo by a
// first block, on the same material: each block is copied into place from
// an interleaved copy of the source first (fresh material keeps the
// branches as hard to predict as in the plug-in; the copy costs well under
// 1 ns per frame). The plug-in's figure minus this one is the core's work
// around the model.
void ModelAlone(benchmark::State& state) {
  const int nFrames = static_cast<int>(state.range(0));
  static const Source src;
  static const std::vector<double> interleaved = [] {
    std::vector<double> v(2 * src.l.size());
    for (size_t i = 0; i < src.l.size(); ++i) {
      v[2 * i] = src.l[i];
      v[2 * i + 1] = src.r[i];
    }
    return v;
  }();
  auto plug = std::make_unique<BenchPlug>();
  std::vector<double> outL(static_cast<size_t>(nFrames)), outR(static_cast<size_t>(nFrames));
  double* ins[4] = {const_cast<double*>(src.l.data()), const_cast<double*>(src.r.data()),
                    const_cast<double*>(src.silence.data()), const_cast<double*>(src.silence.data())};
  double* outs[2] = {outL.data(), outR.data()};
  plug->ProcessDoubleReplacing(ins, outs, nFrames);
  VCACompressor& model = plug->VCA();
  std::vector<double> block(2 * static_cast<size_t>(nFrames)), side(2 * static_cast<size_t>(nFrames), 0.0);
  const int total = static_cast<int>(src.l.size());
  int pos = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (pos + nFrames > total) pos = 0;
    std::memcpy(block.data(), interleaved.data() + 2 * pos, sizeof(double) * 2 * static_cast<size_t>(nFrames));
    pos += nFrames;
    model.process(block.data(), nFrames, side.data());
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  setCounters(state, nFrames, elapsed.count());
}

void blockSizes(benchmark::internal::Benchmark* b) {
  b->ArgName("frames");
  for (int frames : {32, 64, 512, 4096}) b->Arg(frames);
}

}  // namespace

BENCHMARK(Plugin)->Apply(blockSizes);
BENCHMARK(ModelAlone)->Apply(blockSizes);

BENCHMARK_MAIN();
