// The product's Pro Tools identity: who makes it, its names, codes,
// category and one effect-type code per channel configuration. The
// framework's group (IPlugGroup) reads it through GetIPlugRTASIdentity.
#pragma once

#include "platform/rtas/PlugInTypes.h"

// The effect-type codes, one per channel configuration, in their order;
// 'EFN1' is 0x45464E31.
constexpr OSType PLUG_TYPE_IDS[] = {
    MakeOSType("EFN1"), MakeOSType("EFN2"), MakeOSType("EFN3"),
    MakeOSType("EFN4"), MakeOSType("EFN5"), MakeOSType("EFN6"),
};
