// The product's plug-in class: three compressor models behind input and
// output gain, eleven parameters, the factory preset, the saved state and the
// meter readings for the editor.
//
// Compiled once per binding: KT_API_VST3 or KT_API_RTAS choose the binding
// base (IPlugBinding.h); without either it is the headless plug-in that
// tests, benchmarks and tools drive.
#pragma once

#include "iplug/IPlugBinding.h"
#include "models/VCACompressor.h"
#include "models/VintageFETCompressor.h"
#include "models/VintageOptoCompressor.h"

// Parameter indices: the positions in the saved state and the hosts' ids.
enum EParams {
  kInputGain = 0,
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

namespace block_io {
template <class T>
class HostFrames;
}

// "Model Type" values.
enum EModel { kModelVCA = 0, kModelFET = 1, kModelOpto = 2 };

class KalvexTrimodyne : public IPlugBinding {
 public:
  // Frames of the two work buffers, interleaved: the main frames while the
  // analogue stage, which works on blocks, is on, and the sidechain pair
  // while the chosen model reads it. Longer host blocks run in pieces of
  // this length with the same result.
  static constexpr int kWorkFrames = 1024;

  // Made by MakePlug, which serialises construction; bindings never call this
  // directly. Parameters at their defaults, the factory preset "-" made,
  // models constructed but not initialised: Reset comes before any block.
  explicit KalvexTrimodyne(IPlugInstanceInfo instanceInfo);
  ~KalvexTrimodyne() override = default;

  // Host rate into the models: mSampleRate = the host rate truncated, the
  // three models initialised for it, oversampling re-applied. Takes the
  // mutex. Set-up thread, or inside a model change.
  void Reset() override;
  // Hands parameter paramIdx's value to the models; "Model Type" also resets,
  // re-ranges "Attack" and "Release" and greys the knobs OPTO ignores. An
  // index outside the parameters is ignored. Takes the mutex; any thread.
  void OnParamChange(int paramIdx) override;
  // One host block: inputs 0, 1 main left and right, 2, 3 sidechain pair;
  // outputs 0, 1. Every pointer valid for nFrames samples; outputs may be
  // the inputs' own buffers. Any block length; a negative nFrames processes
  // nothing. Audio thread, with the mutex held by the caller (the binding).
  void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override;
  // The same with the host's single-precision buffers, read and written
  // directly: each sample is widened as it is read and rounded once as it
  // is written, as the framework's conversion would do.
  void ProcessSingleReplacing(float** inputs, float** outputs, int nFrames) override;
  // State restore: before "Attack" and "Release" are stored, puts the ranges
  // they were written under in force, so they come back as saved, at the
  // knob positions the writer had.
  void OnRestoreParam(int paramIdx, double storedValue) override;

  // Ranges of "Attack" and "Release" (defined with the plug-in's tables).
  struct TimeRanges;

 protected:
  VintageFETCompressor mFET;
  VCACompressor mVCA;
  VintageOptoCompressor mOpto;
  // Editor control indices, kept when the editor is built; -1 while there is
  // no such control.
  int mInMeterLIdx = -1;
  int mInMeterRIdx = -1;
  int mOutMeterLIdx = -1;
  int mOutMeterRIdx = -1;
  int mGRMeterIdx = -1;
  // Hz, truncated; written by Reset only.
  int mSampleRate = 0;
  int mRatioKnobIdx = -1;
  int mAttackKnobIdx = -1;
  int mReleaseKnobIdx = -1;

 private:
  struct Peaks;

  void DeclareParams();
  void AttachEditor();
  void NameBuses();

  void ChangeModel();
  // Puts both ranges in force, keeping the knob positions.
  void PutTimeRangesInForce(const TimeRanges& times);
  // The ranges a restored block's times were written under, told by its
  // "Attack"; null to keep those in force.
  const TimeRanges* TimeRangesWrittenUnder(double storedAttack) const;
  void GrayOutModelKnobs(bool gray);

  // One host block of samples T (double, or float widened as it is read).
  template <class T>
  void ProcessBlock(T** inputs, T** outputs, int nFrames);
  // Whether the model of that "Model Type" value takes its detector from
  // the sidechain.
  bool ReadsSidechain(int model) const;
  // One piece of a block through the chosen model: in[0], in[1] main, in[2],
  // in[3] the sidechain pair (null while the model does not read it), all at
  // the piece's first frame; the gains are the block's.
  template <class T>
  void ProcessPiece(const T* const* in, T* const* out, int nFrames, double inGain, double outGain, int model,
                    Peaks& peaks);
  // The chosen model over the piece; its gain reduction.
  template <class Model, class T>
  double RunModel(Model& model, block_io::HostFrames<T>& frames, int nFrames);
  void HandMetersToEditor(const Peaks& peaks);

  alignas(64) double mMainBlock[2 * kWorkFrames] = {};
  alignas(64) double mSideBlock[2 * kWorkFrames] = {};
};
