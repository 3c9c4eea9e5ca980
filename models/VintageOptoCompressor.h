// The "OPTO" model: feedback detector through a +6 dB treble shelf, a fast
// attack and a two-stage, program-dependent release, and the FET model's
// curve applied to the envelope itself. No ratio and no time settings.
//
// All calls come from the plug-in core under its mutex. Before the first
// block the core runs init, then setOversampling.
#pragma once

#include <cmath>

#include "models/analogue_block.h"
#include "models/model_frame.h"
#include "platform/dsp/Dsp.h"

class VintageOptoCompressor final {
 public:
  VintageOptoCompressor();

  virtual void setStereo(bool on);
  // sampleRate in Hz (kept truncated to an integer): the time constants and
  // the shelf for that rate, the analogue stage and the filters.
  void init(double sampleRate);
  // 3x oversampling on or off; time constants and shelf follow the working rate.
  void setOversampling(bool on);
  // x: normalised "Sidechain Filter" position, 0 to 1: cutoff x * 300 Hz,
  // 0 switches the detector high-pass off.
  void setSidechainFilter(float x);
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
  int sampleRate = 44100;  // host rate, Hz
  double gain = 1.0;       // applied to the next frame
  double attackCoef = 0.0;       // 10 ms
  double fastReleaseCoef = 0.0;  // 60 ms, down to releaseLevel
  double slowReleaseCoef = 0.0;  // 600 ms, below it
  double currentCoef = 0.0;
  double envelope = 0.0;
  double releaseLevel = 0.0;  // 0.9 of the envelope where the last fall began
  bool attacking = false;     // the last frame rose above the envelope
  double threshold = 0.0;     // written by the core: linear factor scaling the detector
  static constexpr int oversamplingFactor = 3;  // raised rate = 3 x host rate
  static constexpr bool kFeedForward = false;  // its detector reads the gained output
  double rightGainOffset = 0.0;  // added to the right gain while analogue and stereo
  double gainReduction = 1.0;    // read by the core: smallest gain of the last block
  double sidechainFreq = 0.0;    // Hz; 0 switches the detector high-pass off
  bool analogue = false;         // written by the core: "Analog Emulation"
  analogue_block analogueStage;
  Dsp::BiquadHighShelf<1> detectorShelf;
  model_frame::ResamplingFilter upsampleFilter;
  model_frame::ResamplingFilter sidechainUpsampleFilter;
  model_frame::ResamplingFilter downsampleFilter;
  model_frame::SidechainFilter sidechainFilter;
  double detectorScale = 0.0;  // threshold * 450, refreshed by every block
  bool stereo = false;
  bool externalSidechain = false;  // written by the core: "External Sidechain"

 private:
  static constexpr bool kAddsOffset = true;  // 1e-24 on every sample after the analogue stage
  class GainLoop;
};

// The gain computer's per-frame step, with state and settings in locals for
// the loop; finish writes them back once. The detector scale is the one
// the block started with.
class VintageOptoCompressor::GainLoop {
 public:
  [[gnu::always_inline]] explicit GainLoop(VintageOptoCompressor& model)
      : m(model),
        atk(model.attackCoef),
        fast(model.fastReleaseCoef),
        slow(model.slowReleaseCoef),
        scale(model.detectorScale),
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
  [[gnu::always_inline]] void frame(Dsp::Pair& x, Dsp::Pair side) {
    const double l = g * x[0];
    const double r = offsetRight ? (offset + g) * x[1] : x[1] * g;
    x = Dsp::Pair{l, r};
    double d = external ? (side[1] + side[0]) * 0.5 : r + l;
    if (highPass) d = hp.Process(d);
    d = shelf.Process(d);
    const double v = std::fabs(d * scale);
    if (v > env) {
      coef = atk;
      rising = true;
    } else {
      if (rising) level = env * 0.9;
      coef = env > level ? fast : slow;
      rising = false;
    }
    env = (1.0 - coef) * v + env * coef;
    double reduction = env / ((0.37011709966 * env) * env + 1.1605589854) + env * 0.1071000671;
    if (reduction > 1.0) reduction = 1.0;
    g = 1.0 - reduction;
    smallest = g < smallest ? g : smallest;
  }

  [[gnu::always_inline]] void finish() {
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

template <class Frames>
void VintageOptoCompressor::process(Frames& frames, int nFrames, const double* sidechain) {
  // Every block takes the threshold in force, an empty one too.
  detectorScale = threshold * 450.0;
  // Kept before the block: the gain computer's values that carry from
  // block to block.
  model_frame::FiniteGuard<VintageOptoCompressor,
                           &VintageOptoCompressor::gain,
                           &VintageOptoCompressor::envelope,
                           &VintageOptoCompressor::releaseLevel,
                           &VintageOptoCompressor::currentCoef,
                           &VintageOptoCompressor::attacking>
      guard(*this);
  model_frame::process<GainLoop, kAddsOffset>(*this, frames, nFrames, sidechain);
  guard.check(frames, nFrames, detectorShelf);
}
