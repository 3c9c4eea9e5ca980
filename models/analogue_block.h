// The analogue-emulation stage: offset, crosstalk, a 75 Hz lift, the
// saturator, a hard clip, a 10 Hz DC blocker and a -140 dBFS noise floor,
// in that order, over interleaved stereo blocks at the host rate.
#pragma once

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

  // The same filter one frame at a time, history in locals until Finish.
  class FrameRunner {
   public:
    explicit FrameRunner(dc_blocker& d)
        : owner(d), b0(d.b0), b1(d.b1), a1(d.a1), xl(d.x1[0]), xr(d.x1[1]), yl(d.y1[0]), yr(d.y1[1]) {}
    // Left first, then right; the input carries its own 1e-23 offset.
    void Process(double* frame) {
      const double l = frame[0] + 1e-23;
      yl = (b0 * l + b1 * xl) + a1 * yl;
      xl = l;
      frame[0] = yl;
      const double r = frame[1] + 1e-23;
      yr = (b0 * r + b1 * xr) + a1 * yr;
      xr = r;
      frame[1] = yr;
    }
    void Finish() {
      owner.x1[0] = xl;
      owner.x1[1] = xr;
      owner.y1[0] = yl;
      owner.y1[1] = yr;
    }

   private:
    dc_blocker& owner;
    const double b0, b1, a1;
    double xl, xr, yl, yr;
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
};
