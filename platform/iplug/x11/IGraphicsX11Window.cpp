#include "IGraphicsX11Window.h"

#include <cstdint>
#include <cstdlib>

#include "IX11ErrorTrap.h"
#include "IX11Image.h"
#include "IX11TextEntry.h"
#include "iplug/graphics/IGraphics.h"
// Xlib after our headers: its macros (Bool, Status, None) clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A host timer that fires a little early still gets its frame.
constexpr auto kFrameSlack = std::chrono::milliseconds(4);

// No keys: they go on to the host's window (its shortcuts); only the value
// prompt's field takes the keyboard, while it is open. All motion and the
// pointer's coming and going: a wheel the host hands over goes where the
// pointer is.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | StructureNotifyMask;

IMouseMod ModFromState(unsigned int state) {
  IMouseMod mod;
  mod.L = (state & Button1Mask) != 0;
  mod.R = (state & Button3Mask) != 0;
  mod.S = (state & ShiftMask) != 0;
  mod.C = (state & ControlMask) != 0;
  mod.A = (state & Mod1Mask) != 0;
  return mod;
}

// The modifiers of a press or release of `button`: that button alone.
IMouseMod ModForButton(unsigned int state, unsigned int button) {
  IMouseMod mod = ModFromState(state);
  mod.L = button == Button1;
  mod.R = button == Button3;
  return mod;
}

// The pointer crossing the window's edge with a button held: the drag's
// own motions say on which side it is.
bool IsDragCrossing(const XEvent& event, Window window) {
  return (event.type == EnterNotify || event.type == LeaveNotify) && event.xcrossing.window == window &&
         (event.xcrossing.state & (Button1Mask | Button3Mask));
}

Visual* FindVisual(Display* pDisplay, int screen) {
  XVisualInfo wanted{};
  wanted.screen = screen;
  wanted.depth = 24;
  wanted.c_class = TrueColor;
  wanted.red_mask = kX11RedMask;
  wanted.green_mask = kX11GreenMask;
  wanted.blue_mask = kX11BlueMask;
  int n = 0;
  XVisualInfo* pFound = XGetVisualInfo(pDisplay,
                                       VisualScreenMask | VisualDepthMask | VisualClassMask | VisualRedMaskMask |
                                           VisualGreenMaskMask | VisualBlueMaskMask,
                                       &wanted, &n);
  Visual* pVisual = pFound && n > 0 ? pFound[0].visual : nullptr;
  if (pFound) XFree(pFound);
  return pVisual;
}

}  // namespace

std::unique_ptr<IGraphicsWindow> IGraphicsX11Window::Make(IGraphics* pGraphics, void* pParent) {
  const auto parent = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(pParent));
  if (!pGraphics || !parent || !pGraphics->GetSurface()) return nullptr;
  Display* pDisplay = XOpenDisplay(nullptr);
  if (!pDisplay) return nullptr;
  IX11ErrorTrap::Add(pDisplay);
  std::unique_ptr<IGraphicsX11Window> pWindow(new IGraphicsX11Window(pGraphics, pDisplay));
  if (!pWindow->Create(parent)) return nullptr;
  return pWindow;
}

IGraphicsX11Window::IGraphicsX11Window(IGraphics* pGraphics, _XDisplay* pDisplay)
    : mGraphics(pGraphics),
      mDisplay(pDisplay),
      mFramePeriod(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / (pGraphics->FPS() > 0 ? pGraphics->FPS() : 30)))),
      mNextFrame(Clock::now()) {}

