// The runners: steady-state sinusoids against the design's response, the
// stereo path against two mono runs, pieces against one run, redesigns that
// keep the history.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Specs.h"
#include "platform/dsp/Dsp.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> noise(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = dist(gen);
  return v;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

enum class Form { I, II };

template <class Filter>
void run(Filter& f, Form form, int nFrames, double* dest, int skip = 0) {
  if (form == Form::I)
    f.ProcessI(nFrames, dest, skip);
  else
    f.ProcessII(nFrames, dest, skip);
}

class CascadeForms : public ::testing::TestWithParam<Form> {};

TEST_P(CascadeForms, SinusoidSettlesToTheDesignedGainAndPhase) {
  const double freqs[] = {0.01, 0.05, 0.1, 0.2};
  for (double fr : freqs) {
    Dsp::ChebyIILowPass<6, 1> f;
    f.Setup(resamplingSpec());
    const int n = 6000;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(2.0 * kPi * fr * i);
    run(f, GetParam(), n, x.data());
    const std::complex<double> h = f.Response(fr);
    for (int i = n - 50; i < n; ++i)
      EXPECT_NEAR(x[i], std::abs(h) * std::sin(2.0 * kPi * fr * i + std::arg(h)), 1e-9) << fr;
  }
}

TEST_P(CascadeForms, StereoEqualsTwoMonoRunsBitForBit) {
  // The stereo runner works on both channels at once; a mono filter stepping
  // over the other channel (skip 1) must give the very same bits.
  const int n = 777;
  const std::vector<double> in = noise(2 * n, 1);
  Dsp::ChebyIILowPass<6, 2> stereo;
  Dsp::ChebyIILowPass<6, 1> left, right;
  stereo.Setup(resamplingSpec());
  left.Setup(resamplingSpec());
  right.Setup(resamplingSpec());
  std::vector<double> a = in, b = in;
  run(stereo, GetParam(), n, a.data());
  run(left, GetParam(), n, b.data(), 1);
  run(right, GetParam(), n, b.data() + 1, 1);
  EXPECT_TRUE(sameBits(a, b));

  Dsp::ChebyILowPass<4, 2> sat;
  Dsp::ChebyILowPass<4, 1> satL, satR;
  sat.Setup(saturatorSpec());
  satL.Setup(saturatorSpec());
  satR.Setup(saturatorSpec());
  a = in;
  b = in;
  run(sat, GetParam(), n, a.data());
  run(satL, GetParam(), n, b.data(), 1);
  run(satR, GetParam(), n, b.data() + 1, 1);
  EXPECT_TRUE(sameBits(a, b));
}

TEST_P(CascadeForms, PiecesAndRedesignsContinueTheHistory) {
  const int n = 1000;
  const std::vector<double> in = noise(2 * n, 2);
  Dsp::ChebyIILowPass<6, 2> whole;
  whole.Setup(resamplingSpec());
  std::vector<double> expected = in;
  run(whole, GetParam(), n, expected.data());

  // Pieces of odd sizes, and one-frame calls, with a redesign (Reset and
  // Setup, as the models do) between two of them.
  Dsp::ChebyIILowPass<6, 2> pieces;
  pieces.Setup(resamplingSpec());
  std::vector<double> got = in;
  const int sizes[] = {1, 1, 0, 313, 1, 500};
  int done = 0;
  for (int size : sizes) {
    run(pieces, GetParam(), size, got.data() + 2 * done);
    done += size;
    if (done == 315) {
      pieces.Reset();
      pieces.Setup(resamplingSpec());
    }
  }
  run(pieces, GetParam(), n - done, got.data() + 2 * done);
  EXPECT_TRUE(sameBits(expected, got));
}

TEST_P(CascadeForms, ResetPassesThroughAndKeepsHistory) {
  const int n = 64;
  const std::vector<double> in = noise(2 * n, 3);
  Dsp::ChebyILowPass<4, 2> f;
  f.Setup(saturatorSpec());
  std::vector<double> x = in;
  run(f, GetParam(), n, x.data());
  f.Reset();
  x = in;
  run(f, GetParam(), n, x.data());
  EXPECT_TRUE(sameBits(x, in));
}

TEST_P(CascadeForms, NonPositiveFrameCountsTouchNothing) {
  Dsp::ChebyIILowPass<6, 2> f;
  f.Setup(resamplingSpec());
  double sample[2] = {0.5, -0.5};
  run(f, GetParam(), 0, sample);
  run(f, GetParam(), -3, sample);
  EXPECT_EQ(sample[0], 0.5);
  EXPECT_EQ(sample[1], -0.5);
  // Still at rest: an impulse now gives the fresh filter's response.
  Dsp::ChebyIILowPass<6, 2> fresh;
  fresh.Setup(resamplingSpec());
  double a[2] = {1.0, 1.0}, b[2] = {1.0, 1.0};
  run(f, GetParam(), 1, a);
  run(fresh, GetParam(), 1, b);
  EXPECT_EQ(a[0], b[0]);
}

