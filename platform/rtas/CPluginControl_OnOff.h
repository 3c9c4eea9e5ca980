// A two-position host control shown as "off" and "on"; discrete value 0 or 1.
#pragma once

#include "platform/rtas/CPluginControl.h"

class CPluginControl_OnOff : public CPluginControl {
 public:
  CPluginControl_OnOff(OSType id, const char* names, bool defaultOn, bool automatable);

  EControlKind GetKind() const override { return eControlKind_OnOff; }
  int32_t GetNumSteps() const override { return 2; }
  double GetMinimum() const override { return 0.0; }
  double GetMaximum() const override { return 1.0; }
  void GetValueString(double value, char* text, int32_t size) const override;
};
