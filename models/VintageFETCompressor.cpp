/*
 * Drives the FET model's settings and blocks. init and setOversampling recompute the attack and
 * release coefficients for the working rate, set the analogue stage up at the host rate and
 * redesign the detector high-pass. The knob setters turn a position into milliseconds and then
 * into a coefficient. Blocks and resampling go through model_frame, with GainLoop as the per-frame
 * step.
 */
#include "models/VintageFETCompressor.h"

#include <cmath>

namespace {
using model_frame::timeCoef;

constexpr int kType = 1;
constexpr bool kLowPeak = true;
}  // namespace

VintageFETCompressor::VintageFETCompressor() { rightGainOffset = model_frame::drawRightGainOffset(); }

void VintageFETCompressor::setStereo(bool on) { stereo = on; }

void VintageFETCompressor::init(double rate) {
  sampleRate = static_cast<int>(rate);
  // Uses the untruncated rate and ignores the oversampling flag; the setOversampling that follows
  // init recomputes both coefficients for the working rate.
  attackCoef = timeCoef(rate, attackMs);
  releaseCoef = timeCoef(rate, releaseMs);
  analogueStage.init(sampleRate, kLowPeak, kType);
  model_frame::setUpResampling(*this);
  model_frame::designSidechain(*this);
}

void VintageFETCompressor::setOversampling(bool on) {
  oversampling = on;
  // Read after the flag changes, so at 48000 Hz with oversampling on the coefficients are formed
  // for 144000 Hz.
  const int w = model_frame::workingRate(*this);
  attackCoef = timeCoef(w, attackMs);
  releaseCoef = timeCoef(w, releaseMs);
  // The stage runs on the host-rate block before upsampling.
  analogueStage.init(sampleRate, kLowPeak, kType);
  model_frame::designSidechain(*this);
}

void VintageFETCompressor::setSidechainFilter(float x) { model_frame::setSidechainFilter(*this, x); }

void VintageFETCompressor::setAttack(float x) {
  // x = 0.5 gives 0.5 * 1.17 + 0.03 = 0.615 ms.
  attackMs = static_cast<double>(x) * 0.78 * 1.5 + 0.03;
  attackCoef = timeCoef(model_frame::workingRate(*this), attackMs);
}

void VintageFETCompressor::setRelease(float x) {
  releaseMs = static_cast<double>(x) * 1150.0 * 1.3 + 65.0;
  releaseCoef = timeCoef(model_frame::workingRate(*this), releaseMs);
}

void VintageFETCompressor::upsample(double* in, double* out, int nFrames, bool sidechain) {
  model_frame::upsample(sidechain ? sidechainUpsampleFilter : upsampleFilter, in, out, nFrames, oversamplingFactor);
}

void VintageFETCompressor::downsample(double* in, double* out, int nOversampledFrames) {
  model_frame::downsample(downsampleFilter, in, out, nOversampledFrames, oversamplingFactor);
}

void VintageFETCompressor::process(double* main, int nFrames, double* sidechain) {
  model_frame::BlockFrames frames{main};
  process(frames, nFrames, sidechain);
}

void VintageFETCompressor::compress(double* main, double* sidechain, int nFrames) {
  // Always at the host rate, with no 1e-24 offset and no finite check, whatever the oversampling
  // flag says.
  model_frame::compress<GainLoop>(*this, main, sidechain, nFrames);
}
