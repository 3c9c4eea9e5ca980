// Renders through the built bundle, every sample hashed, against the hashes
// that tests/fixtures/vst3/render_hashes.txt keeps: every model, with and
// without oversampling and the analogue stage, three kinds of input, four
// ways of feeding the detector, three block sizes and both sample sizes. A
// change meant to leave the audio alone (a faster loop, a reordered pass)
// must leave every output bit where it was; one that changes the sound
// regenerates the file on purpose, with the command in its first lines.
//
// Linux only: the Windows modules draw their random values from another C
// library and take exp and pow from another maths library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BundleSuite.h"
#include "OfflineRenderer.h"
#include "Vst3Plugin.h"
#include "tools/testsignal/TestSignal.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using kt::vst3host::RenderOptions;
using kt::vst3host::RenderResult;
using kt::vst3host::ScheduledChange;
using kt::vst3host::Vst3Plugin;

constexpr int kRate = 48000;
constexpr double kSeconds = 0.25;
constexpr unsigned kInstanceSeed = 1234;

// Parameter identifiers (the plug-in's indices).
constexpr ParamID kModelType = 1, kThreshold = 2, kRatio = 3, kOversampling = 7, kAnalogEmulation = 8,
                  kSidechainFilter = 9, kExternalSidechain = 10;

// FNV-1a over the bytes of each sample as the host received it. Every NaN
// counts as the same value: which NaN an operation returns is not
// arithmetic's to say.
class Fnv {
 public:
  template <class T>
  void add(T sample) {
    if (std::isnan(sample)) sample = std::numeric_limits<T>::quiet_NaN();
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &sample, sizeof(T));
    for (unsigned char b : bytes) mHash = (mHash ^ b) * 0x100000001b3u;
  }
  std::uint64_t value() const { return mHash; }

 private:
  std::uint64_t mHash = 0xcbf29ce484222325u;
};

std::string Hex(std::uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

WavFile Demo() { return kt::MakeTestSignal(kSeconds, kRate); }

// Both channels the demo's left one: the models stay in mono operation.
WavFile Mono() {
  WavFile wav = Demo();
  wav.channels[1] = wav.channels[0];
  return wav;
}

// What a host may hand beside music: exact silence, values near the
// smallest single-precision normal, full scale and beyond it as square
// waves (the analogue stage's clip), a NaN and an infinity (the models
// drop what they left behind), then the demo again to show the recovery.
WavFile Edges() {
  WavFile wav = Demo();
  const size_t n = wav.NumFrames();
  for (size_t i = 0; i < n / 2; ++i) {
    const float square = (i / 24) % 2 ? 1.0f : -1.0f;
    float l = 0.0f, r = 0.0f;
    if (i >= 1000 && i < 2000) {
      l = square * 2e-38f;
      r = -square * 3e-38f;
    } else if (i >= 2000 && i < 4000) {
      l = square;
      r = i % 7 == 0 ? -1.0f : square;
    } else if (i >= 4000) {
      l = 4.0f * square;
      r = -3.0f * square;
    }
    wav.channels[0][i] = l;
    wav.channels[1][i] = r;
  }
  wav.channels[0][n / 2 + 10] = std::numeric_limits<float>::quiet_NaN();
  wav.channels[1][n / 2 + 40] = std::numeric_limits<float>::infinity();
  return wav;
}

// A detector signal unlike any main input: the demo's channels swapped and
// 1000 frames late.
WavFile Sidechain(int channels) {
  const WavFile demo = Demo();
  WavFile wav;
  wav.sampleRate = kRate;
  wav.Resize(channels, demo.NumFrames());
  for (int c = 0; c < channels; ++c)
    for (size_t i = 1000; i < demo.NumFrames(); ++i) wav.channels[c][i] = demo.channels[1 - c][i - 1000];
  return wav;
}

struct Input {
  const char* name;
  WavFile audio;
};

// How the detector is fed: the external sidechain off or on (a stereo or a
// mono bus), and the detector high-pass at its minimum (off) or half way.
struct Detector {
  const char* name;
  bool external;
  int sidechainChannels;
  double filter;  // normalised "Sidechain Filter"
};
constexpr Detector kDetectors[] = {
    {"internal", false, 0, 0.0},
    {"internal-hp", false, 0, 0.5},
    {"external-hp", true, 2, 0.5},
    {"external-mono", true, 1, 0.0},
};
constexpr int kBlockSizes[] = {37, 512, 5000};
constexpr int32 kSampleSizes[] = {kSample32, kSample64};

class RenderHashes : public BundleSuite {
 protected:
  // The hash of one render with the demo's moderate compression.
  static std::string Render(const Input& input, int model, bool oversampling, bool analogue, const Detector& detector,
                            int blockSize, int32 sampleSize) {
    std::srand(kInstanceSeed);  // the right channel's gain offsets, as in a fresh process
    std::string error;
    auto plugin = Vst3Plugin::create(*sModule, *sModule->firstAudioClass(), &error);
    EXPECT_TRUE(plugin) << error;
    if (!plugin) return {};
    IEditController* controller = plugin->controller();
    RenderOptions options;
    options.blockSize = blockSize;
    options.sampleSize = sampleSize;
    const std::pair<ParamID, double> plain[] = {
        {kModelType, model}, {kThreshold, -24.0}, {kRatio, 4.0}, {kOversampling, oversampling ? 1.0 : 0.0},
        {kAnalogEmulation, analogue ? 1.0 : 0.0}, {kExternalSidechain, detector.external ? 1.0 : 0.0}};
    for (const auto& [id, value] : plain)
      options.changes.push_back(ScheduledChange{id, controller->plainParamToNormalized(id, value), 0});
    options.changes.push_back(ScheduledChange{kSidechainFilter, detector.filter, 0});

    const WavFile sidechain = Sidechain(detector.sidechainChannels ? detector.sidechainChannels : 2);
    RenderResult result;
    EXPECT_TRUE(kt::vst3host::render(*plugin, input.audio, detector.external ? &sidechain : nullptr, options,
                                     &result, &error))
        << error;
    Fnv hash;
    double energy = 0.0;
    if (sampleSize == kSample64) {
      for (double v : result.output64) {
        hash.add(v);
        if (std::isfinite(v)) energy += v * v;
      }
    } else {
      for (size_t i = 0; i < result.output.NumFrames(); ++i)
        for (const auto& channel : result.output.channels) {
          hash.add(channel[i]);
          if (std::isfinite(channel[i])) energy += double(channel[i]) * channel[i];
        }
    }
    // A hash of silence would guard nothing.
    EXPECT_GT(energy, 1.0) << "the render carries the signal";
    return Hex(hash.value());
  }
};

std::map<std::string, std::string> ReadFixture(const std::string& path) {
  std::map<std::string, std::string> hashes;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hash;
    fields >> name >> hash;
    hashes[name] = hash;
  }
  return hashes;
}

