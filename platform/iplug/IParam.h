// One plug-in parameter: its kind, range, shape, display and plain value.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

// Threads: kind, names, unit label and display texts are set while the
// plug-in is constructed and only read afterwards. Value, range, step,
// default and shape may change later; they are published together, so that
// the drawing thread and a host's lock-free calls, which read them without
// the plug-in mutex, always see a value with the range it was stored under.
// A re-range that moves the value into the new range is one change: no
// reader ever sees the old range with the new value, or the new range with
// the old value. Writers are serialised by the plug-in mutex (or run while
// the plug-in is constructed); readers never wait for them.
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
  // Puts a new range in force and keeps the knob position: the value moves
  // to where its normalised value under the old range lies in the new one
  // (rounded and capped as SetNormalized does); when minimum, maximum and
  // shape stay as they are, the value stays exactly. Step, display precision
  // and default as InitDouble sets them; a shape of 0 keeps the shape.
  // Readers see the old range with the old value or the new range with the
  // new value, nothing in between.
  void Rerange(double minVal, double maxVal, double step, double defaultValue, double shape);
  // The text shown for a value (replaces an earlier text for that value).
  void SetDisplayText(int value, const char* text);
  // Show the value with its sign flipped (the stored value is unchanged).
  void NegateDisplay() { mNegateDisplay = true; }
  void SetCanAutomate(bool canAutomate) { mCanAutomate = canAutomate; }

  // ---- Values (any thread; writers hold the plug-in mutex) ----

  // Plain value, in the parameter's unit.
  double Value() const { return Load().mValue; }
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
  double GetNormalized() const;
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
  double GetMin() const { return Load().mMin; }
  double GetMax() const { return Load().mMax; }
  double GetStep() const { return Load().mStep; }
  double GetDefault() const { return Load().mDefault; }
  double GetShape() const { return Load().mShape; }
  // Decimals a double shows: 0 to kMaxDisplayPrecision.
  int GetPrecision() const { return Load().mDisplayPrecision; }
  bool GetCanAutomate() const { return mCanAutomate; }
  bool DisplayIsNegated() const { return mNegateDisplay; }

  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  // The text for a value, or null when it has none.
  const char* GetDisplayText(int value) const;
  // The idx-th text in declaration order and its value; null past the end.
  const char* GetDisplayTextAtIdx(int idx, int* pValue = nullptr) const;

  // The current value as shown: its display text (for the integer part of
  // the value) when it has one and withDisplayText is set, else the number
  // (negated when the display is negated) as "%.*f" writes it at the display
  // precision in the "C" locale, or as the nearest whole number when the
  // precision is 0. Always with a decimal point, whatever locale the host
  // process has set. Writes at most bufSize bytes, always terminated.
  void GetDisplayForHost(char* buf, int bufSize, bool withDisplayText = true) const;
  // The same for a given plain value, or for the value that storing a
  // normalised value (SetNormalized) would give: a list shows the text of
  // the value it would then hold.
  void GetDisplayForHost(double value, bool normalized, char* buf, int bufSize,
                         bool withDisplayText = true) const;
  // A value typed in or handed back as text, as a plain value: a display
  // text (in any case) names its value; any other text must be a number in
  // the "C" locale's spelling (a decimal point, whatever the process's
  // locale), optionally followed by the unit label, with blanks around
  // either. A number is negated when the display is. False, leaving *pValue
  // as it was, for a text that is neither, for a number followed by anything
  // else ("-20,5" is not -20) and for a number that is not finite.
  bool ParseDisplay(const char* text, double* pValue) const;

 private:
  // Everything that may change after construction, as one set.
  struct Numbers {
    double mValue = 0.0;
    double mMin = 0.0;
    double mMax = 1.0;
    double mStep = 1.0;
    double mDefault = 0.0;
    double mShape = 1.0;
    int mDisplayPrecision = 0;

    // Range, step (with the display precision) and default as InitDouble
    // declares them; the value is left as it is.
    void SetRange(double minVal, double maxVal, double step, double defaultValue, double shape);
    double Normalized(double plainValue) const;
    double NonNormalized(double normalizedValue) const;
    // What SetNormalized stores for n.
    double StoredValueOf(double normalizedValue, EParamType type) const;
  };
  // One copy of the set, each number an atomic of its own.
  struct NumbersCopy {
    std::atomic<double> mValue{0.0};
    std::atomic<double> mMin{0.0};
    std::atomic<double> mMax{1.0};
    std::atomic<double> mStep{1.0};
    std::atomic<double> mDefault{0.0};
    std::atomic<double> mShape{1.0};
    std::atomic<int> mDisplayPrecision{0};

    Numbers Load() const;
    void Store(const Numbers& numbers);
  };

  static void AssignIfChanged(std::string& dst, const char* src);
  // plainValue as shown under the numbers n (one set, so that value and
  // precision belong together).
  void Display(const Numbers& n, double plainValue, char* buf, int bufSize, bool withDisplayText) const;
  // A consistent set: the copy the version names, read again when a writer
  // changed it meanwhile.
  Numbers Load() const;
  // Writers only, one at a time: readers move to the other copy while one
  // copy is rewritten, then back, so a reader never waits.
  void Publish(const Numbers& numbers);

  EParamType mType = kTypeNone;
  NumbersCopy mCopies[2];
  // Counts publications; readers use the copy of its lowest bit.
  std::atomic<unsigned> mVersion{0};
  bool mNegateDisplay = false;
  bool mCanAutomate = true;
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  std::vector<std::pair<int, std::string>> mDisplayTexts;
};
