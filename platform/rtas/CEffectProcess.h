// An effect process: a process with the host's master bypass, the set-up
// call the host makes once the process stands, the automation call and the
// sidechain connection calls.
//
// A framework process class that joins this with CEffectProcessRTAS in a
// diamond derives from it virtually (`class P : public virtual
// CEffectProcess`), as CEffectProcessRTAS does, so the process has one
// CEffectProcess part; the most derived class then constructs it first.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/rtas/CProcess.h"

class CEffectProcess : public CProcess {
 public:
  CEffectProcess();
  ~CEffectProcess() override;

  // Called once by the host after the process is created and bound to its
  // effect type and sample rate; the place to add the controls.
  virtual void EffectInit();

  // The host changed control `controlIndex` (automation or its control
  // surface); the process hands the value to its algorithm. The platform
  // calls it only for existing controls, the master bypass included.
  virtual void UpdateControlValueInAlgorithm(int32_t controlIndex);

  // The host connected or disconnected the sidechain input; the new state
  // holds from the next audio call on. The platform has recorded it before
  // either call (IsSidechainConnected).
  virtual void ConnectSidechain();
  virtual void DisconnectSidechain();
  bool IsSidechainConnected() const { return mSidechainConnected.load(std::memory_order_relaxed); }

  // Declares which control is the master bypass; the host's bypass switch
  // sets it. 0 or an index without a control means none.
  void DefineMasterBypassControlIndex(int32_t controlIndex) { mMasterBypassIndex = controlIndex; }
  int32_t GetMasterBypassControlIndex() const { return mMasterBypassIndex; }
  // The master bypass control's discrete value is not 0. Any thread.
  bool IsBypassed() const;

 private:
  friend class PlugInHost;
  int32_t mMasterBypassIndex = 0;
  std::atomic<bool> mSidechainConnected{false};
};
