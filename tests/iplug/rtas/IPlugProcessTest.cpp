// The framework's Pro Tools process with the product's parameters: the host
// controls, EffectInit, automation, the editor's edits towards the host and
// the plug-in's one chunk, with the hostile input a session or a host can
// hand over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RTASHost.h"
#include "TestPlug.h"
#include "iplug/graphics/IControl.h"
#include "iplug/graphics/IGraphics.h"

namespace {

using namespace testplug;

// Reads the host-facing display text of a control at a given control value through a 64-byte
// buffer. The buffer starts empty, so a call that writes nothing yields "".
std::string ControlText(const PI_PlugInInterface* api, PI_Process* p, int32_t control, double value) {
  char text[64] = "";
  EXPECT_EQ(api->GetControlText(p, control, value, text, sizeof(text)), kNoErr);
  return text;
}

// Starts at -1 so an unwritten answer cannot pass for a control value between 0 and 1.
double ControlValue(const PI_PlugInInterface* api, PI_Process* p, int32_t control) {
  double value = -1.0;
  EXPECT_EQ(api->GetControlValue(p, control, &value), kNoErr);
  return value;
}

class IPlugProcessTest : public RTASHostTest {};

// Control numbering starts at 1: control 1 is the master bypass, and parameter i is control i + 2,
// so the 11 parameters fill controls 2 to 12.
TEST_F(IPlugProcessTest, TwelveControlsBypassFirstThenTheParameters) {
  PI_Process* p = Insert(k3to2);
  int32_t count = 0;
  ASSERT_EQ(api->GetNumControls(p, &count), kNoErr);
  ASSERT_EQ(count, 12);

  PI_ControlInfo bypass{};
  ASSERT_EQ(api->GetControlInfo(p, 1, &bypass), kNoErr);
  EXPECT_EQ(bypass.id, 0x62797061u);
  // All of the bypass's names come as one newline-separated string, longest first.
  EXPECT_STREQ(bypass.names, "Master Bypass\nMastrByp\nMByp\nByp");
  EXPECT_EQ(bypass.kind, eControlKind_OnOff);
  EXPECT_EQ(bypass.isMasterBypass, 1);
  EXPECT_EQ(bypass.automatable, 1);
  EXPECT_EQ(bypass.defaultValue, 0.0);

  struct Expected {
    const char* name;
    int32_t kind;
    double minimum, maximum, step, defaultPlain;
  };
  const Expected expected[kNumParams] = {
      {"Input Gain", eControlKind_Linear, -60, 30, 0.1, 0},
      {"Model Type", eControlKind_List, 0, 2, 1, 0},
      {"Threshold", eControlKind_Linear, -60, 0, 0.1, 0},
      {"Ratio", eControlKind_Linear, 1, 20, 1, 1},
      {"Attack", eControlKind_Linear, 0.02, 0.8, 0.01, 0.02},
      {"Release", eControlKind_Linear, 50, 1200, 0.1, 50},
      {"Output Gain", eControlKind_Linear, -60, 30, 0.1, 0},
      {"Oversampling", eControlKind_List, 0, 1, 1, 1},
      {"Analog Emulation", eControlKind_List, 0, 1, 1, 1},
      {"Sidechain Filter", eControlKind_Linear, 20, 500, 10, 20},
      {"External Sidechain", eControlKind_List, 0, 1, 1, 0},
  };
  for (int i = 0; i < kNumParams; ++i) {
    SCOPED_TRACE(expected[i].name);
    const int32_t control = i + 2;
    PI_ControlInfo info{};
    ASSERT_EQ(api->GetControlInfo(p, control, &info), kNoErr);
    // Each control's id is one base plus the parameter index, so the ids run consecutively in
    // parameter order.
    EXPECT_EQ(info.id, 0x206C6420u + OSType(i));
    EXPECT_STREQ(info.names, expected[i].name);
    EXPECT_EQ(info.kind, expected[i].kind);
    EXPECT_EQ(info.isMasterBypass, 0);
    EXPECT_EQ(info.automatable, 1);
    EXPECT_DOUBLE_EQ(info.minimum, expected[i].minimum);
    EXPECT_DOUBLE_EQ(info.maximum, expected[i].maximum);
    EXPECT_DOUBLE_EQ(info.step, expected[i].step);
    double plain = 0.0;
    ASSERT_EQ(api->ConvertFromControlValue(p, control, info.defaultValue, &plain), kNoErr);
    // A tolerance is needed because the default passes through a control-to-plain conversion.
    EXPECT_NEAR(plain, expected[i].defaultPlain, 1e-12);
  }
  // Lists carry the display texts in value order.
  EXPECT_EQ(ControlText(api, p, 3, 0.0), "VCA");
  // A three-entry list spreads its entries over 0 to 1 in equal steps, so 0, 0.5 and 1 select VCA,
  // FET and OPTO.
  EXPECT_EQ(ControlText(api, p, 3, 0.5), "FET");
  EXPECT_EQ(ControlText(api, p, 3, 1.0), "OPTO");
  // Control 9 is Oversampling (parameter 7), a two-entry list: 0 is off and 1 is on.
  EXPECT_EQ(ControlText(api, p, 9, 0.0), "off");
  EXPECT_EQ(ControlText(api, p, 9, 1.0), "on");
}

TEST_F(IPlugProcessTest, EffectInitSetsRateBlockAndChannelsThenResetsOnce) {
  // Not the framework's default rate of 44.1 kHz: the host's rate must be
  // the one in force.
  PI_Process* p = Insert(k2to2, 300, 96000);
  // EffectInit resets the plug-in exactly once, at the host's rate and with the block size Insert
  // passed.
  StandInPlug& plug = Plug(p);
  EXPECT_EQ(plug.mResets, 1);
  EXPECT_EQ(plug.mResetSampleRate, 96000.0);
  EXPECT_EQ(plug.GetBlockSize(), 300);
  // Mono main input, stereo outputs, sidechain not connected.
  const bool inputs[] = {true, false, false, false};
  // k2to2 has one main input, and its sidechain starts disconnected, so only input 0 counts as
  // connected.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(plug.IsInChannelConnected(c), inputs[c]) << c;
  EXPECT_TRUE(plug.IsOutChannelConnected(0));
  EXPECT_TRUE(plug.IsOutChannelConnected(1));
  // Setting up the parameters during EffectInit reports no change to the plug-in.
  EXPECT_TRUE(plug.mParamChanges.empty());
}

TEST_F(IPlugProcessTest, AutomationReachesTheParameterAndItsEditorControl) {
  PI_Process* p = Insert(k3to2);
  StandInPlug& plug = Plug(p);
  // The editor control bound to Model Type; it must follow host automation, not only the
  // parameter.
  IControl* modelKnob = plug.GetGUI()->GetControl(plug.mModelControlIdx);

  // The master bypass is the host's: the plug-in hears nothing of it.
  ASSERT_EQ(api->SetControlValue(p, 1, 1.0), kNoErr);
  EXPECT_TRUE(plug.mParamChanges.empty());

  // Control 3 is Model Type. Control value 0.5 is list entry 1 (FET), which is plain 1.0 on the
  // parameter and 0.5 on the editor control.
  ASSERT_EQ(api->SetControlValue(p, 3, 0.5), kNoErr);  // "Model Type" FET
  EXPECT_EQ(plug.mParamChanges, std::vector<int>{kModelType});
  EXPECT_EQ(plug.GetParam(kModelType)->Value(), 1.0);
  EXPECT_DOUBLE_EQ(modelKnob->GetValue(), 0.5);

  double value = 0.0;
  // ConvertToControlValue turns the plain 12 dB into the control's own value; setting that value
  // must land 12 on the parameter within 1e-12.
  ASSERT_EQ(api->ConvertToControlValue(p, 2, 12.0, &value), kNoErr);
  ASSERT_EQ(api->SetControlValue(p, 2, value), kNoErr);  // "Input Gain" 12 dB
  EXPECT_NEAR(plug.GetParam(kInputGain)->Value(), 12.0, 1e-12);
  // Control 12, the last one, is parameter 10.
  ASSERT_EQ(api->SetControlValue(p, 12, 1.0), kNoErr);  // "External Sidechain" on
  EXPECT_EQ(plug.GetParam(kExternalSidechain)->Value(), 1.0);
  // Changes are reported once each, in the order the host set them.
  EXPECT_EQ(plug.mParamChanges, (std::vector<int>{kModelType, kInputGain, kExternalSidechain}));
}

// A host control keeps the range it was made with (0.02 to 0.8 ms for
// "Attack"); a parameter re-ranged since (1 to 30 ms, as a model change
// does) maps to it by position, both ways: automation, the editor's edits
// towards the host and a chunk restore.
TEST_F(IPlugProcessTest, ControlsMapByPositionToTheParametersRangeInForce) {
  // Control 6 is Attack (parameter 4). Its host control was made with 0.02 to 0.8 ms, and this
  // rerange makes the parameter's range 1 to 30 ms.
  PI_Process* p = Insert(k3to2);
  StandInPlug& plug = Plug(p);
  plug.GetParam(kAttack)->Rerange(1.0, 30.0, 0.1, 1.0, 1.0);

  const struct {
    double control;  // the control's plain value
    double attack;
  } automation[] = {{0.02, 1.0}, {0.8, 30.0}, {0.02 + 0.78 / 4, 1.0 + 29.0 / 4}};
  for (const auto& a : automation) {
    double value = 0.0;
    ASSERT_EQ(api->ConvertToControlValue(p, 6, a.control, &value), kNoErr);
    ASSERT_EQ(api->SetControlValue(p, 6, value), kNoErr);
    EXPECT_NEAR(plug.GetParam(kAttack)->Value(), a.attack, 1e-12) << a.control;
  }

  // The editor: 22.75 ms, three quarters of the way, is three quarters of
  // the control's way too.
  plug.SetParameterFromGUI(kAttack, 0.75);
  EXPECT_NEAR(ControlValue(api, p, 6), 0.75, 1e-12);

  // 15.5 ms is 1 + 14.5, halfway along 1 to 30, so after the restore the control must read 0.5.
  std::vector<uint8_t> chunk = Chunk(p);
  PutValue(chunk, kAttack, 15.5);
  ASSERT_EQ(api->SetChunk(p, kKxTm, chunk.data(), int32_t(chunk.size())), kNoErr);
  EXPECT_NEAR(ControlValue(api, p, 6), 0.5, 1e-12);

  // Where the ranges agree the values pass as they are: "Release" (shape 2)
  // takes and shows the control's plain value exactly.
  double value = 0.0;
  // Release's control and parameter share a range, so the plain value set through the control and
  // the value the control shows must match exactly, not just nearly.
  ASSERT_EQ(api->ConvertToControlValue(p, 7, 777.7, &value), kNoErr);
  ASSERT_EQ(api->SetControlValue(p, 7, value), kNoErr);
  double shown = 0.0;
  ASSERT_EQ(api->ConvertFromControlValue(p, 7, value, &shown), kNoErr);
  EXPECT_EQ(plug.GetParam(kRelease)->Value(), shown);
}

TEST_F(IPlugProcessTest, ControlIndicesWithoutAParameterAreIgnored) {
  PI_Process* p = Insert(k3to2);
  StandInPlug& plug = Plug(p);
  // Plain values of all parameters before the bad indices, to show afterwards that none moved.
  const std::vector<double> before = [&] {
    std::vector<double> v;
    for (int i = 0; i < kNumParams; ++i) v.push_back(plug.GetParam(i)->Value());
    return v;
  }();
  // Each bad index goes through three entry points: the process's update, the plug-in's
  // SetParameter and the host's SetControlValue. INT32_MIN and INT32_MAX are where the offset of 2
  // between controls and parameters would overflow, and they must be ignored too.
  for (int32_t control : {-1, 0, 13, 1000, INT32_MIN, INT32_MAX}) {
    Process(p).UpdateControlValueInAlgorithm(control);
    plug.SetParameter(control);
    EXPECT_EQ(api->SetControlValue(p, control, 0.5), kPlugInErr_BadArgument) << control;
  }
  EXPECT_TRUE(plug.mParamChanges.empty());
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(plug.GetParam(i)->Value(), before[size_t(i)]);
}

TEST_F(IPlugProcessTest, EditorEditsTouchSetAndReleaseTheHostControl) {
  PI_Process* p = Insert(k3to2);
  StandInPlug& plug = Plug(p);
  int32_t touched = 0;

  // Threshold is control 4; beginning an edit marks that control touched, and ending it clears the
  // mark.
  plug.BeginInformHostOfParamChange(kThreshold);
  ASSERT_EQ(api->IsControlTouched(p, 4, &touched), kNoErr);
  EXPECT_EQ(touched, 1);
  // Shape 2: normalised 0.5 is -45 dB, a quarter of the control's linear span.
  plug.SetParameterFromGUI(kThreshold, 0.5);
  // Threshold spans -60 to 0 dB, and -45 dB is 15 of those 60 dB, a quarter of the control's
  // linear span.
  EXPECT_DOUBLE_EQ(ControlValue(api, p, 4), 0.25);
  plug.EndInformHostOfParamChange(kThreshold);
  ASSERT_EQ(api->IsControlTouched(p, 4, &touched), kNoErr);
  EXPECT_EQ(touched, 0);

  plug.SetParameterFromGUI(kModelType, 1.0);  // OPTO, the list's last entry
  EXPECT_DOUBLE_EQ(ControlValue(api, p, 3), 1.0);
  // Input Gain spans -60 to 30 dB; -15 dB is 45 of those 90 dB, so the control reads 0.5.
  plug.SetParameterFromGUI(kInputGain, 0.5);  // -15 dB, shape 1
  EXPECT_DOUBLE_EQ(ControlValue(api, p, 2), 0.5);
  // The editor's edit never comes back as automation.
  EXPECT_EQ(plug.mParamChanges, (std::vector<int>{kThreshold, kModelType, kInputGain}));

  // Parameters without a control are ignored; parameter -1 would land on
  // the master bypass (control 1).
  plug.BeginInformHostOfParamChange(kNumParams);
  // kNumParams + 2 names no control, and -1 + 2 is control 1, the bypass. Neither may touch the
  // bypass or change its value, which stays 0.
  plug.BeginInformHostOfParamChange(-1);
  plug.InformHostOfParamChange(-1, 1.0);
  plug.EndInformHostOfParamChange(kNumParams);
  ASSERT_EQ(api->IsControlTouched(p, 1, &touched), kNoErr);
  EXPECT_EQ(touched, 0);
  EXPECT_EQ(ControlValue(api, p, 1), 0.0);
}

// ChooseControl answers 0 when no parameter was clicked. A clicked Release (parameter 5) answers
// control 7. The click is consumed by the first answer, and an out-of-range click answers 0.
TEST_F(IPlugProcessTest, ChooseControlAnswersTheLastClickedParameterOnce) {
  PI_Process* p = Insert(k3to2);
  int32_t control = -1;
  ASSERT_EQ(api->ChooseControl(p, 10, 10, &control), kNoErr);
  EXPECT_EQ(control, 0);
  Plug(p).GetGUI()->SetLastClickedParam(kRelease);
  ASSERT_EQ(api->ChooseControl(p, 10, 10, &control), kNoErr);
  EXPECT_EQ(control, 7);
  ASSERT_EQ(api->ChooseControl(p, 10, 10, &control), kNoErr);
  EXPECT_EQ(control, 0);
  Plug(p).GetGUI()->SetLastClickedParam(kNumParams);
  ASSERT_EQ(api->ChooseControl(p, 10, 10, &control), kNoErr);
  EXPECT_EQ(control, 0);
}

TEST_F(IPlugProcessTest, AutomatableFlagsAndLatency) {
  PI_Process* p = Insert(k1to1);
  // Ratio (control 5) is made non-automatable. The bypass (control 1) stays automatable, and
  // Attack (control 6) is unaffected.
  Plug(p).GetParam(kRatio)->SetCanAutomate(false);
  int32_t automatable = -1;
  ASSERT_EQ(api->IsControlAutomatable(p, 1, &automatable), kNoErr);
  EXPECT_EQ(automatable, 1);
  ASSERT_EQ(api->IsControlAutomatable(p, 5, &automatable), kNoErr);
  EXPECT_EQ(automatable, 0);
  ASSERT_EQ(api->IsControlAutomatable(p, 6, &automatable), kNoErr);
  EXPECT_EQ(automatable, 1);
  bool answer = true;
  // Control 13 lies past the last parameter and is refused by the process itself.
  EXPECT_EQ(Process(p).IsControlAutomatable(13, &answer), kPlugInErr_BadArgument);
  int32_t delay = -1;
  ASSERT_EQ(api->GetDelaySamples(p, &delay), kNoErr);
  EXPECT_EQ(delay, 0);
}

// ---- The chunk ----

class IPlugProcessChunkTest : public RTASHostTest {
 protected:
  // Every chunk test starts from a fresh k3to2 insert at its defaults.
  void SetUp() override {
    RTASHostTest::SetUp();
    p = Insert(k3to2);
  }
  // Plain values in parameter order, for before-and-after comparisons.
  std::vector<double> Values() const {
    std::vector<double> v;
    for (int i = 0; i < kNumParams; ++i) v.push_back(Plug(p).GetParam(i)->Value());
    return v;
  }
  // equal starts at -1, so only an explicit 1 from the host call counts as equal.
  bool Compare(const std::vector<uint8_t>& chunk) {
    int32_t equal = -1;
    EXPECT_EQ(api->CompareActiveChunk(p, chunk.data(), int32_t(chunk.size()), &equal), kNoErr);
    return equal == 1;
  }
  PI_Process* p = nullptr;
};

// The 144 bytes are a 56-byte header and then the plug-in's 88-byte parameter block, 11 doubles of
// 8 bytes each.
TEST_F(IPlugProcessChunkTest, OneChunkOf144BytesUnderThePlugInCode) {
  int32_t count = 0;
  ASSERT_EQ(api->GetNumChunks(p, &count), kNoErr);
  EXPECT_EQ(count, 1);
  OSType id = 0;
  ASSERT_EQ(api->GetIndexedChunkID(p, 1, &id), kNoErr);
  EXPECT_EQ(id, kKxTm);
  int32_t size = 0;
  ASSERT_EQ(api->GetChunkSize(p, kKxTm, &size), kNoErr);
  EXPECT_EQ(size, 144);

  const std::vector<uint8_t> chunk = Chunk(p);
  ASSERT_EQ(chunk.size(), 144u);
  ByteChunk block;
  ASSERT_TRUE(Plug(p).SerializeParams(&block));
  ASSERT_EQ(block.Size(), 88);
  // The chunk's tail must be byte for byte what SerializeParams writes.
  EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 56, chunk.end()),
            std::vector<uint8_t>(block.GetBytes(), block.GetBytes() + 88));
  // The defaults' block: "Ratio" 1.0 at offset 24.
  const uint8_t one[] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  // Offset 24 is parameter 3 (Ratio) times 8 bytes.
  EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 56 + 24, chunk.begin() + 56 + 32),
            std::vector<uint8_t>(one, one + 8));
}

