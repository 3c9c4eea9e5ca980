/*
 * Converts between a byte buffer holding a RIFF WAVE file and per-channel float samples. Parse
 * walks the chunk list and hands each fmt chunk to ParseFormat for checking. It remembers where
 * the first data chunk starts, then decodes each interleaved frame through DecodeSample into
 * channels that Resize allocated. Load only gathers a file's bytes for Parse, and Save only writes
 * what Encode builds: a 58-byte header of fmt, fact and data chunks, followed by interleaved
 * 32-bit float samples. The byte helpers read and write little-endian whatever the host byte
 * order.
 */
#include "tools/wav/WavFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/files/FileNames.h"

namespace {

// Format tags as stored in the fmt chunk; the extensible tag means the real tag sits in the
// sub-format field.
constexpr uint16_t kFormatPCM = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, so results are little-endian on any host and need no alignment.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Sets the reason only when the caller asked for one and returns false, so callers can write
// return Fail(...).
bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

struct Format {
  uint16_t tag = 0;
  int32_t channels = 0;
  int32_t sampleRate = 0;
  int32_t blockAlign = 0;
  int32_t bits = 0;
};

// Reads fields at fixed offsets (tag 0, channels 2, rate 4, block size 12, bits 14; the byte rate
// at 8 is ignored) and checks them against each other. format may be partly filled when this
// fails.
bool ParseFormat(const uint8_t* p, size_t size, Format* format, std::string* error) {
  if (size < 16) return Fail(error, "fmt chunk shorter than 16 bytes");
  format->tag = Read16(p);
  format->channels = Read16(p + 2);
  const uint32_t rate = Read32(p + 4);
  format->blockAlign = Read16(p + 12);
  format->bits = Read16(p + 14);
  if (format->tag == kFormatExtensible) {
    // The sub-format's first two bytes are the plain format tag.
    if (size < 40) return Fail(error, "extensible fmt chunk shorter than 40 bytes");
    format->tag = Read16(p + 24);
  }
  if (format->tag != kFormatPCM && format->tag != kFormatFloat)
    return Fail(error, "sample format is neither integer PCM nor IEEE float");
  if (format->channels < 1 || format->channels > WavFile::kMaxChannels)
    return Fail(error, "channel count out of range");
  if (rate < 1 || rate > 10000000) return Fail(error, "sample rate out of range");
  format->sampleRate = int32_t(rate);
  const bool pcmBits = format->bits == 8 || format->bits == 16 || format->bits == 24 ||
                       format->bits == 32;
  const bool floatBits = format->bits == 32 || format->bits == 64;
  if (format->tag == kFormatPCM ? !pcmBits : !floatBits)
    return Fail(error, "bits per sample not supported for the sample format");
  // Ties the frame stride to the sample width: 2 channels of 24 bits need a 6-byte block. This
  // also keeps blockAlign nonzero for the division in Parse.
  if (format->blockAlign != format->channels * (format->bits / 8))
    return Fail(error, "block size does not match channels and bits");
  return true;
}

// Scales integer samples to roughly [-1, 1) by dividing by 2 to the power bits-1. Float samples
// pass through, with 64-bit values narrowed.
float DecodeSample(const uint8_t* p, const Format& format) {
  if (format.tag == kFormatFloat) {
    if (format.bits == 32) {
      const uint32_t bits = Read32(p);
      float value;
      std::memcpy(&value, &bits, sizeof(value));
      return value;
    }
    const uint64_t bits = uint64_t(Read32(p)) | (uint64_t(Read32(p + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return float(value);
  }
  switch (format.bits) {
    case 8:
      // 8-bit samples are unsigned with 128 as silence: byte 0 gives -1.0 and 255 gives 127/128.
      return float(int32_t(p[0]) - 128) / 128.0f;
    case 16:
      return float(int16_t(Read16(p))) / 32768.0f;
    case 24: {
      // Placing the three bytes in the top 24 bits puts the sign at bit 31, and the shift right by
      // 8 sign-extends: bytes 00 00 80 give -8388608, so -1.0.
      const int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
      return float(double(v >> 8) / 8388608.0);
    }
    default:
      return float(double(int32_t(Read32(p))) / 2147483648.0);
  }
}

}  // namespace

// A nonpositive count yields no channels; every channel gets numFrames zeros.
void WavFile::Resize(int32_t numChannels, size_t numFrames) {
  channels.assign(size_t(numChannels > 0 ? numChannels : 0), std::vector<float>(numFrames, 0.0f));
}

bool WavFile::Parse(const uint8_t* data, size_t size, std::string* error) {
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF WAVE file");
  // The RIFF size may be wrong either way; the bytes at hand decide.
  Format format;
  bool haveFormat = false;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  size_t pos = 12;
  // Runs while a full 8-byte header remains; pos starts at 12 and never passes size, so the
  // subtraction cannot wrap.
  while (size - pos >= 8) {
    const uint8_t* header = data + pos;
    const size_t available = size - pos - 8;
    const size_t declared = Read32(header + 4);
    // Clamping the declared size to the bytes left keeps a bad size field inside the buffer; a
    // cut-short data chunk just yields fewer frames.
    const size_t chunkSize = declared < available ? declared : available;
    const uint8_t* body = header + 8;
    // Every fmt chunk is parsed, so a later one overrides an earlier one and any bad one fails the
    // parse; only the first data chunk is kept, and other chunks are skipped.
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (!ParseFormat(body, chunkSize, &format, error)) return false;
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0 && !samples) {
      samples = body;
      sampleBytes = chunkSize;
    }
    // Chunks are padded to an even size.
    const size_t step = chunkSize + (chunkSize & 1);
    // Stops when the padded chunk reaches the end, so pos stays below size.
    if (step >= size - pos - 8) break;
    pos += 8 + step;
  }
  if (!haveFormat) return Fail(error, "no fmt chunk");
  if (!samples) return Fail(error, "no data chunk");

  // Integer division drops a trailing partial frame: 13 bytes with a 6-byte block give 2 frames.
  const size_t frames = sampleBytes / size_t(format.blockAlign);
  const size_t bytesPerSample = size_t(format.bits / 8);
  sampleRate = format.sampleRate;
  Resize(format.channels, frames);
  for (size_t f = 0; f < frames; ++f) {
    const uint8_t* frame = samples + f * size_t(format.blockAlign);
    for (int32_t c = 0; c < format.channels; ++c)
      channels[size_t(c)][f] = DecodeSample(frame + size_t(c) * bytesPerSample, format);
  }
  return true;
}

bool WavFile::Load(const std::string& path, std::string* error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(kt::files::Open(path, "rb"), std::fclose);
  if (!file) return Fail(error, "cannot open the file");
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0) {
    // Checking before each append keeps the buffer at or below kMaxFileBytes.
    if (bytes.size() + n > kMaxFileBytes) return Fail(error, "file larger than 256 MiB");
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // A zero-length fread means either end of file or an error; ferror tells them apart.
  if (std::ferror(file.get())) return Fail(error, "cannot read the file");
  return Parse(bytes.data(), bytes.size(), error);
}

std::vector<uint8_t> WavFile::Encode() const {
  const size_t frames = NumFrames();
  for (const auto& channel : channels)
    if (channel.size() != frames) return {};
  // Four bytes per sample makes this a multiple of 4, so the data chunk never needs a pad byte;
  // the limit below keeps 50 + dataBytes within 32 bits.
  const uint64_t dataBytes = uint64_t(frames) * uint64_t(channels.size()) * 4;
  if (channels.empty() || channels.size() > size_t(kMaxChannels) || dataBytes > 0xFFFFFF00ull - 64)
    return {};

  std::vector<uint8_t> out;
  // 58 header bytes: 12 for RIFF and WAVE, 26 for the fmt chunk, 12 for fact and 8 for the data
  // chunk header.
  out.reserve(size_t(dataBytes) + 58);
  PutTag(out, "RIFF");
  // The RIFF size counts everything after its own 8 bytes: 58 - 8 + dataBytes.
  Put32(out, uint32_t(50 + dataBytes));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  // The 16 standard fields plus the zero extension size written below.
  Put32(out, 18);
  Put16(out, kFormatFloat);
  Put16(out, uint16_t(channels.size()));
  Put32(out, uint32_t(sampleRate));
  Put32(out, uint32_t(sampleRate) * uint32_t(channels.size()) * 4);
  Put16(out, uint16_t(channels.size() * 4));
  Put16(out, 32);
  Put16(out, 0);  // no extension
  PutTag(out, "fact");
  Put32(out, 4);
  Put32(out, uint32_t(frames));
  PutTag(out, "data");
  Put32(out, uint32_t(dataBytes));
  // Frames are interleaved; copying each float's bits to an integer lets Put32 write them
  // little-endian.
  for (size_t f = 0; f < frames; ++f) {
    for (const auto& channel : channels) {
      uint32_t bits;
      std::memcpy(&bits, &channel[f], sizeof(bits));
      Put32(out, bits);
    }
  }
  return out;
}

bool WavFile::Save(const std::string& path, std::string* error) const {
  const std::vector<uint8_t> bytes = Encode();
  // Encode returns empty only when it refuses; zero frames still give a header.
  if (bytes.empty()) return Fail(error, "channels of different lengths, none, or too much data");
  std::unique_ptr<FILE, int (*)(FILE*)> file(kt::files::Open(path, "wb"), std::fclose);
  if (!file) return Fail(error, "cannot create the file");
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    return Fail(error, "cannot write the file");
  return true;
}
