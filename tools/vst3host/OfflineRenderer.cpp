/*
 * Drives a plug-in through one offline render. After checks and setupProcessing, it asks for bus
 * layouts that match the files, then re-reads the buses the plug-in accepted. It activates the
 * main input, sidechain and main output, and points AudioBusBuffers at HostBus buffers allocated
 * once. Changes at the start go to the controller; after start, each block clears both change
 * containers, queues the changes that fall in it, fills the inputs, sets a 120 bpm 4/4 context and
 * calls process. It then copies the main output and the last output parameter values; stop ends
 * the render, also after a failed process.
 */
#include "OfflineRenderer.h"

#include <algorithm>

#include "vst3/vsttypes.h"

namespace kt {
namespace vst3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Mono gives kMono. Any other count n gives the lowest n bits, so 0 gives 0, 2 gives 3 and 6 gives
// 63. From 64 on the shift would pass the mask's width, so every bit is set.
SpeakerArrangement arrangementFor(int32 channels)
{
  if (channels == 1)
    return SpeakerArr::kMono;
  // Lowest n bits set, as hosts build larger layouts.
  return channels >= 64 ? ~SpeakerArrangement(0) : (SpeakerArrangement(1) << channels) - 1;
}

// One bus's host-side buffers of the sample type in use, allocated once.
struct HostBus {
  int32 channels = 0;
  // Chooses whether fill and read use d and p64 or f and p32.
  bool wide = false;
  std::vector<float> f;
  std::vector<double> d;
  std::vector<float*> p32;
  std::vector<double*> p64;

  // Puts all channels in one vector, channel c starting at c * frames. Both pointer arrays are
  // reset to null first, so only the one of the chosen width holds pointers.
  void allocate(int32 count, int32 frames, bool doubles)
  {
    channels = count;
    wide = doubles;
    const size_t n = static_cast<size_t>(count) * static_cast<size_t>(frames);
    if (doubles)
      d.assign(n, 0.0);
    else
      f.assign(n, 0.0f);
    p32.assign(static_cast<size_t>(count), nullptr);
    p64.assign(static_cast<size_t>(count), nullptr);
    for (size_t c = 0; c < static_cast<size_t>(count); ++c) {
      if (doubles)
        p64[c] = d.data() + c * static_cast<size_t>(frames);
      else
        p32[c] = f.data() + c * static_cast<size_t>(frames);
    }
  }
  // Channel c takes frames pos .. pos + n - 1 of the file's channel that
  // feeds it (mono files feed every channel; past a file's end: silence).
  void fill(int32 c, const WavFile* audio, long pos, int32 n)
  {
    // With no file, a file without channels, or pos at or past its end, src stays null and have
    // stays 0, so the whole channel is zeroed.
    const float* src = nullptr;
    int32 have = 0;
    if (audio && audio->NumChannels() > 0 && static_cast<size_t>(pos) < audio->NumFrames()) {
      // A mono file feeding channel 1 reads its channel 0. With 1200 frames, pos 1000 and n 512,
      // have is 200 and the remaining 312 frames are zeroed.
      const int32 fc = std::min(c, audio->NumChannels() - 1);
      src = audio->channels[static_cast<size_t>(fc)].data() + pos;
      have = static_cast<int32>(std::min<size_t>(static_cast<size_t>(n), audio->NumFrames() - static_cast<size_t>(pos)));
    }
    if (wide) {
      double* dst = p64[static_cast<size_t>(c)];
      std::copy(src, src + have, dst);
      std::fill(dst + have, dst + n, 0.0);
    } else {
      float* dst = p32[static_cast<size_t>(c)];
      std::copy(src, src + have, dst);
      std::fill(dst + have, dst + n, 0.0f);
    }
  }
  // Frame i of channel c, exactly; the bus processes 64-bit samples.
  double sample64(int32 c, int32 i) const { return p64[static_cast<size_t>(c)][i]; }
  // The first n frames of channel c, as single precision.
  void read(int32 c, float* dst, int32 n) const
  {
    // dst must hold n floats; 64-bit samples are rounded to single precision.
    if (wide)
      std::transform(p64[static_cast<size_t>(c)], p64[static_cast<size_t>(c)] + n, dst,
                     [](double v) { return static_cast<float>(v); });
    else
      std::copy(p32[static_cast<size_t>(c)], p32[static_cast<size_t>(c)] + n, dst);
  }
};

// Search starts at 1, so the main input at index 0 is never taken as the sidechain, even when it
// is of type kAux.
int32 findAuxInput(const std::vector<BusDescription>& inputs)
{
  for (size_t i = 1; i < inputs.size(); ++i)
    if (inputs[i].type == kAux)
      return static_cast<int32>(i);
  return -1;
}

}  // namespace

