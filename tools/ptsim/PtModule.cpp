/*
 * Loads a plug-in module through the platform loader, finds its interface table, and prepares one
 * of three entry paths before Open and Close are called. On the Mac path, Load fills a bundle
 * record that points at strings this object owns and at static retain/release callbacks, which
 * count references here. On the Windows paths it runs the attach handler by hand or relies on the
 * loader to run it. It then copies the open and close routines that the host-libraries object
 * recorded during the attach. Open and Close pick the registered routines or the exports by entry
 * path. The destructor closes, detaches and unloads the module unless processes still count
 * against it.
 */
#include "tools/ptsim/PtModule.h"

#include "tools/loader/ModuleLoader.h"
#include "tools/ptsim/PtHostLibraries.h"
#include "tools/ptsim/PtProcess.h"

namespace ptsim {
namespace {

// Looks up an export and casts it to the expected function type. The result is null when the
// module lacks it.
template <typename Function>
Function Find(void* handle, const char* name) {
  return reinterpret_cast<Function>(kt::loader::Symbol(handle, name));
}

// Takes the folder up to the last separator of either kind: "a/b/m.so" gives "a/b", and a bare
// name gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Drops everything from the name's first dot on: "a/m.v2.so" gives "m".
std::string StemOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.substr(0, name.find('.'));
}

}  // namespace

