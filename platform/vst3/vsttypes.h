// Scalar types, identifiers and speaker arrangements of the VST
// interfaces.
#pragma once

#include "funknown.h"

namespace Steinberg {
namespace Vst {

using String128 = TChar[128];
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using TSamples = int64;
using TQuarterNotes = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using CtrlNumber = int16;
using KnobMode = int32;

constexpr ParamID kNoParamId = 0xFFFFFFFF;
constexpr ParamID kMinParamId = 0;
constexpr ParamID kMaxParamId = 0x7FFFFFFF;
constexpr UnitID kRootUnitId = 0;
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;
constexpr int32 kAllProgramInvalid = -1;
constexpr uint32 kNoTail = 0;
constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

namespace SpeakerArr {
constexpr Speaker kSpeakerL = 1 << 0;
constexpr Speaker kSpeakerR = 1 << 1;
constexpr Speaker kSpeakerC = 1 << 2;
constexpr Speaker kSpeakerLfe = 1 << 3;
constexpr Speaker kSpeakerLs = 1 << 4;
constexpr Speaker kSpeakerRs = 1 << 5;
constexpr Speaker kSpeakerCs = 1 << 8;
constexpr Speaker kSpeakerM = 1 << 19;

constexpr SpeakerArrangement kEmpty = 0;
constexpr SpeakerArrangement kMono = kSpeakerM;
constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;

// Channels are the set bits. Hosts differ in how they spell an arrangement
// (mono as 0x80000 or as 0x1), so compare arrangements by this count.
constexpr int32 getChannelCount(SpeakerArrangement arr)
{
  int32 n = 0;
  for (; arr; arr &= arr - 1)
    ++n;
  return n;
}
}  // namespace SpeakerArr

}  // namespace Vst
}  // namespace Steinberg
