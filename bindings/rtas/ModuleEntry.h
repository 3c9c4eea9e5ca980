// The module's entries, exported by name (kt_add_rtas_module). Windows: the
// host's loader calls DllMain at attach and detach; the open routine runs
// once per module, however often the host opens it (WinPlugInOpen or the
// routine registered with DAE), and the close that balances the first
// successful open deletes the group. Mac: NewMachOPlugIn with the plug-in's
// bundle, CloseMachOPlugIn. All on the host's loading thread; the module
// state is plain data without a lock.
#pragma once

#include <cstdint>

#include "platform/rtas/HostLibraryABI.h"

extern "C" {

// Attach: records the module handle and registers the open and close
// routines with DAE's "SetPlugInOpenAndCloseProcs", or, when DAE does not
// offer it, opens at once and refuses the attach (0) if that fails. Detach:
// closes, when nothing was registered, and on Windows, when the host
// unloads the module (reserved null), frees the C++ run-time's pools
// (platform/runtime_pools.h). 0 for any exception. Windows' own
// BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID), which the C runtime calls.
int32_t PI_WINAPI DllMain(void* module, uint32_t reason, void* reserved);
// -1 unless version is kPI_WinPlugInOpenVersion (73); else the open
// routine's answer.
int32_t WinPlugInOpen(int32_t version);
// The close routine; 0.
int32_t WinPlugInClose(void);
// Creates and initialises the module's group: 0; -7003 when no group could
// be made; a CDAEError's own number; -7401 for any other exception.
int32_t NewPlugIn(void);

// Keeps the bundle (retained) and does what NewPlugIn does. A failure
// deletes the group and lets the bundle go again.
int32_t NewMachOPlugIn(PI_BundleRef bundle);
// Releases the bundle and deletes the group; 0.
int32_t CloseMachOPlugIn(void);

}  // extern "C"

// The module's state (Windows), for tests: the open count, and whether the
// host opened it through WinPlugInOpen.
int32_t ModuleOpenCount();
bool ModuleOpenedByWinPlugInOpen();
