// The "VCA" model: feed-forward RMS detector on the ungained input, an
// attack/release envelope, and threshold and ratio on linear amplitudes.
//
// All calls come from the plug-in core under its mutex. Before the first
// block the core runs init, then setOversampling (which computes the attack
// and release coefficients).
#pragma once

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
  bool oversampling = false;

 private:
  class GainLoop;
};
