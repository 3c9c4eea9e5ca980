// The binding base for a plug-in run without a host: tests, benchmarks and
// tools that drive the plug-in directly.
#pragma once

#include <vector>

#include "IPlugBase.h"

// Takes the arguments of every binding base (IPlugBase's without the host
// API, which each binding base supplies itself) and records what the plug-in
// tells the host, so that a test can see it.
class IPlugHeadless : public IPlugBase {
 public:
  struct HostCall {
    enum Kind { kBegin, kInform, kEnd };
    Kind mKind;
    int mParamIdx;
    double mNormalizedValue;  // kInform only
  };

  IPlugHeadless(IPlugInstanceInfo instanceInfo, int nParams, const char* channelIOStr,
                int nPresets, const char* effectName, const char* productName,
                const char* mfrName, int vendorVersion, int uniqueID, int mfrID, int latency,
                bool plugDoesMidi, bool plugDoesChunks, bool plugIsInst, int nSideChainChans)
      : IPlugBase(instanceInfo, nParams, channelIOStr, nPresets, effectName, productName,
                  mfrName, vendorVersion, uniqueID, mfrID, latency, plugDoesMidi,
                  plugDoesChunks, plugIsInst, nSideChainChans, kAPIHeadless) {}

  void BeginInformHostOfParamChange(int idx) override;
  void InformHostOfParamChange(int idx, double normalizedValue) override;
  void EndInformHostOfParamChange(int idx) override;

  // The calls so far, oldest first (a copy, taken under the mutex).
  std::vector<HostCall> GetHostCalls();
  void ClearHostCalls();

 private:
  void Record(HostCall::Kind kind, int idx, double normalizedValue);

  std::vector<HostCall> mHostCalls;
};
