#include "bindings/rtas/ResourceByteSwap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace {

// Field widths of the records, in bytes. Single bytes need no swap but keep
// the place of what follows.
//
// 'thng': the component description (type, subtype, manufacturer, flags,
// flags mask), then four resource references (type, id: code, name, info,
// icon). The extended record adds version, registration flags, icon family
// and a count of platform entries (flags, code reference, platform type).
constexpr std::initializer_list<int> kThngFields = {4, 4, 4, 4, 4, 4, 2, 4, 2, 4, 2, 4, 2};
constexpr std::initializer_list<int> kThngExtension = {4, 4, 2, 4};
constexpr std::initializer_list<int> kThngPlatform = {4, 4, 2, 2};
// 'cfrg': a header ending with the member count, then members that end
// their fixed part with the member's own size, followed by its name.
constexpr std::initializer_list<int> kCfrgHeader = {4, 4, 2, 2, 4, 4, 4, 4, 2, 2};
constexpr std::initializer_list<int> kCfrgMember = {4, 2, 1, 1, 4, 4, 4, 2, 1, 1, 4, 4, 4, 2, 2, 2};
constexpr ptrdiff_t kCfrgMemberFixedSize = 42;

// A cursor over one record that swaps whole fields while they fit.
class FieldSwapper {
 public:
  FieldSwapper(unsigned char* data, ptrdiff_t size) : mPos(data), mEnd(data + size) {}

  // Swaps the fields in order; false, leaving the rest as it is, at the
  // first field that does not fit.
  bool Swap(std::initializer_list<int> widths) {
    for (int width : widths) {
      if (mEnd - mPos < width) return false;
      std::reverse(mPos, mPos + width);
      mPos += width;
    }
    return true;
  }

  // The last sizeof(T) bytes swapped, as the native number they now are.
  template <class T>
  T Last() const {
    T value;
    std::memcpy(&value, mPos - sizeof(T), sizeof(T));
    return value;
  }

  unsigned char* Pos() const { return mPos; }

 private:
  unsigned char* mPos;
  unsigned char* mEnd;
};

void SwapThng(unsigned char* data, ptrdiff_t size) {
  FieldSwapper fields(data, size);
  if (!fields.Swap(kThngFields) || !fields.Swap(kThngExtension)) return;
  const uint32_t count = fields.Last<uint32_t>();
  for (uint32_t i = 0; i < count && fields.Swap(kThngPlatform); ++i) {
  }
}

void SwapCfrg(unsigned char* data, ptrdiff_t size) {
  FieldSwapper header(data, size);
  if (!header.Swap(kCfrgHeader)) return;
  const uint16_t count = header.Last<uint16_t>();
  unsigned char* member = header.Pos();
  const unsigned char* end = data + size;
  for (uint16_t i = 0; i < count; ++i) {
    FieldSwapper fields(member, end - member);
    if (!fields.Swap(kCfrgMember)) return;
    // A size that does not cover the fixed part, or runs past the record,
    // leaves no trustworthy place for the next member.
    const ptrdiff_t memberSize = fields.Last<uint16_t>();
    if (memberSize < kCfrgMemberFixedSize || memberSize > end - member) return;
    member += memberSize;
  }
}

}  // namespace

void SwapResourceByteOrder(OSType resourceType, int32_t, void* data, int32_t size) {
  if (!data || size <= 0) return;
  auto* bytes = static_cast<unsigned char*>(data);
  if (resourceType == kResourceType_thng) SwapThng(bytes, size);
  if (resourceType == kResourceType_cfrg) SwapCfrg(bytes, size);
}
