// Windows: the stand-in DAE.DLL and DigiExt.dll beside the program, loaded
// and connected to the simulator. An older host's DAE.DLL, without the open
// and close registration, lies in the subfolder dae-without-registration;
// withholding the registration swaps it in, as a module finds whichever
// DAE.DLL is loaded.
#include <windows.h>

#include <string>

#include "tools/ptsim/PtHostLibraries.h"
#include "tools/ptsim/standin/StandIn.h"

namespace ptsim {
namespace {

HMODULE gDigiExt = nullptr;
HMODULE gDAE = nullptr;
bool gDAEOffersRegistration = false;

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(sizeof path / sizeof path[0]));
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

HMODULE LoadStandIn(const std::wstring& file, PI_HostGetProcAddress host, std::string* error) {
  HMODULE library = LoadLibraryW((ProgramFolder() + file).c_str());
  // Through void(*)(): GetProcAddress's type says nothing of the function's.
  const auto connect = library ? reinterpret_cast<PtSim_SetHostProc>(reinterpret_cast<void (*)()>(
                                     GetProcAddress(library, kPtSimSetHostName)))
                               : nullptr;
  if (!connect) {
    if (library) FreeLibrary(library);
    if (error) *error = "the simulator's stand-in host libraries are missing beside the program";
    return nullptr;
  }
  connect(host);
  return library;
}

}  // namespace

bool ProvideHostLibraries(bool offerOpenCloseRegistration, std::string* error) {
  if (!gDigiExt) gDigiExt = LoadStandIn(L"DigiExt.dll", &PtHostLibraries::DigiExtProc, error);
  if (gDAE && gDAEOffersRegistration != offerOpenCloseRegistration) {
    FreeLibrary(gDAE);
    gDAE = nullptr;
  }
  if (!gDAE) {
    gDAE = LoadStandIn(offerOpenCloseRegistration ? L"DAE.DLL" : L"dae-without-registration\\DAE.DLL",
                       &PtHostLibraries::DAEProc, error);
    gDAEOffersRegistration = offerOpenCloseRegistration;
  }
  return gDigiExt && gDAE;
}

}  // namespace ptsim
