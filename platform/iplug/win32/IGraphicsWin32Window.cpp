#include "IGraphicsWin32Window.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "iplug/graphics/IGraphics.h"
#include "lice/LICE_IBitmap.h"
#include "lice/win32/lice_dib.h"
#include "lice/win32/lice_utf16.h"

namespace {

// The editor thread's note to itself that the prompt's field ended: the
// field cannot be destroyed inside its own messages. wParam: the field's
// number, times 2, plus 1 to commit.
constexpr UINT kEndPromptMessage = WM_APP + 1;
// Another thread's request to close the window: only the window's own
// thread can stop its timer and destroy it.
constexpr UINT kCloseMessage = WM_APP + 2;
// How long that thread waits for the window's thread to answer.
constexpr UINT kCloseWaitMs = 2000;
constexpr UINT_PTR kFrameTimer = 1;
// The field takes what the X11 field takes.
constexpr int kMaxEntryChars = 63;

HWND Hwnd(void* window) { return static_cast<HWND>(window); }

// The module this code is part of (the plug-in's DLL): its window class is
// registered there, under a name of this module's own, so that two plug-ins
// in one host never share one.
HINSTANCE CodeModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&CodeModule), &module);
  return module;
}

IMouseMod ModFromKeys(WPARAM keys) {
  IMouseMod mod;
  mod.L = (keys & MK_LBUTTON) != 0;
  mod.R = (keys & MK_RBUTTON) != 0;
  mod.S = (keys & MK_SHIFT) != 0;
  mod.C = (keys & MK_CONTROL) != 0;
  mod.A = GetKeyState(VK_MENU) < 0;
  return mod;
}

// The modifiers of a press or release of one button: that button alone.
IMouseMod ModForButton(WPARAM keys, bool left) {
  IMouseMod mod = ModFromKeys(keys);
  mod.L = left;
  mod.R = !left;
  return mod;
}

// Shows `area` of the surface (cut to it) at the same place of the DC.
void Blit(HDC dc, const LICE_IBitmap* pSurface, IRECT area) {
  if (!pSurface || !pSurface->getBits()) return;
  area = area.Intersect(IRECT(0, 0, pSurface->getWidth(), pSurface->getHeight()));
  if (area.Empty()) return;
  // Our pixels are 0xAARRGGBB words: a 32-bit DIB's B, G, R and an unused
  // byte. The DIB is the area's rows alone, top-down, so no origin is in
  // doubt.
  const BITMAPINFO info = LICE_TopDownDibInfo(pSurface->getRowSpan(), area.H());
  const LICE_pixel* rows = pSurface->getBits() + static_cast<size_t>(area.T) * pSurface->getRowSpan();
  SetDIBitsToDevice(dc, area.L, area.T, static_cast<DWORD>(area.W()), static_cast<DWORD>(area.H()), area.L, 0, 0,
                    static_cast<UINT>(area.H()), rows, &info, DIB_RGB_COLORS);
}

// The window class, registered while any editor window of the module is
// open: a DLL's classes outlive it otherwise.
std::mutex gClassLock;
int gClassUsers = 0;

std::wstring ClassName() {
  wchar_t name[64];
  wsprintfW(name, L"KalvexEditorWindow%p", static_cast<void*>(CodeModule()));
  return name;
}

}  // namespace

struct IGraphicsWin32Window::Procs {
  static LRESULT CALLBACK Window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* pWindow = reinterpret_cast<IGraphicsWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    long long result = 0;
    if (pWindow && pWindow->OnMessage(message, wParam, lParam, &result)) return static_cast<LRESULT>(result);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  // The prompt's field: Enter commits, Escape cancels, and so does losing
  // the focus; everything else is the EDIT control's own.
  static LRESULT CALLBACK Entry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* pWindow = reinterpret_cast<IGraphicsWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const auto defaultProc = reinterpret_cast<WNDPROC>(pWindow ? pWindow->mEntryDefaultProc : 0);
    if (!pWindow || !defaultProc) return DefWindowProcW(hwnd, message, wParam, lParam);
    const WPARAM number = static_cast<WPARAM>(GetWindowLongPtrW(hwnd, GWLP_ID)) * 2;
    switch (message) {
      case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
      case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
          PostMessageW(GetParent(hwnd), kEndPromptMessage, number + (wParam == VK_RETURN ? 1 : 0), 0);
          return 0;
        }
        break;
      case WM_CHAR:
        if (wParam == L'\r' || wParam == 0x1b) return 0;  // no beep
        break;
      case WM_KILLFOCUS:
        PostMessageW(GetParent(hwnd), kEndPromptMessage, number, 0);
        break;
      default:
        break;
    }
    return CallWindowProcW(defaultProc, hwnd, message, wParam, lParam);
  }
};

