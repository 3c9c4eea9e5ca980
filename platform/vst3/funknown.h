// FUnknown, the root of every VST3 interface, and FUID, the 16-byte class and
// interface identifier.
//
// Rules for every interface declared in this layer, because they fix the
// vtable a host sees: only pure virtual methods, in the documented order, a
// single base, no virtual destructor, no overloaded names. Parameters the
// published C++ interfaces take by reference are taken as pointers here: the
// machine code is the same, and a plug-in can check a hostile null.
#pragma once

#include "vst3platform.h"

namespace Steinberg {

// Identifier bytes as stored on the build platform; converts to the TUID
// pointer the interface methods take.
struct FUID {
  char8 data[16];

  static constexpr FUID fromWords(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
  {
    FUID id{};
    for (int i = 0; i < 16; ++i)
      id.data[i] = static_cast<char8>(uidByte(l1, l2, l3, l4, i));
    return id;
  }
  // The four words back, whatever the platform's byte order.
  constexpr uint32 word(int n) const
  {
    auto b = [this](int i) { return static_cast<uint32>(static_cast<uint8>(data[i])); };
    if (kComCompatible && n == 0)
      return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
    if (kComCompatible && n == 1)
      return b(4) << 16 | b(5) << 24 | b(6) | b(7) << 8;
    const int o = 4 * n;
    return b(o) << 24 | b(o + 1) << 16 | b(o + 2) << 8 | b(o + 3);
  }
  // The 32-character text form hosts and caches use: %08X of each word, the
  // same on every platform although the stored bytes differ.
  constexpr void toString(char8 out[33]) const
  {
    const char8* hex = "0123456789ABCDEF";
    for (int n = 0; n < 4; ++n)
      for (int d = 0; d < 8; ++d)
        out[8 * n + d] = hex[(word(n) >> (28 - 4 * d)) & 0xF];
    out[32] = 0;
  }
  constexpr operator const char8*() const { return data; }
};

// Identifiers are 16 raw bytes that may contain zeros: never compare them as
// strings.
inline bool iidEqual(const void* a, const void* b)
{
  if (!a || !b)
    return false;
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (int i = 0; i < 16; ++i)
    if (x[i] != y[i])
      return false;
  return true;
}

class FUnknown {
public:
  // Success: one reference added, *obj set, kResultOk. Failure: *obj null,
  // kNoInterface.
  virtual tresult PLUGIN_API queryInterface(const TUID iid, void** obj) = 0;
  // Both answer the new reference count (informational only).
  virtual uint32 PLUGIN_API addRef() = 0;
  virtual uint32 PLUGIN_API release() = 0;

  static constexpr FUID iid = FUID::fromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

}  // namespace Steinberg
