#include "models/saturator.h"

#include <algorithm>
#include <cstring>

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
  std::memcpy(shapeBuffer, block, sizeof(double) * 2 * nFrames);
  lowPass.ProcessI(nFrames, shapeBuffer, 0);
  const Weights w = weights();
  const double scaleL = stereo ? componentL * 0.01 + 1.0 : 1.0;
  const double scaleR = stereo ? componentR * 0.01 + 1.0 : 1.0;
#if defined(__GNUC__)
  // Both channels of a frame at once, lane by lane.
  const Dsp::Pair scale = {scaleL, scaleR};
  for (int i = 0; i < nFrames; ++i) {
    Dsp::Pair x, c;
    std::memcpy(&x, block + 2 * i, sizeof x);
    std::memcpy(&c, shapeBuffer + 2 * i, sizeof c);
    if (stereo) {
      c *= scale;
      std::memcpy(shapeBuffer + 2 * i, &c, sizeof c);
    }
    x = shape(x, c, w);
    std::memcpy(block + 2 * i, &x, sizeof x);
  }
#else
  for (int i = 0; i < nFrames; ++i) {
    if (stereo) {
      shapeBuffer[2 * i] *= scaleL;
      shapeBuffer[2 * i + 1] *= scaleR;
    }
    block[2 * i] = shape(block[2 * i], shapeBuffer[2 * i], w);
    block[2 * i + 1] = shape(block[2 * i + 1], shapeBuffer[2 * i + 1], w);
  }
#endif
}
