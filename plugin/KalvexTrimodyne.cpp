#include "plugin/KalvexTrimodyne.h"

#include <algorithm>
#include <cmath>

#include "controls/IGainReductionMeter.h"
#include "controls/IPeakMeter.h"
#include "controls/kxKnob.h"
#include "iplug/graphics/IControl.h"
#include "iplug/graphics/IFaderControl.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/graphics/ISwitchControl.h"
#include "iplug/graphics/ISwitchFramesControl.h"
#include "iplug/graphics/ITextControl.h"
#include "plugin/block_io.h"
#include "plugin/KalvexTrimodyneConfig.h"
#include "plugin/MakeGraphics.h"

// The five meter readings of one block.
struct KalvexTrimodyne::Peaks {
  block_io::Peaks levels;
  double gainReduction = 1.0;
};

// The ranges "Attack" and "Release" show, in force together; each default
// is its minimum. The models take the knob positions and map them to times
// of their own, so a position is what the user hears.
struct KalvexTrimodyne::TimeRanges {
  struct Range {
    double min;
    double max;
    double step;
  };
  Range attack;
  Range release;
  double shape;
};

namespace {

using TimeRanges = KalvexTrimodyne::TimeRanges;

constexpr TimeRanges kVCATimes = {{1.0, 30.0, 0.1}, {100.0, 4000.0, 0.1}, 1.0};
constexpr TimeRanges kFETTimes = {{0.02, 0.8, 0.01}, {50.0, 1200.0, 0.1}, 1.0};
// Declared with FET's ranges under shape 2, whatever the model; the first
// change to VCA or FET puts that model's ranges in force.
constexpr TimeRanges kConstructionTimes = {kFETTimes.attack, kFETTimes.release, 2.0};

// Keeps every sample of the main block off zero and out of the denormal
// range before the models' recursive filters see it.
constexpr double kDenormalOffset = 1e-24;

}  // namespace

KalvexTrimodyne::KalvexTrimodyne(IPlugInstanceInfo instanceInfo)
    : IPlugBinding(instanceInfo, kt::config::kNumParams, kt::config::kChannelIO,
                   kt::config::kNumPresets, kt::config::kEffectName, kt::config::kProductName,
                   kt::config::kMfrName, kt::config::kVersion, kt::config::kUniqueID,
                   kt::config::kMfrID, kt::config::kLatency, kt::config::kDoesMIDI,
                   kt::config::kDoesChunks, kt::config::kIsInstrument,
                   kt::config::kNumSideChainChans) {
  static_assert(kNumParams == kt::config::kNumParams, "one parameter count");
  DeclareParams();
  MakeDefaultPreset("-", 1);
  AttachEditor();
  NameBuses();
}

void KalvexTrimodyne::DeclareParams() {
  IParam* p = GetParam(kInputGain);
  p->InitDouble("Input Gain", 0.0, -60.0, 30.0, 0.1, "dB", "", 1.0);
  p->SetShape(1.0);

  p = GetParam(kModelType);
  p->InitEnum("Model Type", kModelVCA, 3, "", "");
  p->SetDisplayText(kModelVCA, "VCA");
  p->SetDisplayText(kModelFET, "FET");
  p->SetDisplayText(kModelOpto, "OPTO");

  p = GetParam(kThreshold);
  p->InitDouble("Threshold", 0.0, -60.0, 0.0, 0.1, "dB", "", 1.0);
  p->SetShape(2.0);

  p = GetParam(kRatio);
  p->InitDouble("Ratio", 1.0, 1.0, 20.0, 1.0, " : 1", "", 1.0);
  p->SetShape(1.0);

  const TimeRanges::Range& attack = kConstructionTimes.attack;
  p = GetParam(kAttack);
  p->InitDouble("Attack", attack.min, attack.min, attack.max, attack.step, "ms", "", 1.0);
  p->SetShape(kConstructionTimes.shape);

  const TimeRanges::Range& release = kConstructionTimes.release;
  p = GetParam(kRelease);
  p->InitDouble("Release", release.min, release.min, release.max, release.step, "ms", "", 1.0);
  p->SetShape(kConstructionTimes.shape);

  p = GetParam(kOutputGain);
  p->InitDouble("Output Gain", 0.0, -60.0, 30.0, 0.1, "dB", "", 1.0);
  p->SetShape(1.0);

  GetParam(kOversampling)->InitBool("Oversampling", true, "", "");
  GetParam(kAnalogEmulation)->InitBool("Analog Emulation", true, "", "");
  GetParam(kSidechainFilter)->InitDouble("Sidechain Filter", 20.0, 20.0, 500.0, 10.0, "Hz", "", 1.0);
  GetParam(kExternalSidechain)->InitBool("External Sidechain", false, "", "");
}

