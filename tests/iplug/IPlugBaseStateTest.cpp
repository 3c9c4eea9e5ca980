/*
 * Checks how parameter state is written to and read from byte chunks. Each parameter is one 8-byte
 * double, stored in index order, so the test plug-in's block is 88 bytes. The helpers build blocks
 * from value lists and cut them short. Each test restores into a fresh TestPlug and compares three
 * things: the values, the OnParamChange events recorded in mEvents, and the returned end position.
 * The cases cover short, long and offset blocks, clamping, NaN, random bytes, comparison, a
 * restore hook that changes a range, and presets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "TestPlug.h"

namespace {

using namespace testplug;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Indexed by parameter, and each list holds one value per parameter. kDefaults serializes to the
// default block. kOthers differs from it in every entry, so a value that a restore leaves
// untouched shows up at once.
const std::vector<double> kDefaults = {0, 0, 0, 1, 0.02, 50, 0, 1, 1, 20, 0};
// Every parameter away from its default and inside its range.
const std::vector<double> kOthers = {-12.5, 2, -30, 4, 0.41, 1000, 6, 0, 0, 260, 1};

// Appends each value as its raw double bytes, 8 per value, so 11 values make an 88-byte block.
ByteChunk BlockOf(const std::vector<double>& values) {
  ByteChunk chunk;
  for (double v : values) chunk.Put(&v);
  return chunk;
}

// Copies only the first size bytes. A size that is not a multiple of 8 leaves the last value
// incomplete: for example, 20 bytes hold two whole values and half of the third.
ByteChunk Truncated(const ByteChunk& chunk, int size) {
  ByteChunk cut;
  cut.PutBytes(chunk.GetBytes(), size);
  return cut;
}

// The invariant every restore must keep, whatever its input: no parameter is NaN and each lies
// within its own min and max.
void ExpectInRange(const TestPlug& plug) {
  for (int i = 0; i < kNumParams; ++i) {
    const IParam& p = *plug.GetParam(i);
    const double v = p.Value();
    EXPECT_FALSE(std::isnan(v)) << p.GetNameForHost();
    EXPECT_GE(v, p.GetMin()) << p.GetNameForHost();
    EXPECT_LE(v, p.GetMax()) << p.GetNameForHost();
  }
}

TEST(IPlugBaseState, DefaultBlockHasTheExactBytes) {
  TestPlug plug;
  ByteChunk chunk;
  ASSERT_TRUE(plug.SerializeParams(&chunk));
  ASSERT_EQ(chunk.Size(), 88);

  std::vector<unsigned char> expected(88, 0);
  const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  const unsigned char twoHundredths[8] = {0x7B, 0x14, 0xAE, 0x47, 0xE1, 0x7A, 0x94, 0x3F};
  const unsigned char fifty[8] = {0, 0, 0, 0, 0, 0, 0x49, 0x40};
  const unsigned char twenty[8] = {0, 0, 0, 0, 0, 0, 0x34, 0x40};
  // Offsets are 8 times the parameter index, so 24, 56 and 64 are indices 3, 7 and 8, where
  // kDefaults holds 1. Bytes of the zero defaults stay 0.
  for (int offset : {24, 56, 64}) std::memcpy(&expected[offset], one, 8);
  std::memcpy(&expected[32], twoHundredths, 8);
  std::memcpy(&expected[40], fifty, 8);
  std::memcpy(&expected[72], twenty, 8);
  EXPECT_EQ(std::vector<unsigned char>(chunk.GetBytes(), chunk.GetBytes() + 88), expected);

  // The factory preset holds the same block, and SerializeState is the block.
  ByteChunk state;
  ASSERT_TRUE(plug.SerializeState(&state));
  EXPECT_EQ(std::vector<unsigned char>(state.GetBytes(), state.GetBytes() + state.Size()), expected);
  // A null chunk is refused rather than written.
  EXPECT_FALSE(plug.SerializeParams(nullptr));
}

TEST(IPlugBaseState, SerializeAppendsBehindExistingBytes) {
  TestPlug plug;
  ByteChunk chunk;
  const int header = 0x12345678;
  chunk.Put(&header);
  ASSERT_TRUE(plug.SerializeParams(&chunk));
  // 4 header bytes plus the 88-byte block: serializing appends and never clears what is already
  // there. Ratio is then read 4 + 8 × kRatio bytes in.
  EXPECT_EQ(chunk.Size(), 4 + 88);
  double ratio = 0;
  chunk.Get(&ratio, 4 + 8 * kRatio);
  EXPECT_EQ(ratio, 1.0);
}

TEST(IPlugBaseState, RoundTripRestoresValuesAndCallsEveryOnParamChange) {
  TestPlug writer;
  writer.SetAll(kOthers);
  ByteChunk chunk;
  ASSERT_TRUE(writer.SerializeState(&chunk));

  TestPlug reader;
  reader.mEvents.clear();
  // The return is the position just past the block, here 0 + 88.
  EXPECT_EQ(reader.UnserializeState(&chunk, 0), 88);
  EXPECT_EQ(reader.Values(), kOthers);
  // Every parameter reports a change, not only those whose value moved.
  EXPECT_EQ(reader.mEvents, AllChanges());
}

TEST(IPlugBaseState, ShortAndLongBlocks) {
  const ByteChunk full = BlockOf(kOthers);
  struct Case {
    const char* name;
    int size;
    int startPos;
    int result;
    std::vector<double> values;  // after restoring into a plug-in at its defaults
  };
  // The result is -1 whenever the block ends before the last value. Whole values ahead of the cut
  // are stored, the incomplete one becomes 0.0, and those after it keep their earlier values. For
  // example, 84 bytes hold ten whole values, so only the eleventh, 1 in kOthers, becomes 0.
  const Case cases[] = {
      {"cut after 84 bytes", 84, 0, -1, {-12.5, 2, -30, 4, 0.41, 1000, 6, 0, 0, 260, 0}},
      // "Threshold" is incomplete: 0.0, which lies in its range; 3 to 10 untouched.
      {"cut after 20 bytes", 20, 0, -1, {-12.5, 2, 0, 1, 0.02, 50, 0, 1, 1, 20, 0}},
      // "Input Gain" (7 before) is the incomplete value: 0.0.
      {"empty", 0, 0, -1, {0, 0, 0, 1, 0.02, 50, 0, 1, 1, 20, 0}},
      {"exact", 88, 0, 88, kOthers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlug plug;
    plug.SetAll(kDefaults);
    plug.GetParam(kInputGain)->Set(7.0);  // so that an incomplete first value shows
    ByteChunk chunk = Truncated(full, c.size);
    plug.mEvents.clear();
    EXPECT_EQ(plug.UnserializeParams(&chunk, c.startPos), c.result);
    EXPECT_EQ(plug.Values(), c.values);
    // OnParamChange runs for every parameter even when the block is cut short.
    EXPECT_EQ(plug.mEvents, AllChanges());
  }

  // 100 bytes: the first 88 are read, the rest is not.
  ByteChunk longer = BlockOf(kOthers);
  const double extra = 99.0;
  longer.Put(&extra);
  const int junk = 0x7FFFFFFF;
  longer.Put(&junk);
  // 11 doubles, one more double and a 4-byte int: 88 + 8 + 4 = 100.
  ASSERT_EQ(longer.Size(), 100);
  TestPlug plug;
  EXPECT_EQ(plug.UnserializeParams(&longer, 0), 88);
  EXPECT_EQ(plug.Values(), kOthers);

  // A block behind a header reads from its start position.
  ByteChunk behind;
  behind.Put(&junk);
  ByteChunk block = BlockOf(kOthers);
  behind.PutBytes(block.GetBytes(), block.Size());
  TestPlug plug2;
  // Start 4 returns 4 + 88 = 92, an absolute position in the chunk rather than a length.
  EXPECT_EQ(plug2.UnserializeParams(&behind, 4), 92);
  EXPECT_EQ(plug2.Values(), kOthers);
}

TEST(IPlugBaseState, StoredValuesAreClampedButNotRounded) {
  std::vector<double> stored = kDefaults;
  stored[kInputGain] = 50;
  stored[kModelType] = 7;
  stored[kThreshold] = -1e300;
  stored[kRatio] = std::numeric_limits<double>::infinity();
  stored[kExternalSidechain] = 0.3;
  stored[kSidechainFilter] = 137.5;
  ByteChunk chunk = BlockOf(stored);
  TestPlug plug;
  plug.UnserializeParams(&chunk, 0);
  // Each value is clamped to its parameter's range: 50 becomes 30, -1e300 becomes -60 and infinity
  // becomes 20.
  EXPECT_EQ(plug.GetParam(kInputGain)->Value(), 30);
  EXPECT_EQ(plug.GetParam(kModelType)->Value(), 2);
  EXPECT_EQ(plug.GetParam(kThreshold)->Value(), -60);
  EXPECT_EQ(plug.GetParam(kRatio)->Value(), 20);
  // Values inside the range are stored as they are, with no rounding, even 0.3 and 137.5.
  EXPECT_EQ(plug.GetParam(kExternalSidechain)->Value(), 0.3);
  EXPECT_EQ(plug.GetParam(kSidechainFilter)->Value(), 137.5);

  // 1.7 stays 1.7 and is written back as 1.7.
  stored[kModelType] = 1.7;
  chunk = BlockOf(stored);
  plug.UnserializeParams(&chunk, 0);
  ByteChunk out;
  plug.SerializeParams(&out);
  double model = 0;
  out.Get(&model, 8 * kModelType);
  // A fractional model value survives both restore and serialize unchanged.
  EXPECT_EQ(model, 1.7);
}

TEST(IPlugBaseState, ValuesThatAreNotNumbersAreNotStored) {
  TestPlug plug;
  plug.SetAll(kOthers);
  std::vector<double> stored(kNumParams, kNaN);
  stored[kRatio] = 10;
  ByteChunk chunk = BlockOf(stored);
  plug.mEvents.clear();
  // NaN values still count as read, so the end position stays 88. Each NaN parameter keeps its
  // value from kOthers, while Ratio takes 10.
  EXPECT_EQ(plug.UnserializeParams(&chunk, 0), 88);
  std::vector<double> expected = kOthers;
  expected[kRatio] = 10;
  EXPECT_EQ(plug.Values(), expected);
  EXPECT_EQ(plug.mEvents, AllChanges());
}

TEST(IPlugBaseState, AnyBytesAtAnyPositionLeaveEveryParameterInRange) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> size(0, 200);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> pos(-8, 210);
  TestPlug plug;
  // Restores 2000 random chunks of 0 to 200 bytes, from starts between -8 and 210, into one
  // plug-in, so values left over from earlier rounds are checked too.
  for (int round = 0; round < 2000; ++round) {
    ByteChunk chunk;
    const int n = size(rng);
    for (int i = 0; i < n; ++i) {
      // Every eighth value gets the top bytes of a NaN or an infinity now
      // and then, which random bytes alone would seldom give.
      unsigned char b = static_cast<unsigned char>(byte(rng));
      if (i % 8 == 7 && byte(rng) < 64) b = 0x7F;
      if (i % 8 == 6 && byte(rng) < 64) b = 0xF8;
      chunk.PutBytes(&b, 1);
    }
    const int start = pos(rng);
    const int result = plug.UnserializeParams(&chunk, start);
    const long long end = static_cast<long long>(start) + 88;
    // A negative start is returned as given, so -3 gives -3. Otherwise the result is start + 88
    // when the block fits and -1 when it does not: 100 bytes from 12 give 100, and from 13 give
    // -1.
    if (start < 0) {
      EXPECT_EQ(result, start);
    } else {
      EXPECT_EQ(result, end <= n ? end : -1) << n << " bytes from " << start;
    }
    ExpectInRange(plug);
  }
  // A null chunk reads nothing and returns -1.
  EXPECT_EQ(plug.UnserializeParams(nullptr, 0), -1);
  ExpectInRange(plug);
}

TEST(IPlugBaseState, CompareStateToWithinSinglePrecision) {
  TestPlug plug;  // "Ratio" at 1.0
  struct Case {
    double storedRatio;
    bool equal;
  };
  // Compares against Ratio at 1.0. Differences up to 0.000009 count as equal, 0.00005 and above do
  // not, and NaN never equals.
  const Case cases[] = {{1.0, true},    {1.000001, true}, {0.999999, true}, {1.000009, true},
                        {1.00005, false}, {1.001, false},   {kNaN, false}};
  for (const Case& c : cases) {
    std::vector<double> stored = kDefaults;
    stored[kRatio] = c.storedRatio;
    ByteChunk chunk = BlockOf(stored);
    EXPECT_EQ(plug.CompareState(chunk.GetBytes(), chunk.Size(), 0), c.equal) << c.storedRatio;
  }

  // Behind a header, and short data that cannot hold every value.
  ByteChunk chunk;
  const int header = 0;
  chunk.Put(&header);
  const ByteChunk block = BlockOf(kDefaults);
  chunk.PutBytes(block.GetBytes(), block.Size());
  // Start 4 lines up with the block behind the header. One byte fewer leaves the last value
  // incomplete, start 5 reads every value shifted by a byte, and a negative start is refused.
  EXPECT_TRUE(plug.CompareState(chunk.GetBytes(), chunk.Size(), 4));
  EXPECT_FALSE(plug.CompareState(chunk.GetBytes(), chunk.Size() - 1, 4));
  EXPECT_FALSE(plug.CompareState(chunk.GetBytes(), chunk.Size(), 5));
  EXPECT_FALSE(plug.CompareState(chunk.GetBytes(), chunk.Size(), -1));
  EXPECT_FALSE(plug.CompareState(nullptr, 0, 0));
}

// A plug-in whose "Attack" range depends on "Model Type", as the product's
// does: the restore hook puts the stored model's range in force first.
class RangedPlug : public TestPlug {
 public:
  // Puts the Attack range for model 0 or 1 in force; any other model leaves the range as it is.
  void ApplyRange(int model) {
    if (model == 0) GetParam(kAttack)->InitDouble("Attack", 1, 1, 30, 0.1, "ms", "", 1);
    if (model == 1) GetParam(kAttack)->InitDouble("Attack", 0.02, 0.02, 0.8, 0.01, "ms", "", 1);
  }
  // Records each call along with the model value in force at that moment. On Attack it reapplies
  // the range for that model, so the stored Attack value is clamped to the range of the model
  // already restored.
  void OnRestoreParam(int paramIdx, double storedValue) override {
    mHookCalls.push_back({paramIdx, storedValue, GetParam(kModelType)->Value()});
    if (paramIdx == kAttack) ApplyRange(GetParam(kModelType)->Int());
  }
  struct HookCall {
    int idx;
    double stored;
    double modelAtCall;
  };
  std::vector<HookCall> mHookCalls;
};

TEST(IPlugBaseState, RestoreHookRunsBeforeEachValueIsStored) {
  RangedPlug writer;
  writer.GetParam(kModelType)->Set(1);
  // The range is switched before 0.41 is set, so the writer's own range cannot clamp it.
  writer.ApplyRange(1);
  writer.GetParam(kAttack)->Set(0.41);
  ByteChunk chunk;
  writer.SerializeParams(&chunk);

  RangedPlug reader;
  reader.ApplyRange(0);  // in the VCA range 1 .. 30, which would clamp 0.41 to 1
  EXPECT_EQ(reader.UnserializeParams(&chunk, 0), 88);
  EXPECT_EQ(reader.GetParam(kAttack)->Value(), 0.41);
  ASSERT_EQ(reader.mHookCalls.size(), static_cast<size_t>(kNumParams));
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(reader.mHookCalls[static_cast<size_t>(i)].idx, i);
  EXPECT_EQ(reader.mHookCalls[kAttack].stored, 0.41);
  // Model Type comes before Attack in the block. The hook therefore sees model 1 and puts the 0.02
  // .. 0.8 range in force before 0.41 is stored.
  EXPECT_EQ(reader.mHookCalls[kAttack].modelAtCall, 1.0) << "earlier values are already stored";
  EXPECT_EQ(reader.mHookCalls[kModelType].modelAtCall, 0.0) << "its own value is not";

  // A cut value reaches the hook as 0.0.
  reader.mHookCalls.clear();
  // 12 bytes hold one whole value and 4 bytes of the next, so the hook runs twice and is not
  // called for the values after the cut.
  ByteChunk cut = Truncated(chunk, 12);
  reader.UnserializeParams(&cut, 0);
  ASSERT_EQ(reader.mHookCalls.size(), 2u);
  EXPECT_EQ(reader.mHookCalls[1].stored, 0.0);
}

TEST(IPlugBaseState, PresetRestoreAppliesTheBlock) {
  TestPlug plug;
  EXPECT_EQ(plug.NPresets(), 1);
  EXPECT_STREQ(plug.GetPresetName(0), "-");
  // Indices outside the preset list give an empty name rather than null.
  EXPECT_STREQ(plug.GetPresetName(1), "");
  EXPECT_STREQ(plug.GetPresetName(-1), "");
  plug.SetAll(kOthers);
  plug.mEvents.clear();
  EXPECT_TRUE(plug.RestorePreset(0));
  EXPECT_EQ(plug.Values(), kDefaults);
  EXPECT_EQ(plug.mEvents, AllChanges());
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);

  plug.SetAll(kOthers);
  // Invalid indices return false and change no parameter.
  EXPECT_FALSE(plug.RestorePreset(1));
  EXPECT_FALSE(plug.RestorePreset(-1));
  EXPECT_EQ(plug.Values(), kOthers);

  // The preset is written once and never follows the parameters.
  ByteChunk chunk;
  plug.SerializeState(&chunk);
  // Serializing the state does not update the preset, so restoring it still gives the defaults.
  EXPECT_TRUE(plug.RestorePreset(0));
  EXPECT_EQ(plug.Values(), kDefaults);
}

TEST(IPlugBaseState, MakeDefaultPresetFillsOnlyEmptySlots) {
  class ThreePresets : public IPlugHeadless {
   public:
    ThreePresets() : IPlugHeadless(IPlugInstanceInfo(), 1, "2-2", 3, "p", "", "m", 1, 1, 1, 0, false, false, false, 0) {
      GetParam(0)->InitDouble("x", 1, 0, 10, 1);
    }
  } plug;
  // Fills slot 0, named "a", from the current value 1.
  plug.MakeDefaultPreset("a", 1);
  plug.GetParam(0)->Set(5);
  plug.MakeDefaultPreset(nullptr, 5);  // only two slots are left
  EXPECT_STREQ(plug.GetPresetName(0), "a");
  // A null name gives "Empty". Both remaining slots hold x = 5, the value when the second call
  // ran.
  EXPECT_STREQ(plug.GetPresetName(1), "Empty");
  EXPECT_STREQ(plug.GetPresetName(2), "Empty");
  plug.GetParam(0)->Set(9);
  plug.RestorePreset(0);
  EXPECT_EQ(plug.GetParam(0)->Value(), 1);
  plug.RestorePreset(2);
  EXPECT_EQ(plug.GetParam(0)->Value(), 5);
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 2);
}

}  // namespace
