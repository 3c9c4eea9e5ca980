// The plug-in factory a module hands to its host: factory information, a
// table of classes with their create functions, and instance creation with
// the identifier checks a host relies on. Serves IPluginFactory, 2 and 3 and
// FUnknown with one pointer.
#pragma once

#include <vector>

#include "RefCount.h"
#include "ipluginbase.h"

namespace Steinberg {

class CPluginFactory : public IPluginFactory3 {
public:
  // Builds a new object with one reference for the factory's caller, or
  // answers null; context is the pointer given at registration. An
  // exception it throws counts as null.
  using CreateFunc = FUnknown* (*)(void* context);

  explicit CPluginFactory(const PFactoryInfo& info);
  // Clears the module-wide factory pointer when it points at this factory.
  virtual ~CPluginFactory();

  // The factory keeps its own copy of the record and of its 16-bit variant.
  // False (nothing registered) for a null record or create function.
  bool registerClass(const PClassInfo2* info, CreateFunc create, void* context = nullptr);
  // A class with only the basic record: the extended fields stay zero.
  bool registerClass(const PClassInfo* info, CreateFunc create, void* context = nullptr);

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override { return mRef.add(); }
  uint32 PLUGIN_API release() override;

  // Null out pointers answer kInvalidArgument; indices outside the table too.
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
  int32 PLUGIN_API countClasses() override;
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
  // An unknown class, a failed creation or an interface the new object does
  // not serve: *obj null and kNoInterface, and nothing stays alive.
  tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  // The factory needs nothing from the host: kNotImplemented.
  tresult PLUGIN_API setHostContext(FUnknown* context) override;

  // The module's factory with one reference for the caller. Creates it
  // through `make` when none is alive; safe against concurrent first calls
  // and against a last release running on another thread. Answers null only
  // when `make` does.
  static IPluginFactory* acquireModuleFactory(CPluginFactory* (*make)());

private:
  struct ClassEntry {
    PClassInfo2 info2;
    PClassInfoW infoW;
    CreateFunc create;
    void* context;
  };
  const ClassEntry* entry(int32 index) const;

  RefCount mRef;
  PFactoryInfo mInfo;
  std::vector<ClassEntry> mClasses;
};

// The module-wide factory that GetPluginFactory hands out, null while none
// lives. Read and written under CPluginFactory's module lock.
extern IPluginFactory* gPluginFactory;

}  // namespace Steinberg
