// libFuzzer target: a hostile host against the product on the VST3 wrapper.
// Each input restores a state stream (any bytes, read from any position)
// and then runs processing calls whose set-up, buses, buffers, sample values
// and parameter queues the fuzzer shapes. Every pointer and count is backed
// by real memory of the size it claims, so a fault found is the plug-in
// reading or writing where the host's data does not allow it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzHost.h"
#include "plugin/MakePlug.h"
#include "vst3/MemoryStream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

using kt::fuzz::Bytes;
using kt::fuzz::Buses;
using kt::fuzz::Changes;
using kt::fuzz::Queue;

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
  Buses<kMaxCh, kMaxFrames> buses(0.25);
  std::vector<double>& memory = buses.memory;
  for (int i = in.byte() % 8; i > 0; --i) memory[in.u16() % memory.size()] = in.real();  // NaN, inf, huge
  buses.shape(in);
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
    data.inputs = (in.byte() & 7) == 0 ? nullptr : buses.inputs();
    data.outputs = (in.byte() & 7) == 0 ? nullptr : buses.outputs();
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
