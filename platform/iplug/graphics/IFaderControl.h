// A fader: a handle image that travels along a straight track.
#pragma once

#include "IBitmap.h"
#include "IControl.h"

// Vertical: the rectangle is (x, y, x + handle width, y + len), the
// parameter's maximum at the top; the handle's top edge stands at
// y + trunc((1 - v) (len - handle height)). Horizontal: (x, y, x + len,
// y + handle height), the maximum on the right, the handle's left edge at
// x + trunc(v (len - handle width)).
//
// A press moves the handle's centre to the pointer (with onlyHandle, only a
// press on the handle does) and a drag keeps it there; each step is passed
// on to the plug-in. A double click goes back to the default value.
class IFaderControl : public IControl {
 public:
  IFaderControl(IPlugBase* pPlug, int x, int y, int len, int paramIdx, const IBitmap* pBitmap,
                EDirection direction = kVertical, bool onlyHandle = false);

  bool Draw(IGraphics* pGraphics) override;
  void OnMouseDown(int x, int y, const IMouseMod& mod) override;
  void OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;

  // Where the handle is drawn for value v.
  IRECT GetHandleRECT(double v) const;

 private:
  void SnapToMouse(int x, int y);

  int mLen;
  // The handle's extent along the track: its height (width).
  int mHandleHeadroom;
  IBitmap mBitmap;
  EDirection mDirection;
  bool mOnlyHandle;
  // Whether the press that holds the mouse moves the handle (onlyHandle).
  bool mDragging = false;
};