// The editor: 552 x 200 at 30 frames a second, the background, the images,
// then the 27 controls in their order, keeping the indices the plug-in
// reaches later (each knob takes three: its image, its caption, itself).
void KalvexTrimodyne::AttachEditor() {
  namespace cfg = kt::config;
  IGraphics* pGraphics = MakeGraphics(this, cfg::kEditorWidth, cfg::kEditorHeight, cfg::kEditorFPS);
  pGraphics->AttachBackground(cfg::kBackgroundImageId, "img/bg2.png");
  IBitmap modeSelector = pGraphics->LoadIBitmap(cfg::kModeSelectorImageId, "img/modesel.png", 3, false);
  IBitmap oversampling = pGraphics->LoadIBitmap(cfg::kOversamplingImageId, "img/hqswitch.png", 2, false);
  IBitmap analog = pGraphics->LoadIBitmap(cfg::kAnalogImageId, "img/analogswitch.png", 2, false);
  IBitmap sidechain = pGraphics->LoadIBitmap(cfg::kSidechainImageId, "img/extscswitch.png", 2, false);
  IBitmap faderHandle = pGraphics->LoadIBitmap(cfg::kFaderHandleImageId, "img/faderhandle.png", 1, false);

  // Each knob attaches its image and caption itself, then takes the next index.
  const auto knob = [this, pGraphics](int x, int paramIdx) {
    return pGraphics->AttachControl(
        new kxKnob(this, x, 78, paramIdx, cfg::kKnobImageId, "img/knob.png", 64, pGraphics));
  };
  const IChannelBlend::EBlendMethod none = IChannelBlend::kBlendNone;

  pGraphics->AttachControl(new IFaderControl(this, 30, 16, 126, kInputGain, &faderHandle, kVertical, false));
  pGraphics->AttachControl(new IFaderControl(this, 524, 16, 126, kOutputGain, &faderHandle, kVertical, false));
  knob(66, kThreshold);
  mRatioKnobIdx = knob(138, kRatio);
  mAttackKnobIdx = knob(210, kAttack);
  mReleaseKnobIdx = knob(280, kRelease);
  knob(350, kSidechainFilter);
  pGraphics->AttachControl(new ISwitchFramesControl(this, 426, 82, kModelType, &modeSelector, false, none));
  pGraphics->AttachControl(new ISwitchFramesControl(this, 66, 178, kOversampling, &oversampling, false, none));
  pGraphics->AttachControl(new ISwitchControl(this, 116, 178, kAnalogEmulation, &analog, none));
  pGraphics->AttachControl(new ISwitchControl(this, 192, 178, kExternalSidechain, &sidechain, none));
  mInMeterLIdx = pGraphics->AttachControl(new IPeakMeter(this, 14, 16, 5, 126, none));
  mInMeterRIdx = pGraphics->AttachControl(new IPeakMeter(this, 22, 16, 5, 126, none));
  mOutMeterLIdx = pGraphics->AttachControl(new IPeakMeter(this, 508, 16, 5, 126, none));
  mOutMeterRIdx = pGraphics->AttachControl(new IPeakMeter(this, 516, 16, 5, 126, none));
  mGRMeterIdx = pGraphics->AttachControl(new IGainReductionMeter(this, 226, 19, 195, 12, 20, none));
  const IColor grey(255, 170, 170, 170);
  const IText versionStyle(12, &grey, "Arial", IText::kStyleNormal, IText::kAlignCenter, 0,
                           IText::kQualityDefault);
  pGraphics->AttachControl(
      new ITextControl(this, IRECT(440, 180, 450, 210), &versionStyle, cfg::kEditorVersionText));

  AttachGraphics(pGraphics);
}

