// The module entry in-process, as a host calls it: the module-wide factory
// and its reference count, the factory and class information byte for
// byte, instance creation with right and wrong identifiers, the entry and
// exit functions.
#include <gtest/gtest.h>

#include <cstring>

#include "bindings/vst3/VST3Entry.h"
#include "iplug/IPlugModule.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/vst3/IPlugVST3.h"
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"
#include "vst3/ivsteditcontroller.h"
#include "vst3/ivstunits.h"
#include "vst3/iplugview.h"

namespace {

using namespace Steinberg;

// The identifier as hosts on this platform store it (word order), and the
// COM order of the Windows builds, both written out by hand.
constexpr unsigned char kLinuxCid[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                         'K',  'l',  'v',  'x',  'K',  'x',  'T',  'm'};
constexpr unsigned char kWindowsCid[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                           'K',  'l',  'v',  'x',  'K',  'x',  'T',  'm'};
// What this build's factory hands out, and the other platform's order.
#if defined(_WIN32)
constexpr const unsigned char* kCid = kWindowsCid;
constexpr const unsigned char* kForeignCid = kLinuxCid;
#else
constexpr const unsigned char* kCid = kLinuxCid;
constexpr const unsigned char* kForeignCid = kWindowsCid;
#endif

// One reference to the module's factory for the test's duration.
struct Factory {
  Factory() : f(GetPluginFactory()) {}
  ~Factory() { f->release(); }
  IPluginFactory3* operator->() const { return static_cast<IPluginFactory3*>(f); }
  IPluginFactory* f;
};

TEST(VST3Entry, ClassIdentifierInBothByteOrders) {
  for (int i = 0; i < 16; ++i) {
    const auto& w = kt::vst3::kClassWords;
    EXPECT_EQ(uidByte(w[0], w[1], w[2], w[3], i, false), kLinuxCid[i]) << i;
    EXPECT_EQ(uidByte(w[0], w[1], w[2], w[3], i, true), kWindowsCid[i]) << i;
  }
}

TEST(VST3Entry, OneFactoryWhileHeldAndAFreshOneAfterItsLastRelease) {
  IPluginFactory* a = GetPluginFactory();
  IPluginFactory* b = GetPluginFactory();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a, b);
  // addRef and release answer the new count: two references are out.
  EXPECT_EQ(a->addRef(), 3u);
  EXPECT_EQ(a->release(), 2u);
  EXPECT_EQ(b->release(), 1u);
  EXPECT_EQ(a->release(), 0u);

  IPluginFactory* c = GetPluginFactory();
  EXPECT_EQ(c->addRef(), 2u);  // a new factory with one reference
  EXPECT_EQ(c->release(), 1u);
  ASSERT_EQ(c->countClasses(), 1);
  PClassInfo info{};
  ASSERT_EQ(c->getClassInfo(0, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, kCid, 16), 0);
  EXPECT_STREQ(info.name, "KalvexTrimodyne");
  EXPECT_EQ(c->release(), 0u);
}

TEST(VST3Entry, FactoryInformationByteForByte) {
  PFactoryInfo expected{};
  std::strcpy(expected.vendor, "Kalvex");
  std::strcpy(expected.url, kt::vst3::kVendorURL);
  std::strcpy(expected.email, kt::vst3::kVendorEmail);
  expected.flags = 16;
  EXPECT_GT(std::strlen(expected.url), 0u);
  EXPECT_GT(std::strlen(expected.email), 0u);
  Factory factory;
  PFactoryInfo got;
  std::memset(&got, 0xAA, sizeof got);
  ASSERT_EQ(factory->getFactoryInfo(&got), kResultOk);
  EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
}

