// The host's side of a plug-in's editor view on Linux: a top-level X window
// of the view's size to embed it in, the plug-in frame, and the frame's run
// loop (timers and descriptor handlers) run on the calling thread, as a
// Linux host's UI thread runs them. Options make it behave like the hosts
// that offer no run loop, refuse timers or never report descriptors.
// (win32/EditorHost.h is the same host on Windows; the command line uses
// create, open, run, screenshot and close of either.)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vst3/RefCount.h"
#include "vst3/iplugview.h"

class LICE_MemBitmap;
struct _XDisplay;

namespace kt {
namespace vst3host {

class EditorHost : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop {
public:
  struct Options {
    // The frame answers IRunLoop (every Linux host examined does).
    bool offerRunLoop = true;
    // registerTimer answers kNotImplemented (the SDK validator's run loop).
    bool refuseTimers = false;
    // Descriptor handlers are accepted but never called (reported of some
    // hosts).
    bool callEventHandlers = true;
    // Teardown: removed() then setFrame(null) (Ardour), or the reverse
    // (Carla).
    bool frameFirstOnClose = false;
    // Open: attached() before setFrame(frame), instead of after.
    bool frameAfterAttach = false;
  };

  // Reference-counted; the caller owns the one reference.
  static EditorHost* create(const Options& options);
  // Closes an open view first.
  virtual ~EditorHost();

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return mRef.add(); }
  Steinberg::uint32 PLUGIN_API release() override;

  // IPlugFrame: resizes the window, then tells the view (onSize) at once,
  // inside the call, as Ardour does.
  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

  // IRunLoop. The host keeps a reference to each handler until it is
  // unregistered (or the host goes).
  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) override;
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval milliseconds) override;
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  // Opens a window of the view's size on $DISPLAY, gives the view the frame
  // and attaches it ("X11EmbedWindowID"). False, with a reason, when the
  // view refuses or there is no X server.
  bool open(Steinberg::IPlugView* view, std::string* error);
  // Detaches the view in the order of the options and closes the window.
  void close();
  // Runs the loop for `ms` milliseconds: timers when due, handlers when
  // their descriptor is readable.
  void run(int ms);

  // The host's window (an X window id; 0 when none) and its connection.
  unsigned long window() const { return mWindow; }
  _XDisplay* display() const { return mDisplay; }
  // Destroys the host's window under the attached view.
  void destroyWindow();
  // What the window shows, the embedded view included.
  std::unique_ptr<LICE_MemBitmap> screenshot() const;

  // Windows inside the host's window (the view's).
  int childCount() const;
  // Timers and handlers registered now.
  int timerCount() const;
  int eventHandlerCount() const;

private:
  struct Timer {
    Steinberg::Linux::ITimerHandler* handler;
    int periodMs;
    long long dueMs;
  };
  struct Watch {
    Steinberg::Linux::IEventHandler* handler;
    int fd;
  };

  explicit EditorHost(const Options& options);

  Steinberg::RefCount mRef;
  Options mOptions;
  _XDisplay* mDisplay = nullptr;
  unsigned long mWindow = 0;
  Steinberg::IPlugView* mView = nullptr;
  std::vector<Timer> mTimers;
  std::vector<Watch> mWatches;
};

}  // namespace vst3host
}  // namespace kt
