#include "models/VintageFETCompressor.h"

#include <cmath>

namespace {
// One-pole coefficient for a time in ms at rate Hz; ms / 1000 is formed first.
double timeCoef(double rate, double ms) { return std::exp(-1.0 / (rate * (ms / 1000.0))); }

constexpr bool kAddsOffset = false;  // this model takes the block as the stage left it
constexpr int kType = 1;
constexpr bool kLowPeak = true;
}  // namespace

VintageFETCompressor::VintageFETCompressor() { rightGainOffset = model_frame::drawRightGainOffset(); }

void VintageFETCompressor::setStereo(bool on) { stereo = on; }

void VintageFETCompressor::init(double rate) {
  sampleRate = static_cast<int>(rate);
  attackCoef = timeCoef(rate, attackMs);
  releaseCoef = timeCoef(rate, releaseMs);
  analogueStage.init(sampleRate, kLowPeak, kType);
  oversamplingFactor = 3;
  model_frame::designResampling(upsampleFilter);
  model_frame::designResampling(sidechainUpsampleFilter);
  model_frame::designResampling(downsampleFilter);
  model_frame::designSidechain(sidechainFilter, sidechainFreq, workingRate());
}

void VintageFETCompressor::setOversampling(bool on) {
  oversampling = on;
  const int w = workingRate();
  attackCoef = timeCoef(w, attackMs);
  releaseCoef = timeCoef(w, releaseMs);
  // The stage runs on the host-rate block before upsampling.
  analogueStage.init(sampleRate, kLowPeak, kType);
  model_frame::designSidechain(sidechainFilter, sidechainFreq, w);
}

void VintageFETCompressor::setSidechainFilter(float x) {
  sidechainFreq = static_cast<double>(x) * 300.0;
  model_frame::designSidechain(sidechainFilter, sidechainFreq, workingRate());
}

void VintageFETCompressor::setAttack(float x) {
  attackMs = static_cast<double>(x) * 0.78 * 1.5 + 0.03;
  attackCoef = timeCoef(workingRate(), attackMs);
}

void VintageFETCompressor::setRelease(float x) {
  releaseMs = static_cast<double>(x) * 1150.0 * 1.3 + 65.0;
  releaseCoef = timeCoef(workingRate(), releaseMs);
}

void VintageFETCompressor::process(double* main, int nFrames, double* sidechain) {
  model_frame::process(*this, main, nFrames, sidechain, kAddsOffset);
}

void VintageFETCompressor::upsample(double* in, double* out, int nFrames, bool sidechain) {
  model_frame::upsample(sidechain ? sidechainUpsampleFilter : upsampleFilter, in, out, nFrames, oversamplingFactor);
}

void VintageFETCompressor::downsample(double* in, double* out, int nOversampledFrames) {
  model_frame::downsample(downsampleFilter, in, out, nOversampledFrames, oversamplingFactor);
}

void VintageFETCompressor::compress(double* main, double* sidechain, int nFrames) {
  const double scale = (threshold * ratio) * 400.0;
  gainReduction = 1.0;
  if (nFrames <= 0) return;

  // State and settings in locals for the loop; written back once.
  double g = gain, env = envelope, det = detector, smallest = 1.0;
  const double atk = attackCoef, rel = releaseCoef;
  const bool offsetRight = analogue && stereo;
  const double offset = rightGainOffset;
  const bool external = externalSidechain;
  const bool highPass = sidechainFreq > 0.0;
  model_frame::SidechainFilter hp = sidechainFilter;

  for (int i = 0; i < nFrames; ++i, main += 2) {
    const double l = g * main[0];
    main[0] = l;
    det = l;
    const double gr = offsetRight ? offset + g : g;
    const double r = gr * main[1];
    main[1] = r;
    det = det + r;
    if (external) {
      det = (sidechain[0] + sidechain[1]) * 0.5;
      sidechain += 2;
    }
    if (highPass) hp.ProcessI(1, &det, 0);
    det = std::fabs(det * scale);
    const double c = det > env ? atk : rel;
    env = (1.0 - c) * det + env * c;
    const double x = env * env * 2.0;
    double reduction = x / ((0.37011709966 * x) * x + 1.1605589854) + x * 0.1071000671;
    if (reduction > 1.0) reduction = 1.0;
    g = 1.0 - reduction;
    if (smallest > g) smallest = g;
  }

  gain = g;
  envelope = env;
  detector = det;
  gainReduction = smallest;
  if (highPass) sidechainFilter = hp;
}