void KalvexTrimodyne::NameBuses() {
  if (GetAPI() != 0) {
    SetInputBusLabel(0, kt::config::kInputBusLabel);
    SetInputBusLabel(1, kt::config::kSideChainBusLabel);
    SetOutputBusLabel(0, kt::config::kOutputBusLabel);
    return;
  }
  SetInputLabel(0, "main input L");
  SetInputLabel(1, "main input R");
  SetInputLabel(2, "sidechain input L");
  SetInputLabel(3, "sidechain input R");
  SetOutputLabel(0, "output L");
  SetOutputLabel(1, "output R");
}

// ---- Reset and parameter changes ----

void KalvexTrimodyne::Reset() {
  WDL_MutexLock lock(&mMutex);
  // The framework keeps the rate within 1 Hz to 10 MHz, so it fits an int.
  mSampleRate = static_cast<int>(GetSampleRate());
  mFET.init(static_cast<double>(mSampleRate));
  mVCA.init(mSampleRate);
  mOpto.init(static_cast<double>(mSampleRate));
  const bool oversampling = GetParam(kOversampling)->Bool();
  mVCA.setOversampling(oversampling);
  mFET.setOversampling(oversampling);
  mOpto.setOversampling(oversampling);
}

void KalvexTrimodyne::OnParamChange(int paramIdx) {
  WDL_MutexLock lock(&mMutex);
  const IParam* p = GetParam(paramIdx);
  if (!p) return;
  switch (paramIdx) {
    case kModelType:
      ChangeModel();
      break;
    case kThreshold: {
      // FET and OPTO scale their detectors by 10^(-3n), VCA compares with
      // the amplitude 10^(-3(1 - n)): both follow the knob position, not
      // the dB it shows. The single-precision roundings are the product's.
      const float t = static_cast<float>(1.0 - p->GetNormalized());
      const double factor = std::pow(10.0, -60.0 * (1.0 - t) / 20.0);
      const float exponent = static_cast<float>(t * -60.0 / 20.0);
      mFET.threshold = factor;
      mVCA.threshold = static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
      mOpto.threshold = factor;
      break;
    }
    case kRatio: {
      const float r = static_cast<float>(p->GetNormalized());
      mFET.ratio = r;
      mVCA.ratio = static_cast<double>(r) * 19.0 + 1.0;
      break;
    }
    case kAttack: {
      const float x = static_cast<float>(p->GetNormalized());
      mFET.setAttack(x);
      mVCA.setAttack(x);
      break;
    }
    case kRelease: {
      const float x = static_cast<float>(p->GetNormalized());
      mFET.setRelease(x);
      mVCA.setRelease(x);
      break;
    }
    case kOversampling: {
      const bool on = p->Bool();
      mFET.setOversampling(on);
      mVCA.setOversampling(on);
      mOpto.setOversampling(on);
      break;
    }
    case kAnalogEmulation: {
      const bool on = p->Bool();
      mFET.analogue = on;
      mVCA.analogue = on;
      mOpto.analogue = on;
      break;
    }
    case kSidechainFilter: {
      const float x = static_cast<float>(p->GetNormalized());
      mVCA.setSidechainFilter(x);
      mFET.setSidechainFilter(x);
      mOpto.setSidechainFilter(x);
      break;
    }
    case kExternalSidechain: {
      const bool on = p->Value() != 0.0;
      mVCA.externalSidechain = on;
      mOpto.externalSidechain = on;
      mFET.externalSidechain = on;
      break;
    }
    default:  // the gains: read by every block
      break;
  }
}

