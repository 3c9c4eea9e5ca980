// The plug-in's editor object: its controls, its images, the surface they
// draw on, the repainting on each timer tick, mouse routing and the window.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "IBitmap.h"
#include "IChannelBlend.h"
#include "IColor.h"
#include "IGraphicsWindow.h"
#include "IMouseMod.h"
#include "IRECT.h"
#include "IText.h"

class IControl;
class IParam;
class IPlugBase;
class LICE_IBitmap;
class LICE_MemBitmap;

// The plug-in creates one IGraphics in its constructor (MakeGraphics) and
// hands it to IPlugBase::AttachGraphics, which owns it from then on. The
// editor owns every control attached to it, and draws them into a surface
// of its own, whether or not a window shows it: a test or a tool calls
// Tick() and reads GetSurface(); a platform window (IGraphicsWindow) calls
// Tick() from its timer and shows what was repainted.
//
// Threads:
//  - construction: controls are attached and images loaded while the
//    plug-in is constructed, before any other thread can reach the editor;
//    the list never changes afterwards.
//  - any thread, no lock: SetControlFromPlug, SetParameterFromPlug,
//    SetAllControlsDirty (the audio thread's meter hand-off, the parameter
//    paths). They touch only the controls' atomics.
//  - the host's UI thread, while it has the window open: OnHostWheel, a
//    hand-over that the editor thread takes up on its next Tick (a Linux
//    editor may run on a thread of its own).
//  - the editor thread: everything else (repainting, mouse input, the
//    prompt, opening and closing the window). Drawing takes no lock of the
//    plug-in's; a control that passes an edit on goes through
//    IPlugBase::SetParameterFromGUI, which takes the plug-in mutex.
class IGraphics {
 public:
  // width, height in pixels; fps: frames drawn per second by the editor's
  // timer.
  IGraphics(IPlugBase* pPlug, int width, int height, int fps);
  // Closes the window if it is open, then deletes the controls from the
  // highest index down.
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IPlugBase* GetPlug() const { return mPlug; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }

  // Called by AttachGraphics once every control holds its parameter's value,
  // before the editor is kept: flags every control for the first repaint.
  virtual void PrepDraw();

  // ---- Controls (construction) ----

  // Takes ownership of the control, appends it and returns its index (the
  // list's new size minus 1); -1 for a null control.
  int AttachControl(IControl* pControl);
  // Loads the image as one frame and inserts a control showing it at (0, 0),
  // overwriting what lies beneath, at the head of the list (index 0, drawn
  // first), with no parameter.
  void AttachBackground(int id, const char* name);
  // The control at an index; null outside the list.
  IControl* GetControl(int idx) const;
  int NControls() const { return static_cast<int>(mControls.size()); }

  // ---- Images ----

  // Where images come from. Windows builds: the module's resources by
  // identifier (the module instance handle the binding recorded). Mac
  // build: the plug-in bundle's resources by file name; setting a bundle
  // identifier selects this lookup.
  void SetHInstance(void* hInstance) { mHInstance = hInstance; }
  void* GetHInstance() const { return mHInstance; }
  void SetBundleID(const char* bundleID) { mBundleID = bundleID ? bundleID : ""; }
  const char* GetBundleID() const { return mBundleID.c_str(); }
  // The image `id` with `name` (which must end in ".png") from the
  // module-wide cache, which decodes each identifier once for all editors
  // of the module, described with nStates frames (at least 1). An image
  // that cannot be loaded gives a null handle of size 0 x 0, which draws
  // nothing.
  IBitmap LoadIBitmap(int id, const char* name, int nStates = 1, bool framesAreHorizontal = false);

  // ---- Drawing: called by the controls' Draw, on the editor thread ----
  //
  // Everything is clipped to the surface and, during a repaint, to the area
  // being repainted. A blend gives the method and the weight (a greyed
  // control draws at 0.25); no blend, or method none, composites by the
  // source's own alpha at full weight; clobber overwrites; add adds. Each
  // call returns false only when it could not draw at all (no surface, no
  // image); a call that lands outside the clip draws nothing and succeeds.

