// 60 s of 48 kHz stereo (the demo's test signal) with the default settings,
// rendered two ways: through the built bundle by the offline host (entry
// point, factory, setupProcessing, process in 512-frame blocks of 32- or
// 64-bit samples), and by calling the plug-in's ProcessDoubleReplacing
// directly in 512-frame blocks. "rtf" is the real-time factor: seconds of
// audio per second of work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "OfflineRenderer.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"
#include "plugin/MakePlug.h"
#include "tools/testsignal/TestSignal.h"

namespace {

constexpr double kSeconds = 60.0;
constexpr int kRate = 48000;
constexpr int kBlock = 512;

const WavFile& Signal() {
  static const WavFile signal = kt::MakeTestSignal(kSeconds, kRate);
  return signal;
}

void SetRealTimeFactor(benchmark::State& state) {
  state.counters["rtf"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

void BM_OfflineHost(benchmark::State& state) {
  std::string error;
  auto module = kt::vst3host::Vst3Module::load(KT_BUNDLE, &error);
  if (!module) {
    state.SkipWithError(error.c_str());
    return;
  }
  kt::vst3host::RenderOptions options;
  options.blockSize = kBlock;
  options.sampleSize = static_cast<Steinberg::int32>(state.range(0));
  const WavFile& in = Signal();  // made before the clock starts
  for (auto _ : state) {
    state.PauseTiming();
    auto plugin = kt::vst3host::Vst3Plugin::create(*module, *module->firstAudioClass(), &error);
    kt::vst3host::RenderResult result;
    state.ResumeTiming();
    if (!plugin || !kt::vst3host::render(*plugin, in, nullptr, options, &result, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(result.output.channels[0].data());
    state.PauseTiming();
    plugin.reset();
    state.ResumeTiming();
  }
  SetRealTimeFactor(state);
}
BENCHMARK(BM_OfflineHost)->Arg(0)->ArgName("sample64bit")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessDoubleReplacing(benchmark::State& state) {
  const WavFile& in = Signal();
  const size_t frames = in.NumFrames();
  // The signal as doubles, made before the clock starts; each block is
  // copied into block-sized buffers, as a host hands them.
  std::vector<double> left(in.channels[0].begin(), in.channels[0].end());
  std::vector<double> right(in.channels[1].begin(), in.channels[1].end());
  std::vector<double> inL(kBlock), inR(kBlock), silent(kBlock, 0.0), outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<IPlugBinding> plug(MakePlug());
    plug->RestorePreset(0);
    plug->SetSampleRate(kRate);
    plug->SetBlockSize(kBlock);
    plug->Reset();
    state.ResumeTiming();
    for (size_t pos = 0; pos < frames; pos += kBlock) {
      const size_t n = std::min<size_t>(kBlock, frames - pos);
      std::copy(left.begin() + static_cast<std::ptrdiff_t>(pos), left.begin() + static_cast<std::ptrdiff_t>(pos + n),
                inL.begin());
      std::copy(right.begin() + static_cast<std::ptrdiff_t>(pos),
                right.begin() + static_cast<std::ptrdiff_t>(pos + n), inR.begin());
      double* ins[4] = {inL.data(), inR.data(), silent.data(), silent.data()};
      double* outs[2] = {outL.data(), outR.data()};
      plug->ProcessDoubleReplacing(ins, outs, static_cast<int>(n));
      benchmark::DoNotOptimize(outL.data());
    }
  }
  SetRealTimeFactor(state);
}
BENCHMARK(BM_ProcessDoubleReplacing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