bool render(Vst3Plugin& plugin, const WavFile& input, const WavFile* sidechain, const RenderOptions& options,
            RenderResult* result, std::string* error)
{
  // These checks come before any call into the plug-in, so a rejected render leaves it untouched.
  if (input.NumChannels() < 1 || input.sampleRate <= 0)
    return fail(error, "empty input");
  if (options.blockSize < 1)
    return fail(error, "block size must be at least 1");
  // A sidechain without channels skips the rate check; its bus is then fed silence.
  if (sidechain && sidechain->NumChannels() > 0 && sidechain->sampleRate != input.sampleRate)
    return fail(error, "sidechain sample rate differs from the input's");
  // With blockSize 512 and maxBlock 256, the plug-in is promised 256 yet gets blocks of 512.
  const int32 promised = options.maxBlock > 0 ? options.maxBlock : options.blockSize;
  if (!plugin.setupProcessing(input.sampleRate, promised, options.sampleSize, options.processMode, error))
    return false;

  IComponent* component = plugin.component();
  IAudioProcessor* processor = plugin.processor();
  std::vector<BusDescription> inBuses = plugin.audioBuses(kInput);
  std::vector<BusDescription> outBuses = plugin.audioBuses(kOutput);
  if (outBuses.empty())
    return fail(error, "the plug-in has no audio output bus");
  // Without a sidechain, aux stays -1, so no auxiliary bus is renegotiated or activated.
  const int32 aux = sidechain ? findAuxInput(inBuses) : -1;
  if (sidechain && aux < 0)
    return fail(error, "a sidechain was given but the plug-in has no auxiliary input bus");

  // Ask for the file's layout; a plug-in that refuses keeps its own.
  std::vector<SpeakerArrangement> ins, outs;
  for (size_t i = 0; i < inBuses.size(); ++i) {
    // Buses other than the main input and the sidechain ask for their current count, so their
    // layout stays unchanged.
    SpeakerArrangement arr = arrangementFor(inBuses[i].channels);
    if (i == 0)
      arr = arrangementFor(input.NumChannels());
    else if (static_cast<int32>(i) == aux)
      arr = arrangementFor(sidechain->NumChannels());
    ins.push_back(arr);
  }
  for (size_t i = 0; i < outBuses.size(); ++i)
    outs.push_back(i == 0 ? arrangementFor(input.NumChannels()) : arrangementFor(outBuses[i].channels));
  // The result is ignored; the re-read below shows what the plug-in accepted.
  processor->setBusArrangements(ins.empty() ? nullptr : ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                static_cast<int32>(outs.size()));
  // All later sizes, the buffers and the reported channel counts come from these accepted buses,
  // not from the layouts asked for.
  inBuses = plugin.audioBuses(kInput);
  outBuses = plugin.audioBuses(kOutput);

  // Only these buses are activated, but every bus still gets buffers, so numInputs and numOutputs
  // cover them all.
  if (!inBuses.empty())
    component->activateBus(kAudio, kInput, 0, 1);
  if (aux >= 0)
    component->activateBus(kAudio, kInput, aux, 1);
  component->activateBus(kAudio, kOutput, 0, 1);

  // Buffers hold the larger of the two, so blockSize 512 with maxBlock 256 still gives 512 frames,
  // and maxBlock 1024 gives 1024.
  const int32 frames = std::max(options.blockSize, promised);
  std::vector<HostBus> hostIn(inBuses.size()), hostOut(outBuses.size());
  std::vector<AudioBusBuffers> inBufs(inBuses.size()), outBufs(outBuses.size());
  // The AudioBusBuffers point into the HostBus pointer arrays; hostIn and hostOut are not resized
  // after this, so the pointers stay valid for the whole render.
  auto bind = [&](std::vector<HostBus>& host, std::vector<AudioBusBuffers>& bufs,
                  const std::vector<BusDescription>& buses) {
    for (size_t i = 0; i < buses.size(); ++i) {
      host[i].allocate(buses[i].channels, frames, options.sampleSize == kSample64);
      bufs[i].numChannels = buses[i].channels;
      bufs[i].silenceFlags = 0;
      if (options.sampleSize == kSample64)
        bufs[i].channelBuffers64 = host[i].p64.data();
      else
        bufs[i].channelBuffers32 = host[i].p32.data();
    }
  };
  bind(hostIn, inBufs, inBuses);
  bind(hostOut, outBufs, outBuses);

  result->mainInputChannels = inBuses.empty() ? 0 : inBuses[0].channels;
  result->sidechainChannels = aux >= 0 ? inBuses[static_cast<size_t>(aux)].channels : 0;
  result->outputChannels = outBuses[0].channels;
  result->output = WavFile{};
  result->output.sampleRate = input.sampleRate;
  // One channel per main output channel, each as long as the input, filled block by block at pos.
  result->output.channels.assign(static_cast<size_t>(outBuses[0].channels),
                                 std::vector<float>(input.NumFrames()));
  result->output64.assign(options.sampleSize == kSample64 ? input.NumFrames() * outBuses[0].channels : 0, 0.0);
  result->outputParams.clear();
  result->blocks = 0;

  // Changes at the start reach the controller before processing, as a host
  // restoring settings would do.
  std::vector<ScheduledChange> changes = options.changes;
  // A stable sort keeps the given order of changes on the same frame. The later one then replaces
  // the earlier at a shared offset and reaches the controller last.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const ScheduledChange& a, const ScheduledChange& b) { return a.frame < b.frame; });
  for (const ScheduledChange& c : changes)
    if (c.frame <= 0)
      plugin.controller()->setParamNormalized(c.id, c.normalized);

  if (!plugin.start(error))
    return false;

  ParameterChanges inChanges, outChanges;
  ProcessContext context{};
  ProcessData data{};
  data.processMode = options.processMode;
  data.symbolicSampleSize = options.sampleSize;
  data.numInputs = static_cast<int32>(inBufs.size());
  data.numOutputs = static_cast<int32>(outBufs.size());
  data.inputs = inBufs.empty() ? nullptr : inBufs.data();
  data.outputs = outBufs.data();
  data.inputParameterChanges = &inChanges;
  data.outputParameterChanges = &outChanges;
  data.processContext = &context;

  size_t nextChange = 0;
  const long total = static_cast<long>(input.NumFrames());
  // The last block may be shorter: 1000 frames in blocks of 512 give blocks of 512 and 488.
  for (long pos = 0; pos < total; pos += options.blockSize) {
    const int32 n = static_cast<int32>(std::min<long>(options.blockSize, total - pos));
    inChanges.clear();
    outChanges.clear();
    // Each change is taken once, in the first block whose end passes its frame. A change at frame
    // 700 goes in the block at 512 with offset 188; frames at 0 or below land at offset 0 of the
    // first block.
    for (; nextChange < changes.size() && changes[nextChange].frame < pos + n; ++nextChange) {
      const ScheduledChange& c = changes[nextChange];
      const int32 offset = static_cast<int32>(std::max<long>(0, c.frame - pos));
      // When 256 parameters already have queues in this block, queueFor gives null and the point
      // is dropped, but the controller is still told below.
      if (ParamValueQueue* q = inChanges.queueFor(c.id))
        q->addPoint(offset, c.normalized, nullptr);
      // Changes at frame 0 or before already reached the controller before start.
      if (c.frame > 0)
        plugin.controller()->setParamNormalized(c.id, c.normalized);
    }
    for (size_t b = 0; b < inBuses.size(); ++b) {
      // Every bus other than the main input and the sidechain gets a null file, so fill gives it
      // silence.
      const WavFile* src = b == 0 ? &input : (static_cast<int32>(b) == aux ? sidechain : nullptr);
      for (int32 c = 0; c < hostIn[b].channels; ++c)
        hostIn[b].fill(c, src, pos, n);
    }
    context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid | ProcessContext::kContTimeValid |
                    ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = input.sampleRate;
    context.projectTimeSamples = pos;
    context.continousTimeSamples = pos;
    context.tempo = 120;
    // Quarter notes at the fixed 120 bpm, two per second; at 48 kHz, pos 48000 gives 2.0.
    context.projectTimeMusic = static_cast<double>(pos) / input.sampleRate * 2;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    data.numSamples = n;
    const tresult r = processor->process(&data);
    // Counted before the result is checked, so a failed call is included.
    ++result->blocks;
    if (r != kResultOk) {
      plugin.stop();
      return fail(error, "process answered " + std::to_string(r) + " at frame " + std::to_string(pos));
    }
    // Only the main output bus is copied; other output buses are processed but not kept.
    for (int32 c = 0; c < hostOut[0].channels; ++c)
      hostOut[0].read(c, result->output.channels[static_cast<size_t>(c)].data() + pos, n);
    // output64 is interleaved: frame pos + i, channel c goes to (pos + i) * channels + c, so for
    // stereo frame 512, channel 1 goes to index 1025. It is non-empty only with 64-bit samples,
    // when p64 is set.
    if (!result->output64.empty())
      for (int32 i = 0; i < n; ++i)
        for (int32 c = 0; c < hostOut[0].channels; ++c)
          result->output64[static_cast<size_t>((pos + i) * hostOut[0].channels + c)] = hostOut[0].sample64(c, i);
    // Takes each queue's last point, and later blocks overwrite earlier ones, so the map ends with
    // the last value reported over the whole render.
    for (int32 q = 0; q < outChanges.getParameterCount(); ++q) {
      IParamValueQueue* queue = outChanges.getParameterData(q);
      int32 offset = 0;
      ParamValue value = 0;
      if (queue && queue->getPointCount() > 0 && queue->getPoint(queue->getPointCount() - 1, &offset, &value) == kResultOk)
        result->outputParams[queue->getParameterId()] = value;
    }
  }
  // With no input frames the loop never runs, so the plug-in starts and stops without a process
  // call.
  plugin.stop();
  return true;
}

}  // namespace vst3host
}  // namespace kt
