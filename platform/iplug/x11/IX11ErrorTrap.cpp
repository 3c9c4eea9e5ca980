/*
 * Catches Xlib errors on registered connections and keeps each connection's last error code for
 * TakeError instead of passing it on. Add installs one process-wide handler on the first
 * registration and remembers the previous one. Errors on other connections still reach that
 * handler, and Remove puts it back once no connection is left. gMutex guards the list and the
 * handler state.
 */
#include "IX11ErrorTrap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Trapped {
  Display* mDisplay;
  int mLastError;
};

std::mutex gMutex;
std::vector<Trapped> gTrapped;
XErrorHandler gPrevious = nullptr;
bool gInstalled = false;

int OnXError(Display* pDisplay, XErrorEvent* pEvent) {
  XErrorHandler previous;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    for (Trapped& t : gTrapped) {
      if (t.mDisplay == pDisplay) {
        // Only the latest code is kept; earlier errors since the last TakeError are overwritten.
        t.mLastError = pEvent->error_code;
        return 0;
      }
    }
    // Copied under the lock and called outside it, so the previous handler never runs holding
    // gMutex.
    previous = gPrevious;
  }
  // Not ours: whatever the host (or Xlib) would have done without us.
  return previous ? previous(pDisplay, pEvent) : 0;
}

}  // namespace

void IX11ErrorTrap::Add(_XDisplay* pDisplay) {
  if (!pDisplay) return;
  std::lock_guard<std::mutex> lock(gMutex);
  gTrapped.push_back({pDisplay, 0});
  if (!gInstalled) {
    gPrevious = XSetErrorHandler(&OnXError);
    gInstalled = true;
  }
}

void IX11ErrorTrap::Remove(_XDisplay* pDisplay) {
  std::lock_guard<std::mutex> lock(gMutex);
  gTrapped.erase(std::remove_if(gTrapped.begin(), gTrapped.end(),
                                [pDisplay](const Trapped& t) { return t.mDisplay == pDisplay; }),
                 gTrapped.end());
  if (!gTrapped.empty() || !gInstalled) return;
  // Put the earlier handler back, unless someone replaced ours meanwhile:
  // theirs then stays.
  XErrorHandler current = XSetErrorHandler(gPrevious);
  if (current != &OnXError) XSetErrorHandler(current);
  gPrevious = nullptr;
  gInstalled = false;
}

int IX11ErrorTrap::TakeError(_XDisplay* pDisplay) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (Trapped& t : gTrapped) {
    // Reading clears the slot, so a second call with no new error returns 0.
    if (t.mDisplay == pDisplay) return std::exchange(t.mLastError, 0);
  }
  return 0;
}
