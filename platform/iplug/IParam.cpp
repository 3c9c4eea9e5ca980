#include "IParam.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Truncation towards zero that stays defined for NaN and huge values, which a
// saved state or a host can hand in.
int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Decimals needed to show multiples of step: 0.1 -> 1, 0.01 -> 2, 1 and 10 -> 0.
// The relative tolerance absorbs the binary representation of decimal steps
// (0.3 * 10 is not exactly 3 in double precision).
bool IsWholeNumber(double s) {
  const double whole = std::round(s);
  return s == 0.0 || (whole != 0.0 && std::fabs(s - whole) <= 1e-9 * s);
}

int PrecisionOfStep(double step) {
  double s = std::fabs(step);
  int precision = 0;
  while (precision < IParam::kMaxDisplayPrecision && !IsWholeNumber(s)) {
    s *= 10.0;
    ++precision;
  }
  return precision;
}

double Clamp01(double n) {
  if (std::isnan(n)) return 0.0;
  return std::min(std::max(n, 0.0), 1.0);
}

}  // namespace

void IParam::AssignIfChanged(std::string& dst, const char* src) {
  // A plug-in may declare a parameter again with the same texts while the
  // drawing thread reads them; leaving equal texts untouched keeps that free
  // of writes.
  if (!src) src = "";
  if (dst != src) dst = src;
}

void IParam::InitBool(const char* name, bool defaultValue, const char* label, const char* group) {
  if (mType == kTypeNone) mType = kTypeBool;
  InitEnum(name, defaultValue ? 1 : 0, 2, label, group);
  SetDisplayText(0, "off");
  SetDisplayText(1, "on");
}

void IParam::InitEnum(const char* name, int defaultValue, int nEnums, const char* label,
                      const char* group) {
  if (mType == kTypeNone) mType = kTypeEnum;
  InitInt(name, defaultValue, 0, nEnums - 1, label, group);
}

void IParam::InitInt(const char* name, int defaultValue, int minVal, int maxVal, const char* label,
                     const char* group) {
  if (mType == kTypeNone) mType = kTypeInt;
  InitDouble(name, defaultValue, minVal, maxVal, 1.0, label, group, 0.0);
}

void IParam::InitDouble(const char* name, double defaultValue, double minVal, double maxVal,
                        double step, const char* label, const char* group, double shape) {
  if (mType == kTypeNone) mType = kTypeDouble;
  AssignIfChanged(mName, name);
  AssignIfChanged(mLabel, label);
  AssignIfChanged(mGroup, group);
  mValue.store(defaultValue, std::memory_order_relaxed);
  mMin.store(minVal, std::memory_order_relaxed);
  mMax.store(std::max(maxVal, minVal + step), std::memory_order_relaxed);
  mStep.store(step, std::memory_order_relaxed);
  mDefault.store(defaultValue, std::memory_order_relaxed);
  mDisplayPrecision.store(PrecisionOfStep(step), std::memory_order_relaxed);
  SetShape(shape);
}

void IParam::SetShape(double shape) {
  if (shape != 0.0) mShape.store(shape, std::memory_order_relaxed);
}

void IParam::SetDisplayText(int value, const char* text) {
  if (!text) text = "";
  for (auto& entry : mDisplayTexts) {
    if (entry.first == value) {
      entry.second = text;
      return;
    }
  }
  mDisplayTexts.emplace_back(value, text);
}

int IParam::Int() const { return TruncToInt(Value()); }

double IParam::DBToAmp() const { return std::exp(Value() * 0.1151292546497); }

void IParam::Set(double value) {
  if (std::isnan(value)) return;
  const double clamped = std::min(std::max(value, GetMin()), GetMax());
  mValue.store(clamped, std::memory_order_relaxed);
}

void IParam::SetNormalized(double normalizedValue) {
  if (std::isnan(normalizedValue)) return;
  double value = GetNonNormalized(normalizedValue);
  const double step = GetStep();
  if (mType != kTypeDouble && step > 0.0) value = std::floor(0.5 + value / step) * step;
  mValue.store(std::min(value, GetMax()), std::memory_order_relaxed);
}

double IParam::GetNormalized(double nonNormalizedValue) const {
  const double minVal = GetMin();
  const double maxVal = GetMax();
  if (!(maxVal > minVal)) return 0.0;
  double v = std::isnan(nonNormalizedValue) ? minVal : nonNormalizedValue;
  v = std::min(std::max(v, minVal), maxVal);
  return std::pow((v - minVal) / (maxVal - minVal), 1.0 / GetShape());
}

double IParam::GetNonNormalized(double normalizedValue) const {
  const double minVal = GetMin();
  return minVal + std::pow(Clamp01(normalizedValue), GetShape()) * (GetMax() - minVal);
}

const char* IParam::GetLabelForHost() const {
  return GetDisplayText(Int()) ? "" : mLabel.c_str();
}

const char* IParam::GetDisplayText(int value) const {
  for (const auto& entry : mDisplayTexts) {
    if (entry.first == value) return entry.second.c_str();
  }
  return nullptr;
}

const char* IParam::GetDisplayTextAtIdx(int idx, int* pValue) const {
  if (idx < 0 || idx >= NDisplayTexts()) return nullptr;
  const auto& entry = mDisplayTexts[static_cast<size_t>(idx)];
  if (pValue) *pValue = entry.first;
  return entry.second.c_str();
}

void IParam::GetDisplayForHost(double value, bool normalized, char* buf, int bufSize,
                               bool withDisplayText) const {
  if (!buf || bufSize <= 0) return;
  double v = normalized ? GetNonNormalized(value) : value;
  if (withDisplayText) {
    if (const char* text = GetDisplayText(TruncToInt(v))) {
      std::snprintf(buf, static_cast<size_t>(bufSize), "%s", text);
      return;
    }
  }
  if (mNegateDisplay) v = -v;
  const int precision = GetPrecision();
  if (precision == 0) {
    std::snprintf(buf, static_cast<size_t>(bufSize), "%d", TruncToInt(v));
  } else {
    std::snprintf(buf, static_cast<size_t>(bufSize), "%.*f", precision, v);
  }
}