TEST(VST3Entry, ClassInformationByteForByte) {
  PClassInfo2 expected{};
  std::memcpy(expected.cid, kCid, 16);
  expected.cardinality = 0x7FFFFFFF;
  std::strcpy(expected.category, "Audio Module Class");
  std::strcpy(expected.name, "KalvexTrimodyne");
  expected.classFlags = 2;
  std::strcpy(expected.subCategories, "Fx|Dynamics");
  std::strcpy(expected.version, "1.4.1");
  std::strcpy(expected.sdkVersion, "VST 3.5.2");  // the class vendor stays all zero

  Factory factory;
  ASSERT_EQ(factory->countClasses(), 1);
  PClassInfo2 got2;
  std::memset(&got2, 0xAA, sizeof got2);
  ASSERT_EQ(factory->getClassInfo2(0, &got2), kResultOk);
  EXPECT_EQ(std::memcmp(&got2, &expected, sizeof got2), 0);

  PClassInfo got1;
  std::memset(&got1, 0xAA, sizeof got1);
  ASSERT_EQ(factory->getClassInfo(0, &got1), kResultOk);
  EXPECT_EQ(std::memcmp(got1.cid, expected.cid, 16), 0);
  EXPECT_EQ(got1.cardinality, expected.cardinality);
  EXPECT_EQ(std::memcmp(got1.category, expected.category, sizeof got1.category), 0);
  EXPECT_EQ(std::memcmp(got1.name, expected.name, sizeof got1.name), 0);

  // The 16-bit variant: the four texts widened, the rest as it is.
  PClassInfoW expectedW{};
  std::memcpy(expectedW.cid, kCid, 16);
  expectedW.cardinality = 0x7FFFFFFF;
  std::strcpy(expectedW.category, "Audio Module Class");
  std::strcpy(expectedW.subCategories, "Fx|Dynamics");
  expectedW.classFlags = 2;
  const std::u16string name = u"KalvexTrimodyne", version = u"1.4.1", sdk = u"VST 3.5.2";
  std::copy(name.begin(), name.end(), expectedW.name);
  std::copy(version.begin(), version.end(), expectedW.version);
  std::copy(sdk.begin(), sdk.end(), expectedW.sdkVersion);
  PClassInfoW gotW;
  std::memset(&gotW, 0xAA, sizeof gotW);
  ASSERT_EQ(factory->getClassInfoUnicode(0, &gotW), kResultOk);
  EXPECT_EQ(std::memcmp(&gotW, &expectedW, sizeof gotW), 0);

  for (int32 index : {1, -1, 0x7FFFFFFF}) {
    EXPECT_EQ(factory->getClassInfo(index, &got1), kInvalidArgument) << index;
    EXPECT_EQ(factory->getClassInfo2(index, &got2), kInvalidArgument) << index;
    EXPECT_EQ(factory->getClassInfoUnicode(index, &gotW), kInvalidArgument) << index;
  }
  EXPECT_EQ(factory->setHostContext(nullptr), kNotImplemented);
}

