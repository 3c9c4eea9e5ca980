/*
 * Sets up and drives the OPTO model. init and setOversampling compute its three fixed time
 * constants and the detector shelf for the working rate, set the analogue stage up at the host
 * rate and redesign the detector high-pass. Blocks, resampling and the bare gain computer go
 * through model_frame, with GainLoop as the per-frame step. compress refreshes detectorScale
 * first, because otherwise only process does.
 */
#include "models/VintageOptoCompressor.h"

#include <cmath>

namespace {
constexpr double kAttackSeconds = 0.01;
constexpr double kFastReleaseSeconds = 0.06;
constexpr double kSlowReleaseSeconds = 0.6;
constexpr int kType = 2;
constexpr bool kLowPeak = true;

// exp(-1 / (rate * seconds)) with its argument and result rounded to single
// precision, as the time constants have always been.
double optoCoef(double rateTimesSeconds) {
  // Both the exponent and the result pass through float, so these coefficients carry a
  // single-precision rounding that model_frame::timeCoef does not.
  const float exponent = static_cast<float>(-1.0 / rateTimesSeconds);
  return static_cast<float>(std::exp(static_cast<double>(exponent)));
}

void setupShelf(Dsp::BiquadHighShelf<1>& shelf, double rate) { shelf.SetupFast(1000.0 / rate, 6.0, 0.5); }
}  // namespace

VintageOptoCompressor::VintageOptoCompressor() { rightGainOffset = model_frame::drawRightGainOffset(); }

void VintageOptoCompressor::setStereo(bool on) { stereo = on; }

void VintageOptoCompressor::init(double rate) {
  sampleRate = static_cast<int>(rate);
  // At 44100 Hz the product is 441, giving about 0.99774.
  attackCoef = optoCoef(rate * kAttackSeconds);
  fastReleaseCoef = optoCoef(rate * kFastReleaseSeconds);
  slowReleaseCoef = optoCoef(rate * kSlowReleaseSeconds);
  analogueStage.init(sampleRate, kLowPeak, kType);
  setupShelf(detectorShelf, rate);
  model_frame::setUpResampling(*this);
  model_frame::designSidechain(*this);
}

void VintageOptoCompressor::setOversampling(bool on) {
  oversampling = on;
  // The host-rate product, raised by the factor afterwards.
  const double factor = on ? oversamplingFactor : 1;
  // Uses the truncated sampleRate, unlike init: 48000 Hz with oversampling on gives 48000 * 0.01 *
  // 3 = 1440.
  attackCoef = optoCoef(sampleRate * kAttackSeconds * factor);
  fastReleaseCoef = optoCoef(sampleRate * kFastReleaseSeconds * factor);
  slowReleaseCoef = optoCoef(sampleRate * kSlowReleaseSeconds * factor);
  setupShelf(detectorShelf, model_frame::workingRate(*this));
  // The stage runs on the host-rate block before upsampling.
  analogueStage.init(sampleRate, kLowPeak, kType);
  model_frame::designSidechain(*this);
}

void VintageOptoCompressor::setSidechainFilter(float x) { model_frame::setSidechainFilter(*this, x); }

void VintageOptoCompressor::upsample(double* in, double* out, int nFrames, bool sidechain) {
  model_frame::upsample(sidechain ? sidechainUpsampleFilter : upsampleFilter, in, out, nFrames, oversamplingFactor);
}

void VintageOptoCompressor::downsample(double* in, double* out, int nOversampledFrames) {
  model_frame::downsample(downsampleFilter, in, out, nOversampledFrames, oversamplingFactor);
}

void VintageOptoCompressor::process(double* main, int nFrames, double* sidechain) {
  model_frame::BlockFrames frames{main};
  process(frames, nFrames, sidechain);
}

void VintageOptoCompressor::compress(double* main, double* sidechain, int nFrames) {
  // GainLoop copies detectorScale when it is built, so it must be set before the run starts.
  detectorScale = threshold * 450.0;
  model_frame::compress<GainLoop>(*this, main, sidechain, nFrames);
}
