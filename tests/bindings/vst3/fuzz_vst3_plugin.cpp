// libFuzzer target: a hostile host against the product on the VST3 wrapper.
// Each input restores a state stream (any bytes, read from any position)
// and then runs processing calls whose set-up, buses, buffers, sample values
// and parameter queues the fuzzer shapes. Every pointer and count is backed
// by real memory of the size it claims, so a fault found is the plug-in
// reading or writing where the host's data does not allow it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "plugin/MakePlug.h"
#include "vst3/MemoryStream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* d, size_t n) : mData(d), mSize(n) {}
  uint8_t byte() { return mPos < mSize ? mData[mPos++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
  double real() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(byte()) << (8 * i);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  std::vector<uint8> take(size_t n) {
    n = n < mSize - mPos ? n : mSize - mPos;
    std::vector<uint8> out(mData + mPos, mData + mPos + n);
    mPos += n;
    return out;
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

class Queue final : public IParamValueQueue {
 public:
  tresult PLUGIN_API queryInterface(const TUID, void** obj) override { return *obj = nullptr, kNoInterface; }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
  ParamID PLUGIN_API getParameterId() override { return id; }
  int32 PLUGIN_API getPointCount() override { return claimed; }
  tresult PLUGIN_API getPoint(int32 index, int32* offset, ParamValue* value) override {
    if (index < 0 || index >= static_cast<int32>(values.size())) return kInvalidArgument;
    *offset = index;
    *value = values[static_cast<size_t>(index)];
    return kResultOk;
  }
  tresult PLUGIN_API addPoint(int32, ParamValue, int32*) override { return kResultFalse; }
  ParamID id = 0;
  int32 claimed = 0;  // may exceed what getPoint serves
  std::vector<double> values;
};

class Changes final : public IParameterChanges {
 public:
  tresult PLUGIN_API queryInterface(const TUID, void** obj) override { return *obj = nullptr, kNoInterface; }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
  int32 PLUGIN_API getParameterCount() override { return claimed; }
  IParamValueQueue* PLUGIN_API getParameterData(int32 index) override {
    return index >= 0 && index < static_cast<int32>(queues.size()) ? &queues[static_cast<size_t>(index)] : nullptr;
  }
  IParamValueQueue* PLUGIN_API addParameterData(const ParamID*, int32*) override { return nullptr; }
  int32 claimed = 0;
  std::vector<Queue> queues;
};

// The identifiers worth aiming at: the eleven parameters, bypass, preset,
// and one nobody has.
ParamID PickId(uint8_t b) {
  const ParamID ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x62706173, 0x70727374, 11};
  return ids[b % (sizeof ids / sizeof ids[0])];
}

void Process(IComponent* component, IAudioProcessor* processor, Bytes& in) {
  const int32 sampleSize = in.byte() & 1;
  ProcessSetup setup{kRealtime, sampleSize, 1 + in.u16() % 2048, (in.byte() & 1) ? 44100.0 : 96000.0};
  processor->setupProcessing(&setup);
  for (int32 b = 0; b < 2; ++b) component->activateBus(kAudio, kInput, b, in.byte() & 1);
  component->activateBus(kAudio, kOutput, 0, in.byte() & 1);

  constexpr int32 kMaxFrames = 6000, kMaxCh = 4;
  std::vector<double> memory(static_cast<size_t>(3 * kMaxCh * kMaxFrames), 0.25);
  for (int i = in.byte() % 8; i > 0; --i) memory[in.u16() % memory.size()] = in.real();  // NaN, inf, huge
  void* channels[3][kMaxCh];
  AudioBusBuffers buses[3]{};
  for (int b = 0; b < 3; ++b) {
    for (int c = 0; c < kMaxCh; ++c)
      channels[b][c] = (in.byte() & 7) == 0 ? nullptr : &memory[static_cast<size_t>((b * kMaxCh + c) * kMaxFrames)];
    buses[b].numChannels = static_cast<int32>(in.byte() % (kMaxCh + 2)) - 1;  // -1 .. 4
    buses[b].channelBuffers64 = (in.byte() & 15) == 0 ? nullptr : reinterpret_cast<double**>(channels[b]);
  }
  for (int calls = 1 + in.byte() % 3; calls > 0; --calls) {
    const int32 frames = in.u16() % (kMaxFrames + 1);
    Changes changes;
    changes.queues.resize(in.byte() % 6);
    changes.claimed = static_cast<int32>(changes.queues.size()) + (in.byte() % 3) - 1;
    for (Queue& q : changes.queues) {
      q.id = PickId(in.byte());
      q.values.resize(in.byte() % 4);
      for (double& v : q.values) v = (in.byte() & 1) ? in.real() : in.byte() / 255.0;
      q.claimed = static_cast<int32>(q.values.size()) + (in.byte() % 3) - 1;
    }
    ProcessData data{};
    data.symbolicSampleSize = (in.byte() % 8) == 0 ? 1 - sampleSize : sampleSize;
    data.numSamples = (in.byte() % 16) == 0 ? -frames : frames;
    data.numInputs = static_cast<int32>(in.byte() % 4) - 1;  // -1 .. 2 (the array holds 2)
    data.numOutputs = static_cast<int32>(in.byte() % 2);     // 0 .. 1
    data.inputs = (in.byte() & 7) == 0 ? nullptr : buses;
    data.outputs = (in.byte() & 7) == 0 ? nullptr : buses + 2;
    data.inputParameterChanges = (in.byte() & 3) == 0 ? nullptr : &changes;
    processor->process(&data);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  IPlugVST3* plug = MakePlug();
  IComponent* component = plug;
  IAudioProcessor* processor = plug;
  IEditController* controller = plug;
  component->initialize(nullptr);

  const uint8_t skip = in.byte();
  auto* stream = new MemoryStream(in.take(in.byte()));
  stream->seek(skip % 100, IBStream::kIBSeekSet, nullptr);
  controller->setState(stream);
  stream->release();
  Process(component, processor, in);

  component->terminate();
  component->release();
  return 0;
}
