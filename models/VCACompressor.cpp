#include "models/VCACompressor.h"

#include <cmath>

namespace {
constexpr double kRmsSeconds = 0.0825;
constexpr bool kAddsOffset = true;
constexpr int kType = 0;
constexpr bool kLowPeak = false;

using model_frame::coefFromProduct;
using model_frame::timeCoef;
}  // namespace

VCACompressor::VCACompressor() { rightGainOffset = model_frame::drawRightGainOffset(); }

void VCACompressor::setStereo(bool on) { stereo = on; }

void VCACompressor::init(int rate) {
  sampleRate = rate;
  analogueStage.init(sampleRate, kLowPeak, kType);
  model_frame::setUpResampling(*this);
  rmsCoef = coefFromProduct(static_cast<double>(rate) * kRmsSeconds);
  model_frame::designSidechain(*this);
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
  model_frame::designSidechain(*this);
}

void VCACompressor::setSidechainFilter(float x) { model_frame::setSidechainFilter(*this, x); }

void VCACompressor::setAttack(float x) {
  attackMs = static_cast<double>(x) * 29.0 + 1.0;
  attackCoef = timeCoef(model_frame::workingRate(*this), attackMs);
}

void VCACompressor::setRelease(float x) {
  releaseMs = static_cast<double>(x) * 3900.0 + 100.0;
  releaseCoef = timeCoef(model_frame::workingRate(*this), releaseMs);
}

void VCACompressor::upsample(double* in, double* out, int nFrames, bool sidechain) {
  model_frame::upsample(sidechain ? sidechainUpsampleFilter : upsampleFilter, in, out, nFrames, oversamplingFactor);
}

void VCACompressor::downsample(double* in, double* out, int nOversampledFrames) {
  model_frame::downsample(downsampleFilter, in, out, nOversampledFrames, oversamplingFactor);
}

// The gain computer's per-frame step, with state and settings in locals for
// the loop; finish writes them back once.
class VCACompressor::GainLoop {
 public:
  explicit GainLoop(VCACompressor& model)
      : m(model),
        atk(model.attackCoef),
        rel(model.releaseCoef),
        rms(model.rmsCoef),
        rmsIn(1.0 - model.rmsCoef),
        thr(model.threshold),
        rat(model.ratio),
        offset(model.rightGainOffset),
        offsetRight(model.analogue && model.stereo),
        external(model.externalSidechain),
        highPass(model.sidechainFreq > 0.0),
        g(model.gain),
        env(model.envelope),
        ms(model.meanSquare),
        hp(model.sidechainFilter) {}

  // Inlined into every loop that runs it: the state must stay in registers.
  [[gnu::always_inline]] void frame(double& left, double& right, const double* side) {
    const double inL = left, inR = right;
    left = g * inL;
    right = (offsetRight ? offset + g : g) * inR;
    double d = external ? (side[0] + side[1]) * 0.5 : (inL + inR) * 0.5;
    if (highPass) hp.Process(&d);
    d = std::fabs(d);
    ms = d * d * rmsIn + ms * rms;
    const double level = std::sqrt(ms) * 1.41;
    const double c = level > env ? atk : rel;
    env = (1.0 - c) * level + c * env;
    double over = env - thr;
    if (!(over > 0.0)) over = 0.0;
    // With no threshold yet and a silent envelope the law is 0 / 0: no reduction.
    g = (thr == 0.0 && over == 0.0) ? 1.0 : (over / rat + thr) / (thr + over);
    if (smallest > g) smallest = g;
  }

  void finish() {
    m.gain = g;
    m.envelope = env;
    m.meanSquare = ms;
    m.gainReduction = smallest;
    hp.Finish();
  }

 private:
  VCACompressor& m;
  const double atk, rel, rms, rmsIn, thr, rat, offset;
  const bool offsetRight, external, highPass;
  double g, env, ms, smallest = 1.0;
  model_frame::SidechainFilter::FrameRunnerI hp;
};

namespace {
// What the guard keeps before each block: the gain computer's values that
// carry from block to block.
using Guard = model_frame::FiniteGuard<VCACompressor,
                                       &VCACompressor::gain,
                                       &VCACompressor::envelope,
                                       &VCACompressor::meanSquare>;
}  // namespace

void VCACompressor::process(double* main, int nFrames, double* sidechain) {
  Guard guard(*this);
  model_frame::process<GainLoop>(*this, main, nFrames, sidechain, kAddsOffset);
  guard.check(main, nFrames);
}

void VCACompressor::compress(double* main, double* sidechain, int nFrames) {
  gainReduction = 1.0;
  if (nFrames <= 0) return;
  model_frame::runGainLoop<GainLoop>(*this, main, sidechain, nFrames);
}
