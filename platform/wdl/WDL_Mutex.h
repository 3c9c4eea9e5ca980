// The plug-in's recursive mutex and its scope guard.
#pragma once

#include <mutex>

// A recursive mutex: the thread that holds it may enter again (a model change
// calls Reset inside OnParamChange, both under the same lock) and must leave
// as often as it entered. Any thread; blocks while another thread holds it.
class WDL_Mutex {
 public:
  WDL_Mutex() = default;
  WDL_Mutex(const WDL_Mutex&) = delete;
  WDL_Mutex& operator=(const WDL_Mutex&) = delete;

  void Enter();
  void Leave();

 private:
  std::recursive_mutex mMutex;
};

// Holds a WDL_Mutex for its own lifetime. A null mutex is allowed and guards
// nothing, so callers need not test for one.
class WDL_MutexLock {
 public:
  explicit WDL_MutexLock(WDL_Mutex* pMutex) : mMutex(pMutex) {
    if (mMutex) mMutex->Enter();
  }
  ~WDL_MutexLock() {
    if (mMutex) mMutex->Leave();
  }
  WDL_MutexLock(const WDL_MutexLock&) = delete;
  WDL_MutexLock& operator=(const WDL_MutexLock&) = delete;

 private:
  WDL_Mutex* mMutex;
};
