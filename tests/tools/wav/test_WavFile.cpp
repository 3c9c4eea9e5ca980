// WAV files: what the host programs write reads back exactly, the common
// sample formats decode to their values, and no malformed file makes the
// reader read past its bytes or keep half a frame.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tools/wav/WavFile.h"

namespace {

// Writes the low 16 bits of v least significant byte first, the order every multi-byte field of a
// WAV file uses.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s));
}
// Byte by byte: GCC 12 for mingw takes a range insert into the empty vector
// for an overflow (a false -Wstringop-overflow).
void Tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

// A file of one format with the given sample bytes; `extensible` wraps the
// format tag in the extensible layout.
std::vector<uint8_t> File(uint16_t format, int channels, int bits, const std::vector<uint8_t>& data,
                          bool extensible = false) {
  // Offsets in the plain layout, which the tests below overwrite directly: 4 RIFF size, 16 fmt
  // size, 20 format tag, 22 channels, 24 rate, 32 block size, 34 bits, 36 "data", 40 data size, 44
  // samples.
  std::vector<uint8_t> b;
  Tag(b, "RIFF");
  Put32(b, 0);  // fixed below
  Tag(b, "WAVE");
  Tag(b, "fmt ");
  // 40 is the 16 plain bytes plus the 2-byte extension size and the 22 bytes it announces.
  Put32(b, extensible ? 40 : 16);
  Put16(b, extensible ? 0xFFFE : format);
  Put16(b, uint32_t(channels));
  Put32(b, 44100);
  // Byte rate and block size follow from the arguments: mono 16-bit gives 88200 and 2.
  Put32(b, uint32_t(44100 * channels * bits / 8));
  Put16(b, uint32_t(channels * bits / 8));
  Put16(b, uint32_t(bits));
  if (extensible) {
    Put16(b, 22);
    Put16(b, uint32_t(bits));
    Put32(b, 3);
    Put16(b, format);  // the sub-format's first two bytes
    for (int i = 0; i < 14; ++i) b.push_back(0);
  }
  Tag(b, "data");
  Put32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  // The RIFF size counts everything after its own 8-byte header, so it is known only once the data
  // is in.
  const uint32_t riff = uint32_t(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

TEST(WavFile, WritesThirtyTwoBitFloatThatReadsBackExactly) {
  WavFile wav;
  wav.sampleRate = 96000;
  wav.Resize(3, 5);
  const float values[] = {0.0f, -1.0f, 1.5f, 1e-30f, -0.123456789f};
  for (size_t c = 0; c < 3; ++c)
    for (size_t i = 0; i < 5; ++i) wav.channels[c][i] = values[i] * float(c + 1);
  const std::vector<uint8_t> bytes = wav.Encode();
  // 58 header bytes plus 3 channels × 5 frames × 4 bytes of float, 118 in all.
  ASSERT_EQ(bytes.size(), 58u + 3 * 5 * 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  WavFile back;
  std::string error;
  ASSERT_TRUE(back.Parse(bytes.data(), bytes.size(), &error)) << error;
  EXPECT_EQ(back.sampleRate, 96000);
  // Exact equality holds only if every float, 1e-30 and the scaled -0.123456789 among them, is
  // stored bit for bit.
  EXPECT_EQ(back.channels, wav.channels);

  WavFile ragged;
  ragged.channels = {{1.0f, 2.0f}, {1.0f}};
  // Channels of unequal length, or no channels at all, yield no bytes rather than a file.
  EXPECT_TRUE(ragged.Encode().empty());
  EXPECT_TRUE(WavFile().Encode().empty());
}

TEST(WavFile, DecodesTheCommonSampleFormats) {
  struct Case {
    const char* name;
    uint16_t format;
    int bits;
    bool extensible;
    std::vector<uint8_t> data;  // two mono samples
    float first, second;
  } cases[] = {
      {"pcm8", 1, 8, false, {0x00, 0xC0}, -1.0f, 0.5f},
      {"pcm16", 1, 16, false, {0x00, 0x80, 0x00, 0x40}, -1.0f, 0.5f},
      {"pcm24", 1, 24, false, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}, -1.0f, 0.5f},
      {"pcm32", 1, 32, false, {0, 0, 0, 0x80, 0, 0, 0, 0x40}, -1.0f, 0.5f},
      {"float32", 3, 32, false, {0, 0, 0x80, 0xBF, 0, 0, 0, 0x3F}, -1.0f, 0.5f},
      {"float64", 3, 64, false, {0, 0, 0, 0, 0, 0, 0xF0, 0xBF, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F},
       -1.0f, 0.5f},
      {"extensible pcm16", 1, 16, true, {0x00, 0x80, 0x00, 0x40}, -1.0f, 0.5f},
  };
  // Integer samples read as value / 2^(bits-1), 8-bit ones after subtracting 128, so each case
  // holds its format's most negative sample, -1, and half of full scale, 0.5; the float cases hold
  // those two values directly.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The extensible case must decode like plain pcm16, since only the wrapping of the format tag
    // differs.
    const std::vector<uint8_t> bytes = File(c.format, 1, c.bits, c.data, c.extensible);
    WavFile wav;
    std::string error;
    ASSERT_TRUE(wav.Parse(bytes.data(), bytes.size(), &error)) << error;
    EXPECT_EQ(wav.sampleRate, 44100);
    ASSERT_EQ(wav.NumChannels(), 1);
    ASSERT_EQ(wav.NumFrames(), 2u);
    EXPECT_EQ(wav.channels[0][0], c.first);
    EXPECT_EQ(wav.channels[0][1], c.second);
  }
}

TEST(WavFile, SkipsOtherChunksWithTheirPadding) {
  // Interleaved stereo frames (1,2) and (3,4): channel 1, frame 1 is 4, read as 4/32768.
  std::vector<uint8_t> b = File(1, 2, 16, {1, 0, 2, 0, 3, 0, 4, 0});
  // An odd-sized chunk before "fmt " shifts everything by its pad byte.
  std::vector<uint8_t> extra;
  Tag(extra, "LIST");
  Put32(extra, 3);
  extra.insert(extra.end(), {'a', 'b', 'c', 0});
  // Twelve bytes go in at offset 12, before "fmt ": a tag, a size of 3, three bytes and the pad; a
  // reader that skipped only the 3 bytes would land one byte early and find no fmt chunk.
  b.insert(b.begin() + 12, extra.begin(), extra.end());
  WavFile wav;
  std::string error;
  ASSERT_TRUE(wav.Parse(b.data(), b.size(), &error)) << error;
  EXPECT_EQ(wav.NumChannels(), 2);
  EXPECT_EQ(wav.NumFrames(), 2u);
  EXPECT_EQ(wav.channels[1][1], 4.0f / 32768.0f);
}

TEST(WavFile, RefusesFilesItDoesNotUnderstand) {
  const std::vector<uint8_t> good = File(1, 1, 16, {0, 0});
  // Copies the good file with the given bytes written over it at the offset, so each case damages
  // a single field.
  auto with = [&](size_t offset, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(offset));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a RIFF WAVE file"},
      {"not riff", with(0, {'R', 'I', 'F', 'X'}), "not a RIFF WAVE file"},
      {"not wave", with(8, {'A', 'V', 'I', ' '}), "not a RIFF WAVE file"},
      {"no fmt", with(12, {'f', 'm', 't', '_'}), "no fmt chunk"},
      {"no data", with(36, {'d', 'a', 't', 'b'}), "no data chunk"},
      {"short fmt", with(16, {8, 0, 0, 0}), "fmt chunk shorter than 16 bytes"},
      {"adpcm", with(20, {2, 0}), "sample format is neither integer PCM nor IEEE float"},
      {"no channels", with(22, {0, 0}), "channel count out of range"},
      {"too many channels", with(22, {0x01, 0x01}), "channel count out of range"},
      {"rate 0", with(24, {0, 0, 0, 0}), "sample rate out of range"},
      {"12 bits", with(34, {12, 0}), "bits per sample not supported for the sample format"},
      {"float16", with(20, {3, 0}), "bits per sample not supported for the sample format"},
      {"block size", with(32, {4, 0}), "block size does not match channels and bits"},
      {"short extensible", File(1, 1, 16, {0, 0}, true), nullptr},
  };
  // The extensible file's fmt size, at offset 16, drops from 40 to 18; the reason is set here
  // because the case's bytes are built first.
  cases[13].bytes[16] = 18;  // an extensible tag in a chunk too short for it
  cases[13].reason = "extensible fmt chunk shorter than 40 bytes";
  for (const Case& c : cases) {
    WavFile wav;
    std::string error;
    EXPECT_FALSE(wav.Parse(c.bytes.data(), c.bytes.size(), &error)) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
  }
  WavFile wav;
  std::string error;
  // Load reports a file it cannot open with its own message, apart from the parse errors.
  EXPECT_FALSE(wav.Load("/nonexistent/file.wav", &error));
  EXPECT_EQ(error, "cannot open the file");
}

