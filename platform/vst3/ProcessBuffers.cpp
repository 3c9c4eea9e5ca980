/*
 * Copies the host's channel pointers for one processing call into a fixed table indexed by
 * direction, bus and channel. The copy is bounded by both the host's counts and the plug-in's own
 * buses, and lookups are answered from that table. take clears the table first, so pointers from
 * an earlier call never survive into a call that rejects its data or connects fewer channels.
 */
#include "ProcessBuffers.h"

#include <cstring>

namespace Steinberg {
namespace Vst {

void ProcessBuffers::gather(const AudioBusBuffers* host, int32 hostCount, const BusList& buses,
                            void* (*dst)[kMaxChannels])
{
  if (!host)
    return;
  // Buses past kMaxBuses or past the host's count are left unconnected, so a host bus array
  // shorter than the plug-in's list leaves the remaining buses null.
  const int32 busCount = buses.count() < kMaxBuses ? buses.count() : kMaxBuses;
  for (int32 b = 0; b < busCount && b < hostCount; ++b) {
    const AudioBus* bus = buses.at(b);
    const AudioBusBuffers& hb = host[b];
    // Both union members are arrays of pointers of one size: copy the
    // pointers out as raw bytes whatever the sample type.
    const auto* channels = reinterpret_cast<const unsigned char*>(hb.channelBuffers32);
    if (!bus || !bus->isActive() || !channels || hb.numChannels <= 0)
      continue;
    // Example: the host offers 6 channels and the bus has 2. Only the first 2 pointers are copied,
    // and the rest stay null from take's memset.
    int32 n = hb.numChannels < bus->channelCount() ? hb.numChannels : bus->channelCount();
    n = n < kMaxChannels ? n : kMaxChannels;
    for (int32 c = 0; c < n; ++c)
      std::memcpy(&dst[b][c], channels + c * sizeof(void*), sizeof(void*));
  }
}

tresult ProcessBuffers::take(const ProcessData* data, int32 sampleSize, const BusList& inputs,
                             const BusList& outputs)
{
  std::memset(mChannels, 0, sizeof mChannels);
  mNumSamples = 0;
  if (!data || data->numSamples < 0 || data->numInputs < 0 || data->numOutputs < 0 ||
      data->symbolicSampleSize != sampleSize || (sampleSize != kSample32 && sampleSize != kSample64))
    return kInvalidArgument;
  mSampleSize = sampleSize;
  mNumSamples = data->numSamples;
  // With zero samples gather is skipped, so every channel reads null even when the host passed
  // buffers.
  if (mNumSamples == 0)
    return kResultOk;
  gather(data->inputs, data->numInputs, inputs, mChannels[kInput]);
  gather(data->outputs, data->numOutputs, outputs, mChannels[kOutput]);
  return kResultOk;
}

void* ProcessBuffers::get(BusDirection dir, int32 bus, int32 ch) const
{
  if ((dir != kInput && dir != kOutput) || bus < 0 || bus >= kMaxBuses || ch < 0 || ch >= kMaxChannels)
    return nullptr;
  return mChannels[dir][bus][ch];
}

float* ProcessBuffers::channel32(BusDirection dir, int32 bus, int32 ch) const
{
  // Checked against the sample size take recorded. After a rejected take the previous size
  // remains, but every pointer is null.
  return mSampleSize == kSample32 ? static_cast<float*>(get(dir, bus, ch)) : nullptr;
}

double* ProcessBuffers::channel64(BusDirection dir, int32 bus, int32 ch) const
{
  return mSampleSize == kSample64 ? static_cast<double*>(get(dir, bus, ch)) : nullptr;
}

int32 ProcessBuffers::connectedChannels(BusDirection dir, int32 bus) const
{
  int32 n = 0;
  for (int32 c = 0; c < kMaxChannels; ++c)
    n += get(dir, bus, c) != nullptr;
  return n;
}

}  // namespace Vst
}  // namespace Steinberg
