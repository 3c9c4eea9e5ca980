// The saved state: the parameter block's bytes, restores of short, long,
// clamped and hostile blocks, and "Attack" and "Release" across ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "PlugProbe.h"

namespace {

using plugtest::PlugProbe;

ByteChunk Save(PlugProbe& plug) {
  ByteChunk chunk;
  EXPECT_TRUE(plug.SerializeState(&chunk));
  EXPECT_EQ(chunk.Size(), 88);
  return chunk;
}

ByteChunk BlockOf(const std::vector<double>& values) {
  ByteChunk chunk;
  for (double v : values) chunk.Put(&v);
  return chunk;
}

std::vector<double> Values(const PlugProbe& plug) {
  std::vector<double> v;
  for (int i = 0; i < kNumParams; ++i) v.push_back(plug.Value(i));
  return v;
}

TEST(SavedState, DefaultBlockBytes) {
  PlugProbe plug;
  const ByteChunk chunk = Save(plug);
  unsigned char expected[88] = {};
  const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  const unsigned char attack[8] = {0x7B, 0x14, 0xAE, 0x47, 0xE1, 0x7A, 0x94, 0x3F};
  const unsigned char release[8] = {0, 0, 0, 0, 0, 0, 0x49, 0x40};
  const unsigned char cutoff[8] = {0, 0, 0, 0, 0, 0, 0x34, 0x40};
  for (int offset : {24, 56, 64}) std::memcpy(expected + offset, one, 8);
  std::memcpy(expected + 32, attack, 8);
  std::memcpy(expected + 40, release, 8);
  std::memcpy(expected + 72, cutoff, 8);
  ASSERT_EQ(chunk.Size(), 88);
  EXPECT_EQ(std::memcmp(chunk.GetBytes(), expected, 88), 0);
}

TEST(SavedState, DefaultBlockIntoAFreshPlugInPutsTheVCARangesInForce) {
  PlugProbe writer, reader;
  reader.AttachStandInEditor();
  const ByteChunk chunk = Save(writer);
  EXPECT_EQ(reader.UnserializeState(&chunk, 0), 88);
  EXPECT_EQ(reader.Value(kModelType), kModelVCA);
  // Written under the construction ranges before any model change: the VCA
  // minimums, the times the VCA model has run with all along.
  EXPECT_EQ(reader.Value(kAttack), 1.0);
  EXPECT_EQ(reader.Value(kRelease), 100.0);
  EXPECT_EQ(reader.GetParam(kAttack)->GetShape(), 1.0);
  EXPECT_FALSE(reader.KnobsGrayed());
  const ByteChunk again = Save(reader);
  double attack = 0, release = 0;
  again.Get(&attack, 32);
  again.Get(&release, 40);
  EXPECT_EQ(attack, 1.0);
  EXPECT_EQ(release, 100.0);
}

// ---- "Attack" and "Release" across the ranges in force ----

enum Situation { kFresh, kInVCA, kInFET, kOptoAfterVCA, kOptoAfterFET };

void Bring(PlugProbe& plug, Situation s) {
  switch (s) {
    case kFresh: break;
    case kInVCA: plug.Change(kModelType, kModelVCA); break;
    case kInFET: plug.Change(kModelType, kModelFET); break;
    case kOptoAfterVCA: plug.Change(kModelType, kModelVCA); plug.Change(kModelType, kModelOpto); break;
    case kOptoAfterFET: plug.Change(kModelType, kModelFET); plug.Change(kModelType, kModelOpto); break;
  }
}

struct TimesCase {
  const char* name;
  Situation writer;
  double attack, release;  // as the writer holds them
  Situation reader;
  double expectAttack, expectRelease;
};

class RestoreTimes : public ::testing::TestWithParam<TimesCase> {};
void PrintTo(const TimesCase& c, std::ostream* os) { *os << c.name; }

TEST_P(RestoreTimes, AsStoredUnderTheStoredModelsRanges) {
  const TimesCase& c = GetParam();
  PlugProbe writer;
  Bring(writer, c.writer);
  writer.Change(kAttack, c.attack);
  writer.Change(kRelease, c.release);
  ASSERT_EQ(writer.Value(kAttack), c.attack);
  ASSERT_EQ(writer.Value(kRelease), c.release);
  const ByteChunk chunk = Save(writer);

  PlugProbe reader;
  if (c.reader != kFresh) reader.SetUpLikeHost();  // as a host's set-up leaves it
  Bring(reader, c.reader);
  ASSERT_EQ(reader.UnserializeState(&chunk, 0), 88);
  EXPECT_EQ(reader.Value(kAttack), c.expectAttack);
  EXPECT_EQ(reader.Value(kRelease), c.expectRelease);
  EXPECT_EQ(reader.Value(kModelType), writer.Value(kModelType));
  // The models have what the knobs show.
  const int model = static_cast<int>(reader.Value(kModelType));
  if (model != kModelOpto) {
    EXPECT_EQ(reader.GetParam(kAttack)->GetShape(), 1.0);
    EXPECT_EQ(reader.VCA().attackMs, static_cast<float>(reader.Normalized(kAttack)) * 29.0 + 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RestoreTimes,
    ::testing::Values(
        TimesCase{"VCAIntoVCA", kInVCA, 15.5, 1000, kInVCA, 15.5, 1000},
        TimesCase{"VCAIntoFET", kInVCA, 15.5, 1000, kInFET, 15.5, 1000},
        TimesCase{"VCAIntoFresh", kInVCA, 27.3, 3333.3, kFresh, 27.3, 3333.3},
        TimesCase{"VCAIntoOpto", kInVCA, 2.7, 150.9, kOptoAfterFET, 2.7, 150.9},
        TimesCase{"FETIntoVCA", kInFET, 0.41, 1000, kInVCA, 0.41, 1000},
        TimesCase{"FETIntoFET", kInFET, 0.77, 61.3, kInFET, 0.77, 61.3},
        TimesCase{"FETIntoOpto", kInFET, 0.03, 1199.9, kOptoAfterVCA, 0.03, 1199.9},
        // Saved under OPTO: the ranges in force when reading stay.
        TimesCase{"OptoFromVCAIntoVCA", kOptoAfterVCA, 15.5, 1000, kInVCA, 15.5, 1000},
        TimesCase{"OptoFromVCAIntoFET", kOptoAfterVCA, 15.5, 1000, kInFET, 0.8, 1000},
        TimesCase{"OptoFromFETIntoVCA", kOptoAfterFET, 0.41, 60, kInVCA, 1, 100}),
    [](const ::testing::TestParamInfo<TimesCase>& info) { return std::string(info.param.name); });

TEST(SavedState, OptoBlockGreysTheKnobsAndAModelBlockUngreysThem) {
  PlugProbe writer;
  writer.Change(kModelType, kModelOpto);
  const ByteChunk opto = Save(writer);
  writer.Change(kModelType, kModelFET);
  const ByteChunk fet = Save(writer);

  PlugProbe reader;
  reader.AttachStandInEditor();
  reader.UnserializeState(&opto, 0);
  EXPECT_TRUE(reader.KnobsGrayed());
  reader.UnserializeState(&fet, 0);
  EXPECT_FALSE(reader.KnobsGrayed());
}

// ---- Short, long and out-of-range blocks ----

class Restore : public ::testing::Test {
 protected:
  void SetUp() override {
    plug.SetUpLikeHost();
    // Distinct current values, to see which ones a restore leaves.
    const double current[kNumParams] = {-7, 1, -33, 5, 9, 700, 4, 0, 0, 300, 1};
    for (int i = 0; i < kNumParams; ++i) plug.Change(i, current[i]);
    before = Values(plug);
    plug.mParamChanges.clear();
  }
  void ExpectAllElevenChanged() {
    std::vector<int> all;
    for (int i = 0; i < kNumParams; ++i) all.push_back(i);
    EXPECT_EQ(plug.mParamChanges, all);
  }
  PlugProbe plug;
  std::vector<double> before;
  // In range for the FET model that SetUp chose.
  const std::vector<double> stored = {3.5, 1, -12, 4, 0.3, 400, -2, 1, 1, 120, 0};
};

TEST_F(Restore, BlocksCutShort) {
  // The values a block holds whole are restored; the one cut short reads as
  // 0.0 (in range for each of these); the ones behind it keep their values.
  for (int bytes : {84, 20, 0}) {
    SCOPED_TRACE(::testing::Message() << "cut after " << bytes << " bytes");
    SetUp();
    ByteChunk chunk = BlockOf(stored);
    chunk.Resize(bytes);
    EXPECT_EQ(plug.UnserializeState(&chunk, 0), -1);
    const int cut = bytes / 8;
    std::vector<double> expected = before;
    std::copy(stored.begin(), stored.begin() + cut, expected.begin());
    expected[static_cast<size_t>(cut)] = 0.0;
    EXPECT_EQ(Values(plug), expected);
    ExpectAllElevenChanged();
  }
  // No block at all reads as the empty one did.
  const std::vector<double> now = Values(plug);
  EXPECT_EQ(plug.UnserializeState(nullptr, 0), -1);
  EXPECT_EQ(Values(plug), now);
}

TEST_F(Restore, LongerBlockReadsEightyEightBytesFromItsStart) {
  ByteChunk chunk;
  chunk.Resize(12);
  const ByteChunk block = BlockOf(stored);
  chunk.PutBytes(block.GetBytes(), 88);
  const unsigned char junk[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  chunk.PutBytes(junk, sizeof junk);
  ASSERT_EQ(chunk.Size(), 108);
  EXPECT_EQ(plug.UnserializeState(&chunk, 12), 100);
  EXPECT_EQ(Values(plug), stored);
}

TEST_F(Restore, ValuesClampedIntoTheirRanges) {
  std::vector<double> v = stored;
  v[kInputGain] = 50;
  v[kModelType] = 7;
  v[kThreshold] = -1e300;
  v[kSidechainFilter] = std::numeric_limits<double>::infinity();
  ByteChunk chunk = BlockOf(v);
  plug.UnserializeState(&chunk, 0);
  EXPECT_EQ(plug.Value(kInputGain), 30.0);
  EXPECT_EQ(plug.Value(kModelType), kModelOpto);
  EXPECT_EQ(plug.Value(kThreshold), -60.0);
  EXPECT_EQ(plug.Value(kSidechainFilter), 500.0);
}

TEST_F(Restore, FractionalValuesStayAndActByTheirOwnRules) {
  std::vector<double> v = stored;
  v[kModelType] = 1.7;
  v[kExternalSidechain] = 0.3;
  v[kOversampling] = 0.3;
  v[kAttack] = 0.5;
  ByteChunk chunk = BlockOf(v);
  plug.UnserializeState(&chunk, 0);
  EXPECT_EQ(plug.Value(kModelType), 1.7);
  EXPECT_EQ(plug.GetParam(kAttack)->GetMax(), 0.8);  // FET chosen by truncation
  EXPECT_EQ(plug.Value(kAttack), 0.5);
  EXPECT_TRUE(plug.FET().externalSidechain);
  EXPECT_FALSE(plug.FET().oversampling);
  double model = 0;
  Save(plug).Get(&model, 8);
  EXPECT_EQ(model, 1.7);
}

TEST_F(Restore, ValueThatIsNotANumberLeavesItsParameter) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int idx = 0; idx < kNumParams; ++idx) {
    SCOPED_TRACE(idx);
    SetUp();
    std::vector<double> v = stored;
    v[static_cast<size_t>(idx)] = nan;
    ByteChunk chunk = BlockOf(v);
    EXPECT_EQ(plug.UnserializeState(&chunk, 0), 88);
    std::vector<double> expected = stored;
    expected[static_cast<size_t>(idx)] = before[static_cast<size_t>(idx)];
    EXPECT_EQ(Values(plug), expected);
  }
}

TEST(SavedState, HostileBlocksLeaveEveryParameterInRange) {
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> length(0, 120), byte(0, 255), model(0, 2);
  PlugProbe plug;
  plug.SetUpLikeHost();
  for (int round = 0; round < 1500; ++round) {
    plug.Change(kModelType, model(random));
    ByteChunk chunk;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      const unsigned char b = static_cast<unsigned char>(byte(random));
      chunk.PutBytes(&b, 1);
    }
    const int start = length(random) - 10;
    const int end = plug.UnserializeState(&chunk, start);
    ASSERT_TRUE(end == -1 || end == start + 88 || (start < 0 && end == start)) << end;
    for (int i = 0; i < kNumParams; ++i) {
      const IParam& p = *plug.GetParam(i);
      ASSERT_GE(p.Value(), p.GetMin()) << "parameter " << i << " round " << round;
      ASSERT_LE(p.Value(), p.GetMax()) << "parameter " << i << " round " << round;
    }
  }
}

}  // namespace
