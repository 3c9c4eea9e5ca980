// The "FET" model: feedback detector on the sum of the two gained samples,
// attack/release envelope and a fitted gain curve.
//
// All calls come from the plug-in core under its mutex. Before the first
// block the core runs init, then setOversampling.
#pragma once

#include <cmath>

#include "models/analogue_block.h"
#include "models/model_frame.h"
#include "platform/dsp/Dsp.h"

class VintageFETCompressor final {
 public:
  VintageFETCompressor();

  virtual void setStereo(bool on);
  // sampleRate in Hz (kept truncated to an integer); computes the times'
  // coefficients for that rate, sets up the analogue stage and the filters.
  void init(double sampleRate);
  // 3x oversampling on or off; coefficients follow the working rate.
  void setOversampling(bool on);
  // x: normalised "Sidechain Filter" position, 0 to 1: cutoff x * 300 Hz,
  // 0 switches the detector high-pass off.
  void setSidechainFilter(float x);
  // x: normalised "Attack", 0 to 1: 0.03 to 1.2 ms.
  void setAttack(float x);
  // x: normalised "Release", 0 to 1: 65 to 1560 ms.
  void setRelease(float x);
  // Compresses nFrames interleaved stereo frames of main in place, any
  // length. sidechain: nFrames interleaved stereo frames, read only while
  // externalSidechain is on (it may be null otherwise). Leaves the block's
  // smallest gain in gainReduction.
  void process(double* main, int nFrames, double* sidechain);
  // The same over frames that come from and go to elsewhere (see
  // model_frame::BlockFrames): the plug-in core's host channels.
  template <class Frames>
  void process(Frames& frames, int nFrames, const double* sidechain);
  void upsample(double* in, double* out, int nFrames, bool sidechain);
  void downsample(double* in, double* out, int nOversampledFrames);
  // The gain computer over nFrames frames at the working rate.
  void compress(double* main, double* sidechain, int nFrames);

  bool oversampling = false;
  double attackCoef = 0.0;
  double releaseCoef = 0.0;
  int sampleRate = 44100;  // host rate, Hz
  double attackMs = static_cast<double>(0.02f);
  double releaseMs = 50.0;
  double ratio = 0.0;      // written by the core: "Ratio" position, 0 to 1
  double gain = 1.0;       // applied to the next frame
  double detector = 0.0;   // the current frame's detector value
  double envelope = 0.0;
  double threshold = 0.0;  // written by the core: linear factor scaling the detector
  analogue_block analogueStage;
  bool analogue = false;   // written by the core: "Analog Emulation"
  static constexpr int oversamplingFactor = 3;  // raised rate = 3 x host rate
  static constexpr bool kFeedForward = false;  // its detector reads the gained output
  double rightGainOffset = 0.0;  // added to the right gain while analogue and stereo
  model_frame::ResamplingFilter upsampleFilter;
  model_frame::ResamplingFilter sidechainUpsampleFilter;
  model_frame::ResamplingFilter downsampleFilter;
  double gainReduction = 1.0;  // read by the core: smallest gain of the last block
  bool stereo = false;
  bool externalSidechain = false;  // written by the core: "External Sidechain"
  model_frame::SidechainFilter sidechainFilter;
  double sidechainFreq = 0.0;  // Hz; 0 switches the detector high-pass off

 private:
  static constexpr bool kAddsOffset = false;  // the block as the analogue stage left it
  class GainLoop;
};

// The gain computer's per-frame step, with state and settings in locals for
// the loop; finish writes them back once.
class VintageFETCompressor::GainLoop {
 public:
  [[gnu::always_inline]] explicit GainLoop(VintageFETCompressor& model)
      : m(model),
        scale((model.threshold * model.ratio) * 400.0),
        atk(model.attackCoef),
        rel(model.releaseCoef),
        atkIn(1.0 - model.attackCoef),
        relIn(1.0 - model.releaseCoef),
        offset(model.rightGainOffset),
        offsetRight(model.analogue && model.stereo),
        external(model.externalSidechain),
        highPass(model.sidechainFreq > 0.0),
        g(model.gain),
        env(model.envelope),
        det(model.detector),
        hp(model.sidechainFilter) {}

  // Inlined into every loop that runs it: the state must stay in registers.
  [[gnu::always_inline]] void frame(Dsp::Pair& x, Dsp::Pair side) {
    const double l = g * x[0];
    det = l;
    const double gr = offsetRight ? offset + g : g;
    const double r = gr * x[1];
    x = Dsp::Pair{l, r};
    det = det + r;
    if (external) det = (side[0] + side[1]) * 0.5;
    if (highPass) det = hp.Process(det);
    det = std::fabs(det * scale);
    // The envelope each coefficient c gives, (1 - c) formed once per block.
    const double attacked = atkIn * det + env * atk;
    const double released = relIn * det + env * rel;
    env = det > env ? attacked : released;
    const double x2 = env * env * 2.0;
    double reduction = x2 / ((0.37011709966 * x2) * x2 + 1.1605589854) + x2 * 0.1071000671;
    if (reduction > 1.0) reduction = 1.0;
    g = 1.0 - reduction;
    smallest = g < smallest ? g : smallest;
  }

  [[gnu::always_inline]] void finish() {
    m.gain = g;
    m.envelope = env;
    m.detector = det;
    m.gainReduction = smallest;
    hp.Finish();
  }

 private:
  VintageFETCompressor& m;
  const double scale, atk, rel, atkIn, relIn, offset;
  const bool offsetRight, external, highPass;
  double g, env, det, smallest = 1.0;
  model_frame::SidechainFilter::FrameRunnerI hp;
};

template <class Frames>
void VintageFETCompressor::process(Frames& frames, int nFrames, const double* sidechain) {
  // Kept before the block: the gain computer's values that carry from
  // block to block.
  model_frame::FiniteGuard<VintageFETCompressor,
                           &VintageFETCompressor::gain,
                           &VintageFETCompressor::envelope,
                           &VintageFETCompressor::detector>
      guard(*this);
  model_frame::process<GainLoop, kAddsOffset>(*this, frames, nFrames, sidechain);
  guard.check(frames, nFrames);
}