TEST_F(IPlugProcessChunkTest, ForeignIdentifiersAndIndicesAnswer7157) {
  OSType id = 0;
  // Chunk indices start at 1, and there is only one chunk, so every other index is refused.
  for (int32_t index : {0, 2, -1, INT32_MAX})
    EXPECT_EQ(api->GetIndexedChunkID(p, index, &id), kPlugInErr_BadChunk) << index;
  int32_t size = 0;
  EXPECT_EQ(api->GetChunkSize(p, MakeOSType("KxTn"), &size), kPlugInErr_BadChunk);
  std::vector<uint8_t> buffer(256);
  EXPECT_EQ(api->GetChunk(p, MakeOSType("Othr"), buffer.data(), 256, &size), kPlugInErr_BadChunk);

  std::vector<uint8_t> chunk = Chunk(p);
  PutValue(chunk, kInputGain, 12.0);
  // A foreign-id restore must leave every value unchanged and report no change.
  const std::vector<double> before = Values();
  EXPECT_EQ(api->SetChunk(p, MakeOSType("Othr"), chunk.data(), int32_t(chunk.size())),
            kPlugInErr_BadChunk);
  EXPECT_EQ(Values(), before);
  EXPECT_TRUE(Plug(p).mParamChanges.empty());

  const OSType foreign = MakeOSType("Othr");
  // Overwrites the chunk's first four bytes, its id, with a foreign one. The comparison is refused
  // and leaves equal unwritten at -1.
  std::memcpy(chunk.data(), &foreign, sizeof(foreign));
  int32_t equal = -1;
  EXPECT_EQ(api->CompareActiveChunk(p, chunk.data(), int32_t(chunk.size()), &equal),
            kPlugInErr_BadChunk);
  EXPECT_EQ(equal, -1);
}

