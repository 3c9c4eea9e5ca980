// What one more instance costs in memory, measured through the built bundle
// as a host makes them: after a first instance (which loads what all share:
// the editor images, fonts, the module), 20 more are created and
// initialised, then set up and run for ten blocks each, and the process's
// resident memory (/proc/self/statm) is read before and after each step.
// Each measurement runs in a child process of its own, so that memory one
// leaves behind is not reused by the next.
//
// Counters: resident KiB each further instance adds once created and
// initialised ("made_KiB") and once also set up and processing
// ("running_KiB"), for host blocks of 1024 and 4096 frames; the sizes in
// bytes of the plug-in object and of its models (the headless build, whose
// binding base differs from the bundle's by a few hundred bytes).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Vst3Module.h"
#include "Vst3Plugin.h"
#include "plugin/KalvexTrimodyne.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using kt::vst3host::Vst3Module;
using kt::vst3host::Vst3Plugin;

constexpr int kInstances = 20;

double ResidentKiB() {
  long size = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Set-up for 48 kHz at the given largest block, then ten blocks of stereo
// 32-bit samples with the sidechain bus inactive, as most hosts run it.
bool Run(Vst3Plugin& plugin, int32 blockSize, std::string* error) {
  if (!plugin.setupProcessing(48000, blockSize, kSample32, kRealtime, error)) return false;
  plugin.component()->activateBus(kAudio, kInput, 0, 1);
  plugin.component()->activateBus(kAudio, kOutput, 0, 1);
  if (!plugin.start(error)) return false;
  std::vector<float> left(static_cast<size_t>(blockSize), 0.1f), right(static_cast<size_t>(blockSize), -0.2f);
  std::vector<float> outL(static_cast<size_t>(blockSize)), outR(static_cast<size_t>(blockSize));
  float* ins[2] = {left.data(), right.data()};
  float* outs[2] = {outL.data(), outR.data()};
  AudioBusBuffers in[2] = {}, out[1] = {};
  in[0].numChannels = 2;
  in[0].channelBuffers32 = ins;
  in[1].numChannels = 2;
  in[1].channelBuffers32 = ins;
  out[0].numChannels = 2;
  out[0].channelBuffers32 = outs;
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = blockSize;
  data.numInputs = 2;
  data.numOutputs = 1;
  data.inputs = in;
  data.outputs = out;
  for (int i = 0; i < 10; ++i) plugin.processor()->process(&data);
  return true;
}

struct Figures {
  double made = 0.0, running = 0.0;  // KiB per further instance
  bool ok = false;
};

Figures Measure(int32 blockSize) {
  Figures figures;
  std::string error;
  auto module = Vst3Module::load(KT_BUNDLE, &error);
  if (!module) return figures;
  std::vector<std::unique_ptr<Vst3Plugin>> plugins;
  auto make = [&] {
    auto plugin = Vst3Plugin::create(*module, *module->firstAudioClass(), &error);
    if (!plugin) return false;
    plugins.push_back(std::move(plugin));
    return true;
  };
  if (!make() || !Run(*plugins.front(), blockSize, &error)) return figures;
  const double before = ResidentKiB();
  for (int i = 0; i < kInstances; ++i) {
    if (!make()) return figures;
  }
  const double afterMaking = ResidentKiB();
  for (int i = 1; i <= kInstances; ++i) {
    if (!Run(*plugins[static_cast<size_t>(i)], blockSize, &error)) return figures;
  }
  const double afterRunning = ResidentKiB();
  figures.made = (afterMaking - before) / kInstances;
  figures.running = (afterRunning - before) / kInstances;
  figures.ok = true;
  return figures;
}

// Measure() in a child process; its figures come back through a pipe.
Figures MeasureApart(int32 blockSize) {
  Figures figures;
  int fds[2];
  if (pipe(fds) != 0) return figures;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const Figures measured = Measure(blockSize);
    const ssize_t written = write(fds[1], &measured, sizeof measured);
    _exit(written == static_cast<ssize_t>(sizeof measured) ? 0 : 1);
  }
  close(fds[1]);
  if (child > 0) {
    if (read(fds[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) figures.ok = false;
    waitpid(child, nullptr, 0);
  }
  close(fds[0]);
  return figures;
}

void InstanceMemory(benchmark::State& state) {
  Figures figures;
  for (auto _ : state) figures = MeasureApart(static_cast<int32>(state.range(0)));
  if (!figures.ok) {
    state.SkipWithError("the bundle could not be loaded, or an instance failed");
    return;
  }
  state.counters["made_KiB"] = figures.made;
  state.counters["running_KiB"] = figures.running;
  state.counters["sizeof_plugin"] = sizeof(KalvexTrimodyne);
  state.counters["sizeof_VCA"] = sizeof(VCACompressor);
  state.counters["sizeof_FET"] = sizeof(VintageFETCompressor);
  state.counters["sizeof_OPTO"] = sizeof(VintageOptoCompressor);
}
BENCHMARK(InstanceMemory)->ArgName("block")->Arg(1024)->Arg(4096)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
