/*
 * Implements the base parameter. The constructors fill a ParameterInfo and start the atomic value
 * at the clamped default, and setNormalized clamps what the host sends. Text conversion runs
 * through the virtual toPlain and toNormalized, so a subclass's range applies in both directions.
 * Numbers are written with to_chars and read with from_chars, neither of which uses a locale, and
 * a typed unit is accepted only when it matches this parameter's.
 */
#include "Parameter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "vst3strings.h"

namespace Steinberg {
namespace Vst {

Parameter::Parameter(const std::u16string& title, ParamID id, const std::u16string& units,
                     ParamValue defaultNormalized, int32 stepCount, int32 flags, UnitID unitId)
{
  mInfo.id = id;
  toString128(mInfo.title, title);
  toString128(mInfo.units, units);
  // A negative step count is stored as 0, the continuous case.
  mInfo.stepCount = stepCount < 0 ? 0 : stepCount;
  mInfo.defaultNormalizedValue = clampNormalized(defaultNormalized);
  mInfo.unitId = unitId;
  mInfo.flags = flags;
  mValue.store(mInfo.defaultNormalizedValue, std::memory_order_relaxed);
}

// Only the default is clamped. The other fields, stepCount included, are kept as given.
Parameter::Parameter(const ParameterInfo& info) : mInfo(info)
{
  mInfo.defaultNormalizedValue = clampNormalized(info.defaultNormalizedValue);
  mValue.store(mInfo.defaultNormalizedValue, std::memory_order_relaxed);
}

ParamValue Parameter::clampNormalized(ParamValue value)
{
  // NaN fails both comparisons below and would pass straight through, so it is mapped to 0 first.
  // Examples: 1.7 gives 1 and -0.2 gives 0.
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

// Numbers go through no locale: the host process owns the C library's and
// may have set one with a decimal comma.

void Parameter::formatNumber(double value, int32 precision, TChar* string128)
{
  // The largest double in full, its sign, the point and the decimals.
  char text[std::numeric_limits<double>::max_exponent10 + 4 + 12];
  // Fixed notation never uses an exponent, so the buffer must hold every integer digit of the
  // largest double. to_chars writes no terminator, hence the string built from text up to r.ptr.
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
  toString128(string128, std::string(text, r.ptr).c_str());
}

namespace {
std::string_view trimmed(std::string_view s)
{
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}
}  // namespace

bool Parameter::parseNumber(const TChar* string, double* value) const
{
  const std::string text = toUtf8(string, 128);
  const std::string_view typed = trimmed(text);
  const char* last = typed.data() + typed.size();
  double parsed = 0;
  // from_chars takes no blanks, which trimming removed, and isfinite rejects the inf and nan
  // spellings it would accept. Example with units "dB": " -3.5 dB " parses -3.5 and the rest "dB"
  // matches, while "-3.5 Hz" is refused.
  const std::from_chars_result r = std::from_chars(typed.data(), last, parsed);
  if (r.ec != std::errc() || !std::isfinite(parsed))
    return false;
  // The number may carry this parameter's unit, nothing else.
  const std::string units = toUtf8(mInfo.units, 128);
  const std::string_view rest = trimmed(std::string_view(r.ptr, static_cast<size_t>(last - r.ptr)));
  // An empty rest is accepted even when the parameter has units.
  if (!rest.empty() && rest != trimmed(units))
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
