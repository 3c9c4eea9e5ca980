/*
 * Implements the Windows editor host declared in win32/EditorHost.h. `open` checks the view,
 * registers the window class once per process, and makes a visible top-level window whose client
 * area matches the view's size, then attaches the view in the order the options pick. `run` pumps
 * the thread's message queue until a deadline, which is how the view's timers and input get
 * delivered. `close` detaches in the reverse order the options pick and destroys the window. The
 * destructor calls close, so dropping the last reference also tears down an open view.
 */
#include "EditorHost.h"

#include <windows.h>

#include <algorithm>

#include "lice/LICE_MemBitmap.h"
#include "lice/win32/lice_window_pixels.h"

namespace kt {
namespace vst3host {

using namespace Steinberg;

namespace {

constexpr wchar_t kWindowClass[] = L"KtVst3HostEditor";

// The header stores the window as `void*`, so every Win32 call casts it back through here.
HWND hwnd(void* window)
{
  return static_cast<HWND>(window);
}

bool registerClass()
{
  // A function-local static runs the lambda once. Its result is cached, so a failed registration
  // is never retried on later opens. The class uses DefWindowProcW as its window procedure and has
  // a black background.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

// The outer size of a top-level window whose client area is w x h.
SIZE outerSize(int w, int h)
{
  RECT r{0, 0, w, h};
  // Grows the rectangle by the frame and caption of WS_OVERLAPPEDWINDOW without a menu. For
  // example, a 400x300 view gets a larger outer window whose client area is again exactly 400x300.
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

EditorHost* EditorHost::create(const Options& options)
{
  return new EditorHost(options);
}

EditorHost::EditorHost(const Options& options) : mOptions(options) {}

EditorHost::~EditorHost()
{
  close();
  destroyWindow();
}

tresult PLUGIN_API EditorHost::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  // Only FUnknown and IPlugFrame are answered. The caller gets a new reference, and every other
  // interface id gets kNoInterface with `*obj` cleared.
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPlugFrame::iid)) {
    addRef();
    *obj = static_cast<IPlugFrame*>(this);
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
  // Sizes of zero or less are rejected before the window is touched.
  if (!view || !newSize || newSize->getWidth() <= 0 || newSize->getHeight() <= 0)
    return kInvalidArgument;
  // With no window, only the view is told the new size. The result of onSize becomes the result of
  // the whole call.
  if (mWindow) {
    const SIZE outer = outerSize(newSize->getWidth(), newSize->getHeight());
    SetWindowPos(hwnd(mWindow), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return view->onSize(newSize);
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
  // Only one view may be open at a time; `close` must run before opening another.
  if (mView)
    return fail("a view is open already");
  if (view->isPlatformTypeSupported(kPlatformTypeHWND) != kResultTrue)
    return fail("the view does not support HWND");
  ViewRect size{};
  if (view->getSize(&size) != kResultOk || size.getWidth() <= 0 || size.getHeight() <= 0)
    return fail("the view has no size");
  if (!registerClass())
    return fail("cannot register the window class");
  const SIZE outer = outerSize(size.getWidth(), size.getHeight());
  mWindow = CreateWindowExW(0, kWindowClass, L"vst3host editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, outer.cx,
                            outer.cy, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!mWindow)
    return fail("cannot create a window (no desktop)");
  UpdateWindow(hwnd(mWindow));
  // The host keeps its own reference to the view until `close` or a refused attach releases it.
  view->addRef();
  mView = view;
  if (!mOptions.frameAfterAttach)
    view->setFrame(this);
  // If the view refuses, setup is undone in reverse: the frame is cleared, the reference is
  // dropped, and the window is destroyed. After that, `mView` is null again, so a later open is
  // allowed.
  if (view->attached(mWindow, kPlatformTypeHWND) != kResultOk) {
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
  // A negative duration counts as 0, so the loop body never runs.
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::max(ms, 0));
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    // Sleeps until any input arrives or the deadline passes. The inner loop then drains every
    // queued message, including those for the view's child windows.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void EditorHost::destroyWindow()
{
  if (!mWindow)
    return;
  DestroyWindow(hwnd(mWindow));
  // Clearing `mWindow` makes a second call do nothing. The destructor relies on this when it calls
  // destroyWindow after close has already destroyed the window.
  mWindow = nullptr;
}

std::unique_ptr<LICE_MemBitmap> EditorHost::screenshot() const
{
  return LICE_CopyWindowPixels(mWindow);
}

int EditorHost::childCount() const
{
  int n = 0;
  // Walks the first child and then its siblings, so only direct children are counted. With no
  // window the count is 0.
  for (HWND child = mWindow ? GetWindow(hwnd(mWindow), GW_CHILD) : nullptr; child;
       child = GetWindow(child, GW_HWNDNEXT))
    ++n;
  return n;
}

}  // namespace vst3host
}  // namespace kt
