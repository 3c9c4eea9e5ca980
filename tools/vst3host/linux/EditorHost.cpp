/*
 * Hosts a plug-in's editor view in a top-level X11 window and runs the loop the view relies on.
 * open checks the view, opens the display, creates and maps a window of the view's size, and
 * attaches the view with this object as its IPlugFrame. close detaches the view in an order picked
 * by Options, and the destructor closes before it releases handlers and the display. As
 * Linux::IRunLoop, which is offered only when Options asks for it, the host keeps counted
 * references to registered timers and file-descriptor handlers, and run dispatches them with poll
 * for a given time. The remaining queries report what the view has done with the window and the
 * loop.
 */
#include "EditorHost.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "lice/LICE_MemBitmap.h"
// Xlib last: its macros clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kt {
namespace vst3host {

using namespace Steinberg;

namespace {

// Monotonic milliseconds, so timer deadlines do not jump when the wall clock changes.
long long nowMs()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EditorHost* EditorHost::create(const Options& options)
{
  return new EditorHost(options);
}

EditorHost::EditorHost(const Options& options) : mOptions(options) {}

EditorHost::~EditorHost()
{
  // The view is detached before the handlers it registered are released and before its window is
  // destroyed.
  close();
  for (Timer& t : mTimers)
    t.handler->release();
  for (Watch& w : mWatches)
    w.handler->release();
  if (mDisplay) {
    if (mWindow)
      XDestroyWindow(mDisplay, mWindow);
    XCloseDisplay(mDisplay);
  }
}

tresult PLUGIN_API EditorHost::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPlugFrame::iid)) {
    addRef();
    *obj = static_cast<IPlugFrame*>(this);
    return kResultOk;
  }
  // Without offerRunLoop the frame answers kNoInterface for IRunLoop, as a host without a run loop
  // would.
  if (mOptions.offerRunLoop && iidEqual(iid, Linux::IRunLoop::iid)) {
    addRef();
    *obj = static_cast<Linux::IRunLoop*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API EditorHost::release()
{
  return releaseObject(this, mRef);
}

tresult PLUGIN_API EditorHost::resizeView(IPlugView* view, ViewRect* newSize)
{
  if (!view || !newSize || newSize->getWidth() <= 0 || newSize->getHeight() <= 0)
    return kInvalidArgument;
  // The host window takes the requested size before the view is told through onSize; with no
  // window, only onSize is called, and its answer is returned either way.
  if (mDisplay && mWindow)
    XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(newSize->getWidth()),
                  static_cast<unsigned>(newSize->getHeight()));
  return view->onSize(newSize);
}

tresult PLUGIN_API EditorHost::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
  if (!handler || fd < 0)
    return kInvalidArgument;
  // Each registration holds a reference; registering the same handler twice adds two entries, and
  // each unregister removes one.
  handler->addRef();
  mWatches.push_back({handler, fd});
  return kResultOk;
}

tresult PLUGIN_API EditorHost::unregisterEventHandler(Linux::IEventHandler* handler)
{
  const auto it = std::find_if(mWatches.begin(), mWatches.end(), [handler](const Watch& w) { return w.handler == handler; });
  if (it == mWatches.end())
    return kInvalidArgument;
  mWatches.erase(it);
  handler->release();
  return kResultOk;
}

tresult PLUGIN_API EditorHost::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
  if (mOptions.refuseTimers)
    return kNotImplemented;
  if (!handler)
    return kInvalidArgument;
  handler->addRef();
  // Example: 0 becomes 1 ms and 120000 becomes 60000, so a timer neither spins nor stays silent
  // for more than a minute.
  const int period = static_cast<int>(std::clamp<Linux::TimerInterval>(milliseconds, 1, 60000));
  // The first call comes one period after registration, not at once.
  mTimers.push_back({handler, period, nowMs() + period});
  return kResultOk;
}

tresult PLUGIN_API EditorHost::unregisterTimer(Linux::ITimerHandler* handler)
{
  const auto it = std::find_if(mTimers.begin(), mTimers.end(), [handler](const Timer& t) { return t.handler == handler; });
  if (it == mTimers.end())
    return kInvalidArgument;
  mTimers.erase(it);
  handler->release();
  return kResultOk;
}

bool EditorHost::open(IPlugView* view, std::string* error)
{
  auto fail = [error](const char* why) {
    if (error)
      *error = why;
    return false;
  };
  if (!view)
    return fail("no view");
  if (mView)
    return fail("a view is open already");
  // Only X11EmbedWindowID is supported, and it is checked before any window exists, so a refusal
  // leaves nothing to clean up.
  if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
    return fail("the view does not support X11EmbedWindowID");
  ViewRect size{};
  if (view->getSize(&size) != kResultOk || size.getWidth() <= 0 || size.getHeight() <= 0)
    return fail("the view has no size");
  // The display is opened once and kept for later views; only the destructor closes it.
  if (!mDisplay)
    mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay)
    return fail("no X server (DISPLAY)");
  mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, static_cast<unsigned>(size.getWidth()),
                                static_cast<unsigned>(size.getHeight()), 0, 0, 0);
  XStoreName(mDisplay, mWindow, "vst3host editor");
  XMapWindow(mDisplay, mWindow);
  // XSync makes the window exist on the server before its id is handed to the view.
  XSync(mDisplay, False);
  view->addRef();
  mView = view;
  // frameAfterAttach picks whether the view gets its frame before attached or only after attached
  // has accepted.
  if (!mOptions.frameAfterAttach)
    view->setFrame(this);
  if (view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(mWindow)), kPlatformTypeX11EmbedWindowID) !=
      kResultOk) {
    // A refusal undoes everything done since the window was created, leaving the host as it was
    // before open.
    view->setFrame(nullptr);
    view->release();
    mView = nullptr;
    destroyWindow();
    return fail("the view refused to attach");
  }
  if (mOptions.frameAfterAttach)
    view->setFrame(this);
  return true;
}

