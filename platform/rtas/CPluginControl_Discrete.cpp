/*
 * An integer-range control. An inverted range collapses to its minimum, and the default passes
 * through the shared conversion, so it is clamped and rounded like any other value.
 */
#include "platform/rtas/CPluginControl_Discrete.h"

#include <cstdio>

CPluginControl_Discrete::CPluginControl_Discrete(OSType id, const char* names, int32_t minimum,
                                                 int32_t maximum, int32_t defaultValue,
                                                 bool automatable)
    : CPluginControl(id, names, automatable),
      mMinimum(minimum),
      mMaximum(maximum < minimum ? minimum : maximum) {
  // This runs in the body, after the range members are set, because the conversion reads the
  // range.
  SetDefaultValue(ConvertDiscreteToValue(defaultValue));
}

int32_t CPluginControl_Discrete::GetNumSteps() const {
  // The full 32-bit range has more positions than an int32 counts.
  const int64_t steps = int64_t(mMaximum) - int64_t(mMinimum) + 1;
  // For example, minimum INT32_MIN and maximum INT32_MAX give 2^32 positions, reported as
  // INT32_MAX.
  return steps > INT32_MAX ? INT32_MAX : int32_t(steps);
}

void CPluginControl_Discrete::GetValueString(double value, char* text, int32_t size) const {
  if (!text || size <= 0) return;
  // snprintf cuts the text to size - 1 bytes and always terminates it.
  std::snprintf(text, size_t(size), "%d", int(ConvertValueToDiscrete(value)));
}
