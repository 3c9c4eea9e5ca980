/*
 * Runs a thread that waits, with poll, on the window's X connection and on a wake pipe, calling
 * the window's OnTimer after each wake-up until the pipe becomes readable. The constructor makes
 * the pipe before starting the thread. The destructor writes one byte, joins the thread, then
 * closes both ends.
 */
#include "IX11EventThread.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "IGraphicsX11Window.h"

IX11EventThread::IX11EventThread(IGraphicsX11Window* pWindow) : mWindow(pWindow) {
  if (!mWindow || pipe2(mWake, O_CLOEXEC) != 0) return;
  try {
    mThread = std::thread(&IX11EventThread::Run, this);
  } catch (const std::system_error&) {
    // No thread: the window stays still, but the host goes on.
  }
}

IX11EventThread::~IX11EventThread() {
  if (mThread.joinable()) {
    const char stop = 1;
    // A write interrupted by a signal is retried, since a lost stop byte would leave join waiting
    // for ever.
    while (write(mWake[1], &stop, 1) < 0 && errno == EINTR) {
    }
    mThread.join();
  }
  for (int fd : mWake) {
    if (fd >= 0) close(fd);
  }
}

void IX11EventThread::Run() {
  for (;;) {
    pollfd fds[2] = {{mWindow->GetFD(), POLLIN, 0}, {mWake[0], POLLIN, 0}};
    const int n = poll(fds, 2, mWindow->MsUntilNextFrame());
    // An interrupted poll goes round the loop again; any other poll failure ends the thread.
    if (n < 0 && errno != EINTR) return;
    // Checked before OnTimer, so a stop request ends the loop without another call into the
    // window.
    if (fds[1].revents) return;
    mWindow->OnTimer();
  }
}
