// The ptsim program as a person runs it: a whole session on the test
// module by both entry paths, renders checked sample by sample, and the
// ways a command line or an input file can be wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tests/fixtures/rtas/PlatformModule.h"
#include "tests/tools/ptsim/PtsimProgramTest.h"

namespace {

// Fixture for running the ptsim program; it adds a helper that writes a sine-shaped WAV into the
// test's file area.
class PtsimCliTest : public PtsimProgramTest {
 protected:
  void WriteWav(const char* name, int32_t channels, size_t frames, float value,
                int32_t rate = 48000) {
    WavFile wav;
    wav.sampleRate = rate;
    wav.Resize(channels, frames);
    for (int32_t c = 0; c < channels; ++c)
      for (size_t i = 0; i < frames; ++i)
        wav.channels[size_t(c)][i] = value * float(std::sin(0.003 * double(i + 1)));
    std::string error;
    ASSERT_TRUE(wav.Save(File(name), &error)) << error;
  }
};

TEST_F(PtsimCliTest, AWholeSessionOnTheStereoType) {
  WriteWav("in.wav", 2, 3000, 0.4f);
  WriteWav("key.wav", 1, 3000, 0.5f);
  // The actions run in order against one open instance, so settings carry from one action to the
  // next. The gain render runs at control 2 = 6. The bypass render follows. The key render has
  // bypass off, sidechain on and key mix at 10. Setting 2=0 after saving makes the first compare
  // differ, and loading the saved chunk back makes the second compare equal.
  const Outcome run = Ptsim(std::string("--type 2 --block 256 ") + KT_TEST_MODULE +
                        " --list --controls --sweep --set 2=6 --render " + File("in.wav") + " " +
                        File("gain.wav") + " --bypass on --render " + File("in.wav") + " " +
                        File("bypass.wav") + " --bypass off --sidechain-file " +
                        File("key.wav") + " --sidechain on --set 4=10 --render " +
                        File("in.wav") + " " + File("key_out.wav") + " --save-chunk " +
                        File("chunk.bin") + " --set 2=0 --compare-chunk " + File("chunk.bin") +
                        " --load-chunk " + File("chunk.bin") + " --compare-chunk " +
                        File("chunk.bin"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // With --block 256, 3000 frames take 12 process calls: 11 full blocks of 256 make 2816 frames,
  // and a last block carries 184.
  const char* lines[] = {
      "attach: open and close routines registered with DAE",
      "open: 0",
      ".dpm.rsr (registered)",
      "insert type 2 'TGs2' (0x54477332) at 48000 Hz: 0",
      "effect init: 0, 4 controls",
      "manufacturer: \"Kalvex Test\\nKTest\" 'KtTs' (0x4B745473)",
      "type 1: 'TGm1' (0x54476D31) plug-in 'KtTg' (0x4B745467)",
      "stems in 1 (2 ch) out 1 (2 ch) sidechain 0 (1 ch) gestalts 8 5",
      "control 1: 'bypa' (0x62797061) \"Master Bypass\\nByp\" on/off",
      "control 4: 'keym' (0x6B65796D) \"Key Mix\\nKey\" discrete 0..10 (11 steps) default \"0\" value 0",
      "sweep control 3: \"Normal\" \"Inverted\"",
      "sweep control 2: \"-24.00\" \"-12.00\" \"0.00\" \"12.00\" \"24.00\"",
      "set control 2: 0 \"6.00\"",
      "render: 3000 frames in 12 calls, 2 in 2 out, bypass on, sidechain off",
      "save chunk 'KtTg' (0x4B745467): 0, 80 bytes",
      "compare chunk: 0, different",
      "load chunk 'KtTg' (0x4B745467): 0",
      "compare chunk: 0, equal",
      "close: 0",
      "unload: 0 resource files still registered",
  };
  for (const char* line : lines) EXPECT_TRUE(run.Has(line)) << line << "\n" << run.output;

  const WavFile in = ReadWav("in.wav");
  const WavFile gain = ReadWav("gain.wav");
  const WavFile bypass = ReadWav("bypass.wav");
  const WavFile key = ReadWav("key.wav");
  const WavFile keyed = ReadWav("key_out.wav");
  ASSERT_EQ(gain.NumChannels(), 2);
  ASSERT_EQ(gain.NumFrames(), 3000u);
  // The bypassed render must be a sample-exact copy of the input, not merely close to it.
  EXPECT_EQ(bypass.channels, in.channels);
  for (size_t c = 0; c < 2; ++c) {
    // Every 101st frame is checked, which gives 30 points per channel.
    for (size_t i = 0; i < 3000; i += 101) {
      // 1.9952623149688795 is 10^(6/20), the linear gain for control 2 set to 6.
      const float expected = float(in.channels[c][i] * 1.9952623149688795);
      EXPECT_FLOAT_EQ(gain.channels[c][i], expected);
      // With key mix at its top step, 10, the output is the gain path plus the mono key signal
      // added to both channels.
      EXPECT_FLOAT_EQ(keyed.channels[c][i], expected + key.channels[0][i]);
    }
  }
  std::ifstream chunk(File("chunk.bin"), std::ios::binary | std::ios::ate);
  // The saved file must hold exactly the 80 bytes that save chunk reported.
  EXPECT_EQ(chunk.tellg(), 80);
}

TEST_F(PtsimCliTest, EveryEntryPathOpensAndClosesCleanly) {
  const char* paths[] = {"--entry win", "--entry win-export", "--entry mac",
                         "--no-dae-registration"};
  for (const char* path : paths) {
    // The mac entry is only tried when the test module was built with it.
    if (std::string(path) == "--entry mac" && !kt_test::kModuleHasMacEntry) continue;
    const Outcome run = Ptsim(std::string(path) + " " + KT_TEST_MODULE + " --list --controls");
    EXPECT_EQ(run.exitCode, 0) << path << "\n" << run.output;
    EXPECT_TRUE(run.Has("open: 0")) << path;
    EXPECT_TRUE(run.Has("effect types: 2")) << path;
    EXPECT_TRUE(run.Has("close: 0")) << path;
    EXPECT_TRUE(run.Has("unload: 0 resource files still registered")) << path;
  }
  // With no arguments after the module path, the run still attaches, and this flag changes the
  // attach line.
  EXPECT_TRUE(Ptsim(std::string("--no-dae-registration ") + KT_TEST_MODULE)
                  .Has("attach: open and close routines not registered"));
}

TEST_F(PtsimCliTest, FailuresAreReportedNotCrashedOn) {
  // Usage errors are expected to give exit code 2. Failures met while loading or running give 1.
  struct Case {
    std::string args;
    int exitCode;
    const char* line;
  } cases[] = {
      {"", 2, "usage: ptsim"},
      {"--entry windows " + std::string(KT_TEST_MODULE), 2, "usage: ptsim"},
      {"--block 0 " + std::string(KT_TEST_MODULE), 2, "usage: ptsim"},
      {std::string(KT_TEST_MODULE) + " --set 2", 2, "usage: ptsim"},
      {"/nonexistent/None.dpm", 1, "load /nonexistent/None.dpm:"},
      {"--dae-bind-error -7321 " + std::string(KT_TEST_MODULE), 1, "open: -7321"},
      {"--dae-bind-error -7321 --no-dae-registration " + std::string(KT_TEST_MODULE), 1,
       "the module refused the attach"},
      {"--type 3 " + std::string(KT_TEST_MODULE), 1, "insert: no effect type 3"},
      {"--rate 192000 " + std::string(KT_TEST_MODULE), 1, "does not run at 192000 Hz"},
      {std::string(KT_TEST_MODULE) + " --set 9=1", 1, "set control 9: -7051"},
      {std::string(KT_TEST_MODULE) + " --load-chunk /nonexistent.bin", 1, "chunk: cannot read"},
  };
  for (const Case& c : cases) {
    const Outcome run = Ptsim(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
    EXPECT_TRUE(run.Has(c.line)) << c.args << "\n" << run.output;
  }
}

// Names with letters from no single 8-bit code page ("\u00fc", "\u03c9")
// reach their files, read and written.
TEST_F(PtsimCliTest, FileNamesOutsideAsciiReachTheirFiles) {
  WriteWav("in-\xc3\xbc-\xcf\x89.wav", 2, 300, 0.4f);
  const Outcome run = Ptsim(std::string("--type 2 ") + KT_TEST_MODULE + " --render " +
                            File("in-\xc3\xbc-\xcf\x89.wav") + " " + File("out-\xc3\xbc-\xcf\x89.wav"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Getting all 300 frames back shows that the output went to the file with the non-ASCII name.
  EXPECT_EQ(ReadWav("out-\xc3\xbc-\xcf\x89.wav").NumFrames(), 300u);
}

TEST_F(PtsimCliTest, MalformedInputFilesAreRefused) {
  {
    std::ofstream junk(File("junk.wav"), std::ios::binary);
    // sizeof(bytes) - 1 leaves out the terminating NUL, so only the listed bytes reach the file.
    const char bytes[] = "RIFF\x10\0\0\0WAVEfmt \xff\xff\xff\x7f\1\0";
    junk.write(bytes, sizeof(bytes) - 1);
  }
  // A 44100 Hz file is made so it mismatches the 48000 Hz process.
  WriteWav("rate.wav", 2, 100, 0.5f, 44100);
  {
    std::ofstream chunk(File("short.bin"), std::ios::binary);
    // Only the four characters are written, too few bytes to be a loadable chunk.
    chunk << "KtTg";
  }
  struct Case {
    std::string actions;
    const char* line;
  } cases[] = {
      {"--render " + File("junk.wav") + " " + File("o.wav"), "render: " },
      {"--rate 48000 --render " + File("rate.wav") + " " + File("o.wav"),
       "runs at 44100 Hz, the process at 48000 Hz"},
      {"--sidechain-file " + File("junk.wav"), "sidechain file: "},
      {"--load-chunk " + File("short.bin"), "load chunk 'KtTg' (0x4B745467): -7157"},
  };
  for (const Case& c : cases) {
    // No --type is given, so each case runs on the module's default effect type.
    const Outcome run = Ptsim(std::string(KT_TEST_MODULE) + " " + c.actions);
    EXPECT_EQ(run.exitCode, 1) << c.actions << "\n" << run.output;
    EXPECT_TRUE(run.Has(c.line)) << c.actions << "\n" << run.output;
    // Even when an action fails, the module must still be closed.
    EXPECT_TRUE(run.Has("close: 0")) << run.output;
  }
}

}  // namespace
