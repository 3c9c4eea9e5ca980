// A host control of a process: what the host shows, automates and stores for
// one setting of the plug-in.
//
// The control value is the host's side: a normalised position from 0 to 1,
// the value that automation writes and a session stores. A control converts
// it to the plug-in's side, either a discrete value (a list position, an
// integer, off/on) or a continuous value in the setting's plain units. Every
// control has both: a discrete control's continuous value is its discrete
// value, a continuous control's discrete value is its continuous value
// rounded.
//
// The value may be written and read from any thread (the host's automation,
// the editor, the audio thread); the latest write wins. Everything else is
// fixed at construction.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/rtas/PlugInTypes.h"

// What a host lists a control as.
enum EControlKind : int32_t {
  eControlKind_OnOff = 0,
  eControlKind_List = 1,
  eControlKind_Discrete = 2,
  eControlKind_Linear = 3,
};

class CPluginControl {
 public:
  // `names`: the control's name in several lengths, longest first, separated
  // by line feeds, as the host picks one to fit its display.
  CPluginControl(OSType id, const char* names, bool automatable);
  virtual ~CPluginControl() = default;
  CPluginControl(const CPluginControl&) = delete;
  CPluginControl& operator=(const CPluginControl&) = delete;

  OSType GetID() const { return mID; }
  const std::string& GetNames() const { return mNames; }
  bool IsAutomatable() const { return mAutomatable; }
  virtual EControlKind GetKind() const = 0;

  // Normalised control value, 0 to 1.
  double GetValue() const { return mValue.load(std::memory_order_relaxed); }
  // Clamps to 0..1; a NaN leaves the value as it was.
  void SetValue(double value);
  double GetDefaultValue() const { return mDefaultValue; }

  // Number of discrete positions; 0 for a continuous control.
  virtual int32_t GetNumSteps() const = 0;
  // Range of the plug-in's side: discrete positions or plain units.
  virtual double GetMinimum() const = 0;
  virtual double GetMaximum() const = 0;

  int32_t GetDiscrete() const { return ConvertValueToDiscrete(GetValue()); }
  double GetContinuous() const { return ConvertValueToContinuous(GetValue()); }

  // Conversions between the control value and the plug-in's side. A value
  // outside the range is clamped to it; a discrete control rounds a
  // continuous value to the nearest position.
  virtual int32_t ConvertValueToDiscrete(double value) const;
  virtual double ConvertValueToContinuous(double value) const;
  double ConvertDiscreteToValue(int32_t discrete) const;
  double ConvertContinuousToValue(double continuous) const;

  // Whether the editor holds the control (see CProcess::TouchControl).
  bool IsTouched() const { return mTouched.load(std::memory_order_relaxed); }
  void SetTouched(bool touched) { mTouched.store(touched, std::memory_order_relaxed); }

  // The text the host shows for a control value, cut to `size` bytes.
  virtual void GetValueString(double value, char* text, int32_t size) const = 0;

 protected:
  // Sets the default and the current value; derived constructors call it
  // once their range is known.
  void SetDefaultValue(double value);

 private:
  OSType mID;
  std::string mNames;
  bool mAutomatable;
  double mDefaultValue = 0.0;
  std::atomic<double> mValue{0.0};
  std::atomic<bool> mTouched{false};
};
