// The saturator's polynomial in the column this build uses (the test also
// runs against the Mac build of the library), its low-pass and its pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "models/saturator.h"
#include "platform/variant.h"

namespace {

// Weights of c^2 .. c^8 for a drive, straight from the two columns.
std::vector<double> weights(double d) {
  if (kt::kMacBuild) return {0.5 * d, -0.33, 0.25 * d, -0.15, 0.125 * d, -0.037, 0.017};
  return {0.5 * d, -0.15, 0.25 * d, -0.075, 0.125 * d, -0.037, 0.0625 * d};
}

double polynomial(double c, double d) {
  const std::vector<double> w = weights(d);
  double sum = 0.0;
  for (int k = 0; k < 7; ++k) sum += w[k] * std::pow(c, k + 2);
  return sum;
}

// x plus the polynomial as the waveshaper states it: the terms added to x
// in order of their power, the powers built by multiplication.
double shapeInOrder(double x, double c, double d) {
  const std::vector<double> w = weights(d);
  const double c2 = c * c, c3 = c * c2, c4 = c2 * c2, c5 = c3 * c2, c6 = c4 * c2, c7 = c5 * c2, c8 = c5 * c3;
  return x + w[0] * c2 + w[1] * c3 + w[2] * c4 + w[3] * c5 + w[4] * c6 + w[5] * c7 + w[6] * c8;
}

std::unique_ptr<saturator> make(double drive, double l = 1.0, double r = 2.0) {
  auto s = std::make_unique<saturator>();
  s->init(drive, l, r);
  return s;
}

TEST(Saturator, PolynomialOfTheFilteredSample) {
  // With the low-pass reset to pass-through the filtered copy is the input
  // itself, so each sample gains exactly the polynomial at c = x.
  const double drives[] = {0.005, 0.5};
  const double xs[] = {1.0, -1.0, 0.3, -0.7};
  for (double d : drives) {
    auto s = make(d);
    s->lowPass.Reset();
    for (double x : xs) {
      double frame[2] = {x, x};
      s->waveshaper(frame, 1);
      EXPECT_NEAR(frame[0], x + polynomial(x, d), 1e-15) << "drive " << d << " x " << x;
      EXPECT_EQ(frame[0], frame[1]);
    }
  }
  // The sums of the weights, by hand: c = +1 and c = -1.
  auto s = make(0.5);
  s->lowPass.Reset();
  double frame[4] = {1.0, 1.0, -1.0, -1.0};
  s->waveshaper(frame, 2);
  if (kt::kMacBuild) {
    EXPECT_NEAR(frame[0], 1.0 + 0.25 - 0.33 + 0.125 - 0.15 + 0.0625 - 0.037 + 0.017, 1e-15);
    EXPECT_NEAR(frame[2], -1.0 + 0.25 + 0.33 + 0.125 + 0.15 + 0.0625 + 0.037 + 0.017, 1e-15);
  } else {
    EXPECT_NEAR(frame[0], 1.0 + 0.25 - 0.15 + 0.125 - 0.075 + 0.0625 - 0.037 + 0.03125, 1e-15);
    EXPECT_NEAR(frame[2], -1.0 + 0.25 + 0.15 + 0.125 + 0.075 + 0.0625 + 0.037 + 0.03125, 1e-15);
  }
}

TEST(Saturator, WaveshaperFollowsItsStepsBitForBit) {
  // The block's steps one after the other: a copy, the low-pass over it in
  // direct form I (a twin of the saturator's filter, same design and
  // history), the stereo raise by the components, then each sample plus
  // the polynomial of its copy. The waveshaper, in two calls, must give the
  // same bits.
  const int n = 1000;
  std::vector<double> in(2 * n);
  for (int i = 0; i < n; ++i) {
    in[2 * i] = 0.9 * std::sin(0.02 * i) + 0.3 * std::sin(0.31 * i);
    in[2 * i + 1] = -0.7 * std::cos(0.013 * i);
  }
  for (double d : {0.005, 0.5}) {
    for (bool stereo : {false, true}) {
      auto s = make(d, 5.0, 0.01);
      s->setStereo(stereo);
      Dsp::ChebyILowPass<4, 2> twin = s->lowPass;
      std::vector<double> copy = in, expected(2 * n);
      twin.ProcessI(n, copy.data(), 0);
      for (int i = 0; i < 2 * n; ++i) {
        const double raise = !stereo ? 1.0 : i % 2 == 0 ? 5.0 * 0.01 + 1.0 : 0.01 * 0.01 + 1.0;
        expected[i] = shapeInOrder(in[i], stereo ? copy[i] * raise : copy[i], d);
      }
      std::vector<double> block = in;
      s->waveshaper(block.data(), 400);
      s->waveshaper(block.data() + 800, n - 400);
      EXPECT_EQ(0, std::memcmp(block.data(), expected.data(), sizeof(double) * block.size()))
          << "drive " << d << " stereo " << stereo;
    }
  }
}

TEST(Saturator, LowPassBandIsAFractionOfTheBlockRate) {
  // Fourth-order Chebyshev type I designed at a rate of 1: its ripple band
  // (0.5 dB) ends at 0.064 of whatever rate the blocks come at, e.g. at
  // 6144 Hz for blocks at 96 kHz. Against the closed-form magnitude
  // 1 / sqrt(1 + eps^2 T4(w)^2), w the pre-warped frequency over the edge.
  auto s = make(0.5);
  const double eps2 = std::pow(10.0, 0.05) - 1.0;
  const double pi = 3.14159265358979323846;
  for (double hz : {0.0, 1000.0, 4000.0, 6144.0, 9000.0, 20000.0}) {
    const double f = hz / 96000.0;
    const double w = std::tan(pi * f) / std::tan(pi * 0.064);
    const double t4 = 8.0 * std::pow(w, 4) - 8.0 * w * w + 1.0;
    EXPECT_NEAR(std::abs(s->lowPass.Response(f)), 1.0 / std::sqrt(1.0 + eps2 * t4 * t4), 1e-9) << hz;
  }
  EXPECT_NEAR(std::abs(s->lowPass.Response(6144.0 / 96000.0)), std::pow(10.0, -0.5 / 20.0), 1e-12);
}

TEST(Saturator, SilenceStaysSilent) {
  auto s = make(0.5);
  std::vector<double> block(512, 0.0);
  s->waveshaper(block.data(), 256);
  for (double v : block) EXPECT_EQ(v, 0.0);
}

TEST(Saturator, CopySettlesAtTheLowPassDcGain) {
  // A constant settles the filtered copy at the Chebyshev filter's DC gain
  // (even order: the bottom of its 0.5 dB ripple).
  auto s = make(0.5);
  std::vector<double> block(2 * 4096, 1.0);
  s->waveshaper(block.data(), 4096);
  const double dc = std::pow(10.0, -0.5 / 20.0);
  EXPECT_NEAR(block[2 * 4096 - 2], 1.0 + polynomial(dc, 0.5), 1e-12);
  EXPECT_NEAR(block.back(), 1.0 + polynomial(dc, 0.5), 1e-12);
}

TEST(Saturator, StereoScalesTheCopyByTheComponents) {
  const int n = 300;
  std::vector<double> in(2 * n);
  for (int i = 0; i < n; ++i) in[2 * i] = in[2 * i + 1] = 0.8 * std::sin(0.01 * i);
  auto mono = make(0.5, 5.0, 0.01);
  auto otherComponents = make(0.5, 0.2, 3.0);
  auto stereo = make(0.5, 5.0, 0.01);
  stereo->setStereo(true);
  std::vector<double> a = in, b = in, c = in;
  mono->waveshaper(a.data(), n);
  otherComponents->waveshaper(b.data(), n);
  stereo->waveshaper(c.data(), n);
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), sizeof(double) * a.size()));  // mono: components unused
  EXPECT_NE(c[2 * n - 2], a[2 * n - 2]);

  // With the low-pass at pass-through the copy is the input, so in stereo
  // each channel gains the polynomial of the input raised by its component
  // in per cent.
  auto passThrough = make(0.5, 5.0, 0.01);
  passThrough->lowPass.Reset();
  passThrough->setStereo(true);
  for (double x : {0.8, -0.6}) {
    double frame[2] = {x, x};
    passThrough->waveshaper(frame, 1);
    EXPECT_NEAR(frame[0], x + polynomial(x * 1.05, 0.5), 1e-15) << x;
    EXPECT_NEAR(frame[1], x + polynomial(x * 1.0001, 0.5), 1e-15) << x;
  }
}