TEST_P(CascadeForms, NonFiniteHistoryIsToldAndCleared) {
  // One bad sample stays in the history for good; clearing it gives back
  // a filter at rest with the same design: the fresh filter's output.
  const int n = 64;
  const std::vector<double> in = noise(2 * n, 4);
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    Dsp::ChebyIILowPass<6, 2> f, fresh;
    f.Setup(resamplingSpec());
    fresh.Setup(resamplingSpec());
    std::vector<double> x = in;
    run(f, GetParam(), n, x.data());
    EXPECT_TRUE(f.HistoryIsFinite());
    x[2 * 5 + 1] = bad;  // the right channel only
    run(f, GetParam(), n, x.data());
    EXPECT_FALSE(f.HistoryIsFinite()) << bad;
    f.ClearHistory();
    EXPECT_TRUE(f.HistoryIsFinite());
    std::vector<double> a = in, b = in;
    run(f, GetParam(), n, a.data());
    run(fresh, GetParam(), n, b.data());
    EXPECT_TRUE(sameBits(a, b)) << bad;
  }
}

// Frames handed to a runner n at a time (each stage over all n before the
// next) against the same frames one by one: the same outputs and the same
// history after, for a stereo cascade of biquads and for a mono one that
// ends in a first-order section.
template <bool FormII, class Filter>
void expectFramesInARowAsOneByOne(const Dsp::Spec& spec, unsigned seed) {
  using Sample = typename Filter::Sample;
  constexpr int kChannels = sizeof(Sample) / sizeof(double);
  constexpr int n = 3;
  const int groups = 40;
  const std::vector<double> in = noise(kChannels * n * groups, seed);
  Filter grouped, single;
  grouped.Setup(spec);
  single.Setup(spec);
  std::vector<double> a = in, b = in;
  {
    typename Filter::template FrameRunner<FormII> byGroup(grouped), byFrame(single);
    for (int g = 0; g < groups; ++g) {
      Sample frames[n];
      std::memcpy(frames, a.data() + kChannels * n * g, sizeof frames);
      byGroup.ProcessInARow(frames);
      std::memcpy(a.data() + kChannels * n * g, frames, sizeof frames);
      for (int k = 0; k < n; ++k) byFrame.Process(b.data() + kChannels * (n * g + k));
    }
    byGroup.Finish();
    byFrame.Finish();
  }
  EXPECT_TRUE(sameBits(a, b));
  // The histories left behind: the next block comes out the same.
  std::vector<double> nextA = noise(kChannels * 100, seed + 1), nextB = nextA;
  run(grouped, FormII ? Form::II : Form::I, 100, nextA.data());
  run(single, FormII ? Form::II : Form::I, 100, nextB.data());
  EXPECT_TRUE(sameBits(nextA, nextB));
}

TEST_P(CascadeForms, FramesInARowEqualFramesOneByOne) {
  Dsp::Spec odd = saturatorSpec();
  odd.order = 5;
  if (GetParam() == Form::II) {
    expectFramesInARowAsOneByOne<true, Dsp::ChebyIILowPass<6, 2>>(resamplingSpec(), 5);
    expectFramesInARowAsOneByOne<true, Dsp::ChebyILowPass<5, 1>>(odd, 6);
  } else {
    expectFramesInARowAsOneByOne<false, Dsp::ChebyIILowPass<6, 2>>(resamplingSpec(), 5);
    expectFramesInARowAsOneByOne<false, Dsp::ChebyILowPass<5, 1>>(odd, 6);
  }
}

INSTANTIATE_TEST_SUITE_P(Dsp, CascadeForms, ::testing::Values(Form::I, Form::II),
                         [](const auto& info) { return info.param == Form::I ? "DirectFormI" : "DirectFormII"; });

TEST(CascadeFilter, FirstOrderDifferenceEquation) {
  // The first-order high-pass is y = b0 (x - x1) - a1 y1 with the bilinear
  // closed form b0 = 1 / (1 + k), a1 = (k - 1) / (k + 1), k = tan(pi fc):
  // a few steps by hand.
  Dsp::ButterHighPass<1, 1> f;
  Dsp::Spec s;
  s.order = 1;
  s.sampleRate = 48000.0;
  s.cutoffFrequency = 150.0;
  f.Setup(s);
  const double k = std::tan(kPi * 150.0 / 48000.0);
  const double b0 = 1.0 / (1.0 + k), a1 = (k - 1.0) / (k + 1.0);
  const double in[] = {1.0, 0.25, -0.5, 0.0};
  double x1 = 0.0, y1 = 0.0;
  for (double x : in) {
    double d = x;
    f.ProcessI(1, &d, 0);
    const double y = b0 * (x - x1) - a1 * y1;
    EXPECT_NEAR(d, y, 1e-15);
    x1 = x;
    y1 = y;
  }
}

}  // namespace
