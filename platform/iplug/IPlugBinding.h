// The binding base a plug-in class derives from, chosen when the plug-in is
// compiled: KT_API_VST3 for the VST3 module, KT_API_RTAS for the Pro Tools
// module, neither for tests, benchmarks and tools.
//
//   class MyPlug : public IPlugBinding { ... };
//   IPlugBinding* MakePlug();
//
// Every binding base takes the same constructor arguments (IPlugHeadless's).
#pragma once

#if defined(KT_API_VST3)
#include "iplug/vst3/IPlugVST3.h"
using IPlugBinding = IPlugVST3;
#elif defined(KT_API_RTAS)
#include "iplug/rtas/IPlugRTAS.h"
using IPlugBinding = IPlugRTAS;
#else
#include "IPlugHeadless.h"
using IPlugBinding = IPlugHeadless;
#endif
