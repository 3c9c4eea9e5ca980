/*
 * Records each begin, inform and end notice the plug-in sends toward the host, in order, into a
 * list guarded by the inherited mMutex. A test copies that list with GetHostCalls and empties it
 * with ClearHostCalls.
 */
#include "IPlugHeadless.h"

void IPlugHeadless::BeginInformHostOfParamChange(int idx) { Record(HostCall::kBegin, idx, 0.0); }

void IPlugHeadless::InformHostOfParamChange(int idx, double normalizedValue) {
  Record(HostCall::kInform, idx, normalizedValue);
}

void IPlugHeadless::EndInformHostOfParamChange(int idx) { Record(HostCall::kEnd, idx, 0.0); }

std::vector<IPlugHeadless::HostCall> IPlugHeadless::GetHostCalls() {
  WDL_MutexLock lock(&mMutex);
  // Returns a copy, so the caller can read it after the lock is released while Record keeps
  // appending.
  return mHostCalls;
}

void IPlugHeadless::ClearHostCalls() {
  WDL_MutexLock lock(&mMutex);
  mHostCalls.clear();
}

void IPlugHeadless::Record(HostCall::Kind kind, int idx, double normalizedValue) {
  // Begin and End come from the drawing thread without the plug-in's lock.
  WDL_MutexLock lock(&mMutex);
  mHostCalls.push_back({kind, idx, normalizedValue});
}
