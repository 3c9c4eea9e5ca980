#include "Vst3Module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstring>

namespace kt {
namespace vst3host {

using namespace Steinberg;

namespace {
using EntryProc = bool (*)(void*);
using ExitProc = bool (*)();
// More classes than this is a broken factory, not a real module.
constexpr int32 kMaxClasses = 1024;

bool isDirectory(const std::string& path)
{
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

template <typename T>
T* queryFactory(IPluginFactory* factory)
{
  void* obj = nullptr;
  if (factory->queryInterface(T::iid, &obj) != kResultOk || !obj)
    return nullptr;
  return static_cast<T*>(obj);
}
}  // namespace

bool fail(std::string* error, const std::string& message)
{
  if (error)
    *error = message;
  return false;
}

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
  while (bundle.size() > 1 && bundle.back() == '/')
    bundle.pop_back();
  if (!isDirectory(bundle))
    return bundle;
  std::string name = bundle.substr(bundle.find_last_of('/') + 1);
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0)
    name.resize(name.size() - 5);
  struct utsname u{};
  uname(&u);
  return bundle + "/Contents/" + u.machine + "-linux/" + name + ".so";
}

std::unique_ptr<Vst3Module> Vst3Module::load(const std::string& path, std::string* error)
{
  std::unique_ptr<Vst3Module> m(new Vst3Module);
  m->mBinary = binaryPath(path);
  m->mHandle = dlopen(m->mBinary.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!m->mHandle) {
    const char* why = dlerror();
    fail(error, "cannot load " + m->mBinary + ": " + (why ? why : "unknown error"));
    return nullptr;
  }
  auto entry = reinterpret_cast<EntryProc>(dlsym(m->mHandle, "ModuleEntry"));
  auto exitProc = reinterpret_cast<ExitProc>(dlsym(m->mHandle, "ModuleExit"));
  auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(m->mHandle, "GetPluginFactory"));
  if (!entry || !exitProc || !getFactory) {
    fail(error, m->mBinary + " lacks ModuleEntry, ModuleExit or GetPluginFactory");
    return nullptr;
  }
  if (!entry(m->mHandle)) {
    fail(error, "ModuleEntry refused");
    return nullptr;
  }
  m->mEntered = true;
  m->mFactory = getFactory();
  if (!m->mFactory) {
    fail(error, "GetPluginFactory answered null");
    return nullptr;
  }
  m->mFactory2 = queryFactory<IPluginFactory2>(m->mFactory);
  m->mFactory3 = queryFactory<IPluginFactory3>(m->mFactory);
  if (!m->readInfo(error))
    return nullptr;
  return m;
}

Vst3Module::~Vst3Module()
{
  if (mFactory3)
    mFactory3->release();
  if (mFactory2)
    mFactory2->release();
  if (mFactory)
    mFactory->release();
  if (mEntered)
    if (auto exitProc = reinterpret_cast<ExitProc>(dlsym(mHandle, "ModuleExit")))
      exitProc();
  if (mHandle)
    dlclose(mHandle);
}

bool Vst3Module::readInfo(std::string* error)
{
  if (mFactory->getFactoryInfo(&mFactoryInfo) != kResultOk)
    return fail(error, "getFactoryInfo failed");
  const int32 count = mFactory->countClasses();
  if (count < 0 || count > kMaxClasses)
    return fail(error, "implausible class count " + std::to_string(count));
  for (int32 i = 0; i < count; ++i) {
    PClassInfo info{};
    if (mFactory->getClassInfo(i, &info) != kResultOk)
      return fail(error, "getClassInfo(" + std::to_string(i) + ") failed");
    ClassDescription d;
    std::memcpy(d.cid.data, info.cid, sizeof(TUID));
    char text[33];
    d.cid.toString(text);
    d.cidText = text;
    d.cardinality = info.cardinality;
    d.category = fieldText(info.category, sizeof info.category);
    d.name = fieldText(info.name, sizeof info.name);
    PClassInfo2 info2{};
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

const ClassDescription* Vst3Module::firstAudioClass() const
{
  for (const ClassDescription& d : mClasses)
    if (d.category == kVstAudioEffectClass)
      return &d;
  return nullptr;
}

}  // namespace vst3host
}  // namespace kt
