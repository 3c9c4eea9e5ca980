// What the three compressor models share: the 3x resampling around the gain
// computer, the detector high-pass design, the right channel's gain offset
// and the order in which a block passes through a model. The models have no
// common base; each keeps these as its own members and calls in here.
#pragma once

#include <cmath>

#include "platform/dsp/Dsp.h"

namespace model_frame {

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

// The main frames of a block, where a model reads them and writes its
// results: here an interleaved stereo block, in place. Other kinds (the
// plug-in core's host channels) offer the same three operations:
//   read(i, l, r)   frame i as it enters the model;
//   write(i, l, r)  the model's result for frame i, always after read(i);
//   block(n)        all n frames read into an interleaved block that the
//                   model may change in place (the analogue stage works on
//                   blocks); the model then reads them from that block.
struct BlockFrames {
  double* frames;
  void read(int i, double& l, double& r) const {
    l = frames[2 * i];
    r = frames[2 * i + 1];
  }
  void write(int i, double l, double r) const {
    frames[2 * i] = l;
    frames[2 * i + 1] = r;
  }
  double* block(int) const { return frames; }
};

// Frames read from one place and written to another.
template <class Source, class Sink>
struct RoutedFrames {
  Source source;
  Sink sink;
  void read(int i, double& l, double& r) { source.read(i, l, r); }
  void write(int i, double l, double r) { sink.write(i, l, r); }
};

// The model's 1e-24 offset (VCA, OPTO) is added to each sample as it is read.
template <bool AddsOffset, class Frames>
inline void readFrame(Frames& frames, int i, double& l, double& r) {
  frames.read(i, l, r);
  if constexpr (AddsOffset) {
    l += 1e-24;
    r += 1e-24;
  }
}

// The gain computer over nFrames frames: Loop is the model's per-frame
// step. The sidechain is read, a frame per frame, only while the model
// takes its detector from it. The loops work on a copy of the frames
// (whatever they keep stays in registers) and hand it back once.
template <class Loop, bool AddsOffset = false, class Model, class Frames>
void runGainLoop(Model& m, Frames& frames, const double* sidechain, int nFrames) {
  Loop loop(m);
  Frames io = frames;
  const bool external = m.externalSidechain;
  for (int i = 0; i < nFrames; ++i) {
    double l, r;
    readFrame<AddsOffset>(io, i, l, r);
    loop.frame(l, r, external ? sidechain + 2 * i : nullptr);
    io.write(i, l, r);
  }
  loop.finish();
  frames = io;
}

// The oversampled chain frame by frame: for each host frame the raised
// frames pass the anti-imaging filter, the gain computer and the
// anti-aliasing filter before the next host frame starts. Every filter and
// the gain computer see the same samples in the same order as upsample,
// compress and downsample over the whole block, so the output is the same;
// interleaved, the CPU overlaps the filters with the serial gain loop, the
// samples stay in registers, and no work buffer limits the block length.
template <class Loop, bool AddsOffset, class Model, class Frames>
void runOversampledByFrame(Model& m, Frames& frames, const double* sidechain, int nFrames) {
  constexpr int f = Model::oversamplingFactor;
  const double gain = f;
  ResamplingFilter::FrameRunnerII up(m.upsampleFilter), sideUp(m.sidechainUpsampleFilter), down(m.downsampleFilter);
  const bool external = m.externalSidechain;
  Loop loop(m);
  Frames io = frames;
  double l[f], r[f], side[2 * f] = {};
  for (int i = 0; i < nFrames; ++i) {
    readFrame<AddsOffset>(io, i, l[0], r[0]);
    l[0] = gain * l[0];
    r[0] = gain * r[0];
    for (int k = 1; k < f; ++k) l[k] = r[k] = 0.0;
    for (int k = 0; k < f; ++k) up.Process(l[k], r[k]);
    if (external) {
      side[0] = gain * sidechain[2 * i];
      side[1] = gain * sidechain[2 * i + 1];
      for (int k = 1; k < f; ++k) side[2 * k] = side[2 * k + 1] = 0.0;
      for (int k = 0; k < f; ++k) sideUp.Process(side[2 * k], side[2 * k + 1]);
    }
    for (int k = 0; k < f; ++k) loop.frame(l[k], r[k], side + 2 * k);
    for (int k = 0; k < f; ++k) down.Process(l[k], r[k]);
    io.write(i, l[0], r[0]);
  }
  up.Finish();
  sideUp.Finish();
  down.Finish();
  loop.finish();
  frames = io;
}

// After the analogue stage: the gain computer at the host rate or between
// upsampling and downsampling.
template <class Loop, bool AddsOffset, class Model, class Frames>
void runGainComputer(Model& m, Frames& frames, const double* sidechain, int nFrames) {
  if (m.oversampling) {
    runOversampledByFrame<Loop, AddsOffset>(m, frames, sidechain, nFrames);
  } else {
    runGainLoop<Loop, AddsOffset>(m, frames, sidechain, nFrames);
  }
}

// One host block through a model: the analogue stage, the model's 1e-24
// offset, then the gain computer, any length. nFrames <= 0 leaves the block
// alone and reports 1.0; otherwise gainReduction is the smallest gain of
// the whole block.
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

}  // namespace model_frame
