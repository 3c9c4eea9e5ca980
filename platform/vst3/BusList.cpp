/*
 * Keeps one direction's buses in order; at() is the single bounds check that replace and getInfo
 * rely on.
 */
#include "BusList.h"

namespace Steinberg {
namespace Vst {

AudioBus* BusList::at(int32 index)
{
  return (index >= 0 && index < count()) ? &mBuses[static_cast<size_t>(index)] : nullptr;
}

const AudioBus* BusList::at(int32 index) const
{
  return (index >= 0 && index < count()) ? &mBuses[static_cast<size_t>(index)] : nullptr;
}

AudioBus& BusList::add(const AudioBus& bus)
{
  // push_back may reallocate, so pointers from at() or earlier add() calls become invalid.
  mBuses.push_back(bus);
  return mBuses.back();
}

bool BusList::replace(int32 index, const AudioBus& bus)
{
  AudioBus* old = at(index);
  if (!old)
    return false;
  *old = bus;
  return true;
}

tresult BusList::getInfo(int32 index, BusInfo* info) const
{
  const AudioBus* bus = at(index);
  if (!bus || !info)
    return kInvalidArgument;
  bus->fillInfo(mDirection, info);
  return kResultOk;
}

}  // namespace Vst
}  // namespace Steinberg
