/*
 * Keeps the module's state between the host's entry points. OpenRoutine registers the resource
 * file beside the module and creates the process group on the first open only, counting any later
 * opens. CloseRoutine undoes both once the count returns to zero. DllMain either hands these two
 * routines to DAE or, without DAE, opens at attach and closes at detach itself; WinPlugInOpen and
 * WinPlugInClose reach the same routines. The Mac entries use no count and pair the retained
 * bundle with the group.
 */
#include "bindings/rtas/ModuleEntry.h"

#include <cstring>

#include "bindings/rtas/ResourceByteSwap.h"
#include "platform/rtas/CDAEError.h"
#include "platform/rtas/CProcessGroup.h"
#include "platform/rtas/HostLookup.h"
#include "platform/rtas/ThisModule.h"
#include "platform/runtime_pools.h"

namespace {

// The longest module file name the resource path is made from, as the
// Windows call that gives it is asked for.
constexpr int32_t kMaxModuleFileName = 256;
constexpr char kResourceFileSuffix[] = ".rsr";

CProcessGroup* gGroup = nullptr;
// Above 0 only while the first open's group stands: a failed open counts
// nothing.
int32_t gOpenCount = 0;
bool gRegisteredWithDAE = false;
bool gOpenedByWinPlugInOpen = false;
// Sized for kMaxModuleFileName characters of name plus the suffix, whose sizeof already includes
// the terminating null.
char gResourceFilePath[kMaxModuleFileName + sizeof(kResourceFileSuffix)] = "";
// The handle DigiExt's register call returns; only a value above 0 is handed back to unregister.
int32_t gResourceFile = 0;
PI_BundleRef gBundle = nullptr;

void DeleteGroup() {
  try {
    delete gGroup;
  } catch (...) {
    // Nothing a host could do with it; the module goes on closing.
  }
  // Cleared even when the destructor threw, so a later close or failed open never deletes the same
  // group twice.
  gGroup = nullptr;
}

PI_HostProc DigiExt(int32_t ordinal) {
  return PI_GetHostProcAddressByOrdinal(PI_GetHostModule(kPI_DigiExtLibraryName), ordinal);
}

void RegisterResourceFile() {
  gResourceFilePath[0] = '\0';
  void* const module = PI_GetThisModule();
  // A zero-length answer leaves the path empty and nothing registered.
  if (PI_GetModuleFileName(module, gResourceFilePath, kMaxModuleFileName) == 0) return;
  std::strcat(gResourceFilePath, kResourceFileSuffix);
  const auto registerFile = reinterpret_cast<PI_DigiExtRegisterResourceFile>(
      DigiExt(kPI_DigiExtRegisterResourceFileOrdinal));
  // Without this DigiExt entry the file stays unregistered, and the open still goes on.
  if (registerFile) gResourceFile = registerFile(gResourceFilePath, module, SwapResourceByteOrder);
}

void UnregisterResourceFile() {
  const auto unregisterFile = reinterpret_cast<PI_DigiExtUnregisterResourceFile>(
      DigiExt(kPI_DigiExtUnregisterResourceFileOrdinal));
  if (unregisterFile && gResourceFile > 0) unregisterFile(gResourceFile);
  gResourceFile = 0;
}

int32_t OpenRoutine() {
  // Post-increment: only the call that finds the count at 0 does the work; a second open sees 1,
  // leaves 2 and returns at once.
  if (gOpenCount++ > 0) return kNoErr;
  RegisterResourceFile();
  const int32_t result = NewPlugIn();
  if (result != kNoErr) {
    // The group may stand half made (created, then Initialize threw), so it is deleted along with
    // the resource file.
    DeleteGroup();
    UnregisterResourceFile();
    // Nothing is open: a later open must try again rather than answer 0.
    gOpenCount = 0;
  }
  return result;
}

int32_t CloseRoutine() {
  // A close without a matching open is ignored, so the count never goes below 0.
  if (gOpenCount == 0) return kNoErr;
  if (--gOpenCount == 0) {
    DeleteGroup();
    UnregisterResourceFile();
  }
  return kNoErr;
}

}  // namespace

int32_t ModuleOpenCount() { return gOpenCount; }
bool ModuleOpenedByWinPlugInOpen() { return gOpenedByWinPlugInOpen; }

extern "C" {

int32_t PI_WINAPI DllMain(void* module, uint32_t reason, [[maybe_unused]] void* reserved) {
  try {
    if (reason == kPI_ProcessAttach) {
      PI_SetThisModule(module);
      const auto registerProcs = reinterpret_cast<PI_DAESetPlugInOpenAndCloseProcs>(
          PI_GetHostProcAddress(PI_GetHostModule(kPI_DAELibraryName),
                                kPI_SetPlugInOpenAndCloseProcsName));
      // Remembered for detach: with DAE, DAE calls the close routine; without it, detach must
      // close itself.
      gRegisteredWithDAE = registerProcs != nullptr;
      if (registerProcs)
        registerProcs(OpenRoutine, CloseRoutine);
      else if (OpenRoutine() != kNoErr)
        return 0;
    } else if (reason == kPI_ProcessDetach) {
      if (!gRegisteredWithDAE) CloseRoutine();
#if defined(_WIN32)
      // Unloaded by the host, not with the process ending (reserved null).
      if (!reserved) kt::FreeRuntimePools();
#endif
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t WinPlugInOpen(int32_t version) {
  if (version != kPI_WinPlugInOpenVersion) return -1;
  gOpenedByWinPlugInOpen = true;
  return OpenRoutine();
}

int32_t WinPlugInClose(void) {
  CloseRoutine();
  return kNoErr;
}

int32_t NewPlugIn(void) {
  try {
    gGroup = CProcessGroup::CreateProcessGroup();
    if (!gGroup) return kPlugInErr_NoGroup;
    gGroup->Initialize();
    return kNoErr;
  } catch (const CDAEError& error) {
    return error.GetErrorNumber();
  } catch (...) {
    return kPlugInErr_Unexpected;
  }
}

int32_t NewMachOPlugIn(PI_BundleRef bundle) {
  PI_RetainBundle(bundle);
  gBundle = bundle;
  // Unlike OpenRoutine, this neither counts opens nor registers the resource file.
  const int32_t result = NewPlugIn();
  if (result != kNoErr) {
    DeleteGroup();
    PI_ReleaseBundle(gBundle);
    gBundle = nullptr;
  }
  return result;
}

int32_t CloseMachOPlugIn(void) {
  PI_ReleaseBundle(gBundle);
  gBundle = nullptr;
  DeleteGroup();
  return kNoErr;
}

}  // extern "C"
