// The editor's window on Linux: an X11 child window of the host's window,
// showing the editor's surface and passing the mouse and the value prompt's
// typing back to it.
#pragma once

#include <chrono>
#include <memory>

#include "iplug/graphics/IGraphicsWindow.h"
#include "iplug/graphics/IMouseMod.h"

class IX11Image;
class IX11TextEntry;
struct _XDisplay;
struct _XGC;
union _XEvent;

// The window opens its own connection to the X server of $DISPLAY when it is
// made and closes it when it goes, so nothing of X exists while no editor
// is open. X errors on that connection are kept from the host (see
// IX11ErrorTrap): a parent window destroyed under the editor leaves this
// window dead (IsAlive false) but harms nobody.
//
// The window has no thread and no timer of its own: whoever shows it drives
// it on the editor thread, from a host's run loop (a timer every
// MsUntilNextFrame() or so, and the connection's descriptor GetFD() watched
// for input) or from a thread of its own (IX11EventThread). OnTimer repaints
// at the editor's frame rate however often it is called; both OnTimer and
// OnFDIsSet handle every event that has arrived, so a host that never
// reports the descriptor still gets a working editor.
//
// Mouse: left and right presses (a second press of the same button within
// kDoubleClickMs and kDoubleClickPixels is a double click), motion with a
// button held as drags, which go on outside the window until the release
// (the pointer grab X makes on a press), releases, the wheel (buttons 4 and
// 5, one step each), motion without a button and the pointer's coming and
// going (where a wheel the host hands over goes); Shift, Ctrl and Alt as
// the editor's modifiers.
class IGraphicsX11Window : public IGraphicsWindow {
 public:
  static constexpr unsigned long kDoubleClickMs = 400;
  static constexpr int kDoubleClickPixels = 4;

  // The factory to register with IGraphics::SetWindowFactory: pParent
  // carries the host's X window id. Null when no window can be made (no X
  // server, a parent that does not exist, no 24-bit TrueColor visual).
  static std::unique_ptr<IGraphicsWindow> Make(IGraphics* pGraphics, void* pParent);

  ~IGraphicsX11Window() override;
  IGraphicsX11Window(const IGraphicsX11Window&) = delete;
  IGraphicsX11Window& operator=(const IGraphicsX11Window&) = delete;

  // ---- IGraphicsWindow ----
  void* GetHandle() const override;
  void Present(const IRECT& area) override;
  void PromptUserInput(const IRECT& where, const char* text, const IText& style) override;
  // Asks the server (editor thread): none once the window is gone.
  IMouseMod KeysHeld() const override;

  // ---- Driving the window: the editor thread ----

  // The X connection's file descriptor: readable when events arrive.
  int GetFD() const;
  // Handles every event that has arrived.
  void OnFDIsSet();
  // Handles every event that has arrived, then repaints the editor when a
  // frame is due.
  void OnTimer();
  // Milliseconds until the next frame is due, 0 when it is due now.
  int MsUntilNextFrame() const;
  // False once the window is gone with its parent: it shows nothing more
  // and waits to be closed.
  bool IsAlive() const { return mAlive; }

  IGraphics* GetGraphics() const { return mGraphics; }
  // The open value prompt's field, or null.
  const IX11TextEntry* GetTextEntry() const { return mEntry.get(); }

 private:
  using Clock = std::chrono::steady_clock;

  IGraphicsX11Window(IGraphics* pGraphics, _XDisplay* pDisplay);
  bool Create(unsigned long parent);

  void HandleEvents();
  void HandleEvent(_XEvent& event);
  void OnButtonPress(_XEvent& event);
  void OnButtonRelease(const _XEvent& event);
  void OnMotion(_XEvent& event);
  void OnKeyPress(_XEvent& event);
  // Ends the open prompt with the field's text (commit) or with none.
  void EndPrompt(bool commit);

  IGraphics* mGraphics;
  _XDisplay* mDisplay;
  unsigned long mWindow = 0;
  unsigned long mColormap = 0;
  _XGC* mGC = nullptr;
  std::unique_ptr<IX11Image> mImage;
  std::unique_ptr<IX11TextEntry> mEntry;
  bool mAlive = false;

  Clock::duration mFramePeriod;
  Clock::time_point mNextFrame;

  // The last press, for telling double clicks (server time).
  unsigned int mLastButton = 0;
  unsigned long mLastPressTime = 0;
  int mLastPressX = 0;
  int mLastPressY = 0;
};
