#include "plugin/MakeGraphics.h"

#include "iplug/IPlugModule.h"
#include "iplug/graphics/IGraphics.h"
#include "plugin/KalvexTrimodyneConfig.h"
#include "variant.h"

IGraphics* MakeGraphics(IPlugBinding* pPlug, int width, int height, int fps) {
  auto* pGraphics = new IGraphics(pPlug, width, height, fps);
  // The module the binding recorded when the module started (null until
  // then, and without a binding).
  if constexpr (kt::kMacBuild)
    pGraphics->SetBundleID(kt::config::kBundleID);
  else
    pGraphics->SetHInstance(GetPlugModuleHandle());
  return pGraphics;
}
