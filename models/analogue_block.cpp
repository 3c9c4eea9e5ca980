#include "models/analogue_block.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

void dc_blocker::process(double* block, int nFrames) {
  Dsp::ProcessPairs(*this, block, nFrames);
}

analogue_block::analogue_block() = default;

void analogue_block::init(int newSampleRate, bool newLowPeakOn, int type) {
  stereo = false;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  componentA = (std::rand() % 500 + 1) / 100.0;
  componentB = (std::rand() % 500 + 1) / 100.0;
  sampleRate = newSampleRate;

  const double d = std::exp(-2.0 * Dsp::kPi * 10.0 / sampleRate);
  dcBlocker.b0 = (d + 1.0) * 0.5;
  dcBlocker.b1 = (d + 1.0) * -0.5;
  dcBlocker.a1 = d;

  switch (type) {
    case 0:
      sat.init(0.005, componentA, componentB);
      break;
    case 1:
      sat.init(0.5, componentB, componentA);
      break;
    case 2:
      sat.init(0.5, componentA, componentB);
      break;
    default:
      break;
  }

  lowPeakOn = newLowPeakOn;
  if (lowPeakOn) {
    lowPeak.Reset();
    lowPeak.SetupQFast(75.0 / sampleRate, 0.8, 0.7);
  }
}

void analogue_block::setStereo(bool on) { stereo = on; }

void analogue_block::clearNonFiniteHistory() {
  if (!sat.lowPass.HistoryIsFinite()) sat.lowPass.ClearHistory();
  if (!lowPeak.HistoryIsFinite()) lowPeak.ClearHistory();
  if (!dcBlocker.historyIsFinite()) dcBlocker.clearHistory();
}

namespace {
constexpr double kCrosstalk = 5.62341e-5;  // about -85 dB each way
}  // namespace

// The steps run in passes over the block, each pass with its state in
// registers; steps that only look at the current frame and their own
// history share a pass, which gives the same output as one pass per step.
void analogue_block::process(double* block, int nFrames) {
  if (nFrames <= 0) return;
  const int nSamples = 2 * nFrames;
  if (stereo) {
    for (int i = 0; i < nSamples; i += 2) {
      const double l = block[i] + 1e-24, r = block[i + 1] + 1e-24;
      block[i] = l + kCrosstalk * r;
      block[i + 1] = r + kCrosstalk * block[i];
    }
  } else {
    for (int i = 0; i < nSamples; ++i) block[i] += 1e-24;
  }
  if (lowPeakOn) lowPeak.ProcessII(nFrames, block, 0);
  sat.waveshaper(block, nFrames);
  Dsp::ProcessPairs<analogue_block, OutputRunner>(*this, block, nFrames);
}
