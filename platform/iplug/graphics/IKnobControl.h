// Base of the knobs: the value follows a vertical (or horizontal) drag.
#pragma once

#include "IControl.h"

class IKnobControl : public IControl {
 public:
  // Dragging the rectangle's height (width) changes the value by
  // 1 / gearing.
  static constexpr double kDefaultGearing = 4.0;

  IKnobControl(IPlugBase* pPlug, IRECT rect, int paramIdx, EDirection direction = kVertical,
               double gearing = kDefaultGearing)
      : IControl(pPlug, rect, paramIdx), mDirection(direction), mGearing(gearing) {}

  // Vertical: adds dY / (top - bottom) / gearing, so dragging up raises the
  // value; horizontal: dX / (right - left) / gearing. Fine mode (Shift or
  // Ctrl) gears ten times finer. Each step is passed on to the plug-in.
  void OnMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;

 protected:
  EDirection mDirection;
  double mGearing;
};
