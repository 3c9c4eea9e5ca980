// One audio bus of a component: what getBusInfo reports and whether the
// host has activated it. The active flag is written by the host's UI thread
// and read by the audio thread, hence atomic.
#pragma once

#include <atomic>
#include <string>

#include "ivstcomponent.h"

namespace Steinberg {
namespace Vst {

class AudioBus {
public:
  AudioBus(std::u16string name, BusType busType, uint32 flags, SpeakerArrangement arrangement)
      : mName(std::move(name)), mBusType(busType), mFlags(flags), mArrangement(arrangement)
  {
  }
  AudioBus(const AudioBus& other)
      : mName(other.mName), mBusType(other.mBusType), mFlags(other.mFlags), mArrangement(other.mArrangement),
        mActive(other.isActive())
  {
  }
  AudioBus& operator=(const AudioBus& other)
  {
    mName = other.mName;
    mBusType = other.mBusType;
    mFlags = other.mFlags;
    mArrangement = other.mArrangement;
    setActive(other.isActive());
    return *this;
  }

  const std::u16string& name() const { return mName; }
  BusType busType() const { return mBusType; }
  uint32 flags() const { return mFlags; }
  SpeakerArrangement arrangement() const { return mArrangement; }
  int32 channelCount() const { return SpeakerArr::getChannelCount(mArrangement); }
  void setArrangement(SpeakerArrangement arrangement) { mArrangement = arrangement; }
  // Every bus starts inactive until the host activates it.
  bool isActive() const { return mActive.load(std::memory_order_relaxed); }
  void setActive(bool active) { mActive.store(active, std::memory_order_relaxed); }

  void fillInfo(BusDirection direction, BusInfo* info) const;

private:
  std::u16string mName;
  BusType mBusType;
  uint32 mFlags;
  SpeakerArrangement mArrangement;
  std::atomic<bool> mActive{false};
};

}  // namespace Vst
}  // namespace Steinberg
