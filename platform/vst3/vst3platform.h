// The one place where the VST3 binary interface differs by platform: scalar
// types, the calling convention of interface methods, the symbol export of
// module entry points, the result codes and the byte order of class and
// interface identifiers. Everything else in this layer is the same on every
// target, so a port only ever touches this file.
//
// Only <stdint.h> is used so that the interface headers also compile
// freestanding for targets this machine cannot link (the layout test checks
// Windows x64, Windows x86 and Linux i386 that way).
#pragma once

#include <stdint.h>

// Windows hosts call through COM conventions: __stdcall on 32-bit x86 (the
// keyword is ignored on x64). Every other platform uses the default.
#if defined(_WIN32)
#define PLUGIN_API __stdcall
#else
#define PLUGIN_API
#endif

// Entry points a host looks up by name. Windows modules export them through
// the .def file next to this header alone: __declspec(dllexport) would add
// the decorated __stdcall names (GetPluginFactory@0) on x86.
#if defined(_WIN32)
#define KT_VST3_EXPORT extern "C"
#else
#define KT_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace Steinberg {

using int8 = char;
using uint8 = uint8_t;
using uchar = unsigned char;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TSize = int64;
using tresult = int32;
// A one-byte integer in every signature, never C++ bool.
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using FIDString = const char8*;
using CString = const char8*;
using TUID = char8[16];
using TPtrInt = uintptr_t;

// Windows builds are COM compatible: COM's HRESULT values and the in-memory
// GUID byte order. Linux and macOS use small integers and plain word order.
#if defined(_WIN32)
constexpr bool kComCompatible = true;
#else
constexpr bool kComCompatible = false;
#endif

constexpr tresult comResult(uint32 value) { return static_cast<tresult>(value); }

constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kNoInterface = kComCompatible ? comResult(0x80004002u) : -1;
constexpr tresult kInvalidArgument = kComCompatible ? comResult(0x80070057u) : 2;
constexpr tresult kNotImplemented = kComCompatible ? comResult(0x80004001u) : 3;
constexpr tresult kInternalError = kComCompatible ? comResult(0x80004005u) : 4;
constexpr tresult kNotInitialized = kComCompatible ? comResult(0x8000FFFFu) : 5;
constexpr tresult kOutOfMemory = kComCompatible ? comResult(0x8007000Eu) : 6;

// Byte `index` (0..15) of the identifier written as the four words l1..l4.
// Word order (big-endian words) on non-COM platforms; on Windows the first
// word and the two halves of the second word are stored little-endian, as a
// GUID lies in memory.
// `com` selects the order explicitly (tests check both on one machine).
constexpr uint8 uidByte(uint32 l1, uint32 l2, uint32 l3, uint32 l4, int index, bool com = kComCompatible)
{
  const uint32 words[4] = {l1, l2, l3, l4};
  const uint32 word = words[index / 4];
  int shift = 24 - 8 * (index % 4);  // big-endian position
  if (com && index < 4)
    shift = 8 * index;
  else if (com && index < 8)
    shift = (index < 6 ? 16 : 0) + 8 * (index % 2);
  return static_cast<uint8>(word >> shift);
}

}  // namespace Steinberg
