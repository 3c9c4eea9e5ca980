#include "bindings/vst3/VST3Entry.h"

#include <new>

#include "iplug/IPlugModule.h"
#include "iplug/graphics/IGraphics.h"
#include "plugin/KalvexTrimodyneConfig.h"
#include "plugin/MakePlug.h"
#include "vst3/CPluginFactory.h"
#include "vst3/moduleentry.h"
#include "vst3/vst3strings.h"
#if defined(_WIN32)
#include "iplug/win32/IGraphicsWin32Window.h"
#else
#include "iplug/x11/IGraphicsX11Window.h"
#endif

using namespace Steinberg;

namespace kt {
namespace vst3 {

const uint32 kClassWords[4] = {0xF2AEE70D, 0x00DE4F4E, static_cast<uint32>(config::kMfrID),
                               static_cast<uint32>(config::kUniqueID)};
const char kVendorURL[] = "https://www.kalvex.example";
const char kVendorEmail[] = "info@kalvex.example";

namespace {

// Filled once per module load, under the factory's module lock (every
// GetPluginFactory call that makes a factory holds it).
enum : uint32 { kFactoryInfoFilled = 1, kClassInfoFilled = 2 };
uint32 gGuardBits = 0;
PFactoryInfo gFactoryInfo{};
PClassInfo2 gClassInfo{};

#if defined(_WIN32)
// What editors need of the module: its handle (the editor's images are its
// resources) and the window maker for their windows. InitDll gives them,
// but a host need not call it: the first factory gives them too, before
// the host can make any instance.
void PrepareEditors() {
  // The handle the loader gave the module glue at attach.
  SetPlugModuleHandle(attachedModule());
  // Editors show in Win32 child windows inside the host's.
  IGraphics::SetWindowFactory(&IGraphicsWin32Window::Make);
}
#endif

CPluginFactory* MakeFactory() {
#if defined(_WIN32)
  PrepareEditors();
#endif
  if (!(gGuardBits & kFactoryInfoFilled)) {
    gGuardBits |= kFactoryInfoFilled;
    InitFactoryInfo();
  }
  auto* factory = new (std::nothrow) CPluginFactory(gFactoryInfo);
  if (!factory) return nullptr;
  const FUID cid = FUID::fromWords(kClassWords[0], kClassWords[1], kClassWords[2], kClassWords[3]);
  if (!(gGuardBits & kClassInfoFilled)) {
    gGuardBits |= kClassInfoFilled;
    InitClassInfo(cid.data);
  }
  factory->registerClass(&gClassInfo, &CreateProcessorInstance, nullptr);
  return factory;
}

}  // namespace

void InitFactoryInfo() {
  copyFixedString(gFactoryInfo.vendor, PFactoryInfo::kNameSize, config::kMfrName);
  copyFixedString(gFactoryInfo.url, PFactoryInfo::kURLSize, kVendorURL);
  copyFixedString(gFactoryInfo.email, PFactoryInfo::kEmailSize, kVendorEmail);
  gFactoryInfo.flags = PFactoryInfo::kUnicode;
}

void InitClassInfo(const TUID classId) {
  gClassInfo = PClassInfo2{};
  for (int i = 0; i < 16; ++i) gClassInfo.cid[i] = classId[i];
  gClassInfo.cardinality = PClassInfo::kManyInstances;
  copyFixedString(gClassInfo.category, PClassInfo::kCategorySize, config::kVST3Category);
  copyFixedString(gClassInfo.name, PClassInfo::kNameSize, config::kEffectName);
  gClassInfo.classFlags = kSimpleModeSupported;
  copyFixedString(gClassInfo.subCategories, PClassInfo2::kSubCategoriesSize, config::kVST3SubCategories);
  // The class vendor stays empty: the factory names the vendor.
  copyFixedString(gClassInfo.version, PClassInfo2::kVersionSize, config::kVersionText);
  copyFixedString(gClassInfo.sdkVersion, PClassInfo2::kVersionSize, config::kVST3SdkVersion);
}

FUnknown* CreateProcessorInstance(void*) {
  IPlugVST3* plug = MakePlug();
  return plug ? static_cast<Vst::IAudioProcessor*>(plug) : nullptr;
}

}  // namespace vst3
}  // namespace kt

IPluginFactory* PLUGIN_API GetPluginFactory() { return CPluginFactory::acquireModuleFactory(&kt::vst3::MakeFactory); }

#if defined(_WIN32)
bool InitDll() {
  kt::vst3::PrepareEditors();
  return true;
}

bool ExitDll() { return true; }
#else
bool ModuleEntry(void* sharedLibraryHandle) {
  SetPlugModuleHandle(sharedLibraryHandle);
  // Editors show in X11 windows inside the host's.
  IGraphics::SetWindowFactory(&IGraphicsX11Window::Make);
  return true;
}

bool ModuleExit() { return true; }
#endif
