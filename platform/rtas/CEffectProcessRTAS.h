// The host-processed (RTAS) part of an effect process: the audio call, the
// control automation query and the latency.
//
// Must not override CEffectProcess's virtual functions: a framework class
// beside it in a diamond overrides those.
#pragma once

#include <cstdint>

#include "platform/rtas/CEffectProcess.h"

class CEffectProcessRTAS : public virtual CEffectProcess {
 public:
  CEffectProcessRTAS();
  ~CEffectProcessRTAS() override;

  // The host's audio call, on its audio thread, with 1 to
  // GetMaxFramesPerBlock() frames, whatever the host asked for.
  //
  // inputs:  GetNumInputs() main channels, then GetNumSidechainInputs()
  //          sidechain channels, which are silent while the sidechain is not
  //          connected. The buffers are the platform's copies of the host's:
  //          the process may write them.
  // outputs: GetNumOutputs() channels; a channel the host does not take goes
  //          to a scratch buffer of the platform's.
  // Every pointer is valid for numFrames samples. The master bypass does not
  // stop the call: the process itself passes its inputs through while
  // IsBypassed().
  virtual void RenderAudio(float** inputs, float** outputs, int32_t numFrames) = 0;

  // Whether the host may automate a control; by default the control's flag.
  virtual ComponentResult IsControlAutomatable(int32_t controlIndex, bool* automatable);

  // The process's latency in frames; by default 0.
  virtual ComponentResult GetDelaySamplesLong(int32_t* delaySamples);
};
