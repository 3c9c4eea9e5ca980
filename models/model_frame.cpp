/*
 * Out-of-line helpers shared by the models: the random right-channel gain offset, the resampling
 * and detector high-pass designs, the block resampling passes and the silencing of non-finite
 * samples.
 */
#include "models/model_frame.h"

#include <cmath>
#include <cstdlib>

namespace model_frame {

double drawRightGainOffset() {
  const int k = std::rand() % 200 + 1;
  const double a = k / 100.0;
  // k = 150 gives +0.0075 and k = 50 gives -0.0025.
  return a > 1.0 ? a * 0.5 * 0.01 : -(a * 0.5 * 0.01);
}

void designResampling(ResamplingFilter& filter) {
  Dsp::Spec spec;
  spec.order = 6;
  spec.sampleRate = 1.0;
  spec.cutoffFrequency = 1.0 / 6.0;
  spec.stopBandDb = 9.0;
  filter.Setup(spec);
}

void designSidechain(SidechainFilter& filter, double cutoffHz, int workingRate) {
  Dsp::Spec spec;
  spec.order = 1;
  spec.sampleRate = 1.0;
  // Normalised to the working rate: 300 Hz at 132300 Hz gives about 0.00227.
  spec.cutoffFrequency = cutoffHz / workingRate;
  filter.Setup(spec);
}

void upsample(ResamplingFilter& filter, const double* in, double* out, int nFrames, int factor) {
  if (nFrames <= 0) return;
  const double gain = factor;
  double* o = out;
  for (int i = 0; i < nFrames; ++i, in += 2) {
    o[0] = gain * in[0];
    o[1] = gain * in[1];
    o += 2;
    for (int k = 1; k < factor; ++k, o += 2) o[0] = o[1] = 0.0;
  }
  // out must hold factor * nFrames frames.
  filter.ProcessII(factor * nFrames, out, 0);
}

void downsample(ResamplingFilter& filter, double* in, double* out, int nOversampledFrames, int factor) {
  if (nOversampledFrames <= 0) return;
  filter.ProcessII(nOversampledFrames, in, 0);
  // Integer division: 10 oversampled frames at factor 3 give 3 output frames, and the tenth is
  // filtered but dropped.
  const int nFrames = nOversampledFrames / factor;
  for (int j = 0; j < nFrames; ++j) {
    out[2 * j] = in[2 * factor * j];
    out[2 * j + 1] = in[2 * factor * j + 1];
  }
}

void silenceNonFinite(double* block, int nFrames) {
  for (int i = 0; i < 2 * nFrames; ++i) {
    if (!std::isfinite(block[i])) block[i] = 0.0;
  }
}

}  // namespace model_frame
