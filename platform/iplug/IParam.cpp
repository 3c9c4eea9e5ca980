#include "IParam.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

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

// Numbers and texts go through no locale: the host process owns the C
// library's locale and may have set one that writes a decimal comma.

// "%.*f" as the "C" locale writes it.
void PrintFixed(double v, int precision, char* buf, int bufSize) {
  // Room for the largest double in full, its sign, the point, the decimals
  // and the terminator.
  char text[std::numeric_limits<double>::max_exponent10 + 5 + IParam::kMaxDisplayPrecision];
  const std::to_chars_result r =
      std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, precision);
  *r.ptr = '\0';
  std::snprintf(buf, static_cast<size_t>(bufSize), "%s", text);
}

std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

// ---- The published numbers ----
//
// All loads and stores are sequentially consistent: a reader that sees any
// number of a copy being rewritten also sees the version that announced the
// rewrite, and reads again.

IParam::Numbers IParam::NumbersCopy::Load() const {
  Numbers n;
  n.mValue = mValue.load();
  n.mMin = mMin.load();
  n.mMax = mMax.load();
  n.mStep = mStep.load();
  n.mDefault = mDefault.load();
  n.mShape = mShape.load();
  n.mDisplayPrecision = mDisplayPrecision.load();
  return n;
}

void IParam::NumbersCopy::Store(const Numbers& n) {
  mValue.store(n.mValue);
  mMin.store(n.mMin);
  mMax.store(n.mMax);
  mStep.store(n.mStep);
  mDefault.store(n.mDefault);
  mShape.store(n.mShape);
  mDisplayPrecision.store(n.mDisplayPrecision);
}

IParam::Numbers IParam::Load() const {
  while (true) {
    const unsigned version = mVersion.load();
    const Numbers n = mCopies[version & 1u].Load();
    if (mVersion.load() == version) return n;
  }
}

void IParam::Publish(const Numbers& n) {
  const unsigned version = mVersion.load();
  mVersion.store(version + 1);  // readers take the other copy
  mCopies[version & 1u].Store(n);
  mVersion.store(version + 2);  // and come back to the new one
  mCopies[(version + 1) & 1u].Store(n);
}

void IParam::Numbers::SetRange(double minVal, double maxVal, double step, double defaultValue,
                               double shape) {
  mMin = minVal;
  mMax = std::max(maxVal, minVal + step);
  mStep = step;
  mDefault = defaultValue;
  mDisplayPrecision = PrecisionOfStep(step);
  if (shape != 0.0) mShape = shape;
}

double IParam::Numbers::Normalized(double plainValue) const {
  if (!(mMax > mMin)) return 0.0;
  double v = std::isnan(plainValue) ? mMin : plainValue;
  v = std::min(std::max(v, mMin), mMax);
  return std::pow((v - mMin) / (mMax - mMin), 1.0 / mShape);
}

double IParam::Numbers::NonNormalized(double normalizedValue) const {
  return mMin + std::pow(Clamp01(normalizedValue), mShape) * (mMax - mMin);
}

double IParam::Numbers::StoredValueOf(double normalizedValue, EParamType type) const {
  double value = NonNormalized(normalizedValue);
  if (type != kTypeDouble && mStep > 0.0) value = std::floor(0.5 + value / mStep) * mStep;
  return std::min(value, mMax);
}

// ---- Declaration ----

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
  Numbers n = Load();
  n.SetRange(minVal, maxVal, step, defaultValue, shape);
  n.mValue = defaultValue;
  Publish(n);
}

void IParam::SetShape(double shape) {
  if (shape == 0.0) return;
  Numbers n = Load();
  n.mShape = shape;
  Publish(n);
}

void IParam::Rerange(double minVal, double maxVal, double step, double defaultValue, double shape) {
  const Numbers old = Load();
  Numbers n = old;
  n.SetRange(minVal, maxVal, step, defaultValue, shape);
  // Re-deriving the value from its position under the same range can move
  // it in the last bits; keeping it gives back exactly what was there.
  const bool sameRange = n.mMin == old.mMin && n.mMax == old.mMax && n.mShape == old.mShape;
  if (!sameRange) n.mValue = n.StoredValueOf(old.Normalized(old.mValue), mType);
  Publish(n);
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
  Numbers n = Load();
  n.mValue = std::min(std::max(value, n.mMin), n.mMax);
  Publish(n);
}

void IParam::SetNormalized(double normalizedValue) {
  if (std::isnan(normalizedValue)) return;
  Numbers n = Load();
  n.mValue = n.StoredValueOf(normalizedValue, mType);
  Publish(n);
}

double IParam::GetNormalized() const {
  const Numbers n = Load();
  return n.Normalized(n.mValue);
}

double IParam::GetNormalized(double nonNormalizedValue) const {
  return Load().Normalized(nonNormalizedValue);
}

double IParam::GetNonNormalized(double normalizedValue) const {
  return Load().NonNormalized(normalizedValue);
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

void IParam::GetDisplayForHost(char* buf, int bufSize, bool withDisplayText) const {
  const Numbers n = Load();
  Display(n, n.mValue, buf, bufSize, withDisplayText);
}

void IParam::GetDisplayForHost(double value, bool normalized, char* buf, int bufSize,
                               bool withDisplayText) const {
  const Numbers n = Load();
  Display(n, normalized ? n.StoredValueOf(value, mType) : value, buf, bufSize, withDisplayText);
}

bool IParam::ParseDisplay(const char* text, double* pValue) const {
  if (!text || !pValue) return false;
  std::string_view typed = Trimmed(text);
  if (typed.empty()) return false;
  for (const auto& entry : mDisplayTexts) {
    if (EqualIgnoringCase(typed, Trimmed(entry.second))) {
      *pValue = entry.first;
      return true;
    }
  }
  // People type a plus sign, which from_chars does not take; a sign after
  // it makes no number.
  if (typed.front() == '+') {
    typed.remove_prefix(1);
    if (!typed.empty() && typed.front() == '-') return false;
  }
  const char* first = typed.data();
  const char* last = first + typed.size();
  double v = 0.0;
  const std::from_chars_result r = std::from_chars(first, last, v);
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  const std::string_view unit = Trimmed(std::string_view(r.ptr, static_cast<size_t>(last - r.ptr)));
  if (!unit.empty() && !EqualIgnoringCase(unit, Trimmed(mLabel))) return false;
  *pValue = mNegateDisplay ? -v : v;
  return true;
}

void IParam::Display(const Numbers& n, double plainValue, char* buf, int bufSize,
                     bool withDisplayText) const {
  if (!buf || bufSize <= 0) return;
  double v = plainValue;
  if (withDisplayText) {
    if (const char* text = GetDisplayText(TruncToInt(v))) {
      std::snprintf(buf, static_cast<size_t>(bufSize), "%s", text);
      return;
    }
  }
  if (mNegateDisplay) v = -v;
  const int precision = n.mDisplayPrecision;
  if (precision == 0) {
    // The nearest whole number, as the decimals of the other precisions
    // round: a ratio of 10.7 runs as 10.7 and reads "11". Through an int, so
    // that nothing shows as "-0".
    std::snprintf(buf, static_cast<size_t>(bufSize), "%d", TruncToInt(std::round(v)));
  } else {
    PrintFixed(v, precision, buf, bufSize);
  }
}
