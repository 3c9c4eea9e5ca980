#include "IPlugVST3X11Driver.h"

#include "IGraphicsX11Window.h"
#include "IX11EventThread.h"
#include "iplug/graphics/IGraphics.h"

using namespace Steinberg;

IPlugVST3X11Driver::IPlugVST3X11Driver() = default;

IPlugVST3X11Driver::~IPlugVST3X11Driver() { Stop(); }

void IPlugVST3X11Driver::Start(IGraphicsX11Window* pWindow, Linux::IRunLoop* runLoop) {
  Stop();
  if (!pWindow) return;
  mWindow = pWindow;
  if (runLoop) {
    // A frame's worth, rounded down: a timer a little early still gets its
    // frame (the window keeps the rate), a late one would lose frames.
    const int fps = pWindow->GetGraphics()->FPS();
    const Linux::TimerInterval ms = static_cast<Linux::TimerInterval>(1000 / (fps > 0 ? fps : 30));
    if (runLoop->registerTimer(this, ms) == kResultOk) {
      runLoop->addRef();
      mRunLoop = runLoop;
      mTimerRegistered = true;
      // The timer also handles events, so a host that never reports the
      // descriptor (or refuses it) loses nothing but latency.
      mHandlerRegistered = runLoop->registerEventHandler(this, pWindow->GetFD()) == kResultOk;
      return;
    }
  }
  mThread = std::make_unique<IX11EventThread>(pWindow);
}

void IPlugVST3X11Driver::Stop() {
  // The thread first: from here on this is the only thread on the window.
  mThread.reset();
  if (mRunLoop) {
    if (mHandlerRegistered) mRunLoop->unregisterEventHandler(this);
    if (mTimerRegistered) mRunLoop->unregisterTimer(this);
    mRunLoop->release();
    mRunLoop = nullptr;
  }
  mHandlerRegistered = false;
  mTimerRegistered = false;
  mWindow = nullptr;
}

tresult PLUGIN_API IPlugVST3X11Driver::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, Linux::ITimerHandler::iid)) {
    addRef();
    *obj = static_cast<Linux::ITimerHandler*>(this);
    return kResultOk;
  }
  if (iidEqual(iid, Linux::IEventHandler::iid)) {
    addRef();
    *obj = static_cast<Linux::IEventHandler*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API IPlugVST3X11Driver::release() { return releaseObject(this, mRef); }

void PLUGIN_API IPlugVST3X11Driver::onTimer() {
  if (mWindow && !mThread) mWindow->OnTimer();
}

void PLUGIN_API IPlugVST3X11Driver::onFDIsSet(Linux::FileDescriptor) {
  if (mWindow && !mThread) mWindow->OnFDIsSet();
}
