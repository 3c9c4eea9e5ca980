// What the three compressor models share: the 3x resampling around the gain
// computer, the detector high-pass design, the right channel's gain offset
// and the order in which a block passes through a model. The models have no
// common base; each keeps these as its own members and calls in here.
#pragma once

#include <cmath>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/dsp/Dsp.h"

namespace model_frame {

using Dsp::Pair;

using ResamplingFilter = Dsp::ChebyIILowPass<6, 2>;
using SidechainFilter = Dsp::ButterHighPass<1, 1>;

// rand() % 200 + 1 = k gives a gain offset of -k/20000 for k <= 100 and
// +k/20000 above: never 0, fixed for the life of a model.
double drawRightGainOffset();

// Order 6, stop band from the host's Nyquist frequency on (1/6 of three
// times its rate), 9 dB down.
void designResampling(ResamplingFilter& filter);

// First-order high-pass at cutoffHz for the rate the gain computer runs at.
void designSidechain(SidechainFilter& filter, double cutoffHz, int workingRate);

// What the gain computers add to the gain, lane by lane: nothing on the
// left, the model's offset on the right while analogue and stereo are both
// on. Adding -0.0 changes no value, not even a zero's sign, so the gain
// plus these is exactly {g, g} or {g, g + offset}.
template <class Model>
Dsp::Pair gainOffsets(const Model& m) {
  return Dsp::Pair{-0.0, m.analogue && m.stereo ? m.rightGainOffset : -0.0};
}

// The rate the gain computer runs at: the host rate, times the factor while
// oversampling is on.
template <class Model>
int workingRate(const Model& m) {
  return m.oversampling ? m.sampleRate * m.oversamplingFactor : m.sampleRate;
}

// The three resampling filters, as every init sets them up.
template <class Model>
void setUpResampling(Model& m) {
  designResampling(m.upsampleFilter);
  designResampling(m.sidechainUpsampleFilter);
  designResampling(m.downsampleFilter);
}

// The detector high-pass at the model's cutoff for its working rate.
template <class Model>
void designSidechain(Model& m) {
  designSidechain(m.sidechainFilter, m.sidechainFreq, workingRate(m));
}

// x: normalised "Sidechain Filter" position: cutoff x * 300 Hz.
template <class Model>
void setSidechainFilter(Model& m, float x) {
  m.sidechainFreq = static_cast<double>(x) * 300.0;
  designSidechain(m);
}

// The one-pole coefficient exp(-1 / (rate * seconds)), from that product.
inline double coefFromProduct(double rateTimesSeconds) { return std::exp(-1.0 / rateTimesSeconds); }
// The same for a time in ms at rate Hz; ms / 1000 is formed first.
inline double timeCoef(double rate, double ms) { return coefFromProduct(rate * (ms / 1000.0)); }

// Zero-stuffing by factor (with the factor as gain, which makes up for the
// level the zeros lose), then the anti-imaging filter in place over `out`.
void upsample(ResamplingFilter& filter, const double* in, double* out, int nFrames, int factor);

// The anti-aliasing filter in place over `in`, then the first frame of
// every group of factor frames to `out`.
void downsample(ResamplingFilter& filter, double* in, double* out, int nOversampledFrames, int factor);

// Each non-finite sample of nFrames interleaved stereo frames becomes 0.
void silenceNonFinite(double* block, int nFrames);

// The main frames of a block, where a model reads them and writes its
// results: here an interleaved stereo block, in place. Other kinds (the
// plug-in core's host channels) offer the same four operations:
//   read(i)         frame i as it enters the model, both channels as the
//                   lanes of a pair;
//   write(i, x)     the model's result for frame i, always after read(i);
//   block(n)        all n frames read into an interleaved block that the
//                   model may change in place (the analogue stage works on
//                   blocks); the model then reads them from that block;
//   silenceNonFinite(n)  each non-finite sample of the n results written
//                   becomes 0 (see FiniteGuard below).
struct BlockFrames {
  double* frames;
  double* block(int) const { return frames; }
  Pair read(int i) const { return Dsp::LoadPair(frames + 2 * i); }
  void write(int i, Pair x) const { Dsp::StorePair(frames + 2 * i, x); }
  void silenceNonFinite(int nFrames) const { model_frame::silenceNonFinite(frames, nFrames); }
};

// Frames read from one place and written to another.
template <class Source, class Sink>
struct RoutedFrames {
  Source source;
  Sink sink;
  Pair read(int i) { return source.read(i); }
  void write(int i, Pair x) { sink.write(i, x); }
  void silenceNonFinite(int nFrames) { sink.silenceNonFinite(nFrames); }
};

// The gain computer at the host rate. Loop is the model's per-frame step:
// frame(x, side) turns the frame x (both channels as the lanes of a pair)
// into the model's output, the sidechain frame side being the detector's
// while the model listens to it.
template <class Loop>
struct HostRate {
  template <class Model>
  explicit HostRate(Model&) {}
  [[gnu::always_inline]] Pair Process(Loop& loop, Pair x, Pair side) {
    loop.frame(x, side);
    return x;
  }
  void Finish() {}
};

// The gain computer between upsampling and downsampling, a host frame at a
// time: its raised frames (the first one times the factor, which makes up
// for the level the zeros lose) pass the anti-imaging filter, the gain
// computer and the anti-aliasing filter, whose first output of the three is
// kept. Each filter sees the same samples in the same order as in a pass
// over the whole block, so the output is the same, and no work buffer
// limits the block length; each filter takes the three frames stage by
// stage, so that a stage's history moves between memory and registers once
// per host frame. The sidechain is raised, and its filter runs, only while
// the model listens to it.
template <class Loop>
class Raised {
 public:
  template <class Model>
  explicit Raised(Model& m)
      : up(m.upsampleFilter), sideUp(m.sidechainUpsampleFilter), down(m.downsampleFilter),
        external(m.externalSidechain) {
    static_assert(Model::oversamplingFactor == kFactor, "three raised frames per host frame");
  }
  [[gnu::always_inline]] Pair Process(Loop& loop, Pair x, Pair side) {
    const Pair gain = Dsp::Splat(kFactor);
    Pair raised[kFactor] = {gain * x}, sides[kFactor] = {};
    up.ProcessInARow(raised);
    if (external) {
      sides[0] = gain * side;
      sideUp.ProcessInARow(sides);
    }
    for (int k = 0; k < kFactor; ++k) loop.frame(raised[k], sides[k]);
    down.ProcessInARow(raised);
    return raised[0];
  }
  void Finish() {
    up.Finish();
    sideUp.Finish();
    down.Finish();
  }

