// The test bundle as a host first meets it: entry points, the module-wide
// factory and its class information, instance creation by identifier.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Vst3Module.h"
#include "tools/loader/ModuleLoader.h"
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"
#include "vst3/ivsteditcontroller.h"
#include "vst3/ivsthostapplication.h"
#include "vst3/ivstunits.h"

namespace kt {
namespace vst3host {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The test effect's class identifier, the words 4B745465 73744761 696E4678
// 00000001: stored in word order on Linux, as a GUID lies in memory on
// Windows (first word and the second word's halves little-endian).
#if defined(_WIN32)
const unsigned char kCid[16] = {0x65, 0x54, 0x74, 0x4B, 0x74, 0x73, 0x61, 0x47,
                                0x69, 0x6E, 0x46, 0x78, 0x00, 0x00, 0x00, 0x01};
// An entry name of the other platform, which the module must not export.
const char kForeignEntry[] = "ModuleEntry";
#else
const unsigned char kCid[16] = {0x4B, 0x74, 0x54, 0x65, 0x73, 0x74, 0x47, 0x61,
                                0x69, 0x6E, 0x46, 0x78, 0x00, 0x00, 0x00, 0x01};
// On this platform the foreign entry is the other platform's entry name, which the module must not
// export either.
const char kForeignEntry[] = "InitDll";
#endif

// A raw load without the host library, so the test sees every reference.
class RawModule : public ::testing::Test {
protected:
  // Loads the bundle's binary directly and resolves the entry, exit and factory symbols. It then
  // enters the module once, and that entry is what TearDown's exit balances. A failed assertion
  // here skips the test body.
  void SetUp() override
  {
    const loader::LoadResult loaded = loader::Load(Vst3Module::binaryPath(KT_TEST_BUNDLE));
    handle = loaded.module;
    ASSERT_NE(handle, nullptr) << loaded.error;
    entryProc = loader::Symbol(handle, kModuleEntryName);
    exitProc = reinterpret_cast<bool (*)()>(loader::Symbol(handle, kModuleExitName));
    getFactory = reinterpret_cast<GetFactoryProc>(loader::Symbol(handle, "GetPluginFactory"));
    ASSERT_TRUE(entryProc && exitProc && getFactory);
    ASSERT_TRUE(entry());
  }
  void TearDown() override
  {
    // exitProc stays null when SetUp failed before resolving it, so no exit is called for an entry
    // that never happened.
    if (exitProc) {
      EXPECT_TRUE(exitProc());
    }
    loader::Unload(handle);
  }
  // Each successful entry raises the module's count by one, and an exit must balance it;
  // ModuleExitPairsWithEntry relies on that count.
  bool entry() { return callModuleEntry(entryProc, handle); }

  void* handle = nullptr;
  void* entryProc = nullptr;
  bool (*exitProc)() = nullptr;
  GetFactoryProc getFactory = nullptr;
};

TEST_F(RawModule, ExportsOnlyTheEntryPoints)
{
  // Hidden helpers must not leak into the host's symbol space.
  EXPECT_EQ(loader::Symbol(handle, kForeignEntry), nullptr);
  // The factory object is reachable only through GetPluginFactory, not as a global symbol.
  EXPECT_EQ(loader::Symbol(handle, "gPluginFactory"), nullptr);
  EXPECT_EQ(loader::Symbol(handle, "_ZN9Steinberg14CPluginFactory14createInstanceEPKcS2_PPv"), nullptr);
}

// Count traced: SetUp's entry and this one make 2, two exits bring it to 0, and a third exit has
// nothing to balance. Entering once more gives TearDown's exit a pair.
TEST_F(RawModule, ModuleExitPairsWithEntry)
{
  // One entry from SetUp and one more: two exits succeed, a third does not.
  EXPECT_TRUE(entry());
  EXPECT_TRUE(exitProc());
  EXPECT_TRUE(exitProc());
  EXPECT_FALSE(exitProc());
  EXPECT_TRUE(entry());  // for TearDown's exit
}

TEST_F(RawModule, FactoryIsSharedAndRecreatedAfterLastRelease)
{
  // Both calls return the same factory, and each adds a reference, so the count is 2 before the
  // addRef below.
  IPluginFactory* a = getFactory();
  IPluginFactory* b = getFactory();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->addRef(), 3u);  // two from GetPluginFactory, one just added
  EXPECT_EQ(a->release(), 2u);
  PClassInfo2 before{};
  ASSERT_EQ(static_cast<IPluginFactory2*>(a)->getClassInfo2(0, &before), kResultOk);
  EXPECT_EQ(b->release(), 1u);
  EXPECT_EQ(a->release(), 0u);  // destroyed; the module forgets it