namespace {

// One more window of the class, registering it for the first; false when
// the system refuses (its class table full): nothing is counted then.
bool AcquireClass() {
  std::lock_guard<std::mutex> guard(gClassLock);
  if (gClassUsers == 0) {
    const std::wstring className = ClassName();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &IGraphicsWin32Window::Procs::Window;
    wc.hInstance = CodeModule();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = className.c_str();
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  ++gClassUsers;
  return true;
}

void ReleaseClass() {
  std::lock_guard<std::mutex> guard(gClassLock);
  if (--gClassUsers == 0) UnregisterClassW(ClassName().c_str(), CodeModule());
}

}  // namespace

std::unique_ptr<IGraphicsWindow> IGraphicsWin32Window::Make(IGraphics* pGraphics, void* pParent) {
  if (!pGraphics || !pParent || !pGraphics->GetSurface() || !IsWindow(Hwnd(pParent))) return nullptr;
  std::unique_ptr<IGraphicsWin32Window> pWindow(new IGraphicsWin32Window(pGraphics));
  if (!pWindow->Create(pParent)) return nullptr;
  return pWindow;
}

IGraphicsWin32Window::IGraphicsWin32Window(IGraphics* pGraphics) : mGraphics(pGraphics) {}

bool IGraphicsWin32Window::Create(void* parent) {
  mHoldsClass = AcquireClass();
  if (!mHoldsClass) return false;
  mWindow = CreateWindowExW(0, ClassName().c_str(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                            mGraphics->Width(), mGraphics->Height(), Hwnd(parent), nullptr, CodeModule(), this);
  if (!mWindow) return false;
  const int fps = mGraphics->FPS() > 0 ? mGraphics->FPS() : 30;
  SetTimer(Hwnd(mWindow), kFrameTimer, static_cast<UINT>(std::max(1, (1000 + fps / 2) / fps)), nullptr);
  return true;
}

IGraphicsWin32Window::~IGraphicsWin32Window() {
  if (mWindow && GetWindowThreadProcessId(Hwnd(mWindow), nullptr) != GetCurrentThreadId()) {
    if (!SendMessageTimeoutW(Hwnd(mWindow), kCloseMessage, 0, 0, SMTO_NORMAL, kCloseWaitMs, nullptr)) {
      // The window's thread runs no loop now: the window stays until that
      // thread or the host's window ends it, but no message of it reaches
      // this object or this module's code again, which may be unloaded.
      SetWindowLongPtrW(Hwnd(mWindow), GWLP_USERDATA, 0);
      SetWindowLongPtrW(Hwnd(mWindow), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
      mWindow = nullptr;
    }
  }
  Close();
  if (mHoldsClass) ReleaseClass();
}

void IGraphicsWin32Window::Close() {
  DestroyEntry();
  if (!mWindow) return;
  KillTimer(Hwnd(mWindow), kFrameTimer);
  // Nothing reaches the editor while the window goes.
  SetWindowLongPtrW(Hwnd(mWindow), GWLP_USERDATA, 0);
  DestroyWindow(Hwnd(mWindow));
  mWindow = nullptr;
}

void IGraphicsWin32Window::Present(const IRECT& area) {
  if (!mWindow) return;
  HDC dc = GetDC(Hwnd(mWindow));
  if (!dc) return;
  Blit(dc, mGraphics->GetSurface(), area);
  ReleaseDC(Hwnd(mWindow), dc);
}

void IGraphicsWin32Window::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(mWindow), &ps);
  if (dc) Blit(dc, mGraphics->GetSurface(), IRECT(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom));
  EndPaint(Hwnd(mWindow), &ps);
}

bool IGraphicsWin32Window::OnMessage(unsigned message, unsigned long long wParam, long long lParam,
                                     long long* result) {
  const WPARAM keys = static_cast<WPARAM>(wParam);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  *result = 0;
  switch (message) {
    case WM_TIMER:
      if (wParam != kFrameTimer) return false;
      mGraphics->Tick();
      return true;
    case WM_PAINT:
      Paint();
      return true;
    case WM_ERASEBKGND:
      *result = 1;  // the surface covers every pixel
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      OnButtonDown(x, y, ModForButton(keys, message == WM_LBUTTONDOWN), false);
      return true;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      OnButtonDown(x, y, ModForButton(keys, message == WM_LBUTTONDBLCLK), true);
      return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      OnButtonUp(x, y, ModForButton(keys, message == WM_LBUTTONUP));
      // The capture ends with the last button.
      if (!(keys & (MK_LBUTTON | MK_RBUTTON)) && GetCapture() == Hwnd(mWindow)) ReleaseCapture();
      return true;
    case WM_MOUSEMOVE:
      if (!mLeaveTracked) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Hwnd(mWindow), 0};
        mLeaveTracked = TrackMouseEvent(&track) != FALSE;
      }
      if (keys & (MK_LBUTTON | MK_RBUTTON))
        OnMotion(x, y, ModFromKeys(keys));
      else
        mGraphics->OnMouseOver(x, y);
      return true;
    case WM_MOUSELEAVE:
      mLeaveTracked = false;
      mGraphics->OnMouseOut();
      return true;
    case WM_MOUSEWHEEL: {
      POINT p{x, y};  // screen coordinates
      ScreenToClient(Hwnd(mWindow), &p);
      mWheelRest += GET_WHEEL_DELTA_WPARAM(keys);
      const IMouseMod mod = ModFromKeys(GET_KEYSTATE_WPARAM(keys));
      for (; mWheelRest >= WHEEL_DELTA; mWheelRest -= WHEEL_DELTA) mGraphics->OnMouseWheel(p.x, p.y, mod, 1);
      for (; mWheelRest <= -WHEEL_DELTA; mWheelRest += WHEEL_DELTA) mGraphics->OnMouseWheel(p.x, p.y, mod, -1);
      return true;
    }
    case WM_CAPTURECHANGED:
      // Taken away before the release (another window, a dialog): the edit
      // the host was told of still ends.
      if (reinterpret_cast<HWND>(lParam) != Hwnd(mWindow)) mGraphics->ReleaseMouseCapture();
      return true;
    case WM_CTLCOLOREDIT:
      if (!mEntry || reinterpret_cast<HWND>(lParam) != Hwnd(mEntry)) return false;
      SetTextColor(reinterpret_cast<HDC>(wParam), static_cast<COLORREF>(mEntryTextColor));
      SetBkColor(reinterpret_cast<HDC>(wParam), static_cast<COLORREF>(mEntryBackColor));
      *result = reinterpret_cast<long long>(mEntryBrush);
      return true;
    case kCloseMessage:
      Close();
      return true;
    case kEndPromptMessage:
      // Only the field that sent it, if it is still open.
      if (mEntry && static_cast<LONG_PTR>(wParam / 2) == GetWindowLongPtrW(Hwnd(mEntry), GWLP_ID))
        EndPrompt((wParam & 1) != 0);
      return true;
    case WM_NCDESTROY:
      // Gone with the host's window: nothing of it is left to touch.
      mWindow = nullptr;
      mEntry = nullptr;
      mGraphics->ReleaseMouseCapture();
      return false;
    default:
      return false;
  }
}

