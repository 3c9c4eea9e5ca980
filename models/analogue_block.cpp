#include "models/analogue_block.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kCrosstalk = 5.62341e-5;  // about -85 dB each way
}  // namespace

void dc_blocker::process(double* block, int nFrames) {
  double xl = x1[0], xr = x1[1], yl = y1[0], yr = y1[1];
  const double c0 = b0, c1 = b1, d = a1;
  for (int i = 0; i < nFrames; ++i, block += 2) {
    const double l = block[0] + 1e-23;
    const double r = block[1] + 1e-23;
    yl = (c0 * l + c1 * xl) + d * yl;
    yr = (c0 * r + c1 * xr) + d * yr;
    xl = l;
    xr = r;
    block[0] = yl;
    block[1] = yr;
  }
  x1[0] = xl;
  x1[1] = xr;
  y1[0] = yl;
  y1[1] = yr;
}

analogue_block::analogue_block() = default;

void analogue_block::init(int newSampleRate, bool newLowPeakOn, int type) {
  stereo = false;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  componentA = (std::rand() % 500 + 1) / 100.0;
  componentB = (std::rand() % 500 + 1) / 100.0;
  sampleRate = newSampleRate;

  const double d = std::exp(-2.0 * kPi * 10.0 / sampleRate);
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

void analogue_block::process(double* block, int nFrames) {
  if (nFrames <= 0) return;
  const int nSamples = 2 * nFrames;
  for (int i = 0; i < nSamples; ++i) block[i] += 1e-24;
  if (stereo) {
    for (int i = 0; i < nSamples; i += 2) {
      block[i] = block[i] + kCrosstalk * block[i + 1];
      block[i + 1] = block[i + 1] + kCrosstalk * block[i];
    }
  }
  if (lowPeakOn) lowPeak.ProcessII(nFrames, block, 0);
  sat.waveshaper(block, nFrames);
  for (int i = 0; i < nSamples; ++i) {
    // NaN passes unchanged.
    if (block[i] >= 1.0)
      block[i] = 1.0;
    else if (block[i] <= -1.0)
      block[i] = -1.0;
  }
  dcBlocker.process(block, nFrames);

  std::uint32_t n1 = noiseX1, n2 = noiseX2;
  const double scale = noiseLevel * 1e-7;
  for (int i = 0; i < nSamples; i += 2) {
    const double n = scale * static_cast<std::int32_t>(n2);
    n1 ^= n2;
    n2 += n1;
    block[i] += n;
    block[i + 1] += n;
  }
  noiseX1 = n1;
  noiseX2 = n2;
}
