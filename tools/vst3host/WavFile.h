// RIFF WAVE files: reads 16- and 24-bit integer and 32-bit float PCM (plain
// or extensible format), mono or stereo; writes 32-bit float. The reader
// trusts no size in the file: chunks are bounded by the file, a truncated
// data chunk yields its whole frames, anything it cannot read is an error
// with a message.
#pragma once

#include <string>
#include <vector>

namespace kt {
namespace vst3host {

struct AudioData {
  double sampleRate = 0;
  std::vector<std::vector<float>> channels;

  int channelCount() const { return static_cast<int>(channels.size()); }
  long frames() const { return channels.empty() ? 0 : static_cast<long>(channels[0].size()); }
};

bool parseWav(const std::vector<unsigned char>& bytes, AudioData* out, std::string* error);
bool readWavFile(const std::string& path, AudioData* out, std::string* error);

std::vector<unsigned char> encodeWavFloat32(const AudioData& audio);
bool writeWavFile(const std::string& path, const AudioData& audio, std::string* error);

bool readFileBytes(const std::string& path, std::vector<unsigned char>* bytes, std::string* error);
bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error);

}  // namespace vst3host
}  // namespace kt
