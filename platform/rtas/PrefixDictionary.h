// Unit prefixes a continuous host control shows its values with ("1.50k").
#pragma once

#include <cstddef>
#include <cstdint>

struct PrefixDictionary {
  struct Entry {
    double factor;       // the prefix stands for this power of ten
    const char* prefix;  // "k", "" ...
  };
  const Entry* entries;  // largest factor first
  int32_t count;
};

// k, none, m and u (micro).
const PrefixDictionary& StdPrefixDictionary();

// Writes `value` as a number with two decimals and the prefix of the largest
// factor not above its magnitude (none for 0), cut to `size` bytes with its
// terminating zero. Non-finite values are written as "nan", "inf", "-inf".
void FormatWithPrefix(const PrefixDictionary& dictionary, double value, char* text, size_t size);
