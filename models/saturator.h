// The waveshaping step of the analogue stage: adds to each sample an
// eighth-order polynomial of a low-passed copy of the signal.
#pragma once

#include "platform/dsp/Dsp.h"
#include "platform/variant.h"

class saturator final {
 public:
  saturator();

  // Designs the low-pass (its cutoff is 0.064 of whatever rate the blocks
  // arrive at), keeps the three values and switches stereo off. The filter
  // history runs on.
  void init(double drive, double componentL, double componentR);
  virtual void setStereo(bool on);
  // Shapes nFrames interleaved stereo frames in place, any length; nFrames
  // <= 0 does nothing. The low-passed copy of each frame lives only while
  // that frame is shaped.
  void waveshaper(double* block, int nFrames);

  // The waveshaper one frame at a time, both channels as the lanes of a
  // pair: the low-pass sees the same samples in the same order as over a
  // copy of the whole block, so the output is the same, and no buffer
  // limits the length. The filter history lives in locals until Finish.
  class FrameRunner;

  Dsp::ChebyILowPass<4, 2> lowPass;
  double drive = 0.0;       // weight of the even-order terms
  double componentL = 0.0;  // 0.01 to 5.00: raises the left copy by componentL %
  double componentR = 0.0;
  bool stereo = false;      // per-channel scaling of the low-passed copy

 private:
  // The odd-order weights, and the c^8 weight, differ between the Windows and
  // the Mac builds; the Mac c^8 term does not scale with drive.
  static constexpr double kC3 = kt::kMacBuild ? -0.33 : -0.15;
  static constexpr double kC5 = kt::kMacBuild ? -0.15 : -0.075;
  static constexpr double kC7 = -0.037;
  static constexpr double kMacC8 = 0.017;

  // The even-order weights, formed once per call, one for each lane.
  struct Weights {
    Dsp::Pair w2, w4, w6, w8;
  };
  Weights weights() const {
    const double w8 = kt::kMacBuild ? kMacC8 : drive * 0.0625;
    return {Dsp::Splat(drive * 0.5), Dsp::Splat(drive * 0.25), Dsp::Splat(drive * 0.125), Dsp::Splat(w8)};
  }

  // x plus the polynomial of the filtered sample c, the terms added in
  // order of their power, lane by lane.
  static Dsp::Pair shape(Dsp::Pair x, Dsp::Pair c, const Weights& w) {
    const Dsp::Pair c2 = c * c;
    const Dsp::Pair c3 = c * c2;
    const Dsp::Pair c4 = c2 * c2;
    const Dsp::Pair c5 = c3 * c2;
    const Dsp::Pair c6 = c4 * c2;
    const Dsp::Pair c7 = c5 * c2;
    const Dsp::Pair c8 = c5 * c3;
    return x + w.w2 * c2 + kC3 * c3 + w.w4 * c4 + kC5 * c5 + w.w6 * c6 + kC7 * c7 + w.w8 * c8;
  }
};

class saturator::FrameRunner {
 public:
  explicit FrameRunner(saturator& s)
      : filter(s.lowPass),
        w(s.weights()),
        stereo(s.stereo),
        scale{s.stereo ? s.componentL * 0.01 + 1.0 : 1.0, s.stereo ? s.componentR * 0.01 + 1.0 : 1.0} {}
  [[gnu::always_inline]] Dsp::Pair Process(Dsp::Pair x) {
    Dsp::Pair c = filter.Process(x);
    if (stereo) c *= scale;
    return shape(x, c, w);
  }
  void Finish() { filter.Finish(); }

 private:
  Dsp::ChebyILowPass<4, 2>::FrameRunnerI filter;
  const Weights w;
  const bool stereo;
  const Dsp::Pair scale;
};
