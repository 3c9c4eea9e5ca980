#include "tools/testsignal/TestSignal.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace kt {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 0.5;  // seconds: 120 beats per minute

// White noise in -1..1 from a 32-bit linear congruential generator, so the
// signal is the same everywhere.
class Noise {
 public:
  double Next() {
    mState = mState * 1664525u + 1013904223u;
    return static_cast<double>(mState) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t mState = 22222u;
};

// A kick: a sine whose frequency falls from 120 Hz to 45 Hz (the phase is
// the integral of 45 + 75 e^(-t / 0.03)), 0.3 s decay.
double Kick(double t) {
  const double phase = 2.0 * kPi * (45.0 * t + 75.0 * 0.03 * (1.0 - std::exp(-t / 0.03)));
  return std::sin(phase) * std::exp(-t / 0.3);
}

constexpr double kPeak = 0.9;

}  // namespace

WavFile MakeTestSignal(double seconds, int sampleRate) {
  WavFile wav;
  wav.sampleRate = sampleRate;
  const auto frames = static_cast<size_t>(seconds * sampleRate);
  wav.Resize(2, frames);
  std::vector<double> left(frames), right(frames);
  double peak = 0.0;
  Noise noise;
  const double sweepRate = std::log(12000.0 / 40.0) / seconds;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double beat = std::fmod(t, kBeat);
    const int beatIndex = static_cast<int>(t / kBeat);
    const double eighth = std::fmod(t, kBeat / 2);
    const double n = noise.Next();
    double drums = 0.9 * Kick(beat);
    if (beatIndex % 2 == 1) drums += 0.5 * n * std::exp(-beat / 0.08);  // snare on 2 and 4
    const double hat = 0.25 * n * std::exp(-eighth / 0.015);
    // Phase of the exponential sweep: 2 pi f0 (e^(k t) - 1) / k.
    const double sweep = 0.25 * std::sin(2.0 * kPi * 40.0 * (std::exp(sweepRate * t) - 1.0) / sweepRate);
    left[i] = drums + hat + 0.6 * sweep;
    right[i] = drums + 0.5 * hat + sweep;
    peak = std::fmax(peak, std::fmax(std::fabs(left[i]), std::fabs(right[i])));
  }
  const double scale = peak > 0.0 ? kPeak / peak : 1.0;
  for (size_t i = 0; i < frames; ++i) {
    wav.channels[0][i] = static_cast<float>(left[i] * scale);
    wav.channels[1][i] = static_cast<float>(right[i] * scale);
  }
  return wav;
}

}  // namespace kt
