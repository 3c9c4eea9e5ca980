/*
 * Holds the group's description and owns its effect types. Initialize runs once, in a fixed order:
 * bind the host library, let the framework create its types, then sort them by type code.
 */
#include "platform/rtas/CEffectGroup.h"

#include <algorithm>

#include "platform/rtas/CCustomView.h"
#include "platform/rtas/CDAEError.h"
#include "platform/rtas/HostLookup.h"

CEffectGroup::CEffectGroup() = default;

// The view registry is process-wide, so destroying the group empties it for the whole module.
CEffectGroup::~CEffectGroup() { CCustomView::RemoveAllViewProcs(); }

void CEffectGroup::DefineManufacturerNamesAndID(const char* names, OSType manufacturerID) {
  // A null name list is stored as an empty string.
  mManufacturerNames = names ? names : "";
  mManufacturerID = manufacturerID;
}

void CEffectGroup::DefinePlugInNamesAndVersion(const char* names, int32_t version) {
  mPlugInNames = names ? names : "";
  mVersion = version;
}

void CEffectGroup::AddGestalt(int32_t gestalt) { mGestalts.push_back(gestalt); }

void CEffectGroup::AddEffectType(CEffectType* type) {
  if (type) mEffectTypes.emplace_back(type);
}

CEffectType* CEffectGroup::GetEffectType(int32_t index) const {
  if (index < 0 || index >= GetNumEffectTypes()) return nullptr;
  return mEffectTypes[size_t(index)].get();
}

void CEffectGroup::Initialize() {
  // mInitialized is set only after every step succeeds; an exception leaves it false, so a later
  // call runs all the steps again.
  if (mInitialized) return;
  // Binding comes first, so a missing or refusing host throws before any type is created.
  BindHostLibraries();
  CreateProcessTypeObjects();
  // The stable sort keeps equal codes in the order they were added. For example, codes added as B,
  // A, B2 (with B2 equal to B) end as A, B, B2.
  std::stable_sort(mEffectTypes.begin(), mEffectTypes.end(),
                   [](const std::unique_ptr<CEffectType>& a, const std::unique_ptr<CEffectType>& b) {
                     return a->GetTypeID() < b->GetTypeID();
                   });
  mInitialized = true;
}

void CEffectGroup::CreateProcessTypeObjects() { CreateEffectTypes(); }

void CEffectGroup::BindHostLibraries() {
  const PI_HostModule dae = PI_GetHostModule(kPI_DAELibraryName);
  const auto bind = reinterpret_cast<PI_DAEBindPlugInLibrary>(
      PI_GetHostProcAddress(dae, kPI_BindPlugInLibraryName));
  // The bind function is looked up by name in the host's DAE module; not finding it is reported as
  // the missing-library error.
  if (!bind) throw CDAEError(kPlugInErr_HostLibraryMissing);
  const int32_t error = bind(kPI_LibraryVersion);
  // A nonzero host error is thrown unchanged, and the bound version stays 0.
  if (error != 0) throw CDAEError(error);
  mBoundLibraryVersion = kPI_LibraryVersion;
}
