// The plug-in's editor as built in its constructor: controls, places, kept
// indices, images, the clicks the selector and switches take, greying of
// the knobs and the meter hand-off, and the picture with every default.
// Built for both columns (the Mac build's knob caption and image lookup).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include "controls/IGainReductionMeter.h"
#include "controls/IPeakMeter.h"
#include "controls/kxKnob.h"
#include "iplug/graphics/IBitmapCache.h"
#include "iplug/graphics/IBitmapControl.h"
#include "iplug/graphics/ICaptionControl.h"
#include "iplug/graphics/IFaderControl.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/graphics/IKnobMultiControl.h"
#include "iplug/graphics/ISwitchControl.h"
#include "iplug/graphics/ISwitchFramesControl.h"
#include "iplug/graphics/ITextControl.h"
#include "lice/lice.h"
#include "plugin/KalvexTrimodyne.h"
#include "variant.h"

namespace {

const IMouseMod kLeft(true, false);

// Gives a test access to the plug-in's kept control indices and lets it drive processing as a host
// would.
class EditorProbe : public KalvexTrimodyne {
 public:
  EditorProbe() : KalvexTrimodyne(IPlugInstanceInfo()) {}
  std::vector<int> KeptIndices() const {
    // The order here matches the expected list {8, 11, 14, 22, 23, 24, 25, 26}: the ratio, attack
    // and release composites, then the four peak meters and the gain-reduction meter.
    return {mRatioKnobIdx, mAttackKnobIdx, mReleaseKnobIdx, mInMeterLIdx,
            mInMeterRIdx,  mOutMeterLIdx,  mOutMeterRIdx,   mGRMeterIdx};
  }
  // What a host does before the first block.
  void SetUpLikeHost() {
    // 48 kHz, 512-frame blocks, preset 0, and two input and two output channels connected, all set
    // before the first block.
    SetSampleRate(48000.0);
    SetBlockSize(512);
    Reset();
    RestorePreset(0);
    SetInputChannelConnections(0, 2, true);
    SetOutputChannelConnections(0, 2, true);
  }
  // One block of a steady sine of peak amplitude `amp` on both channels.
  void Process(double amp, int nFrames = 512) {
    std::vector<double> l(static_cast<size_t>(nFrames)), r(static_cast<size_t>(nFrames));
    // 0.05 radians per sample, continued from mPhase so that consecutive blocks join without a
    // jump in phase.
    for (int i = 0; i < nFrames; ++i) l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = amp * std::sin(0.05 * (mPhase + i));
    mPhase += nFrames;
    double* ins[2] = {l.data(), r.data()};
    // The outputs alias the inputs, so each block is processed in place.
    double* outs[2] = {l.data(), r.data()};
    AttachInputBuffers(0, 2, ins);
    AttachOutputBuffers(0, 2, outs);
    ProcessBuffers(nFrames);
  }
  int mPhase = 0;
};

class EditorLayout : public ::testing::Test {
 protected:
  IGraphics& G() const { return *plug->GetGUI(); }
  IControl* C(int idx) const { return G().GetControl(idx); }
  template <class T>
  T* As(int idx) const {
    // Returns null when the control at idx is not a T.
    return dynamic_cast<T*>(C(idx));
  }
  void Click(int x, int y) {
    G().OnMouseDown(x, y, kLeft);
    G().OnMouseUp(x, y, kLeft);
  }
  LICE_pixel Pixel(int x, int y) const { return LICE_GetPixel(G().GetSurface(), x, y); }

