// A Windows VST3 module (x64 or x86) against the Linux build, both driven
// by the offline host: the cross-built vst3host renders the demo signal
// through the module under wine, processing in 64 bits and keeping the
// outputs as exact doubles, and each render is compared with the Linux
// build's render of the same input file (RenderComparison.h says how close).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fixtures/process/RunProgram.h"
#include "tests/fixtures/process/RunTempDir.h"
#include "tests/fixtures/renders/RenderComparison.h"
#include "tools/wav/WavFile.h"

namespace {

// A file of interleaved stereo doubles as two channels.
kt_test::Channels ReadStereoDoubles(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<double> samples(bytes.size() / sizeof(double));
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(double));
  kt_test::Channels channels(2);
  for (size_t i = 0; i < samples.size(); ++i) channels[i % 2].push_back(samples[i]);
  return channels;
}

TEST(VST3RenderMatchesLinux, EveryModelWithAndWithoutTheAnalogueStage) {
  const std::string refs = KT_LINUX_RENDERS;
  const std::string out = kt_test::RunTempDir() + "kt_windows_render";
  int compared = 0;
  for (int model = 0; model < 3; ++model)
    for (int analog = 0; analog < 2; ++analog)
      for (const std::string input : {"stereo", "same"}) {
        const std::string name = "model" + std::to_string(model) + "-analog" + std::to_string(analog) + "-" + input;
        SCOPED_TRACE(name);
        WavFile in;
        std::string error;
        ASSERT_TRUE(in.Load(refs + "/demo-" + input + ".wav", &error)) << error;
        const std::string args = "render " KT_BUNDLE " --in " + refs + "/demo-" + input + ".wav --out " + out +
                                 ".wav --double --out-f64 " + out + ".f64 --param 'Model Type=" +
                                 std::to_string(model) + "' --param 'Analog Emulation=" + std::to_string(analog) +
                                 "' --param Threshold=-24 --param Ratio=4";
        ASSERT_EQ(kt_test::RunProgram(KT_VST3HOST_EXE, args, out + ".log"), 0) << args;
        kt_test::ExpectRendersAgree(ReadStereoDoubles(out + ".f64"), ReadStereoDoubles(refs + "/" + name + ".f64"),
                                    in, analog && input == "stereo", false);
        ++compared;
      }
  EXPECT_EQ(compared, 12);
}

}  // namespace