  // The pDest->W() x pDest->H() part of the image at (srcX, srcY).
  bool DrawBitmap(const IBitmap* pBitmap, const IRECT* pDest, int srcX, int srcY,
                  const IChannelBlend* pBlend = nullptr);
  // Frame bmpState of the image, counted from 1 (0 or 1: the first).
  bool DrawBitmap(const IBitmap* pBitmap, const IRECT* pDest, int bmpState,
                  const IChannelBlend* pBlend = nullptr);
  // The rectangle filled with the colour (its alpha scales the opacity).
  bool FillIRect(const IColor* pColor, const IRECT* pR, const IChannelBlend* pBlend = nullptr);
  // One line of text in the style's font, size and colour, from the
  // rectangle's top edge, placed horizontally on it by the style's
  // alignment. Not clipped to the rectangle: a longer text runs past its
  // sides and a taller one below it.
  bool DrawIText(const IText* pText, const char* str, const IRECT* pR);

  // ---- Repainting: the editor thread ----

  // True when some control is flagged; *pR becomes the area to repaint: the
  // union of the dirty controls' rectangles and of what they painted last
  // time (text may run past a rectangle), cut to the editor; the whole
  // editor while a dirty control has never painted.
  bool IsDirty(IRECT* pR);
  // Repaints `area`: every control whose rectangle or last painting meets
  // it is cleaned (IControl::SetClean) and drawn, in index order, clipped to
  // the area. A dirty control that now paints outside the area stays
  // flagged, so the next repaint covers the rest.
  void Draw(const IRECT& area);
  // One tick of the frame-rate timer: lets the plug-in's binding speak to
  // the host (IPlugBase::OnEditorTick), applies the wheel the host handed
  // over since the last tick (OnHostWheel), repaints the dirty area and
  // shows it in the window when one is open. Returns the area repainted
  // (empty when nothing was dirty).
  IRECT Tick();
  // What the editor shows: Width() x Height() pixels, straight-alpha ARGB.
  // Made on first use (drawing, a window, this call), so that an editor
  // nobody opens or draws costs no pixels. Editor thread.
  const LICE_IBitmap* GetSurface() const;

  // ---- The window ----

  // The platform layer's window maker, module-wide (null: no windows, the
  // editor draws offscreen only). Set before editors open windows.
  static void SetWindowFactory(IGraphicsWindowFactory factory);
  // Whether a window maker is registered: hosts may only be offered a view
  // to attach while editors can open windows.
  static bool HasWindowFactory();
  // Opens the window inside the host's window pParent and flags every
  // control for redrawing. Returns the native window, or null when no window
  // could be made. An open window is closed first.
  void* OpenWindow(void* pParent);
  // Closes the window (if open); the controls and their state stay.
  void CloseWindow();
  bool WindowIsOpen() const { return mWindow != nullptr; }
  IGraphicsWindow* GetWindow() const { return mWindow.get(); }

  // ---- Mouse input from the window, in editor pixels ----

  // The control under (x, y): the highest index whose target is hit,
  // greyed controls skipped; -1 for none.
  int GetMouseControlIdx(int x, int y) const;
  // A press: the control under the pointer takes it and holds the mouse
  // until the release. For a control with a parameter the host learns that
  // an edit begins; in hosts that offer one, a right-button press opens the
  // host's menu for the parameter instead.
  void OnMouseDown(int x, int y, const IMouseMod& mod);
  // The release goes to the control that took the press, and ends its edit.
  void OnMouseUp(int x, int y, const IMouseMod& mod);
  // Motion with the button held: to the control that took the press, with
  // the distance since the last event; nothing while it is greyed.
  void OnMouseDrag(int x, int y, const IMouseMod& mod);
  // A double click: one more press for controls that take it as one (the
  // return value then says the control holds the mouse), else the control's
  // own double-click action.
  bool OnMouseDblClick(int x, int y, const IMouseMod& mod);
  void OnMouseWheel(int x, int y, const IMouseMod& mod, int d);
  // Motion with no button held: where the pointer is, nothing more. Every
  // other mouse event tells it too.
  void OnMouseOver(int x, int y);
  // The pointer has left the window.
  void OnMouseOut();
  // Lets go of the control holding the mouse, ending its open edit.
  void ReleaseMouseCapture();
  // The control holding the mouse; -1 for none.
  int GetMouseCapture() const { return mMouseCapture; }

