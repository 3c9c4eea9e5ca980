// The instance's interfaces and lifecycle as different hosts call them, and
// the component and controller calls with broken arguments.
#include "GainPluginFixture.h"
#include "vst3/ivsthostapplication.h"
#include "vst3/iplugview.h"
#include "vst3/ivstunits.h"

namespace kt {
namespace vst3host {
namespace {

using LifecycleTest = GainPluginFixture;

// FUnknown queried through the component and through the controller must give one pointer, because
// both roles are one object. Each successful query adds a reference, which is released at once so
// the fixture's later counts stay balanced.
TEST_F(LifecycleTest, OneObjectServesEveryRoleWithOneIdentity)
{
  EXPECT_TRUE(plugin->isSingleComponent());
  void* unknownA = nullptr;
  void* unknownB = nullptr;
  ASSERT_EQ(comp()->queryInterface(FUnknown::iid, &unknownA), kResultOk);
  ASSERT_EQ(ctrl()->queryInterface(FUnknown::iid, &unknownB), kResultOk);
  EXPECT_EQ(unknownA, unknownB);
  static_cast<FUnknown*>(unknownA)->release();
  static_cast<FUnknown*>(unknownB)->release();

  // The expected pointers are the fixture's own interface pointers, so every query through the
  // processor must return exactly that pointer. IPluginBase is reached through the component's
  // cast.
  struct Role {
    const FUID* iid;
    void* expected;
  } roles[] = {{&IComponent::iid, comp()},
               {&IPluginBase::iid, static_cast<IPluginBase*>(comp())},
               {&IAudioProcessor::iid, proc()},
               {&IEditController::iid, ctrl()}};
  for (const Role& r : roles) {
    void* obj = nullptr;
    ASSERT_EQ(proc()->queryInterface(*r.iid, &obj), kResultOk);
    EXPECT_EQ(obj, r.expected);
    static_cast<FUnknown*>(obj)->release();
  }
  // Only presence is checked for these two, not which pointer comes back; each found interface
  // carries a reference that must be released.
  for (const FUID* iid : {&IEditController2::iid, &IUnitInfo::iid}) {
    void* obj = nullptr;
    ASSERT_EQ(comp()->queryInterface(*iid, &obj), kResultOk);
    static_cast<FUnknown*>(obj)->release();
  }
  // Hidden so that no host connects the object to itself.
  for (const FUID* iid : {&IConnectionPoint::iid, &IPlugView::iid, &IBStream::iid}) {
    // Seeded with a non-null value so the next check proves that a refusal writes null rather than
    // leaving the caller's pointer alone.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(comp()->queryInterface(*iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
  }
  // A null output pointer is refused outright instead of being written through.
  EXPECT_EQ(comp()->queryInterface(IComponent::iid, nullptr), kInvalidArgument);
}

TEST_F(LifecycleTest, RepeatedInitializeAndTerminateAreHarmless)
{
  // The host library initialised the component already; Ardour now
  // initialises the controller (the same object) too.
  EXPECT_EQ(ctrl()->initialize(nullptr), kResultFalse);
  // The refused second initialize neither reset nor duplicated the lists: two audio inputs (main
  // and sidechain), one output and four parameters remain.
  EXPECT_EQ(comp()->getBusCount(kAudio, kInput), 2);
  EXPECT_EQ(comp()->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(ctrl()->getParameterCount(), 4);

  // A scanner deactivates what it never activated.
  EXPECT_EQ(proc()->setProcessing(0), kResultOk);
  // Both calls succeed even though processing and activation were never switched on, so
  // deactivating twice in a row is harmless.
  EXPECT_EQ(comp()->setActive(0), kResultOk);

  // Terminate twice, then a full new life on the same object.
  EXPECT_EQ(ctrl()->terminate(), kResultOk);
  EXPECT_EQ(comp()->terminate(), kResultOk);
  // After terminate the bus and parameter lists are empty, so the following initialize has to
  // rebuild them from nothing.
  EXPECT_EQ(comp()->getBusCount(kAudio, kInput), 0);
  EXPECT_EQ(ctrl()->getParameterCount(), 0);
  // Created on the heap because the plug-in adds its own reference to the host object; the release
  // below only drops the test's reference.
  auto* host = new HostApplication;
  EXPECT_EQ(comp()->initialize(host), kResultOk);
  EXPECT_EQ(comp()->getBusCount(kAudio, kInput), 2);
  EXPECT_EQ(ctrl()->getParameterCount(), 4);
  host->release();  // the plug-in keeps its own reference until terminate
  // The fixture helper sets up 32-bit processing for 32-frame blocks and activates the object;
  // false leaves the sidechain inactive.
  prepare(kSample32, 32, false);
  HostIo<float> io(32);
  // Input 1.0 on the main bus and no sidechain; an output of 1.0 means unity gain, the default
  // normalized value 0.5, in the rebuilt instance.
  io.fill(1, 1, 0);
  EXPECT_EQ(proc()->process(&io.data), kResultOk);
  EXPECT_NEAR(io.out[0][31], 1.0, 1e-7);
}

TEST_F(LifecycleTest, ComponentHandlerAndSimpleAnswers)
{
  // Setting the same handler twice and then null must leave no extra reference behind: release
  // returning 0 shows the plug-in dropped every reference it took.
  auto* handler = new ComponentHandler;
  EXPECT_EQ(ctrl()->setComponentHandler(handler), kResultOk);
  EXPECT_EQ(ctrl()->setComponentHandler(handler), kResultOk);
  EXPECT_EQ(ctrl()->setComponentHandler(nullptr), kResultOk);
  EXPECT_EQ(handler->release(), 0u);  // the plug-in let go of every reference

  TUID cid;
  // Filled with 0x5A so the check below shows that a kNotImplemented answer writes nothing into
  // the caller's buffer.
  std::memset(cid, 0x5A, sizeof cid);
  EXPECT_EQ(comp()->getControllerClassId(cid), kNotImplemented);
  EXPECT_EQ(static_cast<unsigned char>(cid[0]), 0x5A);
  // The plug-in has no editor, so every view request, even one with a null type, returns null.
  EXPECT_EQ(ctrl()->createView("editor"), nullptr);
  EXPECT_EQ(ctrl()->createView(nullptr), nullptr);
  // Zero latency and zero tail: the output depends only on the current block.
  EXPECT_EQ(proc()->getLatencySamples(), 0u);
  EXPECT_EQ(proc()->getTailSamples(), 0u);
}

TEST_F(LifecycleTest, BusesAsHostsReadThem)
{
  // Input bus 1 is the stereo sidechain, an aux bus with no flags; it is not active by default,
  // which is why processing ignores it until activateBus is called.
  BusInfo info{};
  ASSERT_EQ(comp()->getBusInfo(kAudio, kInput, 1, &info), kResultOk);
  EXPECT_EQ(info.busType, kAux);
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(info.flags, 0u);
  EXPECT_EQ(std::u16string(info.name), u"Sidechain");
  ASSERT_EQ(comp()->getBusInfo(kAudio, kOutput, 0, &info), kResultOk);
  // The main output is the bus a host finds active by default.
  EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
  EXPECT_EQ(comp()->getBusCount(kEvent, kInput), 0);

  // Starts at 0 so the check below proves that the arrangement was written.
  SpeakerArrangement arr = 0;
  ASSERT_EQ(proc()->getBusArrangement(kInput, 0, &arr), kResultOk);
  EXPECT_EQ(arr, SpeakerArr::kStereo);

  // Each call runs while the array is initialised, so every result is already known before the
  // loop; the label goes into any failure message.
  struct Case {
    const char* what;
    tresult got;
    tresult expected;
  } cases[] = {
      {"info, bus 2", comp()->getBusInfo(kAudio, kInput, 2, &info), kInvalidArgument},
      {"info, bus -1", comp()->getBusInfo(kAudio, kOutput, -1, &info), kInvalidArgument},
      {"info, null", comp()->getBusInfo(kAudio, kInput, 0, nullptr), kInvalidArgument},
      {"info, event bus", comp()->getBusInfo(kEvent, kInput, 0, &info), kInvalidArgument},
      {"info, direction 7", comp()->getBusInfo(kAudio, 7, 0, &info), kInvalidArgument},
      {"activate, bus 5", comp()->activateBus(kAudio, kInput, 5, 1), kInvalidArgument},
      {"arrangement, null", proc()->getBusArrangement(kInput, 0, nullptr), kInvalidArgument},
      {"arrangement, bus 3", proc()->getBusArrangement(kOutput, 3, &arr), kInvalidArgument},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(LifecycleTest, BusArrangementsAreCheckedByChannelCount)
{
  // 0x3 and 0x1 are accepted or refused by how many channels they carry, not by exact match with
  // the named constants. So 0x3 passes like kStereo, while a mono first input or a mono output
  // fails.
  SpeakerArrangement stereo2[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  SpeakerArrangement mono2[2] = {SpeakerArr::kMono, SpeakerArr::kStereo};
  SpeakerArrangement ardourStereo[2] = {0x3, 0x3};
  SpeakerArrangement out = SpeakerArr::kStereo;
  SpeakerArrangement monoOut = 0x1;  // mono as Ardour spells it
  EXPECT_EQ(proc()->setBusArrangements(stereo2, 2, &out, 1), kResultTrue);
  EXPECT_EQ(proc()->setBusArrangements(ardourStereo, 2, &out, 1), kResultTrue);
  EXPECT_EQ(proc()->setBusArrangements(mono2, 2, &out, 1), kResultFalse);
  EXPECT_EQ(proc()->setBusArrangements(stereo2, 2, &monoOut, 1), kResultFalse);
  // Two input buses but a count of 1 is refused rather than read as a partial request.
  EXPECT_EQ(proc()->setBusArrangements(stereo2, 1, &out, 1), kResultFalse);
  EXPECT_EQ(proc()->setBusArrangements(nullptr, 2, &out, 1), kInvalidArgument);
  EXPECT_EQ(proc()->setBusArrangements(stereo2, -1, &out, 1), kInvalidArgument);
  // A refused request changed nothing.
  BusInfo info{};
  // Input bus 0 still reports two channels after all the refused requests.
  ASSERT_EQ(comp()->getBusInfo(kAudio, kInput, 0, &info), kResultOk);
  EXPECT_EQ(info.channelCount, 2);
}

TEST_F(LifecycleTest, ParametersAsTheHostSeesThem)
{
  ASSERT_EQ(ctrl()->getParameterCount(), 4);
  ParameterInfo info{};
  // Index 0 is the gain parameter, automatable, with default 0.5, the middle of its range.
  ASSERT_EQ(ctrl()->getParameterInfo(0, &info), kResultOk);
  EXPECT_EQ(info.id, kGain);
  EXPECT_EQ(std::u16string(info.title), u"Gain");
  EXPECT_EQ(std::u16string(info.units), u"dB");
  EXPECT_EQ(info.defaultNormalizedValue, 0.5);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
  // A step count of 1 makes index 2 a two-entry list.
  ASSERT_EQ(ctrl()->getParameterInfo(2, &info), kResultOk);
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
  ASSERT_EQ(ctrl()->getParameterInfo(3, &info), kResultOk);
  EXPECT_EQ(info.flags, ParameterInfo::kIsReadOnly);
  // Index 4 is one past the four parameters; negative indices and null output are refused too.
  EXPECT_EQ(ctrl()->getParameterInfo(4, &info), kInvalidArgument);
  EXPECT_EQ(ctrl()->getParameterInfo(-1, &info), kInvalidArgument);
  EXPECT_EQ(ctrl()->getParameterInfo(0, nullptr), kInvalidArgument);

  // Gain maps normalized values linearly onto -24..+24 dB: 0.75 gives -24 + 0.75*48 = 12, and -12
  // gives 12/48 = 0.25. Out-of-range plain values clamp to 1.0, and an unknown id passes the value
  // through unchanged.
  EXPECT_DOUBLE_EQ(ctrl()->normalizedParamToPlain(kGain, 0.75), 12.0);
  EXPECT_DOUBLE_EQ(ctrl()->plainParamToNormalized(kGain, -12.0), 0.25);
  EXPECT_DOUBLE_EQ(ctrl()->plainParamToNormalized(kGain, 100.0), 1.0);
  EXPECT_DOUBLE_EQ(ctrl()->plainParamToNormalized(999, 3.5), 3.5);  // unknown: unchanged

  String128 text{};
  // 0.25 becomes -12 dB, printed with one decimal.
  ASSERT_EQ(ctrl()->getParamStringByValue(kGain, 0.25, text), kResultOk);
  EXPECT_EQ(std::u16string(text), u"-12.0");
  ASSERT_EQ(ctrl()->getParamStringByValue(kMode, 1.0, text), kResultOk);
  EXPECT_EQ(std::u16string(text), u"Invert");
  EXPECT_EQ(ctrl()->getParamStringByValue(999, 0.5, text), kResultFalse);
  EXPECT_EQ(ctrl()->getParamStringByValue(kGain, 0.5, nullptr), kInvalidArgument);
  ParamValue v = -1;
  TChar invert[] = u"Invert";
  ASSERT_EQ(ctrl()->getParamValueByString(kMode, invert, &v), kResultOk);
  EXPECT_EQ(v, 1.0);
  TChar six[] = u"6";
  // Parsed as dB and normalized as (6 + 24) / 48 = 0.625; text that is not a number fails instead
  // of becoming 0.
  ASSERT_EQ(ctrl()->getParamValueByString(kGain, six, &v), kResultOk);
  EXPECT_DOUBLE_EQ(v, 30.0 / 48.0);
  TChar junk[] = u"loud";
  EXPECT_EQ(ctrl()->getParamValueByString(kGain, junk, &v), kResultFalse);

  EXPECT_EQ(ctrl()->setParamNormalized(kGain, 0.25), kResultOk);
  EXPECT_EQ(ctrl()->getParamNormalized(kGain), 0.25);
  // 7.0 is clamped to 1.0 rather than refused, while NaN is refused and leaves the last value in
  // place.
  EXPECT_EQ(ctrl()->setParamNormalized(kGain, 7.0), kResultOk);
  EXPECT_EQ(ctrl()->getParamNormalized(kGain), 1.0);
  EXPECT_EQ(ctrl()->setParamNormalized(kGain, std::nan("")), kInvalidArgument);
  EXPECT_EQ(ctrl()->getParamNormalized(kGain), 1.0);
  // An unknown id is reported as false and reads back as 0.0.
  EXPECT_EQ(ctrl()->setParamNormalized(999, 0.5), kResultFalse);
  EXPECT_EQ(ctrl()->getParamNormalized(999), 0.0);
}

TEST_F(LifecycleTest, UnitInformation)
{
  void* obj = nullptr;
  // The successful query holds a reference, which is released at the end of the test.
  ASSERT_EQ(comp()->queryInterface(IUnitInfo::iid, &obj), kResultOk);
  auto* units = static_cast<IUnitInfo*>(obj);
  // One root unit and no program lists, so every unit index past 0 and every program list index is
  // refused.
  ASSERT_EQ(units->getUnitCount(), 1);
  UnitInfo info{};
  ASSERT_EQ(units->getUnitInfo(0, &info), kResultOk);
  EXPECT_EQ(info.id, kRootUnitId);
  EXPECT_EQ(info.parentUnitId, kNoParentUnitId);
  EXPECT_EQ(std::u16string(info.name), u"Root Unit");
  EXPECT_EQ(units->getUnitInfo(1, &info), kInvalidArgument);
  EXPECT_EQ(units->getProgramListCount(), 0);
  ProgramListInfo list{};
  EXPECT_EQ(units->getProgramListInfo(0, &list), kInvalidArgument);
  String128 name{};
  EXPECT_EQ(units->getProgramName(0, 0, name), kInvalidArgument);
  units->release();
}

}  // namespace
}  // namespace vst3host
}  // namespace kt
