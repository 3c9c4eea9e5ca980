// The host's calls into the plug-in library (_PI_GetRoutineDescriptor):
// inserting processes, controls and automation, the audio call with its
// bypass and sidechain, and the chunk calls, with the hostile input a
// session file or a host can hand over.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/rtas/PlugInHostAccess.h"
#include "platform/rtas/PlugInInterfaceABI.h"
#include "tests/fixtures/rtas/PlugInHostTest.h"
#include "tests/platform/rtas/ProbeProcess.h"

namespace {

// Each test starts from a cleared probe record, so counters such as effectInits, updates and
// renders count only that test's calls, and then from a host running a fresh ProbeGroup under
// kProbePlugInID.
class PlugInInterfaceTest : public PlugInHostTest {
 protected:
  void SetUp() override {
    Probe() = ProbeRecord();
    StartHost(new ProbeGroup(), kProbePlugInID);
  }
};

// Only the exact interface version answers a table; 0 and the next version both get null rather
// than a table of another shape.
TEST_F(PlugInInterfaceTest, RoutineDescriptorAnswersItsOwnVersionOnly) {
  EXPECT_EQ(api->version, kPI_InterfaceVersion);
  EXPECT_EQ(api->structSize, int32_t(sizeof(PI_PlugInInterface)));
  EXPECT_EQ(_PI_GetRoutineDescriptor(0), nullptr);
  EXPECT_EQ(_PI_GetRoutineDescriptor(kPI_InterfaceVersion + 1), nullptr);
}

TEST_F(PlugInInterfaceTest, GroupAndTypesAsTheHostListsThem) {
  PI_GroupInfo info{};
  ASSERT_EQ(api->GetGroupInfo(&info), kNoErr);
  // The manufacturer's names are one string with the names separated by a newline.
  EXPECT_STREQ(info.manufacturerNames, "Probe Maker\nProbe");
  EXPECT_EQ(info.manufacturerID, kProbeManufacturerID);
  EXPECT_EQ(info.version, 7);
  ASSERT_EQ(info.numGestalts, 1);
  EXPECT_EQ(info.gestalts[0], 14);
  EXPECT_EQ(info.numEffectTypes, 6);

  PI_EffectTypeInfo stereo{}, quad{};
  ASSERT_EQ(api->GetEffectTypeInfo(kProbeStereo, &stereo), kNoErr);
  EXPECT_EQ(stereo.typeID, MakeOSType("PrS2"));
  EXPECT_EQ(stereo.plugInID, kProbePlugInID);
  EXPECT_EQ(stereo.category, 2);
  EXPECT_EQ(stereo.sampleRateSupport, 6);
  EXPECT_EQ(stereo.numInputs, 2);
  EXPECT_EQ(stereo.numSidechainInputs, 1);
  EXPECT_EQ(stereo.hasProcessCreator, 1);
  ASSERT_EQ(api->GetEffectTypeInfo(kProbeQuad, &quad), kNoErr);
  EXPECT_EQ(quad.inputStemFormat, ePlugIn_StemFormat_Quad);
  EXPECT_EQ(quad.numOutputs, 4);
  EXPECT_EQ(quad.sidechainStemFormat, -1);
  EXPECT_EQ(quad.numSidechainInputs, 0);

  EXPECT_EQ(api->GetEffectTypeInfo(-1, &quad), kPlugInErr_BadArgument);
  EXPECT_EQ(api->GetEffectTypeInfo(6, &quad), kPlugInErr_BadArgument);
  EXPECT_EQ(api->GetEffectTypeInfo(0, nullptr), kPlugInErr_BadArgument);
  EXPECT_EQ(api->GetGroupInfo(nullptr), kPlugInErr_BadArgument);
}

TEST_F(PlugInInterfaceTest, WithoutAnInitialisedGroupThereIsNothingToReach) {
  // With the group gone, every group call answers kPlugInErr_NoGroup, and GetNumViewProcs answers
  // 0 rather than an error.
  group.reset();
  PI_GroupInfo info{};
  PI_Process* p = nullptr;
  EXPECT_EQ(api->GetGroupInfo(&info), kPlugInErr_NoGroup);
  EXPECT_EQ(api->CreateProcess(0, 48000, 64, &p), kPlugInErr_NoGroup);
  EXPECT_EQ(api->GetNumViewProcs(), 0);
  // A ProbeGroup that is constructed but never initialised still leaves the interface without a
  // group.
  ProbeGroup uninitialised;
  EXPECT_EQ(api->GetGroupInfo(&info), kPlugInErr_NoGroup);
}

TEST_F(PlugInInterfaceTest, InsertBindsTheProcessToItsTypeRateAndBlock) {
  // The block size of 300 reaches the process as maxFrames; the type supplies 2 inputs, 2 outputs
  // and 1 sidechain input, and the probe records the 48000 rate.
  PI_Process* p = Insert(kProbeStereo, 300);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Probe().effectInits, 1);
  EXPECT_EQ(Probe().sampleRate, 48000);
  EXPECT_EQ(Probe().maxFrames, 300);
  EXPECT_EQ(Probe().numInputs, 2);
  EXPECT_EQ(Probe().numOutputs, 2);
  EXPECT_EQ(Probe().numSidechainInputs, 1);
  EXPECT_EQ(Probe().typeID, MakeOSType("PrS2"));
  // The call succeeds, but the process's own init does not run a second time: effectInits stays 1.
  EXPECT_EQ(api->EffectInit(p), kNoErr);
  EXPECT_EQ(Probe().effectInits, 1);

