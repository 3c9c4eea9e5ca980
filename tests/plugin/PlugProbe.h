// Test access to the plug-in: its models and kept indices, a stand-in editor
// with one plain control per kept index, and the set-up a host does before
// the first block.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "iplug/graphics/IControl.h"
#include "iplug/graphics/IGraphics.h"
#include "plugin/KalvexTrimodyne.h"

namespace plugtest {

class StandInControl : public IControl {
 public:
  using IControl::IControl;
  bool Draw(IGraphics*) override { return false; }
};

class PlugProbe : public KalvexTrimodyne {
 public:
  PlugProbe() : KalvexTrimodyne(IPlugInstanceInfo()) {}

  VintageFETCompressor& FET() { return mFET; }
  VCACompressor& VCA() { return mVCA; }
  VintageOptoCompressor& Opto() { return mOpto; }
  int SampleRate() const { return mSampleRate; }
  int AttackKnobIdx() const { return mAttackKnobIdx; }

  // Counts the parameter changes the framework calls.
  void OnParamChange(int paramIdx) override {
    mParamChanges.push_back(paramIdx);
    KalvexTrimodyne::OnParamChange(paramIdx);
  }
  std::vector<int> mParamChanges;

  // Meters and knobs as controls that only keep their values and flags.
  enum StandIn { kInL, kInR, kOutL, kOutR, kGR, kRatioKnob, kAttackKnob, kReleaseKnob, kNumStandIns };
  IGraphics* AttachStandInEditor() {
    auto* pGraphics = new IGraphics(this, 552, 200, 30);
    for (int i = 0; i < kNumStandIns; ++i) pGraphics->AttachControl(new StandInControl(this, IRECT()));
    mInMeterLIdx = kInL;
    mInMeterRIdx = kInR;
    mOutMeterLIdx = kOutL;
    mOutMeterRIdx = kOutR;
    mGRMeterIdx = kGR;
    mRatioKnobIdx = kRatioKnob;
    mAttackKnobIdx = kAttackKnob;
    mReleaseKnobIdx = kReleaseKnob;
    AttachGraphics(pGraphics);
    return pGraphics;
  }
  double ControlValue(StandIn idx) const { return GetGUI()->GetControl(idx)->GetValue(); }
  bool KnobsGrayed() const {
    const IGraphics* g = GetGUI();
    const bool ratio = g->GetControl(kRatioKnob)->IsGrayed();
    const bool attack = g->GetControl(kAttackKnob)->IsGrayed();
    const bool release = g->GetControl(kReleaseKnob)->IsGrayed();
    EXPECT_TRUE(ratio == attack && attack == release) << "the three knobs grey together";
    return ratio;
  }

  // What a binding does before the first block: the rate, Reset, and every
  // parameter handed to the models (as restoring the factory preset does).
  void SetUpLikeHost(double sampleRate = 48000.0) {
    SetSampleRate(sampleRate);
    Reset();
    for (int i = 0; i < kNumParams; ++i) OnParamChange(i);
    mParamChanges.clear();
  }

  double Normalized(int idx) const { return GetParam(idx)->GetNormalized(); }
  double Value(int idx) const { return GetParam(idx)->Value(); }
  // Stores a value as the framework does, then tells the plug-in.
  void Change(int idx, double plainValue) {
    GetParam(idx)->Set(plainValue);
    OnParamChange(idx);
  }
  void ChangeNormalized(int idx, double normalized) {
    GetParam(idx)->SetNormalized(normalized);
    OnParamChange(idx);
  }
};

}  // namespace plugtest
