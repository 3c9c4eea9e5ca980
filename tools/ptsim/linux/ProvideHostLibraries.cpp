// Linux: the program exports one GetProcAddress per library, which the
// modules find with dlsym (host_exports.list); they are always present.
#include "tools/ptsim/PtHostLibraries.h"

namespace ptsim {

bool ProvideHostLibraries(bool, std::string*) {
  return true;
}

}  // namespace ptsim

extern "C" PI_HostProc DAE_GetProcAddress(const char* name, int32_t ordinal) {
  return ptsim::PtHostLibraries::DAEProc(name, ordinal);
}

extern "C" PI_HostProc DigiExt_GetProcAddress(const char* name, int32_t ordinal) {
  return ptsim::PtHostLibraries::DigiExtProc(name, ordinal);
}
