// A plug-in with the product's eleven parameters and configuration and no
// DSP: it records what the framework calls on it.
#pragma once

#include <string>
#include <vector>

#include "iplug/IPlugHeadless.h"

namespace testplug {

// Index order is the parameter index used everywhere here: kNumParams (eleven) sizes the base
// constructor's parameter table, bounds every loop over parameters, and gives the order AllChanges
// expects.
enum EParams {
  kInputGain,
  kModelType,
  kThreshold,
  kRatio,
  kAttack,
  kRelease,
  kOutputGain,
  kOversampling,
  kAnalogEmulation,
  kSidechainFilter,
  kExternalSidechain,
  kNumParams
};

constexpr int kUniqueID = 0x4B78546D;  // KxTm
constexpr int kMfrID = 0x4B6C7678;     // Klvx
constexpr int kVersion = 0x00010401;

// The product's eleven parameters, as its constructor declares them.
inline void DeclareProductParams(IPlugBase& plug) {
  // InitDouble here takes name, default, minimum, maximum, step, unit, group and shape. Input
  // Gain, for example, defaults to 0 dB within -60..30 dB in 0.1 dB steps.
  plug.GetParam(kInputGain)->InitDouble("Input Gain", 0.0, -60.0, 30.0, 0.1, "dB", "", 1.0);
  plug.GetParam(kInputGain)->SetShape(1.0);
  // Three enum values, indexed 0..2, each given a display text below. A typed prompt answer can
  // pick a value by one of these texts as well as by its number.
  plug.GetParam(kModelType)->InitEnum("Model Type", 0, 3, "", "");
  plug.GetParam(kModelType)->SetDisplayText(0, "VCA");
  plug.GetParam(kModelType)->SetDisplayText(1, "FET");
  plug.GetParam(kModelType)->SetDisplayText(2, "OPTO");
  plug.GetParam(kThreshold)->InitDouble("Threshold", 0.0, -60.0, 0.0, 0.1, "dB", "", 1.0);
  // Only Threshold, Attack and Release get a shape of 2.0; the gains and Ratio set 1.0 explicitly.
  plug.GetParam(kThreshold)->SetShape(2.0);
  plug.GetParam(kRatio)->InitDouble("Ratio", 1.0, 1.0, 20.0, 1.0, " : 1", "", 1.0);
  plug.GetParam(kRatio)->SetShape(1.0);
  plug.GetParam(kAttack)->InitDouble("Attack", 0.02, 0.02, 0.8, 0.01, "ms", "", 1.0);
  plug.GetParam(kAttack)->SetShape(2.0);
  plug.GetParam(kRelease)->InitDouble("Release", 50.0, 50.0, 1200.0, 0.1, "ms", "", 1.0);
  plug.GetParam(kRelease)->SetShape(2.0);
  plug.GetParam(kOutputGain)->InitDouble("Output Gain", 0.0, -60.0, 30.0, 0.1, "dB", "", 1.0);
  plug.GetParam(kOutputGain)->SetShape(1.0);
  plug.GetParam(kOversampling)->InitBool("Oversampling", true, "", "");
  plug.GetParam(kAnalogEmulation)->InitBool("Analog Emulation", true, "", "");
  plug.GetParam(kSidechainFilter)->InitDouble("Sidechain Filter", 20.0, 20.0, 500.0, 10.0, "Hz", "", 1.0);
  plug.GetParam(kExternalSidechain)->InitBool("External Sidechain", false, "", "");
}

class TestPlug : public IPlugHeadless {
 public:
  // The channel string lists six I/O configurations in a fixed order. MakeDefaultPreset comes
  // after DeclareProductParams so the preset is built once every parameter holds its declared
  // default.
  TestPlug()
      : IPlugHeadless(IPlugInstanceInfo(), kNumParams, "1-1 2-1 3-1 2-2 3-2 4-2", 1,
                      "KalvexTrimodyne", "", "Kalvex", kVersion, kUniqueID, kMfrID, 0, false,
                      false, false, 2) {
    DeclareProductParams(*this);
    MakeDefaultPreset("-", 1);
  }

  // Each call appends "change N", so a test can compare mEvents with AllChanges() to check that a
  // restore touched every parameter in index order.
  void OnParamChange(int paramIdx) override {
    mEvents.push_back("change " + std::to_string(paramIdx));
  }

  // The base class runs first, then the parameter is read back. The event therefore records the
  // value the parameter actually holds at that moment, which can differ from normalizedValue.
  void InformHostOfParamChange(int idx, double normalizedValue) override {
    IPlugHeadless::InformHostOfParamChange(idx, normalizedValue);
    // What the host would read back at this moment.
    mEvents.push_back("inform " + std::to_string(idx) + " " +
                      std::to_string(GetParam(idx)->GetNormalized()));
  }

  // Takes real values, not normalised ones, in index order. values must hold at least kNumParams
  // entries, since it is indexed without a bounds check.
  void SetAll(const std::vector<double>& values) {
    for (int i = 0; i < kNumParams; ++i) GetParam(i)->Set(values[static_cast<size_t>(i)]);
  }

  // Returns real values in index order, the same layout SetAll takes, so the two can round-trip a
  // state.
  std::vector<double> Values() const {
    std::vector<double> values;
    for (int i = 0; i < kNumParams; ++i) values.push_back(GetParam(i)->Value());
    return values;
  }

  // Grows with every recorded call and is never cleared by this class.
  std::vector<std::string> mEvents;
};

// The OnParamChange events a restore must produce: every parameter, in order.
inline std::vector<std::string> AllChanges() {
  // Builds "change 0" through "change 10", the exact sequence OnParamChange appends when every
  // parameter changes once in order.
  std::vector<std::string> events;
  for (int i = 0; i < kNumParams; ++i) events.push_back("change " + std::to_string(i));
  return events;
}

}  // namespace testplug
