// A Pro Tools plug-in module as the host simulator loads, opens and closes
// it, by the Windows or the Mac entry path, and the group it offers.
//
// Windows paths: loading calls the module's attach handler (DllMain), which
// registers its open and close routines with DAE, or, when the host does not
// offer the registration, opens the module at once. kWinRegistered opens and
// closes through the registered routines (the exported WinPlugInOpen and
// WinPlugInClose when none were registered), kWinExport through the exports.
// Unloading calls the detach handler. Mac path: opening calls
// NewMachOPlugIn with a bundle record of the host's, closing
// CloseMachOPlugIn.
//
// Host's loading thread only. Processes of a module must be destroyed before
// it is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtas/HostLibraryABI.h"
#include "platform/rtas/PlugInInterfaceABI.h"

namespace ptsim {

class PtProcess;

enum class EntryPath { kWinRegistered, kWinExport, kMac };
const char* EntryPathName(EntryPath path);
bool ParseEntryPath(const std::string& text, EntryPath* path);

struct EffectTypeInfo {
  OSType typeID = 0;
  OSType plugInID = 0;
  std::string names;
  int32_t category = 0;
  int32_t sampleRateSupport = 0;
  int32_t inputStem = -1;
  int32_t outputStem = -1;
  int32_t sidechainStem = -1;
  int32_t numInputs = 0;
  int32_t numOutputs = 0;
  int32_t numSidechainInputs = 0;
  std::vector<int32_t> gestalts;
  bool hasProcessCreator = false;
};

struct GroupInfo {
  std::string manufacturerNames;
  OSType manufacturerID = 0;
  std::string plugInNames;
  int32_t version = 0;
  std::vector<int32_t> gestalts;
  std::vector<EffectTypeInfo> types;  // the host's order
  std::vector<std::string> views;
};

class PtModule {
 public:
  // Loads the module file and, on the Windows paths, attaches it. Null with
  // the reason in `error` when it cannot be loaded, lacks an export the
  // path needs, or refuses the attach.
  static std::unique_ptr<PtModule> Load(const std::string& path, EntryPath entry,
                                        std::string* error);
  // Closes the module if it is open and unloads it; with processes still
  // alive it leaves the module loaded rather than pull code from under them.
  ~PtModule();
  PtModule(const PtModule&) = delete;
  PtModule& operator=(const PtModule&) = delete;

  // The module's answer; 0 marks the module open.
  int32_t Open();
  // The module's answer; kPlugInErr_BadArgument while processes are alive.
  int32_t Close();
  bool IsOpen() const { return mOpen; }
  // The module registered open and close routines with DAE at attach.
  bool RegisteredWithDAE() const { return mRegisteredOpen != nullptr; }

  // Reads the group through the module's interface table.
  ComponentResult ReadGroup(GroupInfo* group) const;
  // Inserts a process of a type (0-based, the host's order): the type's
  // process creator, bound to the rate and the longest block.
  std::unique_ptr<PtProcess> Insert(int32_t typeIndex, int32_t sampleRate, int32_t maxFrames,
                                    ComponentResult* result);

  const PI_PlugInInterface* Interface() const { return mInterface; }
  void* Handle() const { return mHandle; }
  // A symbol the module exports, null when none.
  void* Symbol(const char* name) const;
  // The Mac bundle's references, the host's own included (1 while only the
  // host holds it).
  int32_t BundleReferences() const { return mBundleReferences; }

 private:
  friend class PtProcess;
  PtModule() = default;
  static void RetainBundle(PI_BundleRef bundle);
  static void ReleaseBundle(PI_BundleRef bundle);

  EntryPath mEntry = EntryPath::kWinRegistered;
  void* mHandle = nullptr;
  bool mAttached = false;
  bool mOpen = false;
  const PI_PlugInInterface* mInterface = nullptr;
  PI_OpenCloseProc mRegisteredOpen = nullptr;
  PI_OpenCloseProc mRegisteredClose = nullptr;
  std::string mBundlePath;
  std::string mBundleIdentifier;
  PI_BundleRecord mBundle{};
  int32_t mBundleReferences = 1;
  int32_t mLiveProcesses = 0;
};

}  // namespace ptsim
