// Bookkeeping behind a module's entry and exit functions (ModuleEntry and
// ModuleExit on Linux, InitDll and ExitDll on Windows). Hosts may enter a
// module more than once; the handle stays until the matching last exit.
#pragma once

#include "vst3platform.h"

namespace Steinberg {

// Counts one entry; the first records the module handle. Always true.
bool enterModule(void* handle);
// Counts one exit; false when the module was not entered. The last exit
// forgets the handle.
bool exitModule();
// The handle of the first entry, null while the module is not entered.
void* moduleHandle();
int32 moduleEntryCount();

}  // namespace Steinberg