TEST(WavFile, SizesThatLieYieldTheWholeFramesThatAreThere) {
  // Three stereo 16-bit frames and a half; the data chunk claims 4 GiB.
  std::vector<uint8_t> b = File(1, 2, 16, {1, 0, 1, 0, 2, 0, 2, 0, 3, 0, 3, 0, 4, 0});
  const uint32_t huge = 0xFFFFFFFF;
  // Offset 40 is the data size and offset 4 the RIFF size; both claim far more than the 14 bytes
  // present.
  std::memcpy(b.data() + 40, &huge, 4);
  std::memcpy(b.data() + 4, &huge, 4);
  WavFile wav;
  std::string error;
  ASSERT_TRUE(wav.Parse(b.data(), b.size(), &error)) << error;
  // The 14 bytes hold the 4-byte frames (1,1), (2,2), (3,3) and a lone 4, which is dropped;
  // channel 1, frame 2 is 3/32768.
  EXPECT_EQ(wav.NumFrames(), 3u);
  EXPECT_EQ(wav.channels[1][2], 3.0f / 32768.0f);
}

TEST(WavFile, EveryCutOfAValidFileParsesOrFailsCleanly) {
  // Stereo 32-bit float: 8 bytes a frame, so 64 bytes of data make 8 frames.
  const std::vector<uint8_t> good = File(3, 2, 32, std::vector<uint8_t>(64, 0x3F));
  for (size_t n = 0; n <= good.size(); ++n) {
    // A copy of exactly n bytes, so that a read past them is caught.
    std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
    WavFile wav;
    std::string error;
    const bool ok = wav.Parse(cut.data(), cut.size(), &error);
    // A cut file may still parse, but only with frames whose bytes lie within the n bytes kept; a
    // failure must say why.
    if (ok) EXPECT_LE(wav.NumFrames() * 8, n) << n;
    else EXPECT_FALSE(error.empty()) << n;
  }
}

