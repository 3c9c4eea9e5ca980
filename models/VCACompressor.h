// The "VCA" model: feed-forward RMS detector on the ungained input, an
// attack/release envelope, and threshold and ratio on linear amplitudes.
//
// All calls come from the plug-in core under its mutex. Before the first
// block the core runs init, then setOversampling (which computes the attack
// and release coefficients).
#pragma once

#include <emmintrin.h>

#include <cmath>

#include "models/analogue_block.h"
#include "models/model_frame.h"
#include "platform/dsp/Dsp.h"

class VCACompressor final {
 public:
  VCACompressor();

  virtual void setStereo(bool on);
  // sampleRate in Hz: the mean-square coefficient, the analogue stage and the filters.
  void init(int sampleRate);
  // 3x oversampling on or off; attack, release and mean-square coefficients
  // follow the working rate.
  void setOversampling(bool on);
  // x: normalised "Sidechain Filter" position, 0 to 1: cutoff x * 300 Hz,
  // 0 switches the detector high-pass off.
  void setSidechainFilter(float x);
  // x: normalised "Attack", 0 to 1: 1 to 30 ms.
  void setAttack(float x);
  // x: normalised "Release", 0 to 1: 100 to 4000 ms.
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

  double attackCoef = 0.0;
  double releaseCoef = 0.0;
  double ratio = 1.0;      // written by the core: the ratio itself, 1 to 20
  double threshold = 0.0;  // written by the core: linear amplitude
  double gain = 1.0;       // applied to the next frame
  double envelope = 0.0;
  double attackMs = 1.0;
  double releaseMs = 100.0;
  double meanSquare = 0.0;
  double rmsCoef = 0.0;        // 0.0825 s running mean square
  double sidechainFreq = 0.0;  // Hz; 0 switches the detector high-pass off
  int sampleRate = 44100;      // host rate, Hz
  bool analogue = false;       // written by the core: "Analog Emulation"
  bool stereo = false;
  bool externalSidechain = false;  // written by the core: "External Sidechain"
  double rightGainOffset = 0.0;    // added to the right gain while analogue and stereo
  double gainReduction = 1.0;      // read by the core: smallest gain of the last block
  analogue_block analogueStage;
  model_frame::ResamplingFilter upsampleFilter;
  model_frame::ResamplingFilter sidechainUpsampleFilter;
  model_frame::ResamplingFilter downsampleFilter;
  model_frame::SidechainFilter sidechainFilter;
  static constexpr int oversamplingFactor = 3;  // raised rate = 3 x host rate
  static constexpr bool kFeedForward = true;  // its detector reads the input before the gain
  bool oversampling = false;

 private:
  static constexpr bool kAddsOffset = true;  // 1e-24 on every sample after the analogue stage
  class GainLoop;
};

// The gain computer's per-frame step, with state and settings in locals for
// the loop; finish writes them back once.
class VCACompressor::GainLoop {
 public:
  [[gnu::always_inline]] explicit GainLoop(VCACompressor& model)
      : m(model),
        atk(model.attackCoef),
        rel(model.releaseCoef),
        atkIn(1.0 - model.attackCoef),
        relIn(1.0 - model.releaseCoef),
        rms(model.rmsCoef),
        rmsIn(1.0 - model.rmsCoef),
        thr(model.threshold),
        rat(model.ratio),
        offsets(model_frame::gainOffsets(model)),
        noThreshold(model.threshold == 0.0),
        external(model.externalSidechain),
        highPass(model.sidechainFreq > 0.0),
        g(model.gain),
        env(model.envelope),
        ms(model.meanSquare),
        hp(model.sidechainFilter) {}

  // Inlined into every loop that runs it: the state must stay in registers.
  [[gnu::always_inline]] void frame(Dsp::Pair& x, Dsp::Pair side) {
    const Dsp::Pair in = x;
    x = (Dsp::Splat(g) + offsets) * in;
    const Dsp::Pair pair = external ? side : in;
    double d = (pair[0] + pair[1]) * 0.5;
    if (highPass) d = hp.Process(d);
    d = std::fabs(d);
    ms = d * d * rmsIn + ms * rms;
    const double level = squareRoot(ms) * 1.41;
    // (1 - c) of each coefficient c is formed once per block.
    env = level > env ? atkIn * level + atk * env : relIn * level + rel * env;
    double over = env - thr;
    over = over > 0.0 ? over : 0.0;
    // With no threshold yet and a silent envelope the law is 0 / 0: no reduction.
    g = (noThreshold && over == 0.0) ? 1.0 : (over / rat + thr) / (thr + over);
    smallest = g < smallest ? g : smallest;
  }

  [[gnu::always_inline]] void finish() {
    m.gain = g;
    m.envelope = env;
    m.meanSquare = ms;
    m.gainReduction = smallest;
    hp.Finish();
  }

 private:
  // The square root as the instruction gives it: the library's call tests
  // its argument on every frame for the sake of errno.
  static double squareRoot(double v) {
    const __m128d x = _mm_set_sd(v);
    return _mm_cvtsd_f64(_mm_sqrt_sd(x, x));
  }

  VCACompressor& m;
  const double atk, rel, atkIn, relIn, rms, rmsIn, thr, rat;
  const Dsp::Pair offsets;
  const bool noThreshold, external, highPass;
  double g, env, ms, smallest = 1.0;
  model_frame::SidechainFilter::FrameRunnerI hp;
};

template <class Frames>
void VCACompressor::process(Frames& frames, int nFrames, const double* sidechain) {
  // Kept before the block: the gain computer's values that carry from
  // block to block.
  model_frame::FiniteGuard<VCACompressor,
                           &VCACompressor::gain,
                           &VCACompressor::envelope,
                           &VCACompressor::meanSquare>
      guard(*this);
  model_frame::process<GainLoop, kAddsOffset>(*this, frames, nFrames, sidechain);
  guard.check(frames, nFrames);
}
