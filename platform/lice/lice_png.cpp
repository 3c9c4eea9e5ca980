/*
 * Decodes and encodes PNG through libpng with custom read and write callbacks. Decoding checks the
 * signature first. decode then sets limits and the input callback, reads and configures the header
 * in readHeader, and allocates a bitmap of the image's size. readRows fills that bitmap with R, G,
 * B, A bytes, which are then repacked in place as pixel words; any error discards the bitmap.
 * Encoding builds byte rows from the surface, and writeRows streams them into a vector through
 * writeToVector, which LICE_WritePNG then saves to a file.
 */
#include "lice/lice_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// libpng reports errors by longjmp. Every function below that calls
// setjmp holds only plain pointers and ints, so the jump skips no
// destructor; C++ objects live in the callers.

void quietWarning(png_structp, png_const_charp) {}

// A read cursor over the caller's bytes; pos never passes size, because readFromMemory checks
// before each copy.
struct MemoryReader {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t len)
{
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Comparing against size - pos cannot underflow, since pos <= size. A short read raises libpng's
  // error, which longjmps back to the active setjmp.
  if (len > r->size - r->pos) png_error(png, "truncated");
  std::memcpy(out, r->data + r->pos, len);
  r->pos += len;
}

void readFromFile(png_structp png, png_bytep out, png_size_t len)
{
  auto* f = static_cast<std::FILE*>(png_get_io_ptr(png));
  // A short read, at end of file or on an I/O error, becomes a libpng error.
  if (std::fread(out, 1, len, f) != len) png_error(png, "truncated");
}

// Reads the header and sets up the conversion to 8-bit RGBA. False on error
// or when the image is empty or too large.
bool readHeader(png_structp png, png_infop info, png_uint_32* w, png_uint_32* h)
{
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  *w = png_get_image_width(png, info);
  *h = png_get_image_height(png, info);
  // Rejects empty images and those over the pixel limit before anything is allocated; the product
  // is taken in 64 bits so two large dimensions cannot wrap.
  if (*w == 0 || *h == 0 || static_cast<unsigned long long>(*w) * *h > LICE_kMaxPixels)
    return false;
  const int colorType = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  // Together these transforms give 8-bit R, G, B, A for every colour type and depth: 16-bit
  // samples drop their low byte, grey is copied into three channels, and an alpha of 0xff is
  // appended where the image has none.
  png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // Makes png_read_image run every pass of an interlaced file, so the rows come out complete.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Confirms the transforms produce exactly four bytes per pixel, the row width the bitmap rows
  // are laid out for.
  return png_get_rowbytes(png, info) == static_cast<png_size_t>(*w) * 4;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows)
{
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

std::unique_ptr<LICE_MemBitmap> decode(png_rw_ptr reader, void* io)
{
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  std::unique_ptr<LICE_MemBitmap> bmp;
  png_uint_32 w = 0, h = 0;
  if (info) {
    png_set_read_fn(png, io, reader);
    // libpng enforces these dimension limits itself while reading the header.
    png_set_user_limits(png, LICE_kMaxDimension, LICE_kMaxDimension);
    // Bounds the memory that ancillary chunks (text, ICC profiles) may take.
    png_set_chunk_malloc_max(png, 4u << 20);
    if (readHeader(png, info, &w, &h)) {
      bmp = std::make_unique<LICE_MemBitmap>(static_cast<int>(w), static_cast<int>(h));
      if (bmp->getBits()) {
        // The row pointers point straight into the bitmap, with row y starting y * w pixels in, so
        // decoding needs no staging buffer.
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y)
          rows[y] = reinterpret_cast<png_bytep>(bmp->getBits() + static_cast<size_t>(y) * w);
        if (!readRows(png, info, rows.data())) bmp.reset();
      } else {
        bmp.reset();
      }
    }
  }
  // Frees the libpng state on every path; info is passed only when it was created.
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!bmp) return nullptr;

  // The rows hold R, G, B, A bytes; make them pixel words in place.
  LICE_pixel* p = bmp->getBits();
  // Each pixel's four memory bytes are copied out as R, G, B, A and repacked as 0xAARRGGBB, so the
  // result is the same on either byte order.
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
    unsigned char b[4];
    std::memcpy(b, p + i, 4);
    p[i] = LICE_RGBA(b[0], b[1], b[2], b[3]);
  }
  return bmp;
}

