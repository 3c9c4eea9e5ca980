/*
 * Converts a control's normalised value to and from the plug-in's side, and keeps the value itself
 * atomic. NaN is caught before clamping, since Clamp01 passes NaN through.
 */
#include "platform/rtas/CPluginControl.h"

#include <cmath>

namespace {

double Clamp01(double value) { return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value); }

}  // namespace

CPluginControl::CPluginControl(OSType id, const char* names, bool automatable)
    : mID(id), mNames(names ? names : ""), mAutomatable(automatable) {}

void CPluginControl::SetValue(double value) {
  // Ignoring NaN keeps the stored value always within 0..1.
  if (std::isnan(value)) return;
  mValue.store(Clamp01(value), std::memory_order_relaxed);
}

void CPluginControl::SetDefaultValue(double value) {
  // A NaN default becomes 0 rather than being ignored, so the default is always a real value.
  mDefaultValue = std::isnan(value) ? 0.0 : Clamp01(value);
  mValue.store(mDefaultValue, std::memory_order_relaxed);
}

double CPluginControl::ConvertValueToContinuous(double value) const {
  const double minimum = GetMinimum();
  const double maximum = GetMaximum();
  if (std::isnan(value)) value = 0.0;
  const double continuous = minimum + Clamp01(value) * (maximum - minimum);
  if (GetNumSteps() == 0) return continuous;
  // Rounds relative to the minimum, so positions stay minimum plus a whole number. With minimum 0,
  // maximum 10 and value 0.46, continuous is 4.6, giving 0 + floor(5.1) = 5.
  return minimum + std::floor(continuous - minimum + 0.5);
}

int32_t CPluginControl::ConvertValueToDiscrete(double value) const {
  // Saturates: a continuous control's range may exceed 32 bits.
  const double rounded = std::floor(ConvertValueToContinuous(value) + 0.5);
  if (rounded <= double(INT32_MIN)) return INT32_MIN;
  if (rounded >= double(INT32_MAX)) return INT32_MAX;
  return int32_t(rounded);
}

double CPluginControl::ConvertContinuousToValue(double continuous) const {
  // NaN is returned as is, so a SetValue fed with it keeps the old value.
  if (std::isnan(continuous)) return continuous;
  const double minimum = GetMinimum();
  const double span = GetMaximum() - minimum;
  // This catches an empty or inverted range as well as a NaN span.
  if (!(span > 0.0)) return 0.0;
  double offset = continuous - minimum;
  // With minimum -3, maximum 3 and continuous 1.4, the offset 4.4 rounds to 4, and 4 / 6 gives
  // about 0.667.
  if (GetNumSteps() != 0) offset = std::floor(offset + 0.5);
  return Clamp01(offset / span);
}

double CPluginControl::ConvertDiscreteToValue(int32_t discrete) const {
  return ConvertContinuousToValue(double(discrete));
}
