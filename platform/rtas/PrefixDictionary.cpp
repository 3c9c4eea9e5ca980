/*
 * Builds the standard prefix table once and formats a value by scanning the table from the largest
 * factor down, stopping at the first factor its magnitude reaches.
 */
#include "platform/rtas/PrefixDictionary.h"

#include <cmath>
#include <cstdio>

const PrefixDictionary& StdPrefixDictionary() {
  static const PrefixDictionary::Entry kEntries[] = {
      {1e3, "k"}, {1.0, ""}, {1e-3, "m"}, {1e-6, "u"}};
  static const PrefixDictionary kDictionary = {kEntries, 4};
  return kDictionary;
}

void FormatWithPrefix(const PrefixDictionary& dictionary, double value, char* text, size_t size) {
  if (!text || size == 0) return;
  if (!std::isfinite(value)) {
    std::snprintf(text, size, "%s", std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf"));
    return;
  }
  const double magnitude = std::fabs(value);
  double factor = 1.0;
  const char* prefix = "";
  if (magnitude > 0.0) {
    // With no match, as for 0.0000005, the loop ends on the last entry, u, giving "0.50u"; 1500
    // stops at k, giving "1.50k".
    for (int32_t i = 0; i < dictionary.count; ++i) {
      factor = dictionary.entries[i].factor;
      prefix = dictionary.entries[i].prefix;
      if (magnitude >= factor) break;
    }
  }
  std::snprintf(text, size, "%.2f%s", value / factor, prefix);
}
