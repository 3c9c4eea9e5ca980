#include "models/saturator.h"

#include <algorithm>
#include <cstring>

#include "platform/variant.h"

namespace {
// The odd-order weights, and the c^8 weight, differ between the Windows and
// the Mac builds; the Mac c^8 term does not scale with drive.
constexpr double kC3 = kt::kMacBuild ? -0.33 : -0.15;
constexpr double kC5 = kt::kMacBuild ? -0.15 : -0.075;
constexpr double kC7 = -0.037;
constexpr double kMacC8 = 0.017;
}  // namespace

saturator::saturator() = default;

void saturator::init(double newDrive, double newComponentL, double newComponentR) {
  lowPass.Reset();
  Dsp::Spec spec;
  spec.order = 4;
  spec.sampleRate = 1.0;
  spec.cutoffFrequency = 0.064;
  spec.passbandRippleDb = 0.5;
  lowPass.Setup(spec);
  drive = newDrive;
  componentL = newComponentL;
  componentR = newComponentR;
  stereo = false;
}

void saturator::setStereo(bool on) { stereo = on; }

void saturator::waveshaper(double* block, int nFrames) {
  // Only the filter history carries from one piece to the next, so pieces
  // give the same output as one run.
  for (int done = 0; done < nFrames;) {
    const int n = std::min(kMaxFrames, nFrames - done);
    shapePiece(block + 2 * done, n);
    done += n;
  }
}

void saturator::shapePiece(double* block, int nFrames) {
  const int nSamples = 2 * nFrames;
  std::memcpy(shapeBuffer, block, sizeof(double) * nSamples);
  lowPass.ProcessI(nFrames, shapeBuffer, 0);
  if (stereo) {
    const double scaleL = componentL * 0.01 + 1.0;
    const double scaleR = componentR * 0.01 + 1.0;
    for (int i = 0; i < nSamples; i += 2) {
      shapeBuffer[i] *= scaleL;
      shapeBuffer[i + 1] *= scaleR;
    }
  }
  const double w2 = drive * 0.5;
  const double w4 = drive * 0.25;
  const double w6 = drive * 0.125;
  const double w8 = kt::kMacBuild ? kMacC8 : drive * 0.0625;
  for (int i = 0; i < nSamples; ++i) {
    const double c = shapeBuffer[i];
    const double c2 = c * c;
    const double c3 = c * c2;
    const double c4 = c2 * c2;
    const double c5 = c3 * c2;
    const double c6 = c4 * c2;
    const double c7 = c5 * c2;
    const double c8 = c5 * c3;
    block[i] = block[i] + w2 * c2 + kC3 * c3 + w4 * c4 + kC5 * c5 + w6 * c6 + kC7 * c7 + w8 * c8;
  }
}
