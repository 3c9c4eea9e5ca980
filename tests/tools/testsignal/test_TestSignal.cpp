// The demo's test signal: stereo, the length asked for, peaking at 0.9,
// the same on every call, with a transient on every beat.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/testsignal/TestSignal.h"

namespace {

double Rms(const std::vector<float>& x, size_t from, size_t n) {
  double sum = 0.0;
  for (size_t i = from; i < from + n; ++i) sum += double(x[i]) * x[i];
  return std::sqrt(sum / double(n));
}

TEST(TestSignal, StereoOfTheAskedLengthPeakingJustBelowFullScale) {
  const WavFile a = kt::MakeTestSignal(3.0, 48000);
  ASSERT_EQ(a.NumChannels(), 2);
  ASSERT_EQ(a.NumFrames(), 144000u);
  EXPECT_EQ(a.sampleRate, 48000);
  float peak = 0.0f;
  for (const auto& ch : a.channels)
    for (float v : ch) peak = std::fmax(peak, std::fabs(v));
  EXPECT_FLOAT_EQ(peak, 0.9f);
  EXPECT_NE(a.channels[0], a.channels[1]);
  EXPECT_EQ(kt::MakeTestSignal(3.0, 48000).channels, a.channels);
}

TEST(TestSignal, EveryBeatStartsWithATransient) {
  const WavFile a = kt::MakeTestSignal(3.0, 48000);
  const size_t window = 480;  // 10 ms
  for (size_t beat = 1; beat < 6; ++beat) {
    const size_t onset = beat * 24000;
    EXPECT_GT(Rms(a.channels[0], onset, window), 3.0 * Rms(a.channels[0], onset - window, window)) << beat;
  }
}

}  // namespace
