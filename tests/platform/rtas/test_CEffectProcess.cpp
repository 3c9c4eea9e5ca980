// A process's controls as the framework adds and changes them: numbering,
// the process's own changes, touch and release, and the master bypass.
#include <gtest/gtest.h>

#include "tests/platform/rtas/ProbeProcess.h"

namespace {

TEST(CEffectProcess, ControlsAreNumberedFromOneInTheOrderAdded) {
  ProbeProcess process;
  EXPECT_EQ(process.GetNumControls(), 0);
  // A null control is not added and gets index 0, which is never a valid control index because
  // numbering starts at 1.
  EXPECT_EQ(process.AddControl(nullptr), 0);
  process.EffectInit();
  EXPECT_EQ(process.GetNumControls(), 3);
  EXPECT_EQ(process.GetControl(1)->GetID(), MakeOSType("bypa"));
  EXPECT_EQ(process.GetControl(3)->GetID(), MakeOSType("step"));
  // Index 0, one past the count, and negative indices including INT32_MIN all give null.
  for (int32_t index : {0, 4, -1, INT32_MIN}) EXPECT_EQ(process.GetControl(index), nullptr);
  EXPECT_EQ(process.AddControl(new CPluginControl_OnOff(MakeOSType("more"), "More", false, true)), 4);
}

TEST(CEffectProcess, ItsOwnControlChangesDoNotComeBackToTheAlgorithm) {
  // Clears the shared record so that updates holds only this test's calls.
  Probe() = ProbeRecord();
  ProbeProcess process;
  process.EffectInit();
  // On the -24..24 gain, 0.75 maps to -24 + 0.75 × 48 = 12. A change made by the process itself
  // does not reach UpdateControlValueInAlgorithm, as the empty updates list shows.
  EXPECT_EQ(process.SetControlValue(2, 0.75), kNoErr);
  EXPECT_DOUBLE_EQ(process.GetControl(2)->GetContinuous(), 12.0);
  EXPECT_EQ(process.SetControlValue(9, 0.75), kPlugInErr_BadArgument);
  EXPECT_TRUE(Probe().updates.empty());

  EXPECT_EQ(process.TouchControl(2), kNoErr);
  EXPECT_TRUE(process.IsControlTouched(2));
  EXPECT_FALSE(process.IsControlTouched(3));
  EXPECT_EQ(process.ReleaseControl(2), kNoErr);
  EXPECT_FALSE(process.IsControlTouched(2));
  // Touch and release accept only indices 1..count and report a bad argument outside that range;
  // IsControlTouched simply answers false.
  EXPECT_EQ(process.TouchControl(0), kPlugInErr_BadArgument);
  EXPECT_EQ(process.ReleaseControl(4), kPlugInErr_BadArgument);
  EXPECT_FALSE(process.IsControlTouched(-3));
}

TEST(CEffectProcess, TheMasterBypassIsTheDeclaredControlsSwitch) {
  ProbeProcess process;
  EXPECT_FALSE(process.IsBypassed());  // no controls yet
  process.EffectInit();
  EXPECT_EQ(process.GetMasterBypassControlIndex(), 1);
  EXPECT_FALSE(process.IsBypassed());
  process.SetControlValue(1, 1.0);
  EXPECT_TRUE(process.IsBypassed());
  // A declaration without a control behind it means no bypass.
  process.DefineMasterBypassControlIndex(99);
  EXPECT_FALSE(process.IsBypassed());
  process.DefineMasterBypassControlIndex(0);
  EXPECT_FALSE(process.IsBypassed());
  // The discrete value of another kind of control counts as well.
  process.DefineMasterBypassControlIndex(3);
  // Step spans 0..4, so the value is scaled by 4 and rounded: 0.1 gives 0.4, which rounds to 0,
  // and 0.3 gives 1.2, which rounds to 1 and reads as bypassed.
  process.SetControlValue(3, 0.1);  // position 0
  EXPECT_FALSE(process.IsBypassed());
  process.SetControlValue(3, 0.3);  // position 1
  EXPECT_TRUE(process.IsBypassed());
}

TEST(CEffectProcess, DefaultsBeforeTheHostBindsIt) {
  ProbeProcess process;
  // Before EffectInit the queries answer zero and false, and control queries fail because there
  // are no controls yet.
  EXPECT_EQ(process.GetSampleRate(), 0);
  EXPECT_EQ(process.GetNumInputs(), 0);
  EXPECT_FALSE(process.IsSidechainConnected());
  bool automatable = true;
  EXPECT_EQ(process.IsControlAutomatable(1, &automatable), kPlugInErr_BadArgument);
  PlainProcess plain;
  int32_t n = -1;
  OSType id = 0;
  int32_t size = 0;
  bool equal = false;
  // The base process has no chunks: GetNumChunks reports 0 and every other chunk call answers
  // bad-chunk, even when handed null chunk pointers.
  EXPECT_EQ(plain.GetNumChunks(&n), kNoErr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(plain.GetIndexedChunkID(1, &id), kPlugInErr_BadChunk);
  EXPECT_EQ(plain.GetChunkSize(1, &size), kPlugInErr_BadChunk);
  EXPECT_EQ(plain.GetChunk(1, nullptr), kPlugInErr_BadChunk);
  EXPECT_EQ(plain.SetChunk(1, nullptr), kPlugInErr_BadChunk);
  EXPECT_EQ(plain.CompareActiveChunk(nullptr, &equal), kPlugInErr_BadChunk);
}

}  // namespace
