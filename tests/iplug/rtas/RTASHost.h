// The framework's Pro Tools wrapper driven in the test program itself, as
// the host drives a module: the product's group (its identity from the
// binding), processes inserted through the plug-in library's host calls,
// and the stand-in plug-in behind each process to look at.
#pragma once

#include <vector>

#include "iplug/ByteChunk.h"
#include "iplug/rtas/IPlugGroup.h"
#include "iplug/rtas/IPlugProcessRTAS.h"
#include "platform/rtas/PlugInHostAccess.h"
#include "tests/fixtures/rtas/PlugInHostTest.h"
#include "tests/fixtures/rtas/StandInPlug.h"

constexpr OSType kKxTm = MakeOSType("KxTm");

// The host's type indices: the table's order, which sorting by type code
// keeps ('EFN1' .. 'EFN6').
enum ProductType { k1to1 = 0, k2to1, k3to1, k2to2, k3to2, k4to2, kNumProductTypes };

class RTASHostTest : public PlugInHostTest {
 protected:
  void SetUp() override { StartHost(CProcessGroup::CreateProcessGroup(), kKxTm); }

  static IPlugProcessRTAS& Process(PI_Process* p) {
    return *dynamic_cast<IPlugProcessRTAS*>(PlugInHostProcessObject(p));
  }
  static StandInPlug& Plug(PI_Process* p) { return *static_cast<StandInPlug*>(Process(p).GetPlug()); }

  static void PutValue(std::vector<uint8_t>& chunk, int paramIdx, double value) {
    ByteChunk::StoreLittleEndian(value, chunk.data() + kChunkHeaderSize + 8 * paramIdx);
  }
};
