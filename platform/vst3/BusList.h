// The audio buses of one direction, in index order. Changed only on the
// host's UI thread (initialize, setBusArrangements, terminate), never while
// processing runs.
#pragma once

#include <vector>

#include "AudioBus.h"

namespace Steinberg {
namespace Vst {

class BusList {
public:
  explicit BusList(BusDirection direction) : mDirection(direction) {}

  int32 count() const { return static_cast<int32>(mBuses.size()); }
  // Null for an index outside the list.
  AudioBus* at(int32 index);
  const AudioBus* at(int32 index) const;

  AudioBus& add(const AudioBus& bus);
  // Puts bus in the place of the bus at index; false when there is none.
  bool replace(int32 index, const AudioBus& bus);
  void clear() { mBuses.clear(); }

  // kInvalidArgument for a null info or an index outside the list.
  tresult getInfo(int32 index, BusInfo* info) const;

private:
  BusDirection mDirection;
  std::vector<AudioBus> mBuses;
};

}  // namespace Vst
}  // namespace Steinberg
