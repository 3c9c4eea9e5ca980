// Designs against the closed-form magnitude responses of their analog
// prototypes, evaluated at the pre-warped frequency: the bilinear transform
// maps digital f to analog w = tan(pi f) / tan(pi fc) exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "Specs.h"
#include "platform/dsp/Dsp.h"

namespace {

// Numbers written this way are read as double, so kPi is pi rounded to the nearest double.
constexpr double kPi = 3.14159265358979323846;

// Pre-warped analog frequency relative to the cutoff. For example, f = fc gives 1, f = 0 gives 0,
// and w grows without bound as f nears 0.5. That is why the table below stops at 0.4999.
double warp(double f, double fc) { return std::tan(kPi * f) / std::tan(kPi * fc); }

// Chebyshev polynomial T_n: the cosine form inside [-1, 1] and the cosh form outside. Taking |x|
// loses only a sign for odd n, and callers square the result or pass a non-negative x. For
// example, T_4(1) = cos(0) = 1.
double chebyshevPoly(int n, double x) {
  x = std::fabs(x);
  return x <= 1.0 ? std::cos(n * std::acos(x)) : std::cosh(n * std::acosh(x));
}

// Twenty dB per factor of ten in amplitude, so -40 dB gives 0.01.
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

template <class Filter>
double magnitude(const Filter& f, double normFreq) {
  // Response returns the complex transfer value at a frequency normalised to the sample rate; only
  // its modulus is compared here.
  return std::abs(f.Response(normFreq));
}

template <class Filter>
void expectStable(const Filter& f) {
  // Each stage's poles are the roots of z^2 + a1 z + a2. The complex square root covers conjugate
  // pairs, and both roots must lie strictly inside the unit circle. A first-order stage has a2 =
  // 0, so its roots are 0 and -a1.
  for (int k = 0; k < Filter::kNumStages; ++k) {
    const Dsp::Biquad& s = f.Stage(k);
    // Roots of z^2 + a1 z + a2.
    const std::complex<double> disc = std::sqrt(std::complex<double>(s.a1 * s.a1 - 4.0 * s.a2));
    EXPECT_LT(std::abs((-s.a1 + disc) / 2.0), 1.0) << "stage " << k;
    EXPECT_LT(std::abs((-s.a1 - disc) / 2.0), 1.0) << "stage " << k;
  }
}

// Normalised frequencies from DC to just below Nyquist. 0.064 and 0.1666 sit at or near the two
// cutoffs, and 0.06 and 0.08 sit close to them on either side.
const double kFrequencies[] = {0.0, 0.005, 0.02, 0.04, 0.06, 0.064, 0.08, 0.12, 0.1666, 0.2, 0.3, 0.45, 0.4999};

TEST(ChebyILowPass, FollowsTheAnalogPrototypeEverywhere) {
  Dsp::ChebyILowPass<4, 2> f;
  f.Setup(saturatorSpec());
  // The 0.5 dB ripple gives eps^2 = 10^(0.5/10) - 1. Wherever |T_4| = 1, the magnitude is 1/sqrt(1
  // + eps^2), which is -0.5 dB.
  const double eps2 = std::pow(10.0, 0.05) - 1.0;
  for (double fr : kFrequencies) {
    const double t = chebyshevPoly(4, warp(fr, 0.064));
    EXPECT_NEAR(magnitude(f, fr), 1.0 / std::sqrt(1.0 + eps2 * t * t), 1e-9) << "f = " << fr;
  }
  expectStable(f);
}

TEST(ChebyILowPass, RippleBandEdgesAndPeaks) {
  Dsp::ChebyILowPass<4, 2> f;
  f.Setup(saturatorSpec());
  const double low = dbToGain(-0.5);
  EXPECT_NEAR(magnitude(f, 0.0), low, 1e-12);    // even order: DC at the bottom of the ripple
  EXPECT_NEAR(magnitude(f, 0.064), low, 1e-12);  // cutoff: upper edge of the ripple band
  // The peaks sit where the Chebyshev polynomial vanishes, w = cos(theta_k).
  for (int k = 0; k < 2; ++k) {
    // The zeros of T_4 are cos((2k+1) pi / 8); k = 0 and k = 1 give the two positive ones, about
    // 0.924 and 0.383.
    const double w = std::cos(kPi * (2 * k + 1) / 8.0);
    // Inverse of warp: the digital frequency whose pre-warped value is w.
    const double fr = std::atan(w * std::tan(kPi * 0.064)) / kPi;
    EXPECT_NEAR(magnitude(f, fr), 1.0, 1e-12) << "peak " << k;
  }
  // Deep in the stop band, half of Nyquist must be at least 40 dB down.
  EXPECT_LT(magnitude(f, 0.25), dbToGain(-40.0));
}

TEST(ChebyIILowPass, ResamplingDesign) {
  Dsp::ChebyIILowPass<6, 2> f;
  f.Setup(resamplingSpec());
  const double fc = 1.0 / 6.0;
  // For the 9 dB stop band at w = 1, where T_6 = 1, the magnitude 1/sqrt(1 + 1/eps^2) =
  // 1/sqrt(10^0.9) is exactly -9 dB.
  const double eps2 = 1.0 / (std::pow(10.0, 0.9) - 1.0);
  for (double fr : kFrequencies) {
    // At DC, 1 / warp divides by zero, so DC is checked separately below.
    if (fr == 0.0) continue;
    // Type II evaluates T_6 at 1/w and places eps^2 in the reciprocal.
    const double t = chebyshevPoly(6, 1.0 / warp(fr, fc));
    EXPECT_NEAR(magnitude(f, fr), 1.0 / std::sqrt(1.0 + 1.0 / (eps2 * t * t)), 1e-9) << "f = " << fr;
  }
  EXPECT_NEAR(magnitude(f, 0.0), 1.0, 1e-12);
  EXPECT_NEAR(magnitude(f, fc), dbToGain(-9.0), 1e-12);
  // Transmission zeros at w = 1 / cos(theta_k).
  for (int k = 0; k < 3; ++k) {
    // T_6(1/w) vanishes where 1/w = cos((2k+1) pi / 12). The three values of k give the three
    // positive zeros.
    const double w = 1.0 / std::cos(kPi * (2 * k + 1) / 12.0);
    EXPECT_NEAR(magnitude(f, std::atan(w * std::tan(kPi * fc)) / kPi), 0.0, 1e-9) << "zero " << k;
  }
  expectStable(f);
}

TEST(ButterHighPass, FirstOrderClosedForm) {
  // With a sample rate of 1, each cutoff is already normalised; the values run from very low to
  // well above the designs' cutoffs.
  const double cutoffs[] = {1e-4, 150.0 / 144000.0, 300.0 / 44100.0, 0.1, 0.3};
  for (double fc : cutoffs) {
    Dsp::ButterHighPass<1, 1> f;
    Dsp::Spec spec;
    spec.order = 1;
    spec.sampleRate = 1.0;
    spec.cutoffFrequency = fc;
    f.Setup(spec);
    const double k = std::tan(kPi * fc);
    const Dsp::Biquad& s = f.Stage(0);
    // The numerator is b0 (1 - z^-1), so b1 must equal -b0. The unused second-order coefficients
    // must be exactly zero.
    EXPECT_NEAR(s.b0, 1.0 / (1.0 + k), 1e-15);
    EXPECT_NEAR(s.b1, -1.0 / (1.0 + k), 1e-15);
    EXPECT_NEAR(s.a1, (k - 1.0) / (k + 1.0), 1e-15);
    EXPECT_EQ(s.b2, 0.0);
    EXPECT_EQ(s.a2, 0.0);
    // -3 dB at the cutoff, unity at Nyquist, and a zero at DC.
    EXPECT_NEAR(magnitude(f, fc), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(magnitude(f, 0.5), 1.0, 1e-12);
    EXPECT_NEAR(magnitude(f, 0.0), 0.0, 1e-12);
  }
}

TEST(ButterHighPass, HigherOrdersFollowTheButterworthMagnitude) {
  Dsp::ButterHighPass<5, 1> f;
  Dsp::Spec spec;
  spec.order = 5;
  spec.cutoffFrequency = 0.05;
  f.Setup(spec);
  for (double fr : kFrequencies) {
    if (fr == 0.0) continue;
    const double w = warp(fr, 0.05);
    // Butterworth high-pass of order 5: 1 / sqrt(1 + (1/w)^10).
    EXPECT_NEAR(magnitude(f, fr), 1.0 / std::sqrt(1.0 + std::pow(1.0 / w, 10)), 1e-9) << "f = " << fr;
  }
  expectStable(f);
}

TEST(PoleFilterSpace, LowerOrderThanCapacityLeavesPassThroughStages) {
  Dsp::ChebyIILowPass<6, 1> f;
  Dsp::Spec spec;
  spec.order = 3;
  spec.cutoffFrequency = 0.2;
  spec.stopBandDb = 30.0;
  f.Setup(spec);
  // Order 3 is expected to use only the first stages, so stage index 2 must be left as a
  // pass-through with b0 = 1 and no feedback.
  const Dsp::Biquad& last = f.Stage(2);
  EXPECT_EQ(last.b0, 1.0);
  EXPECT_EQ(last.a1, 0.0);
  EXPECT_EQ(last.a2, 0.0);
  // With stopBandDb 30, the cutoff is 30 dB down while DC stays at unity.
  EXPECT_NEAR(magnitude(f, 0.2), dbToGain(-30.0), 1e-12);
  EXPECT_NEAR(magnitude(f, 0.0), 1.0, 1e-12);
}

// RBJ sections are bilinear transforms of analog sections pre-warped at
// their centre frequency.
struct RbjCase {
  // Normalised centre frequency, gain in dB, and either Q (peak) or shelf slope (shelf).
  double f0, gainDb, qOrSlope;
};

TEST(BiquadPeak, MatchesTheAnalogPeakingSection) {
  // The same low centre at two sample rates stresses very small normalised frequencies; the third
  // case cuts instead of boosts.
  const RbjCase cases[] = {{75.0 / 44100.0, 0.8, 0.7}, {75.0 / 192000.0, 0.8, 0.7}, {0.1, -12.0, 2.0}};
  for (const RbjCase& c : cases) {
    Dsp::BiquadPeak<2> f;
    f.SetupQFast(c.f0, c.gainDb, c.qOrSlope);
    // A = 10^(gain/40), so A^2 is the linear gain. At w = 1, the ratio num/den becomes (A/q)^2 /
    // (1/(Aq))^2 = A^4, whose root is A^2. At w = 0 the ratio is 1.
    const double A = std::pow(10.0, c.gainDb / 40.0), q = c.qOrSlope;
    for (double fr : kFrequencies) {
      const double w = warp(fr, c.f0), d = 1.0 - w * w;
      const double num = d * d + (A * w / q) * (A * w / q);
      const double den = d * d + (w / (A * q)) * (w / (A * q));
      EXPECT_NEAR(magnitude(f, fr), std::sqrt(num / den), 1e-9) << "f0 " << c.f0 << " f " << fr;
    }
    EXPECT_NEAR(magnitude(f, c.f0), dbToGain(c.gainDb), 1e-12);
    EXPECT_NEAR(magnitude(f, 0.0), 1.0, 1e-12);
    expectStable(f);
  }
}

TEST(BiquadHighShelf, MatchesTheAnalogShelf) {
  const RbjCase cases[] = {{1000.0 / 44100.0, 6.0, 0.5}, {1000.0 / 144000.0, 6.0, 0.5}, {0.2, -9.0, 1.0}};
  for (const RbjCase& c : cases) {
    Dsp::BiquadHighShelf<1> f;
    f.SetupFast(c.f0, c.gainDb, c.qOrSlope);
    const double A = std::pow(10.0, c.gainDb / 40.0);
    // Q from the shelf slope S. With S = 1 the term under the root is 2, so 1/Q is sqrt(2).
    const double invQ = std::sqrt((A + 1.0 / A) * (1.0 / c.qOrSlope - 1.0) + 2.0);
    for (double fr : kFrequencies) {
      const double w = warp(fr, c.f0), m = std::sqrt(A) * w * invQ;
      const double num = (1.0 - A * w * w) * (1.0 - A * w * w) + m * m;
      const double den = (A - w * w) * (A - w * w) + m * m;
      // At w = 0, num = 1 and den = A^2, giving 1. As w grows, the ratio tends to A^2, giving A^2
      // overall. At w = 1, num equals den, giving A, which is half the gain in dB.
      EXPECT_NEAR(magnitude(f, fr), A * std::sqrt(num / den), 1e-9) << "f0 " << c.f0 << " f " << fr;
    }
    EXPECT_NEAR(magnitude(f, 0.0), 1.0, 1e-12);
    EXPECT_NEAR(magnitude(f, 0.5), dbToGain(c.gainDb), 1e-12);
    EXPECT_NEAR(magnitude(f, c.f0), dbToGain(c.gainDb / 2.0), 1e-12);
    expectStable(f);
  }
}

}  // namespace
