// The analogue-emulation stage: offset, crosstalk, a 75 Hz lift, the
// saturator, a hard clip, a 10 Hz DC blocker and a -140 dBFS noise floor,
// in that order, over interleaved stereo blocks at the host rate.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "models/saturator.h"
#include "platform/dsp/Dsp.h"

// First-order DC-blocking high-pass, both channels:
//   y[n] = b0 x[n] + b1 x[n-1] + a1 y[n-1],  b0 = -b1 = (1 + d) / 2, a1 = d.
class dc_blocker {
 public:
  // Filters nFrames interleaved stereo frames in place; nFrames <= 0 does nothing.
  void process(double* block, int nFrames);
  bool historyIsFinite() const { return Dsp::AllFinite(y1) && Dsp::AllFinite(x1); }
  void clearHistory() { y1[0] = y1[1] = x1[0] = x1[1] = 0.0; }

  // The same filter one frame at a time, both channels at once, history in
  // locals until Finish.
  class FrameRunner {
   public:
    explicit FrameRunner(dc_blocker& d)
        : owner(d),
          b0(Dsp::Splat(d.b0)),
          b1(Dsp::Splat(d.b1)),
          a1(Dsp::Splat(d.a1)),
          x1{d.x1[0], d.x1[1]},
          y1{d.y1[0], d.y1[1]} {}
    // The input carries its own 1e-23 offset.
    [[gnu::always_inline]] Dsp::Pair Process(Dsp::Pair in) {
      const Dsp::Pair x = in + 1e-23;
      y1 = (b0 * x + b1 * x1) + a1 * y1;
      x1 = x;
      return y1;
    }
    void Finish() {
      owner.x1[0] = x1[0];
      owner.x1[1] = x1[1];
      owner.y1[0] = y1[0];
      owner.y1[1] = y1[1];
    }

   private:
    dc_blocker& owner;
    const Dsp::Pair b0, b1, a1;
    Dsp::Pair x1, y1;
  };

  double y1[2] = {0.0, 0.0};  // previous output, left and right
  double x1[2] = {0.0, 0.0};  // previous input (with its offset), left and right
  double b0 = 0.0;
  double b1 = 0.0;
  double a1 = 0.0;
};

class analogue_block final {
 public:
  analogue_block();

  // Sets the stage up for sampleRate (Hz) and a model type (0 VCA, 1 FET,
  // 2 OPTO; any other leaves the saturator as it is). Re-seeds rand() from
  // the clock and draws new component values; switches stereo off. Filter
  // histories and the noise generator run on.
  void init(int sampleRate, bool lowPeakOn, int type);
  virtual void setStereo(bool on);
  // Processes nFrames interleaved stereo frames in place, any length;
  // nFrames <= 0 changes nothing.
  void process(double* block, int nFrames);
  // Each filter history that holds a NaN or an infinity goes back to
  // silence; the others run on.
  void clearNonFiniteHistory();

  int sampleRate = 44100;
  dc_blocker dcBlocker;
  Dsp::BiquadPeak<2> lowPeak;
  bool lowPeakOn = false;
  double componentA = 0.0;  // 0.01 to 5.00 in steps of 0.01
  double componentB = 0.0;
  std::uint32_t noiseX1 = 0x67452301u;
  std::uint32_t noiseX2 = 0xefcdab89u;
  double noiseLevel = 4.656612873077393e-10;  // 2^-31: signed 32-bit to +-1
  bool stereo = false;  // crosstalk between the channels
  saturator sat;

 private:
  class OutputRunner;
};

// The stage's last three steps, one frame at a time, both channels as the
// lanes of a pair: the clip, the DC blocker and the noise.
class analogue_block::OutputRunner {
 public:
  explicit OutputRunner(analogue_block& a)
      : owner(a), blocker(a.dcBlocker), noiseScale(a.noiseLevel * 1e-7), noise1(a.noiseX1), noise2(a.noiseX2) {}
  Dsp::Pair Process(Dsp::Pair x) {
    x = blocker.Process(clip(x));
    // One noise value for both channels; the generator's word before the
    // step, read as signed, is the step's output.
    const double n = noiseScale * static_cast<std::int32_t>(noise2);
    noise1 ^= noise2;
    noise2 += noise1;
    return x + n;
  }
  void Finish() {
    blocker.Finish();
    owner.noiseX1 = noise1;
    owner.noiseX2 = noise2;
  }

 private:
  // Hard clip to [-1, 1], lane by lane; a NaN passes unchanged (minpd and
  // maxpd return their second operand unless the first one wins).
  static Dsp::Pair clip(Dsp::Pair v) { return _mm_max_pd(Dsp::Splat(-1.0), _mm_min_pd(Dsp::Splat(1.0), v)); }

  analogue_block& owner;
  dc_blocker::FrameRunner blocker;
  const double noiseScale;
  std::uint32_t noise1, noise2;
};
