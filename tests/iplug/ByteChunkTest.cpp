/*
 * Checks a growable byte buffer. Put and PutBytes append bytes and return the new size. Get and
 * GetBytes read at an offset and return the offset just past what they read. Refused requests
 * return -1 for reads and 0 for writes, and leave both the buffer and the destination as they
 * were. Resize and Clear reshape the contents, and an empty chunk hands out a null pointer.
 */
#include "iplug/ByteChunk.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(const ByteChunk& chunk) {
  const unsigned char* p = chunk.GetBytes();
  // An empty chunk yields null from GetBytes, so it becomes an empty vector.
  return p ? std::vector<unsigned char>(p, p + chunk.Size()) : std::vector<unsigned char>();
}

TEST(ByteChunk, TypedWritesAreLittleEndian) {
  ByteChunk chunk;
  const double d = 0.02;
  const std::int32_t i32 = 0x01020304;
  const std::uint16_t u16 = 0xBEEF;
  const float f = 1.0f;
  // Put returns the running size: 8 for the double, then 12, 14 and 18.
  EXPECT_EQ(chunk.Put(&d), 8);
  EXPECT_EQ(chunk.Put(&i32), 12);
  EXPECT_EQ(chunk.Put(&u16), 14);
  EXPECT_EQ(chunk.Put(&f), 18);
  // Each value is expected least significant byte first, packed back to back with no padding.
  const std::vector<unsigned char> expected = {
      0x7B, 0x14, 0xAE, 0x47, 0xE1, 0x7A, 0x94, 0x3F,  // 0.02
      0x04, 0x03, 0x02, 0x01,                          // 0x01020304
      0xEF, 0xBE,                                      // 0xBEEF
      0x00, 0x00, 0x80, 0x3F};                         // 1.0f
  EXPECT_EQ(Bytes(chunk), expected);

  double d2 = 0;
  std::int32_t i2 = 0;
  std::uint16_t u2 = 0;
  float f2 = 0;
  // Each Get starts where the matching Put began and returns the offset just past that value.
  EXPECT_EQ(chunk.Get(&d2, 0), 8);
  EXPECT_EQ(chunk.Get(&i2, 8), 12);
  EXPECT_EQ(chunk.Get(&u2, 12), 14);
  EXPECT_EQ(chunk.Get(&f2, 14), 18);
  EXPECT_EQ(d2, d);
  EXPECT_EQ(i2, i32);
  EXPECT_EQ(u2, u16);
  EXPECT_EQ(f2, f);
}

TEST(ByteChunk, ReadsNeverReachPastTheEnd) {
  ByteChunk chunk;
  const unsigned char data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_EQ(chunk.PutBytes(data, 12), 12);

  struct Case {
    int nBytes;
    int startPos;
    int result;
  };
  // A read of nBytes at startPos succeeds only when both are non-negative and the read ends at or
  // before byte 12. For example, 8 at 4 ends exactly at 12, while 8 at 5 would end at 13. The
  // INT_MAX cases must be refused even though their sum does not fit in an int.
  const Case cases[] = {
      {8, 0, 8},          {8, 4, 12},   {8, 5, -1},        {0, 12, 12}, {1, 12, -1},
      {12, 0, 12},        {13, 0, -1},  {4, -1, -1},       {-1, 0, -1}, {8, INT_MAX, -1},
      {INT_MAX, 1, -1},   {8, INT_MAX - 4, -1},
  };
  for (const Case& c : cases) {
    unsigned char out[16];
    // 0xAA marks untouched bytes, so any write by a refused read would show.
    std::fill(std::begin(out), std::end(out), 0xAA);
    const int result = chunk.GetBytes(out, c.nBytes, c.startPos);
    EXPECT_EQ(result, c.result) << c.nBytes << " bytes at " << c.startPos;
    if (result < 0) {
      EXPECT_EQ(out[0], 0xAA) << "a refused read leaves the destination alone";
    }
  }

  double d = 42.0;
  // Eight bytes at offset 5 would pass the end, so d keeps 42. Offset 4 reads the last eight
  // bytes.
  EXPECT_EQ(chunk.Get(&d, 5), -1);
  EXPECT_EQ(d, 42.0);
  EXPECT_EQ(chunk.Get(&d, 4), 12);
  EXPECT_EQ(chunk.Get<double>(nullptr, 0), -1);
  EXPECT_EQ(chunk.GetBytes(nullptr, 4, 0), -1);

  const ByteChunk empty;
  EXPECT_EQ(empty.Get(&d, 0), -1);
  EXPECT_EQ(empty.GetBytes(), nullptr);
}

TEST(ByteChunk, InvalidWritesAreRefusedAndChangeNothing) {
  ByteChunk chunk;
  const unsigned char data[4] = {9, 8, 7, 6};
  ASSERT_EQ(chunk.PutBytes(data, 4), 4);
  // Refused writes return 0 even though the chunk holds 4 bytes. Writing zero bytes from null is
  // not refused and reports the unchanged size 4.
  EXPECT_EQ(chunk.PutBytes(data, -1), 0);
  EXPECT_EQ(chunk.PutBytes(nullptr, 3), 0);
  EXPECT_EQ(chunk.Put<double>(nullptr), 0);
  EXPECT_EQ(chunk.PutBytes(nullptr, 0), 4);
  EXPECT_EQ(chunk.PutBytes(data, INT_MAX), 0);
  EXPECT_EQ(Bytes(chunk), std::vector<unsigned char>({9, 8, 7, 6}));
}

TEST(ByteChunk, ResizeZeroFillsAndClearEmpties) {
  ByteChunk chunk;
  const unsigned char data[2] = {5, 6};
  chunk.PutBytes(data, 2);
  // Growing appends zero bytes and shrinking truncates; a negative size reports 0.
  EXPECT_EQ(chunk.Resize(5), 5);
  EXPECT_EQ(Bytes(chunk), std::vector<unsigned char>({5, 6, 0, 0, 0}));
  EXPECT_EQ(chunk.Resize(1), 1);
  EXPECT_EQ(Bytes(chunk), std::vector<unsigned char>({5}));
  EXPECT_EQ(chunk.Resize(-3), 0);
  chunk.PutBytes(data, 2);
  chunk.Clear();
  EXPECT_EQ(chunk.Size(), 0);
  EXPECT_EQ(chunk.GetBytes(), nullptr);
}

}  // namespace