// Restoring a chunk reports every parameter in index order, including those whose values did not
// change.
TEST_F(IPlugProcessChunkTest, RestoreSetsEveryParameterAndShowsItOnTheControls) {
  std::vector<uint8_t> chunk = Chunk(p);
  PutValue(chunk, kInputGain, -6.5);
  PutValue(chunk, kModelType, 2.0);
  PutValue(chunk, kRatio, 50.0);  // clamped to 20
  PutValue(chunk, kOversampling, 0.0);
  ASSERT_EQ(api->SetChunk(p, kKxTm, chunk.data(), int32_t(chunk.size())), kNoErr);

  StandInPlug& plug = Plug(p);
  EXPECT_EQ(plug.mParamChanges, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(plug.GetParam(kInputGain)->Value(), -6.5);
  EXPECT_EQ(plug.GetParam(kModelType)->Value(), 2.0);
  EXPECT_EQ(plug.GetParam(kRatio)->Value(), 20.0);
  EXPECT_EQ(plug.GetParam(kOversampling)->Value(), 0.0);
  // Input Gain spans -60 to 30 dB, so -6.5 dB is 53.5/90 of the control.
  EXPECT_DOUBLE_EQ(ControlValue(api, p, 2), (-6.5 + 60.0) / 90.0);
  EXPECT_EQ(ControlText(api, p, 3, ControlValue(api, p, 3)), "OPTO");
  // Ratio 50 is clamped to 20, the top of its range, so the control reads 1.0.
  EXPECT_DOUBLE_EQ(ControlValue(api, p, 5), 1.0);
  EXPECT_EQ(ControlText(api, p, 9, ControlValue(api, p, 9)), "off");
  // The clamp makes the live state differ from the chunk handed in. A fresh chunk of that state
  // compares equal.
  EXPECT_TRUE(Compare(chunk) == false) << "Ratio 50 was restored as 20";
  EXPECT_TRUE(Compare(Chunk(p)));
}

TEST_F(IPlugProcessChunkTest, SizeFieldBelowTheHeaderRestoresNothing) {
  std::vector<uint8_t> chunk = Chunk(p);
  PutValue(chunk, kInputGain, 12.0);
  const std::vector<double> before = Values();
  // 55 is one byte short of the 56-byte header. Each size is refused both by the host call and by
  // the process's SetChunk given the record directly.
  for (int32_t sizeField : {55, 8, 0, -1, INT32_MIN}) {
    SetSizeField(chunk, sizeField);
    EXPECT_EQ(api->SetChunk(p, kKxTm, chunk.data(), int32_t(chunk.size())), kPlugInErr_BadChunk)
        << sizeField;
    // The process refuses such a record itself, whoever hands it over.
    auto* record = reinterpret_cast<SFicPlugInChunk*>(chunk.data());
    EXPECT_EQ(Process(p).SetChunk(kKxTm, record), kPlugInErr_BadChunk) << sizeField;
  }
  EXPECT_EQ(Values(), before);
  EXPECT_TRUE(Plug(p).mParamChanges.empty());
}

// The host hands over only 76 bytes, whatever the size field claims.
TEST_F(IPlugProcessChunkTest, SizeFieldBeyondTheDataRestoresWhatIsThere) {
  std::vector<uint8_t> chunk = Chunk(p);
  PutValue(chunk, kInputGain, 12.0);
  PutValue(chunk, kModelType, 1.0);
  PutValue(chunk, kRatio, 7.0);  // cut off below
  Plug(p).GetParam(kThreshold)->Set(-20.0);
  Plug(p).GetParam(kRelease)->Set(400.0);
  SetSizeField(chunk, 100000);
  // 56 + 20 bytes: two whole values and half of "Threshold".
  ASSERT_EQ(api->SetChunk(p, kKxTm, chunk.data(), 76), kNoErr);
  const std::vector<double> v = Values();
  EXPECT_EQ(v[kInputGain], 12.0);
  EXPECT_EQ(v[kModelType], 1.0);
  EXPECT_EQ(v[kThreshold], 0.0) << "the value cut short reads as 0";
  EXPECT_EQ(v[kRatio], 1.0) << "behind it, values stay as they were";
  EXPECT_EQ(v[kRelease], 400.0);
  // All 11 parameters are reported, including those left as they were.
  EXPECT_EQ(Plug(p).mParamChanges.size(), size_t(kNumParams));

  // A header without data: the first value reads as 0 (clamped into range).
  Plug(p).mParamChanges.clear();
  // Size 56 is a header with no values. Input Gain reads 0, and Model Type keeps the 1.0 from the
  // previous restore.
  SetSizeField(chunk, 56);
  ASSERT_EQ(api->SetChunk(p, kKxTm, chunk.data(), int32_t(chunk.size())), kNoErr);
  EXPECT_EQ(Values()[kInputGain], 0.0);
  EXPECT_EQ(Values()[kModelType], 1.0);
}

// Ratio 1.000001 still compares equal to the live 1.0; 1.001 does not.
TEST_F(IPlugProcessChunkTest, CompareActiveChunkToSinglePrecision) {
  std::vector<uint8_t> chunk = Chunk(p);
  ASSERT_EQ(Plug(p).GetParam(kRatio)->Value(), 1.0);
  EXPECT_TRUE(Compare(chunk));
  PutValue(chunk, kRatio, 1.000001);
  EXPECT_TRUE(Compare(chunk));
  PutValue(chunk, kRatio, 1.001);
  EXPECT_FALSE(Compare(chunk));

  // A block cut short never compares equal.
  chunk = Chunk(p);
  // 56 + 80 covers ten of the eleven values.
  SetSizeField(chunk, 56 + 80);
  EXPECT_FALSE(Compare(chunk));
}

// The record is 144 bytes of memory, so claiming 144 is honest. A record claiming 100 is refused,
// and its size field is left as it was.
TEST_F(IPlugProcessChunkTest, ChunkWriterKeepsToTheRecordItIsGiven) {
  std::vector<uint8_t> room(144, 0);
  auto* record = reinterpret_cast<SFicPlugInChunk*>(room.data());
  record->fChunkID = kKxTm;
  record->fSize = 100;  // a record too small for the state
  EXPECT_EQ(Process(p).GetChunk(kKxTm, record), kPlugInErr_BadChunk);
  EXPECT_EQ(record->fSize, 100);
  record->fSize = 144;
  EXPECT_EQ(Process(p).GetChunk(kKxTm, record), kNoErr);
}

}  // namespace
