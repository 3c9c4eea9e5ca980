// The waveshaping step of the analogue stage: adds to each sample an
// eighth-order polynomial of a low-passed copy of the signal.
#pragma once

#include "platform/dsp/Dsp.h"

class saturator {
 public:
  // Frames the work copy holds; longer blocks are shaped piece by piece.
  static constexpr int kMaxFrames = 4096;

  saturator();

  // Designs the low-pass (its cutoff is 0.064 of whatever rate the blocks
  // arrive at), keeps the three values and switches stereo off. The filter
  // history runs on.
  void init(double drive, double componentL, double componentR);
  virtual void setStereo(bool on);
  // Shapes nFrames interleaved stereo frames in place; nFrames <= 0 does nothing.
  void waveshaper(double* block, int nFrames);

  Dsp::ChebyILowPass<4, 2> lowPass;
  double drive = 0.0;       // weight of the even-order terms
  double componentL = 0.0;  // 0.01 to 5.00: raises the left copy by componentL %
  double componentR = 0.0;
  bool stereo = false;      // per-channel scaling of the work copy
  double shapeBuffer[2 * kMaxFrames] = {};

 private:
  void shapePiece(double* block, int nFrames);
};