TEST(Saturator, InitSwitchesStereoOffAndKeepsTheHistory) {
  const int n = 200;
  std::vector<double> in(4 * n);
  for (size_t i = 0; i < in.size(); ++i) in[i] = 0.5 * std::sin(0.05 * i);
  auto once = make(0.5);
  auto twice = make(0.5);
  std::vector<double> a = in, b = in;
  once->waveshaper(a.data(), 2 * n);
  twice->setStereo(true);
  twice->init(0.5, 1.0, 2.0);
  EXPECT_FALSE(twice->stereo);
  twice->waveshaper(b.data(), n);
  twice->init(0.5, 1.0, 2.0);
  twice->waveshaper(b.data() + 2 * n, n);
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), sizeof(double) * a.size()));
}

TEST(Saturator, LongBlocksEqualPieces) {
  const int n = 10000;
  std::vector<double> in(2 * n);
  for (int i = 0; i < n; ++i) {
    in[2 * i] = 0.9 * std::sin(0.003 * i);
    in[2 * i + 1] = 0.6 * std::cos(0.02 * i);
  }
  auto whole = make(0.5);
  auto pieces = make(0.5);
  std::vector<double> a = in, b = in;
  whole->waveshaper(a.data(), n);
  for (int done = 0; done < n; done += 1000) pieces->waveshaper(b.data() + 2 * done, 1000);
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), sizeof(double) * a.size()));
  // nFrames 0 touches neither the block nor the history.
  double frame[2] = {0.25, 0.25};
  whole->waveshaper(frame, 0);
  whole->waveshaper(frame, -1);
  EXPECT_EQ(frame[0], 0.25);
  double x[2] = {0.1, 0.2}, y[2] = {0.1, 0.2};
  whole->waveshaper(x, 1);
  pieces->waveshaper(y, 1);
  EXPECT_EQ(x[0], y[0]);
  EXPECT_EQ(x[1], y[1]);
}

}  // namespace
