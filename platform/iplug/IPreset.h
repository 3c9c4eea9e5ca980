// One preset slot of a plug-in.
#pragma once

#include <string>

#include "ByteChunk.h"

// A slot is empty until MakeDefaultPreset fills it with a name and the
// plug-in's state at that moment (the same block SerializeState writes).
struct IPreset {
  bool mInitialized = false;
  std::string mName;
  ByteChunk mChunk;
};
