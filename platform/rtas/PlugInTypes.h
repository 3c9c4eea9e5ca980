// Scalar types, four-character codes, result numbers, categories and the
// sample-rate support bits of the Pro Tools plug-in library, as the module
// and the host exchange them.
#pragma once

#include <cstdint>

// A four-character code: first character in the high byte.
using OSType = uint32_t;
// 0 for success, otherwise a negative platform error number.
using ComponentResult = int32_t;

// 'KxTm' as an OSType without multi-character literals, which compilers
// warn about and lay out as they please.
constexpr OSType MakeOSType(const char (&code)[5]) {
  return (OSType(uint8_t(code[0])) << 24) | (OSType(uint8_t(code[1])) << 16) |
         (OSType(uint8_t(code[2])) << 8) | OSType(uint8_t(code[3]));
}

constexpr ComponentResult kNoErr = 0;
// No plug-in group could be created.
constexpr ComponentResult kPlugInErr_NoGroup = -7003;
// A failure that carries no platform error number of its own.
constexpr ComponentResult kPlugInErr_Unexpected = -7401;
// A chunk identifier, chunk index or chunk record that is not the plug-in's.
constexpr ComponentResult kPlugInErr_BadChunk = -7157;
// A host library that the plug-in library binds is not in the loading process.
constexpr ComponentResult kPlugInErr_HostLibraryMissing = -7050;
// A host call with an unknown process, an index out of range or a bad argument.
constexpr ComponentResult kPlugInErr_BadArgument = -7051;

// Effect categories, as the host files plug-ins in its menus.
enum EPlugIn_Category : int32_t {
  ePlugInCategory_None = 0,
  ePlugInCategory_EQ = 1,
  ePlugInCategory_Dynamics = 2,
  ePlugInCategory_PitchShift = 4,
  ePlugInCategory_Reverb = 8,
  ePlugInCategory_Delay = 16,
  ePlugInCategory_Modulation = 32,
  ePlugInCategory_Harmonic = 64,
  ePlugInCategory_NoiseReduction = 128,
  ePlugInCategory_Dither = 256,
  ePlugInCategory_SoundField = 512,
  ePlugInCategory_Effect = 8192,
};

// Each category's name, as plug-ins name their category and hosts show it.
struct PlugInCategoryName {
  const char* name;
  EPlugIn_Category category;
};
inline constexpr PlugInCategoryName kPlugInCategoryNames[] = {
    {"None", ePlugInCategory_None},
    {"EQ", ePlugInCategory_EQ},
    {"Dynamics", ePlugInCategory_Dynamics},
    {"PitchShift", ePlugInCategory_PitchShift},
    {"Reverb", ePlugInCategory_Reverb},
    {"Delay", ePlugInCategory_Delay},
    {"Modulation", ePlugInCategory_Modulation},
    {"Harmonic", ePlugInCategory_Harmonic},
    {"NoiseReduction", ePlugInCategory_NoiseReduction},
    {"Dither", ePlugInCategory_Dither},
    {"SoundField", ePlugInCategory_SoundField},
    {"Effect", ePlugInCategory_Effect},
};

// Sample-rate support: one bit per family of rates an effect type runs at.
constexpr int32_t kSampleRateSupport_Below44k = 1;    // below 44.1 kHz
constexpr int32_t kSampleRateSupport_44k48k = 2;      // 44.1 kHz to 48 kHz
constexpr int32_t kSampleRateSupport_88k96k = 4;      // above 48 kHz to 96 kHz
constexpr int32_t kSampleRateSupport_176k192k = 8;    // above 96 kHz to 192 kHz

// Whether an effect type with the given support runs at a rate in hertz.
constexpr bool SampleRateSupported(int32_t support, int32_t rate) {
  if (rate <= 0) return false;
  if (rate < 44100) return (support & kSampleRateSupport_Below44k) != 0;
  if (rate <= 48000) return (support & kSampleRateSupport_44k48k) != 0;
  if (rate <= 96000) return (support & kSampleRateSupport_88k96k) != 0;
  if (rate <= 192000) return (support & kSampleRateSupport_176k192k) != 0;
  return false;
}

// A point in a plug-in window, vertical coordinate first.
struct Point {
  int16_t v;
  int16_t h;
};
