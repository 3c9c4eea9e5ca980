// Stand-in DAE.DLL: the open and close registration (left out of the build
// that plays an older host, which lacks it) and the library binding.
#include "tools/ptsim/standin/StandIn.h"

namespace {
PI_HostGetProcAddress gHost = nullptr;
}  // namespace

extern "C" {

void PtSim_SetHost(PI_HostGetProcAddress host) { gHost = host; }

#if !defined(KT_DAE_WITHOUT_REGISTRATION)
void SetPlugInOpenAndCloseProcs(PI_OpenCloseProc open, PI_OpenCloseProc close) {
  if (auto f = PtSimHostFunction<PI_DAESetPlugInOpenAndCloseProcs>(gHost, kPI_SetPlugInOpenAndCloseProcsName, 0))
    f(open, close);
}
#endif

int32_t BindPlugInLibrary(int32_t libraryVersion) {
  auto f = PtSimHostFunction<PI_DAEBindPlugInLibrary>(gHost, kPI_BindPlugInLibraryName, 0);
  return f ? f(libraryVersion) : kPlugInErr_HostLibraryMissing;
}

}  // extern "C"
