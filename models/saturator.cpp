/*
 * Designs the saturator's 0.5 dB Chebyshev low-pass and keeps its settings; waveshaper hands each
 * block to the FrameRunner, one stereo frame at a time.
 */
#include "models/saturator.h"

saturator::saturator() = default;

void saturator::init(double newDrive, double newComponentL, double newComponentR) {
  lowPass.Reset();
  Dsp::Spec spec;
  // Order 4 fills both biquad stages of the cascade.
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
  Dsp::ProcessPairs(*this, block, nFrames);
}
