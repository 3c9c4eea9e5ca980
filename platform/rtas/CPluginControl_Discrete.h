// A host control over the integers from a minimum to a maximum.
#pragma once

#include "platform/rtas/CPluginControl.h"

class CPluginControl_Discrete : public CPluginControl {
 public:
  // A maximum below the minimum is taken as the minimum; the default is
  // clamped to the range.
  CPluginControl_Discrete(OSType id, const char* names, int32_t minimum, int32_t maximum,
                          int32_t defaultValue, bool automatable);

  EControlKind GetKind() const override { return eControlKind_Discrete; }
  int32_t GetNumSteps() const override;
  double GetMinimum() const override { return double(mMinimum); }
  double GetMaximum() const override { return double(mMaximum); }
  void GetValueString(double value, char* text, int32_t size) const override;

 private:
  int32_t mMinimum;
  int32_t mMaximum;
};
