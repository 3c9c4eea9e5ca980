// The editor's rotary knob: a filmstrip knob with its parameter's value
// printed beneath it.
#pragma once

#include <atomic>

#include "iplug/graphics/IBitmap.h"
#include "iplug/graphics/IControl.h"
#include "variant.h"

class ICaptionControl;
class IGraphics;
class IKnobMultiControl;

// A composite that draws nothing itself: it creates the knob image (an
// IKnobMultiControl) and the caption (an ICaptionControl) and attaches them
// to the editor, which owns them; each time it is drawn it puts them in
// place, hands them its greyed state and brings their values into step with
// the parameter. Its own mouse target is empty, so the editor never routes
// input to it; the children take the mouse.
//
// Attach the composite right after constructing it: with n controls
// attached before, the knob image gets index n, the caption n + 1 and the
// composite n + 2, so the children repaint before the composite in every
// repaint. Grey it out and in through the composite (GrayOut), never
// through a child directly: each Draw hands the composite's flag on.
class kxKnob : public IControl {
 public:
  // Composite width and the caption's place; the Mac build sets the caption
  // two pixels lower and taller.
  static constexpr int kWidth = 56;
  static constexpr int kCaptionOffset = kt::kMacBuild ? 61 : 59;
  static constexpr int kHeight = kt::kMacBuild ? 79 : 67;

  // A knob at (x, y) for parameter paramIdx, with the filmstrip imageId /
  // imageName of nFrames vertical frames; its children are attached to
  // pGraphics (none without an editor). Construction thread.
  kxKnob(IPlugBase* pPlug, int x, int y, int paramIdx, int imageId, const char* imageName, int nFrames,
         IGraphics* pGraphics);
  // Frees nothing: the editor owns and deletes the children.
  ~kxKnob() override = default;

  // Moves both children to their places, greys them as the composite is,
  // and hands each child whose value differs from the parameter's
  // normalised value that value as a user edit (the knob image first, then
  // the caption), which passes it to the plug-in. Editor thread; returns
  // true.
  bool Draw(IGraphics* pGraphics) override;
  // Hands the value to the caption, then to the knob image; the composite's
  // own value stays 0. Any thread.
  void SetValueFromPlug(double value) override;
  // Records the greyed state for the next Draw; flags nothing. Any thread.
  void GrayOut(bool gray) override;
  // Sets the composite's place; the children follow on the next Draw.
  virtual void move(int x, int y);

  IKnobMultiControl* GetKnob() const { return mKnob; }
  ICaptionControl* GetCaption() const { return mCaption; }
  bool GetGray() const { return mGray.load(std::memory_order_relaxed); }

 private:
  IKnobMultiControl* mKnob = nullptr;
  ICaptionControl* mCaption = nullptr;
  int mIdx;
  int mX = 0;
  int mY = 0;
  // Written by whichever thread changes the model, read by the editor thread.
  std::atomic<bool> mGray{false};
  IBitmap mBitmap;
};
