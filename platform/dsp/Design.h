// Pole-zero filter designs: analog prototypes (Butterworth, Chebyshev type I
// and II) mapped to second-order sections by the bilinear transform with
// pre-warping.
#pragma once

#include <complex>

#include "platform/dsp/Biquad.h"

namespace Dsp {

constexpr int kMaxOrder = 8;
constexpr int kMaxSections = (kMaxOrder + 1) / 2;

// What a pole-zero design is asked for. Frequencies are in the unit of
// sampleRate; only the ratio cutoffFrequency / sampleRate matters.
struct Spec {
  int order = 1;
  double sampleRate = 1.0;
  double cutoffFrequency = 0.0;
  double passbandRippleDb = 0.0;  // Chebyshev type I
  double stopBandDb = 0.0;        // Chebyshev type II: attenuation in the stop band
};

// One section of a normalised analog low-pass prototype (cutoff 1 rad/s):
// a conjugate pole pair given by its upper member, or a single real pole,
// with the zero (pair) that goes with it.
struct PrototypeSection {
  std::complex<double> pole;
  std::complex<double> zero;  // meaningful only when !zeroAtInfinity
  bool realPole = false;
  bool zeroAtInfinity = true;
};

struct AnalogPrototype {
  int numSections = 0;
  PrototypeSection sections[kMaxSections];
  double dcGain = 1.0;  // the gain the digital filter is scaled to at its reference frequency
};

// Butterworth: -3 dB at the cutoff.
AnalogPrototype ButterworthPrototype(int order);
// Chebyshev type I: equiripple pass band of rippleDb; the cutoff is the upper
// edge of the ripple band (gain -rippleDb there). Even orders start the
// ripple at -rippleDb at DC, so the ripple peaks reach 0 dB.
AnalogPrototype ChebyshevIPrototype(int order, double rippleDb);
// Chebyshev type II: monotonic pass band, stop band at least stopBandDb
// down; the cutoff is the stop-band edge (gain -stopBandDb there).
AnalogPrototype ChebyshevIIPrototype(int order, double stopBandDb);

// Maps a prototype to sections at normCutoff (cycles per sample) and scales
// the first section so that the gain at DC (low-pass) or Nyquist (high-pass)
// is the prototype's dcGain. Returns the number of sections written; pole
// pairs come first, a real pole last.
int LowPassSections(const AnalogPrototype& prototype, double normCutoff, Biquad* out);
int HighPassSections(const AnalogPrototype& prototype, double normCutoff, Biquad* out);

// Design families and kinds, as used by PoleFilterSpace.
struct Butter {
  static AnalogPrototype Prototype(int order, const Spec&) { return ButterworthPrototype(order); }
};
struct ChebyI {
  static AnalogPrototype Prototype(int order, const Spec& s) { return ChebyshevIPrototype(order, s.passbandRippleDb); }
};
struct ChebyII {
  static AnalogPrototype Prototype(int order, const Spec& s) { return ChebyshevIIPrototype(order, s.stopBandDb); }
};
struct LowPass {
  static int Sections(const AnalogPrototype& p, double fc, Biquad* out) { return LowPassSections(p, fc, out); }
};
struct HighPass {
  static int Sections(const AnalogPrototype& p, double fc, Biquad* out) { return HighPassSections(p, fc, out); }
};

}  // namespace Dsp