IMouseMod IGraphicsWin32Window::KeysHeld() const {
  IMouseMod mod;
  mod.S = GetKeyState(VK_SHIFT) < 0;
  mod.C = GetKeyState(VK_CONTROL) < 0;
  mod.A = GetKeyState(VK_MENU) < 0;
  return mod;
}

void IGraphicsWin32Window::OnButtonDown(int x, int y, const IMouseMod& mod, bool doubleClick) {
  if (mEntry) {
    // A click outside the field cancels it, and does nothing else.
    EndPrompt(false);
    mPressDragged = true;
    return;
  }
  SetCapture(Hwnd(mWindow));
  if (doubleClick && !mPressDragged) {
    // A third press starts afresh.
    mPressDragged = true;
    mGraphics->OnMouseDblClick(x, y, mod);
    return;
  }
  mPressX = x;
  mPressY = y;
  mPressDragged = false;
  mGraphics->OnMouseDown(x, y, mod);
}

void IGraphicsWin32Window::OnButtonUp(int x, int y, const IMouseMod& mod) { mGraphics->OnMouseUp(x, y, mod); }

void IGraphicsWin32Window::OnMotion(int x, int y, const IMouseMod& mod) {
  // A press that became a drag is no first click of a double click.
  if (std::abs(x - mPressX) > kDoubleClickPixels || std::abs(y - mPressY) > kDoubleClickPixels) mPressDragged = true;
  mGraphics->OnMouseDrag(x, y, mod);
}

