// The playback sync over documents: notes paired by their place in the measure take over the
// source staff's performance data by percentages, chords against single notes by the average,
// grace notes only with grace notes, and what a refused save or a locked cell leaves.
#include <gtest/gtest.h>

#include <string>

#include "documents.h"
#include "fcbytes.h"
#include "fcstring.h"
#include "fctemblyblockhandler.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "testhost/entries.h"
#include "testhost/records.h"

namespace {

class TemblyBlend : public HostTest {
 protected:
  static bool Blend(FCTemblyBlend velocity, FCTemblyBlend start, FCTemblyBlend end) {
    FCTemblyBlockHandler handler(1, velocity, start, end);
    FCString name("Tembly to staff #2");
    return RunInEditBlock(&handler, &name);
  }
  static bool BlendAll() { return Blend({true, 100}, {true, 100}, {true, 100}); }
};

// Staff 1 holds the performed music. Measure 1: a note, a chord against a note, a dotted
// quarter against a quarter, notes without data on either side, a rest; measure 2: a grace
// note against the second of two and a whole note against one without data.
constexpr char kTemblyMusic[] = R"(measure 1 time 4/4 key C
measure 2
select slots 2-2 m1-m2

staff 1
  m1: q C4 performance  q [C4 E4 G4] performance  q. D4 performance  e E4
  m2: e C4 grace performance  w C4 performance
staff 2
  m1: q C4 performance  q C4  q D4 performance  e r  e E4
  m2: e C4 grace  e D4 grace  w C4

performance s1m1.1 note=1 start=-25 end=30 velocity=80
performance s1m1.2 note=1 start=-10 end=6 velocity=70
performance s1m1.2 note=2 start=-20 end=6 velocity=71
performance s1m1.2 note=3 start=-30 end=9 velocity=71
performance s1m1.3 note=1 start=5 end=40 velocity=20
performance s1m2.1 note=1 start=-40 end=3 velocity=10
performance s1m2.2 note=1 start=12 end=-12 velocity=-5
performance s2m1.1 note=1 start=10 end=0 velocity=64
performance s2m1.3 note=1 start=0 end=-8 velocity=0
)";

TEST_F(TemblyBlend, NotesAtTheSamePlaceTakeOverTheSourceData) {
  ASSERT_TRUE(DocumentLoads(kTemblyMusic));
  ASSERT_TRUE(BlendAll());
  std::string expected = kTemblyMusic;
  const auto replace = [&expected](const std::string& from, const std::string& to) {
    const size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  replace("  m1: q C4 performance  q C4  q D4", "  m1: q C4 performance  q C4 performance  q D4");
  replace("  m2: e C4 grace  e D4 grace  w C4", "  m2: e C4 grace  e D4 grace performance  w C4 performance");
  replace("performance s2m1.1 note=1 start=10 end=0 velocity=64\nperformance s2m1.3 note=1 start=0 end=-8 velocity=0\n",
          // The chord's average (212 / 3 = 70); the quarter keeps its end against the dotted
          // quarter; the second grace note pairs with the source's only grace note.
          "performance s2m1.1 note=1 start=-25 end=30 velocity=80\n"
          "performance s2m1.2 note=1 start=-20 end=7 velocity=70\n"
          "performance s2m1.3 note=1 start=5 end=-8 velocity=20\n"
          "performance s2m2.2 note=1 start=-40 end=3 velocity=10\n"
          "performance s2m2.3 note=1 start=12 end=-12 velocity=-5\n");
  EXPECT_TRUE(DocumentIs(expected));
}

// Velocity 64 against 80 and start 10 against -25, end 0 against 30, by percentages: the
// difference is cut toward zero (10 + 50 x -35 / 100 = -7).
TEST_F(TemblyBlend, PercentagesMoveEachValueTowardsTheSource) {
  constexpr char kPair[] = R"(measure 1 time 4/4 key C
select slots 2-2 m1-m1
staff 1
  m1: w C4 performance
staff 2
  m1: w C4 performance
performance s1m1.1 note=1 start=-25 end=30 velocity=80
performance s2m1.1 note=1 start=10 end=0 velocity=64
)";
  const struct {
    FCTemblyBlend velocity, start, end;
    int16_t wantVelocity, wantStart, wantEnd;
  } rows[] = {
      {{true, 50}, {true, 50}, {true, 50}, 72, -7, 15},
      {{true, 100}, {true, 100}, {true, 100}, 80, -25, 30},
      {{true, 0}, {true, 0}, {true, 0}, 64, 10, 0},
      {{true, 100}, {false, 100}, {false, 100}, 80, 10, 0},
      {{false, 100}, {false, 100}, {true, 100}, 64, 10, 30},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(DocumentLoads(kPair));
    EXPECT_TRUE(Blend(row.velocity, row.start, row.end));
    const auto record = testhost::GetRecord(testhost::Tag("edac"), {2, 0});
    ASSERT_TRUE(record);
    EXPECT_EQ(static_cast<int16_t>(GetRecordWord(record->data(), 8)), row.wantVelocity);
    EXPECT_EQ(static_cast<int16_t>(GetRecordWord(record->data(), 2)), row.wantStart);
    EXPECT_EQ(static_cast<int16_t>(GetRecordWord(record->data(), 4)), row.wantEnd);
  }
}

// A refused record save, create or frame save fails the run with the document as it was; a
// locked cell keeps its entries and their data while the others are blended.
TEST_F(TemblyBlend, RefusalsUndoTheRunAndLockedCellsStay) {
  for (const testhost::RecordCall call : {testhost::RecordCall::kSave, testhost::RecordCall::kCreate}) {
    ASSERT_TRUE(DocumentLoads(kTemblyMusic));
    testhost::RefuseRecordCall(call);
    EXPECT_FALSE(BlendAll());
    EXPECT_TRUE(DocumentIs(kTemblyMusic));
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
  }
  ASSERT_TRUE(DocumentLoads(kTemblyMusic));
  testhost::SetRefuseFrameSaves(true);
  EXPECT_FALSE(BlendAll());
  EXPECT_TRUE(DocumentIs(kTemblyMusic));
  testhost::SetRefuseFrameSaves(false);

  ASSERT_TRUE(DocumentLoads(kTemblyMusic));
  testhost::SetCellLocked(2, 1, 0, true);
  ASSERT_TRUE(BlendAll());
  const std::string written = testhost::WriteDocument();
  EXPECT_NE(written.find("performance s2m1.1 note=1 start=10 end=0 velocity=64"), std::string::npos) << written;
  EXPECT_EQ(written.find("s2m1.2"), std::string::npos) << written;
  EXPECT_NE(written.find("performance s2m2.3 note=1 start=12 end=-12 velocity=-5"), std::string::npos) << written;
}

}  // namespace
