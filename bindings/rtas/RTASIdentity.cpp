/*
 * Builds the constant identity record that the RTAS wrapper reads from the plug-in's
 * configuration. It checks at compile time that the channel configuration string holds exactly one
 * effect-type code per configuration.
 */
#include "bindings/rtas/RTASIdentity.h"

#include "iplug/rtas/IPlugGroup.h"
#include "plugin/KalvexTrimodyneConfig.h"

namespace {

namespace config = kt::config;

constexpr int32_t kNumTypeIDs = int32_t(sizeof(PLUG_TYPE_IDS) / sizeof(PLUG_TYPE_IDS[0]));

// Channel configurations in a configuration string: its blank-separated
// tokens.
constexpr int32_t CountConfigurations(const char* text) {
  int32_t count = 0;
  bool inToken = false;
  for (; *text; ++text) {
    // A token is counted at its first non-blank character, so runs of blanks count nothing; for
    // example, "1-1  2-2" gives 2.
    if (*text != ' ' && !inToken) ++count;
    inToken = *text != ' ';
  }
  return count;
}

static_assert(CountConfigurations(config::kChannelIO) == kNumTypeIDs,
              "one effect-type code per channel configuration");

constexpr IPlugRTASIdentity kIdentity = {
    config::kPTMfrNames,
    OSType(config::kMfrID),
    config::kPTPlugNames,
    config::kPTPlugVersion,
    config::kPTPlugNames,
    config::kPTCategory,
    OSType(config::kUniqueID),
    config::kChannelIO,
    PLUG_TYPE_IDS,
    kNumTypeIDs,
};

}  // namespace

const IPlugRTASIdentity& GetIPlugRTASIdentity() { return kIdentity; }
