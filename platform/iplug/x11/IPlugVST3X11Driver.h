// What runs the editor's X11 window inside a Linux VST3 host: the host's run
// loop when its plug-in frame offers one (a timer at the frame rate, and the
// X connection's descriptor watched, both calling back on the host's UI
// thread), else a thread of the editor's own.
#pragma once

#include <memory>

#include "vst3/RefCount.h"
#include "vst3/iplugview.h"

class IGraphicsX11Window;
class IX11EventThread;

// Reference-counted, as the run loop's hosts may hold on to handlers; the
// creator owns one reference. Start and Stop on the host's UI thread.
class IPlugVST3X11Driver : public Steinberg::Linux::ITimerHandler, public Steinberg::Linux::IEventHandler {
 public:
  static IPlugVST3X11Driver* Create() { return new IPlugVST3X11Driver(); }
  virtual ~IPlugVST3X11Driver();

  // Drives pWindow from runLoop (null: the host has none): registers a timer
  // of one frame and a handler for the X connection. When the host refuses
  // the timer (some hosts' run loops implement nothing), a thread of our own
  // drives the window instead. Stops any earlier driving first.
  void Start(IGraphicsX11Window* pWindow, Steinberg::Linux::IRunLoop* runLoop);
  // Unregisters from the run loop or ends the thread; after it returns the
  // window is not touched again, whatever the host still calls.
  void Stop();

  // ---- FUnknown, ITimerHandler, IEventHandler (the host's UI thread) ----
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return mRef.add(); }
  Steinberg::uint32 PLUGIN_API release() override;
  void PLUGIN_API onTimer() override;
  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;

 private:
  IPlugVST3X11Driver();

  Steinberg::RefCount mRef;
  IGraphicsX11Window* mWindow = nullptr;
  // The run loop we registered with (a reference held), and what it took.
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  bool mTimerRegistered = false;
  bool mHandlerRegistered = false;
  std::unique_ptr<IX11EventThread> mThread;
};
