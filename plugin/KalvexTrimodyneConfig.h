// Who the plug-in is, for the plug-in base and for both host bindings: names,
// codes, version, channel configurations, categories and editor size. The
// one place these values live; the VST3 and Pro Tools bindings read them from
// here rather than keeping copies.
#pragma once

#include <cstdint>

namespace kt::config {

// A four-character code as hosts store it: the first character in the most
// significant byte.
constexpr int FourCharCode(const char (&code)[5]) {
  return static_cast<int>((std::uint32_t(static_cast<unsigned char>(code[0])) << 24) |
                          (std::uint32_t(static_cast<unsigned char>(code[1])) << 16) |
                          (std::uint32_t(static_cast<unsigned char>(code[2])) << 8) |
                          std::uint32_t(static_cast<unsigned char>(code[3])));
}

// ---- The binding base constructor's arguments, in its order ----

constexpr int kNumParams = 11;
// Inputs-outputs pairs; the input count includes the sidechain channels, so
// the largest, 4-2, is main left and right, sidechain left and right.
constexpr char kChannelIO[] = "1-1 2-1 3-1 2-2 3-2 4-2";
constexpr int kNumPresets = 1;
constexpr char kEffectName[] = "KalvexTrimodyne";
constexpr char kProductName[] = "";
constexpr char kMfrName[] = "Kalvex";
// 0xMMMMmmbb: 1.4.1.
constexpr int kVersion = 0x00010401;
constexpr int kUniqueID = FourCharCode("KxTm");  // the plug-in's code
constexpr int kMfrID = FourCharCode("Klvx");     // the maker's code
constexpr int kLatency = 0;
constexpr bool kDoesMIDI = false;
// The saved state is the framework's parameter block, not a chunk of our own.
constexpr bool kDoesChunks = false;
constexpr bool kIsInstrument = false;
// Pro Tools: a sidechain exists because this is above 0; VST3: the channel
// count of the sidechain input bus.
constexpr int kNumSideChainChans = 2;

static_assert(kUniqueID == 0x4B78546D && kMfrID == 0x4B6C7678, "codes as hosts have them");

// ---- Texts ----

constexpr char kVersionText[] = "1.4.1";         // VST3 class information
constexpr char kEditorVersionText[] = "v1.4.1";  // the editor's label

// Bus labels (every host API but 0); per-channel labels where the API is 0.
constexpr char kInputBusLabel[] = "main input";
constexpr char kSideChainBusLabel[] = "sidechain input";
constexpr char kOutputBusLabel[] = "output";

// ---- Pro Tools ----

constexpr char kPTMfrNames[] = "Kalvex\nKalvex\nKalvex";
constexpr char kPTPlugNames[] = "KalvexTrimodyne\nKalvexTrimodyne";  // plug-in and effect types
constexpr int kPTPlugVersion = 1;
constexpr char kPTCategory[] = "Dynamics";

// ---- VST3 ----

constexpr char kVST3Category[] = "Audio Module Class";
constexpr char kVST3SubCategories[] = "Fx|Dynamics";
constexpr char kVST3SdkVersion[] = "VST 3.5.2";

// ---- Editor ----

constexpr int kEditorWidth = 552;   // pixels
constexpr int kEditorHeight = 200;  // pixels
constexpr int kEditorFPS = 30;      // frames drawn per second
// The Mac build finds its images in the bundle with this identifier; the
// bundle's own description must name the same.
constexpr char kBundleID[] = "com.Kalvex.KalvexTrimodyne";

// The editor's images: identifiers as the module embeds them (img/images.cmake).
constexpr int kBackgroundImageId = 100;    // img/bg2.png
constexpr int kKnobImageId = 101;          // img/knob.png, 64 frames
constexpr int kModeSelectorImageId = 102;  // img/modesel.png, 3 frames
constexpr int kOversamplingImageId = 103;  // img/hqswitch.png, 2 frames
constexpr int kAnalogImageId = 104;        // img/analogswitch.png, 2 frames
constexpr int kFaderHandleImageId = 105;   // img/faderhandle.png
constexpr int kSidechainImageId = 106;     // img/extscswitch.png, 2 frames

}  // namespace kt::config
