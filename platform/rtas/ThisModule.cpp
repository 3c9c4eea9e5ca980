#include "platform/rtas/ThisModule.h"

namespace {
// Written by the attach handler on the host's loading thread, before any
// other call reaches the module.
void* gThisModule = nullptr;
}  // namespace

void PI_SetThisModule(void* module) { gThisModule = module; }

void* PI_GetThisModule() { return gThisModule; }
