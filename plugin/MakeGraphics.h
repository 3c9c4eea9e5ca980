// The one way the plug-in makes its editor object.
#pragma once

#include "iplug/IPlugBinding.h"

class IGraphics;

// A new editor of width x height pixels, drawn fps times a second, for the
// plug-in pPlug, with its images taken from the module: the Windows builds
// (and ours) by resource identifier, the Mac build by file name among the
// bundle's resources, which the bundle identifier kBundleID selects. The
// caller owns the object until it hands it to IPlugBase::AttachGraphics.
// Construction thread.
IGraphics* MakeGraphics(IPlugBinding* pPlug, int width, int height, int fps);
