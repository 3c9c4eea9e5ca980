// One second-order section and the single-section designs of the layer.
#pragma once

#include <complex>

namespace Dsp {

constexpr double kPi = 3.14159265358979323846;

// Coefficients normalised to a0 = 1:
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
// A first-order section has b2 = a2 = 0. The default is pass-through.
struct Biquad {
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
};

// Frequency response of a cascade of sections at normFreq (cycles per
// sample, 0 to 0.5).
std::complex<double> Response(const Biquad* sections, int numSections, double normFreq);

// Peaking equaliser of the RBJ audio-EQ cookbook: gainDb at normFreq,
// bandwidth given by q, unity gain at DC and Nyquist.
Biquad DesignPeak(double normFreq, double gainDb, double q);

// High shelf of the RBJ audio-EQ cookbook: unity gain at DC, gainDb at
// Nyquist, half of it (in dB) at normFreq; shelfSlope is the cookbook's S.
Biquad DesignHighShelf(double normFreq, double gainDb, double shelfSlope);

}  // namespace Dsp
