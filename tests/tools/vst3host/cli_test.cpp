// The vst3host command line end to end on the test bundle: a 24-bit mono
// file in, a float file out, a parameter set by name in plain units, a
// sidechain, the state saved and loaded back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "tests/fixtures/process/RunProgram.h"
#include "tests/fixtures/process/RunTempDir.h"
#include "tools/wav/WavFile.h"

namespace kt {
namespace vst3host {
namespace {

std::string tempPath(const std::string& name)
{
  return kt_test::RunTempDir() + "vst3host_cli_" + name;
}

int run(const std::string& args)
{
  return kt_test::RunProgram(KT_VST3HOST_EXE, args, tempPath("log.txt"));
}

void writeMono24(const std::string& path, const std::vector<int32_t>& samples)
{
  std::vector<unsigned char> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                  1, 0, 1, 0, 0x80, 0xBB, 0, 0, 0x80, 0x32, 0x02, 0, 3, 0, 24, 0,
                                  'd', 'a', 't', 'a'};
  const uint32_t n = static_cast<uint32_t>(samples.size() * 3);
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<unsigned char>(n >> (8 * i)));
  for (int32_t s : samples)
    for (int i = 0; i < 3; ++i)
      b.push_back(static_cast<unsigned char>(s >> (8 * i)));
  std::string error;
  ASSERT_TRUE(writeFileBytes(path, b, &error)) << error;
}

TEST(Vst3HostCli, RendersWithParametersSidechainAndState)
{
  std::vector<int32_t> ramp;
  for (int i = 0; i < 1000; ++i)
    ramp.push_back((i - 500) * 1000);
  const std::string in = tempPath("in.wav"), out = tempPath("out.wav"), sc = tempPath("sc.wav");
  const std::string state = tempPath("state.bin"), out2 = tempPath("out2.wav");
  writeMono24(in, ramp);
  WavFile side;
  side.sampleRate = 48000;
  side.channels = {std::vector<float>(1000, 0.125f), std::vector<float>(1000, -0.125f)};
  std::string error;
  ASSERT_TRUE(side.Save(sc, &error)) << error;

  ASSERT_EQ(run("render " KT_TEST_BUNDLE " --in " + in + " --out " + out + " --sidechain " + sc +
                " --param Gain=-6 --norm 'Sidechain Mix=1' --block 77 --double --save-state " + state),
            0);
  WavFile a;
  ASSERT_TRUE(a.Load(out, &error)) << error;
  ASSERT_EQ(a.NumChannels(), 2);  // the effect is stereo; the mono file feeds both sides
  ASSERT_EQ(a.NumFrames(), 1000u);
  const double g = std::pow(10.0, -6.0 / 20);
  for (int i = 0; i < 1000; ++i) {
    const double x = ramp[static_cast<size_t>(i)] / 8388608.0;
    ASSERT_NEAR(a.channels[0][static_cast<size_t>(i)], g * x + 0.125, 1e-6) << i;
    ASSERT_NEAR(a.channels[1][static_cast<size_t>(i)], g * x - 0.125, 1e-6) << i;
  }

  // The saved state brings the same settings back without any --param.
  ASSERT_EQ(run("render " KT_TEST_BUNDLE " --in " + in + " --out " + out2 + " --sidechain " + sc +
                " --load-state " + state + " --block 1000"),
            0);
  WavFile b;
  ASSERT_TRUE(b.Load(out2, &error)) << error;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 1000; ++i)
      ASSERT_NEAR(b.channels[static_cast<size_t>(c)][static_cast<size_t>(i)],
                  a.channels[static_cast<size_t>(c)][static_cast<size_t>(i)], 1e-6);
}

TEST(Vst3HostCli, FailuresAreReportedByExitCode)
{
  const std::string in = tempPath("in2.wav");
  writeMono24(in, std::vector<int32_t>(10, 0));
  EXPECT_NE(run("render /nonexistent.vst3 --in " + in + " --out " + tempPath("x.wav")), 0);
  EXPECT_NE(run("render " KT_TEST_BUNDLE " --in /nonexistent.wav --out " + tempPath("x.wav")), 0);
  EXPECT_NE(run("render " KT_TEST_BUNDLE " --in " + in + " --out " + tempPath("x.wav") + " --param Nope=1"), 0);
  EXPECT_NE(run("render " KT_TEST_BUNDLE " --in " + in + " --out " + tempPath("x.wav") + " --block 0"), 0);
  EXPECT_NE(run("render " KT_TEST_BUNDLE " --in " + in + " --out " + tempPath("x.wav") + " --load-state " + in), 0);
  EXPECT_EQ(run("info " KT_TEST_BUNDLE), 0);
}

// Every path on the command line may hold any letter: here the bundle and
// all files in a folder named with some from no single 8-bit code page
// ("mod-\u00fc-\u03c9"). The test makes and reads the files through the
// standard library, apart from the host's own file code.
TEST(Vst3HostCli, PathsOutsideAsciiReachTheirFiles)
{
  namespace fs = std::filesystem;
  const std::string dir = kt_test::RunTempDir() + "mod-\xc3\xbc-\xcf\x89/";
  fs::create_directories(fs::u8path(dir));
  const std::string bundle = dir + fs::u8path(KT_TEST_BUNDLE).filename().u8string();
  fs::copy(fs::u8path(KT_TEST_BUNDLE), fs::u8path(bundle), fs::copy_options::recursive);
  WavFile tone;
  tone.channels = {std::vector<float>(100, 0.5f), std::vector<float>(100, -0.25f)};
  const std::vector<uint8_t> toneBytes = tone.Encode();
  {
    std::ofstream file(fs::u8path(dir + "in.wav"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(toneBytes.data()), static_cast<std::streamsize>(toneBytes.size()));
    ASSERT_TRUE(file.good());
  }

  ASSERT_EQ(run("render " + bundle + " --in " + dir + "in.wav --out " + dir + "out.wav --save-state " + dir +
                "state.bin --param Gain=-6"),
            0);
  std::ifstream file(fs::u8path(dir + "out.wav"), std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  WavFile out;
  std::string error;
  ASSERT_TRUE(out.Parse(bytes.data(), bytes.size(), &error)) << error;
  ASSERT_EQ(out.NumChannels(), 2);
  ASSERT_EQ(out.NumFrames(), 100u);
  const double g = std::pow(10.0, -6.0 / 20);
  EXPECT_NEAR(out.channels[0][50], 0.5 * g, 1e-6);
  EXPECT_NEAR(out.channels[1][50], -0.25 * g, 1e-6);
  EXPECT_GT(fs::file_size(fs::u8path(dir + "state.bin")), 0u);
}

}  // namespace
}  // namespace vst3host
}  // namespace kt
