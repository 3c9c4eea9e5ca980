// One parameter of an edit controller: its ParameterInfo and its normalised
// value. The value is atomic because the host's UI thread sets it while the
// audio thread and an editor may read it, without a lock.
#pragma once

#include <atomic>
#include <string>

#include "ivsteditcontroller.h"

namespace Steinberg {
namespace Vst {

class Parameter {
public:
  // stepCount and flags as in ParameterInfo; the default is normalised.
  Parameter(const std::u16string& title, ParamID id, const std::u16string& units, ParamValue defaultNormalized,
            int32 stepCount, int32 flags, UnitID unitId = kRootUnitId);
  explicit Parameter(const ParameterInfo& info);
  virtual ~Parameter() = default;

  const ParameterInfo& getInfo() const { return mInfo; }
  ParameterInfo& getInfo() { return mInfo; }

  // Stores the value clamped to 0..1; false (nothing stored) for NaN.
  virtual bool setNormalized(ParamValue value);
  ParamValue getNormalized() const { return mValue.load(std::memory_order_relaxed); }

  // Conversions between normalised and plain (identity here) values, and
  // to and from the text the host shows; out-of-range input is clamped.
  virtual ParamValue toPlain(ParamValue normalized) const;
  virtual ParamValue toNormalized(ParamValue plain) const;
  virtual void toString(ParamValue normalized, TChar* string128) const;
  virtual bool fromString(const TChar* string, ParamValue* normalized) const;

  // Decimal places of the shown value.
  void setPrecision(int32 precision) { mPrecision = precision < 0 ? 0 : (precision > 12 ? 12 : precision); }

protected:
  static ParamValue clampNormalized(ParamValue value);
  // "%.*f" as the "C" locale writes it.
  static void formatNumber(double value, int32 precision, TChar* string128);
  // A number with a decimal point, optionally followed by the parameter's
  // unit, blanks around either; false for anything else.
  bool parseNumber(const TChar* string, double* value) const;

  ParameterInfo mInfo{};
  std::atomic<ParamValue> mValue{0};
  int32 mPrecision = 4;
};

}  // namespace Vst
}  // namespace Steinberg
