// Text at the interface: fixed-width fields and String128, bounded by their
// sizes whatever the input.
#include <gtest/gtest.h>

#include <cstring>

#include "vst3/vst3strings.h"

namespace {

using namespace Steinberg;

TEST(Vst3Strings, FixedFieldsCopyUpToTheirWidth)
{
  struct Case {
    const char* text;
    const char expected[8];
  } cases[] = {
      {"abc", {'a', 'b', 'c', 0, 0, 0, 0, 0}},
      {"abcdefg", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}},
      // As long as the field or longer: filled and cut, no terminator.
      {"abcdefgh", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
      {"abcdefghijk", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
      {nullptr, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    char field[10];
    std::memset(field, '#', sizeof field);
    copyFixedString(field, 8, c.text);
    EXPECT_EQ(std::memcmp(field, c.expected, 8), 0) << (c.text ? c.text : "null");
    EXPECT_EQ(field[8], '#');  // nothing past the field
  }
}

TEST(Vst3Strings, WideningAnUnterminatedFieldStaysInside)
{
  // A heap block of exactly 64 bytes, all text: reading one byte more would
  // be caught by AddressSanitizer.
  auto* field = new char[64];
  std::memset(field, 'x', 64);
  char16 wide[64];
  widenFixedString(wide, 64, field, 64);
  EXPECT_EQ(wide[0], u'x');
  EXPECT_EQ(wide[63], u'x');
  delete[] field;

  const char text[8] = "ab";
  char16 out[8];
  std::memset(out, 0x55, sizeof out);
  widenFixedString(out, 8, text, 8);
  EXPECT_EQ(std::u16string(out), u"ab");
  EXPECT_EQ(out[7], 0);
}

TEST(Vst3Strings, Utf8AndUtf16)
{
  TChar s[128];
  toString128(s, "Gain \xC2\xB5s \xF0\x9F\x8E\x9B");  // µ and an astral character
  EXPECT_EQ(std::u16string(s), u"Gain \u00B5s \U0001F39B");
  EXPECT_EQ(toUtf8(s, 128), "Gain \xC2\xB5s \xF0\x9F\x8E\x9B");

  // Broken UTF-8: each bad byte becomes U+FFFD, nothing is skipped silently.
  toString128(s, "a\xC3" "b\xFF");
  EXPECT_EQ(std::u16string(s), u"a\uFFFDb\uFFFD");
  // Overlong encodings and encoded surrogates are refused too.
  toString128(s, "\xC0\xAF\xED\xA0\x80");
  EXPECT_EQ(std::u16string(s), u"\uFFFD\uFFFD");

  // Long texts keep 127 units and a terminator, never half a pair.
  std::string longText(126, 'a');
  longText += "\xF0\x9F\x8E\x9B";
  toString128(s, longText.c_str());
  EXPECT_EQ(boundedLength(s, 128), 126);
  std::u16string longWide(126, u'a');
  longWide += u"\U0001F39B";
  toString128(s, longWide);
  EXPECT_EQ(boundedLength(s, 128), 126);

  // A lone surrogate from a plug-in is shown as U+FFFD.
  const char16 lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(toUtf8(lone, 128), "a\xEF\xBF\xBD" "b");
  // Unterminated 16-bit text is read only up to its bound.
  const char16 unterminated[3] = {u'x', u'y', u'z'};
  EXPECT_EQ(toUtf8(unterminated, 3), "xyz");
  EXPECT_EQ(fromUtf8("\xC2\xB5"), u"\u00B5");
}

}  // namespace
