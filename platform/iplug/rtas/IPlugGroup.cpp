/*
 * Sets up the Pro Tools group. The constructor records the identity, the module handle and the
 * window factory. Initialize registers the editor's view after the platform's own setup.
 * CreateEffectTypes turns each "in-out" pair of the channel string into an effect type, with stem
 * formats taken from channel counts and the category from the identity's category name.
 */
#include "IPlugGroup.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "IPlugCustomUI.h"
#include "IPlugDigiView.h"
#include "IPlugProcessRTAS.h"
#include "iplug/IPlugModule.h"
#include "iplug/graphics/IGraphics.h"
#if defined(_WIN32)
#include "iplug/win32/IGraphicsWin32Window.h"
#endif
#include "platform/rtas/CEffectTypeRTAS.h"
#include "platform/rtas/ThisModule.h"
#include "platform/variant.h"

// The platform's entry point; each call makes a group for the product's identity.
CProcessGroup* CProcessGroup::CreateProcessGroup() { return new IPlugGroup(); }

EPlugIn_StemFormat StemFormatForChannelCount(int channels) {
  switch (channels) {
    case 1: return ePlugIn_StemFormat_Mono;
    case 2: return ePlugIn_StemFormat_Stereo;
    case 3: return ePlugIn_StemFormat_LCR;
    case 4: return ePlugIn_StemFormat_Quad;
    case 5: return ePlugIn_StemFormat_5dot0;
    case 6: return ePlugIn_StemFormat_5dot1;
    case 7: return ePlugIn_StemFormat_6dot1;
    case 8: return ePlugIn_StemFormat_7dot1;
    default: return ePlugIn_StemFormat_Unknown;
  }
}

int32_t IPlugGroup::CategoryForName(const char* name) {
  if (name) {
    for (const PlugInCategoryName& entry : kPlugInCategoryNames)
      if (std::strcmp(name, entry.name) == 0) return entry.category;
  }
  return ePlugInCategory_Effect;
}

IPlugGroup::IPlugGroup(const IPlugRTASIdentity& identity) : mIdentity(identity) {
  // Only non-Mac builds pass the module's handle on, both to the plug-in module and to the editor
  // interface.
  if constexpr (!kt::kMacBuild) {
    SetPlugModuleHandle(PI_GetThisModule());
    IPlugCustomUI::SetModuleHandle(PI_GetThisModule());
  }
#if defined(_WIN32)
  // Pro Tools for Windows shows the editor in a Win32 child window of its
  // plug-in window.
  IGraphics::SetWindowFactory(&IGraphicsWin32Window::Make);
#endif
  DefineManufacturerNamesAndID(mIdentity.mfrNames, mIdentity.mfrID);
  DefinePlugInNamesAndVersion(mIdentity.plugNames, mIdentity.plugVersion);
  AddGestalt(kGroupGestalt);
}

IPlugGroup::~IPlugGroup() = default;

void IPlugGroup::Initialize() {
  CEffectGroup::Initialize();
  CCustomView::AddNewViewProc(kViewName, CreateIPlugDigiView);
}

void IPlugGroup::CreateEffectTypes() {
  const int32_t category = CategoryForName(mIdentity.categoryName);
  int32_t typeIdx = 0;
  // Walks the string token by token, jumping past the next space after each one, so "1-1 2-2"
  // gives two types. A token that does not scan is skipped and uses up no type code.
  for (const char* token = mIdentity.channelIOStr; token; ) {
    int nIn = 0;
    int nOut = 0;
    if (std::sscanf(token, "%d-%d", &nIn, &nOut) == 2) {
      // Stops at the first configuration with no type code left, or with no code table, so every
      // later configuration is dropped too.
      if (typeIdx >= mIdentity.nTypeIDs || !mIdentity.typeIDs) return;
      // The sidechain counts as one input, but is not part of the input stem.
      if (nIn > 1) --nIn;
      auto type = std::make_unique<CEffectTypeRTAS>(mIdentity.typeIDs[typeIdx++],
                                                    mIdentity.uniqueID, category);
      type->DefineTypeNames(mIdentity.typeNames);
      type->DefineSampleRateSupport(kSampleRateSupport);
      type->DefineStemFormats(StemFormatForChannelCount(nIn), StemFormatForChannelCount(nOut),
                              ePlugIn_StemFormat_Mono);
      for (int32_t gestalt : kTypeGestalts) type->AddGestalt(gestalt);
      type->AttachEffectProcessCreator(NewProcessRTAS);
      type->AddGestalt(kTypeGestaltAfterCreator);
      AddEffectType(type.release());
    }
    token = std::strchr(token, ' ');
    if (token) ++token;
  }
}
