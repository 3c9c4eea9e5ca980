// Each model at 48 kHz stereo, per block size, in its four configurations
// (oversampling x analogue stage), beside the bare gain loop ("floor") of
// the same model. Counters: ns per host frame and the real-time factor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "models/VCACompressor.h"
#include "models/VintageFETCompressor.h"
#include "models/VintageOptoCompressor.h"

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// Two seconds of program-like stereo material around -10 dBFS, with level
// steps every 100 ms so the gain computers attack and release.
const std::vector<double>& source() {
  static const std::vector<double> s = [] {
    std::vector<double> v(2 * 2 * kRate);
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    for (int i = 0; i < 2 * kRate; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double level = (i / 4800) % 2 ? 0.5 : 0.15;
      v[2 * i] = level * (std::sin(2 * kPi * 110 * t) + 0.3 * std::sin(2 * kPi * 1870 * t)) + noise(gen);
      v[2 * i + 1] = level * (std::sin(2 * kPi * 165 * t) + 0.3 * std::sin(2 * kPi * 2450 * t)) + noise(gen);
    }
    return v;
  }();
  return s;
}

void settings(VintageFETCompressor& m) {
  m.threshold = 0.1;
  m.ratio = 0.5;
  m.setAttack(0.3f);
  m.setRelease(0.3f);
}
void settings(VCACompressor& m) {
  m.threshold = 0.1;
  m.ratio = 4.0;
  m.setAttack(0.2f);
  m.setRelease(0.1f);
}
void settings(VintageOptoCompressor& m) { m.threshold = 0.05; }

template <class Model>
std::unique_ptr<Model> makeModel(bool oversampling, bool analogue) {
  auto m = std::make_unique<Model>();
  m->init(kRate);
  m->setOversampling(oversampling);
  m->analogue = analogue;
  m->setStereo(true);
  settings(*m);
  return m;
}

// Plain numbers, timed around the whole loop: ns per host frame and how
// many times faster than real time at 48 kHz.
void setCounters(benchmark::State& state, int nFrames, double elapsedNs) {
  const double perFrame = elapsedNs / (static_cast<double>(state.iterations()) * nFrames);
  state.counters["ns_per_frame"] = perFrame;
  state.counters["realtime_x"] = 1e9 / (perFrame * kRate);
}

// A host block is copied from the source before each call, as the plug-in
// core fills its work buffer; the copy is part of the figure (well under
// 1 ns per frame).
template <class Model, bool Floor>
void run(benchmark::State& state) {
  const int nFrames = static_cast<int>(state.range(0));
  const bool oversampling = state.range(1) != 0, analogue = state.range(2) != 0;
  auto m = makeModel<Model>(oversampling, analogue);
  const std::vector<double>& src = source();
  const int total = static_cast<int>(src.size() / 2);
  std::vector<double> block(2 * nFrames), side(2 * nFrames, 0.0);
  int pos = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (pos + nFrames > total) pos = 0;
    std::memcpy(block.data(), src.data() + 2 * pos, sizeof(double) * 2 * nFrames);
    pos += nFrames;
    if (Floor)
      m->compress(block.data(), side.data(), nFrames);
    else
      m->process(block.data(), nFrames, side.data());
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  setCounters(state, nFrames, elapsed.count());
}

void configurations(benchmark::internal::Benchmark* b) {
  b->ArgNames({"frames", "os", "analogue"});
  for (int os : {0, 1})
    for (int analogue : {0, 1})
      for (int frames : {64, 512, 4096}) b->Args({frames, os, analogue});
}

void floors(benchmark::internal::Benchmark* b) {
  b->ArgNames({"frames", "os", "analogue"});
  for (int frames : {64, 512, 4096}) b->Args({frames, 0, 0});
}

}  // namespace

BENCHMARK_TEMPLATE(run, VCACompressor, true)->Name("VCA/floor")->Apply(floors);
BENCHMARK_TEMPLATE(run, VCACompressor, false)->Name("VCA")->Apply(configurations);
BENCHMARK_TEMPLATE(run, VintageFETCompressor, true)->Name("FET/floor")->Apply(floors);
BENCHMARK_TEMPLATE(run, VintageFETCompressor, false)->Name("FET")->Apply(configurations);
BENCHMARK_TEMPLATE(run, VintageOptoCompressor, true)->Name("OPTO/floor")->Apply(floors);
BENCHMARK_TEMPLATE(run, VintageOptoCompressor, false)->Name("OPTO")->Apply(configurations);

BENCHMARK_MAIN();
