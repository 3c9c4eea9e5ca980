#include "Parameter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vst3strings.h"

namespace Steinberg {
namespace Vst {

Parameter::Parameter(const std::u16string& title, ParamID id, const std::u16string& units,
                     ParamValue defaultNormalized, int32 stepCount, int32 flags, UnitID unitId)
{
  mInfo.id = id;
  toString128(mInfo.title, title);
  toString128(mInfo.units, units);
  mInfo.stepCount = stepCount < 0 ? 0 : stepCount;
  mInfo.defaultNormalizedValue = clampNormalized(defaultNormalized);
  mInfo.unitId = unitId;
  mInfo.flags = flags;
  mValue.store(mInfo.defaultNormalizedValue, std::memory_order_relaxed);
}

Parameter::Parameter(const ParameterInfo& info) : mInfo(info)
{
  mInfo.defaultNormalizedValue = clampNormalized(info.defaultNormalizedValue);
  mValue.store(mInfo.defaultNormalizedValue, std::memory_order_relaxed);
}

ParamValue Parameter::clampNormalized(ParamValue value)
{
  if (std::isnan(value))
    return 0;
  return value < 0 ? 0 : (value > 1 ? 1 : value);
}

bool Parameter::setNormalized(ParamValue value)
{
  if (std::isnan(value))
    return false;
  mValue.store(clampNormalized(value), std::memory_order_relaxed);
  return true;
}

ParamValue Parameter::toPlain(ParamValue normalized) const
{
  return clampNormalized(normalized);
}

ParamValue Parameter::toNormalized(ParamValue plain) const
{
  return clampNormalized(plain);
}

void Parameter::formatNumber(double value, int32 precision, TChar* string128)
{
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", static_cast<int>(precision), value);
  toString128(string128, text);
}

bool Parameter::parseNumber(const TChar* string, double* value)
{
  const std::string text = toUtf8(string, 128);
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(parsed))
    return false;
  *value = parsed;
  return true;
}

void Parameter::toString(ParamValue normalized, TChar* string128) const
{
  formatNumber(toPlain(normalized), mPrecision, string128);
}

bool Parameter::fromString(const TChar* string, ParamValue* normalized) const
{
  double plain = 0;
  if (!string || !normalized || !parseNumber(string, &plain))
    return false;
  *normalized = toNormalized(plain);
  return true;
}

}  // namespace Vst
}  // namespace Steinberg