TEST(WavFile, DataBeforeFmtStillReads) {
  // Writers are free to order chunks; the format decides how the data reads.
  std::vector<uint8_t> b = File(1, 1, 16, {0x00, 0x40});
  // The fmt chunk spans bytes 12 to 36 and the data chunk the rest; swapping them keeps the
  // length, so the RIFF size still holds.
  std::vector<uint8_t> fmt(b.begin() + 12, b.begin() + 36), data(b.begin() + 36, b.end());
  std::vector<uint8_t> swapped(b.begin(), b.begin() + 12);
  swapped.insert(swapped.end(), data.begin(), data.end());
  swapped.insert(swapped.end(), fmt.begin(), fmt.end());
  WavFile wav;
  std::string error;
  ASSERT_TRUE(wav.Parse(swapped.data(), swapped.size(), &error)) << error;
  ASSERT_EQ(wav.NumFrames(), 1u);
  // 16384 / 32768 = 0.5, read only after the fmt chunk that follows the data.
  EXPECT_EQ(wav.channels[0][0], 0.5f);
}

TEST(WavFile, RandomDamageParsesOrFailsCleanly) {
  // A fixed seed makes every run damage the same bytes, so a failure repeats.
  std::mt19937 rng(11);
  const std::vector<uint8_t> base = File(1, 2, 24, std::vector<uint8_t>(600, 7));
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<uint8_t> bad = base;
    for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] = uint8_t(rng());
    // Then a cut to any length from 0 to the full size, so damaged headers also meet truncated
    // data.
    bad.resize(rng() % (bad.size() + 1));
    WavFile wav;
    std::string error;
    if (!wav.Parse(bad.data(), bad.size(), &error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    // Whatever parses must keep whole frames: every channel exactly as long as the frame count.
    for (const auto& channel : wav.channels) EXPECT_EQ(channel.size(), wav.NumFrames());
  }
}

}  // namespace
