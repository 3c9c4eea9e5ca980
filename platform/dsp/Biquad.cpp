/*
 * Evaluates a cascade's frequency response and builds the RBJ peaking and high-shelf sections,
 * each divided through by a0 so that the stored form has a0 = 1.
 */
#include "platform/dsp/Biquad.h"

#include <cmath>

namespace Dsp {

namespace {
Biquad normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  Biquad s;
  s.b0 = b0 / a0;
  s.b1 = b1 / a0;
  s.b2 = b2 / a0;
  s.a1 = a1 / a0;
  s.a2 = a2 / a0;
  return s;
}
}  // namespace

std::complex<double> Response(const Biquad* sections, int numSections, double normFreq) {
  // On the unit circle z^-1 = e^(-jw): normFreq 0.25 gives w = pi/2, z1 = -j and z2 = -1.
  const double w = 2.0 * kPi * normFreq;
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> z2 = std::polar(1.0, -2.0 * w);
  // Section responses multiply, so the product starts at 1; with zero sections the result is 1.
  std::complex<double> h = 1.0;
  for (int i = 0; i < numSections; ++i) {
    const Biquad& s = sections[i];
    h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
  }
  return h;
}

// Designs run only at set-up, so sin and cos come from the standard library:
// exact, and the same in every build.
Biquad DesignPeak(double normFreq, double gainDb, double q) {
  // A is the square root of the linear gain: 6 dB gives A ≈ 1.41, and the peak gain at normFreq is
  // A^2 ≈ 2.
  const double A = std::pow(10.0, gainDb / 40.0);
  const double w0 = 2.0 * kPi * normFreq;
  const double cs = std::cos(w0);
  const double alpha = std::sin(w0) / (2.0 * q);
  return normalised(1.0 + alpha * A, -2.0 * cs, 1.0 - alpha * A,
                    1.0 + alpha / A, -2.0 * cs, 1.0 - alpha / A);
}

Biquad DesignHighShelf(double normFreq, double gainDb, double shelfSlope) {
  const double A = std::pow(10.0, gainDb / 40.0);
  const double w0 = 2.0 * kPi * normFreq;
  const double cs = std::cos(w0);
  // With shelfSlope 1 the root is sqrt(2), whatever the gain.
  const double alpha = std::sin(w0) / 2.0 * std::sqrt((A + 1.0 / A) * (1.0 / shelfSlope - 1.0) + 2.0);
  const double sa = 2.0 * std::sqrt(A) * alpha;
  return normalised(A * ((A + 1.0) + (A - 1.0) * cs + sa),
                    -2.0 * A * ((A - 1.0) + (A + 1.0) * cs),
                    A * ((A + 1.0) + (A - 1.0) * cs - sa),
                    (A + 1.0) - (A - 1.0) * cs + sa,
                    2.0 * ((A - 1.0) - (A + 1.0) * cs),
                    (A + 1.0) - (A - 1.0) * cs - sa);
}

}  // namespace Dsp