bool IGraphicsX11Window::Create(unsigned long parent) {
  // Also learns, at once, whether the parent exists.
  XWindowAttributes parentAttrs{};
  if (!XGetWindowAttributes(mDisplay, parent, &parentAttrs)) return false;
  const int screen = XScreenNumberOfScreen(parentAttrs.screen);
  Visual* pVisual = FindVisual(mDisplay, screen);
  if (!pVisual) return false;
  // The host's window may have another visual (a 32-bit one with alpha):
  // ours needs its own colour map and border then.
  mColormap = XCreateColormap(mDisplay, RootWindow(mDisplay, screen), pVisual, AllocNone);
  XSetWindowAttributes attrs{};
  attrs.colormap = mColormap;
  attrs.border_pixel = 0;
  attrs.background_pixel = 0;
  attrs.event_mask = kEventMask;
  mWindow = XCreateWindow(mDisplay, parent, 0, 0, static_cast<unsigned>(mGraphics->Width()),
                          static_cast<unsigned>(mGraphics->Height()), 0, 24, InputOutput, pVisual,
                          CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attrs);
  // XEmbed: protocol version 0, mapped; an embedding host maps us itself.
  const Atom xembedInfo = XInternAtom(mDisplay, "_XEMBED_INFO", False);
  const long info[2] = {0, 1};
  XChangeProperty(mDisplay, mWindow, xembedInfo, xembedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  mGC = XCreateGC(mDisplay, mWindow, 0, nullptr);
  XMapWindow(mDisplay, mWindow);
  // The parent may have gone since we looked.
  XSync(mDisplay, False);
  if (IX11ErrorTrap::TakeError(mDisplay)) return false;
  mImage = std::make_unique<IX11Image>(mDisplay, mGraphics->GetSurface());
  mAlive = true;
  return true;
}

IGraphicsX11Window::~IGraphicsX11Window() {
  mEntry.reset();
  mImage.reset();
  // Whatever is left of the window: requests on a window that went with its
  // parent only raise errors on our own connection.
  if (mGC) XFreeGC(mDisplay, mGC);
  if (mWindow) XDestroyWindow(mDisplay, mWindow);
  if (mColormap) XFreeColormap(mDisplay, mColormap);
  XCloseDisplay(mDisplay);
  IX11ErrorTrap::Remove(mDisplay);
}

void* IGraphicsX11Window::GetHandle() const {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(mWindow));
}

void IGraphicsX11Window::Present(const IRECT& area) {
  if (!mAlive) return;
  mImage->Put(mWindow, mGC, area);
  XFlush(mDisplay);
}

void IGraphicsX11Window::PromptUserInput(const IRECT& where, const char* text, const IText& style) {
  // A prompt replacing an open one: the editor has already moved on to the
  // new control, so the old field goes without an answer.
  mEntry.reset();
  if (!mAlive) {
    mGraphics->SetFromStringAfterPrompt(nullptr);
    return;
  }
  const IRECT rect =
      PromptFieldRect(where, style.mSize, IRECT(0, 0, mGraphics->Width(), mGraphics->Height()));
  mEntry = std::make_unique<IX11TextEntry>(mDisplay, mWindow, mGC, rect, text, style);
  // A click that starts a double click on the caption must not count again
  // with a click on the field.
  mLastButton = 0;
}

IMouseMod IGraphicsX11Window::KeysHeld() const {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int state = 0;
  if (!mAlive || !XQueryPointer(mDisplay, mWindow, &root, &child, &rootX, &rootY, &x, &y, &state)) return IMouseMod();
  IMouseMod mod = ModFromState(state);
  mod.L = mod.R = false;
  return mod;
}

int IGraphicsX11Window::GetFD() const { return ConnectionNumber(mDisplay); }

void IGraphicsX11Window::OnFDIsSet() {
  HandleEvents();
  XFlush(mDisplay);
}

void IGraphicsX11Window::OnTimer() {
  HandleEvents();
  const Clock::time_point now = Clock::now();
  if (mAlive && now + kFrameSlack >= mNextFrame) {
    mGraphics->Tick();
    // Frames keep their rate on average; after a stall the next one is a
    // whole period away, with no burst to catch up.
    mNextFrame += mFramePeriod;
    if (mNextFrame <= now) mNextFrame = now + mFramePeriod;
  }
  XFlush(mDisplay);
}

int IGraphicsX11Window::MsUntilNextFrame() const {
  const auto left = mNextFrame - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// ---- Events ----

void IGraphicsX11Window::HandleEvents() {
  while (XPending(mDisplay) > 0) {
    XEvent event;
    XNextEvent(mDisplay, &event);
    HandleEvent(event);
  }
}

void IGraphicsX11Window::HandleEvent(_XEvent& event) {
  const Window entryWindow = mEntry ? mEntry->GetWindow() : 0;
  switch (event.type) {
    case Expose:
      if (event.xexpose.window == mWindow && mAlive) {
        const XExposeEvent& e = event.xexpose;
        mImage->Put(mWindow, mGC, IRECT(e.x, e.y, e.x + e.width, e.y + e.height));
      } else if (entryWindow && event.xexpose.window == entryWindow && event.xexpose.count == 0) {
        mEntry->Paint();
      }
      break;
    case ButtonPress:
      OnButtonPress(event);
      break;
    case ButtonRelease:
      OnButtonRelease(event);
      break;
    case MotionNotify:
      OnMotion(event);
      break;
    case KeyPress:
      OnKeyPress(event);
      break;
    case EnterNotify:
      if (event.xcrossing.window == mWindow && !IsDragCrossing(event, mWindow))
        mGraphics->OnMouseOver(event.xcrossing.x, event.xcrossing.y);
      break;
    case LeaveNotify:
      // Into the prompt's field (our child) the pointer stays over the editor.
      if (event.xcrossing.window == mWindow && !IsDragCrossing(event, mWindow) &&
          event.xcrossing.detail != NotifyInferior)
        mGraphics->OnMouseOut();
      break;
    case FocusOut:
      // The user went elsewhere (another window, the host): the field
      // cancels, as a click outside it does.
      if (entryWindow && event.xfocus.window == entryWindow && event.xfocus.mode == NotifyNormal &&
          event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer) {
        EndPrompt(false);
      }
      break;
    case UnmapNotify:
      // An unmapped window loses the pointer grab without a release.
      if (event.xunmap.window == mWindow) mGraphics->ReleaseMouseCapture();
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == mWindow) {
        mAlive = false;
        mGraphics->ReleaseMouseCapture();
      }
      break;
    default:
      break;
  }
}

