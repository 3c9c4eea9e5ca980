/*
 * Keeps in one process-wide object what loaded modules ask of the host libraries, and answers with
 * the replies the host was set up to give. DAEProc and DigiExtProc hand out the free functions
 * below. These reach the object through Get and update its counters and resource-file list. A test
 * sets bindError, registerResourceError and the open/close offer beforehand and reads the records
 * afterwards. The object is created while the program's static objects are initialised, and each
 * change of offer calls ProvideHostLibraries again.
 */
#include "tools/ptsim/PtHostLibraries.h"

#include <cstring>

namespace ptsim {
namespace {

// Every call is counted. A later registration overwrites the stored pair, and the count shows that
// it happened.
void SetPlugInOpenAndCloseProcs(PI_OpenCloseProc open, PI_OpenCloseProc close) {
  PtHostLibraries& host = PtHostLibraries::Get();
  ++host.registrations;
  host.registeredOpen = open;
  host.registeredClose = close;
}

int32_t BindPlugInLibrary(int32_t libraryVersion) {
  PtHostLibraries& host = PtHostLibraries::Get();
  ++host.bindCalls;
  host.lastBoundVersion = libraryVersion;
  // Whatever bindError holds, 0 unless a test set another value.
  return host.bindError;
}

int32_t RegisterResourceFile(const char* path, void* module, PI_ResourceByteSwapProc byteSwap) {
  PtHostLibraries& host = PtHostLibraries::Get();
  // A negative setting refuses the file before anything is recorded.
  if (host.registerResourceError < 0) return host.registerResourceError;
  ResourceFileRecord record;
  record.path = path ? path : "";
  record.module = module;
  record.hasByteSwap = byteSwap != nullptr;
  record.registered = true;
  host.resourceFiles.push_back(record);
  // The reference is the record's 1-based position, assigned after push_back so size() includes
  // it; the third file gets 3. Records are only marked, never removed, until ClearRecords, so
  // references do not repeat before then.
  host.resourceFiles.back().reference = int32_t(host.resourceFiles.size());
  return host.resourceFiles.back().reference;
}

// Marks only the first still-registered record with the reference. A second unregister of the same
// reference, or reference 0, counts as unknown and returns -1.
int32_t UnregisterResourceFile(int32_t reference) {
  PtHostLibraries& host = PtHostLibraries::Get();
  for (ResourceFileRecord& record : host.resourceFiles) {
    if (record.reference == reference && record.registered) {
      record.registered = false;
      return 0;
    }
  }
  ++host.unknownUnregisters;
  return -1;
}

template <typename Function>
PI_HostProc AsProc(Function function) {
  return reinterpret_cast<PI_HostProc>(function);
}

}  // namespace

PtHostLibraries& PtHostLibraries::Get() {
  static PtHostLibraries host;
  return host;
}

PtHostLibraries::PtHostLibraries() {
  // The offer flag starts true, so the libraries are first provided with the registration offered.
  mPresent = ProvideHostLibraries(mOfferOpenCloseRegistration, &mLoadError);
}

void PtHostLibraries::OfferOpenCloseRegistration(bool offer) {
  // Provisioning is skipped only when the offer is unchanged and the libraries are present. A
  // failed earlier provision is retried even for the same offer.
  if (offer == mOfferOpenCloseRegistration && mPresent) return;
  mOfferOpenCloseRegistration = offer;
  mPresent = ProvideHostLibraries(offer, &mLoadError);
}

void PtHostLibraries::ClearRecords() {
  bindCalls = 0;
  lastBoundVersion = 0;
  registrations = 0;
  registeredOpen = nullptr;
  registeredClose = nullptr;
  resourceFiles.clear();
  unknownUnregisters = 0;
}

void PtHostLibraries::Reset() {
  OfferOpenCloseRegistration(true);
  bindError = 0;
  registerResourceError = 0;
  ClearRecords();
}

// Counts the records of this module handle that have not been unregistered.
int32_t PtHostLibraries::RegisteredResourceFiles(void* module) const {
  int32_t count = 0;
  for (const ResourceFileRecord& record : resourceFiles)
    if (record.module == module && record.registered) ++count;
  return count;
}

PI_HostProc PtHostLibraries::DAEProc(const char* name, int32_t) {
  if (!name) return nullptr;
  // DAE answers by name only; the ordinal is ignored. With the offer off,
  // SetPlugInOpenAndCloseProcs looks absent.
  if (std::strcmp(name, kPI_SetPlugInOpenAndCloseProcsName) == 0)
    return Get().mOfferOpenCloseRegistration ? AsProc(&SetPlugInOpenAndCloseProcs) : nullptr;
  if (std::strcmp(name, kPI_BindPlugInLibraryName) == 0) return AsProc(&BindPlugInLibrary);
  return nullptr;
}

PI_HostProc PtHostLibraries::DigiExtProc(const char* name, int32_t ordinal) {
  // DigiExt answers by ordinal only, so any lookup by name gets null.
  if (name) return nullptr;
  if (ordinal == kPI_DigiExtRegisterResourceFileOrdinal) return AsProc(&RegisterResourceFile);
  if (ordinal == kPI_DigiExtUnregisterResourceFileOrdinal) return AsProc(&UnregisterResourceFile);
  return nullptr;
}

namespace {
// The libraries are there from the program's start, as a host's are before
// it loads any plug-in: a module's attach may look for them at once.
[[maybe_unused]] const bool kPresentAtStart = (PtHostLibraries::Get(), true);
}  // namespace

}  // namespace ptsim