  // ---- The host's wheel: the host's UI thread ----

  // A wheel the host hands over without a position (a VST3 view's
  // onWheel): `steps` notches, positive away from the user. The next Tick
  // applies it as OnMouseWheel at the pointer's last position, with the
  // keys the window reports held then, in whole notches (a fraction waits
  // for the rest). False, and nothing kept, while no window is open, the
  // pointer is not over the editor, or steps is no number.
  bool OnHostWheel(float steps);

  // ---- The value prompt ----

  // Asks the window for a text field over pTextRect (the control's rectangle
  // when null) holding the parameter's current value. Without a window
  // there is no prompt.
  void PromptUserInput(IControl* pControl, IParam* pParam, const IRECT* pTextRect = nullptr,
                       const IText* pText = nullptr);
  // The window's answer: `text` for the prompted control's parameter, or
  // null when cancelled. A parameter's display text ("FET") selects its
  // value; otherwise the text must be a number in the parameter's unit,
  // written with a decimal point ("-12.5 dB", IParam::ParseDisplay);
  // anything else changes nothing. The value goes to the control as a user
  // edit, within a begin and an end of the edit.
  void SetFromStringAfterPrompt(const char* text);

  // ---- Any thread, no lock ----

  // Hands a normalised value to the control at controlIdx through
  // IControl::SetValueFromPlug; an index outside the list is ignored.
  void SetControlFromPlug(int controlIdx, double normalizedValue);
  // Hands a parameter's value to every control bound to that parameter,
  // converting a plain value with the parameter's own normalisation first.
  // An index that is not a parameter is ignored.
  void SetParameterFromPlug(int paramIdx, double value, bool normalized);
  // Flags every control for redrawing.
  void SetAllControlsDirty();

  // The parameter whose control the user clicked last, for a host's
  // automation shortcut; read once (-1 when none since the last read).
  void SetLastClickedParam(int paramIdx) { mLastClickedParam.store(paramIdx); }
  int GetLastClickedParamForPTAutomation() { return mLastClickedParam.exchange(-1); }

 protected:
  IPlugBase* mPlug;
  int mWidth;
  int mHeight;
  int mFPS;
  std::vector<std::unique_ptr<IControl>> mControls;
  std::atomic<int> mLastClickedParam{-1};

 private:
  int IndexOf(const IControl* pControl) const;
  // Records what a drawing call means to paint (cut to the editor, not to
  // the clip) for the control being drawn.
  void Touch(const IRECT& r) { mTouched = mTouched.Union(r.Intersect(IRECT(0, 0, mWidth, mHeight))); }

  void* mHInstance = nullptr;
  std::string mBundleID;

  // The surface, made by Surface() when first needed (editor thread).
  LICE_MemBitmap* Surface() const;
  mutable std::unique_ptr<LICE_MemBitmap> mSurface;
  // The clip of the drawing calls: the area being repainted.
  IRECT mClip;
  // What the control being drawn means to paint.
  IRECT mTouched;
  // Per control, what its Draw paints (editor thread): the area it meant
  // to paint last time, and whether it has painted at all.
  struct Painting {
    IRECT mRECT;
    bool mDone = false;
  };
  std::vector<Painting> mPaintings;

  std::unique_ptr<IGraphicsWindow> mWindow;

  // Records where a mouse event put the pointer.
  void TrackPointer(int x, int y);
  // Applies what OnHostWheel handed over (Tick, editor thread).
  void ApplyHostWheel();

  int mMouseCapture = -1;
  int mMouseX = 0;
  int mMouseY = 0;
  // Where the last mouse event put the pointer (editor thread), and whether
  // that is over the editor (read by the host's thread too).
  int mPointerX = 0;
  int mPointerY = 0;
  std::atomic<bool> mPointerOver{false};
  // Notches the host handed over and no Tick applied yet (any thread adds,
  // the editor thread takes), and the fraction of a notch kept after them
  // (editor thread).
  std::atomic<double> mHostWheel{0.0};
  double mHostWheelRest = 0.0;
  int mPromptControl = -1;
};
