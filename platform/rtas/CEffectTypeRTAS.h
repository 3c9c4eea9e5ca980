// An effect type whose processes run on the host's processor (RTAS); its
// process creator answers CEffectProcessRTAS processes.
#pragma once

#include "platform/rtas/CEffectType.h"

class CEffectTypeRTAS : public CEffectType {
 public:
  CEffectTypeRTAS(OSType typeID, OSType plugInID, int32_t category);
  ~CEffectTypeRTAS() override;
};