const char* EntryPathName(EntryPath path) {
  switch (path) {
    case EntryPath::kWinRegistered:
      return "win";
    case EntryPath::kWinExport:
      return "win-export";
    case EntryPath::kMac:
      return "mac";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}

// Accepts exactly the names EntryPathName returns. On no match, *path is left untouched.
bool ParseEntryPath(const std::string& text, EntryPath* path) {
  for (EntryPath p : {EntryPath::kWinRegistered, EntryPath::kWinExport, EntryPath::kMac}) {
    if (text == EntryPathName(p)) {
      *path = p;
      return true;
    }
  }
  return false;
}

std::unique_ptr<PtModule> PtModule::Load(const std::string& path, EntryPath entry,
                                         std::string* error) {
  std::unique_ptr<PtModule> module(new PtModule());
  module->mEntry = entry;
  PtHostLibraries& host = PtHostLibraries::Get();
  // Checked before anything is loaded, so the error reported is the libraries' own load error.
  if (!host.Present()) {
    if (error) *error = host.LoadError();
    return nullptr;
  }
  // Where the loader runs the attach handler itself (Windows), the routines
  // it registers with DAE arrive while the module loads.
  host.registeredOpen = nullptr;
  host.registeredClose = nullptr;
  // The host's routine fields were cleared just above, so an attach run inside this call (Windows)
  // leaves only this module's routines there. A refusal is reported in words rather than by error
  // number.
  const kt::loader::LoadResult loaded = kt::loader::Load(path);
  module->mHandle = loaded.module;
  if (!module->mHandle) {
    if (error) *error = loaded.refusedAttach ? "the module refused the attach" : loaded.error;
    return nullptr;
  }
  const auto getInterface =
      Find<PI_GetRoutineDescriptorProc>(module->mHandle, kPI_GetRoutineDescriptorName);
  // Asking for kPI_InterfaceVersion yields the interface table. A missing export or a null answer
  // fails the load. Because mHandle is already set, returning null unloads the module through the
  // destructor.
  module->mInterface = getInterface ? getInterface(kPI_InterfaceVersion) : nullptr;
  if (!module->mInterface) {
    if (error) *error = "the module offers no plug-in interface of our version";
    return nullptr;
  }
  // The Mac path runs no attach handler and reads no registered routines. The record's strings
  // point into members, so the record is valid only while this object lives.
  if (entry == EntryPath::kMac) {
    module->mBundlePath = FolderOf(path);
    module->mBundleIdentifier = "ptsim." + StemOf(path);
    module->mBundle.structSize = int32_t(sizeof(PI_BundleRecord));
    module->mBundle.path = module->mBundlePath.c_str();
    module->mBundle.identifier = module->mBundleIdentifier.c_str();
    module->mBundle.retain = RetainBundle;
    module->mBundle.release = ReleaseBundle;
    // Lets the static retain and release callbacks find this object.
    module->mBundle.hostData = module.get();
    return module;
  }

  // True only on Windows, where LoadLibraryW has already run the attach. Elsewhere it is called
  // here by hand.
  if (!kt::loader::kLoaderCallsDllMain) {
    // Playing the Windows loader: the attach handler right after loading.
    const auto dllMain = Find<PI_DllMainProc>(module->mHandle, kPI_DllMainName);
    if (!dllMain) {
      if (error) *error = "the module has no attach handler";
      return nullptr;
    }
    // A zero answer is a refusal. The detach follows, and returning null then unloads through the
    // destructor; mAttached is still false, so no second detach is sent.
    if (!dllMain(module->mHandle, kPI_ProcessAttach, nullptr)) {
      // As Windows does with a module that refuses its attach: detach, unload.
      dllMain(module->mHandle, kPI_ProcessDetach, nullptr);
      if (error) *error = "the module refused the attach";
      return nullptr;
    }
    // Tells the destructor that it must send the detach itself.
    module->mAttached = true;
  }
  // The routines the attach registered, or null when it registered none.
  module->mRegisteredOpen = host.registeredOpen;
  module->mRegisteredClose = host.registeredClose;
  return module;
}

// Closes, then detaches, then unloads. While processes are alive it returns without doing any of
// these.
PtModule::~PtModule() {
  if (!mHandle) return;
  if (mLiveProcesses > 0) return;
  if (mOpen) Close();
  if (mAttached) {
    const auto dllMain = Find<PI_DllMainProc>(mHandle, kPI_DllMainName);
    if (dllMain) dllMain(mHandle, kPI_ProcessDetach, nullptr);
  }
  // Windows runs the detach handler itself while unloading.
  kt::loader::Unload(mHandle);
}

int32_t PtModule::Open() {
  // Stays kPlugInErr_BadArgument when the routine the path needs is missing.
  int32_t result = kPlugInErr_BadArgument;
  if (mEntry == EntryPath::kMac) {
    const auto open = Find<PI_NewMachOPlugInProc>(mHandle, kPI_NewMachOPlugInName);
    if (open) result = open(&mBundle);
  } else if (mEntry == EntryPath::kWinRegistered && mRegisteredOpen) {
    result = mRegisteredOpen();
  } else {
    const auto open = Find<PI_WinPlugInOpenProc>(mHandle, kPI_WinPlugInOpenName);
    if (open) result = open(kPI_WinPlugInOpenVersion);
  }
  // Only kNoErr marks the module open. A failing Open leaves mOpen as it was.
  if (result == kNoErr) mOpen = true;
  return result;
}

int32_t PtModule::Close() {
  // Refused while processes count against the module, and the module stays open.
  if (mLiveProcesses > 0) return kPlugInErr_BadArgument;
  int32_t result = kPlugInErr_BadArgument;
  if (mEntry == EntryPath::kMac) {
    const auto close = Find<PI_CloseMachOPlugInProc>(mHandle, kPI_CloseMachOPlugInName);
    if (close) result = close();
  } else if (mEntry == EntryPath::kWinRegistered && mRegisteredClose) {
    result = mRegisteredClose();
  } else {
    const auto close = Find<PI_WinPlugInCloseProc>(mHandle, kPI_WinPlugInCloseName);
    if (close) result = close();
  }
  // Marked closed whatever the module answered, so the destructor does not close a second time.
  mOpen = false;
  return result;
}

ComponentResult PtModule::ReadGroup(GroupInfo* group) const {
  PI_GroupInfo info{};
  // mInterface is never null for a module that Load returned.
  const ComponentResult result = mInterface->GetGroupInfo(&info);
  if (result != kNoErr) return result;
  *group = GroupInfo();
  group->manufacturerNames = info.manufacturerNames ? info.manufacturerNames : "";
  group->manufacturerID = info.manufacturerID;
  group->plugInNames = info.plugInNames ? info.plugInNames : "";
  group->version = info.version;
  // Gestalt arrays are copied by their counts, and a null pointer gives an empty list.
  if (info.gestalts) group->gestalts.assign(info.gestalts, info.gestalts + info.numGestalts);
  for (int32_t t = 0; t < info.numEffectTypes; ++t) {
    PI_EffectTypeInfo ti{};
    const ComponentResult typeResult = mInterface->GetEffectTypeInfo(t, &ti);
    if (typeResult != kNoErr) return typeResult;
    EffectTypeInfo type;
    type.typeID = ti.typeID;
    type.plugInID = ti.plugInID;
    type.names = ti.typeNames ? ti.typeNames : "";
    type.category = ti.category;
    type.sampleRateSupport = ti.sampleRateSupport;
    type.inputStem = ti.inputStemFormat;
    type.outputStem = ti.outputStemFormat;
    type.sidechainStem = ti.sidechainStemFormat;
    type.numInputs = ti.numInputs;
    type.numOutputs = ti.numOutputs;
    type.numSidechainInputs = ti.numSidechainInputs;
    if (ti.gestalts) type.gestalts.assign(ti.gestalts, ti.gestalts + ti.numGestalts);
    type.hasProcessCreator = ti.hasProcessCreator != 0;
    group->types.push_back(type);
  }
  const int32_t views = mInterface->GetNumViewProcs();
  for (int32_t v = 0; v < views; ++v) {
    const char* name = mInterface->GetViewProcName(v);
    // A null name becomes an empty string, which keeps indexes aligned with the module's.
    group->views.push_back(name ? name : "");
  }
  return kNoErr;
}

std::unique_ptr<PtProcess> PtModule::Insert(int32_t typeIndex, int32_t sampleRate,
                                            int32_t maxFrames, ComponentResult* result) {
  PI_Process* handle = nullptr;
  PI_EffectTypeInfo type{};
  // The type info is read first so the process gets the type's channel counts. A failure here
  // skips CreateProcess.
  ComponentResult r = mInterface->GetEffectTypeInfo(typeIndex, &type);
  if (r == kNoErr) r = mInterface->CreateProcess(typeIndex, sampleRate, maxFrames, &handle);
  if (result) *result = r;
  // A kNoErr answer with a null handle still returns null, with *result left as kNoErr.
  if (r != kNoErr || !handle) return nullptr;
  return std::unique_ptr<PtProcess>(
      new PtProcess(*this, handle, type.numInputs, type.numOutputs, sampleRate, maxFrames));
}

void* PtModule::Symbol(const char* name) const { return kt::loader::Symbol(mHandle, name); }

void PtModule::RetainBundle(PI_BundleRef bundle) {
  // The count starts at 1 for the host's own hold. A null bundle or a record without hostData is
  // ignored.
  if (bundle && bundle->hostData) ++static_cast<PtModule*>(bundle->hostData)->mBundleReferences;
}

void PtModule::ReleaseBundle(PI_BundleRef bundle) {
  if (bundle && bundle->hostData) --static_cast<PtModule*>(bundle->hostData)->mBundleReferences;
}

}  // namespace ptsim
