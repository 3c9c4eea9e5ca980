/*
 * Reads and writes RIFF WAVE audio as one float array per channel. parseWav walks the chunks after
 * the 12-byte header and bounds every chunk by the bytes actually present. It reads the format
 * through parseFormat and converts the data chunk frame by frame with decodeSample into floats in
 * about [-1, 1). encodeWavFloat32 writes a fixed 58-byte header of fmt, fact and data chunks,
 * followed by interleaved little-endian float samples. The file functions wrap these with
 * whole-file reads and writes and prefix parse errors with the path.
 */
#include "WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kt {
namespace vst3host {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// parseFormat rejects any count above this.
constexpr int kMaxChannels = 2;

// Little-endian read of n bytes: the bytes 0x34 0x12 with n = 2 give 0x1234.
uint32_t le(const unsigned char* p, int n)
{
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i)
    v = (v << 8) | p[i];
  return v;
}

// Little-endian write of the low n bytes of v.
void put(std::vector<unsigned char>& out, uint32_t v, int n)
{
  for (int i = 0; i < n; ++i, v >>= 8)
    out.push_back(static_cast<unsigned char>(v));
}

void putTag(std::vector<unsigned char>& out, const char* tag)
{
  out.insert(out.end(), tag, tag + 4);
}

bool fail(std::string* error, const std::string& message)
{
  if (error)
    *error = message;
  return false;
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

// Fields are read at fixed offsets of the fmt body: tag 0, channels 2, rate 4, block align 12,
// bits 14. The byte rate at offset 8 is not used.
bool parseFormat(const unsigned char* p, size_t size, Format* f, std::string* error)
{
  if (size < 16)
    return fail(error, "fmt chunk too short");
  f->tag = static_cast<uint16_t>(le(p, 2));
  f->channels = static_cast<uint16_t>(le(p + 2, 2));
  f->rate = le(p + 4, 4);
  f->blockAlign = static_cast<uint16_t>(le(p + 12, 2));
  f->bits = static_cast<uint16_t>(le(p + 14, 2));
  if (f->tag == kFormatExtensible) {
    // The real format is the first two bytes of the sub-format GUID.
    if (size < 40)
      return fail(error, "extensible fmt chunk too short");
    // Offset 24 is where the sub-format GUID begins in an extensible fmt body.
    f->tag = static_cast<uint16_t>(le(p + 24, 2));
  }
  const bool pcm = f->tag == kFormatPcm && (f->bits == 16 || f->bits == 24);
  const bool flt = f->tag == kFormatFloat && f->bits == 32;
  if (!pcm && !flt)
    return fail(error, "unsupported sample format (need 16/24-bit PCM or 32-bit float), tag " +
                           std::to_string(f->tag) + " bits " + std::to_string(f->bits));
  if (f->channels < 1 || f->channels > kMaxChannels)
    return fail(error, "unsupported channel count " + std::to_string(f->channels) + " (mono or stereo only)");
  if (f->rate == 0)
    return fail(error, "sample rate 0");
  // Ties blockAlign to the sample width and makes it at least 2, which parseWav relies on when it
  // divides by it and steps between frames; stereo 24-bit, for example, must declare 6.
  if (f->blockAlign != f->channels * (f->bits / 8))
    return fail(error, "block align does not match channels and bits");
  return true;
}

float decodeSample(const unsigned char* p, const Format& f)
{
  // Float samples are taken bit for bit; le fixes the byte order, independent of the machine.
  if (f.tag == kFormatFloat) {
    const uint32_t bits = le(p, 4);
    float v = 0;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  // 16-bit: 0x8000 reads as -32768 and gives -1.0, and 0x7FFF gives 32767/32768.
  if (f.bits == 16)
    return static_cast<float>(static_cast<int16_t>(le(p, 2)) / 32768.0);
  // 24-bit: sign-extend from bit 23.
  int32_t v = static_cast<int32_t>(le(p, 3) << 8) >> 8;
  // Example: the bytes 00 00 80 read as 0x800000, shift to 0x80000000 and back to -8388608, giving
  // -1.0.
  return static_cast<float>(v / 8388608.0);
}

}  // namespace

bool parseWav(const std::vector<unsigned char>& bytes, AudioData* out, std::string* error)
{
  const size_t size = bytes.size();
  const unsigned char* b = bytes.data();
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return fail(error, "not a RIFF WAVE file");
  Format format;
  bool haveFormat = false;
  size_t pos = 12;
  // Each chunk needs its 8-byte header inside the file; a shorter tail ends the walk.
  while (pos + 8 <= size) {
    const unsigned char* chunk = b + pos;
    const size_t declared = le(chunk + 4, 4);
    const size_t body = pos + 8;
    const size_t avail = size - body;
    // The declared size is cut to the bytes left, so a 1000-byte claim with 80 bytes remaining
    // reads 80.
    const size_t length = declared < avail ? declared : avail;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!parseFormat(b + body, length, &format, error))
        return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat)
        return fail(error, "data chunk before fmt chunk");
      // A trailing partial frame is dropped: 81 bytes of stereo 16-bit (align 4) give 20 frames.
      const size_t frames = length / format.blockAlign;
      const size_t width = format.bits / 8;
      out->sampleRate = format.rate;
      // Deinterleaves: sample c of frame i goes to channels[c][i].
      out->channels.assign(format.channels, std::vector<float>(frames));
      for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < format.channels; ++c)
          out->channels[c][i] = decodeSample(b + body + i * format.blockAlign + c * width, format);
      return true;
    }
    // Chunks are padded to even sizes; a declared size past the file ends it.
    if (declared > avail)
      break;
    // An odd size is followed by one pad byte: size 5 advances 14 bytes (8 of header, 5 of body, 1
    // of pad).
    pos = body + declared + (declared & 1);
  }
  return fail(error, haveFormat ? "no data chunk" : "no fmt chunk");
}

