// An effect type: one way the plug-in can be inserted (its channel layout),
// as the host lists it, with the process creator that builds a process for
// it. Built on the host's loading thread by the group's CreateEffectTypes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtas/PlugInStemFormat.h"
#include "platform/rtas/PlugInTypes.h"

class CEffectProcess;

// Builds a new process of the type; the host owns and deletes it.
using CEffectProcessCreator = CEffectProcess* (*)();

class CEffectType {
 public:
  // typeID: the type's own code; plugInID: the plug-in's code, the same for
  // every type of the plug-in; category: an EPlugIn_Category value.
  CEffectType(OSType typeID, OSType plugInID, int32_t category);
  virtual ~CEffectType();
  CEffectType(const CEffectType&) = delete;
  CEffectType& operator=(const CEffectType&) = delete;

  // Names in several lengths, longest first, separated by line feeds.
  void DefineTypeNames(const char* names);
  // Bits of kSampleRateSupport_* (PlugInTypes.h).
  void DefineSampleRateSupport(int32_t support);
  // The sidechain stem is the layout of the sidechain input; unknown for a
  // type without one.
  void DefineStemFormats(EPlugIn_StemFormat input, EPlugIn_StemFormat output,
                         EPlugIn_StemFormat sidechain);
  virtual void AddGestalt(int32_t gestalt);
  void AttachEffectProcessCreator(CEffectProcessCreator creator, void* userData = nullptr);

  OSType GetTypeID() const { return mTypeID; }
  OSType GetPlugInID() const { return mPlugInID; }
  int32_t GetCategory() const { return mCategory; }
  const std::string& GetTypeNames() const { return mTypeNames; }
  int32_t GetSampleRateSupport() const { return mSampleRateSupport; }
  EPlugIn_StemFormat GetInputStemFormat() const { return mInputStem; }
  EPlugIn_StemFormat GetOutputStemFormat() const { return mOutputStem; }
  EPlugIn_StemFormat GetSidechainStemFormat() const { return mSidechainStem; }
  const std::vector<int32_t>& GetGestalts() const { return mGestalts; }
  CEffectProcessCreator GetProcessCreator() const { return mCreator; }
  void* GetProcessCreatorUserData() const { return mCreatorUserData; }

 private:
  OSType mTypeID;
  OSType mPlugInID;
  int32_t mCategory;
  std::string mTypeNames;
  int32_t mSampleRateSupport = 0;
  EPlugIn_StemFormat mInputStem = ePlugIn_StemFormat_Unknown;
  EPlugIn_StemFormat mOutputStem = ePlugIn_StemFormat_Unknown;
  EPlugIn_StemFormat mSidechainStem = ePlugIn_StemFormat_Unknown;
  std::vector<int32_t> mGestalts;
  CEffectProcessCreator mCreator = nullptr;
  void* mCreatorUserData = nullptr;
};
