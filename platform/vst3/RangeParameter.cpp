/*
 * Maps a normalised value linearly onto minimum..maximum and back, quantised to stepCount + 1
 * values when stepCount is positive. The base class's text conversion then shows and parses plain
 * values in that range.
 */
#include "RangeParameter.h"

#include <cmath>

namespace Steinberg {
namespace Vst {

RangeParameter::RangeParameter(const std::u16string& title, ParamID id, const std::u16string& units,
                               ParamValue minimum, ParamValue maximum, ParamValue defaultPlain, int32 stepCount,
                               int32 flags, UnitID unitId)
    : Parameter(title, id, units, 0, stepCount, flags, unitId), mMin(minimum), mMax(maximum)
{
  // The base constructor was given default 0 because mMin and mMax are initialised only after it
  // runs. Now that they are set, the plain default is converted.
  mInfo.defaultNormalizedValue = toNormalized(defaultPlain);
  mValue.store(mInfo.defaultNormalizedValue, std::memory_order_relaxed);
}

ParamValue RangeParameter::toPlain(ParamValue normalized) const
{
  const ParamValue n = clampNormalized(normalized);
  const int32 steps = mInfo.stepCount;
  if (steps > 0) {
    // n * (steps + 1) picks one of steps + 1 equal slices; 1.0 is the last.
    const double index = std::fmin(static_cast<double>(steps), std::floor(n * (steps + 1)));
    return mMin + index * (mMax - mMin) / steps;
  }
  return mMin + n * (mMax - mMin);
}

ParamValue RangeParameter::toNormalized(ParamValue plain) const
{
  // The negated comparison is also true for a reversed range or a NaN bound, so those map to 0 as
  // well.
  if (!(mMax > mMin) || std::isnan(plain))
    return 0;
  return clampNormalized((plain - mMin) / (mMax - mMin));
}

}  // namespace Vst
}  // namespace Steinberg
