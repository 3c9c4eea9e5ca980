// Compile-time checks of the VST3 layouts against the published layouts of
// each target: Linux x86-64 and Windows x64 (identical), Windows x86 (4-byte
// pointers) and Linux i386 (8-byte scalars only 4-aligned inside structs).
// Built natively with the tests, and freestanding by clang for the other
// targets (see CMakeLists.txt), so it includes nothing but the interfaces.
#include <stddef.h>

#include "vst3/iplugview.h"
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"
#include "vst3/ivsteditcontroller.h"
#include "vst3/ivsthostapplication.h"
#include "vst3/ivstunits.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

#if defined(_WIN32) && !defined(_WIN64)
#define KT_TARGET_WIN32 1
#elif defined(__i386__) && !defined(_WIN32)
#define KT_TARGET_LINUX32 1
#endif

#if defined(KT_TARGET_WIN32) || defined(KT_TARGET_LINUX32)
constexpr size_t kPtr = 4;
#else
constexpr size_t kPtr = 8;
#endif
#if defined(KT_TARGET_LINUX32)
// Worked example: ProcessSetup is 24 bytes with sampleRate at 16 on natural alignment, but 20
// bytes with it at 12 on i386.
constexpr size_t kIn32 = 4;  // an 8-byte scalar after a 4-byte field moves back by 4
#else
constexpr size_t kIn32 = 0;
#endif

// A wrongly detected target fails here, before any of the offset checks below can mislead.
static_assert(sizeof(void*) == kPtr, "target pointer size");
static_assert(sizeof(TUID) == 16 && sizeof(TBool) == 1 && sizeof(char16) == 2, "scalars");

// These records hold only fixed arrays and 4-byte scalars, so the same numbers hold on every
// target.
static_assert(sizeof(PFactoryInfo) == 452 && offsetof(PFactoryInfo, flags) == 448, "PFactoryInfo");
static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, name) == 52, "PClassInfo");
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, classFlags) == 116 &&
                  offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
                  offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376,
              "PClassInfo2");
static_assert(sizeof(PClassInfoW) == 696 && offsetof(PClassInfoW, classFlags) == 180 &&
                  offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
                  offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568,
              "PClassInfoW");
static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
                  offsetof(BusInfo, flags) == 272,
              "BusInfo");
static_assert(sizeof(RoutingInfo) == 12, "RoutingInfo");
// defaultNormalizedValue, a double, sits at 776 right after stepCount at 772, which is 8-aligned
// already, so no padding is needed and i386 agrees; 788 plus 4 gives 792.
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, stepCount) == 772 &&
                  offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, unitId) == 784 &&
                  offsetof(ParameterInfo, flags) == 788,
              "ParameterInfo");
static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, programListId) == 264, "UnitInfo");
static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, programCount) == 260, "ProgramListInfo");
static_assert(sizeof(ViewRect) == 16 && sizeof(FrameRate) == 8 && sizeof(Chord) == 4, "small records");

static_assert(sizeof(ProcessSetup) == 24 - kIn32 && offsetof(ProcessSetup, sampleRate) == 16 - kIn32,
              "ProcessSetup");
// numChannels takes 4 bytes, silenceFlags 8, then the pointer: natural alignment pads to 24 even
// with a 4-byte pointer on Win32, while i386 packs 4 + 8 + 4 = 16, which is 24 - 2 * 4.
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 - kIn32 &&
                  offsetof(AudioBusBuffers, channelBuffers32) == 16 - kIn32 &&
                  sizeof(AudioBusBuffers) == (kPtr == 8 ? 24 : 24 - 2 * kIn32),
              "AudioBusBuffers");
#if defined(KT_TARGET_WIN32) || defined(KT_TARGET_LINUX32)
// With 4-byte pointers the pointer fields pack at 4-byte steps, from inputs at 20 to
// processContext at 44, ending at 48.
static_assert(sizeof(ProcessData) == 48 && offsetof(ProcessData, inputs) == 20 &&
                  offsetof(ProcessData, processContext) == 44,
              "ProcessData");
#else
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24 &&
                  offsetof(ProcessData, outputs) == 32 && offsetof(ProcessData, inputParameterChanges) == 40 &&
                  offsetof(ProcessData, outputParameterChanges) == 48 && offsetof(ProcessData, inputEvents) == 56 &&
                  offsetof(ProcessData, outputEvents) == 64 && offsetof(ProcessData, processContext) == 72,
              "ProcessData");
#endif
// ProcessContext has two 8-byte slots that lose 4 bytes of padding on i386: everything from
// sampleRate on moves back by 4, and the size shrinks from 112 to 104.
static_assert(sizeof(ProcessContext) == 112 - 2 * kIn32 && offsetof(ProcessContext, sampleRate) == 8 - kIn32 &&
                  offsetof(ProcessContext, tempo) == 72 - kIn32 &&
                  offsetof(ProcessContext, timeSigNumerator) == 80 - kIn32 &&
                  offsetof(ProcessContext, chord) == 88 - kIn32 &&
                  offsetof(ProcessContext, frameRate) == 96 - kIn32 &&
                  offsetof(ProcessContext, samplesToNextClock) == 104 - kIn32,
              "ProcessContext");
#if !defined(KT_TARGET_WIN32) && !defined(KT_TARGET_LINUX32)
// Event is only checked on the 64-bit targets.
static_assert(sizeof(Event) == 48 && offsetof(Event, type) == 18, "Event");
#endif

// Result codes and identifier bytes by platform.
#if defined(_WIN32)
static_assert(kNoInterface == static_cast<int32>(0x80004002u) && kInvalidArgument == static_cast<int32>(0x80070057u) &&
                  kNotImplemented == static_cast<int32>(0x80004001u) && kInternalError == static_cast<int32>(0x80004005u) &&
                  kNotInitialized == static_cast<int32>(0x8000FFFFu) && kOutOfMemory == static_cast<int32>(0x8007000Eu),
              "COM result codes");
constexpr unsigned char kComponentBytes[16] = {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                                               0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
#else
// Outside Windows the result codes are small integers, with kNoInterface as -1.
static_assert(kNoInterface == -1 && kInvalidArgument == 2 && kNotImplemented == 3 && kInternalError == 4 &&
                  kNotInitialized == 5 && kOutOfMemory == 6,
              "result codes");
constexpr unsigned char kComponentBytes[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                               0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
#endif
// kResultTrue equals kResultOk, so a true answer is the same 0 as success, and kResultFalse is 1
// on every target.
static_assert(kResultOk == 0 && kResultTrue == 0 && kResultFalse == 1, "shared result codes");
// constexpr lets the comparison run inside a static_assert; each byte is cast to unsigned char so
// that a signed char element compares equal to the table's value.
constexpr bool sameBytes(const FUID& id, const unsigned char* bytes)
{
  for (int i = 0; i < 16; ++i)
    if (static_cast<unsigned char>(id.data[i]) != bytes[i])
      return false;
  return true;
}
static_assert(sameBytes(IComponent::iid, kComponentBytes), "IComponent identifier bytes");
// The words are checked the same way on every platform while the bytes differ, so word() must read
// either byte layout back to the same four values.
static_assert(IComponent::iid.word(0) == 0xE831FF31 && IComponent::iid.word(1) == 0xF2D54301 &&
                  IComponent::iid.word(2) == 0x928EBBEE && IComponent::iid.word(3) == 0x25697802,
              "identifier words round trip");
