// The host's DAE and DigiExt libraries as a loaded module finds them
// (platform/rtas/HostLibraryABI.h): what they offer, and what the modules
// asked of them. One per process, as the real libraries are, present from
// the program's start: on Linux the program exports them, on Windows the
// stand-in DLLs beside the program (standin/) are loaded and forward here.
// The host's loading thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtas/HostLibraryABI.h"

namespace ptsim {

struct ResourceFileRecord {
  std::string path;
  void* module = nullptr;
  bool hasByteSwap = false;
  int32_t reference = 0;
  bool registered = false;  // false once unregistered
};

class PtHostLibraries {
 public:
  static PtHostLibraries& Get();

  // What the host offers; set before a module is loaded.
  // DAE's "SetPlugInOpenAndCloseProcs". Withholding it on Windows loads the
  // stand-in DAE.DLL of an older host, which lacks the export.
  void OfferOpenCloseRegistration(bool offer);
  bool OffersOpenCloseRegistration() const { return mOfferOpenCloseRegistration; }
  int32_t bindError = 0;                   // what DAE's "BindPlugInLibrary" answers
  int32_t registerResourceError = 0;       // negative: DigiExt refuses with it

  // What the modules did.
  int32_t bindCalls = 0;
  int32_t lastBoundVersion = 0;
  int32_t registrations = 0;
  PI_OpenCloseProc registeredOpen = nullptr;
  PI_OpenCloseProc registeredClose = nullptr;
  std::vector<ResourceFileRecord> resourceFiles;
  int32_t unknownUnregisters = 0;  // unregister calls for no registered file

  // Forgets what the modules did; keeps what the host offers.
  void ClearRecords();
  // A host that offers everything again, with nothing recorded: what a test
  // starts from.
  void Reset();
  // Resource files of a module (its loader handle) still registered.
  int32_t RegisteredResourceFiles(void* module) const;

  // The libraries' GetProcAddress.
  static PI_HostProc DAEProc(const char* name, int32_t ordinal);
  static PI_HostProc DigiExtProc(const char* name, int32_t ordinal);

  // Whether the libraries are present in the process: false on Windows when
  // the stand-in DLLs could not be loaded (then `LoadError` says why).
  bool Present() const { return mPresent; }
  const std::string& LoadError() const { return mLoadError; }

 private:
  PtHostLibraries();
  bool mOfferOpenCloseRegistration = true;
  bool mPresent = false;
  std::string mLoadError;
};

// The platform's half (linux/, win32/): makes the libraries present as the
// host offers them; false with the reason when it cannot.
bool ProvideHostLibraries(bool offerOpenCloseRegistration, std::string* error);

}  // namespace ptsim