std::vector<unsigned char> encodeWavFloat32(const AudioData& audio)
{
  const uint32_t channels = static_cast<uint32_t>(audio.channelCount());
  const uint32_t frames = static_cast<uint32_t>(audio.frames());
  // Relies on writeWavFile's checks: every channel is as long as the first, and the size fits in
  // 32 bits.
  const uint32_t dataBytes = frames * channels * 4;
  std::vector<unsigned char> out;
  out.reserve(58 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size counts everything after its own field: "WAVE", the fmt chunk of 8 + 18, the fact
  // chunk of 8 + 4 and the data chunk, which is 50 + dataBytes, 8 less than the file.
  put(out, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes), 4);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  // An 18-byte fmt body: the 16 standard bytes plus a zero extension size, written below.
  put(out, 18, 4);
  put(out, kFormatFloat, 2);
  put(out, channels, 2);
  put(out, static_cast<uint32_t>(audio.sampleRate), 4);
  // Byte rate: rate times channels times 4 bytes per float sample.
  put(out, static_cast<uint32_t>(audio.sampleRate) * channels * 4, 4);
  put(out, channels * 4, 2);
  put(out, 32, 2);
  put(out, 0, 2);
  // The fact chunk carries the frame count.
  putTag(out, "fact");
  put(out, 4, 4);
  put(out, frames, 4);
  putTag(out, "data");
  put(out, dataBytes, 4);
  for (uint32_t i = 0; i < frames; ++i)
    for (uint32_t c = 0; c < channels; ++c) {
      uint32_t bits = 0;
      // The float's bit pattern is taken as an integer and written low byte first, so the output
      // is little-endian on any host.
      std::memcpy(&bits, &audio.channels[c][i], 4);
      put(out, bits, 4);
    }
  return out;
}

bool readFileBytes(const std::string& path, std::vector<unsigned char>* bytes, std::string* error)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return fail(error, "cannot open " + path);
  // The whole file is read at once; bad() reports a read error, and reaching the end of the file
  // does not set it.
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad())
    return fail(error, "cannot read " + path);
  return true;
}

bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes before the state is checked, so a failure while flushing buffered bytes is
  // reported as well.
  out.close();
  if (!out)
    return fail(error, "cannot write " + path);
  return true;
}

bool readWavFile(const std::string& path, AudioData* out, std::string* error)
{
  std::vector<unsigned char> bytes;
  if (!readFileBytes(path, &bytes, error))
    return false;
  // Parse errors go to a separate string so that the path can be put in front of them.
  std::string why;
  if (!parseWav(bytes, out, &why))
    return fail(error, path + ": " + why);
  return true;
}

bool writeWavFile(const std::string& path, const AudioData& audio, std::string* error)
{
  const uint64_t bytes = static_cast<uint64_t>(audio.frames()) * static_cast<uint64_t>(audio.channelCount()) * 4;
  // The limit of 0xFFFFFF00 leaves room for the 50 bytes that the RIFF size adds, so that size
  // still fits in 32 bits.
  if (audio.channelCount() < 1 || bytes > 0xFFFFFF00u || audio.sampleRate < 1)
    return fail(error, "audio cannot be written as WAV (no channels, no rate or over 4 GiB)");
  // Checked here because encodeWavFloat32 indexes every channel by the first channel's frame
  // count.
  for (const auto& ch : audio.channels)
    if (ch.size() != audio.channels[0].size())
      return fail(error, "channels of different lengths");
  return writeFileBytes(path, encodeWavFloat32(audio), error);
}

}  // namespace vst3host
}  // namespace kt
