// The plug-in factory in-process: what it creates and when, and the
// module-wide factory's life.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "vst3/CPluginFactory.h"
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"

namespace {

using namespace Steinberg;

// An object serving only IComponent's identity, counting its lives.
class Probe : public FUnknown {
public:
  // alive counts live instances and created counts constructions; tests reset both before the
  // checks that read them.
  static int alive;
  static int created;
  Probe() { ++alive, ++created; }
  virtual ~Probe() { --alive; }
  // Serves FUnknown and IComponent only; each success adds a reference for the caller, and any
  // other iid clears obj.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
  {
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, Vst::IComponent::iid)) {
      addRef();
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return ++refs; }
  uint32 PLUGIN_API release() override
  {
    // The count is read into n before a possible delete, so the return never touches freed memory.
    const uint32 n = --refs;
    if (n == 0)
      delete this;
    return n;
  }
  uint32 refs = 1;
};
int Probe::alive = 0;
int Probe::created = 0;

// The context chooses the outcome: 1 returns null, 2 throws, and anything else builds a Probe with
// one reference.
FUnknown* createProbe(void* context)
{
  if (context == reinterpret_cast<void*>(1))
    return nullptr;  // a create function that fails
  if (context == reinterpret_cast<void*>(2))
    throw std::bad_alloc();  // one whose constructor throws
  return new Probe;
}

// A fixed class id; the unregistered id used later differs from it only in the last word (…6D
// against …6E).
const FUID kCid = FUID::fromWords(0xF2AEE70D, 0x00DE4F4E, 0x4B6C7678, 0x4B78546D);

PFactoryInfo makeInfo()
{
  PFactoryInfo info{};
  std::strcpy(info.vendor, "Vendor");
  // Only the vendor and the Unicode flag are set; every other field stays zeroed by the braces.
  info.flags = PFactoryInfo::kUnicode;
  return info;
}

PClassInfo2 makeClass(const FUID& cid, const char* name)
{
  PClassInfo2 c{};
  std::memcpy(c.cid, cid.data, 16);
  c.cardinality = PClassInfo::kManyInstances;
  std::strcpy(c.category, kVstAudioEffectClass);
  // A name that fills its field: no terminator, and the wide copy stops there.
  std::memset(c.name, 'n', sizeof c.name);
  // With no terminator written, "Probe" leaves the field as P r o b e followed by 'n' up to its
  // end, which is why the widened name ends in 'n'.
  std::memcpy(c.name, name, std::strlen(name));
  std::strcpy(c.version, "1.4.1");
  return c;
}