 private:
  static constexpr int kFactor = 3;
  ResamplingFilter::FrameRunnerII up, sideUp, down;
  const bool external;
};

// The frame loop over nFrames frames: the model's 1e-24 offset, then the
// gain computer at the host rate or raised (Rate). Whatever the stages keep
// lives in locals and goes back once; the sidechain is read only while the
// model listens to it.
template <class Loop, bool AddsOffset, class Rate, class Model, class Frames>
void runFrames(Model& m, Frames& frames, const double* sidechain, int nFrames) {
  Rate rate(m);
  Loop loop(m);
  Frames io = frames;
  const bool external = m.externalSidechain;
  for (int i = 0; i < nFrames; ++i) {
    Pair x = io.read(i);
    if constexpr (AddsOffset) x += 1e-24;
    const Pair side = external ? Dsp::LoadPair(sidechain + 2 * i) : Pair{};
    x = rate.Process(loop, x, side);
    io.write(i, x);
  }
  rate.Finish();
  loop.finish();
  frames = io;
}

template <class Loop, bool AddsOffset, class Model, class Frames>
void runGainComputer(Model& m, Frames& frames, const double* sidechain, int nFrames) {
  if (m.oversampling)
    runFrames<Loop, AddsOffset, Raised<Loop>>(m, frames, sidechain, nFrames);
  else
    runFrames<Loop, AddsOffset, HostRate<Loop>>(m, frames, sidechain, nFrames);
}

// One host block through a model: the analogue stage, the model's 1e-24
// offset, then the gain computer, any length. nFrames <= 0 leaves the block
// alone and reports 1.0; otherwise gainReduction is the smallest gain of
// the whole block. The analogue stage has a pass of its own over the block:
// its filters' state then stays in registers.
template <class Loop, bool AddsOffset, class Model, class Frames>
void process(Model& m, Frames& frames, int nFrames, const double* sidechain) {
  if (nFrames <= 0) {
    m.gainReduction = 1.0;
    return;
  }
  if (!m.analogue) {
    runGainComputer<Loop, AddsOffset>(m, frames, sidechain, nFrames);
    return;
  }
  BlockFrames staged{frames.block(nFrames)};
  m.analogueStage.setStereo(m.stereo);
  m.analogueStage.process(staged.frames, nFrames);
  RoutedFrames<BlockFrames, Frames> routed{staged, frames};
  runGainComputer<Loop, AddsOffset>(m, routed, sidechain, nFrames);
  frames = routed.sink;
}

// The gain computer alone over nFrames frames of a block, in place.
template <class Loop, class Model>
void compress(Model& m, double* main, const double* sidechain, int nFrames) {
  m.gainReduction = 1.0;
  if (nFrames <= 0) return;
  BlockFrames frames{main};
  runFrames<Loop, false, HostRate<Loop>>(m, frames, sidechain, nFrames);
}

// ---- Keeping the state finite ----
//
// One NaN or infinite sample from the host (or a finite one so large that
// the detector overflows) would otherwise stay in the recursive state for
// good: the track would go silent, or stop being compressed, until the
// plug-in is made again. So after every block the state is checked once;
// a finite block ends there, untouched. Otherwise each part that holds a
// NaN or an infinity goes back: the gain computer to its values from
// before the block (compression carries on where it was, with no new
// attack from silence), a filter history to silence; and the block's
// non-finite samples become silence.
//
// What is checked: the gain computer's running values, which every filter
// on the detector's way (high-pass, shelf, sidechain resampling) feeds in
// the same frame, and which the main signal feeds too while the detector
// listens to it. With the external sidechain, the last filter on the main
// signal's way is checked as well: a non-finite value anywhere on that way
// reaches it and stays in it. A main sample that meets no state at all on
// its way out (external sidechain, no analogue stage, no oversampling) is
// not looked for: it leaves at its own position and leaves nothing behind.

template <class Filter>
void clearIfNotFinite(Filter& filter) {
  if (!filter.HistoryIsFinite()) filter.ClearHistory();
}

// The main signal's way, while the detector does not listen to it.
template <class Model>
bool mainPathFinite(const Model& m) {
  if (!m.externalSidechain) return true;
  if (m.oversampling) return m.downsampleFilter.HistoryIsFinite();
  return !m.analogue || m.analogueStage.dcBlocker.historyIsFinite();
}

template <class Model>
void clearNonFiniteFilters(Model& m) {
  clearIfNotFinite(m.sidechainFilter);
  clearIfNotFinite(m.upsampleFilter);
  clearIfNotFinite(m.sidechainUpsampleFilter);
  clearIfNotFinite(m.downsampleFilter);
  m.analogueStage.clearNonFiniteHistory();
}

inline bool isFinite(double v) { return std::isfinite(v); }
inline bool isFinite(bool) { return true; }

// Made before a block, it keeps the gain computer's running values
// (Running: pointers to the model's members that carry from frame to
// frame); check, after the block, does the above. Detector filters of the
// model's own are handed to check to be cleared with the frame's.
template <class Model, auto... Running>
class FiniteGuard {
 public:
  explicit FiniteGuard(Model& m) : model(m), kept(m.*Running...) {}

  template <class Frames, class... Filters>
  void check(Frames& frames, int nFrames, Filters&... own) {
    const bool runningFinite = (isFinite(model.*Running) && ...);
    if (runningFinite && mainPathFinite(model)) return;
    if (!runningFinite) restore(std::index_sequence_for<decltype(Running)...>{});
    clearNonFiniteFilters(model);
    (clearIfNotFinite(own), ...);
    frames.silenceNonFinite(nFrames);
  }

 private:
  template <std::size_t... I>
  void restore(std::index_sequence<I...>) {
    ((model.*Running = std::get<I>(kept)), ...);
  }

  Model& model;
  std::tuple<std::remove_reference_t<decltype(std::declval<Model&>().*Running)>...> kept;
};

}  // namespace model_frame
