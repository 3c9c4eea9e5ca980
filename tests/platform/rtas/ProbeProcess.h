// A process and a group for the plug-in library's own tests: the process
// records what the platform hands it and can be told to misbehave.
#pragma once

#include <stdexcept>
#include <vector>

#include "platform/rtas/CDAEError.h"
#include "platform/rtas/CEffectGroup.h"
#include "platform/rtas/CEffectProcessRTAS.h"
#include "platform/rtas/CEffectTypeRTAS.h"
#include "platform/rtas/CPluginControl_Discrete.h"
#include "platform/rtas/CPluginControl_Linear.h"
#include "platform/rtas/CPluginControl_OnOff.h"

constexpr OSType kProbePlugInID = MakeOSType("PrPl");
constexpr OSType kProbeManufacturerID = MakeOSType("PrMf");

// What the probe processes saw; one per test, reset by the fixture.
struct ProbeRecord {
  int32_t effectInits = 0;
  int32_t sampleRate = 0;  // what the process was bound to, seen at EffectInit
  int32_t maxFrames = 0;
  int32_t numInputs = 0;
  int32_t numOutputs = 0;
  int32_t numSidechainInputs = 0;
  OSType typeID = 0;
  int32_t renders = 0;
  int32_t lastFrames = 0;
  bool bypassedDuringRender = false;
  std::vector<std::vector<float>> lastInputs;  // as the process saw them
  std::vector<int32_t> updates;
  int32_t connects = 0;
  int32_t disconnects = 0;
  int32_t setChunks = 0;
  int32_t lastChunkSize = 0;
  std::vector<unsigned char> lastChunkData;
  int32_t chunkSizeToWrite = 0;  // GetChunk writes this size field when not 0
  bool throwDAE = false;
  bool throwOther = false;
};

ProbeRecord& Probe();

// Controls: 1 master bypass, 2 a linear gain, 3 a discrete setting.
class ProbeProcess : public virtual CEffectProcess, public CEffectProcessRTAS {
 public:
  static constexpr int32_t kChunkData = 16;

  void EffectInit() override {
    ProbeRecord& p = Probe();
    ++p.effectInits;
    p.sampleRate = GetSampleRate();
    p.maxFrames = GetMaxFramesPerBlock();
    p.numInputs = GetNumInputs();
    p.numOutputs = GetNumOutputs();
    p.numSidechainInputs = GetNumSidechainInputs();
    p.typeID = GetTypeID();
    AddControl(new CPluginControl_OnOff(MakeOSType("bypa"), "Bypass", false, true));
    DefineMasterBypassControlIndex(1);
    AddControl(new CPluginControl_Linear(MakeOSType("gain"), "Gain", -24.0, 24.0, 0.5, 0.0, true));
    AddControl(new CPluginControl_Discrete(MakeOSType("step"), "Step", 0, 4, 0, false));
  }

  void UpdateControlValueInAlgorithm(int32_t index) override {
    if (Probe().throwDAE) throw CDAEError(-7777);
    Probe().updates.push_back(index);
  }
  void ConnectSidechain() override { ++Probe().connects; }
  void DisconnectSidechain() override { ++Probe().disconnects; }

  void RenderAudio(float** inputs, float** outputs, int32_t numFrames) override {
    ProbeRecord& p = Probe();
    if (p.throwOther) throw std::runtime_error("render");
    ++p.renders;
    p.lastFrames = numFrames;
    p.bypassedDuringRender = IsBypassed();
    const int32_t numInputs = GetNumInputs() + GetNumSidechainInputs();
    p.lastInputs.assign(size_t(numInputs), {});
    for (int32_t i = 0; i < numInputs; ++i) {
      p.lastInputs[size_t(i)].assign(inputs[i], inputs[i] + numFrames);
      inputs[i][0] = 99.0f;  // the platform's copy, not the host's buffer
    }
    for (int32_t c = 0; c < GetNumOutputs(); ++c)
      for (int32_t n = 0; n < numFrames; ++n) outputs[c][n] = float(c + 1);
  }

  ComponentResult GetNumChunks(int32_t* n) override {
    *n = 1;
    return kNoErr;
  }
  ComponentResult GetIndexedChunkID(int32_t index, OSType* id) override {
    if (index != 1) return kPlugInErr_BadChunk;
    *id = kProbePlugInID;
    return kNoErr;
  }
  ComponentResult GetChunkSize(OSType id, int32_t* size) override {
    if (id != kProbePlugInID) return kPlugInErr_BadChunk;
    *size = kChunkHeaderSize + kChunkData;
    return kNoErr;
  }
  ComponentResult GetChunk(OSType id, SFicPlugInChunk* chunk) override {
    if (id != kProbePlugInID) return kPlugInErr_BadChunk;
    chunk->fSize = Probe().chunkSizeToWrite ? Probe().chunkSizeToWrite
                                            : kChunkHeaderSize + kChunkData;
    unsigned char* data = chunk->fData;
    for (int32_t i = 0; i < kChunkData; ++i) data[i] = static_cast<unsigned char>(0xA0 + i);
    return kNoErr;
  }
  // Reads everything the size field claims, as a plug-in that trusts it does.
  ComponentResult SetChunk(OSType id, SFicPlugInChunk* chunk) override {
    if (id != kProbePlugInID) return kPlugInErr_BadChunk;
    ProbeRecord& p = Probe();
    ++p.setChunks;
    p.lastChunkSize = chunk->fSize;
    p.lastChunkData.assign(chunk->fData, chunk->fData + (chunk->fSize - kChunkHeaderSize));
    return kNoErr;
  }
  ComponentResult CompareActiveChunk(SFicPlugInChunk* chunk, bool* isEqual) override {
    if (chunk->fChunkID != kProbePlugInID) return kPlugInErr_BadChunk;
    const unsigned char* data = chunk->fData;
    *isEqual = chunk->fSize == kChunkHeaderSize + kChunkData && data[kChunkData - 1] == 0xAF;
    return kNoErr;
  }
};

// A process without the RTAS part, which the host cannot render.
class PlainProcess : public CEffectProcess {};

// Types (registration order): 'PrS2' stereo with sidechain, 'PrM1' mono
// with sidechain, 'PrQ4' quad without sidechain, 'PrX0' whose creator
// answers a process without the RTAS part, 'PrT1' whose creator throws
// CDAEError(-7123) and 'PrT2' whose creator throws std::bad_alloc.
class ProbeGroup : public CEffectGroup {
 public:
  ProbeGroup() {
    DefineManufacturerNamesAndID("Probe Maker\nProbe", kProbeManufacturerID);
    DefinePlugInNamesAndVersion("ProbePlugIn With A Long Name Over 32\nProbe", 7);
    AddGestalt(14);
  }

 protected:
  void CreateEffectTypes() override;
};

// The host's type indices after sorting by type code.
enum ProbeType { kProbeMono = 0, kProbeQuad, kProbeStereo, kProbeThrowDAE, kProbeThrowOther, kProbePlain };
