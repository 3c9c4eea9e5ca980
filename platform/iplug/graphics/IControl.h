// Base of every editor control: its place, its parameter, its value and its
// default mouse behaviour.
#pragma once

#include <atomic>

#include "IChannelBlend.h"
#include "IMouseMod.h"
#include "IRECT.h"

class IGraphics;
class IPlugBase;

// Which way a knob is dragged or a fader lies.
enum EDirection { kVertical, kHorizontal };

// Threads: the value, the dirty flags and the greyed flag are atomics: the
// audio thread hands meter values in (SetValueFromPlug), any parameter path
// greys a control out, the editor thread edits, reads and clears them; the
// latest value wins. The rectangles, parameter index and blend are set while
// the plug-in is constructed; afterwards only the editor thread (drawing and
// mouse input) reads or moves them.
class IControl {
 public:
  // Opacity of a greyed-out control's drawing.
  static constexpr float kGrayedWeight = 0.25f;

  // paramIdx: the plug-in parameter the control edits, or -1 for none.
  IControl(IPlugBase* pPlug, IRECT rect, int paramIdx = -1,
           IChannelBlend blend = IChannelBlend());
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // ---- Mouse input: the editor routes it here on the editor thread ----
  // (x, y) in editor pixels. The editor has already told the host that an
  // edit begins (press) or ends (release) for a control with a parameter.

  virtual void OnMouseDown(int x, int y, const IMouseMod& mod);
  virtual void OnMouseUp(int x, int y, const IMouseMod& mod);
  // Motion with a button held, (dX, dY) since the last event (dY positive
  // downwards); only the control that took the press receives it.
  virtual void OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod);
  // By default a control bound to a parameter goes back to its default value
  // (the first value the plug-in gave it) and passes it on, as one edit
  // (begin, value, end) to the host.
  virtual void OnMouseDblClick(int x, int y, const IMouseMod& mod);
  // d wheel steps, positive away from the user. By default a control bound
  // to a parameter moves 0.01 per step, 0.001 in fine mode (Shift or Ctrl),
  // and passes the value on as one edit.
  virtual void OnMouseWheel(int x, int y, const IMouseMod& mod, int d);
  // True when a double click counts as one more press (switches).
  virtual bool MouseDblAsSingleClick() const { return mDblAsSingleClick; }

  // Draws the control; true when it drew. Editor thread.
  virtual bool Draw(IGraphics* pGraphics) = 0;
  // Whether (x, y) lies in the mouse target. An empty target is never hit.
  virtual bool IsHit(int x, int y) const { return mTargetRECT.Contains(x, y); }

  // A value from the plug-in side, normalised; stored clamped to 0..1 (NaN
  // as 0). The first value a control ever receives also becomes its default
  // (the value a reset returns to). When the value changes (and for the
  // first value) the control is flagged for the next two repaints. Any
  // thread, no lock.
  virtual void SetValueFromPlug(double value);
  // A value from the user's edit, normalised and clamped the same way: when
  // it differs, stores it and passes it to the plug-in (SetDirty(true)).
  // Editor thread.
  virtual void SetValueFromUserInput(double value);
  // Marks the control for redrawing and clamps its value to 0..1 (NaN reads
  // as 0). With pushParamToPlug, and a parameter bound, hands the value to
  // IPlugBase::SetParameterFromGUI, which takes the plug-in mutex.
  virtual void SetDirty(bool pushParamToPlug = true);
  virtual bool IsDirty() const { return mDirty.load(std::memory_order_relaxed); }
  // Called by the editor as it repaints the control: the control stays dirty
  // for one more repaint when Redraw() asked for it, else it is clean.
  virtual void SetClean();
  // Asks for one repaint more after the next (see SetClean).
  void Redraw() { mRedraw.store(true, std::memory_order_relaxed); }

  // Greys the control out (drawn at kGrayedWeight, no mouse input) or back
  // in, and flags it for redrawing; nothing goes to the plug-in. Any thread.
  virtual void GrayOut(bool gray);
  bool IsGrayed() const { return mGrayed.load(std::memory_order_relaxed); }

  // Moves the rectangle's top-left corner to (x, y) keeping its size; the
  // mouse target becomes the rectangle. Editor thread (or construction).
  virtual void Move(int x, int y);

  IPlugBase* GetPlug() const { return mPlug; }
  int ParamIdx() const { return mParamIdx; }
  // Normalised value, 0 to 1.
  double GetValue() const { return mValue.load(std::memory_order_relaxed); }
  // The first value received from the plug-in (clamped to 0..1); negative
  // until then.
  double GetDefaultValue() const { return mDefaultValue.load(std::memory_order_relaxed); }
  // Where the control draws.
  const IRECT& GetRECT() const { return mRECT; }
  // Where the control takes mouse input (the drawing rectangle unless set).
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetArea(const IRECT& rect) { mTargetRECT = rect; }
  // The blend as declared, its weight kGrayedWeight while greyed out.
  IChannelBlend GetBlend() const;

 protected:
  // The value plus delta, stored and passed on as a user edit (wheel, drag).
  void AddToValue(double delta);
  // Tell the host that an edit of the parameter begins or ends, for edits
  // that come without a press and release of their own.
  void BeginEdit();
  void EndEdit();

  IPlugBase* mPlug;
  IRECT mRECT;
  IRECT mTargetRECT;
  int mParamIdx;
  IChannelBlend mBlend;
  bool mDblAsSingleClick = false;
  std::atomic<double> mValue{0.0};
  std::atomic<double> mDefaultValue{-1.0};
  std::atomic<bool> mDirty{true};
  std::atomic<bool> mRedraw{false};
  std::atomic<bool> mGrayed{false};
};