void KalvexTrimodyne::ChangeModel() {
  Reset();
  // Attack and release reach the models as knob positions, which re-ranging
  // keeps, so the models need no new times.
  switch (GetParam(kModelType)->Int()) {
    case kModelVCA:
      PutTimeRangesInForce(kVCATimes);
      GrayOutModelKnobs(false);
      break;
    case kModelFET:
      PutTimeRangesInForce(kFETTimes);
      GrayOutModelKnobs(false);
      break;
    case kModelOpto:  // no ratio and fixed times: the ranges stay as they are
      GrayOutModelKnobs(true);
      break;
    default:
      break;
  }
}

void KalvexTrimodyne::PutTimeRangesInForce(const TimeRanges& times) {
  const TimeRanges::Range& a = times.attack;
  const TimeRanges::Range& r = times.release;
  GetParam(kAttack)->Rerange(a.min, a.max, a.step, a.min, times.shape);
  GetParam(kRelease)->Rerange(r.min, r.max, r.step, r.min, times.shape);
}

void KalvexTrimodyne::GrayOutModelKnobs(bool gray) {
  IGraphics* pGraphics = GetGUI();
  if (!pGraphics) return;
  for (int idx : {mRatioKnobIdx, mAttackKnobIdx, mReleaseKnobIdx}) {
    if (IControl* pControl = pGraphics->GetControl(idx)) pControl->GrayOut(gray);
  }
}

void KalvexTrimodyne::OnRestoreParam(int paramIdx, double storedValue) {
  // Both times are stored under the ranges their block was written under,
  // so that they keep their positions; the restored model's change then
  // carries those positions into its own ranges, as any model change does.
  // A stored "Attack" that is not a number is not stored: the ranges stay.
  if (paramIdx != kAttack || std::isnan(storedValue)) return;
  if (const TimeRanges* times = TimeRangesWrittenUnder(storedValue)) PutTimeRangesInForce(*times);
}

const KalvexTrimodyne::TimeRanges* KalvexTrimodyne::TimeRangesWrittenUnder(double storedAttack) const {
  // The Attack ranges do not overlap: from 1 ms up only VCA's holds it.
  if (storedAttack >= kVCATimes.attack.min) return &kVCATimes;
  // Below, the construction ranges or FET's, which differ in shape only.
  // "Model Type" is restored already.
  switch (GetParam(kModelType)->Int()) {
    case kModelVCA:
      // VCA with times in FET's range: the writer never changed the model
      // (as in Pro Tools until the user does), so the construction ranges.
      return &kConstructionTimes;
    case kModelFET:
      return &kFETTimes;
    default: {
      // OPTO left whichever of the two was in force, and the block cannot
      // tell which. A reader in one of them keeps it, restoring as it
      // always has; any other takes FET's, the ranges every VST3 instance
      // and every Pro Tools instance that passed FET saved under.
      const IParam& attack = *GetParam(kAttack);
      const bool inForce = attack.GetMin() == kFETTimes.attack.min && attack.GetMax() == kFETTimes.attack.max;
      return inForce ? nullptr : &kFETTimes;
    }
  }
}

// ---- Block processing ----

void KalvexTrimodyne::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) {
  ProcessBlock(inputs, outputs, nFrames);
}

void KalvexTrimodyne::ProcessSingleReplacing(float** inputs, float** outputs, int nFrames) {
  ProcessBlock(inputs, outputs, nFrames);
}