void IGraphicsX11Window::OnButtonPress(_XEvent& event) {
  const XButtonEvent& b = event.xbutton;
  if (mEntry) {
    if (b.window == mEntry->GetWindow()) return;
    // A click outside the field cancels it, and does nothing else.
    EndPrompt(false);
    mLastButton = 0;
    return;
  }
  if (b.window != mWindow) return;
  if (b.button == Button4 || b.button == Button5) {
    mGraphics->OnMouseWheel(b.x, b.y, ModFromState(b.state), b.button == Button4 ? 1 : -1);
    return;
  }
  if (b.button != Button1 && b.button != Button3) return;
  const IMouseMod mod = ModForButton(b.state, b.button);
  // Server times are 32-bit milliseconds that wrap.
  const auto elapsed = static_cast<std::uint32_t>(b.time - mLastPressTime);
  const bool isDouble = b.button == mLastButton && elapsed <= kDoubleClickMs &&
                        std::abs(b.x - mLastPressX) <= kDoubleClickPixels &&
                        std::abs(b.y - mLastPressY) <= kDoubleClickPixels;
  if (isDouble) {
    // A third press starts afresh.
    mLastButton = 0;
    mGraphics->OnMouseDblClick(b.x, b.y, mod);
    return;
  }
  mLastButton = b.button;
  mLastPressTime = b.time;
  mLastPressX = b.x;
  mLastPressY = b.y;
  mGraphics->OnMouseDown(b.x, b.y, mod);
}

void IGraphicsX11Window::OnButtonRelease(const _XEvent& event) {
  const XButtonEvent& b = event.xbutton;
  if (b.window != mWindow || (b.button != Button1 && b.button != Button3)) return;
  mGraphics->OnMouseUp(b.x, b.y, ModForButton(b.state, b.button));
}

void IGraphicsX11Window::OnMotion(_XEvent& event) {
  if (event.xmotion.window != mWindow) return;
  // Only the latest of a run of motions matters: the editor works with the
  // distance since the last one it saw. A drag that crosses the window's
  // edge stays one run: the motions tell where the pointer is.
  XEvent next;
  while (XEventsQueued(mDisplay, QueuedAfterReading) > 0) {
    XPeekEvent(mDisplay, &next);
    if (IsDragCrossing(next, mWindow)) {
      XNextEvent(mDisplay, &next);
      continue;
    }
    if (next.type != MotionNotify || next.xmotion.window != mWindow) break;
    XNextEvent(mDisplay, &event);
  }
  const XMotionEvent& m = event.xmotion;
  if (!(m.state & (Button1Mask | Button3Mask))) {
    mGraphics->OnMouseOver(m.x, m.y);
    return;
  }
  // A press that became a drag is no first click of a double click.
  if (std::abs(m.x - mLastPressX) > kDoubleClickPixels || std::abs(m.y - mLastPressY) > kDoubleClickPixels) {
    mLastButton = 0;
  }
  mGraphics->OnMouseDrag(m.x, m.y, ModFromState(m.state));
}

void IGraphicsX11Window::OnKeyPress(_XEvent& event) {
  if (!mEntry) return;
  char typed[16] = {};
  KeySym keysym = NoSymbol;
  XLookupString(&event.xkey, typed, sizeof typed - 1, &keysym, nullptr);
  switch (mEntry->OnKey(keysym, typed)) {
    case IX11TextEntry::kCommitted:
      EndPrompt(true);
      break;
    case IX11TextEntry::kCancelled:
      EndPrompt(false);
      break;
    case IX11TextEntry::kOpen:
      break;
  }
}

void IGraphicsX11Window::EndPrompt(bool commit) {
  if (!mEntry) return;
  const std::string text = mEntry->GetText();
  mEntry.reset();
  mGraphics->SetFromStringAfterPrompt(commit ? text.c_str() : nullptr);
}
