/*
 * A list parameter whose plain values are indices into its texts. appendString keeps stepCount at
 * count − 1; toPlain and toNormalized convert between [0, 1] and that index. toString and
 * fromString look up each index's text.
 */
#include "StringListParameter.h"

#include <cmath>

#include "vst3strings.h"

namespace Steinberg {
namespace Vst {

StringListParameter::StringListParameter(const std::u16string& title, ParamID id, int32 flags, UnitID unitId)
    : Parameter(title, id, u"", 0, 0, flags | ParameterInfo::kIsList, unitId)
{
}

void StringListParameter::appendString(const std::u16string& text)
{
  mStrings.push_back(text);
  // With one text, stepCount is 0, and every value maps to index 0.
  mInfo.stepCount = count() - 1;
}

ParamValue StringListParameter::toPlain(ParamValue normalized) const
{
  const int32 steps = mInfo.stepCount;
  if (steps <= 0)
    return 0;
  // Example: with 3 texts (steps 2), 0.5 → floor(1.5) = 1, and 1.0 → floor(3) = 3, which fmin caps
  // at 2.
  return std::fmin(static_cast<double>(steps), std::floor(clampNormalized(normalized) * (steps + 1)));
}

ParamValue StringListParameter::toNormalized(ParamValue plain) const
{
  const int32 steps = mInfo.stepCount;
  if (steps <= 0 || std::isnan(plain))
    return 0;
  // Example: with steps 2, plain 1.4 rounds to 1 and gives 0.5, which toPlain maps back to index
  // 1.
  return clampNormalized(std::round(plain) / steps);
}

void StringListParameter::toString(ParamValue normalized, TChar* string128) const
{
  const auto index = static_cast<size_t>(toPlain(normalized));
  // An index with no text, as in an empty list, shows as an empty string.
  toString128(string128, index < mStrings.size() ? mStrings[index] : std::u16string());
}

bool StringListParameter::fromString(const TChar* string, ParamValue* normalized) const
{
  if (!string || !normalized)
    return false;
  // Reads at most 128 characters; the match must be exact, and with duplicate texts the first one
  // wins.
  const int32 n = boundedLength(string, 128);
  const std::u16string text(string, string + n);
  for (int32 i = 0; i < count(); ++i) {
    if (mStrings[static_cast<size_t>(i)] == text) {
      *normalized = toNormalized(i);
      return true;
    }
  }
  return false;
}

}  // namespace Vst
}  // namespace Steinberg
