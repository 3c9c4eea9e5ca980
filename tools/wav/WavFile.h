// A RIFF WAVE file as channels of single-precision samples.
//
// Reads integer PCM of 8, 16, 24 and 32 bits and IEEE float of 32 and 64
// bits, plain or in the extensible format; writes 32-bit float. Reading
// takes any bytes: a file that is not a WAVE file it understands is refused
// with a reason, a data chunk cut short yields the whole frames that are
// there, and no size field makes it read past the bytes it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class WavFile {
 public:
  static constexpr int32_t kMaxChannels = 256;
  static constexpr size_t kMaxFileBytes = size_t(1) << 28;

  int32_t sampleRate = 48000;
  // One vector per channel, all of the same length.
  std::vector<std::vector<float>> channels;

  int32_t NumChannels() const { return int32_t(channels.size()); }
  size_t NumFrames() const { return channels.empty() ? 0 : channels[0].size(); }
  // Makes `numChannels` silent channels of `numFrames` frames.
  void Resize(int32_t numChannels, size_t numFrames);

  // path: a UTF-8 file name (tools/files).
  bool Load(const std::string& path, std::string* error);
  bool Parse(const uint8_t* data, size_t size, std::string* error);
  bool Save(const std::string& path, std::string* error) const;
  // The file's bytes; empty when the channels differ in length or the data
  // would not fit a RIFF file.
  std::vector<uint8_t> Encode() const;
};
