// The simulator's stand-ins for Pro Tools' host libraries on Windows, DAE.DLL
// and DigiExt.dll: DLLs that export what a plug-in module looks up in them
// (HostLibraryABI.h), and forward each call to the simulator in the loading
// program. The simulator loads them before any module and hands each the
// GetProcAddress of its own library (PtHostLibraries::DAEProc and
// DigiExtProc) through PtSim_SetHost.
#pragma once

#include "platform/rtas/HostLibraryABI.h"

extern "C" {
// The simulator's function for this library; null disconnects it.
typedef void (*PtSim_SetHostProc)(PI_HostGetProcAddress host);
}

constexpr const char* kPtSimSetHostName = "PtSim_SetHost";

// The simulator's function of this name or ordinal, as its type; null when
// the stand-in is not connected or the simulator does not offer it.
template <typename Function>
Function PtSimHostFunction(PI_HostGetProcAddress host, const char* name, int32_t ordinal)
{
  return host ? reinterpret_cast<Function>(host(name, ordinal)) : nullptr;
}
