#include "bindings/rtas/RTASIdentity.h"

#include "iplug/IPlugGroup.h"

namespace {

constexpr char kChannelIO[] = "1-1 2-1 3-1 2-2 3-2 4-2";
constexpr char kMfrNames[] = "Kalvex\nKalvex\nKalvex";
constexpr char kPlugNames[] = "KalvexTrimodyne\nKalvexTrimodyne";
constexpr char kCategory[] = "Dynamics";

constexpr IPlugRTASIdentity kIdentity = {
    kMfrNames,
    MakeOSType("Klvx"),
    kPlugNames,
    1,
    kPlugNames,
    kCategory,
    MakeOSType("KxTm"),
    kChannelIO,
    PLUG_TYPE_IDS,
    int32_t(sizeof(PLUG_TYPE_IDS) / sizeof(PLUG_TYPE_IDS[0])),
};

}  // namespace

const IPlugRTASIdentity& GetIPlugRTASIdentity() { return kIdentity; }