void EditorHost::close()
{
  if (!mView)
    return;
  // frameFirstOnClose picks whether the frame is cleared before or after removed.
  if (mOptions.frameFirstOnClose) {
    mView->setFrame(nullptr);
    mView->removed();
  } else {
    mView->removed();
    mView->setFrame(nullptr);
  }
  mView->release();
  mView = nullptr;
  destroyWindow();
}

void EditorHost::run(int ms)
{
  const long long end = nowMs() + ms;
  for (long long now = nowMs(); now < end; now = nowMs()) {
    // poll waits at most until the earliest timer or the end of the run, whichever comes first.
    long long next = end;
    for (const Timer& t : mTimers)
      next = std::min(next, t.dueMs);
    std::vector<pollfd> fds;
    // watched copies the handlers at poll time and matches fds by index, because callbacks may
    // change mWatches.
    std::vector<Watch> watched;
    if (mOptions.callEventHandlers) {
      for (const Watch& w : mWatches) {
        fds.push_back({w.fd, POLLIN, 0});
        watched.push_back(w);
      }
    }
    // With no descriptors, poll only sleeps out the timeout; a negative remaining time is clamped
    // to 0, so an overdue timer makes poll return at once.
    poll(fds.data(), fds.size(), static_cast<int>(std::max(0LL, next - now)));
    // A callback may unregister any handler: each is looked up again and
    // held while it runs.
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      const Watch w = watched[i];
      const bool still = std::any_of(mWatches.begin(), mWatches.end(),
                                     [&w](const Watch& x) { return x.handler == w.handler && x.fd == w.fd; });
      if (!still)
        continue;
      w.handler->addRef();
      w.handler->onFDIsSet(w.fd);
      w.handler->release();
    }
    now = nowMs();
    // Due handlers are collected first and called after the walk, because onTimer may register or
    // unregister timers and so change mTimers.
    std::vector<Linux::ITimerHandler*> due;
    for (Timer& t : mTimers) {
      if (t.dueMs > now)
        continue;
      // A late timer fires once and is rescheduled from now: due 1000, period 16 and now 1100 give
      // max(1016, 1101) = 1101, not a burst of catch-up calls.
      t.dueMs = std::max(t.dueMs + t.periodMs, now + 1);
      due.push_back(t.handler);
    }
    for (Linux::ITimerHandler* handler : due) {
      const bool still =
          std::any_of(mTimers.begin(), mTimers.end(), [handler](const Timer& t) { return t.handler == handler; });
      if (!still)
        continue;
      handler->addRef();
      handler->onTimer();
      handler->release();
    }
  }
}

void EditorHost::destroyWindow()
{
  if (!mDisplay || !mWindow)
    return;
  // The sync makes the destruction reach the server before the window id is cleared.
  XDestroyWindow(mDisplay, mWindow);
  XSync(mDisplay, False);
  mWindow = 0;
}

std::unique_ptr<LICE_MemBitmap> EditorHost::screenshot() const
{
  if (!mDisplay || !mWindow)
    return nullptr;
  XWindowAttributes attrs{};
  // The view draws on a connection of its own: give the server a moment to
  // have handled that, as it handles clients in turn.
  usleep(20000);
  XSync(mDisplay, False);
  if (!XGetWindowAttributes(mDisplay, mWindow, &attrs))
    return nullptr;
  XImage* image = XGetImage(mDisplay, mWindow, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  if (!image)
    return nullptr;
  auto shot = std::make_unique<LICE_MemBitmap>(attrs.width, attrs.height);
  // Each pixel keeps the low 24 bits of the X pixel value and is made fully opaque.
  for (int y = 0; y < attrs.height; ++y)
    for (int x = 0; x < attrs.width; ++x)
      shot->getBits()[y * attrs.width + x] =
          static_cast<LICE_pixel>(XGetPixel(image, x, y) & 0xffffff) | 0xff000000u;
  XDestroyImage(image);
  return shot;
}

// Counts the direct child windows of the host window, which includes windows the view created
// inside it.
int EditorHost::childCount() const
{
  if (!mDisplay || !mWindow)
    return 0;
  XSync(mDisplay, False);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(mDisplay, mWindow, &root, &parent, &children, &n))
    return 0;
  if (children)
    XFree(children);
  return static_cast<int>(n);
}

int EditorHost::timerCount() const
{
  return static_cast<int>(mTimers.size());
}

int EditorHost::eventHandlerCount() const
{
  return static_cast<int>(mWatches.size());
}

}  // namespace vst3host
}  // namespace kt