  // PlugInHostProcessObject maps the host's handle back to the C++ process, and a null handle to
  // null.
  auto* process = dynamic_cast<ProbeProcess*>(PlugInHostProcessObject(p));
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(process->GetNumInputs(), 2);
  EXPECT_EQ(process->GetPlugInID(), kProbePlugInID);
  EXPECT_FALSE(process->IsSidechainConnected());
  // Connecting the sidechain is visible through the process object, which starts out disconnected.
  EXPECT_EQ(api->ConnectSidechain(p, 1), kNoErr);
  EXPECT_TRUE(process->IsSidechainConnected());
  EXPECT_EQ(PlugInHostProcessObject(nullptr), nullptr);
}

TEST_F(PlugInInterfaceTest, InsertRefusesBadArguments) {
  struct Case {
    int32_t type, rate, maxFrames;
  } cases[] = {{-1, 48000, 64}, {6, 48000, 64},  {0, 0, 64},
               {0, -44100, 64}, {0, 48000, 0},   {0, 48000, kPI_MaxFramesPerBlock + 1}};
  for (const Case& c : cases) {
    PI_Process* p = reinterpret_cast<PI_Process*>(&p);
    // The cases cover a type below and one past the range, a zero and a negative rate, a zero
    // block and a block one over kPI_MaxFramesPerBlock.
    EXPECT_EQ(api->CreateProcess(c.type, c.rate, c.maxFrames, &p), kPlugInErr_BadArgument);
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_EQ(api->CreateProcess(0, 48000, 64, nullptr), kPlugInErr_BadArgument);
}

TEST_F(PlugInInterfaceTest, InsertAnswersTheCreatorsFailures) {
  PI_Process* p = nullptr;
  // Each of these types fails during creation; only kProbeThrowDAE answers a code of its own
  // (-7123), the other two both answer kPlugInErr_Unexpected, and p stays null throughout.
  EXPECT_EQ(api->CreateProcess(kProbePlain, 48000, 64, &p), kPlugInErr_Unexpected);
  EXPECT_EQ(api->CreateProcess(kProbeThrowDAE, 48000, 64, &p), -7123);
  EXPECT_EQ(api->CreateProcess(kProbeThrowOther, 48000, 64, &p), kPlugInErr_Unexpected);
  EXPECT_EQ(p, nullptr);
}

TEST_F(PlugInInterfaceTest, ControlsAsTheHostSeesThem) {
  PI_Process* p = Insert(kProbeMono);
  int32_t count = 0;
  // Control indices are 1-based: a count of 3 means indices 1 to 3, and index 1 is the master
  // bypass.
  ASSERT_EQ(api->GetNumControls(p, &count), kNoErr);
  EXPECT_EQ(count, 3);
  PI_ControlInfo bypass{}, gain{}, step{};
  ASSERT_EQ(api->GetControlInfo(p, 1, &bypass), kNoErr);
  ASSERT_EQ(api->GetControlInfo(p, 2, &gain), kNoErr);
  ASSERT_EQ(api->GetControlInfo(p, 3, &step), kNoErr);
  EXPECT_EQ(bypass.id, MakeOSType("bypa"));
  EXPECT_EQ(bypass.isMasterBypass, 1);
  EXPECT_EQ(bypass.kind, eControlKind_OnOff);
  EXPECT_EQ(gain.isMasterBypass, 0);
  EXPECT_EQ(gain.kind, eControlKind_Linear);
  EXPECT_DOUBLE_EQ(gain.step, 0.5);
  EXPECT_DOUBLE_EQ(gain.defaultValue, 0.5);
  EXPECT_EQ(step.numSteps, 5);
  int32_t automatable = -1;
  EXPECT_EQ(api->IsControlAutomatable(p, 2, &automatable), kNoErr);
  EXPECT_EQ(automatable, 1);
  EXPECT_EQ(api->IsControlAutomatable(p, 3, &automatable), kNoErr);
  EXPECT_EQ(automatable, 0);

  char text[16];
  EXPECT_EQ(api->GetControlText(p, 2, 0.75, text, sizeof(text)), kNoErr);
  EXPECT_STREQ(text, "12.00");
  double plain = 0.0, value = 0.0;
  // Conversions run both ways: normalized 0.5 on the stepped control gives the plain value 2.0,
  // and plain -6.0 on the gain gives normalized 0.375.
  EXPECT_EQ(api->ConvertFromControlValue(p, 3, 0.5, &plain), kNoErr);
  EXPECT_DOUBLE_EQ(plain, 2.0);
  EXPECT_EQ(api->ConvertToControlValue(p, 2, -6.0, &value), kNoErr);
  EXPECT_DOUBLE_EQ(value, 0.375);
}

TEST_F(PlugInInterfaceTest, AutomationReachesTheAlgorithmWithTheControlIndex) {
  PI_Process* p = Insert(kProbeMono);
  EXPECT_EQ(api->SetControlValue(p, 2, 0.75), kNoErr);
  EXPECT_EQ(api->SetControlValue(p, 1, 1.0), kNoErr);
  EXPECT_EQ(api->SetControlValue(p, 3, 7.0), kNoErr);  // clamped
  // Every accepted SetControlValue reaches the algorithm once, with its index, in the order the
  // calls were made.
  EXPECT_EQ(Probe().updates, (std::vector<int32_t>{2, 1, 3}));
  double value = 0.0;
  EXPECT_EQ(api->GetControlValue(p, 3, &value), kNoErr);
  // The 7.0 given to control 3 is accepted but stored clamped, so it reads back as 1.0.
  EXPECT_DOUBLE_EQ(value, 1.0);
  int32_t bypassed = 0;
  EXPECT_EQ(api->IsBypassed(p, &bypassed), kNoErr);
  EXPECT_EQ(bypassed, 1);
  // 0.2 on the bypass control counts as off.
  EXPECT_EQ(api->SetControlValue(p, 1, 0.2), kNoErr);
  EXPECT_EQ(api->IsBypassed(p, &bypassed), kNoErr);
  EXPECT_EQ(bypassed, 0);

  // NaN is refused; once the probe throws its DAE error from the update, the call answers that
  // error's code (-7777).
  EXPECT_EQ(api->SetControlValue(p, 2, std::nan("")), kPlugInErr_BadArgument);
  Probe().throwDAE = true;
  EXPECT_EQ(api->SetControlValue(p, 2, 0.1), -7777);
}

TEST_F(PlugInInterfaceTest, ControlIndicesOutOfRangeAreRefusedAndChangeNothing) {
  PI_Process* p = Insert(kProbeMono);
  double before[4] = {};
  // before[0] is left unused so that the saved values line up with the 1-based indices.
  for (int32_t i = 1; i <= 3; ++i) api->GetControlValue(p, i, &before[i]);
  // Zero, one past the count, a negative index and both int32 extremes must each be refused by
  // every control call.
  for (int32_t index : {0, 4, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(index);
    PI_ControlInfo info{};
    double value = 0.0;
    int32_t flag = 0;
    char text[8];
    EXPECT_EQ(api->SetControlValue(p, index, 1.0), kPlugInErr_BadArgument);
    EXPECT_EQ(api->GetControlInfo(p, index, &info), kPlugInErr_BadArgument);
    EXPECT_EQ(api->GetControlValue(p, index, &value), kPlugInErr_BadArgument);
    EXPECT_EQ(api->ConvertToControlValue(p, index, 1.0, &value), kPlugInErr_BadArgument);
    EXPECT_EQ(api->ConvertFromControlValue(p, index, 1.0, &value), kPlugInErr_BadArgument);
    EXPECT_EQ(api->GetControlText(p, index, 1.0, text, 8), kPlugInErr_BadArgument);
    EXPECT_EQ(api->IsControlAutomatable(p, index, &flag), kPlugInErr_BadArgument);
    EXPECT_EQ(api->IsControlTouched(p, index, &flag), kPlugInErr_BadArgument);
  }
  // No refused call reached the algorithm and, per the loop below, none changed a stored value.
  EXPECT_TRUE(Probe().updates.empty());
  for (int32_t i = 1; i <= 3; ++i) {
    double value = -1.0;
    api->GetControlValue(p, i, &value);
    EXPECT_EQ(value, before[i]);
  }
  EXPECT_EQ(api->GetNumControls(nullptr, nullptr), kPlugInErr_BadArgument);
  // Destroying a null process returns nothing and must simply do nothing.
  api->DestroyProcess(nullptr);
}

// Host buffers with a guard zone behind the block the host declared.
struct GuardedBuffers {
  // Each channel holds frames samples of fill plus the channel number (fill 0.5 gives 0.5 and
  // 1.5), followed by kGuard sentinel samples.
  static constexpr int32_t kGuard = 32;
  static constexpr float kSentinel = -12345.0f;
  GuardedBuffers(int32_t channels, int32_t frames, float fill) : frames(frames) {
    for (int32_t c = 0; c < channels; ++c) {
      data.emplace_back(size_t(frames + kGuard), kSentinel);
      std::fill_n(data.back().begin(), frames, fill + float(c));
      pointers.push_back(data.back().data());
    }
  }
  // Only the samples behind the declared block are checked, so any write past frames, in any
  // channel, is caught.
  bool GuardsIntact() const {
    for (const auto& channel : data)
      for (int32_t i = frames; i < frames + kGuard; ++i)
        if (channel[size_t(i)] != kSentinel) return false;
    return true;
  }
  int32_t frames;
  std::vector<std::vector<float>> data;
  // pointers hold each channel's start, in the layout the host hands to RenderAudio.
  std::vector<float*> pointers;
};

TEST_F(PlugInInterfaceTest, AudioCallsLongerThanTheBuffersRenderOnlyWhatTheyHold) {
  PI_Process* p = Insert(kProbeStereo, 64);
  GuardedBuffers in(2, 64, 0.5f), out(2, 64, 0.0f);
  std::vector<float> key(64, 0.25f);
  // Frame counts larger than the 64-frame block are cut to 64 (lastFrames 64 for 65, 4096 and
  // INT32_MAX), and nothing is written behind the buffers.
  for (int32_t frames : {65, 4096, INT32_MAX}) {
    EXPECT_EQ(api->RenderAudio(p, in.pointers.data(), 2, key.data(), out.pointers.data(), 2, frames),
              kNoErr);
    EXPECT_EQ(Probe().lastFrames, 64);
  }
  EXPECT_TRUE(out.GuardsIntact());
  // The last sample of the second output is still written, so the cut keeps the whole block rather
  // than dropping it.
  EXPECT_EQ(out.data[1][63], 2.0f);

  const int32_t renders = Probe().renders;
  // Zero and negative frame counts answer kNoErr without calling the process, so renders stays
  // unchanged.
  for (int32_t frames : {0, -1, INT32_MIN})
    EXPECT_EQ(api->RenderAudio(p, in.pointers.data(), 2, nullptr, out.pointers.data(), 2, frames),
              kNoErr);
  EXPECT_EQ(Probe().renders, renders);
}

TEST_F(PlugInInterfaceTest, MissingChannelsReadSilenceAndAreNotWritten) {
  PI_Process* p = Insert(kProbeStereo, 16);
  GuardedBuffers in(1, 16, 0.5f), out(1, 16, 0.0f);
  // One input of two, one output of two.
  EXPECT_EQ(api->RenderAudio(p, in.pointers.data(), 1, nullptr, out.pointers.data(), 1, 16), kNoErr);
  // The process always gets the type's full input count plus the sidechain channel: 2 inputs and 1
  // sidechain make 3 buffers even when the host hands over one.
  ASSERT_EQ(Probe().lastInputs.size(), 3u);
  EXPECT_EQ(Probe().lastInputs[0], std::vector<float>(16, 0.5f));
  // The input the host did not supply reads as silence.
  EXPECT_EQ(Probe().lastInputs[1], std::vector<float>(16, 0.0f));
  EXPECT_EQ(out.data[0][0], 1.0f);
  EXPECT_TRUE(out.GuardsIntact());

  // No arrays at all, and null channels inside them.
  EXPECT_EQ(api->RenderAudio(p, nullptr, 2, nullptr, nullptr, 2, 16), kNoErr);
  EXPECT_EQ(Probe().lastInputs[0], std::vector<float>(16, 0.0f));
  const float* nullIn[2] = {nullptr, in.pointers[0]};
  float* nullOut[2] = {nullptr, out.pointers[0]};
  // Null entries are skipped one by one: the second input's buffer is still read, and the second
  // output still goes to the host's buffer.
  EXPECT_EQ(api->RenderAudio(p, nullIn, 2, nullptr, nullOut, 2, 16), kNoErr);
  EXPECT_EQ(Probe().lastInputs[1], std::vector<float>(16, 0.5f));
  EXPECT_EQ(out.data[0][0], 2.0f);  // output 2 went to the host's buffer
  EXPECT_EQ(Probe().renders, 3);
}

TEST_F(PlugInInterfaceTest, TheProcessWorksOnCopiesOfTheHostsInputs) {
  PI_Process* p = Insert(kProbeMono, 8);
  std::vector<float> buffer(8, 0.5f);
  float* channel = buffer.data();
  // In place: the host hands the same buffer as input and output.
  EXPECT_EQ(api->RenderAudio(p, &channel, 1, nullptr, &channel, 1, 8), kNoErr);
  EXPECT_EQ(Probe().lastInputs[0], std::vector<float>(8, 0.5f));
  EXPECT_EQ(buffer, std::vector<float>(8, 1.0f));
}

TEST_F(PlugInInterfaceTest, BypassLeavesTheAudioCallToTheProcess) {
  PI_Process* p = Insert(kProbeMono, 8);
  std::vector<float> in(8, 0.5f), out(8, 0.0f);
  const float* inputs[] = {in.data()};
  float* outputs[] = {out.data()};
  // Bypass does not skip the audio call: the process renders once and sees itself bypassed during
  // it.
  ASSERT_EQ(api->SetControlValue(p, 1, 1.0), kNoErr);
  EXPECT_EQ(api->RenderAudio(p, inputs, 1, nullptr, outputs, 1, 8), kNoErr);
  EXPECT_EQ(Probe().renders, 1);
  EXPECT_TRUE(Probe().bypassedDuringRender);
}

TEST_F(PlugInInterfaceTest, TheSidechainChannelCarriesTheHostsKeyOnlyWhileConnected) {
  PI_Process* p = Insert(kProbeStereo, 8);
  GuardedBuffers in(2, 8, 0.5f), out(2, 8, 0.0f);
  std::vector<float> key(8, 0.25f);
  auto render = [&] {
    EXPECT_EQ(api->RenderAudio(p, in.pointers.data(), 2, key.data(), out.pointers.data(), 2, 8),
              kNoErr);
    // The sidechain is the buffer after the main inputs (index 2 for a stereo type).
    return Probe().lastInputs.at(2);
  };
  // A non-null key is ignored while the sidechain is disconnected, and the channel reads zeros.
  EXPECT_EQ(render(), std::vector<float>(8, 0.0f));
  EXPECT_EQ(api->ConnectSidechain(p, 1), kNoErr);
  EXPECT_EQ(render(), std::vector<float>(8, 0.25f));
  EXPECT_EQ(Probe().lastInputs[0], std::vector<float>(8, 0.5f));
  EXPECT_EQ(Probe().lastInputs[1], std::vector<float>(8, 1.5f));
  EXPECT_EQ(api->ConnectSidechain(p, 0), kNoErr);
  EXPECT_EQ(render(), std::vector<float>(8, 0.0f));
  // Each connect and each disconnect reaches the process exactly once.
  EXPECT_EQ(Probe().connects, 1);
  EXPECT_EQ(Probe().disconnects, 1);

  // A type without a sidechain input refuses the connection.
  PI_Process* quad = Insert(kProbeQuad, 8);
  // The quad type has no sidechain input, so the connection is refused without reaching the
  // process: connects stays 1.
  EXPECT_EQ(api->ConnectSidechain(quad, 1), kPlugInErr_BadArgument);
  EXPECT_EQ(Probe().connects, 1);
}

TEST_F(PlugInInterfaceTest, AFailingAudioCallAnswersAnError) {
  PI_Process* p = Insert(kProbeMono, 8);
  Probe().throwOther = true;
  // Zero channels with null arrays still reach the process, since 8 frames is positive; a non-DAE
  // throw there becomes kPlugInErr_Unexpected.
  EXPECT_EQ(api->RenderAudio(p, nullptr, 0, nullptr, nullptr, 0, 8), kPlugInErr_Unexpected);
}

TEST_F(PlugInInterfaceTest, ChunkHeaderLayout) {
  PI_Process* p = Insert(kProbeMono);
  int32_t count = 0;
  OSType id = 0;
  EXPECT_EQ(api->GetNumChunks(p, &count), kNoErr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(api->GetIndexedChunkID(p, 1, &id), kNoErr);
  EXPECT_EQ(id, kProbePlugInID);
  int32_t size = 0;
  EXPECT_EQ(api->GetChunkSize(p, kProbePlugInID, &size), kNoErr);
  // The 72 bytes are a 56-byte header plus the probe's 16 data bytes.
  EXPECT_EQ(size, 72);

  const std::vector<uint8_t> chunk = Chunk(p);
  ASSERT_EQ(chunk.size(), 72u);
  auto field = [&](size_t offset) {
    uint32_t v;
    std::memcpy(&v, chunk.data() + offset, 4);
    return v;
  };
  // Header layout: chunk id at 0, total size at 4, record version at 8, manufacturer at 12,
  // plug-in id at 16, a zero at 20, and a 32-byte name field from 24 to 55.
  EXPECT_EQ(field(0), kProbePlugInID);
  EXPECT_EQ(field(4), 72u);
  // The machine's byte order, little-endian here.
  EXPECT_EQ(chunk[4], 72);
  EXPECT_EQ(chunk[7], 0);
  EXPECT_EQ(field(8), uint32_t(kChunkRecordVersion));
  EXPECT_EQ(field(12), kProbeManufacturerID);
  EXPECT_EQ(field(16), kProbePlugInID);
  EXPECT_EQ(field(20), 0u);
  // The plug-in's first name, cut to fit with its terminating zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.data() + 24)),
            std::string("ProbePlugIn With A Long Name Ov"));
  // The process's own data starts right after the header, at offset 56.
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(chunk[size_t(56 + i)], 0xA0 + i);
}

TEST_F(PlugInInterfaceTest, ChunkCallsForAnotherChunkOrIndexAnswerBadChunk) {
  PI_Process* p = Insert(kProbeMono);
  OSType id = 0;
  int32_t size = 0;
  std::vector<uint8_t> chunk = Chunk(p);
  // Only chunk index 1 and the id kProbePlugInID exist; anything else answers kPlugInErr_BadChunk,
  // and a refused SetChunk never reaches the process.
  EXPECT_EQ(api->GetIndexedChunkID(p, 0, &id), kPlugInErr_BadChunk);
  EXPECT_EQ(api->GetIndexedChunkID(p, 2, &id), kPlugInErr_BadChunk);
  EXPECT_EQ(api->GetChunkSize(p, MakeOSType("Othr"), &size), kPlugInErr_BadChunk);
  EXPECT_EQ(api->GetChunk(p, MakeOSType("Othr"), chunk.data(), 72, &size), kPlugInErr_BadChunk);
  EXPECT_EQ(api->SetChunk(p, MakeOSType("Othr"), chunk.data(), 72), kPlugInErr_BadChunk);
  EXPECT_EQ(Probe().setChunks, 0);
  std::vector<uint8_t> foreign = chunk;
  const OSType other = MakeOSType("Othr");
  std::memcpy(foreign.data(), &other, 4);
  int32_t equal = 0;
  // CompareActiveChunk takes the id from the chunk's own first field, so rewriting those 4 bytes
  // alone makes the same data foreign.
  EXPECT_EQ(api->CompareActiveChunk(p, foreign.data(), 72, &equal), kPlugInErr_BadChunk);
  EXPECT_EQ(api->CompareActiveChunk(p, chunk.data(), 72, &equal), kNoErr);
  EXPECT_EQ(equal, 1);
  // A null process answers kPlugInErr_BadChunk here, not kPlugInErr_BadArgument.
  EXPECT_EQ(api->GetChunkSize(nullptr, kProbePlugInID, &size), kPlugInErr_BadChunk);
}

TEST_F(PlugInInterfaceTest, GetChunkKeepsWithinTheBufferAndTheProcessesSize) {
  PI_Process* p = Insert(kProbeMono);
  std::vector<uint8_t> small(71, 0xEE);
  int32_t size = 0;
  // A buffer one byte short of the 72-byte chunk is refused and left untouched.
  EXPECT_EQ(api->GetChunk(p, kProbePlugInID, small.data(), 71, &size), kPlugInErr_BadChunk);
  EXPECT_EQ(small, std::vector<uint8_t>(71, 0xEE));
  EXPECT_EQ(api->GetChunk(p, kProbePlugInID, nullptr, 72, &size), kPlugInErr_BadChunk);

  // A size field the process gets wrong ends within header and chunk size.
  struct Case {
    int32_t written, expected;
  } cases[] = {{1000, 72}, {10, 56}, {-5, 56}, {60, 60}};
  for (const Case& c : cases) {
    Probe().chunkSizeToWrite = c.written;
    std::vector<uint8_t> out(200, 0xEE);
    EXPECT_EQ(api->GetChunk(p, kProbePlugInID, out.data(), 200, &size), kNoErr);
    EXPECT_EQ(size, c.expected);
    int32_t field = 0;
    std::memcpy(&field, out.data() + 4, 4);
    EXPECT_EQ(field, c.expected);
    EXPECT_EQ(out[size_t(c.expected)], 0xEE);  // nothing copied past it
  }
}

TEST_F(PlugInInterfaceTest, SetChunkRefusesChunksWithoutABlockAndCutsOversizedOnes) {
  PI_Process* p = Insert(kProbeMono);
  const std::vector<uint8_t> good = Chunk(p);

  // Shorter than the header, or no data at all.
  for (int32_t size : {0, 1, 55}) {
    EXPECT_EQ(api->SetChunk(p, kProbePlugInID, good.data(), size), kPlugInErr_BadChunk);
    EXPECT_EQ(api->CompareActiveChunk(p, good.data(), size, nullptr), kPlugInErr_BadChunk);
  }
  EXPECT_EQ(api->SetChunk(p, kProbePlugInID, nullptr, 72), kPlugInErr_BadChunk);

  // A size field below the header's size.
  for (int32_t field : {55, 0, -1, INT32_MIN}) {
    std::vector<uint8_t> chunk = good;
    SetSizeField(chunk, field);
    EXPECT_EQ(api->SetChunk(p, kProbePlugInID, chunk.data(), 72), kPlugInErr_BadChunk);
    int32_t equal = 0;
    EXPECT_EQ(api->CompareActiveChunk(p, chunk.data(), 72, &equal), kPlugInErr_BadChunk);
  }
  EXPECT_EQ(Probe().setChunks, 0);

  // A size field beyond the bytes handed over: the process sees what is there.
  struct Case {
    int32_t field, bytes, seen;
  } cases[] = {{1000, 64, 64}, {INT32_MAX, 72, 72}, {72, 72, 72}, {56, 72, 56}, {60, 58, 58}};
  for (const Case& c : cases) {
    std::vector<uint8_t> chunk(good.begin(), good.begin() + c.bytes);
    SetSizeField(chunk, c.field);
    EXPECT_EQ(api->SetChunk(p, kProbePlugInID, chunk.data(), c.bytes), kNoErr);
    EXPECT_EQ(Probe().lastChunkSize, c.seen);
    EXPECT_EQ(Probe().lastChunkData, std::vector<uint8_t>(good.begin() + 56, good.begin() + c.seen));
  }
}

TEST_F(PlugInInterfaceTest, LatencyChoiceAndTouchDefaults) {
  PI_Process* p = Insert(kProbeMono);
  int32_t value = -1;
  // Defaults: no delay, no control chosen for a click, and no control touched; a null process is
  // refused.
  EXPECT_EQ(api->GetDelaySamples(p, &value), kNoErr);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(api->ChooseControl(p, 10, 20, &value), kNoErr);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(api->IsControlTouched(p, 2, &value), kNoErr);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(api->GetDelaySamples(nullptr, &value), kPlugInErr_BadArgument);
}

}  // namespace
