// A continuous host control, linear between a minimum and a maximum in the
// setting's plain units; the step is the host's increment for fine nudges,
// values between steps remain possible.
#pragma once

#include "platform/rtas/CPluginControl.h"
#include "platform/rtas/PrefixDictionary.h"

class CPluginControl_Linear : public CPluginControl {
 public:
  // A maximum below the minimum is taken as the minimum; the default is
  // clamped to the range. The dictionary must outlive the control.
  CPluginControl_Linear(OSType id, const char* names, double minimum, double maximum, double step,
                        double defaultValue, bool automatable,
                        const PrefixDictionary& prefixes = StdPrefixDictionary());

  double GetStep() const { return mStep; }

  EControlKind GetKind() const override { return eControlKind_Linear; }
  int32_t GetNumSteps() const override { return 0; }
  double GetMinimum() const override { return mMinimum; }
  double GetMaximum() const override { return mMaximum; }
  void GetValueString(double value, char* text, int32_t size) const override;

 private:
  double mMinimum;
  double mMaximum;
  double mStep;
  const PrefixDictionary& mPrefixes;
};
