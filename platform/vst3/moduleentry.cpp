/*
 * Counts module entries under one mutex so that each exit pairs with an earlier entry; exitModule
 * refuses when the count is already zero.
 */
#include "moduleentry.h"

#include <mutex>

namespace Steinberg {

namespace {
std::mutex gLock;
int32 gCount = 0;
}  // namespace

bool enterModule()
{
  std::lock_guard<std::mutex> guard(gLock);
  ++gCount;
  return true;
}

bool exitModule()
{
  std::lock_guard<std::mutex> guard(gLock);
  if (gCount == 0)
    return false;
  --gCount;
  return true;
}

}  // namespace Steinberg
