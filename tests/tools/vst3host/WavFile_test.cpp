// The offline host's WAV reader and writer, including files it must refuse
// or cut short without reading past their end.
#include "WavFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

namespace kt {
namespace vst3host {
namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low n bytes of v, least significant first. For example, put(b, 0x4000, 2) appends
// 0x00 and then 0x40.
void put(Bytes& b, uint32_t v, int n)
{
  for (int i = 0; i < n; ++i, v >>= 8)
    b.push_back(static_cast<unsigned char>(v));
}

// Appends exactly four characters, without any terminator.
void tag(Bytes& b, const char* t)
{
  b.insert(b.end(), t, t + 4);
}

// A WAV with the given format fields and raw data bytes.
Bytes makeWav(uint16_t format, uint16_t channels, uint16_t bits, const Bytes& data, bool extensible = false,
              uint32_t dataSizeField = 0xFFFFFFFF)
{
  Bytes fmt;
  put(fmt, extensible ? 0xFFFE : format, 2);
  put(fmt, channels, 2);
  put(fmt, 44100, 4);
  // Byte rate is 44100 * channels * bits / 8. For 16-bit stereo that is 176400, with a block align
  // of 4.
  put(fmt, 44100u * channels * bits / 8, 4);
  put(fmt, channels * bits / 8u, 2);
  put(fmt, bits, 2);
  if (extensible) {
    // Extension size 22, valid bits equal to the container size, and channel mask 3.
    put(fmt, 22, 2);
    put(fmt, bits, 2);
    put(fmt, 3, 4);
    put(fmt, format, 2);  // sub-format GUID, first two bytes
    // Fourteen zeros complete the 16-byte sub-format GUID.
    fmt.insert(fmt.end(), 14, 0);
  }
  Bytes b;
  tag(b, "RIFF");
  // The RIFF size is left at zero, yet the decoding tests still expect success.
  put(b, 0, 4);
  tag(b, "WAVE");
  tag(b, "LIST");  // an odd-sized chunk to skip, with its pad byte
  put(b, 3, 4);
  // Three payload bytes plus one pad byte.
  b.insert(b.end(), {1, 2, 3, 0});
  tag(b, "fmt ");
  put(b, static_cast<uint32_t>(fmt.size()), 4);
  b.insert(b.end(), fmt.begin(), fmt.end());
  tag(b, "data");
  // The all-ones default means the field holds the real data length. Any other value is written as
  // given, true or not.
  put(b, dataSizeField == 0xFFFFFFFF ? static_cast<uint32_t>(data.size()) : dataSizeField, 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(WavFile, DecodesEachInputFormat)
{
  Bytes pcm16, pcm24, flt;
  put(pcm16, 0x4000, 2);  // 0.5
  put(pcm16, 0x8000, 2);  // -1
  // 0x400000 / 8388608 = 0.5.
  put(pcm24, 0x400000, 3);
  put(pcm24, 0xC00000, 3);  // -0.5
  // Floats are stored by their bit pattern, so the reader must get back exactly these values.
  for (float f : {0.25f, -0.75f}) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put(flt, bits, 4);
  }
  struct Case {
    const char* what;
    Bytes file;
    float a, b;
  } cases[] = {
      {"16-bit stereo", makeWav(1, 2, 16, pcm16), 0.5f, -1.0f},
      {"24-bit stereo", makeWav(1, 2, 24, pcm24), 0.5f, -0.5f},
      {"float stereo", makeWav(3, 2, 32, flt), 0.25f, -0.75f},
      {"extensible float", makeWav(3, 2, 32, flt, true), 0.25f, -0.75f},
      {"16-bit mono, two frames", makeWav(1, 1, 16, pcm16), 0.5f, -1.0f},
  };
  for (const Case& c : cases) {
    AudioData a;
    std::string error;
    ASSERT_TRUE(parseWav(c.file, &a, &error)) << c.what << ": " << error;
    EXPECT_EQ(a.sampleRate, 44100) << c.what;
    // For the mono case the same four bytes form two frames, so the second value is the second
    // frame of channel 0.
    const bool mono = a.channelCount() == 1;
    EXPECT_EQ(a.channels[0][0], c.a) << c.what;
    EXPECT_EQ(mono ? a.channels[0][1] : a.channels[1][0], c.b) << c.what;
  }
}

TEST(WavFile, FloatRoundTrip)
{
  AudioData a;
  a.sampleRate = 48000;
  // 3.5 lies beyond full scale and 1e-9 is tiny. Exact equality shows float data passes through
  // unclamped and unrounded.
  a.channels = {{0.5f, -0.125f, 1e-9f}, {-1.0f, 0.0f, 3.5f}};
  Bytes encoded = encodeWavFloat32(a);
  AudioData b;
  std::string error;
  ASSERT_TRUE(parseWav(encoded, &b, &error)) << error;
  EXPECT_EQ(b.sampleRate, 48000);
  EXPECT_EQ(b.channels, a.channels);
}

TEST(WavFile, RefusesWhatItCannotRead)
{
  Bytes pcm(8, 0);
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"not RIFF", Bytes(64, 'x')},
      {"8-bit", makeWav(1, 2, 8, pcm)},
      {"32-bit integer", makeWav(1, 2, 32, pcm)},
      {"64-bit float", makeWav(3, 1, 64, pcm)},
      {"three channels", makeWav(1, 3, 16, pcm)},
      {"zero channels", makeWav(1, 0, 16, pcm)},
  };
  for (const Case& c : cases) {
    AudioData a;
    std::string error;
    EXPECT_FALSE(parseWav(c.file, &a, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  Bytes noData = makeWav(1, 2, 16, pcm);
  // The last 16 bytes are the 8 data bytes and the 8-byte data header, so the file ends right
  // after the fmt chunk.
  noData.resize(noData.size() - 16);  // cut into the data chunk's header
  AudioData a;
  std::string error;
  EXPECT_FALSE(parseWav(noData, &a, &error));
}

TEST(WavFile, TruncatedOrLyingSizesGiveWholeFrames)
{
  Bytes pcm;
  // The five samples are 0, 1000, 2000, 3000 and 4000, 10 bytes in all.
  for (int i = 0; i < 5; ++i)
    put(pcm, static_cast<uint32_t>(i * 1000), 2);
  // Data size claims far more than the file holds; five 16-bit samples make
  // two whole stereo frames.
  Bytes file = makeWav(1, 2, 16, pcm, false, 0x7FFFFFF0);
  AudioData a;
  std::string error;
  ASSERT_TRUE(parseWav(file, &a, &error)) << error;
  // Five samples across 2 channels give 2 whole frames, and the fifth sample is dropped.
  EXPECT_EQ(a.frames(), 2);

  // Random corruption anywhere: a clean answer either way.
  std::mt19937 rng(11);
  // 600 bytes are 100 stereo 24-bit frames of 6 bytes each.
  const Bytes base = makeWav(1, 2, 24, Bytes(600, 7));
  for (int trial = 0; trial < 2000; ++trial) {
    Bytes bad = base;
    // Four random bytes are overwritten, then the file is cut to a random length from 0 up to its
    // full size.
    for (int k = 0; k < 4; ++k)
      bad[rng() % bad.size()] = static_cast<unsigned char>(rng());
    bad.resize(rng() % (bad.size() + 1));
    AudioData out;
    if (!parseWav(bad, &out, &error))
      continue;
    // When parsing succeeds, every channel must be as long as the first.
    for (const auto& ch : out.channels)
      EXPECT_EQ(ch.size(), out.channels[0].size());
  }
}

}  // namespace
}  // namespace vst3host
}  // namespace kt
