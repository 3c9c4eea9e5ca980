// Bookkeeping behind a module's entry and exit functions (ModuleEntry and
// ModuleExit on Linux, InitDll and ExitDll on Windows). Hosts may enter a
// module more than once; each entry wants its own exit.
#pragma once

#include "vst3platform.h"

namespace Steinberg {

// Counts one entry. Always true.
bool enterModule();
// Counts one exit; false when the module was not entered.
bool exitModule();

// The module's own handle as the loader's attach gave it (Windows; the
// module glue records it on process attach, before any entry point runs).
// Null where the loader hands none (Linux, where ModuleEntry receives it).
void* attachedModule();

}  // namespace Steinberg
