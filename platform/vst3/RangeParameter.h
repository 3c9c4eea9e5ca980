// A parameter with a plain range: linear between minimum and maximum, in
// stepCount + 1 discrete values when stepCount > 0.
#pragma once

#include "Parameter.h"

namespace Steinberg {
namespace Vst {

class RangeParameter : public Parameter {
public:
  // defaultPlain is clamped to the range; maximum must exceed minimum (a
  // degenerate range maps every value to minimum).
  RangeParameter(const std::u16string& title, ParamID id, const std::u16string& units, ParamValue minimum,
                 ParamValue maximum, ParamValue defaultPlain, int32 stepCount = 0,
                 int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId);

  ParamValue toPlain(ParamValue normalized) const override;
  ParamValue toNormalized(ParamValue plain) const override;

private:
  ParamValue mMin;
  ParamValue mMax;
};

}  // namespace Vst
}  // namespace Steinberg
