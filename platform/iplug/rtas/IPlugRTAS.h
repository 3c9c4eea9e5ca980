// The binding base of a plug-in in the Pro Tools (RTAS) builds. The plug-in
// object belongs to one Pro Tools process (IPlugProcessRTAS), which makes it
// through MakePlug and deletes it; host control i + 2 of that process stands
// for parameter i (control 1 is the host's master bypass).
#pragma once

#include <atomic>

#include "iplug/IPlugBase.h"

class IPlugProcess;

class IPlugRTAS : public IPlugBase {
 public:
  // The host control that stands for parameter 0; parameter i is control
  // kFirstParamControl + i.
  static constexpr int kFirstParamControl = 2;

  // The arguments of every binding base (IPlugHeadless's); passes kAPIRTAS.
  IPlugRTAS(IPlugInstanceInfo instanceInfo, int nParams, const char* channelIOStr, int nPresets,
            const char* effectName, const char* productName, const char* mfrName,
            int vendorVersion, int uniqueID, int mfrID, int latency, bool plugDoesMidi,
            bool plugDoesChunks, bool plugIsInst, int nSideChainChans);

  // The process that owns the plug-in, told once its platform parts stand.
  void Created(IPlugProcess* pProcess) { mProcess = pProcess; }
  IPlugProcess* GetProcess() const { return mProcess; }

  // The editor's edits towards the host: touch, set and release the host
  // control of parameter idx, when the process has that control. Drawing
  // thread (InformHostOfParamChange also under the mutex).
  void BeginInformHostOfParamChange(int idx) override;
  void InformHostOfParamChange(int idx, double normalizedValue) override;
  void EndInformHostOfParamChange(int idx) override;

  // Host automation of control controlIdx: the control's value, in the
  // parameter's plain units (a list position or integer for the discrete
  // kinds), goes to the editor, is stored clamped to the parameter's range,
  // and OnParamChange follows, all under the mutex. A control that stands
  // for no parameter is ignored. Host thread.
  void SetParameter(int controlIdx);

  // Whether the host feeds the sidechain channel. A change clears the
  // framework's channel buffers first, so a channel that stops being fed
  // reads silence, not the last block it carried. Host thread; the audio
  // call reads it.
  void SetSideChainConnected(bool connected);
  bool GetSideChainConnected() const { return mSideChainConnected.load(std::memory_order_relaxed); }

 private:
  IPlugProcess* mProcess = nullptr;
  std::atomic<bool> mSideChainConnected{false};
};

// Defined by the plug-in: the one way the framework makes the plug-in object.
IPlugRTAS* MakePlug();