template <class T>
void KalvexTrimodyne::ProcessBlock(T** inputs, T** outputs, int nFrames) {
  if (!inputs || !outputs || nFrames < 0) return;
  const int model = GetParam(kModelType)->Int();
  const bool external = ReadsSidechain(model);

  // Identical main inputs are mono material (or one channel copied by the
  // host): the models stay in mono operation and the sidechain is input 2
  // alone. The first block that differs in any byte, +0.0 against -0.0
  // included, makes them stereo for good. Once they are, the comparison
  // only chooses the sidechain pair, which matters only while the chosen
  // model reads the sidechain.
  const bool stereo = mFET.stereo && mVCA.stereo && mOpto.stereo;
  const bool differ = (!stereo || external) && block_io::differ(inputs[0], inputs[1], nFrames);
  if (differ) {
    mFET.setStereo(true);
    mVCA.setStereo(true);
    mOpto.setStereo(true);
  }
  const T* sideL = external ? inputs[2] : nullptr;
  const T* sideR = external ? (differ ? inputs[3] : inputs[2]) : nullptr;

  const double inGain = GetParam(kInputGain)->DBToAmp();
  const double outGain = GetParam(kOutputGain)->DBToAmp();

  // Pieces of at most kWorkFrames: every stage carries its state across
  // calls, so the result is that of one pass over the whole block. A piece
  // reads its inputs before it writes its outputs, and a later piece reads
  // only frames that no earlier piece wrote, so in-place buffers are safe.
  Peaks peaks;
  int offset = 0;
  do {
    const int n = std::min(kWorkFrames, nFrames - offset);
    const T* in[4] = {inputs[0] + offset, inputs[1] + offset, sideL ? sideL + offset : nullptr,
                      sideR ? sideR + offset : nullptr};
    T* out[2] = {outputs[0] + offset, outputs[1] + offset};
    ProcessPiece(in, out, n, inGain, outGain, model, peaks);
    offset += n;
  } while (offset < nFrames);

  HandMetersToEditor(peaks);
}

bool KalvexTrimodyne::ReadsSidechain(int model) const {
  switch (model) {
    case kModelFET: return mFET.externalSidechain;
    case kModelOpto: return mOpto.externalSidechain;
    default: return mVCA.externalSidechain;
  }
}

template <class T>
void KalvexTrimodyne::ProcessPiece(const T* const* in, T* const* out, int nFrames, double inGain, double outGain,
                                   int model, Peaks& peaks) {
  block_io::HostFrames<T> frames(in[0], in[1], out[0], out[1], inGain, outGain, kDenormalOffset, mMainBlock,
                                 peaks.levels);
  // Without an external sidechain the models never read this block.
  if (in[2]) block_io::readPair(in[2], in[3], mSideBlock, nFrames);

  // Only the chosen model runs; the others keep their state for when they
  // are chosen again. A "Model Type" that is no model (a NaN reads as 0)
  // runs the default, VCA.
  double gainReduction;
  switch (model) {
    case kModelFET:
      gainReduction = RunModel(mFET, frames, nFrames);
      break;
    case kModelOpto:
      gainReduction = RunModel(mOpto, frames, nFrames);
      break;
    default:
      gainReduction = RunModel(mVCA, frames, nFrames);
      break;
  }
  peaks.gainReduction = std::min(peaks.gainReduction, gainReduction);
  peaks.levels = frames.peaks();
}

template <class Model, class T>
double KalvexTrimodyne::RunModel(Model& model, block_io::HostFrames<T>& frames, int nFrames) {
  if (Model::kFeedForward && !model.oversampling) {
    // A feed-forward detector at the host rate: no frame waits for the
    // result of the one before, so the model's loop runs at the machine's
    // full width and the core's work costs least in passes of its own, two
    // frames per step, around the model's pass over the work block.
    double* main = frames.block(nFrames);
    model.process(main, nFrames, mSideBlock);
    frames.writeBlock(main, nFrames);
  } else {
    // A feedback detector, or the oversampled chain, waits on its own
    // results from frame to frame: the core's work fits in between, so the
    // model takes its frames straight from the host's channels and puts them
    // straight back (only the analogue stage needs them in the work block).
    model.process(frames, nFrames, mSideBlock);
  }
  return model.gainReduction;
}

void KalvexTrimodyne::HandMetersToEditor(const Peaks& peaks) {
  IGraphics* pGraphics = GetGUI();
  if (!pGraphics) return;
  pGraphics->SetAllControlsDirty();
  pGraphics->SetControlFromPlug(mInMeterLIdx, peaks.levels.inL);
  pGraphics->SetControlFromPlug(mInMeterRIdx, peaks.levels.inR);
  pGraphics->SetControlFromPlug(mOutMeterLIdx, peaks.levels.outL);
  pGraphics->SetControlFromPlug(mOutMeterRIdx, peaks.levels.outR);
  // The meter shows the reading at single precision.
  pGraphics->SetControlFromPlug(mGRMeterIdx, static_cast<double>(static_cast<float>(peaks.gainReduction)));
}
