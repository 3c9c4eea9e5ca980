#include "moduleentry.h"

#include <mutex>

namespace Steinberg {

namespace {
std::mutex gLock;
int32 gCount = 0;
void* gHandle = nullptr;
}  // namespace

bool enterModule(void* handle)
{
  std::lock_guard<std::mutex> guard(gLock);
  if (gCount++ == 0)
    gHandle = handle;
  return true;
}

bool exitModule()
{
  std::lock_guard<std::mutex> guard(gLock);
  if (gCount == 0)
    return false;
  if (--gCount == 0)
    gHandle = nullptr;
  return true;
}

void* moduleHandle()
{
  std::lock_guard<std::mutex> guard(gLock);
  return gHandle;
}

int32 moduleEntryCount()
{
  std::lock_guard<std::mutex> guard(gLock);
  return gCount;
}

}  // namespace Steinberg