  // Each test builds a fresh plug-in, so parameter changes and clicks never carry over between
  // tests.
  std::unique_ptr<EditorProbe> plug = std::make_unique<EditorProbe>();
};

// The left edges of the five knob columns, in the same order as kKnobParams.
constexpr int kKnobX[5] = {66, 138, 210, 280, 350};
constexpr int kKnobParams[5] = {kThreshold, kRatio, kAttack, kRelease, kSidechainFilter};

TEST_F(EditorLayout, TwentyEightControlsInTheirOrderAndPlaces) {
  ASSERT_NE(plug->GetGUI(), nullptr);
  EXPECT_EQ(G().Width(), 552);
  EXPECT_EQ(G().Height(), 200);
  EXPECT_EQ(G().FPS(), 30);
  ASSERT_EQ(G().NControls(), 28);
  EXPECT_EQ(plug->KeptIndices(), (std::vector<int>{8, 11, 14, 22, 23, 24, 25, 26}));

  // The Mac build places the caption lower: 139 to 157 against 137 to 145.
  const int bottom = kt::kMacBuild ? 157 : 145;
  const int captionTop = kt::kMacBuild ? 139 : 137;
  struct Row {
    int idx;
    const std::type_info& type;
    int param;
    IRECT rect;
  };
  std::vector<Row> rows = {
      {0, typeid(IBitmapControl), -1, IRECT(0, 0, 552, 200)},
      {1, typeid(IFaderControl), kInputGain, IRECT(30, 16, 42, 142)},
      {2, typeid(IFaderControl), kOutputGain, IRECT(524, 16, 536, 142)},
      {18, typeid(ISwitchFramesControl), kModelType, IRECT(426, 82, 472, 124)},
      {19, typeid(ISwitchFramesControl), kOversampling, IRECT(66, 178, 98, 189)},
      {20, typeid(ISwitchControl), kAnalogEmulation, IRECT(116, 178, 177, 189)},
      {21, typeid(ISwitchControl), kExternalSidechain, IRECT(192, 178, 256, 189)},
      {22, typeid(IPeakMeter), -1, IRECT(14, 16, 19, 142)},
      {23, typeid(IPeakMeter), -1, IRECT(22, 16, 27, 142)},
      {24, typeid(IPeakMeter), -1, IRECT(508, 16, 513, 142)},
      {25, typeid(IPeakMeter), -1, IRECT(516, 16, 521, 142)},
      {26, typeid(IGainReductionMeter), -1, IRECT(226, 19, 421, 31)},
      {27, typeid(ITextControl), -1, IRECT(440, 180, 450, 210)},
  };
  for (int k = 0; k < 5; ++k) {
    const int x = kKnobX[k];
    // Each knob takes three consecutive indices starting at 3: the image at 3 + 3k, the caption at
    // 4 + 3k, and the kxKnob composite at 5 + 3k. For example, ratio (k = 1) uses 6, 7 and 8, and
    // 8 is the kept ratio index.
    rows.push_back({3 + 3 * k, typeid(IKnobMultiControl), kKnobParams[k], IRECT(x, 78, x + 56, 134)});
    rows.push_back({4 + 3 * k, typeid(ICaptionControl), kKnobParams[k], IRECT(x, captionTop, x + 56, bottom)});
    rows.push_back({5 + 3 * k, typeid(kxKnob), kKnobParams[k], IRECT(x, 78, x + 56, bottom)});
  }
  for (const Row& row : rows) {
    IControl* c = C(row.idx);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(typeid(*c), row.type) << "index " << row.idx;
    EXPECT_EQ(c->ParamIdx(), row.param) << "index " << row.idx;
    EXPECT_EQ(c->GetRECT(), row.rect) << "index " << row.idx;
  }
  // The composites and the four peak meters have empty target rectangles, which is why mouse
  // lookups at the ratio knob find the image at 6 and never the composite at 8.
  for (int idx : {5, 8, 11, 14, 17, 22, 23, 24, 25}) EXPECT_TRUE(C(idx)->GetTargetRECT().Empty()) << idx;
  EXPECT_EQ(As<ITextControl>(27)->GetTextString(), std::string("v1.4.1"));
  EXPECT_EQ(As<ITextControl>(27)->GetText().mColor, IColor(255, 170, 170, 170));
  // 20 segments, matching the 20 blocks drawn 10 px apart in the expected first frame.
  EXPECT_EQ(As<IGainReductionMeter>(26)->segments, 20);
  EXPECT_EQ(As<ISwitchFramesControl>(18)->GetBitmap().N, 3);
  EXPECT_EQ(As<kxKnob>(8)->GetKnob()->GetBitmap().N, 64);
  // The Mac build takes its images from the bundle by name.
  EXPECT_EQ(std::string(G().GetBundleID()).empty(), !kt::kMacBuild);
}

TEST_F(EditorLayout, EveryControlShowsItsParametersDefault) {
  EXPECT_DOUBLE_EQ(C(1)->GetValue(), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(C(2)->GetValue(), 2.0 / 3.0);
  // A default of 2/3 on a 16 to 142 fader with a 14 px handle gives 112 px of travel, and 16 + (1
  // - 2/3) * 112 ≈ 53.3 puts the handle at 53 to 67.
  EXPECT_EQ(As<IFaderControl>(1)->GetHandleRECT(C(1)->GetValue()), IRECT(30, 53, 42, 67));
  EXPECT_EQ(C(18)->GetValue(), 0.0) << "VCA";
  EXPECT_EQ(C(19)->GetValue(), 1.0) << "oversampling on";
  EXPECT_EQ(C(20)->GetValue(), 1.0) << "analogue emulation on";
  EXPECT_EQ(C(21)->GetValue(), 0.0) << "external sidechain off";
  for (int k = 0; k < 5; ++k) {
    const double v = plug->GetParam(kKnobParams[k])->GetNormalized();
    EXPECT_EQ(C(3 + 3 * k)->GetValue(), v);
    EXPECT_EQ(C(4 + 3 * k)->GetValue(), v);
    // Each knob's current value equals its parameter's normalized default.
    EXPECT_EQ(C(3 + 3 * k)->GetDefaultValue(), v) << "a double click returns here";
  }
}

TEST_F(EditorLayout, ClicksOnTheSelectorAndSwitches) {
  struct Case {
    int x, y, param;
    double value;
  };
  // The cases run in order, and each one depends on the state left by the previous one. The
  // selector is 42 px tall in three 14 px bands from y 82, so y 103, 120 and 83 give 1, 2 and 0.
  // The switches alternate: analogue starts on, so it goes 0 then 1, and sidechain starts off, so
  // it goes 1 then 0. Oversampling picks by height: y 180 and 178 give 0 each time, and y 186 and
  // 188 give 1.
  const Case cases[] = {
      {449, 103, kModelType, 1},        {449, 120, kModelType, 2},       {449, 83, kModelType, 0},
      {117, 179, kAnalogEmulation, 0},  {176, 188, kAnalogEmulation, 1}, {200, 180, kExternalSidechain, 1},
      {255, 188, kExternalSidechain, 0}, {80, 180, kOversampling, 0},    {80, 180, kOversampling, 0},
      {80, 186, kOversampling, 1},      {80, 188, kOversampling, 1},     {66, 178, kOversampling, 0},
  };
  for (const Case& c : cases) {
    Click(c.x, c.y);
    EXPECT_EQ(plug->GetParam(c.param)->Value(), c.value) << c.x << "," << c.y;
  }
}

TEST_F(EditorLayout, OptoGreysTheRatioAttackAndReleaseKnobsThroughTheirComposites) {
  // The first tick paints the editor before the mode change.
  G().Tick();
  Click(449, 120);  // OPTO
  for (int idx : {8, 11, 14}) {
    EXPECT_TRUE(As<kxKnob>(idx)->GetGray()) << idx;
    EXPECT_FALSE(C(idx - 1)->IsGrayed()) << "the caption is not greyed directly";
    EXPECT_FALSE(C(idx - 2)->IsGrayed()) << "nor the knob image";
  }
  EXPECT_FALSE(As<kxKnob>(5)->GetGray());
  EXPECT_FALSE(As<kxKnob>(17)->GetGray());
  // The hit lookup still finds the ratio image at 6 until a tick repaints; only after the tick
  // does the greyed knob pass the point through to the background at 0.
  EXPECT_EQ(G().GetMouseControlIdx(160, 100), 6) << "until the next repaint";
  G().Tick();
  EXPECT_EQ(G().GetMouseControlIdx(160, 100), 0) << "the greyed ratio knob lets the click through";
  EXPECT_EQ(G().GetMouseControlIdx(160, 140), 0);
  EXPECT_EQ(G().GetMouseControlIdx(90, 100), 3) << "threshold stays live";
  Click(449, 103);  // FET
  G().Tick();
  // Switching back to FET makes the ratio knob take clicks again after the next tick.
  EXPECT_EQ(G().GetMouseControlIdx(160, 100), 6);
}

TEST_F(EditorLayout, TheMetersTakeEachBlocksReadings) {
  plug->SetUpLikeHost();
  // Threshold -30 dB, ratio 10 and output -6 dB, each followed by OnParamChange so the change
  // takes effect before processing.
  plug->GetParam(kThreshold)->Set(-30.0);
  plug->OnParamChange(kThreshold);
  plug->GetParam(kRatio)->Set(10.0);
  plug->OnParamChange(kRatio);
  plug->GetParam(kOutputGain)->Set(-6.0);
  plug->OnParamChange(kOutputGain);
  for (int i = 0; i < 20; ++i) plug->Process(0.5);
  // The input meters read the sine's 0.5 peak.
  EXPECT_NEAR(C(22)->GetValue(), 0.5, 1e-3);
  EXPECT_NEAR(C(23)->GetValue(), 0.5, 1e-3);
  // A -6 dB output gain alone would bring the 0.5 peak to about 0.25, so a reading below 0.25
  // shows compression as well.
  EXPECT_LT(C(24)->GetValue(), 0.5 * 0.5) << "compressed, then 6 dB down";
  EXPECT_GT(C(24)->GetValue(), 0.0);
  const double gr = C(26)->GetValue();
  EXPECT_LT(gr, 0.5);
  // The gain-reduction reading survives a round trip through float unchanged.
  EXPECT_EQ(gr, static_cast<double>(static_cast<float>(gr))) << "single precision";
  for (int i = 0; i < G().NControls(); ++i) EXPECT_TRUE(C(i)->IsDirty()) << "every block flags all controls";
}

TEST_F(EditorLayout, ASecondInstanceLoadsNoImageAgain) {
  // The second instance leaves the cache's load count unchanged and shares the same knob pixel
  // data as the first.
  const int loaded = IBitmapCache::NLoaded();
  EditorProbe second;
  EXPECT_EQ(IBitmapCache::NLoaded(), loaded);
  EXPECT_EQ(dynamic_cast<kxKnob*>(second.GetGUI()->GetControl(8))->GetKnob()->GetBitmap().mData,
            As<kxKnob>(8)->GetKnob()->GetBitmap().mData);
  EXPECT_NE(As<kxKnob>(8)->GetKnob()->GetBitmap().mData, nullptr);
}

// The first frame with every default, checked against the images composited
// by the drawing layer itself.
TEST_F(EditorLayout, TheFirstFrameShowsTheDefaults) {
  // The first tick repaints the whole 552 × 200 surface.
  ASSERT_EQ(G().Tick(), IRECT(0, 0, 552, 200));
  const auto bg = LICE_LoadPNGResource(100);
  const auto knob = LICE_LoadPNGResource(101);
  const auto modes = LICE_LoadPNGResource(102);
  const auto hq = LICE_LoadPNGResource(103);
  const auto analog = LICE_LoadPNGResource(104);
  const auto handle = LICE_LoadPNGResource(105);
  const auto extsc = LICE_LoadPNGResource(106);
  ASSERT_TRUE(bg && knob && modes && hq && analog && handle && extsc);
  LICE_MemBitmap expected(552, 200);
  LICE_Blit(&expected, bg.get(), 0, 0, 0, 0, 552, 200, 1.f, LICE_BLIT_MODE_COPY);
  // Each frame below is copied with its alpha over the background.
  const int over = LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA;
  // Copies frame index of a vertical image strip, with the source row at index * frameH; for
  // example, handle frame 0 goes to 30, 53, the handle rectangle found above.
  const auto frame = [&](const LICE_IBitmap* img, int frameH, int index, int x, int y) {
    LICE_Blit(&expected, img, x, y, 0, index * frameH, img->getWidth(), frameH, 1.f, over);
  };
  frame(handle.get(), 14, 0, 30, 53);
  frame(handle.get(), 14, 0, 524, 53);
  // Threshold 0 dB is the last frame; ratio, attack, release and filter sit
  // at their minimum, the first.
  const int knobFrames[5] = {63, 0, 0, 0, 0};
  for (int k = 0; k < 5; ++k) frame(knob.get(), 56, knobFrames[k], kKnobX[k], 78);
  frame(modes.get(), 42, 0, 426, 82);
  // Frames 1, 1 and 0 show oversampling on, analogue on and sidechain off, the defaults checked
  // earlier; the modes image shows frame 0, VCA.
  frame(hq.get(), 11, 1, 66, 178);
  frame(analog.get(), 11, 1, 116, 178);
  frame(extsc.get(), 11, 0, 192, 178);
  // Twenty 5 px segments from x 226, 10 px apart: the last one covers 416 to 421, the meter's
  // right edge.
  for (int k = 0; k < 20; ++k) LICE_FillRect(&expected, 226 + 10 * k, 19, 5, 12, LICE_RGBA(93, 93, 93, 255), 1.f, over);

  // Everything but the text lines: the captions and the version label.
  const int captionTop = 78 + kxKnob::kCaptionOffset;
  int checked = 0;
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 552; ++x) {
      // The caption band runs from 2 px above captionTop to 14 px below it, across x 60 to 412,
      // which covers the knobs at 66 to 406.
      const bool caption = y >= captionTop - 2 && y < captionTop + 14 && x >= 60 && x < 412;
      const bool version = y >= 178 && y < 194 && x >= 420 && x < 470;
      if (caption || version) continue;
      ++checked;
      wrong += Pixel(x, y) != LICE_GetPixel(&expected, x, y);
    }
  }
  // Most of the 110400 pixels must be compared, so skipping too much would fail the test.
  EXPECT_GT(checked, 100000);
  EXPECT_EQ(wrong, 0);

  // The captions and the label are there, lighter than the panel.
  const auto inked = [&](int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y < b; ++y) {
      for (int x = l; x < r; ++x) n += LICE_GETG(Pixel(x, y)) > LICE_GETG(LICE_GetPixel(&expected, x, y)) + 40;
    }
    return n;
  };
  for (int x : kKnobX) EXPECT_GT(inked(x, captionTop, x + 56, captionTop + 12), 5) << "caption at " << x;
  EXPECT_GT(inked(420, 180, 440, 192), 2) << "v1.4.1 runs past its rectangle";
  EXPECT_GT(inked(450, 180, 470, 192), 2);
  EXPECT_FALSE(G().Tick().Empty()) << "the knobs' area repaints on every tick";
}

}  // namespace
