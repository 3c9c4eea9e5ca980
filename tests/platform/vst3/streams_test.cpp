// The memory stream and the state helpers that read through any host's
// stream.
#include <gtest/gtest.h>

#include <cstring>

#include "vst3/MemoryStream.h"
#include "vst3/streamio.h"

namespace {

using namespace Steinberg;

TEST(MemoryStream, ReadWriteSeek)
{
  auto* s = new MemoryStream;
  char data[5] = {1, 2, 3, 4, 5};
  int32 n = -1;
  ASSERT_EQ(s->write(data, 5, &n), kResultOk);
  EXPECT_EQ(n, 5);
  int64 pos = -1;
  ASSERT_EQ(s->seek(-2, IBStream::kIBSeekEnd, &pos), kResultOk);
  EXPECT_EQ(pos, 3);
  char got[8] = {};
  ASSERT_EQ(s->read(got, 8, &n), kResultOk);  // short read: the bytes there were
  EXPECT_EQ(n, 2);
  EXPECT_EQ(got[0], 4);
  EXPECT_EQ(s->read(got, 1, &n), kResultFalse);  // at the end
  EXPECT_EQ(n, 0);

  // Writing past the end fills the gap with zeros.
  ASSERT_EQ(s->seek(8, IBStream::kIBSeekSet, nullptr), kResultOk);
  ASSERT_EQ(s->write(data, 1, nullptr), kResultOk);
  EXPECT_EQ(s->bytes(), (std::vector<uint8>{1, 2, 3, 4, 5, 0, 0, 0, 1}));

  EXPECT_EQ(s->seek(-1, IBStream::kIBSeekSet, nullptr), kInvalidArgument);
  EXPECT_EQ(s->seek(0, 9, nullptr), kInvalidArgument);
  EXPECT_EQ(s->seek(INT64_MAX, IBStream::kIBSeekCur, nullptr), kInvalidArgument);
  EXPECT_EQ(s->read(nullptr, 4, &n), kInvalidArgument);
  EXPECT_EQ(s->read(got, -1, &n), kInvalidArgument);
  EXPECT_EQ(s->write(nullptr, 4, &n), kInvalidArgument);
  EXPECT_EQ(s->tell(nullptr), kInvalidArgument);
  EXPECT_EQ(s->setStreamSize(-1), kInvalidArgument);

  void* sizeable = nullptr;
  ASSERT_EQ(s->queryInterface(ISizeableStream::iid, &sizeable), kResultOk);
  int64 size = 0;
  EXPECT_EQ(static_cast<ISizeableStream*>(sizeable)->getStreamSize(&size), kResultOk);
  EXPECT_EQ(size, 9);
  static_cast<ISizeableStream*>(sizeable)->release();
  EXPECT_EQ(s->release(), 0u);
}

// Answers one byte per call, and kResultFalse even when it delivered one;
// after `limit` bytes it claims to have read more than asked.
class OddStream : public MemoryStream {
public:
  OddStream(std::vector<uint8> bytes, int32 limit) : MemoryStream(std::move(bytes)), mLimit(limit) {}
  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    if (position() >= mLimit) {
      *numBytesRead = numBytes + 100;
      return kResultOk;
    }
    MemoryStream::read(buffer, numBytes > 0 ? 1 : 0, numBytesRead);
    return kResultFalse;
  }
  int32 mLimit;
};

TEST(StreamIo, TrustsOnlyByteCounts)
{
  auto* s = new OddStream({0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 12);
  int32 v = 0;
  ASSERT_TRUE(readInt32LE(s, &v));
  EXPECT_EQ(v, 0x12345678);
  double d = 0;
  ASSERT_TRUE(readDoubleLE(s, &d));
  EXPECT_EQ(d, 1.0);
  s->release();

  // A stream that over-reports: the helper stops instead of believing it.
  auto* liar = new OddStream({1, 2, 3, 4, 5, 6, 7, 8}, 2);
  uint8 buf[8];
  EXPECT_EQ(readBytes(liar, buf, 8), 2);
  liar->release();
  EXPECT_EQ(readBytes(nullptr, buf, 8), 0);
  EXPECT_FALSE(readInt32LE(nullptr, &v));
}

TEST(StreamIo, WritesLittleEndian)
{
  auto* s = new MemoryStream;
  ASSERT_TRUE(writeInt32LE(s, -2));
  ASSERT_TRUE(writeDoubleLE(s, -0.5));
  EXPECT_EQ(s->bytes(), (std::vector<uint8>{0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xE0, 0xBF}));
  s->release();
  EXPECT_FALSE(writeBytes(nullptr, "x", 1));
}

}  // namespace
