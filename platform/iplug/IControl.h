// Base of every editor control: its place, its parameter and its value.
#pragma once

#include <atomic>

#include "IChannelBlend.h"
#include "IRECT.h"

class IGraphics;
class IPlugBase;

// Threads: the rectangles, parameter index and blend are fixed once the
// control is attached. The value, the dirty flag and the greyed flag are
// atomics: the audio thread hands meter values in (SetValueFromPlug), any
// parameter path greys a control out, the drawing thread reads and clears
// them; the latest value wins.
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

  // Draws the control; true when it drew. Drawing thread.
  virtual bool Draw(IGraphics* pGraphics) = 0;

  // A value from the plug-in side, normalised; stored clamped to 0..1 (NaN
  // as 0). The first value a control ever receives also becomes its default
  // (the value a reset returns to). Marks the control dirty when the value
  // changes. Any thread, no lock.
  virtual void SetValueFromPlug(double value);
  // A value from the user's edit, normalised and clamped the same way: when
  // it differs, stores it and passes it to the plug-in (SetDirty(true)).
  // Drawing thread.
  virtual void SetValueFromUserInput(double value);
  // Marks the control for redrawing and clamps its value to 0..1 (NaN reads
  // as 0). With pushParamToPlug, and a parameter bound, hands the value to
  // IPlugBase::SetParameterFromGUI, which takes the plug-in mutex.
  virtual void SetDirty(bool pushParamToPlug = true);
  virtual bool IsDirty() const { return mDirty.load(std::memory_order_relaxed); }
  virtual void SetClean() { mDirty.store(false, std::memory_order_relaxed); }

  // Greys the control out (drawn at kGrayedWeight) or back in. Any thread:
  // only a flag is stored; drawing picks it up.
  virtual void GrayOut(bool gray);
  bool IsGrayed() const { return mGrayed.load(std::memory_order_relaxed); }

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
  IPlugBase* mPlug;
  IRECT mRECT;
  IRECT mTargetRECT;
  int mParamIdx;
  IChannelBlend mBlend;
  std::atomic<double> mValue{0.0};
  std::atomic<double> mDefaultValue{-1.0};
  std::atomic<bool> mDirty{true};
  std::atomic<bool> mGrayed{false};
};
