// What one editor frame costs the drawing layer: the background copied,
// the five knobs and the selector and switches blended from their images,
// five captions and the version text, and the meters' fills. Frames per
// second of the whole set; the editor draws 30.
#include <benchmark/benchmark.h>

#include <memory>

#include "lice/lice.h"

namespace {

struct Images {
  std::unique_ptr<LICE_MemBitmap> bg = LICE_LoadPNGResource(100), knob = LICE_LoadPNGResource(101),
                                  sel = LICE_LoadPNGResource(102), sw = LICE_LoadPNGResource(104);
};

constexpr int kOver = LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA;

void BM_EditorFrame(benchmark::State& state)
{
  const Images img;
  if (!img.bg || !img.knob || !img.sel || !img.sw) {
    state.SkipWithError("editor images missing");
    return;
  }
  LICE_Font* caption = LICE_Font::Get("Arial", 12);
  LICE_MemBitmap frame(552, 200);
  const int knobX[5] = {66, 138, 210, 280, 350};
  int n = 0;
  for (auto _ : state) {
    LICE_Blit(&frame, img.bg.get(), 0, 0, 0, 0, 552, 200, 1.f, LICE_BLIT_MODE_COPY);
    for (int i = 0; i < 5; ++i) {
      LICE_Blit(&frame, img.knob.get(), knobX[i], 78, 0, ((n + i * 7) % 64) * 56, 56, 56, i == 2 ? 0.25f : 1.f,
                kOver);
      caption->DrawText(&frame, "100.0 ms", knobX[i], 137, knobX[i] + 56, LICE_TEXT_CENTER,
                        LICE_RGBA(170, 170, 170, 255));
    }
    LICE_Blit(&frame, img.sel.get(), 426, 82, 0, 42 * (n % 3), 46, 42, 1.f, kOver);
    for (int x : {66, 116, 192}) LICE_Blit(&frame, img.sw.get(), x, 178, 0, 11 * (n % 2), 61, 11, 1.f, kOver);
    for (int x : {14, 22, 508, 516}) LICE_FillRect(&frame, x, 16 + n % 100, 5, 126 - n % 100, 0xffffff00u, 1.f, kOver);
    for (int k = 0; k < 20; ++k) LICE_FillRect(&frame, 226 + 10 * k, 19, 5, 12, 0xff5d5d5du, 1.f, kOver);
    caption->DrawText(&frame, "v1.4.1", 440, 180, 450, LICE_TEXT_CENTER, LICE_RGBA(170, 170, 170, 255));
    benchmark::DoNotOptimize(frame.getBits());
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond);

void BM_DecodeKnobStrip(benchmark::State& state)
{
  const LICE_Resource* res = LICE_FindResource(101);
  if (!res) {
    state.SkipWithError("knob image missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(LICE_LoadPNGFromMemory(res->data, res->size));
}
BENCHMARK(BM_DecodeKnobStrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
