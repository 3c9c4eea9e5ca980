/*
 * Stores an effect type's description: the setters fill it in during CreateEffectTypes and the
 * getters read it back. Beyond a null name list becoming empty, nothing is checked.
 */
#include "platform/rtas/CEffectType.h"

CEffectType::CEffectType(OSType typeID, OSType plugInID, int32_t category)
    : mTypeID(typeID), mPlugInID(plugInID), mCategory(category) {}

CEffectType::~CEffectType() = default;

void CEffectType::DefineTypeNames(const char* names) { mTypeNames = names ? names : ""; }

void CEffectType::DefineSampleRateSupport(int32_t support) { mSampleRateSupport = support; }

void CEffectType::DefineStemFormats(EPlugIn_StemFormat input, EPlugIn_StemFormat output,
                                    EPlugIn_StemFormat sidechain) {
  mInputStem = input;
  mOutputStem = output;
  mSidechainStem = sidechain;
}

// Gestalts are appended; duplicates are kept.
void CEffectType::AddGestalt(int32_t gestalt) { mGestalts.push_back(gestalt); }

void CEffectType::AttachEffectProcessCreator(CEffectProcessCreator creator, void* userData) {
  // A later attach replaces the earlier creator and user data. Null is stored as given.
  mCreator = creator;
  mCreatorUserData = userData;
}
