// Text conversions at the interface: fixed-width 8-bit record fields,
// UTF-16 String128 buffers, and UTF-8 for our own code. Every function is
// bounded by the sizes it is given, so unterminated input from a host or a
// plug-in never makes it read or write past a field.
#pragma once

#include <string>

#include "vsttypes.h"

namespace Steinberg {

// Copies src into a field of `size` bytes up to and including its
// terminating zero and fills the rest with zeros; a text as long as the
// field or longer fills it and is cut there without a terminator. A null src
// leaves the field all zero.
void copyFixedString(char8* dst, int32 size, const char8* src);

// Decodes at most srcBytes bytes of UTF-8 (stopping at a zero byte) into at
// most dstUnits UTF-16 units, never splitting a surrogate pair. Invalid
// sequences become U+FFFD. Writes no terminator; answers the units written.
int32 utf8ToUtf16(char16* dst, int32 dstUnits, const char8* src, int32 srcBytes);

// A field of 8-bit text widened into a field of dstUnits 16-bit units, the
// rest zero-filled, with the same cut rule as copyFixedString.
void widenFixedString(char16* dst, int32 dstUnits, const char8* src, int32 srcBytes);

// UTF-8 text into a String128 (at most 127 units and a terminator).
void toString128(TChar* dst, const char8* utf8);
void toString128(TChar* dst, const std::u16string& text);

// Reads at most maxUnits units, stopping at a terminator; unpaired
// surrogates become U+FFFD.
std::string toUtf8(const char16* text, int32 maxUnits);
std::u16string fromUtf8(const std::string& text);

// Length of a terminated 16-bit text, at most maxUnits.
int32 boundedLength(const char16* text, int32 maxUnits);

}  // namespace Steinberg
