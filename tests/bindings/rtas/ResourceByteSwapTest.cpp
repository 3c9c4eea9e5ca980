// The companion resource file's byte-order callback: big-endian 'thng' and
// 'cfrg' records come out in the machine's order, field by field, and
// records cut short or with counts and sizes that lie are converted only as
// far as their bytes go.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bindings/rtas/ResourceByteSwap.h"

namespace {

// A record written big-endian, field by field.
class BigEndian {
 public:
  BigEndian& U(uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bytes.push_back(uint8_t(value >> (8 * i)));
    return *this;
  }
  BigEndian& Text(const char* text, size_t size) {
    for (size_t i = 0; i < size; ++i) bytes.push_back(uint8_t(text[i]));
    return *this;
  }
  std::vector<uint8_t> bytes;
};

// Reads the native field of `width` bytes at `offset`.
uint32_t Native(const std::vector<uint8_t>& data, size_t offset, int width) {
  if (width == 4) {
    uint32_t v;
    std::memcpy(&v, data.data() + offset, 4);
    return v;
  }
  if (width == 2) {
    uint16_t v;
    std::memcpy(&v, data.data() + offset, 2);
    return v;
  }
  return data[offset];
}

// Swaps a copy in a heap block of exactly its size, so that the sanitizer
// sees any byte touched beyond it.
std::vector<uint8_t> Swapped(OSType type, const std::vector<uint8_t>& record, size_t size) {
  std::unique_ptr<uint8_t[]> block(new uint8_t[size]);
  std::memcpy(block.get(), record.data(), size);
  SwapResourceByteOrder(type, 128, block.get(), int32_t(size));
  return std::vector<uint8_t>(block.get(), block.get() + size);
}

BigEndian Thng(uint32_t count, int entries) {
  BigEndian r;
  r.U(MakeOSType("aufx"), 4).U(MakeOSType("KxTm"), 4).U(MakeOSType("Klvx"), 4).U(0x01020304, 4).U(0, 4);
  r.U(MakeOSType("dlle"), 4).U(1000, 2).U(MakeOSType("STR "), 4).U(1000, 2);
  r.U(MakeOSType("STR "), 4).U(1001, 2).U(MakeOSType("ICON"), 4).U(1000, 2);
  r.U(0x00010401, 4).U(1, 4).U(1000, 2).U(count, 4);
  for (int i = 0; i < entries; ++i) r.U(0x10 + i, 4).U(MakeOSType("dlle"), 4).U(2000 + i, 2).U(7 + i, 2);
  return r;
}

TEST(ResourceByteSwap, ThngFieldsInTheMachinesOrder) {
  const std::vector<uint8_t> record = Thng(2, 2).bytes;
  ASSERT_EQ(record.size(), 82u);
  const std::vector<uint8_t> out = Swapped(kResourceType_thng, record, record.size());
  EXPECT_EQ(Native(out, 0, 4), MakeOSType("aufx"));
  EXPECT_EQ(Native(out, 4, 4), MakeOSType("KxTm"));
  EXPECT_EQ(Native(out, 12, 4), 0x01020304u);
  EXPECT_EQ(Native(out, 20, 4), MakeOSType("dlle"));
  EXPECT_EQ(Native(out, 24, 2), 1000u);
  EXPECT_EQ(Native(out, 36, 2), 1001u);
  EXPECT_EQ(Native(out, 44, 4), 0x00010401u);
  EXPECT_EQ(Native(out, 54, 4), 2u);
  EXPECT_EQ(Native(out, 58, 4), 0x10u);
  EXPECT_EQ(Native(out, 66, 2), 2000u);
  EXPECT_EQ(Native(out, 68, 2), 7u);
  EXPECT_EQ(Native(out, 80, 2), 8u);
}

TEST(ResourceByteSwap, ThngCutShortOrCountingTooManyStaysInsideItsBytes) {
  // A count far beyond the one entry that is there.
  const std::vector<uint8_t> record = Thng(0xFFFFFFFF, 1).bytes;
  std::vector<uint8_t> out = Swapped(kResourceType_thng, record, record.size());
  EXPECT_EQ(Native(out, 58, 4), 0x10u);

  // Cut inside the platform entries: whole fields converted, the rest as it was.
  const std::vector<uint8_t> full = Thng(2, 2).bytes;
  out = Swapped(kResourceType_thng, full, 75);
  EXPECT_EQ(Native(out, 70, 4), 0x11u);
  EXPECT_TRUE(std::equal(out.begin() + 74, out.end(), full.begin() + 74));
  // The original component record, without the extension.
  out = Swapped(kResourceType_thng, full, 44);
  EXPECT_EQ(Native(out, 42, 2), 1000u);
}

BigEndian CfrgHeader(uint16_t members) {
  BigEndian r;
  return r.U(0, 4).U(0, 4).U(0, 2).U(1, 2).U(0, 4).U(0, 4).U(0, 4).U(0, 4).U(0, 2).U(members, 2);
}

void CfrgMember(BigEndian& r, uint16_t memberSize, uint32_t architecture, const char* name) {
  r.U(architecture, 4).U(0, 2).U(0, 1).U(1, 1).U(0x01000000, 4).U(0x00900000, 4).U(0, 4);
  r.U(0, 2).U(1, 1).U(2, 1).U(0, 4).U(0, 4).U(0, 4).U(0, 2).U(0, 2).U(memberSize, 2);
  r.Text(name, memberSize - 42u);
}

TEST(ResourceByteSwap, CfrgHeaderAndEveryMember) {
  BigEndian r = CfrgHeader(2);
  CfrgMember(r, 48, MakeOSType("pwpc"), "\x05Kalvx");
  CfrgMember(r, 44, MakeOSType("m68k"), "\x01K");
  const std::vector<uint8_t> out = Swapped(kResourceType_cfrg, r.bytes, r.bytes.size());
  EXPECT_EQ(Native(out, 10, 2), 1u);
  EXPECT_EQ(Native(out, 30, 2), 2u);
  EXPECT_EQ(Native(out, 32, 4), MakeOSType("pwpc"));
  EXPECT_EQ(Native(out, 32 + 8, 4), 0x01000000u);
  EXPECT_EQ(Native(out, 32 + 40, 2), 48u);
  EXPECT_EQ(std::memcmp(out.data() + 32 + 42, "\x05Kalvx", 6), 0) << "names stay as they are";
  EXPECT_EQ(Native(out, 80, 4), MakeOSType("m68k"));
  EXPECT_EQ(Native(out, 80 + 40, 2), 44u);
}

TEST(ResourceByteSwap, CfrgMemberSizesThatLieStopTheWalk) {
  for (uint16_t badSize : {uint16_t(10), uint16_t(41), uint16_t(500)}) {
    BigEndian r = CfrgHeader(3);
    CfrgMember(r, 44, MakeOSType("pwpc"), "\x01K");
    const size_t second = r.bytes.size();
    r.U(MakeOSType("m68k"), 4).U(0, 2).U(0, 1).U(1, 1).U(0, 4).U(0, 4).U(0, 4);
    r.U(0, 2).U(1, 1).U(2, 1).U(0, 4).U(0, 4).U(0, 4).U(0, 2).U(0, 2).U(badSize, 2);
    r.Text("\x01Kxxxxxxxx", 10);
    const std::vector<uint8_t> out = Swapped(kResourceType_cfrg, r.bytes, r.bytes.size());
    EXPECT_EQ(Native(out, second, 4), MakeOSType("m68k")) << badSize;
    EXPECT_TRUE(std::equal(out.begin() + second + 42, out.end(), r.bytes.begin() + second + 42))
        << "nothing after a member whose size is wrong: " << badSize;
  }
}

TEST(ResourceByteSwap, OtherTypesAndEmptyBlocksAreLeftAlone) {
  const std::vector<uint8_t> record = Thng(2, 2).bytes;
  EXPECT_EQ(Swapped(MakeOSType("PICT"), record, record.size()), record);
  SwapResourceByteOrder(kResourceType_thng, 0, nullptr, 100);
  uint8_t one = 7;
  SwapResourceByteOrder(kResourceType_cfrg, 0, &one, 0);
  SwapResourceByteOrder(kResourceType_cfrg, 0, &one, -4);
  EXPECT_EQ(one, 7);
}

}  // namespace
