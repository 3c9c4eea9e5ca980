/*
 * Implements the module's plug-in factory: a table of registered classes, each stored in its 8-bit
 * record and a 16-bit copy made at registration, then answered by index to the host's info queries
 * and found by class identifier in createInstance. One module-wide pointer, guarded by a
 * function-local mutex, lets acquireModuleFactory return the living factory or build a new one.
 * The destructor takes the same lock and clears that pointer only while it still names this
 * factory. The last release deletes the factory through releaseObject.
 */
#include "CPluginFactory.h"

#include <cstring>
#include <mutex>

#include "vst3strings.h"

namespace Steinberg {

IPluginFactory* gPluginFactory = nullptr;

namespace {
// A function-local static is constructed on first use, so the mutex exists before the first
// acquire or destructor reaches it, whatever order the module's other static objects are
// initialised in.
std::mutex& moduleLock()
{
  static std::mutex lock;
  return lock;
}
}  // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : mInfo(info) {}

CPluginFactory::~CPluginFactory()
{
  std::lock_guard<std::mutex> guard(moduleLock());
  // While this factory's count sat at zero, acquireModuleFactory may already have stored a newer
  // factory here. The check leaves that newer pointer in place.
  if (gPluginFactory == this)
    gPluginFactory = nullptr;
}

IPluginFactory* CPluginFactory::acquireModuleFactory(CPluginFactory* (*make)())
{
  std::lock_guard<std::mutex> guard(moduleLock());
  // A factory whose count already reached zero is on its way out (its
  // destructor waits for this lock): never hand it out again.
  if (auto* current = static_cast<CPluginFactory*>(gPluginFactory); current && current->mRef.addIfAlive())
    return current;
  CPluginFactory* created = nullptr;
  try {
    created = make ? make() : nullptr;
  } catch (...) {
    created = nullptr;  // an exception must not reach the host
  }
  // This also overwrites the pointer of a dying factory. The new factory starts with the creator's
  // reference, which becomes the caller's.
  gPluginFactory = created;
  return created;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunc create, void* context)
{
  if (!info || !create)
    return false;
  // Value-initialised, so any field not set below stays zero. Both records are built now so that
  // the info queries only copy.
  ClassEntry e{};
  e.info2 = *info;
  e.create = create;
  e.context = context;
  // The identifier, cardinality, category, flags and subcategories are copied byte for byte. Only
  // the four text fields (name, vendor, version, sdkVersion) are widened, each bounded by its
  // fixed size.
  std::memcpy(e.infoW.cid, info->cid, sizeof(TUID));
  e.infoW.cardinality = info->cardinality;
  std::memcpy(e.infoW.category, info->category, sizeof(e.infoW.category));
  widenFixedString(e.infoW.name, PClassInfo::kNameSize, info->name, PClassInfo::kNameSize);
  e.infoW.classFlags = info->classFlags;
  std::memcpy(e.infoW.subCategories, info->subCategories, sizeof(e.infoW.subCategories));
  widenFixedString(e.infoW.vendor, PClassInfo2::kVendorSize, info->vendor, PClassInfo2::kVendorSize);
  widenFixedString(e.infoW.version, PClassInfo2::kVersionSize, info->version, PClassInfo2::kVersionSize);
  widenFixedString(e.infoW.sdkVersion, PClassInfo2::kVersionSize, info->sdkVersion, PClassInfo2::kVersionSize);
  try {
    // The entry is pushed as a copy, so the caller's record may go away after this call.
    // Allocation is what can throw here.
    mClasses.push_back(e);
  } catch (...) {
    return false;  // never let an exception reach the host
  }
  return true;
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunc create, void* context)
{
  if (!info)
    return false;
  PClassInfo2 full{};
  std::memcpy(full.cid, info->cid, sizeof(TUID));
  full.cardinality = info->cardinality;
  std::memcpy(full.category, info->category, sizeof(full.category));
  std::memcpy(full.name, info->name, sizeof(full.name));
  // A null create is refused by the overload this forwards to.
  return registerClass(&full, create, context);
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPluginFactory::iid) || iidEqual(iid, IPluginFactory2::iid) ||
      iidEqual(iid, IPluginFactory3::iid)) {
    // The reference is added before the pointer leaves, because on kResultOk the caller owns it.
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::release()
{
  return releaseObject(this, mRef);
}

const CPluginFactory::ClassEntry* CPluginFactory::entry(int32 index) const
{
  // This bounds check is shared by the three info queries. A negative index, or one equal to
  // countClasses(), gives null, which they turn into kInvalidArgument.
  if (index < 0 || index >= static_cast<int32>(mClasses.size()))
    return nullptr;
  return &mClasses[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  if (!info)
    return kInvalidArgument;
  *info = mInfo;
  return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
  return static_cast<int32>(mClasses.size());
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  const ClassEntry* e = entry(index);
  if (!e || !info)
    return kInvalidArgument;
  // The basic record is rebuilt from the stored extended one, copying only the four fields it has.
  std::memcpy(info->cid, e->info2.cid, sizeof(TUID));
  info->cardinality = e->info2.cardinality;
  std::memcpy(info->category, e->info2.category, sizeof(info->category));
  std::memcpy(info->name, e->info2.name, sizeof(info->name));
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  const ClassEntry* e = entry(index);
  if (!e || !info)
    return kInvalidArgument;
  *info = e->info2;
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  const ClassEntry* e = entry(index);
  if (!e || !info)
    return kInvalidArgument;
  *info = e->infoW;
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid)
    return kInvalidArgument;
  // A linear search in registration order, so with duplicate identifiers the first registration
  // wins.
  for (const ClassEntry& e : mClasses) {
    if (!iidEqual(e.info2.cid, cid))
      continue;
    FUnknown* instance = nullptr;
    try {
      instance = e.create(e.context);
    } catch (...) {
      instance = nullptr;  // a constructor that throws (out of memory) is a failed creation
    }
    if (!instance)
      return kNoInterface;
    void* requested = nullptr;
    // Example: a class serving only one interface is asked for another. queryInterface fails, the
    // release below drops the count from 1 to 0 and deletes the object, and kNoInterface follows.
    const tresult result = instance->queryInterface(iid, &requested);
    // On success the host's reference replaces the creation reference; on
    // failure this release destroys the object.
    instance->release();
    if (result != kResultOk || !requested)
      return kNoInterface;
    *obj = requested;
    return kResultOk;
  }
  return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown*)
{
  return kNotImplemented;
}

}  // namespace Steinberg
