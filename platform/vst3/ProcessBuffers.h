// The audio of one processing call, checked against the plug-in's buses so
// that the processing code touches only memory the host really delivered.
// Everything a host hands in is untrusted: counts may be negative or larger
// than the plug-in's buses, arrays and channel pointers may be null, a bus
// the host left inactive may still carry buffers. After take(), a channel is
// non-null only when the plug-in has that channel on an active bus and the
// host gave a pointer for it; everything else reads as "not connected".
// Fixed storage, no allocation: safe on the audio thread.
#pragma once

#include "BusList.h"
#include "ivstaudioprocessor.h"

namespace Steinberg {
namespace Vst {

class ProcessBuffers {
public:
  static constexpr int32 kMaxBuses = 8;
  static constexpr int32 kMaxChannels = 32;

  // kInvalidArgument (and nothing connected) for a null data, a negative
  // sample or bus count, or a sample size other than `sampleSize` (the one
  // the set-up promised). Otherwise kResultOk; with numSamples 0 no channel
  // is connected and only parameter changes remain to be applied.
  tresult take(const ProcessData* data, int32 sampleSize, const BusList& inputs, const BusList& outputs);

  int32 numSamples() const { return mNumSamples; }
  int32 sampleSize() const { return mSampleSize; }

  // Null when not connected (see above).
  float* channel32(BusDirection dir, int32 bus, int32 ch) const;
  double* channel64(BusDirection dir, int32 bus, int32 ch) const;
  // Channels connected on a bus (the leading run of non-null channels is not
  // implied: check each channel).
  int32 connectedChannels(BusDirection dir, int32 bus) const;

private:
  void* get(BusDirection dir, int32 bus, int32 ch) const;
  void gather(const AudioBusBuffers* host, int32 hostCount, const BusList& buses, void* (*dst)[kMaxChannels]);

  int32 mNumSamples = 0;
  int32 mSampleSize = kSample32;
  void* mChannels[2][kMaxBuses][kMaxChannels] = {};
};

}  // namespace Vst
}  // namespace Steinberg