TEST_F(RenderHashes, EveryConfigurationAsBefore) {
  const Input inputs[] = {{"stereo", Demo()}, {"mono", Mono()}, {"edges", Edges()}};
  std::map<std::string, std::string> rendered;
  for (const Input& input : inputs)
    for (int model = 0; model < 3; ++model)
      for (bool oversampling : {false, true})
        for (bool analogue : {false, true})
          for (const Detector& detector : kDetectors)
            for (int blockSize : kBlockSizes)
              for (int32 sampleSize : kSampleSizes) {
                std::ostringstream name;
                name << input.name << "/model" << model << "/os" << oversampling << "/analog" << analogue << "/"
                     << detector.name << "/block" << blockSize << "/f" << (sampleSize == kSample64 ? 64 : 32);
                SCOPED_TRACE(name.str());
                rendered[name.str()] =
                    Render(input, model, oversampling, analogue, detector, blockSize, sampleSize);
              }

  if (std::getenv("KT_WRITE_RENDER_HASHES")) {
    std::ofstream out(KT_RENDER_HASHES);
    out << "# Hashes of the renders of tests/bindings/vst3/VST3RenderHashesTest.cpp, made by the Linux\n"
           "# build. Regenerate after a change that is meant to change the sound:\n"
           "#   KT_WRITE_RENDER_HASHES=1 BUILD/tests/bindings/vst3/vst3_render_hashes_test\n";
    for (const auto& [name, hash] : rendered) out << name << ' ' << hash << '\n';
    ASSERT_TRUE(out.good()) << KT_RENDER_HASHES;
    GTEST_SKIP() << "written: " << KT_RENDER_HASHES;
  }

  const std::map<std::string, std::string> expected = ReadFixture(KT_RENDER_HASHES);
  ASSERT_EQ(expected.size(), rendered.size()) << "the fixture holds every case once";
  for (const auto& [name, hash] : rendered) {
    const auto it = expected.find(name);
    ASSERT_NE(it, expected.end()) << name;
    EXPECT_EQ(hash, it->second) << name;
  }
}

}  // namespace
