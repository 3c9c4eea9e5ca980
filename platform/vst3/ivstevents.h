// Event lists, declared so that an effect can be handed one and ignore it.
#pragma once

#include "vsttypes.h"

namespace Steinberg {
namespace Vst {

// Header fields and the payload's room only; an effect never reads the
// payload. Natural alignment gives 48 bytes on every 64-bit target; the
// 32-bit Windows size is unverified, so never index an array of these there.
struct Event {
  enum EventTypes : uint16 { kNoteOnEvent = 0, kNoteOffEvent, kDataEvent, kPolyPressureEvent };

  int32 busIndex;
  int32 sampleOffset;
  TQuarterNotes ppqPosition;
  uint16 flags;
  uint16 type;
  union {
    int64 alignment;
    uint8 bytes[24];
  } payload;
};

class IEventList : public FUnknown {
public:
  virtual int32 PLUGIN_API getEventCount() = 0;
  virtual tresult PLUGIN_API getEvent(int32 index, Event* e) = 0;
  virtual tresult PLUGIN_API addEvent(Event* e) = 0;

  static constexpr FUID iid = FUID::fromWords(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
};

}  // namespace Vst
}  // namespace Steinberg
