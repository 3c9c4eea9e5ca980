// The one way a binding makes the plug-in object.
#pragma once

#include "iplug/IPlugBinding.h"

// A new KalvexTrimodyne as the binding base it was compiled for (IPlugVST3,
// IPlugRTAS, or the headless base). Any thread: construction is serialised,
// so instances made from several host threads at once are built one after
// the other. The caller owns the object and deletes it through the base.
// A failed allocation throws std::bad_alloc with nothing left locked.
IPlugBinding* MakePlug();
