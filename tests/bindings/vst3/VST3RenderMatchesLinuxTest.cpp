// The Windows x64 module against the Linux build, both driven by the
// offline host: the cross-built vst3host renders the demo signal through the
// x64 module under wine, and each render is compared with the Linux build's
// render of the same input file (linux_renders.sh made them, with the same
// settings). Both builds do the same arithmetic (SSE2 doubles, no
// contraction); only the C libraries' last bits of exp, pow, log10 and the
// trigonometric functions may differ, so every sample agrees within 1e-9 of
// full scale. Except where the analogue stage is on and the two channels
// differ: each model then draws its right channel's gain offset, and the
// stage its saturator's component values, from the C runtime's rand(), whose
// sequence differs between msvcrt and glibc. There the channels' levels and
// the gain reduction agree instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fixtures/process/RunProgram.h"
#include "tests/fixtures/process/RunTempDir.h"
#include "tools/wav/WavFile.h"

namespace {

std::vector<double> ReadDoubles(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<double> samples(bytes.size() / sizeof(double));
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(double));
  return samples;
}

double Db(double linear) { return 20.0 * std::log10(std::max(linear, 1e-30)); }

// Level of one channel of interleaved stereo, RMS in dB of full scale.
double LevelDb(const std::vector<double>& stereo, int channel) {
  double sum = 0;
  for (size_t i = channel; i < stereo.size(); i += 2) sum += stereo[i] * stereo[i];
  return Db(std::sqrt(sum / (stereo.size() / 2)));
}

// The deepest gain reduction of one channel: the smallest ratio of output to
// input level over 10 ms windows where the input is audible, in dB.
double DeepestGainReductionDb(const std::vector<double>& out, const WavFile& in, int channel) {
  constexpr size_t kWindow = 480;
  const std::vector<float>& x = in.channels[static_cast<size_t>(channel)];
  double deepest = 0;
  for (size_t start = 0; start + kWindow <= x.size(); start += kWindow) {
    double inSum = 0, outSum = 0;
    for (size_t i = start; i < start + kWindow; ++i) {
      inSum += double(x[i]) * x[i];
      outSum += out[2 * i + channel] * out[2 * i + channel];
    }
    if (inSum / kWindow < 1e-6) continue;  // below -60 dB
    deepest = std::min(deepest, 0.5 * Db(outSum / inSum));
  }
  return deepest;
}

TEST(VST3RenderMatchesLinux, EveryModelWithAndWithoutTheAnalogueStage) {
  const std::string refs = KT_LINUX_RENDERS;
  const std::string out = kt_test::RunTempDir() + "kt_windows_render";
  WavFile stereoIn;
  std::string error;
  ASSERT_TRUE(stereoIn.Load(refs + "/demo-stereo.wav", &error)) << error;
  ASSERT_EQ(stereoIn.NumChannels(), 2);
  int compared = 0;
  for (int model = 0; model < 3; ++model)
    for (int analog = 0; analog < 2; ++analog)
      for (const std::string input : {"stereo", "same"}) {
        const std::string name = "model" + std::to_string(model) + "-analog" + std::to_string(analog) + "-" + input;
        SCOPED_TRACE(name);
        const std::string args = "render " KT_BUNDLE " --in " + refs + "/demo-" + input + ".wav --out " + out +
                                 ".wav --double --out-f64 " + out + ".f64 --param 'Model Type=" +
                                 std::to_string(model) + "' --param 'Analog Emulation=" + std::to_string(analog) +
                                 "' --param Threshold=-24 --param Ratio=4";
        ASSERT_EQ(kt_test::RunProgram(KT_VST3HOST_EXE, args, out + ".log"), 0) << args;
        const std::vector<double> windows = ReadDoubles(out + ".f64");
        const std::vector<double> linux = ReadDoubles(refs + "/" + name + ".f64");
        ASSERT_EQ(windows.size(), stereoIn.NumFrames() * 2);
        ASSERT_EQ(linux.size(), windows.size());

        if (analog && input == "stereo") {
          // The right gain offsets alone may differ by 0.02 (0.17 dB); the
          // FET model's feedback carries that on. Measured: 0.1 dB at most.
          for (int c = 0; c < 2; ++c) {
            EXPECT_NEAR(LevelDb(windows, c), LevelDb(linux, c), 0.5) << "channel " << c;
            const double grWindows = DeepestGainReductionDb(windows, stereoIn, c);
            const double grLinux = DeepestGainReductionDb(linux, stereoIn, c);
            EXPECT_LT(grLinux, -3.0) << "the settings compress";
            EXPECT_NEAR(grWindows, grLinux, 0.5) << "channel " << c;
          }
        } else {
          double worst = 0;
          size_t at = 0;
          for (size_t i = 0; i < windows.size(); ++i)
            if (std::fabs(windows[i] - linux[i]) > worst) {
              worst = std::fabs(windows[i] - linux[i]);
              at = i;
            }
          EXPECT_LE(worst, 1e-9) << "frame " << at / 2 << " channel " << at % 2;
        }
        ++compared;
      }
  EXPECT_EQ(compared, 12);
}

}  // namespace
