// The framework's Pro Tools wrapper driven in the test program itself, as
// the host drives a module: the product's group (its identity from the
// binding), processes inserted through the plug-in library's host calls,
// and the stand-in plug-in behind each process to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "iplug/IPlugGroup.h"
#include "iplug/IPlugProcessRTAS.h"
#include "platform/rtas/PlugInHostAccess.h"
#include "platform/rtas/PlugInInterfaceABI.h"
#include "tests/fixtures/rtas/StandInPlug.h"
#include "tools/ptsim/PtHostLibraries.h"

constexpr OSType kKxTm = MakeOSType("KxTm");

// The host's type indices: the table's order, which sorting by type code
// keeps ('EFN1' .. 'EFN6').
enum ProductType { k1to1 = 0, k2to1, k3to1, k2to2, k3to2, k4to2, kNumProductTypes };

class RTASHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ptsim::PtHostLibraries::Get().bindError = 0;
    api = _PI_GetRoutineDescriptor(kPI_InterfaceVersion);
    ASSERT_NE(api, nullptr);
    group.reset(CProcessGroup::CreateProcessGroup());
    ASSERT_NE(group, nullptr);
    group->Initialize();
  }

  void TearDown() override {
    for (PI_Process* p : processes) api->DestroyProcess(p);
    group.reset();
  }

  PI_Process* Insert(int32_t type, int32_t maxFrames = 64, int32_t rate = 48000) {
    PI_Process* p = nullptr;
    EXPECT_EQ(api->CreateProcess(type, rate, maxFrames, &p), kNoErr);
    if (!p) return nullptr;
    processes.push_back(p);
    EXPECT_EQ(api->EffectInit(p), kNoErr);
    return p;
  }

  static IPlugProcessRTAS& Process(PI_Process* p) {
    return *dynamic_cast<IPlugProcessRTAS*>(PlugInHostProcessObject(p));
  }
  static StandInPlug& Plug(PI_Process* p) { return *static_cast<StandInPlug*>(Process(p).GetPlug()); }

  std::vector<uint8_t> Chunk(PI_Process* p) {
    std::vector<uint8_t> chunk(256, 0xEE);
    int32_t size = 0;
    EXPECT_EQ(api->GetChunk(p, kKxTm, chunk.data(), int32_t(chunk.size()), &size), kNoErr);
    chunk.resize(size_t(size));
    return chunk;
  }

  static void SetSizeField(std::vector<uint8_t>& chunk, int32_t size) {
    std::memcpy(chunk.data() + offsetof(SFicPlugInChunk, fSize), &size, sizeof(size));
  }
  static void PutValue(std::vector<uint8_t>& chunk, int paramIdx, double value) {
    ByteChunk::StoreLittleEndian(value, chunk.data() + kChunkHeaderSize + 8 * paramIdx);
  }

  const PI_PlugInInterface* api = nullptr;
  std::unique_ptr<CProcessGroup> group;
  std::vector<PI_Process*> processes;
};
