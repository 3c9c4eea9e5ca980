// One plug-in parameter: its kind, range, shape, display and plain value.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

// Threads: kind, names, unit label and display texts are set while the
// plug-in is constructed and only read afterwards. Range, step, shape and
// value may change later (a plug-in re-ranges a parameter under its mutex)
// and are atomics, so the drawing thread and a host's lock-free calls read
// them without the plug-in mutex; a reader racing a re-range may see old and
// new fields mixed for one read, never a torn number.
class IParam {
 public:
  enum EParamType { kTypeNone, kTypeBool, kTypeInt, kTypeEnum, kTypeDouble };

  // A double shows as many decimals as its step has, up to this many.
  static constexpr int kMaxDisplayPrecision = 6;

  IParam() = default;
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // ---- Declaration (construction thread, or under the plug-in mutex) ----

  // On/off: a two-valued enumeration with display texts "off" and "on".
  void InitBool(const char* name, bool defaultValue, const char* label = "", const char* group = "");
  // Integer values 0 to nEnums - 1, step 1.
  void InitEnum(const char* name, int defaultValue, int nEnums, const char* label = "",
                const char* group = "");
  // Integer values minVal to maxVal, step 1.
  void InitInt(const char* name, int defaultValue, int minVal, int maxVal, const char* label = "",
               const char* group = "");
  // Makes the parameter a double when it has no kind yet (a parameter keeps
  // its first kind when declared again). Value and default = defaultValue;
  // the maximum is raised to minVal + step when it lies below that; the
  // display precision follows the step; a shape of 0 keeps the shape.
  void InitDouble(const char* name, double defaultValue, double minVal, double maxVal, double step,
                  const char* label = "", const char* group = "", double shape = 1.0);

  // The exponent between normalised and plain values (plain = min + n^shape
  // * (max - min)); 0 keeps the current shape.
  void SetShape(double shape);
  // The text shown for a value (replaces an earlier text for that value).
  void SetDisplayText(int value, const char* text);
  // Show the value with its sign flipped (the stored value is unchanged).
  void NegateDisplay() { mNegateDisplay = true; }
  void SetCanAutomate(bool canAutomate) { mCanAutomate = canAutomate; }

  // ---- Values (any thread; writers hold the plug-in mutex) ----

  // Plain value, in the parameter's unit.
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  // On from 0.5 up.
  bool Bool() const { return Value() >= 0.5; }
  // Plain value truncated towards zero (saturating at the int range).
  int Int() const;
  // Linear gain of a value in dB: exp(value * 0.1151292546497).
  double DBToAmp() const;

  // Stores a plain value clamped to [min, max]. A value that is not a number
  // is not stored: the parameter keeps its value.
  void Set(double value);
  // Stores min + n^shape * (max - min), rounded to the step for the integer
  // kinds (never for a double), capped at the maximum. n is clamped to
  // [0, 1] first (hosts hand in anything); a NaN n stores nothing.
  void SetNormalized(double normalizedValue);

  // The current value clamped to [min, max], then ((v - min) / (max - min))
  // ^ (1 / shape): 0 to 1.
  double GetNormalized() const { return GetNormalized(Value()); }
  // The same for any plain value.
  double GetNormalized(double nonNormalizedValue) const;
  // min + n^shape * (max - min) for n clamped to [0, 1]; no rounding.
  double GetNonNormalized(double normalizedValue) const;

  // ---- Description ----

  EParamType Type() const { return mType; }
  const char* GetNameForHost() const { return mName.c_str(); }
  const char* GetGroupForHost() const { return mGroup.c_str(); }
  // The unit label as declared.
  const char* GetLabel() const { return mLabel.c_str(); }
  // The unit label, or "" while the current value shows a display text.
  const char* GetLabelForHost() const;
  double GetMin() const { return mMin.load(std::memory_order_relaxed); }
  double GetMax() const { return mMax.load(std::memory_order_relaxed); }
  double GetStep() const { return mStep.load(std::memory_order_relaxed); }
  double GetDefault() const { return mDefault.load(std::memory_order_relaxed); }
  double GetShape() const { return mShape.load(std::memory_order_relaxed); }
  // Decimals a double shows: 0 to kMaxDisplayPrecision.
  int GetPrecision() const { return mDisplayPrecision.load(std::memory_order_relaxed); }
  bool GetCanAutomate() const { return mCanAutomate; }
  bool DisplayIsNegated() const { return mNegateDisplay; }

  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  // The text for a value, or null when it has none.
  const char* GetDisplayText(int value) const;
  // The idx-th text in declaration order and its value; null past the end.
  const char* GetDisplayTextAtIdx(int idx, int* pValue = nullptr) const;

  // The current value as shown: its display text (for the integer part of
  // the value) when it has one and withDisplayText is set, else the number
  // (negated when the display is negated) with "%.*f" at the display
  // precision, or as a whole number when the precision is 0. Writes at most
  // bufSize bytes, always terminated.
  void GetDisplayForHost(char* buf, int bufSize, bool withDisplayText = true) const {
    GetDisplayForHost(Value(), false, buf, bufSize, withDisplayText);
  }
  // The same for a given value, plain or normalised.
  void GetDisplayForHost(double value, bool normalized, char* buf, int bufSize,
                         bool withDisplayText = true) const;

 private:
  static void AssignIfChanged(std::string& dst, const char* src);

  EParamType mType = kTypeNone;
  std::atomic<double> mValue{0.0};
  std::atomic<double> mMin{0.0};
  std::atomic<double> mMax{1.0};
  std::atomic<double> mStep{1.0};
  std::atomic<double> mDefault{0.0};
  std::atomic<double> mShape{1.0};
  std::atomic<int> mDisplayPrecision{0};
  bool mNegateDisplay = false;
  bool mCanAutomate = true;
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  std::vector<std::pair<int, std::string>> mDisplayTexts;
};
