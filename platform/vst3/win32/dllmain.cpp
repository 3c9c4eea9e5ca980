// The module glue on Windows: the loader's attach gives the module handle,
// which InitDll passes on (the editor's window class and images come from
// this module). The CRT calls DllMain only with exactly this declaration.
#include <windows.h>

#include "vst3/moduleentry.h"
#include "runtime_pools.h"

namespace {
// Written on the loader's attach, before any other call reaches the module.
HINSTANCE gModule = nullptr;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
  if (reason == DLL_PROCESS_ATTACH) gModule = instance;
  // Unloaded by the host, not with the process ending (reserved is null).
  if (reason == DLL_PROCESS_DETACH && !reserved) kt::FreeRuntimePools();
  return TRUE;
}

namespace Steinberg {
void* attachedModule() { return gModule; }
}  // namespace Steinberg
