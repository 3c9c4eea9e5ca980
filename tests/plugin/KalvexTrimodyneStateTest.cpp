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
//
// The models take both times as knob positions, so a position is what the
// user hears. A block holds plain values only; the ranges they were written
// under follow from the writer's history: the construction ranges (FET's,
// shape 2) until the first change to VCA or FET, then the ranges of the last
// of those (shape 1); OPTO leaves them.

enum Situation { kFresh, kOptoFresh, kInVCA, kInFET, kOptoAfterVCA, kOptoAfterFET };

const char* NameOf(Situation s) {
  static const char* const names[] = {"Fresh", "OptoFresh", "VCA", "FET", "OptoAfterVCA", "OptoAfterFET"};
  return names[s];
}

// What Pro Tools does before the first block (no parameter is handed on, so
// the construction ranges stay), then the model changes of the history.
void Bring(PlugProbe& plug, Situation s) {
  plug.SetSampleRate(48000.0);
  plug.Reset();
  switch (s) {
    case kFresh: break;
    case kOptoFresh: plug.Change(kModelType, kModelOpto); break;
    case kInVCA: plug.Change(kModelType, kModelVCA); break;
    case kInFET: plug.Change(kModelType, kModelFET); break;
    case kOptoAfterVCA: plug.Change(kModelType, kModelVCA); plug.Change(kModelType, kModelOpto); break;
    case kOptoAfterFET: plug.Change(kModelType, kModelFET); plug.Change(kModelType, kModelOpto); break;
  }
}

struct Writer {
  Situation history;
  double attack, release;  // as its knobs show them
};

// Writers of every history with times away from the ends of their ranges
// (at the minimum every shape gives the same position).
const Writer kWriters[] = {
    {kFresh, 0.5, 600},         {kOptoFresh, 0.3, 200},    {kInVCA, 15.5, 1000}, {kInFET, 0.41, 1000},
    {kOptoAfterVCA, 2.7, 150.9}, {kOptoAfterFET, 0.41, 60},
};
const Situation kReaders[] = {kFresh, kOptoFresh, kInVCA, kInFET, kOptoAfterVCA, kOptoAfterFET};

struct TimesCase {
  Writer writer;
  Situation reader;
};

std::vector<TimesCase> AllTimesCases() {
  std::vector<TimesCase> cases;
  for (const Writer& w : kWriters)
    for (Situation r : kReaders) cases.push_back({w, r});
  return cases;
}

class RestoreTimes : public ::testing::TestWithParam<TimesCase> {};
void PrintTo(const TimesCase& c, std::ostream* os) {
  *os << NameOf(c.writer.history) << " into " << NameOf(c.reader);
}

bool InFETOrConstructionRanges(const PlugProbe& plug) {
  return plug.GetParam(kAttack)->GetMin() == 0.02 && plug.GetParam(kAttack)->GetMax() == 0.8;
}

// A restore gives what the writer itself gives when its model is chosen
// again: the same times shown under the same ranges, and the same times in
// the models. Where the two ranges of construction and FET (alike but for
// their shape) cannot be told apart, a block saved under OPTO keeps the
// reader's shape when the reader is in those ranges, as before, and takes
// FET's otherwise: then the values come back exactly, the positions only
// when the shapes agree.
TEST_P(RestoreTimes, BringBackTheWritersTimesAndPositions) {
  const TimesCase& c = GetParam();
  PlugProbe writer;
  Bring(writer, c.writer.history);
  writer.Change(kAttack, c.writer.attack);
  writer.Change(kRelease, c.writer.release);
  ASSERT_EQ(writer.Value(kAttack), c.writer.attack);
  ASSERT_EQ(writer.Value(kRelease), c.writer.release);
  const ByteChunk chunk = Save(writer);

  PlugProbe reader;
  Bring(reader, c.reader);
  const double readerShape = reader.GetParam(kAttack)->GetShape();
  const bool readerInFETRanges = InFETOrConstructionRanges(reader);
  ASSERT_EQ(reader.UnserializeState(&chunk, 0), 88);

  writer.Change(kModelType, writer.Value(kModelType));
  for (int idx : {kAttack, kRelease}) {
    SCOPED_TRACE(idx == kAttack ? "Attack" : "Release");
    const IParam& got = *reader.GetParam(idx);
    const IParam& want = *writer.GetParam(idx);
    EXPECT_EQ(got.Value(), want.Value());
    EXPECT_EQ(got.GetMin(), want.GetMin());
    EXPECT_EQ(got.GetMax(), want.GetMax());
    const bool optoInFETRanges = writer.Value(kModelType) == kModelOpto && InFETOrConstructionRanges(writer);
    if (!optoInFETRanges) {
      EXPECT_EQ(got.GetShape(), want.GetShape());
    } else {
      EXPECT_EQ(got.GetShape(), readerInFETRanges ? readerShape : 1.0);
    }
    if (got.GetShape() != want.GetShape()) continue;
    // What the user hears: the times the models run.
    EXPECT_NEAR(reader.VCA().attackMs, writer.VCA().attackMs, 1e-9 * writer.VCA().attackMs);
    EXPECT_NEAR(reader.VCA().releaseMs, writer.VCA().releaseMs, 1e-9 * writer.VCA().releaseMs);
    EXPECT_NEAR(reader.FET().attackMs, writer.FET().attackMs, 1e-9 * writer.FET().attackMs);
    EXPECT_NEAR(reader.FET().releaseMs, writer.FET().releaseMs, 1e-9 * writer.FET().releaseMs);
  }
  EXPECT_EQ(reader.Value(kModelType), writer.Value(kModelType));
}

