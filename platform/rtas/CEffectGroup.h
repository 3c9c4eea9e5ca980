// The plug-in group of an effect plug-in: who makes it, what it is called,
// its version, its gestalts and the effect types it offers. The framework's
// group class derives from it, defines its names in its constructor and
// creates its types in CreateEffectTypes. Host's loading thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtas/CEffectType.h"
#include "platform/rtas/CProcessGroup.h"
#include "platform/rtas/PlugInTypes.h"

class CEffectGroup : public CProcessGroup {
 public:
  CEffectGroup();
  // Deletes the effect types and forgets the registered custom views.
  ~CEffectGroup() override;

  // Names in several lengths, longest first, separated by line feeds.
  void DefineManufacturerNamesAndID(const char* names, OSType manufacturerID);
  void DefinePlugInNamesAndVersion(const char* names, int32_t version);
  void AddGestalt(int32_t gestalt);
  // Takes ownership; null is ignored.
  void AddEffectType(CEffectType* type);

  // Binds the host's DAE library (kPlugInErr_HostLibraryMissing when the
  // loading process does not offer it, the host's own error number when it
  // refuses the library), creates the effect types through
  // CreateProcessTypeObjects and sorts them by type code, keeping the order
  // of equal codes. Throws CDAEError. A second call does nothing.
  void Initialize() override;
  bool IsInitialized() const { return mInitialized; }

  // Calls CreateEffectTypes.
  void CreateProcessTypeObjects();

  const std::string& GetManufacturerNames() const { return mManufacturerNames; }
  OSType GetManufacturerID() const { return mManufacturerID; }
  const std::string& GetPlugInNames() const { return mPlugInNames; }
  int32_t GetVersion() const { return mVersion; }
  const std::vector<int32_t>& GetGestalts() const { return mGestalts; }
  int32_t GetNumEffectTypes() const { return int32_t(mEffectTypes.size()); }
  // 0-based, in the host's order once initialised; null out of range.
  CEffectType* GetEffectType(int32_t index) const;
  // The version DAE was bound with, 0 before.
  int32_t GetBoundLibraryVersion() const { return mBoundLibraryVersion; }

 protected:
  // The framework's hook: create the types and add them with AddEffectType.
  virtual void CreateEffectTypes() = 0;

 private:
  void BindHostLibraries();

  std::string mManufacturerNames;
  OSType mManufacturerID = 0;
  std::string mPlugInNames;
  int32_t mVersion = 0;
  std::vector<int32_t> mGestalts;
  std::vector<std::unique_ptr<CEffectType>> mEffectTypes;
  bool mInitialized = false;
  int32_t mBoundLibraryVersion = 0;
};
