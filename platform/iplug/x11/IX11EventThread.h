// A thread of the editor's own that drives its X11 window, for hosts that
// offer no run loop: it becomes the editor thread while it runs.
#pragma once

#include <thread>

class IGraphicsX11Window;

// Waits for X events and for the next frame and hands both to the window
// (IGraphicsX11Window::OnTimer), until it is destroyed. While it runs, no
// other thread may touch the window or call the editor's editor-thread
// operations; the destructor stops it and waits, after which the creating
// thread may close the window. Create and destroy on the same thread.
class IX11EventThread {
 public:
  // Starts at once; the window must outlive this object.
  explicit IX11EventThread(IGraphicsX11Window* pWindow);
  ~IX11EventThread();
  IX11EventThread(const IX11EventThread&) = delete;
  IX11EventThread& operator=(const IX11EventThread&) = delete;

  // False when the thread could not be started: nobody drives the window.
  bool IsRunning() const { return mThread.joinable(); }

 private:
  void Run();

  IGraphicsX11Window* mWindow;
  // Written to wake the thread and end it.
  int mWake[2] = {-1, -1};
  std::thread mThread;
};