INSTANTIATE_TEST_SUITE_P(
    WritersAndReaders, RestoreTimes, ::testing::ValuesIn(AllTimesCases()),
    [](const ::testing::TestParamInfo<TimesCase>& info) {
      return std::string(NameOf(info.param.writer.history)) + "Into" + NameOf(info.param.reader);
    });

// Where the block was written under the reader's own ranges, the restore
// stores the values as they are, bit for bit.
TEST(SavedState, BlocksWrittenUnderTheReadersRangesComeBackExactly) {
  const struct {
    Situation history;
    double attack, release;
  } cases[] = {{kInVCA, 15.5, 1000}, {kInVCA, 1.0, 100.0}, {kInFET, 0.77, 61.3}, {kOptoAfterVCA, 27.3, 3333.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(NameOf(c.history));
    PlugProbe writer, reader;
    Bring(writer, c.history);
    Bring(reader, c.history);
    writer.Change(kAttack, c.attack);
    writer.Change(kRelease, c.release);
    const ByteChunk chunk = Save(writer);
    reader.UnserializeState(&chunk, 0);
    EXPECT_EQ(reader.Value(kAttack), c.attack);
    EXPECT_EQ(reader.Value(kRelease), c.release);
  }
}

// Pro Tools keeps the construction ranges until the user changes the model:
// Attack 0.5 ms and Release 600 ms saved there have the VCA model running
// 1 + 29 sqrt(0.48 / 0.78) = 23.75 ms and 100 + 3900 sqrt(550 / 1150) =
// 2797 ms, and a restore shows and runs those times.
TEST(SavedState, BlockWrittenBeforeAnyModelChangeKeepsWhatTheVCAModelRan) {
  PlugProbe writer;
  Bring(writer, kFresh);
  writer.Change(kAttack, 0.5);
  writer.Change(kRelease, 600);
  const double attack = 1.0 + 29.0 * std::sqrt(0.48 / 0.78);
  const double release = 100.0 + 3900.0 * std::sqrt(550.0 / 1150.0);
  EXPECT_NEAR(writer.VCA().attackMs, attack, 1e-5);
  EXPECT_NEAR(writer.VCA().releaseMs, release, 1e-3);
  const ByteChunk chunk = Save(writer);
  for (Situation readerHistory : {kFresh, kInVCA, kInFET}) {
    SCOPED_TRACE(NameOf(readerHistory));
    PlugProbe reader;
    Bring(reader, readerHistory);
    reader.UnserializeState(&chunk, 0);
    EXPECT_NEAR(reader.Value(kAttack), attack, 1e-9);
    EXPECT_NEAR(reader.Value(kRelease), release, 1e-9);
    EXPECT_NEAR(reader.VCA().attackMs, attack, 1e-5);
    EXPECT_NEAR(reader.VCA().releaseMs, release, 1e-3);
  }
}

// FET, Attack 0.41 ms and Release 60 ms, then OPTO: a reader in the VCA
// ranges shows those times, and a change to FET afterwards keeps them.
TEST(SavedState, BlockSavedUnderOptoKeepsItsTimesThroughTheNextModelChange) {
  PlugProbe writer;
  Bring(writer, kOptoAfterFET);
  writer.Change(kAttack, 0.41);
  writer.Change(kRelease, 60);
  const ByteChunk chunk = Save(writer);
  PlugProbe reader;
  Bring(reader, kInVCA);
  reader.UnserializeState(&chunk, 0);
  EXPECT_EQ(reader.Value(kAttack), 0.41);
  EXPECT_EQ(reader.Value(kRelease), 60.0);
  reader.Change(kModelType, kModelFET);
  EXPECT_NEAR(reader.Value(kAttack), 0.41, 1e-12);
  EXPECT_NEAR(reader.Value(kRelease), 60.0, 1e-12);
}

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
  // Nor does an "Attack" that is not a number tell which ranges the block
  // was written under: a reader in the VCA ranges keeps them.
  PlugProbe vca;
  Bring(vca, kInVCA);
  vca.Change(kAttack, 15.5);
  std::vector<double> v = Values(vca);
  v[kAttack] = nan;
  v[kRelease] = 2000;
  ByteChunk chunk = BlockOf(v);
  vca.UnserializeState(&chunk, 0);
  EXPECT_EQ(vca.Value(kAttack), 15.5);
  EXPECT_EQ(vca.Value(kRelease), 2000.0);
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