TEST(CPluginFactory, CreatesOnlyRegisteredClassesWithServedInterfaces)
{
  auto* f = new CPluginFactory(makeInfo());
  const PClassInfo2 cls = makeClass(kCid, "Probe");
  ASSERT_TRUE(f->registerClass(&cls, &createProbe));
  const FUID failingCid = FUID::fromWords(1, 2, 3, 4);
  const PClassInfo2 failing = makeClass(failingCid, "Failing");
  ASSERT_TRUE(f->registerClass(&failing, &createProbe, reinterpret_cast<void*>(1)));
  // A null record and a null create function are both refused, so only the two earlier
  // registrations are counted.
  EXPECT_FALSE(f->registerClass(static_cast<const PClassInfo2*>(nullptr), &createProbe));
  EXPECT_FALSE(f->registerClass(&cls, nullptr));
  EXPECT_EQ(f->countClasses(), 2);

  Probe::created = Probe::alive = 0;
  // obj starts non-null so each failing call below can be seen to clear it.
  void* obj = reinterpret_cast<void*>(1);
  const FUID other = FUID::fromWords(0xF2AEE70D, 0x00DE4F4E, 0x4B6C7678, 0x4B78546E);
  EXPECT_EQ(f->createInstance(other, Vst::IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(Probe::created, 0);  // a wrong class builds nothing

  // The class exists but Probe does not serve IAudioProcessor: one Probe is built, the query
  // fails, the factory drops its reference, and alive goes back to 0.
  EXPECT_EQ(f->createInstance(kCid, Vst::IAudioProcessor::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(Probe::created, 1);
  EXPECT_EQ(Probe::alive, 0);  // built, refused, destroyed

  EXPECT_EQ(f->createInstance(failingCid, Vst::IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  const FUID throwingCid = FUID::fromWords(5, 6, 7, 8);
  const PClassInfo2 throwing = makeClass(throwingCid, "Throwing");
  ASSERT_TRUE(f->registerClass(&throwing, &createProbe, reinterpret_cast<void*>(2)));
  obj = reinterpret_cast<void*>(1);
  // The bad_alloc thrown by the create function does not escape; the caller only sees kNoInterface
  // and a null obj.
  EXPECT_EQ(f->createInstance(throwingCid, Vst::IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);

  ASSERT_EQ(f->createInstance(kCid, Vst::IComponent::iid, &obj), kResultOk);
  auto* probe = static_cast<Probe*>(static_cast<FUnknown*>(obj));
  // A refs value of 1 shows the count went 1 at creation, 2 after queryInterface, and back to 1
  // when the factory released its own reference.
  EXPECT_EQ(probe->refs, 1u);  // only the caller's
  probe->release();
  EXPECT_EQ(Probe::alive, 0);

  PClassInfoW w{};
  ASSERT_EQ(f->getClassInfoUnicode(0, &w), kResultOk);
  EXPECT_EQ(w.name[0], u'P');
  EXPECT_EQ(w.name[63], u'n');  // widened to the field's end, not beyond
  EXPECT_EQ(std::u16string(w.version), u"1.4.1");
  // The class vendor was left zeroed by makeClass, so the widened vendor is empty.
  EXPECT_EQ(w.vendor[0], 0);
  EXPECT_EQ(f->release(), 0u);
}

TEST(CPluginFactory, BasicClassRecordRegisters)
{
  auto* f = new CPluginFactory(makeInfo());
  PClassInfo basic{};
  std::memcpy(basic.cid, kCid.data, 16);
  std::strcpy(basic.name, "Basic");
  ASSERT_TRUE(f->registerClass(&basic, &createProbe));
  PClassInfo2 full;
  // Filling the record with 0x77 first makes the later zero checks show that getClassInfo2 wrote
  // fields the basic record does not have.
  std::memset(&full, 0x77, sizeof full);
  ASSERT_EQ(f->getClassInfo2(0, &full), kResultOk);
  EXPECT_STREQ(full.name, "Basic");
  EXPECT_EQ(full.classFlags, 0u);
  EXPECT_EQ(full.sdkVersion[0], 0);
  f->release();
}

CPluginFactory* makeModuleFactory()
{
  auto* f = new CPluginFactory(makeInfo());
  const PClassInfo2 cls = makeClass(kCid, "Probe");
  // The result of registerClass is ignored here; the tests that use this factory check
  // countClasses instead.
  f->registerClass(&cls, &createProbe);
  return f;
}

TEST(CPluginFactory, ModuleFactoryIsSharedClearedAndRemade)
{
  // Relies on no earlier test leaving a module factory alive.
  ASSERT_EQ(gPluginFactory, nullptr);
  IPluginFactory* a = CPluginFactory::acquireModuleFactory(&makeModuleFactory);
  IPluginFactory* b = CPluginFactory::acquireModuleFactory(&makeModuleFactory);
  EXPECT_EQ(a, b);
  EXPECT_EQ(gPluginFactory, a);
  // Both acquires return one object holding two references; the second release brings the count to
  // zero and destroys it.
  EXPECT_EQ(a->release(), 1u);
  EXPECT_EQ(b->release(), 0u);
  EXPECT_EQ(gPluginFactory, nullptr);  // cleared by the factory's destructor

  IPluginFactory* c = CPluginFactory::acquireModuleFactory(&makeModuleFactory);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->countClasses(), 1);
  // A freshly remade factory starts with one reference, so addRef returns 2 and two releases are
  // needed.
  EXPECT_EQ(c->addRef(), 2u);
  c->release();
  c->release();
  EXPECT_EQ(gPluginFactory, nullptr);

  // A factory that is not the module's leaves the module's pointer alone.
  IPluginFactory* d = CPluginFactory::acquireModuleFactory(&makeModuleFactory);
  auto* stray = new CPluginFactory(makeInfo());
  stray->release();
  EXPECT_EQ(gPluginFactory, d);
  d->release();
  // A make function that returns null or throws leaves acquireModuleFactory returning null.
  EXPECT_EQ(CPluginFactory::acquireModuleFactory([]() -> CPluginFactory* { return nullptr; }), nullptr);
  EXPECT_EQ(CPluginFactory::acquireModuleFactory([]() -> CPluginFactory* { throw std::bad_alloc(); }), nullptr);
}

}  // namespace
