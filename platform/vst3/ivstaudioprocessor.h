// The audio processor: set-up, bus arrangements and the processing call.
#pragma once

#include "ivstevents.h"
#include "ivstparameterchanges.h"
#include "vsttypes.h"

namespace Steinberg {
namespace Vst {

// Values for the processMode fields of ProcessSetup and ProcessData, numbered from kRealtime = 0
// through kOffline = 2.
enum ProcessModes : int32 { kRealtime = 0, kPrefetch, kOffline };
// Values for symbolicSampleSize; kSample32 selects channelBuffers32 in AudioBusBuffers and
// kSample64 selects channelBuffers64, and canProcessSampleSize is asked with one of them.
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 };

// Passed to setupProcessing before processing starts; maxSamplesPerBlock is the largest numSamples
// that a later ProcessData may carry.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

// One bus's channels. Bit n of silenceFlags: channel n is silent.
struct AudioBusBuffers {
  int32 numChannels;
  // Only channels 0 to 63 can be flagged; for example 0x5 marks channels 0 and 2 silent.
  uint64 silenceFlags;
  // Both pointers share one slot, so the one read must match the symbolicSampleSize of the call.
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

struct FrameRate {
  enum FrameRateFlags : uint32 { kPullDownRate = 1 << 0, kDropRate = 1 << 1 };
  uint32 framesPerSecond;
  uint32 flags;
};

struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

struct ProcessContext {
  // The low bits give transport state; each kXxxValid bit says whether its field below holds data,
  // so a state of 0x402 is kPlaying with only tempo valid.
  enum StatesAndFlags : uint32 {
    kPlaying = 1 << 1,
    kCycleActive = 1 << 2,
    kRecording = 1 << 3,
    kSystemTimeValid = 1 << 8,
    kProjectTimeMusicValid = 1 << 9,
    kTempoValid = 1 << 10,
    kBarPositionValid = 1 << 11,
    kCycleValid = 1 << 12,
    kTimeSigValid = 1 << 13,
    kSmpteValid = 1 << 14,
    kClockValid = 1 << 15,
    kContTimeValid = 1 << 17,
    kChordValid = 1 << 18,
  };

  uint32 state;
  SampleRate sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

// Everything of one processing call. inputs/outputs are arrays of numInputs /
// numOutputs buses; channelBuffers64 is valid only with kSample64.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  // Frame count of every channel buffer in inputs and outputs for this call.
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  // Parameter changes arrive in the input list, and changes the processor reports go to the output
  // list.
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
  // One arrangement per bus: inputs holds numIns entries and outputs holds numOuts.
  virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) = 0;
  // kResultTrue when supported, kResultFalse when not.
  virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 PLUGIN_API getLatencySamples() = 0;
  virtual tresult PLUGIN_API setupProcessing(ProcessSetup* setup) = 0;
  // May come on the audio thread.
  virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
  // Audio thread.
  virtual tresult PLUGIN_API process(ProcessData* data) = 0;
  // kNoTail (0) means no tail, and kInfiniteTail (0xFFFFFFFF) means the output never settles.
  virtual uint32 PLUGIN_API getTailSamples() = 0;

  // Identifier a host passes to queryInterface to obtain this interface.
  static constexpr FUID iid = FUID::fromWords(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
};

class IProcessContextRequirements : public FUnknown {
public:
  // Answers bit flags naming the ProcessContext fields that the processor needs the host to fill.
  virtual uint32 PLUGIN_API getProcessContextRequirements() = 0;

  static constexpr FUID iid = FUID::fromWords(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
};

}  // namespace Vst
}  // namespace Steinberg
