// One editor frame of the plug-in: with every control dirty (what each
// processing block asks for) and idle (the knobs' area only, which their
// composites keep repainting). The editor draws 30 frames a second; the
// budget of a frame is 33 ms, the aim well under 1 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "iplug/graphics/IGraphics.h"
#include "plugin/KalvexTrimodyne.h"
#include "plugin/MakePlug.h"

namespace {

void BM_EditorFrameAllDirty(benchmark::State& state) {
  std::unique_ptr<IPlugBinding> plug(MakePlug());
  IGraphics& g = *plug->GetGUI();
  g.Tick();
  int n = 0;
  for (auto _ : state) {
    // What a block hands over: everything dirty and five new readings.
    g.SetAllControlsDirty();
    const double v = (n % 50) / 50.0;
    for (int idx = 22; idx <= 25; ++idx) g.SetControlFromPlug(idx, v);
    g.SetControlFromPlug(26, 1.0 - v);
    benchmark::DoNotOptimize(g.Tick());
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditorFrameAllDirty)->Unit(benchmark::kMicrosecond);

void BM_EditorFrameIdle(benchmark::State& state) {
  std::unique_ptr<IPlugBinding> plug(MakePlug());
  IGraphics& g = *plug->GetGUI();
  g.Tick();
  for (auto _ : state) benchmark::DoNotOptimize(g.Tick());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditorFrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
