// The ptsim program on KalvexTrimodyne.dpm, by every entry path: one whole
// session each (list, controls, every control automated across its range,
// renders with and without the bypass and the sidechain, the chunk saved,
// compared and restored), checked in its report and its WAV files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/fixtures/rtas/PlatformModule.h"
#include "tests/tools/ptsim/PtsimProgramTest.h"

namespace {

// Makes its WAV inputs for the ptsim sessions, on top of the fixture's WavFile, File and Ptsim
// helpers.
class KalvexTrimodynePtsimTest : public PtsimProgramTest {
 protected:
  // Writes 4800 frames at 48000 Hz, a tenth of a second, of a sine. Channel c advances by 0.01 *
  // (c + 1) per frame, so the channels differ and a swap or copy between them shows in the output.
  void WriteWav(const std::string& name, int32_t channels, double amplitude) {
    WavFile wav;
    wav.sampleRate = 48000;
    wav.Resize(channels, 4800);
    for (int32_t c = 0; c < channels; ++c)
      for (size_t i = 0; i < 4800; ++i)
        wav.channels[size_t(c)][i] = float(amplitude * std::sin(0.01 * double(i + 1) * (c + 1)));
    std::string error;
    ASSERT_TRUE(wav.Save(File(name), &error)) << error;
  }
};

// Each entry path runs one whole session, and its report and its WAVs are checked.
TEST_F(KalvexTrimodynePtsimTest, AWholeSessionByEveryEntryPath) {
  WriteWav("in.wav", 2, 0.8);
  WriteWav("key.wav", 1, 0.9);
  for (const char* entry : {"--entry win", "--entry win-export", "--entry mac", "--no-dae-registration"}) {
    // A module built without the Mac entry has no Mac path to run, so that entry is skipped.
    if (std::string(entry) == "--entry mac" && !kt_test::kModuleHasMacEntry) continue;
    SCOPED_TRACE(entry);
    // In order, the command sets control 3 to 1 and renders out.wav, renders bypass.wav with the
    // bypass on, and renders keyed.wav with the bypass off, the key file as sidechain and control
    // 12 at 1. It then saves the chunk, changes control 2 so the first compare differs, and loads
    // the chunk back so the second compare is equal.
    const Outcome run = Ptsim(
        std::string(entry) + " --type 5 " + KT_PRODUCT_MODULE +
        " --list --controls --sweep --set 3=1 --render " + File("in.wav") + " " + File("out.wav") +
        " --bypass on --render " + File("in.wav") + " " + File("bypass.wav") +
        " --bypass off --sidechain-file " + File("key.wav") + " --sidechain on --set 12=1 --render " +
        File("in.wav") + " " + File("keyed.wav") + " --save-chunk " + File("chunk.bin") +
        " --set 2=6 --compare-chunk " + File("chunk.bin") + " --load-chunk " + File("chunk.bin") +
        " --compare-chunk " + File("chunk.bin"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 4800 frames in 512-frame calls take 10 calls: nine full calls and one of 192 frames.
    const char* lines[] = {
        "open: 0",
        "insert type 5 'EFN5' (0x45464E35) at 48000 Hz: 0",
        "effect init: 0, 12 controls",
        "manufacturer: \"Kalvex\\nKalvex\\nKalvex\" 'Klvx' (0x4B6C7678)",
        "plug-in: \"KalvexTrimodyne\\nKalvexTrimodyne\" version 1",
        "views: IPlugDigiView",
        "effect types: 6",
        "type 6: 'EFN6' (0x45464E36) plug-in 'KxTm' (0x4B78546D)",
        "control 3: ' ld!' (0x206C6421) \"Model Type\" list 0..2 (3 steps) default \"VCA\"",
        "sweep control 3: \"VCA\" \"FET\" \"OPTO\"",
        "set control 3: 0 \"FET\"",
        "render: 4800 frames in 10 calls, 2 in 2 out, bypass on, sidechain off",
        "render: 4800 frames in 10 calls, 2 in 2 out, bypass off, sidechain on",
        "save chunk 'KxTm' (0x4B78546D): 0, 144 bytes",
        "compare chunk: 0, different",
        "compare chunk: 0, equal",
        "close: 0",
        "unload: 0 resource files still registered",
    };
    // Each expected line is looked for in the report, and a miss prints that line with the whole
    // report.
    for (const char* line : lines) EXPECT_TRUE(run.Has(line)) << line << "\n" << run.output;

    const WavFile input = ReadWav("in.wav");
    const WavFile processed = ReadWav("out.wav");
    const WavFile bypassed = ReadWav("bypass.wav");
    // The bypassed render must give back the input sample for sample.
    EXPECT_EQ(bypassed.channels, input.channels);
    ASSERT_EQ(processed.NumFrames(), 4800u);
    // The processed render must differ from the input, so the plug-in really ran.
    EXPECT_NE(processed.channels, input.channels);
  }
}

}  // namespace
