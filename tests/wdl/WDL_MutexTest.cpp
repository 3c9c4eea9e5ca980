#include "wdl/WDL_Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(WDL_Mutex, OwnerMayEnterAgainAndOthersWaitUntilItLeavesAsOftenAsItEntered) {
  WDL_Mutex mutex;
  std::atomic<bool> otherInside{false};
  mutex.Enter();
  {
    WDL_MutexLock again(&mutex);  // would deadlock on a non-recursive mutex
    mutex.Enter();
    mutex.Leave();
  }
  std::thread other([&] {
    WDL_MutexLock lock(&mutex);
    otherInside = true;
  });
  // Still held once: the other thread must not get in, however long it tries.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(otherInside.load());
  mutex.Leave();
  other.join();
  EXPECT_TRUE(otherInside.load());
}

TEST(WDL_Mutex, SerialisesUpdates) {
  WDL_Mutex mutex;
  long counter = 0;  // plain on purpose: only the mutex protects it
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      WDL_MutexLock lock(&mutex);
      WDL_MutexLock nested(&mutex);
      ++counter;
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 40000);
}

TEST(WDL_Mutex, NullLockGuardsNothing) {
  WDL_MutexLock lock(nullptr);
  SUCCEED();
}

}  // namespace
