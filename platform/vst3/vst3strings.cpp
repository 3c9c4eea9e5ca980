/*
 * Converts between UTF-8, UTF-16 and fixed-size 8-bit fields, holding every read and write to the
 * counts it is given. decodeUtf8 and appendUtf8 each handle one code point. utf8ToUtf16 loops over
 * decodeUtf8 and splits large code points into surrogate pairs, and widenFixedString, toString128
 * and fromUtf8 build on it, while toUtf8 goes the other way through appendUtf8. Malformed bytes,
 * overlong forms, surrogates and values above U+10FFFF become U+FFFD rather than an error.
 */
#include "vst3strings.h"

#include <cstring>

namespace Steinberg {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point from s[0..n) and answers the bytes used (at least 1).
int32 decodeUtf8(const unsigned char* s, int32 n, char32_t* cp)
{
  const unsigned char b0 = s[0];
  int32 len = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  // The lead byte sets the length, its payload bits and the smallest value allowed for that
  // length; for example 0xC3 gives length 2, value 3 and minimum 0x80.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, value = b0 & 0x07, minimum = 0x10000;
  } else {
    *cp = kReplacement;
    return 1;
  }
  // Consuming only the lead byte lets the bytes after it be decoded again on their own.
  if (len > n) {
    *cp = kReplacement;
    return 1;
  }
  for (int32 i = 1; i < len; ++i) {
    // A byte that is not a continuation byte ends the sequence early; it is left unread, so it
    // starts the next decode.
    if ((s[i] & 0xC0) != 0x80) {
      *cp = kReplacement;
      return 1;
    }
    value = (value << 6) | (s[i] & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  *cp = (value < minimum || value > 0x10FFFF || surrogate) ? kReplacement : value;
  return len;
}

void appendUtf8(std::string& out, char32_t cp)
{
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

void copyFixedString(char8* dst, int32 size, const char8* src)
{
  if (!dst || size <= 0)
    return;
  std::memset(dst, 0, static_cast<size_t>(size));
  if (!src)
    return;
  // Stops at size, so a text as long as the field gets no terminator.
  for (int32 i = 0; i < size && src[i] != 0; ++i)
    dst[i] = src[i];
}

int32 utf8ToUtf16(char16* dst, int32 dstUnits, const char8* src, int32 srcBytes)
{
  if (!dst || !src)
    return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  int32 in = 0;
  int32 out = 0;
  while (in < srcBytes && s[in] != 0) {
    char32_t cp = 0;
    // A zero byte inside a sequence ends the text, as it ends the field.
    int32 avail = 0;
    // Counts up to 4 bytes before a zero or srcBytes, so decodeUtf8 never reads beyond either.
    while (in + avail < srcBytes && s[in + avail] != 0 && avail < 4)
      ++avail;
    in += decodeUtf8(s + in, avail, &cp);
    if (cp >= 0x10000) {
      // A pair that does not fit ends the output instead of writing only its first half.
      if (out + 2 > dstUnits)
        break;
      cp -= 0x10000;
      // For example U+1F600 leaves 0xF600, which gives 0xD83D here and 0xDE00 below.
      dst[out++] = static_cast<char16>(0xD800 + (cp >> 10));
      dst[out++] = static_cast<char16>(0xDC00 + (cp & 0x3FF));
    } else {
      if (out + 1 > dstUnits)
        break;
      dst[out++] = static_cast<char16>(cp);
    }
  }
  return out;
}

void widenFixedString(char16* dst, int32 dstUnits, const char8* src, int32 srcBytes)
{
  if (!dst || dstUnits <= 0)
    return;
  const int32 n = utf8ToUtf16(dst, dstUnits, src, srcBytes);
  for (int32 i = n; i < dstUnits; ++i)
    dst[i] = 0;
}

void toString128(TChar* dst, const char8* utf8)
{
  if (!dst)
    return;
  // Limiting output to 127 units leaves index 127 for the terminator, so dst must hold 128 units.
  const int32 n = utf8 ? utf8ToUtf16(dst, 127, utf8, static_cast<int32>(std::strlen(utf8))) : 0;
  dst[n] = 0;
}

void toString128(TChar* dst, const std::u16string& text)
{
  if (!dst)
    return;
  size_t n = text.size() < 127 ? text.size() : 127;
  // Never leave half a surrogate pair at the cut.
  if (n == 127 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
    --n;
  for (size_t i = 0; i < n; ++i)
    dst[i] = text[i];
  dst[n] = 0;
}

int32 boundedLength(const char16* text, int32 maxUnits)
{
  int32 n = 0;
  if (text)
    while (n < maxUnits && text[n] != 0)
      ++n;
  return n;
}

std::string toUtf8(const char16* text, int32 maxUnits)
{
  std::string out;
  const int32 n = boundedLength(text, maxUnits);
  for (int32 i = 0; i < n; ++i) {
    char32_t cp = text[i];
    // Only a high surrogate followed directly by a low one forms a pair; both units are consumed
    // together.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    appendUtf8(out, cp);
  }
  return out;
}

std::u16string fromUtf8(const std::string& text)
{
  // Each UTF-8 byte yields at most one UTF-16 unit, since a 4-byte sequence gives a 2-unit pair,
  // so sizing to the byte count never cuts the text.
  std::u16string out(text.size(), u'\0');
  const int32 n = utf8ToUtf16(out.data(), static_cast<int32>(out.size()), text.data(),
                              static_cast<int32>(text.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace Steinberg