void writeToVector(png_structp png, png_bytep data, png_size_t len)
{
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  // No exception may pass through libpng's C frames: report it as libpng's
  // own error once the handler is left.
  bool failed = false;
  try {
    out->insert(out->end(), data, data + len);
  } catch (...) {
    failed = true;
  }
  if (failed) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

bool writeRows(png_structp png, png_infop info, int w, int h, bool withAlpha, png_bytepp rows)
{
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Maximum zlib compression: the smallest output at the slowest encoding.
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

std::unique_ptr<LICE_MemBitmap> LICE_LoadPNGFromMemory(const void* data, size_t size)
{
  // The 8-byte signature is checked before any libpng state exists, so short or non-PNG data
  // returns null cheaply.
  if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
    return nullptr;
  MemoryReader reader{static_cast<const unsigned char*>(data), size, 0};
  return decode(readFromMemory, &reader);
}

std::unique_ptr<LICE_MemBitmap> LICE_LoadPNG(const char* filename)
{
  if (!filename) return nullptr;
  std::FILE* f = std::fopen(filename, "rb");
  if (!f) return nullptr;
  unsigned char sig[8];
  std::unique_ptr<LICE_MemBitmap> bmp;
  // Reads the signature, then rewinds so libpng reads it again from the start. The file is closed
  // on every path once it is open.
  if (std::fread(sig, 1, 8, f) == 8 && png_sig_cmp(sig, 0, 8) == 0 && std::fseek(f, 0, SEEK_SET) == 0)
    bmp = decode(readFromFile, f);
  std::fclose(f);
  return bmp;
}

bool LICE_EncodePNG(const LICE_IBitmap* bmp, std::vector<unsigned char>& out, bool withAlpha)
{
  // Cleared first, so every failure leaves out empty.
  out.clear();
  if (!bmp || bmp->getWidth() <= 0 || bmp->getHeight() <= 0 || !bmp->getBits()) return false;
  const int w = bmp->getWidth(), h = bmp->getHeight();
  const int channels = withAlpha ? 4 : 3;

  // Byte rows in PNG order (R, G, B[, A]).
  std::vector<unsigned char> bytes(static_cast<size_t>(w) * h * channels);
  std::vector<png_bytep> rows(h);
  for (int y = 0; y < h; ++y) {
    // The source steps by its row span, while the byte rows are packed at w * channels bytes each.
    const LICE_pixel* src = bmp->getBits() + static_cast<size_t>(y) * bmp->getRowSpan();
    unsigned char* d = &bytes[static_cast<size_t>(y) * w * channels];
    rows[y] = d;
    for (int x = 0; x < w; ++x) {
      *d++ = static_cast<unsigned char>(LICE_GETR(src[x]));
      *d++ = static_cast<unsigned char>(LICE_GETG(src[x]));
      *d++ = static_cast<unsigned char>(LICE_GETB(src[x]));
      if (withAlpha) *d++ = static_cast<unsigned char>(LICE_GETA(src[x]));
    }
  }

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (info) {
    png_set_write_fn(png, &out, writeToVector, flushNothing);
    ok = writeRows(png, info, w, h, withAlpha, rows.data());
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  // A failed write may have appended part of a stream; clearing it keeps out empty on failure.
  if (!ok) out.clear();
  return ok;
}

bool LICE_WritePNG(const char* filename, const LICE_IBitmap* bmp, bool withAlpha)
{
  std::vector<unsigned char> data;
  if (!filename || !LICE_EncodePNG(bmp, data, withAlpha)) return false;
  std::FILE* f = std::fopen(filename, "wb");
  if (!f) return false;
  const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose's result counts as well, because buffered data is flushed there.
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  // Deletes the partly written file, also when the data was written but closing failed.
  std::remove(filename);
  return false;
}
