/*
 * Loads a VST3 module the way a host does and keeps it open until it is destroyed. load turns a
 * bundle path into its binary with binaryPath, opens the binary through the loader and finds the
 * entry, exit and GetPluginFactory symbols. It calls the entry when asked, then takes the factory
 * and its optional IPluginFactory2 and IPluginFactory3 views and copies factory and class
 * information through readInfo. Any failing step answers null with the message set by fail, and
 * destroying the partly built object undoes exactly the steps that succeeded.
 */
#include "Vst3Module.h"

#include <cstring>

#include "tools/files/FileNames.h"
#include "tools/loader/ModuleLoader.h"
#if !defined(_WIN32)
#include <sys/utsname.h>
#endif

namespace kt {
namespace vst3host {

using namespace Steinberg;

namespace {
// The platform's module entry and bundle layout: Windows hosts call InitDll
// and ExitDll and find Contents/x86_64-win/Name.vst3 (x86-win on 32-bit);
// Linux hosts call ModuleEntry with the handle and ModuleExit and find
// Contents/<machine>-linux/Name.so.
#if defined(_WIN32)
constexpr char kEntryName[] = "InitDll";
constexpr char kExitName[] = "ExitDll";
// The Windows entry takes no argument, so the module argument is ignored here.
bool callEntry(void* entry, void*) { return reinterpret_cast<bool (*)()>(entry)(); }
std::string binaryFolder() { return sizeof(void*) == 8 ? "x86_64-win" : "x86-win"; }
constexpr char kBinarySuffix[] = ".vst3";
#else
constexpr char kEntryName[] = "ModuleEntry";
constexpr char kExitName[] = "ModuleExit";
// On Linux the entry receives the loader's handle of the module itself.
bool callEntry(void* entry, void* module) { return reinterpret_cast<bool (*)(void*)>(entry)(module); }
std::string binaryFolder()
{
  struct utsname u{};
  uname(&u);
  return std::string(u.machine) + "-linux";
}
constexpr char kBinarySuffix[] = ".so";
#endif
using ExitProc = bool (*)();
// More classes than this is a broken factory, not a real module.
constexpr int32 kMaxClasses = 1024;

// Answers the factory's interface T with the reference that queryInterface added, or null when it
// is refused or comes back null; the destructor releases whatever this answers.
template <typename T>
T* queryFactory(IPluginFactory* factory)
{
  void* obj = nullptr;
  if (factory->queryInterface(T::iid, &obj) != kResultOk || !obj)
    return nullptr;
  return static_cast<T*>(obj);
}
}  // namespace

const char* const kModuleEntryName = kEntryName;
const char* const kModuleExitName = kExitName;

bool callModuleEntry(void* entry, void* module)
{
  // A null entry answers false without calling anything.
  return entry && callEntry(entry, module);
}

bool fail(std::string* error, const std::string& message)
{
  if (error)
    *error = message;
  return false;
}

// Counts bytes up to the first NUL but never past size, so a field filled to its end without a
// terminator still gives all size bytes.
std::string fieldText(const char* field, size_t size)
{
  size_t n = 0;
  while (n < size && field[n] != 0)
    ++n;
  return std::string(field, n);
}

std::string Vst3Module::binaryPath(const std::string& bundlePath)
{
  std::string bundle = bundlePath;
  // Trailing slashes are dropped so that the last path part is the bundle name; a lone "/" is
  // kept.
  while (bundle.size() > 1 && bundle.back() == '/')
    bundle.pop_back();
  // A path that is not a directory is taken to be the binary itself and returned unchanged.
  if (!files::IsDirectory(bundle))
    return bundle;
  // Example on a machine whose uname reports x86_64: "/p/Foo.vst3/" becomes "/p/Foo.vst3", the
  // name becomes "Foo" and the result is "/p/Foo.vst3/Contents/x86_64-linux/Foo.so". A name of
  // exactly ".vst3" keeps its suffix, because at least one character must remain.
  std::string name = bundle.substr(bundle.find_last_of("/\\") + 1);
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0)
    name.resize(name.size() - 5);
  return bundle + "/Contents/" + binaryFolder() + "/" + name + kBinarySuffix;
}

std::unique_ptr<Vst3Module> Vst3Module::load(const std::string& path, std::string* error, Entry entry)
{
  std::unique_ptr<Vst3Module> m(new Vst3Module);
  m->mBinary = binaryPath(path);
  loader::LoadResult loaded = loader::Load(m->mBinary);
  m->mHandle = loaded.module;
  if (!m->mHandle) {
    fail(error, loaded.error);
    return nullptr;
  }
  void* entryProc = loader::Symbol(m->mHandle, kEntryName);
  auto exitProc = reinterpret_cast<ExitProc>(loader::Symbol(m->mHandle, kExitName));
  auto getFactory = reinterpret_cast<GetFactoryProc>(loader::Symbol(m->mHandle, "GetPluginFactory"));
  // All three symbols are required even when the entry is not going to be called.
  if (!entryProc || !exitProc || !getFactory) {
    fail(error, m->mBinary + " lacks " + kEntryName + ", " + kExitName + " or GetPluginFactory");
    return nullptr;
  }
  if (entry == Entry::kCall) {
    if (!callEntry(entryProc, m->mHandle)) {
      fail(error, std::string(kEntryName) + " refused");
      return nullptr;
    }
    // Set only after the entry accepted, so the destructor calls the exit only for a module whose
    // entry was called and answered true.
    m->mEntered = true;
  }
  m->mFactory = getFactory();
  if (!m->mFactory) {
    fail(error, "GetPluginFactory answered null");
    return nullptr;
  }
  // Both extended views are optional; a null here only means readInfo reads PClassInfo alone.
  m->mFactory2 = queryFactory<IPluginFactory2>(m->mFactory);
  m->mFactory3 = queryFactory<IPluginFactory3>(m->mFactory);
  if (!m->readInfo(error))
    return nullptr;
  return m;
}

// Releases in reverse order of acquisition: the factory views first, then the exit, then the
// unload, so no factory reference outlives the module's code. The exit is looked up again at this
// point rather than kept from load.
Vst3Module::~Vst3Module()
{
  if (mFactory3)
    mFactory3->release();
  if (mFactory2)
    mFactory2->release();
  if (mFactory)
    mFactory->release();
  if (mEntered)
    if (auto exitProc = reinterpret_cast<ExitProc>(loader::Symbol(mHandle, kExitName)))
      exitProc();
  loader::Unload(mHandle);
}

bool Vst3Module::readInfo(std::string* error)
{
  if (mFactory->getFactoryInfo(&mFactoryInfo) != kResultOk)
    return fail(error, "getFactoryInfo failed");
  const int32 count = mFactory->countClasses();
  // The count is checked before the loop, so a negative or huge answer from the module ends the
  // read with an error instead of a long loop.
  if (count < 0 || count > kMaxClasses)
    return fail(error, "implausible class count " + std::to_string(count));
  for (int32 i = 0; i < count; ++i) {
    PClassInfo info{};
    if (mFactory->getClassInfo(i, &info) != kResultOk)
      return fail(error, "getClassInfo(" + std::to_string(i) + ") failed");
    ClassDescription d;
    std::memcpy(d.cid.data, info.cid, sizeof(TUID));
    // 32 hex digits plus the terminator.
    char text[33];
    d.cid.toString(text);
    d.cidText = text;
    d.cardinality = info.cardinality;
    d.category = fieldText(info.category, sizeof info.category);
    d.name = fieldText(info.name, sizeof info.name);
    PClassInfo2 info2{};
    // A refused getClassInfo2 leaves hasInfo2 false and the extended fields empty instead of
    // failing the load.
    if (mFactory2 && mFactory2->getClassInfo2(i, &info2) == kResultOk) {
      d.hasInfo2 = true;
      d.classFlags = info2.classFlags;
      d.subCategories = fieldText(info2.subCategories, sizeof info2.subCategories);
      d.vendor = fieldText(info2.vendor, sizeof info2.vendor);
      d.version = fieldText(info2.version, sizeof info2.version);
      d.sdkVersion = fieldText(info2.sdkVersion, sizeof info2.sdkVersion);
    }
    mClasses.push_back(d);
  }
  return true;
}

// Compares each category text with the audio-effect category and answers the first match in
// factory order.
const ClassDescription* Vst3Module::firstAudioClass() const
{
  for (const ClassDescription& d : mClasses)
    if (d.category == kVstAudioEffectClass)
      return &d;
  return nullptr;
}

}  // namespace vst3host
}  // namespace kt
