/*
 * Sets up and maps parameters for the VCA model, handing resampling, sidechain filter design and
 * the block loop to model_frame helpers. init fixes the host rate and must come before
 * setOversampling. setOversampling recomputes the attack, release and mean-square coefficients for
 * the working rate, three times the host rate when on. setAttack and setRelease turn normalised
 * positions into milliseconds.
 */
#include "models/VCACompressor.h"

#include <cmath>

namespace {
constexpr double kRmsSeconds = 0.0825;
constexpr int kType = 0;
constexpr bool kLowPeak = false;

using model_frame::coefFromProduct;
using model_frame::timeCoef;
}  // namespace

// The right-channel gain offset is drawn once, per instance.
VCACompressor::VCACompressor() { rightGainOffset = model_frame::drawRightGainOffset(); }

void VCACompressor::setStereo(bool on) { stereo = on; }

void VCACompressor::init(int rate) {
  sampleRate = rate;
  analogueStage.init(sampleRate, kLowPeak, kType);
  model_frame::setUpResampling(*this);
  // Example: at 48000 Hz the product is 48000 * 0.0825 = 3960.
  rmsCoef = coefFromProduct(static_cast<double>(rate) * kRmsSeconds);
  model_frame::designSidechain(*this);
}

void VCACompressor::setOversampling(bool on) {
  oversampling = on;
  // The host-rate product, raised by the factor afterwards.
  const double factor = on ? oversamplingFactor : 1;
  // Example: a 1 ms attack at 48 kHz with oversampling gives 48000 * 0.001 * 3 = 144.
  attackCoef = coefFromProduct(sampleRate * (attackMs / 1000.0) * factor);
  releaseCoef = coefFromProduct(sampleRate * (releaseMs / 1000.0) * factor);
  rmsCoef = coefFromProduct(sampleRate * kRmsSeconds * factor);
  // The stage runs on the host-rate block before upsampling.
  analogueStage.init(sampleRate, kLowPeak, kType);
  model_frame::designSidechain(*this);
}

void VCACompressor::setSidechainFilter(float x) { model_frame::setSidechainFilter(*this, x); }

void VCACompressor::setAttack(float x) {
  // Example: x = 0.5 gives 15.5 ms.
  attackMs = static_cast<double>(x) * 29.0 + 1.0;
  attackCoef = timeCoef(model_frame::workingRate(*this), attackMs);
}

void VCACompressor::setRelease(float x) {
  // Example: x = 0.5 gives 2050 ms.
  releaseMs = static_cast<double>(x) * 3900.0 + 100.0;
  releaseCoef = timeCoef(model_frame::workingRate(*this), releaseMs);
}

void VCACompressor::upsample(double* in, double* out, int nFrames, bool sidechain) {
  // The sidechain uses its own filter, so its history stays apart from the main signal's.
  model_frame::upsample(sidechain ? sidechainUpsampleFilter : upsampleFilter, in, out, nFrames, oversamplingFactor);
}

void VCACompressor::downsample(double* in, double* out, int nOversampledFrames) {
  model_frame::downsample(downsampleFilter, in, out, nOversampledFrames, oversamplingFactor);
}

void VCACompressor::process(double* main, int nFrames, double* sidechain) {
  // Wraps the raw buffer, so plain buffers and host channels share the one template path.
  model_frame::BlockFrames frames{main};
  process(frames, nFrames, sidechain);
}

void VCACompressor::compress(double* main, double* sidechain, int nFrames) {
  model_frame::compress<GainLoop>(*this, main, sidechain, nFrames);
}
