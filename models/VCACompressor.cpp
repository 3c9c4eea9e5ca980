#include "models/VCACompressor.h"

#include <cmath>

namespace {
constexpr double kRmsSeconds = 0.0825;
constexpr bool kAddsOffset = true;
constexpr int kType = 0;
constexpr bool kLowPeak = false;

double coefFromProduct(double rateTimesSeconds) { return std::exp(-1.0 / rateTimesSeconds); }
// One-pole coefficient for a time in ms at rate Hz; ms / 1000 is formed first.
double timeCoef(double rate, double ms) { return coefFromProduct(rate * (ms / 1000.0)); }
}  // namespace

VCACompressor::VCACompressor() { rightGainOffset = model_frame::drawRightGainOffset(); }

void VCACompressor::setStereo(bool on) { stereo = on; }

void VCACompressor::init(int rate) {
  sampleRate = rate;
  analogueStage.init(sampleRate, kLowPeak, kType);
  oversamplingFactor = 3;
  model_frame::designResampling(upsampleFilter);
  model_frame::designResampling(sidechainUpsampleFilter);
  model_frame::designResampling(downsampleFilter);
  rmsCoef = coefFromProduct(static_cast<double>(rate) * kRmsSeconds);
  model_frame::designSidechain(sidechainFilter, sidechainFreq, workingRate());
}

void VCACompressor::setOversampling(bool on) {
  oversampling = on;
  // The host-rate product, raised by the factor afterwards.
  const double factor = on ? oversamplingFactor : 1;
  attackCoef = coefFromProduct(sampleRate * (attackMs / 1000.0) * factor);
  releaseCoef = coefFromProduct(sampleRate * (releaseMs / 1000.0) * factor);
  rmsCoef = coefFromProduct(sampleRate * kRmsSeconds * factor);
  // The stage runs on the host-rate block before upsampling.
  analogueStage.init(sampleRate, kLowPeak, kType);
  model_frame::designSidechain(sidechainFilter, sidechainFreq, workingRate());
}

void VCACompressor::setSidechainFilter(float x) {
  sidechainFreq = static_cast<double>(x) * 300.0;
  model_frame::designSidechain(sidechainFilter, sidechainFreq, workingRate());
}

void VCACompressor::setAttack(float x) {
  attackMs = static_cast<double>(x) * 29.0 + 1.0;
  attackCoef = timeCoef(workingRate(), attackMs);
}

void VCACompressor::setRelease(float x) {
  releaseMs = static_cast<double>(x) * 3900.0 + 100.0;
  releaseCoef = timeCoef(workingRate(), releaseMs);
}

void VCACompressor::process(double* main, int nFrames, double* sidechain) {
  model_frame::process(*this, main, nFrames, sidechain, kAddsOffset);
}

void VCACompressor::upsample(double* in, double* out, int nFrames, bool sidechain) {
  model_frame::upsample(sidechain ? sidechainUpsampleFilter : upsampleFilter, in, out, nFrames, oversamplingFactor);
}

void VCACompressor::downsample(double* in, double* out, int nOversampledFrames) {
  model_frame::downsample(downsampleFilter, in, out, nOversampledFrames, oversamplingFactor);
}

void VCACompressor::compress(double* main, double* sidechain, int nFrames) {
  gainReduction = 1.0;
  if (nFrames <= 0) return;

  // State and settings in locals for the loop; written back once.
  double g = gain, env = envelope, ms = meanSquare, smallest = 1.0;
  const double atk = attackCoef, rel = releaseCoef, rms = rmsCoef, rmsIn = 1.0 - rmsCoef;
  const double thr = threshold, rat = ratio;
  const bool offsetRight = analogue && stereo;
  const double offset = rightGainOffset;
  const bool external = externalSidechain;
  const bool highPass = sidechainFreq > 0.0;
  model_frame::SidechainFilter hp = sidechainFilter;

  for (int i = 0; i < nFrames; ++i, main += 2) {
    const double inL = main[0], inR = main[1];
    main[0] = g * inL;
    main[1] = (offsetRight ? offset + g : g) * inR;
    double d;
    if (external) {
      d = (sidechain[0] + sidechain[1]) * 0.5;
      sidechain += 2;
    } else {
      d = (inL + inR) * 0.5;
    }
    if (highPass) hp.ProcessI(1, &d, 0);
    d = std::fabs(d);
    ms = d * d * rmsIn + ms * rms;
    const double level = std::sqrt(ms) * 1.41;
    const double c = level > env ? atk : rel;
    env = (1.0 - c) * level + c * env;
    double over = env - thr;
    if (!(over > 0.0)) over = 0.0;
    // With no threshold yet and a silent envelope the law is 0 / 0: no reduction.
    g = (over == 0.0 && thr == 0.0) ? 1.0 : (over / rat + thr) / (thr + over);
    if (smallest > g) smallest = g;
  }

  gain = g;
  envelope = env;
  meanSquare = ms;
  gainReduction = smallest;
  if (highPass) sidechainFilter = hp;
}
