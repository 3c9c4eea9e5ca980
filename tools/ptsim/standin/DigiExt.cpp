// Stand-in DigiExt.dll: the resource-file registration, by ordinal only.
#include "tools/ptsim/standin/StandIn.h"

namespace {
PI_HostGetProcAddress gHost = nullptr;
}  // namespace

extern "C" {

void PtSim_SetHost(PI_HostGetProcAddress host) { gHost = host; }

int32_t RegisterResourceFile(const char* path, void* module, PI_ResourceByteSwapProc byteSwap) {
  auto f = PtSimHostFunction<PI_DigiExtRegisterResourceFile>(gHost, nullptr, kPI_DigiExtRegisterResourceFileOrdinal);
  return f ? f(path, module, byteSwap) : -1;
}

int32_t UnregisterResourceFile(int32_t fileReference) {
  auto f =
      PtSimHostFunction<PI_DigiExtUnregisterResourceFile>(gHost, nullptr, kPI_DigiExtUnregisterResourceFileOrdinal);
  return f ? f(fileReference) : -1;
}

}  // extern "C"
