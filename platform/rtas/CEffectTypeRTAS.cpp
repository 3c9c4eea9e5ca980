/*
 * Passes the codes and category to CEffectType, adding no state.
 */
#include "platform/rtas/CEffectTypeRTAS.h"

CEffectTypeRTAS::CEffectTypeRTAS(OSType typeID, OSType plugInID, int32_t category)
    : CEffectType(typeID, plugInID, category) {}

CEffectTypeRTAS::~CEffectTypeRTAS() = default;
