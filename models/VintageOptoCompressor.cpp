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
  model_frame::setUpResampling(*this);
  model_frame::designSidechain(*this);
}

void VintageOptoCompressor::setOversampling(bool on) {
  oversampling = on;
  // The host-rate product, raised by the factor afterwards.
  const double factor = on ? oversamplingFactor : 1;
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

// The gain computer's per-frame step, with state and settings in locals for
// the loop; finish writes them back once. The detector scale is taken from
// the threshold when the loop starts.
class VintageOptoCompressor::GainLoop {
 public:
  explicit GainLoop(VintageOptoCompressor& model)
      : m(model),
        atk(model.attackCoef),
        fast(model.fastReleaseCoef),
        slow(model.slowReleaseCoef),
        scale(model.detectorScale = model.threshold * 450.0),
        offset(model.rightGainOffset),
        offsetRight(model.analogue && model.stereo),
        external(model.externalSidechain),
        highPass(model.sidechainFreq > 0.0),
        g(model.gain),
        env(model.envelope),
        level(model.releaseLevel),
        coef(model.currentCoef),
        rising(model.attacking),
        hp(model.sidechainFilter),
        shelf(model.detectorShelf) {}

  // Inlined into every loop that runs it: the state must stay in registers.
  [[gnu::always_inline]] void frame(double& left, double& right, const double* side) {
    const double l = g * left;
    left = l;
    const double r = offsetRight ? (offset + g) * right : right * g;
    right = r;
    double d = external ? (side[1] + side[0]) * 0.5 : r + l;
    if (highPass) hp.Process(&d);
    shelf.Process(&d);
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

  void finish() {
    m.gain = g;
    m.envelope = env;
    m.releaseLevel = level;
    m.currentCoef = coef;
    m.attacking = rising;
    m.gainReduction = smallest;
    hp.Finish();
    shelf.Finish();
  }

 private:
  VintageOptoCompressor& m;
  const double atk, fast, slow, scale, offset;
  const bool offsetRight, external, highPass;
  double g, env, level, coef, smallest = 1.0;
  bool rising;
  model_frame::SidechainFilter::FrameRunnerI hp;
  Dsp::BiquadHighShelf<1>::FrameRunnerI shelf;
};

namespace {
// What the guard keeps before each block: the gain computer's values that
// carry from block to block.
using Guard = model_frame::FiniteGuard<VintageOptoCompressor,
                                       &VintageOptoCompressor::gain,
                                       &VintageOptoCompressor::envelope,
                                       &VintageOptoCompressor::releaseLevel,
                                       &VintageOptoCompressor::currentCoef,
                                       &VintageOptoCompressor::attacking>;
}  // namespace

void VintageOptoCompressor::process(double* main, int nFrames, double* sidechain) {
  Guard guard(*this);
  model_frame::process<GainLoop>(*this, main, nFrames, sidechain, kAddsOffset);
  guard.check(main, nFrames, detectorShelf);
}

void VintageOptoCompressor::compress(double* main, double* sidechain, int nFrames) {
  detectorScale = threshold * 450.0;
  gainReduction = 1.0;
  if (nFrames <= 0) return;
  model_frame::runGainLoop<GainLoop>(*this, main, sidechain, nFrames);
}
