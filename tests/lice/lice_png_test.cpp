// PNG decoding and encoding: round trips, the colour types a PNG may use,
// and data that must be refused without a crash.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "lice/lice.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A PNG assembled by hand, so that the tests can state any header.
void put32(Bytes& b, unsigned long v)
{
  // Writes the value high byte first, the byte order PNG uses for lengths and CRCs.
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

void chunk(Bytes& png, const char* type, const Bytes& data)
{
  // The length counts only the data, not the type or the CRC.
  put32(png, data.size());
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  // The CRC covers the type and the data; zlib's crc32 is started at 0.
  put32(png, crc32(0, body.data(), static_cast<uInt>(body.size())));
}

// rows: filter byte 0 then the raw samples of each row.
Bytes handMade(unsigned long w, unsigned long h, int depth, int colorType, const Bytes& rows,
               const Bytes& palette = {}, const Bytes& trns = {})
{
  // The fixed 8-byte PNG signature.
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  // The three zeros are the compression, filter and interlace methods: deflate, standard
  // filtering, no interlacing.
  ihdr.insert(ihdr.end(), {static_cast<unsigned char>(depth), static_cast<unsigned char>(colorType), 0, 0, 0});
  chunk(png, "IHDR", ihdr);
  // PNG requires PLTE before IDAT, and tRNS after PLTE; the order here keeps to both.
  if (!palette.empty()) chunk(png, "PLTE", palette);
  if (!trns.empty()) chunk(png, "tRNS", trns);
  // compressBound gives the worst-case size; compress then writes the real length into len, and
  // resize trims z to it.
  uLongf len = compressBound(static_cast<uLong>(rows.size()));
  Bytes z(len);
  compress(z.data(), &len, rows.data(), static_cast<uLong>(rows.size()));
  z.resize(len);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

// Alpha (x*40 + y*7) mod 256 varies and wraps across the image, so a round trip has to keep low
// and high alphas alike.
LICE_MemBitmap sample()
{
  LICE_MemBitmap b(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      LICE_FillRect(&b, x, y, 1, 1, LICE_RGBA(x * 37, y * 51, (x + y) * 13, (x * 40 + y * 7) % 256), 1.f,
                    LICE_BLIT_MODE_COPY);
  return b;
}

void expectSame(const LICE_IBitmap& a, const LICE_IBitmap& b, bool alpha = true)
{
  ASSERT_EQ(a.getWidth(), b.getWidth());
  ASSERT_EQ(a.getHeight(), b.getHeight());
  for (int y = 0; y < a.getHeight(); ++y)
    for (int x = 0; x < a.getWidth(); ++x) {
      const LICE_pixel p = LICE_GetPixel(&a, x, y);
      // With alpha false, the mask forces a's top byte, where this comparison expects alpha, to
      // opaque, since an image encoded without alpha decodes opaque.
      ASSERT_EQ(alpha ? p : (p | 0xff000000u), LICE_GetPixel(&b, x, y)) << x << "," << y;
    }
}

TEST(PngTest, RoundTripKeepsEveryChannelEvenWhereTransparent)
{
  const LICE_MemBitmap src = sample();
  Bytes data;
  ASSERT_TRUE(LICE_EncodePNG(&src, data));
  auto back = LICE_LoadPNGFromMemory(data.data(), data.size());
  ASSERT_TRUE(back);
  expectSame(src, *back);

  // data is passed again; the reload only succeeds if the encoder leaves just the new image in it.
  ASSERT_TRUE(LICE_EncodePNG(&src, data, false));
  back = LICE_LoadPNGFromMemory(data.data(), data.size());
  ASSERT_TRUE(back);
  expectSame(src, *back, false);  // without alpha it decodes opaque
}

TEST(PngTest, FileRoundTrip)
{
  const LICE_MemBitmap src = sample();
  const std::string path = ::testing::TempDir() + "lice_png_test.png";
  ASSERT_TRUE(LICE_WritePNG(path.c_str(), &src));
  auto back = LICE_LoadPNG(path.c_str());
  ASSERT_TRUE(back);
  expectSame(src, *back);
  std::remove(path.c_str());

  // Once the file is removed, loading it must fail rather than return an empty image.
  EXPECT_FALSE(LICE_LoadPNG(path.c_str()));
  EXPECT_FALSE(LICE_LoadPNG(nullptr));
  EXPECT_FALSE(LICE_WritePNG((::testing::TempDir() + "no/such/dir/x.png").c_str(), &src));
  LICE_MemBitmap empty;
  // A surface with no pixels cannot be written.
  EXPECT_FALSE(LICE_WritePNG(path.c_str(), &empty));
}

TEST(PngTest, DecodesEveryColourTypeToStraightAlpha)
{
  const struct {
    const char* what;
    Bytes png;
    LICE_pixel first, second;
  } cases[] = {
      {"grey 8", handMade(2, 1, 8, 0, {0, 10, 250}), LICE_RGBA(10, 10, 10, 255), LICE_RGBA(250, 250, 250, 255)},
      {"grey 1", handMade(2, 1, 1, 0, {0, 0x40}), LICE_RGBA(0, 0, 0, 255), LICE_RGBA(255, 255, 255, 255)},
      {"grey+alpha 16", handMade(2, 1, 16, 4, {0, 0x12, 0x34, 0xff, 0xff, 0xab, 0xcd, 0x80, 0x00}),
       LICE_RGBA(0x12, 0x12, 0x12, 255), LICE_RGBA(0xab, 0xab, 0xab, 0x80)},
      {"rgb 8", handMade(2, 1, 8, 2, {0, 1, 2, 3, 4, 5, 6}), LICE_RGBA(1, 2, 3, 255), LICE_RGBA(4, 5, 6, 255)},
      {"palette with tRNS", handMade(2, 1, 8, 3, {0, 1, 0}, {9, 8, 7, 200, 100, 50}, {255, 60}),
       LICE_RGBA(200, 100, 50, 60), LICE_RGBA(9, 8, 7, 255)},
  };
  for (const auto& c : cases) {
    auto b = LICE_LoadPNGFromMemory(c.png.data(), c.png.size());
    ASSERT_TRUE(b) << c.what;
    EXPECT_EQ(b->getWidth(), 2) << c.what;
    EXPECT_EQ(LICE_GetPixel(b.get(), 0, 0), c.first) << c.what;
    EXPECT_EQ(LICE_GetPixel(b.get(), 1, 0), c.second) << c.what;
  }
}

TEST(PngTest, RefusesTruncatedData)
{
  Bytes data;
  const LICE_MemBitmap src = sample();
  ASSERT_TRUE(LICE_EncodePNG(&src, data));
  // Cuts: empty, inside the signature, the signature alone, inside IHDR, and 33 = 8 + 25, just
  // after IHDR; then one byte short of the chunk before the 12-byte IEND, and IEND missing its
  // last byte.
  for (size_t len : {size_t{0}, size_t{7}, size_t{8}, size_t{20}, size_t{33}, data.size() / 2, data.size() - 13,
                     data.size() - 1})
    EXPECT_FALSE(LICE_LoadPNGFromMemory(data.data(), len)) << "cut at " << len << " of " << data.size();

  const std::string path = ::testing::TempDir() + "lice_truncated.png";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(data.data(), 1, data.size() - 20, f);
  std::fclose(f);
  EXPECT_FALSE(LICE_LoadPNG(path.c_str()));
  std::remove(path.c_str());
}

TEST(PngTest, RefusesGarbageAndDamage)
{
  // A fixed seed makes the garbage the same on every run.
  std::mt19937 rng(1234);
  Bytes garbage(4096);
  for (auto& b : garbage) b = static_cast<unsigned char>(rng());
  EXPECT_FALSE(LICE_LoadPNGFromMemory(garbage.data(), garbage.size()));
  // A null pointer with a nonzero length must be refused.
  EXPECT_FALSE(LICE_LoadPNGFromMemory(nullptr, 100));

  // A valid signature followed by noise, and a real image with damaged data.
  Bytes sig = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  sig.insert(sig.end(), garbage.begin(), garbage.end());
  EXPECT_FALSE(LICE_LoadPNGFromMemory(sig.data(), sig.size()));

  Bytes data;
  const LICE_MemBitmap src = sample();
  ASSERT_TRUE(LICE_EncodePNG(&src, data));
  // Every seventh byte after the signature is flipped in turn, one at a time, on a fresh copy.
  for (size_t at = 8; at < data.size(); at += 7) {
    Bytes damaged = data;
    damaged[at] ^= 0x5a;
    // Damage in an ancillary part may be survivable; it must never crash
    // and a decoded image always has the right size.
    auto b = LICE_LoadPNGFromMemory(damaged.data(), damaged.size());
    if (b) {
      EXPECT_TRUE(b->getWidth() == 7 && b->getHeight() == 5) << "byte " << at;
    }
  }
  Bytes idat = data;
  // IEND is the last 12 bytes and the CRC before it takes 4 more, so size - 20 falls in the last
  // data bytes of the preceding chunk.
  idat[data.size() - 20] ^= 0xff;  // inside the image data: its checksum fails
  EXPECT_FALSE(LICE_LoadPNGFromMemory(idat.data(), idat.size()));
}

TEST(PngTest, RefusesHugeImagesBeforeDecoding)
{
  // Headers that claim more than the layer accepts; the data is a few bytes.
  const unsigned long sizes[][2] = {{100000, 100000}, {LICE_kMaxDimension + 1, 1}, {LICE_kMaxDimension, 1025},
                                    {0x7fffffff, 1}, {0, 5}};
  for (const auto& s : sizes) {
    // Colour type 6 is 8-bit RGBA; the five row bytes cannot fill any of these sizes.
    const Bytes png = handMade(s[0], s[1], 8, 6, {0, 1, 2, 3, 4});
    EXPECT_FALSE(LICE_LoadPNGFromMemory(png.data(), png.size())) << s[0] << " x " << s[1];
  }
}

}  // namespace
