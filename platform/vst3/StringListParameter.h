// A list parameter: one text per value, shown and parsed by that text.
#pragma once

#include <vector>

#include "Parameter.h"

namespace Steinberg {
namespace Vst {

class StringListParameter : public Parameter {
public:
  StringListParameter(const std::u16string& title, ParamID id, int32 flags = ParameterInfo::kCanAutomate,
                      UnitID unitId = kRootUnitId);

  // Adds the text of the next value; the step count follows.
  void appendString(const std::u16string& text);
  int32 count() const { return static_cast<int32>(mStrings.size()); }

  // Plain values are the list indices 0..count-1.
  ParamValue toPlain(ParamValue normalized) const override;
  ParamValue toNormalized(ParamValue plain) const override;
  void toString(ParamValue normalized, TChar* string128) const override;
  bool fromString(const TChar* string, ParamValue* normalized) const override;

private:
  std::vector<std::u16string> mStrings;
};

}  // namespace Vst
}  // namespace Steinberg
