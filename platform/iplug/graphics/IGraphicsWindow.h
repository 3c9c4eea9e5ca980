// The native window that shows an editor: the X11 window of the Linux
// builds, the Win32 window of the Windows builds, a test double offscreen.
#pragma once

#include <memory>

#include "IMouseMod.h"
#include "IRECT.h"
#include "IText.h"

class IGraphics;

// The editor object (IGraphics) draws into a surface of its own and owns
// the window while it is open; the window shows that surface and hands the
// user's input back. What a window does, all on one thread, the editor
// thread (the thread that runs the window's events):
//  - a timer at IGraphics::FPS() frames per second that calls
//    IGraphics::Tick(); Tick repaints the dirty area of the surface and
//    calls Present with it;
//  - mouse events passed on to IGraphics::OnMouseDown, OnMouseUp,
//    OnMouseDrag (motion with a button held), OnMouseOver (motion without),
//    OnMouseOut (the pointer leaving the window), OnMouseDblClick and
//    OnMouseWheel, in editor pixels;
//  - a text field when the editor asks for one (PromptUserInput), answered
//    with IGraphics::SetFromStringAfterPrompt, at once or later;
//  - exposure: copying the surface (IGraphics::GetSurface) again, with no
//    call into the editor's drawing.
// The window is created by the factory that the platform layer registers
// with IGraphics::SetWindowFactory and destroyed by IGraphics::CloseWindow
// (or with the editor object); its destructor closes the native window.
class IGraphicsWindow {
 public:
  virtual ~IGraphicsWindow() = default;

  // The native window (an X11 window id, an HWND), for the host.
  virtual void* GetHandle() const = 0;
  // The editor has repainted `area` of its surface: show it.
  virtual void Present(const IRECT& area) = 0;
  // Opens a text field over `where`, holding `text`, in `style`. The window
  // answers with IGraphics::SetFromStringAfterPrompt: the entered text, or
  // null when the user cancels.
  virtual void PromptUserInput(const IRECT& where, const char* text, const IText& style) = 0;
  // Shift, Ctrl and Alt as they are held now (no buttons), for input that
  // comes without them: a wheel the host hands over.
  virtual IMouseMod KeysHeld() const = 0;
};

// Creates the native window for `pGraphics` inside the host's window
// `pParent` (an X11 window id, an HWND); null when it cannot.
using IGraphicsWindowFactory = std::unique_ptr<IGraphicsWindow> (*)(IGraphics* pGraphics, void* pParent);

// Where a window puts the value prompt's text field for a prompt over
// `where` with text of `textSize` pixels: at least a line of text tall (with
// kPromptFieldPad above and below) and kPromptFieldMinWidth wide, centred on
// `where` vertically, kept inside `bounds`.
constexpr int kPromptFieldPad = 3;
constexpr int kPromptFieldMinWidth = 40;
IRECT PromptFieldRect(const IRECT& where, int textSize, const IRECT& bounds);