TEST(VST3Entry, FactoryServesAllThreeFactoryInterfacesWithOnePointer) {
  Factory factory;
  for (const FUID& iid : {FUnknown::iid, IPluginFactory::iid, IPluginFactory2::iid, IPluginFactory3::iid}) {
    void* obj = nullptr;
    ASSERT_EQ(factory.f->queryInterface(iid.data, &obj), kResultOk);
    EXPECT_EQ(static_cast<FUnknown*>(obj), static_cast<FUnknown*>(factory.f));
    static_cast<FUnknown*>(obj)->release();
  }
  void* obj = &obj;
  EXPECT_EQ(factory.f->queryInterface(Vst::IComponent::iid.data, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST(VST3Entry, CreateInstanceForEachInterfaceTheHostMayAskFirst) {
  Factory factory;
  for (const FUID& iid : {Vst::IComponent::iid, Vst::IAudioProcessor::iid, Vst::IEditController::iid,
                          Vst::IUnitInfo::iid, FUnknown::iid}) {
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(reinterpret_cast<FIDString>(kCid), iid.data, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    // The host holds the only reference: its release destroys the object.
    EXPECT_EQ(static_cast<FUnknown*>(obj)->release(), 0u);
  }
}

TEST(VST3Entry, CreateInstanceWithAWrongIdentifierGivesNothing) {
  Factory factory;
  unsigned char wrongCid[16];
  std::memcpy(wrongCid, kCid, 16);
  wrongCid[15] ^= 1;
  struct Case {
    const char* what;
    const void* cid;
    const void* iid;
  } cases[] = {
      {"another class", wrongCid, Vst::IComponent::iid.data},
      {"the other platform's byte order", kForeignCid, Vst::IComponent::iid.data},
      {"an interface it does not have", kCid, IPlugView::iid.data},
      {"the factory's interface", kCid, IPluginFactory::iid.data},
  };
  for (const Case& c : cases) {
    void* obj = &obj;
    EXPECT_EQ(factory->createInstance(static_cast<FIDString>(c.cid), static_cast<FIDString>(c.iid), &obj),
              kNoInterface)
        << c.what;
    EXPECT_EQ(obj, nullptr) << c.what;
  }
  void* obj = &obj;
  EXPECT_EQ(factory->createInstance(nullptr, Vst::IComponent::iid.data, &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->createInstance(reinterpret_cast<FIDString>(kCid), Vst::IComponent::iid.data, nullptr),
            kInvalidArgument);
}

TEST(VST3Entry, CreateFunctionGivesTheAudioProcessor) {
  FUnknown* object = kt::vst3::CreateProcessorInstance(nullptr);
  ASSERT_NE(object, nullptr);
  void* processor = nullptr;
  ASSERT_EQ(object->queryInterface(Vst::IAudioProcessor::iid.data, &processor), kResultOk);
  EXPECT_EQ(processor, static_cast<void*>(object));
  static_cast<FUnknown*>(processor)->release();
  EXPECT_EQ(object->release(), 0u);
}

// The editor of an instance made through the create function.
IGraphics* EditorOf(FUnknown* object) {
  return static_cast<IPlugVST3*>(static_cast<Vst::IAudioProcessor*>(object))->GetGUI();
}

#if defined(_WIN32)
// The module glue's attach handler, as the loader calls it.
extern "C" int __stdcall DllMain(void* instance, unsigned long reason, void* reserved);

// Windows: the loader's attach records the handle, InitDll hands it on.
bool EnterModule(void* module) {
  constexpr unsigned long kProcessAttach = 1;
  return DllMain(module, kProcessAttach, nullptr) && InitDll();
}
bool LeaveModule() { return ExitDll(); }
#else
bool EnterModule(void* module) { return ModuleEntry(module); }
bool LeaveModule() { return ModuleExit(); }
#endif

TEST(VST3Entry, EditorsTakeTheModuleHandleTheEntryRecorded) {
  // No other test here enters the module: this instance comes before any
  // entry, as one a host makes before calling it. (On Windows the other
  // tests' factories have registered the window maker already.)
  IGraphics::SetWindowFactory(nullptr);
  ASSERT_EQ(GetPlugModuleHandle(), nullptr);
  FUnknown* before = kt::vst3::CreateProcessorInstance(nullptr);
  ASSERT_NE(EditorOf(before), nullptr);
  EXPECT_EQ(EditorOf(before)->GetHInstance(), nullptr);

  int module = 0;
  EXPECT_FALSE(IGraphics::HasWindowFactory());
  EXPECT_TRUE(EnterModule(&module));
  EXPECT_EQ(GetPlugModuleHandle(), &module);
  // Editors of the module open windows of the platform's window system.
  EXPECT_TRUE(IGraphics::HasWindowFactory());
  FUnknown* after = kt::vst3::CreateProcessorInstance(nullptr);
  EXPECT_EQ(EditorOf(after)->GetHInstance(), &module);
  EXPECT_TRUE(LeaveModule());
  EXPECT_TRUE(LeaveModule());  // an unbalanced exit is still answered true
  EXPECT_EQ(before->release(), 0u);
  EXPECT_EQ(after->release(), 0u);
}

}  // namespace
