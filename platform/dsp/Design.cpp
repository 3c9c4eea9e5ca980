/*
 * Builds normalised analog low-pass prototypes as pole sections and maps them onto digital
 * biquads. Each pole and zero is scaled by the pre-warped cutoff, or inverted around it for
 * high-pass, sent through the bilinear map and turned into section coefficients. The first section
 * alone is then scaled so that the cascade's gain at DC, or at Nyquist for high-pass, equals the
 * prototype's dcGain.
 */
#include "platform/dsp/Design.h"

#include <algorithm>
#include <cmath>

namespace Dsp {

namespace {
using Complex = std::complex<double>;

int clampOrder(int order) { return std::clamp(order, 1, kMaxOrder); }

// The pole angle from the imaginary axis: order 4 gives pi/8 and 3pi/8, and with k below order/2
// these are the upper-half poles.
double theta(int k, int order) { return kPi * (2 * k + 1) / (2.0 * order); }

// The Chebyshev pole pattern: an ellipse with semi-axes sinh(mu), cosh(mu).
Complex ellipsePole(int k, int order, double mu) {
  const double t = theta(k, order);
  return {-std::sinh(mu) * std::sin(t), std::cosh(mu) * std::cos(t)};
}

// With s = j tan(pi f) the result is e^(j 2 pi f), which is why the cutoff is pre-warped by tan; s
// = 0 lands on z = 1.
Complex bilinear(Complex s) { return (1.0 + s) / (1.0 - s); }

Biquad sectionFromRoots(Complex pole, Complex zero, bool real) {
  Biquad b;
  if (real) {
    b.b1 = -zero.real();
    b.a1 = -pole.real();
    return b;
  }
  // A conjugate pair multiplies out to 1 - 2 Re(p) z^-1 + |p|^2 z^-2, so only the upper member is
  // needed.
  b.b1 = -2.0 * zero.real();
  b.b2 = std::norm(zero);
  b.a1 = -2.0 * pole.real();
  b.a2 = std::norm(pole);
  return b;
}

// s -> w s (low-pass) or s -> w / s (high-pass), then the bilinear map.
int mapSections(const AnalogPrototype& p, double normCutoff, bool highPass, Biquad* out) {
  const double w = std::tan(kPi * normCutoff);  // pre-warped cutoff
  for (int i = 0; i < p.numSections; ++i) {
    const PrototypeSection& s = p.sections[i];
    const Complex pole = highPass ? w / s.pole : w * s.pole;
    Complex zero;
    if (s.zeroAtInfinity)
      zero = highPass ? 1.0 : -1.0;
    else
      zero = bilinear(highPass ? w / s.zero : w * s.zero);
    out[i] = sectionFromRoots(bilinear(pole), zero, s.realPole);
  }
  const double reference = highPass ? 0.5 : 0.0;
  const double scale = p.dcGain / std::abs(Response(out, p.numSections, reference));
  out[0].b0 *= scale;
  out[0].b1 *= scale;
  out[0].b2 *= scale;
  return p.numSections;
}
}  // namespace

AnalogPrototype ButterworthPrototype(int order) {
  order = clampOrder(order);
  AnalogPrototype p;
  for (int k = 0; k < order / 2; ++k) {
    const double t = theta(k, order);
    p.sections[p.numSections++].pole = {-std::sin(t), std::cos(t)};
  }
  if (order % 2 != 0) {
    PrototypeSection& s = p.sections[p.numSections++];
    s.pole = -1.0;
    s.realPole = true;
  }
  return p;
}

AnalogPrototype ChebyshevIPrototype(int order, double rippleDb) {
  order = clampOrder(order);
  const double eps = std::sqrt(std::pow(10.0, rippleDb / 10.0) - 1.0);
  const double mu = std::asinh(1.0 / eps) / order;
  AnalogPrototype p;
  for (int k = 0; k < order / 2; ++k)
    p.sections[p.numSections++].pole = ellipsePole(k, order, mu);
  if (order % 2 != 0) {
    PrototypeSection& s = p.sections[p.numSections++];
    s.pole = -std::sinh(mu);
    s.realPole = true;
  }
  // For 0.5 dB at an even order this is about 0.944, the bottom of the ripple.
  p.dcGain = order % 2 == 0 ? 1.0 / std::sqrt(1.0 + eps * eps) : 1.0;
  return p;
}

AnalogPrototype ChebyshevIIPrototype(int order, double stopBandDb) {
  order = clampOrder(order);
  const double eps = 1.0 / std::sqrt(std::pow(10.0, stopBandDb / 10.0) - 1.0);
  const double mu = std::asinh(1.0 / eps) / order;
  AnalogPrototype p;
  // Inverse Chebyshev: the reciprocals of the type I poles, and zeros where
  // the Chebyshev polynomial of 1/w vanishes.
  for (int k = 0; k < order / 2; ++k) {
    PrototypeSection& s = p.sections[p.numSections++];
    s.pole = 1.0 / ellipsePole(k, order, mu);
    // These zeros lie on the imaginary axis above the cutoff, since 1/cos(theta) > 1 for every k
    // used.
    s.zero = {0.0, 1.0 / std::cos(theta(k, order))};
    s.zeroAtInfinity = false;
  }
  if (order % 2 != 0) {
    PrototypeSection& s = p.sections[p.numSections++];
    s.pole = -1.0 / std::sinh(mu);
    s.realPole = true;
  }
  return p;
}

int LowPassSections(const AnalogPrototype& prototype, double normCutoff, Biquad* out) {
  return mapSections(prototype, normCutoff, false, out);
}

int HighPassSections(const AnalogPrototype& prototype, double normCutoff, Biquad* out) {
  return mapSections(prototype, normCutoff, true, out);
}

}  // namespace Dsp
