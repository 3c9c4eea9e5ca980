// For tests that drive a process in their own program through the host's
// calls (_PI_GetRoutineDescriptor): the process object behind a host
// handle, to look at what the calls did to it. Null for an unknown handle.
// A host never calls it; it holds no C++ object of a module.
#pragma once

#include "platform/rtas/CEffectProcess.h"
#include "platform/rtas/PlugInInterfaceABI.h"

CEffectProcess* PlugInHostProcessObject(PI_Process* process);
