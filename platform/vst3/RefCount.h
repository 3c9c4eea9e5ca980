// The reference count of a COM-style object: starts at 1 for the creator,
// changes atomically because hosts add and drop references from any thread.
#pragma once

#include <atomic>

#include "vst3platform.h"

namespace Steinberg {

class RefCount {
public:
  uint32 add() { return mCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  // The caller destroys the object when this answers 0.
  uint32 drop() { return mCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  // Adds a reference only while the object is still alive (count above 0),
  // for handing out a shared object that another thread may be releasing.
  bool addIfAlive()
  {
    uint32 n = mCount.load(std::memory_order_relaxed);
    while (n != 0 && !mCount.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel))
      ;
    return n != 0;
  }
  uint32 get() const { return mCount.load(std::memory_order_relaxed); }

private:
  std::atomic<uint32> mCount{1};
};

// The release of every reference-counted object here: the last reference
// deletes it. Answers the new count.
template <typename T>
uint32 releaseObject(T* object, RefCount& count)
{
  const uint32 n = count.drop();
  if (n == 0)
    delete object;
  return n;
}

}  // namespace Steinberg
