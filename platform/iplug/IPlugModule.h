// The loaded module the plug-in's code lives in (on Windows its instance
// handle), which the editor uses for its window class and images. A binding
// sets it when the module opens; null until then, and in builds whose host
// hands none. Host's loading thread writes it before any editor exists.
#pragma once

void SetPlugModuleHandle(void* module);
void* GetPlugModuleHandle();
