#include "models/VintageOptoCompressor.h"

#include <cmath>

namespace {
constexpr double kAttackSeconds = 0.01;
constexpr double kFastReleaseSeconds = 0.06;
constexpr double kSlowReleaseSeconds = 0.6;
constexpr bool kAddsOffset = true;
constexpr int kType = 2;
constexpr bool kLowPeak = true;

// exp(-1 / (rate * seconds)) with its argument and result rounded to single
// precision, as the time constants have always been.
double optoCoef(double rateTimesSeconds) {
  const float exponent = static_cast<float>(-1.0 / rateTimesSeconds);
  return static_cast<float>(std::exp(static_cast<double>(exponent)));
}

void setupShelf(Dsp::BiquadHighShelf<1>& shelf, double rate) { shelf.SetupFast(1000.0 / rate, 6.0, 0.5); }
}  // namespace

VintageOptoCompressor::VintageOptoCompressor() { rightGainOffset = model_frame::drawRightGainOffset(); }

void VintageOptoCompressor::setStereo(bool on) { stereo = on; }

void VintageOptoCompressor::init(double rate) {
  sampleRate = static_cast<int>(rate);
  attackCoef = optoCoef(rate * kAttackSeconds);
  fastReleaseCoef = optoCoef(rate * kFastReleaseSeconds);
  slowReleaseCoef = optoCoef(rate * kSlowReleaseSeconds);
  analogueStage.init(sampleRate, kLowPeak, kType);
  setupShelf(detectorShelf, rate);
  oversamplingFactor = 3;
  model_frame::designResampling(upsampleFilter);
  model_frame::designResampling(sidechainUpsampleFilter);
  model_frame::designResampling(downsampleFilter);
  model_frame::designSidechain(sidechainFilter, sidechainFreq, workingRate());
}

void VintageOptoCompressor::setOversampling(bool on) {
  oversampling = on;
  // The host-rate product, raised by the factor afterwards.
  const double factor = on ? oversamplingFactor : 1;
  attackCoef = optoCoef(sampleRate * kAttackSeconds * factor);
  fastReleaseCoef = optoCoef(sampleRate * kFastReleaseSeconds * factor);
  slowReleaseCoef = optoCoef(sampleRate * kSlowReleaseSeconds * factor);
  setupShelf(detectorShelf, workingRate());
  // The stage runs on the host-rate block before upsampling.
  analogueStage.init(sampleRate, kLowPeak, kType);
  model_frame::designSidechain(sidechainFilter, sidechainFreq, workingRate());
}

void VintageOptoCompressor::setSidechainFilter(float x) {
  sidechainFreq = static_cast<double>(x) * 300.0;
  model_frame::designSidechain(sidechainFilter, sidechainFreq, workingRate());
}

void VintageOptoCompressor::process(double* main, int nFrames, double* sidechain) {
  model_frame::process(*this, main, nFrames, sidechain, kAddsOffset);
}

void VintageOptoCompressor::upsample(double* in, double* out, int nFrames, bool sidechain) {
  model_frame::upsample(sidechain ? sidechainUpsampleFilter : upsampleFilter, in, out, nFrames, oversamplingFactor);
}

void VintageOptoCompressor::downsample(double* in, double* out, int nOversampledFrames) {
  model_frame::downsample(downsampleFilter, in, out, nOversampledFrames, oversamplingFactor);
}

void VintageOptoCompressor::compress(double* main, double* sidechain, int nFrames) {
  detectorScale = threshold * 450.0;
  gainReduction = 1.0;
  if (nFrames <= 0) return;

  // State and settings in locals for the loop; written back once.
  double g = gain, env = envelope, level = releaseLevel, coef = currentCoef, smallest = 1.0;
  bool rising = attacking;
  const double atk = attackCoef, fast = fastReleaseCoef, slow = slowReleaseCoef, scale = detectorScale;
  const bool offsetRight = analogue && stereo;
  const double offset = rightGainOffset;
  const bool external = externalSidechain;
  const bool highPass = sidechainFreq > 0.0;
  model_frame::SidechainFilter hp = sidechainFilter;
  Dsp::BiquadHighShelf<1> shelf = detectorShelf;

  for (int i = 0; i < nFrames; ++i, main += 2) {
    const double l = g * main[0];
    main[0] = l;
    const double r = offsetRight ? (offset + g) * main[1] : main[1] * g;
    main[1] = r;
    double d = r + l;
    if (external) {
      d = (sidechain[1] + sidechain[0]) * 0.5;
      sidechain += 2;
    }
    if (highPass) hp.ProcessI(1, &d, 0);
    shelf.ProcessI(1, &d, 0);
    const double x = std::fabs(d * scale);
    if (x > env) {
      coef = atk;
      rising = true;
    } else {
      if (rising) level = env * 0.9;
      coef = env > level ? fast : slow;
      rising = false;
    }
    env = (1.0 - coef) * x + env * coef;
    double reduction = env / ((0.37011709966 * env) * env + 1.1605589854) + env * 0.1071000671;
    if (reduction > 1.0) reduction = 1.0;
    g = 1.0 - reduction;
    if (smallest > g) smallest = g;
  }

  gain = g;
  envelope = env;
  releaseLevel = level;
  currentCoef = coef;
  attacking = rising;
  gainReduction = smallest;
  if (highPass) sidechainFilter = hp;
  detectorShelf = shelf;
}
