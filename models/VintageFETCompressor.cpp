#include "models/VintageFETCompressor.h"

#include <cmath>

namespace {
using model_frame::timeCoef;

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
  model_frame::setUpResampling(*this);
  model_frame::designSidechain(*this);
}

void VintageFETCompressor::setOversampling(bool on) {
  oversampling = on;
  const int w = model_frame::workingRate(*this);
  attackCoef = timeCoef(w, attackMs);
  releaseCoef = timeCoef(w, releaseMs);
  // The stage runs on the host-rate block before upsampling.
  analogueStage.init(sampleRate, kLowPeak, kType);
  model_frame::designSidechain(*this);
}

void VintageFETCompressor::setSidechainFilter(float x) { model_frame::setSidechainFilter(*this, x); }

void VintageFETCompressor::setAttack(float x) {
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

// The gain computer's per-frame step, with state and settings in locals for
// the loop; finish writes them back once.
class VintageFETCompressor::GainLoop {
 public:
  explicit GainLoop(VintageFETCompressor& model)
      : m(model),
        scale((model.threshold * model.ratio) * 400.0),
        atk(model.attackCoef),
        rel(model.releaseCoef),
        offset(model.rightGainOffset),
        offsetRight(model.analogue && model.stereo),
        external(model.externalSidechain),
        highPass(model.sidechainFreq > 0.0),
        g(model.gain),
        env(model.envelope),
        det(model.detector),
        hp(model.sidechainFilter) {}

  // Inlined into every loop that runs it: the state must stay in registers.
  [[gnu::always_inline]] void frame(double& left, double& right, const double* side) {
    const double l = g * left;
    left = l;
    det = l;
    const double gr = offsetRight ? offset + g : g;
    const double r = gr * right;
    right = r;
    det = det + r;
    if (external) det = (side[0] + side[1]) * 0.5;
    if (highPass) hp.Process(&det);
    det = std::fabs(det * scale);
    const double c = det > env ? atk : rel;
    env = (1.0 - c) * det + env * c;
    const double x = env * env * 2.0;
    double reduction = x / ((0.37011709966 * x) * x + 1.1605589854) + x * 0.1071000671;
    if (reduction > 1.0) reduction = 1.0;
    g = 1.0 - reduction;
    if (smallest > g) smallest = g;
  }

  void finish() {
    m.gain = g;
    m.envelope = env;
    m.detector = det;
    m.gainReduction = smallest;
    hp.Finish();
  }

 private:
  VintageFETCompressor& m;
  const double scale, atk, rel, offset;
  const bool offsetRight, external, highPass;
  double g, env, det, smallest = 1.0;
  model_frame::SidechainFilter::FrameRunnerI hp;
};

namespace {
// What the guard keeps before each block: the gain computer's values that
// carry from block to block.
using Guard = model_frame::FiniteGuard<VintageFETCompressor,
                                       &VintageFETCompressor::gain,
                                       &VintageFETCompressor::envelope,
                                       &VintageFETCompressor::detector>;
}  // namespace

void VintageFETCompressor::process(double* main, int nFrames, double* sidechain) {
  Guard guard(*this);
  model_frame::process<GainLoop>(*this, main, nFrames, sidechain, kAddsOffset);
  guard.check(main, nFrames);
}

void VintageFETCompressor::compress(double* main, double* sidechain, int nFrames) {
  gainReduction = 1.0;
  if (nFrames <= 0) return;
  model_frame::runGainLoop<GainLoop>(*this, main, sidechain, nFrames);
}
