// What the three compressor models share: the 3x resampling around the gain
// computer, the detector high-pass design, the right channel's gain offset
// and the order in which a block passes through a model. The models have no
// common base; each keeps these as its own members and calls in here.
#pragma once

#include <algorithm>

#include "platform/dsp/Dsp.h"

namespace model_frame {

// Stereo frames each oversampling work buffer holds: a host block of at most
// kOversampledFrames / 3 = 5461 frames fits while oversampling is on.
constexpr int kOversampledFrames = 16384;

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

// Zero-stuffing by factor (with the factor as gain, which makes up for the
// level the zeros lose), then the anti-imaging filter in place over `out`.
void upsample(ResamplingFilter& filter, const double* in, double* out, int nFrames, int factor);

// The anti-aliasing filter in place over `in`, then the first frame of
// every group of factor frames to `out`.
void downsample(ResamplingFilter& filter, double* in, double* out, int nOversampledFrames, int factor);

inline void addOffset(double* block, int nFrames) {
  for (int i = 0; i < 2 * nFrames; ++i) block[i] += 1e-24;
}

// One host block through a model: the analogue stage, the model's 1e-24
// offset, then the gain computer at the host rate or between upsampling and
// downsampling. A block longer than the work buffers take runs as
// consecutive pieces: every step carries its state across calls, so the
// output is that of one run, and gainReduction is the smallest gain of the
// whole block. nFrames <= 0 leaves the block alone and reports 1.0.
template <class Model>
void process(Model& m, double* main, int nFrames, double* sidechain, bool addsOffset) {
  if (nFrames <= 0) {
    m.gainReduction = 1.0;
    return;
  }
  const int f = m.oversamplingFactor;
  const int maxPiece = m.oversampling ? kOversampledFrames / f : nFrames;
  double smallest = 1.0;
  for (int done = 0; done < nFrames;) {
    const int n = std::min(maxPiece, nFrames - done);
    double* block = main + 2 * done;
    double* side = sidechain ? sidechain + 2 * done : nullptr;
    if (m.analogue) {
      m.analogueStage.setStereo(m.stereo);
      m.analogueStage.process(block, n);
    }
    if (addsOffset) addOffset(block, n);
    if (m.oversampling) {
      m.upsample(block, m.osBuffer, n, false);
      if (m.externalSidechain) m.upsample(side, m.osSidechainBuffer, n, true);
      m.compress(m.osBuffer, m.osSidechainBuffer, f * n);
      m.downsample(m.osBuffer, block, f * n);
    } else {
      m.compress(block, side, n);
    }
    if (m.gainReduction < smallest) smallest = m.gainReduction;
    done += n;
  }
  m.gainReduction = smallest;
}

}  // namespace model_frame