  // After the last release the module builds a new factory, which again starts with only the
  // reference GetPluginFactory gave.
  IPluginFactory* c = getFactory();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->addRef(), 2u);  // a fresh factory, not the dead one revived
  EXPECT_EQ(c->countClasses(), 1);
  void* f2 = nullptr;
  // The query adds a third reference (getFactory, addRef, query), and the three releases below
  // bring the count to exactly 0.
  ASSERT_EQ(c->queryInterface(IPluginFactory2::iid, &f2), kResultOk);
  PClassInfo2 after{};
  ASSERT_EQ(static_cast<IPluginFactory2*>(f2)->getClassInfo2(0, &after), kResultOk);
  // The whole record is compared, so the recreated factory must report byte-identical class
  // information.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  static_cast<IPluginFactory2*>(f2)->release();
  c->release();
  EXPECT_EQ(c->release(), 0u);
}

TEST_F(RawModule, FactoryServesAllFactoryInterfacesWithOnePointer)
{
  // Each query below returns f itself and is balanced by its own release, so the final release of
  // getFactory's reference reaches 0.
  IPluginFactory* f = getFactory();
  for (const FUID* iid : {&FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid}) {
    void* obj = nullptr;
    ASSERT_EQ(f->queryInterface(*iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<void*>(f));
    static_cast<FUnknown*>(obj)->release();
  }
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(f->queryInterface(IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // Host context is not accepted; the factory works without one.
  EXPECT_EQ(static_cast<IPluginFactory3*>(f)->setHostContext(nullptr), kNotImplemented);
  EXPECT_EQ(f->release(), 0u);
}

// Every byte of the three class records and the factory record.
TEST_F(RawModule, ClassInformationBytes)
{
  auto* f = static_cast<IPluginFactory3*>(getFactory());
  PFactoryInfo fi;
  // Poisoned with 0xAA so any byte the plug-in does not write stays non-zero and fails the padding
  // checks below.
  std::memset(&fi, 0xAA, sizeof fi);
  ASSERT_EQ(f->getFactoryInfo(&fi), kResultOk);
  EXPECT_STREQ(fi.vendor, "Kalvex Test");
  for (size_t i = std::strlen("Kalvex Test"); i < sizeof fi.vendor; ++i)
    ASSERT_EQ(fi.vendor[i], 0) << i;
  EXPECT_EQ(fi.flags, PFactoryInfo::kUnicode);

  PClassInfo2 c2;
  std::memset(&c2, 0xAA, sizeof c2);
  ASSERT_EQ(f->getClassInfo2(0, &c2), kResultOk);
  EXPECT_EQ(std::memcmp(c2.cid, kCid, 16), 0);
  // Cardinality is the largest int32, and there are no class flags.
  EXPECT_EQ(c2.cardinality, 0x7FFFFFFF);
  EXPECT_EQ(c2.classFlags, 0u);
  struct Field {
    const char* field;
    size_t size;
    const char* text;
  };
  // Each text must match up to its length, and every later byte of its field must be 0, so a
  // terminator alone is not enough.
  for (const Field& x : {Field{c2.category, sizeof c2.category, "Audio Module Class"},
                         Field{c2.name, sizeof c2.name, "KtTestGain"},
                         Field{c2.subCategories, sizeof c2.subCategories, "Fx|Dynamics"},
                         Field{c2.vendor, sizeof c2.vendor, "Kalvex Test"},
                         Field{c2.version, sizeof c2.version, "1.0.0"},
                         Field{c2.sdkVersion, sizeof c2.sdkVersion, "VST 3.6.0"}}) {
    const size_t n = std::strlen(x.text);
    EXPECT_EQ(std::memcmp(x.field, x.text, n), 0) << x.text;
    for (size_t i = n; i < x.size; ++i)
      ASSERT_EQ(x.field[i], 0) << x.text << " byte " << i;
  }

  PClassInfo c1;
  std::memset(&c1, 0xAA, sizeof c1);
  ASSERT_EQ(f->getClassInfo(0, &c1), kResultOk);
  // c1 was poisoned too, so equal bytes prove that getClassInfo wrote every byte of its record,
  // including the zero padding.
  EXPECT_EQ(std::memcmp(&c1, &c2, sizeof c1), 0);  // the first four fields, same bytes

  PClassInfoW cw;
  std::memset(&cw, 0xAA, sizeof cw);
  ASSERT_EQ(f->getClassInfoUnicode(0, &cw), kResultOk);
  EXPECT_EQ(std::memcmp(cw.cid, kCid, 16), 0);
  EXPECT_EQ(std::u16string(cw.name), u"KtTestGain");
  EXPECT_EQ(std::u16string(cw.vendor), u"Kalvex Test");
  EXPECT_EQ(std::u16string(cw.version), u"1.0.0");
  EXPECT_EQ(std::u16string(cw.sdkVersion), u"VST 3.6.0");
  // The wide record keeps subcategories as narrow bytes identical to the PClassInfo2 field.
  EXPECT_EQ(std::memcmp(cw.subCategories, c2.subCategories, sizeof cw.subCategories), 0);
  // The last slot of the wide name is zero, not left as poison.
  EXPECT_EQ(cw.name[63], 0);

  // There is one class, so index 1 is already out of range, as are negative and very large
  // indices.
  for (int32 bad : {-1, 1, 1 << 30}) {
    EXPECT_EQ(f->getClassInfo(bad, &c1), kInvalidArgument);
    EXPECT_EQ(f->getClassInfo2(bad, &c2), kInvalidArgument);
    EXPECT_EQ(f->getClassInfoUnicode(bad, &cw), kInvalidArgument);
  }
  EXPECT_EQ(f->getClassInfo(0, nullptr), kInvalidArgument);
  EXPECT_EQ(f->getFactoryInfo(nullptr), kInvalidArgument);
  f->release();
}

TEST_F(RawModule, CreateInstanceChecksClassAndInterface)
{
  IPluginFactory* f = getFactory();
  unsigned char wrongCid[16];
  std::memcpy(wrongCid, kCid, 16);
  // Flipping the lowest bit of the last byte gives a class id that differs by one bit, which must
  // still be rejected.
  wrongCid[15] ^= 1;
  const unsigned char unknownIid[16] = {1, 2, 3};
  struct Case {
    const char* what;
    const void* cid;
    const void* iid;
    tresult expected;
  } cases[] = {
      {"wrong class", wrongCid, IComponent::iid.data, kNoInterface},
      {"unknown interface", kCid, unknownIid, kNoInterface},
      {"connection point (hidden)", kCid, IConnectionPoint::iid.data, kNoInterface},
      {"null class", nullptr, IComponent::iid.data, kInvalidArgument},
      {"null interface", kCid, nullptr, kInvalidArgument},
      {"component", kCid, IComponent::iid.data, kResultOk},
      {"audio processor", kCid, IAudioProcessor::iid.data, kResultOk},
      {"edit controller", kCid, IEditController::iid.data, kResultOk},
      {"unit info", kCid, IUnitInfo::iid.data, kResultOk},
  };
  for (const Case& c : cases) {
    // Seeded non-null so failing cases can show that the output is cleared.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(f->createInstance(static_cast<FIDString>(c.cid), static_cast<FIDString>(c.iid), &obj), c.expected)
        << c.what;
    if (c.expected != kResultOk) {
      EXPECT_EQ(obj, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(obj, nullptr) << c.what;
    // The caller holds the only reference.
    auto* unknown = static_cast<FUnknown*>(obj);
    // addRef returning 2 proves that createInstance handed out exactly one reference, held by the
    // caller; two releases then destroy the instance.
    EXPECT_EQ(unknown->addRef(), 2u) << c.what;
    EXPECT_EQ(unknown->release(), 1u) << c.what;
    EXPECT_EQ(unknown->release(), 0u) << c.what;
  }
  // A null output pointer is refused even for a valid class and interface.
  EXPECT_EQ(f->createInstance(reinterpret_cast<FIDString>(kCid), IComponent::iid, nullptr), kInvalidArgument);
  f->release();
}

}  // namespace
}  // namespace vst3host
}  // namespace kt
