#include "models/saturator.h"

#include <cstring>

saturator::saturator() = default;

void saturator::init(double newDrive, double newComponentL, double newComponentR) {
  lowPass.Reset();
  Dsp::Spec spec;
  spec.order = 4;
  spec.sampleRate = 1.0;
  spec.cutoffFrequency = 0.064;
  spec.passbandRippleDb = 0.5;
  lowPass.Setup(spec);
  drive = newDrive;
  componentL = newComponentL;
  componentR = newComponentR;
  stereo = false;
}

void saturator::setStereo(bool on) { stereo = on; }

void saturator::waveshaper(double* block, int nFrames) {
  if (nFrames <= 0) return;
  // Each frame is low-passed into its copy and shaped at once: the filter
  // sees the same samples in the same order as over a copy of the whole
  // block, so the output is the same, and no buffer limits the length.
  Dsp::ChebyILowPass<4, 2>::FrameRunnerI filter(lowPass);
  const Weights w = weights();
  const double scaleL = stereo ? componentL * 0.01 + 1.0 : 1.0;
  const double scaleR = stereo ? componentR * 0.01 + 1.0 : 1.0;
#if defined(__GNUC__)
  // Both channels of a frame at once, lane by lane.
  const Dsp::Pair scale = {scaleL, scaleR};
  for (int i = 0; i < nFrames; ++i) {
    double copy[2] = {block[2 * i], block[2 * i + 1]};
    filter.Process(copy);
    Dsp::Pair x, c;
    std::memcpy(&x, block + 2 * i, sizeof x);
    std::memcpy(&c, copy, sizeof c);
    if (stereo) c *= scale;
    x = shape(x, c, w);
    std::memcpy(block + 2 * i, &x, sizeof x);
  }
#else
  for (int i = 0; i < nFrames; ++i) {
    double c[2] = {block[2 * i], block[2 * i + 1]};
    filter.Process(c);
    if (stereo) {
      c[0] *= scaleL;
      c[1] *= scaleR;
    }
    block[2 * i] = shape(block[2 * i], c[0], w);
    block[2 * i + 1] = shape(block[2 * i + 1], c[1], w);
  }
#endif
  filter.Finish();
}
