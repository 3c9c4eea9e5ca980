// The product's VST3 module entry: the exported functions a host calls, the
// factory they hand out, and the identity it describes (one class,
// KalvexTrimodyne, made through MakePlug).
//
// Linux hosts call ModuleEntry right after loading the module and
// ModuleExit before unloading it; Windows hosts InitDll and ExitDll. Both
// pairs do the same: the entry records the module handle as the
// framework's instance handle (the editor's images and window come from
// that module), the exit does nothing else. InitDll is optional for a
// Windows host: there the first factory records the handle too.
#pragma once

#include "vst3/ipluginbase.h"

extern "C" {
// The module-wide factory with one reference for the caller. The first call
// makes it; a host may make that first call from several threads at once.
KT_VST3_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();
#if defined(_WIN32)
KT_VST3_EXPORT bool InitDll();
KT_VST3_EXPORT bool ExitDll();
#else
KT_VST3_EXPORT bool ModuleEntry(void* sharedLibraryHandle);
KT_VST3_EXPORT bool ModuleExit();
#endif
}

namespace kt {
namespace vst3 {

// The class identifier as its four words: 0xF2AEE70D, 0x00DE4F4E, the
// maker's code Klvx and the plug-in's code KxTm; stored in the platform's
// byte order (Steinberg::FUID::fromWords).
extern const Steinberg::uint32 kClassWords[4];
// The maker's addresses in the factory information.
extern const char kVendorURL[];
extern const char kVendorEmail[];

// Fills the factory information record, once per module.
void InitFactoryInfo();
// Fills the class information record for the identifier, once per module.
void InitClassInfo(const Steinberg::TUID classId);
// The create function of the class: MakePlug's object as its audio
// processor, or null. The context is ignored.
Steinberg::FUnknown* CreateProcessorInstance(void* context);

}  // namespace vst3
}  // namespace kt
