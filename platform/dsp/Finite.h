// One check that many doubles are finite: the models ask it of their
// recursive state once per block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Dsp {

// True when no double that makes up `values` (a double, or an array or
// struct of nothing but doubles) is a NaN or infinite. Such a value has an
// exponent field of all ones, and adding one to that field carries into the
// sign bit: one OR over all of them answers for all, without a compare per
// value.
template <class T>
bool AllFinite(const T& values) {
  static_assert(sizeof(T) % sizeof(double) == 0, "made of doubles only");
  constexpr std::uint64_t kExponent = 0x7ff0000000000000u;
  constexpr std::uint64_t kExponentOne = 0x0010000000000000u;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&values);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < sizeof(T); i += sizeof(double)) {
    std::uint64_t bits;
    std::memcpy(&bits, bytes + i, sizeof bits);
    carry |= (bits & kExponent) + kExponentOne;
  }
  return (carry >> 63) == 0;
}

}  // namespace Dsp
