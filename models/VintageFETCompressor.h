// The "FET" model: feedback detector on the sum of the two gained samples,
// attack/release envelope and a fitted gain curve.
//
// All calls come from the plug-in core under its mutex. Before the first
// block the core runs init, then setOversampling.
#pragma once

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
  class GainLoop;
};