void IGraphicsWin32Window::PromptUserInput(const IRECT& where, const char* text, const IText& style) {
  // A prompt replacing an open one: the editor has already moved on to the
  // new control, so the old field goes without an answer.
  DestroyEntry();
  if (!mWindow) {
    mGraphics->SetFromStringAfterPrompt(nullptr);
    return;
  }
  const IRECT r = PromptFieldRect(where, style.mSize, IRECT(0, 0, mGraphics->Width(), mGraphics->Height()));
  static LONG_PTR sNumber = 0;
  const LONG_PTR number = ++sNumber & 0x3fffffff;
  HWND entry = CreateWindowExW(0, L"EDIT", LICE_Utf8ToWide(text ? text : "").c_str(),
                               WS_CHILD | WS_VISIBLE | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL, r.L, r.T, r.W(), r.H(),
                               Hwnd(mWindow), reinterpret_cast<HMENU>(number), CodeModule(), nullptr);
  if (!entry) {
    mGraphics->SetFromStringAfterPrompt(nullptr);
    return;
  }
  mEntryFont = CreateFontW(style.mSize, 0, 0, 0, style.mStyle == IText::kStyleBold ? FW_BOLD : FW_NORMAL,
                             style.mStyle == IText::kStyleItalic, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS,
                             LICE_Utf8ToWide(style.mFont).c_str());
  const IColor& fg = style.mTextEntryFGColor;
  const IColor& bg = style.mTextEntryBGColor;
  mEntryTextColor = RGB(fg.R, fg.G, fg.B);
  mEntryBackColor = RGB(bg.R, bg.G, bg.B);
  mEntryBrush = CreateSolidBrush(static_cast<COLORREF>(mEntryBackColor));
  SendMessageW(entry, WM_SETFONT, reinterpret_cast<WPARAM>(mEntryFont), FALSE);
  SendMessageW(entry, EM_LIMITTEXT, kMaxEntryChars, 0);
  SetWindowLongPtrW(entry, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  mEntryDefaultProc = SetWindowLongPtrW(entry, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procs::Entry));
  mEntry = entry;
  // The value selected, so that typing replaces it. The focus goes back
  // where it was when the field goes.
  mPreviousFocus = GetFocus();
  SetFocus(entry);
  SendMessageW(entry, EM_SETSEL, 0, -1);
  // A click that starts a double click on the caption must not count again
  // with a click on the field.
  mPressDragged = true;
}

void IGraphicsWin32Window::EndPrompt(bool commit) {
  if (!mEntry) return;
  const int n = GetWindowTextLengthW(Hwnd(mEntry));
  std::wstring text(static_cast<size_t>(std::max(n, 0)) + 1, L'\0');
  GetWindowTextW(Hwnd(mEntry), &text[0], n + 1);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  DestroyEntry();
  const std::string utf8 = LICE_WideToUtf8(text);
  mGraphics->SetFromStringAfterPrompt(commit ? utf8.c_str() : nullptr);
}

void IGraphicsWin32Window::DestroyEntry() {
  if (mEntry) {
    HWND entry = Hwnd(mEntry);
    mEntry = nullptr;
    // Its messages while it goes (the focus leaving) no longer reach us.
    SetWindowLongPtrW(entry, GWLP_WNDPROC, static_cast<LONG_PTR>(mEntryDefaultProc));
    SetWindowLongPtrW(entry, GWLP_USERDATA, 0);
    const bool hadFocus = GetFocus() == entry;
    DestroyWindow(entry);
    if (hadFocus && mPreviousFocus && IsWindow(Hwnd(mPreviousFocus))) SetFocus(Hwnd(mPreviousFocus));
  }
  mEntryDefaultProc = 0;
  mPreviousFocus = nullptr;
  // The field's font and brush (also when the field went with the window).
  if (mEntryFont) DeleteObject(static_cast<HFONT>(mEntryFont));
  if (mEntryBrush) DeleteObject(static_cast<HBRUSH>(mEntryBrush));
  mEntryFont = nullptr;
  mEntryBrush = nullptr;
}
