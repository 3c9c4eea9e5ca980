#include "plugin/MakeGraphics.h"

#include "iplug/IGraphics.h"
#include "plugin/KalvexTrimodyneConfig.h"
#include "variant.h"

IGraphics* MakeGraphics(IPlugBinding* pPlug, int width, int height, int fps) {
  auto* pGraphics = new IGraphics(pPlug, width, height, fps);
  if constexpr (kt::kMacBuild) pGraphics->SetBundleID(kt::config::kBundleID);
  return pGraphics;
}
