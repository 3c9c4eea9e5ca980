// The framework's Pro Tools process with its audio call: what the effect
// types' process creator (NewProcessRTAS) makes for every insert.
#pragma once

#include "IPlugProcess.h"
#include "platform/rtas/CEffectProcessRTAS.h"

class IPlugProcessRTAS : public IPlugProcess, public CEffectProcessRTAS {
 public:
  // Makes the plug-in object, then tells it which process it belongs to.
  explicit IPlugProcessRTAS(OSType uniqueID);
  ~IPlugProcessRTAS() override;

  // The host's audio call. Inputs 0 .. n-1 of the plug-in are the type's n
  // main channels and, while the sidechain is connected, input n is the
  // sidechain channel; every other input reads silence. With the master
  // bypass on the plug-in is not called: each output takes the main input
  // of its number (the last main input for outputs beyond them, so a mono
  // insert with stereo outputs passes its one channel to both). The plug-in
  // runs with flush-to-zero and denormals-are-zero (IFlushDenormals), the
  // host's mode restored on return. Audio thread; holds the plug-in's
  // mutex.
  void RenderAudio(float** inputs, float** outputs, int32_t numFrames) override;

  // The master bypass is automatable; a parameter's control as the
  // parameter says.
  ComponentResult IsControlAutomatable(int32_t controlIndex, bool* automatable) override;
  // The plug-in's latency.
  ComponentResult GetDelaySamplesLong(int32_t* delaySamples) override;

 private:
  void PassThrough(float** inputs, float** outputs, int32_t numFrames);
};

// The effect types' process creator: a new IPlugProcessRTAS for the
// product's plug-in code (IPlugGroup's identity), as its CEffectProcess.
CEffectProcess* NewProcessRTAS();
