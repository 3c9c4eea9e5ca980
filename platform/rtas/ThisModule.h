// The module's own loader handle, as its attach handler received it (the
// value of dlopen here, the module's HINSTANCE on Windows). The plug-in
// library and the framework read it; the module's entry records it. Null
// on the Mac path, where the host hands a bundle instead.
#pragma once

void PI_SetThisModule(void* module);
void* PI_GetThisModule();
