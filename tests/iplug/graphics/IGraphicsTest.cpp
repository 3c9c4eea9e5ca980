/*
 * Tests IGraphics and IControl against a headless TestPlug, with no window or drawing. They cover
 * attaching controls by index and ignoring bad indices, and values from the plug-in that are
 * clamped to 0..1 and whose first value becomes the default. They also check the dirty flag that
 * lasts over two repaints, user input passed on to the parameter and the host, and gray-out
 * blending. The rest cover parameter broadcasts to bound controls, the plug-in owning the editor
 * and its controls, and a last-clicked parameter that is read once. TestControl counts its
 * destructions in gDestroyed, and PreparedGraphics counts its PrepDraw calls.
 */
#include "iplug/graphics/IGraphics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "TestPlug.h"
#include "iplug/graphics/IControl.h"

namespace {

using namespace testplug;

// Shared by all tests; the ownership test resets it first so that its expected count of 3 covers
// only its own scope.
int gDestroyed = 0;

// The smallest concrete control: Draw reports success without painting, and the destructor bumps
// gDestroyed so ownership can be observed.
class TestControl : public IControl {
 public:
  using IControl::IControl;
  ~TestControl() override { ++gDestroyed; }
  bool Draw(IGraphics*) override { return true; }
};

// Counting PrepDraw lets the ownership test confirm that AttachGraphics prepares the editor
// exactly once.
class PreparedGraphics : public IGraphics {
 public:
  using IGraphics::IGraphics;
  void PrepDraw() override { ++mPrepared; }
  int mPrepared = 0;
};

TEST(IGraphics, AttachControlReturnsIndicesAndOutOfRangeIsIgnored) {
  TestPlug plug;
  IGraphics graphics(&plug, 552, 200, 30);
  EXPECT_EQ(graphics.Width(), 552);
  EXPECT_EQ(graphics.Height(), 200);
  EXPECT_EQ(graphics.FPS(), 30);
  EXPECT_EQ(graphics.GetPlug(), &plug);
  for (int i = 0; i < 3; ++i) {
    // Each rectangle is shifted by i, so control 1 can later be told apart by IRECT(1, 0, 6, 126).
    EXPECT_EQ(graphics.AttachControl(new TestControl(&plug, IRECT(i, 0, i + 5, 126))), i);
  }
  // A null control is rejected with -1 and takes no index, so the count stays at 3.
  EXPECT_EQ(graphics.AttachControl(nullptr), -1);
  EXPECT_EQ(graphics.NControls(), 3);
  EXPECT_EQ(graphics.GetControl(1)->GetRECT(), IRECT(1, 0, 6, 126));
  // With no separate target rectangle given, the target equals the drawing rectangle.
  EXPECT_EQ(graphics.GetControl(1)->GetTargetRECT(), IRECT(1, 0, 6, 126));
  EXPECT_EQ(graphics.GetControl(3), nullptr);
  EXPECT_EQ(graphics.GetControl(-1), nullptr);

  graphics.SetControlFromPlug(2, 0.5);
  EXPECT_EQ(graphics.GetControl(2)->GetValue(), 0.5);
  // 1 << 30 checks that a far out-of-range index is ignored like -1 and 3.
  for (int bad : {-1, 3, 1 << 30}) graphics.SetControlFromPlug(bad, 0.7);  // ignored
  // Controls 0 and 1 never got a plug value, so their default keeps the unset value -1.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(graphics.GetControl(i)->GetDefaultValue(), -1.0);
}

TEST(IControl, FirstValueFromPlugBecomesDefaultAndValuesStayWithinZeroToOne) {
  TestPlug plug;
  TestControl meter(&plug, IRECT(14, 16, 19, 142));
  EXPECT_LT(meter.GetDefaultValue(), 0.0);
  meter.SetValueFromPlug(0.3);
  EXPECT_EQ(meter.GetDefaultValue(), 0.3);
  // A new value is painted on two successive repaints, then the control is clean.
  EXPECT_TRUE(meter.IsDirty());
  meter.SetClean();
  EXPECT_TRUE(meter.IsDirty());
  meter.SetClean();
  EXPECT_FALSE(meter.IsDirty());
  meter.SetValueFromPlug(0.3);
  EXPECT_FALSE(meter.IsDirty()) << "an unchanged value is not redrawn";

  struct Case {
    double in;
    double value;
    bool dirty;
  };
  // Each case starts from a fully clean control. 1.7 clamps to 1.0 and is dirty because the
  // control showed 0.8. 1.3 also clamps to 1.0, which is already shown, so it stays clean. NaN
  // becomes 0.0 and is dirty. -0.2 clamps to that same 0.0 and stays clean.
  const Case cases[] = {{0.8, 0.8, true},
                        {1.7, 1.0, true},
                        {1.3, 1.0, false},  // clamped to what it already shows
                        {std::numeric_limits<double>::quiet_NaN(), 0.0, true},
                        {-0.2, 0.0, false}};
  for (const Case& c : cases) {
    // Two SetClean calls are needed because a change stays dirty through two repaints.
    meter.SetClean();
    meter.SetClean();
    meter.SetValueFromPlug(c.in);
    EXPECT_EQ(meter.GetValue(), c.value) << c.in;
    EXPECT_EQ(meter.IsDirty(), c.dirty) << c.in;
  }
  // Only the first plug value sets the default; later ones never replace it.
  EXPECT_EQ(meter.GetDefaultValue(), 0.3);
}

TEST(IControl, UserInputReachesThePlugIn) {
  TestPlug plug;
  TestControl knob(&plug, IRECT(66, 78, 122, 145), kThreshold);
  TestControl label(&plug, IRECT(440, 180, 450, 210));
  knob.SetValueFromUserInput(0.5);
  // For kThreshold the test expects a normalised 0.5 to give -45 and 1.0 to give 0.
  EXPECT_EQ(plug.GetParam(kThreshold)->Value(), -45.0);
  ASSERT_EQ(plug.GetHostCalls().size(), 1u);
  knob.SetValueFromUserInput(0.5);
  EXPECT_EQ(plug.GetHostCalls().size(), 1u) << "the same value again passes nothing on";
  // 1.25 is clamped to 1.0 before it is passed on, so the host call and the parameter both see the
  // clamped value.
  knob.SetValueFromUserInput(1.25);
  EXPECT_EQ(knob.GetValue(), 1.0);
  EXPECT_EQ(plug.GetHostCalls().back().mNormalizedValue, 1.0);
  EXPECT_EQ(plug.GetParam(kThreshold)->Value(), 0.0);

  plug.ClearHostCalls();
  label.SetValueFromUserInput(0.5);  // no parameter: nothing to pass on
  // Clearing the dirty flag must not reach the host either.
  knob.SetDirty(false);
  EXPECT_TRUE(plug.GetHostCalls().empty());
}

TEST(IControl, GrayOutStoresAFlagAndDimsTheBlend) {
  TestPlug plug;
  // The control is built with weight 0.75 and the clobber method. Graying out swaps in
  // kGrayedWeight but keeps the method, and ungraying restores 0.75.
  TestControl knob(&plug, IRECT(), kRatio, IChannelBlend(IChannelBlend::kBlendClobber, 0.75f));
  EXPECT_FALSE(knob.IsGrayed());
  knob.SetClean();
  knob.GrayOut(true);
  EXPECT_TRUE(knob.IsGrayed());
  EXPECT_TRUE(knob.IsDirty());
  EXPECT_EQ(knob.GetBlend().mWeight, IControl::kGrayedWeight);
  EXPECT_EQ(knob.GetBlend().mMethod, IChannelBlend::kBlendClobber);
  knob.GrayOut(false);
  EXPECT_FALSE(knob.IsGrayed());
  EXPECT_EQ(knob.GetBlend().mWeight, 0.75f);
}

TEST(IGraphics, ParameterValuesReachEveryBoundControl) {
  TestPlug plug;
  IGraphics graphics(&plug, 100, 100, 30);
  const int a = graphics.AttachControl(new TestControl(&plug, IRECT(), kInputGain));
  const int b = graphics.AttachControl(new TestControl(&plug, IRECT(), kInputGain));
  const int other = graphics.AttachControl(new TestControl(&plug, IRECT(), kOutputGain));
  // With the flag false the plain value -15 is normalised by the parameter to 0.5; with true the
  // value is used as given.
  graphics.SetParameterFromPlug(kInputGain, -15.0, false);  // plain: normalised by the parameter
  EXPECT_EQ(graphics.GetControl(a)->GetValue(), 0.5);
  EXPECT_EQ(graphics.GetControl(b)->GetValue(), 0.5);
  // A default still at -1 shows that the kOutputGain control never received anything.
  EXPECT_EQ(graphics.GetControl(other)->GetDefaultValue(), -1.0);
  graphics.SetParameterFromPlug(kInputGain, 0.25, true);
  EXPECT_EQ(graphics.GetControl(a)->GetValue(), 0.25);
  // kNumParams and -1 are both outside the parameter range and change nothing.
  graphics.SetParameterFromPlug(kNumParams, 0.9, true);  // not a parameter: ignored
  graphics.SetParameterFromPlug(-1, 0.9, true);
  EXPECT_EQ(graphics.GetControl(a)->GetValue(), 0.25);

  for (int i = 0; i < graphics.NControls(); ++i) graphics.GetControl(i)->SetClean();
  graphics.SetAllControlsDirty();
  for (int i = 0; i < graphics.NControls(); ++i) EXPECT_TRUE(graphics.GetControl(i)->IsDirty());
}

TEST(IGraphics, AttachGraphicsShowsParametersAndThePlugInOwnsTheEditor) {
  gDestroyed = 0;
  {
    TestPlug plug;
    // Allocated on the heap because the plug-in takes ownership of the editor and deletes it.
    auto* pGraphics = new PreparedGraphics(&plug, 552, 200, 30);
    const int gain = pGraphics->AttachControl(new TestControl(&plug, IRECT(), kInputGain));
    const int model = pGraphics->AttachControl(new TestControl(&plug, IRECT(), kModelType));
    const int meter = pGraphics->AttachControl(new TestControl(&plug, IRECT()));
    EXPECT_EQ(plug.GetGUI(), nullptr);
    // Attaching pushes each bound parameter's normalised value into its controls, where it also
    // becomes the default; 2/3 is the input gain's initial normalised value. The meter has no
    // parameter and keeps a negative default.
    plug.AttachGraphics(pGraphics);
    EXPECT_EQ(plug.GetGUI(), pGraphics);
    EXPECT_EQ(pGraphics->mPrepared, 1);
    EXPECT_DOUBLE_EQ(pGraphics->GetControl(gain)->GetValue(), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(pGraphics->GetControl(gain)->GetDefaultValue(), 2.0 / 3.0);
    EXPECT_EQ(pGraphics->GetControl(model)->GetValue(), 0.0);
    EXPECT_LT(pGraphics->GetControl(meter)->GetDefaultValue(), 0.0);

    // A preset restore redraws the parameter controls.
    plug.GetParam(kInputGain)->Set(-60.0);
    // Restoring preset 0 brings the parameter back to its preset value, so the control shows 2/3
    // again.
    plug.RestorePreset(0);
    EXPECT_DOUBLE_EQ(pGraphics->GetControl(gain)->GetValue(), 2.0 / 3.0);
    plug.GetParam(kInputGain)->Set(-60.0);
    // This pushes the current -60 to the controls, which normalises to 0.0.
    plug.RedrawParamControls();
    EXPECT_EQ(pGraphics->GetControl(gain)->GetValue(), 0.0);

    // Passing null neither replaces the editor nor destroys anything.
    plug.AttachGraphics(nullptr);
    EXPECT_EQ(plug.GetGUI(), pGraphics);
    EXPECT_EQ(gDestroyed, 0);
  }
  // Leaving the scope destroys the plug-in, which deletes the editor, which deletes its three
  // controls.
  EXPECT_EQ(gDestroyed, 3) << "the plug-in deletes its editor, the editor its controls";
}

TEST(IGraphics, LastClickedParamIsReadOnce) {
  TestPlug plug;
  IGraphics graphics(&plug, 10, 10, 30);
  EXPECT_EQ(graphics.GetLastClickedParamForPTAutomation(), -1);
  graphics.SetLastClickedParam(kRatio);
  EXPECT_EQ(graphics.GetLastClickedParamForPTAutomation(), kRatio);
  // Reading the value clears it back to -1.
  EXPECT_EQ(graphics.GetLastClickedParamForPTAutomation(), -1);
}

}  // namespace
