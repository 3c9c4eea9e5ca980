// The editor's window on Windows: a child window of the host's window,
// showing the editor's surface and passing the mouse and the value prompt's
// typing back to it.
#pragma once

#include <memory>
#include <string>

#include "iplug/graphics/IGraphicsWindow.h"
#include "iplug/graphics/IMouseMod.h"

// The window lives on the thread that made it (the host's UI thread, whose
// message loop runs it) and needs nothing else to run: a WM_TIMER at the
// editor's frame rate calls IGraphics::Tick, and repainted areas go to the
// screen at once (SetDIBitsToDevice from the editor's surface). windows.h
// stays out of this header: its macros would rename functions of ours.
//
// Mouse: left and right presses with the pointer captured until the
// release, so drags go on outside the window; double clicks (a press that
// became a drag is no first click of one); the wheel; motion without a
// button and the pointer leaving (where a wheel the host hands over goes);
// Shift, Ctrl and Alt as the editor's modifiers. The value prompt is an
// EDIT control over the control: Enter commits, Escape, a click elsewhere
// or the focus going elsewhere cancels. The window takes no keyboard focus
// but the field's.
class IGraphicsWin32Window : public IGraphicsWindow {
 public:
  static constexpr int kDoubleClickPixels = 4;

  // The factory to register with IGraphics::SetWindowFactory: pParent is
  // the host's HWND. Null when no window can be made (no parent window).
  static std::unique_ptr<IGraphicsWindow> Make(IGraphics* pGraphics, void* pParent);

  // Destroys the prompt's field (without an answer), the timer and the
  // window, whichever of them still exist. Called on another thread than
  // the window's, it has the window's thread do it and waits (up to 2 s; a
  // thread that does not answer keeps an inert window until it ends it).
  ~IGraphicsWin32Window() override;
  IGraphicsWin32Window(const IGraphicsWin32Window&) = delete;
  IGraphicsWin32Window& operator=(const IGraphicsWin32Window&) = delete;

  // ---- IGraphicsWindow ----
  void* GetHandle() const override { return mWindow; }
  void Present(const IRECT& area) override;
  void PromptUserInput(const IRECT& where, const char* text, const IText& style) override;
  // The keyboard state of the calling thread's input (the window's thread).
  IMouseMod KeysHeld() const override;

  IGraphics* GetGraphics() const { return mGraphics; }
  // The open value prompt's EDIT control (an HWND), or null.
  void* GetTextEntry() const { return mEntry; }
  // False once the window went with its parent: it waits to be closed.
  bool IsAlive() const { return mWindow != nullptr; }

  // The window procedures (win32/IGraphicsWin32Window.cpp); they reach the
  // window through its user data.
  struct Procs;

 private:
  explicit IGraphicsWin32Window(IGraphics* pGraphics);
  bool Create(void* parent);
  // One message to the editor's window; false: not ours, the default
  // procedure answers it.
  bool OnMessage(unsigned message, unsigned long long wParam, long long lParam, long long* result);
  void OnButtonDown(int x, int y, const IMouseMod& mod, bool doubleClick);
  void OnButtonUp(int x, int y, const IMouseMod& mod);
  void OnMotion(int x, int y, const IMouseMod& mod);
  void Paint();
  // The destructor's work, on the window's thread.
  void Close();
  // Ends the open prompt with the field's text (commit) or with none.
  void EndPrompt(bool commit);
  void DestroyEntry();

  IGraphics* mGraphics;
  // This window counts among the users of the module's window class.
  bool mHoldsClass = false;
  void* mWindow = nullptr;  // HWND
  void* mEntry = nullptr;   // HWND of the prompt's EDIT control
  void* mEntryFont = nullptr;
  void* mEntryBrush = nullptr;
  unsigned long mEntryTextColor = 0;
  unsigned long mEntryBackColor = 0;
  long long mEntryDefaultProc = 0;
  void* mPreviousFocus = nullptr;
  // Wheel motion below one step, kept for the next message.
  int mWheelRest = 0;
  // Windows tells of the pointer leaving once asked after it came in.
  bool mLeaveTracked = false;
  // The last press, for telling a press that became a drag.
  int mPressX = 0;
  int mPressY = 0;
  bool mPressDragged = true;
};
