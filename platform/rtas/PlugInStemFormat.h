// Channel layouts ("stems") of an effect type's inputs, outputs and sidechain.
#pragma once

#include <cstdint>

enum EPlugIn_StemFormat : int32_t {
  ePlugIn_StemFormat_Unknown = -1,
  ePlugIn_StemFormat_Mono = 0,
  ePlugIn_StemFormat_Stereo = 1,
  ePlugIn_StemFormat_LCR = 2,
  ePlugIn_StemFormat_Quad = 3,
  ePlugIn_StemFormat_LCRS = 4,
  ePlugIn_StemFormat_5dot0 = 5,
  ePlugIn_StemFormat_5dot1 = 6,
  ePlugIn_StemFormat_6dot0 = 7,
  ePlugIn_StemFormat_6dot1 = 8,
  ePlugIn_StemFormat_7dot0SDDS = 9,
  ePlugIn_StemFormat_7dot1SDDS = 10,
  ePlugIn_StemFormat_7dot0 = 11,
  ePlugIn_StemFormat_7dot1 = 12,
};

// Number of channels of a stem format; 0 for an unknown format.
constexpr int32_t ChannelCountForStemFormat(int32_t stem) {
  constexpr int32_t kChannels[] = {1, 2, 3, 4, 4, 5, 6, 6, 7, 7, 8, 7, 8};
  if (stem < 0 || stem >= int32_t(sizeof(kChannels) / sizeof(kChannels[0]))) return 0;
  return kChannels[stem];
}
