// The plug-in's editor object: its size, frame rate and control list.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

class IControl;
class IPlugBase;

// The plug-in creates one IGraphics in its constructor and hands it to
// IPlugBase::AttachGraphics, which owns it from then on. The editor owns every
// control attached to it. Drawing, images and the platform window are added
// by classes built on this one; what lives here is what the plug-in side
// uses, drawn or not.
//
// Threads: controls are attached while the plug-in is constructed, before
// any other thread can reach the editor; the list never changes afterwards,
// so the audio thread, the parameter paths and the drawing thread read it
// without a lock. Every control value they touch is an atomic of IControl.
class IGraphics {
 public:
  // width, height in pixels; fps: frames drawn per second by the editor's
  // timer.
  IGraphics(IPlugBase* pPlug, int width, int height, int fps);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IPlugBase* GetPlug() const { return mPlug; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }

  // Called by AttachGraphics once every control holds its parameter's value,
  // before the editor is kept: sets up what drawing needs.
  virtual void PrepDraw() {}

  // Takes ownership of the control, appends it and returns its index (the
  // list's new size minus 1); -1 for a null control. Construction only.
  int AttachControl(IControl* pControl);
  // The control at an index; null outside the list.
  IControl* GetControl(int idx) const;
  int NControls() const { return static_cast<int>(mControls.size()); }

  // Hands a normalised value to the control at controlIdx through
  // IControl::SetValueFromPlug; an index outside the list is ignored.
  // Any thread, no lock (the audio thread's meter hand-off).
  void SetControlFromPlug(int controlIdx, double normalizedValue);
  // Hands a parameter's value to every control bound to that parameter,
  // converting a plain value with the parameter's own normalisation first.
  // An index that is not a parameter is ignored.
  void SetParameterFromPlug(int paramIdx, double value, bool normalized);
  // Flags every control for redrawing. Any thread, no lock.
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
};
