// Growable byte buffer for saved states and presets.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// Typed values are stored little-endian whatever the machine's byte order, so
// a state saved on one platform reads back on every other. Writing appends at
// the end; reading takes bytes at a position the caller gives and never
// reaches past the end, whatever position or length a saved state claims.
// Not thread-safe: one owner at a time.
class ByteChunk {
 public:
  // Appends nBytes from pSrc. Returns the new size, or 0 when the buffer could
  // not grow (its contents are then unchanged) or the arguments are invalid
  // (nBytes < 0, or pSrc null with nBytes > 0). nBytes == 0 returns Size().
  int PutBytes(const void* pSrc, int nBytes);

  // Copies the nBytes at startPos into pDst. Returns startPos + nBytes, or -1
  // when those bytes do not all lie inside the buffer; pDst is then untouched.
  int GetBytes(void* pDst, int nBytes, int startPos) const;

  // Appends *pVal as sizeof(T) little-endian bytes. Returns as PutBytes; 0 for
  // a null pVal.
  template <class T>
  int Put(const T* pVal) {
    static_assert(std::is_arithmetic_v<T>, "typed writes take numbers only");
    if (!pVal) return 0;
    unsigned char bytes[sizeof(T)];
    StoreLittleEndian(*pVal, bytes);
    return PutBytes(bytes, sizeof(T));
  }

  // Reads a little-endian T at startPos. Returns as GetBytes; -1 for a null
  // pVal. *pVal is left untouched on failure.
  template <class T>
  int Get(T* pVal, int startPos) const {
    static_assert(std::is_arithmetic_v<T>, "typed reads take numbers only");
    unsigned char bytes[sizeof(T)];
    if (!pVal) return -1;
    const int pos = GetBytes(bytes, sizeof(T), startPos);
    if (pos >= 0) *pVal = LoadLittleEndian<T>(bytes);
    return pos;
  }

  void Clear() { mBytes.clear(); }
  int Size() const { return static_cast<int>(mBytes.size()); }

  // Sets the size; new bytes are zero. A negative size counts as 0. Returns
  // the size afterwards (the old size when the buffer could not grow).
  int Resize(int newSize);

  // The bytes themselves, Size() of them; null while the buffer is empty.
  // Valid until the next call that changes the size.
  unsigned char* GetBytes() { return mBytes.empty() ? nullptr : mBytes.data(); }
  const unsigned char* GetBytes() const { return mBytes.empty() ? nullptr : mBytes.data(); }

  // The byte order of every typed value in a chunk, for code that reads or
  // writes such values in memory of its own.
  template <class T>
  static void StoreLittleEndian(T value, unsigned char* pDst) {
    static_assert(sizeof(T) == sizeof(Bits<T>), "only 1-, 2-, 4- and 8-byte values");
    Bits<T> bits;
    std::memcpy(&bits, &value, sizeof(T));
    for (unsigned i = 0; i < sizeof(T); ++i) pDst[i] = static_cast<unsigned char>(bits >> (8 * i));
  }
  template <class T>
  static T LoadLittleEndian(const unsigned char* pSrc) {
    static_assert(sizeof(T) == sizeof(Bits<T>), "only 1-, 2-, 4- and 8-byte values");
    Bits<T> bits = 0;
    for (unsigned i = 0; i < sizeof(T); ++i) bits |= static_cast<Bits<T>>(Bits<T>(pSrc[i]) << (8 * i));
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
  }

 private:
  template <class T>
  using Bits = std::conditional_t<
      sizeof(T) == 1, std::uint8_t,
      std::conditional_t<sizeof(T) == 2, std::uint16_t,
                         std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

  std::vector<unsigned char> mBytes;
};
