// What the host does when asked to rebeam a region, to time a frame and to delete measures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "documents.h"
#include "fcentryframe.h"
#include "fcregionrecord.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "testhost/testhost.h"

namespace {

using MeasureEdits = HostTest;

// Fills a 20-byte region record through EncodeRegion. The region spans slots 1 to slots, from
// measure first at firstPos to measure last at lastPos.
void RegionRecord(uint8_t (&record)[20], int16_t slots, int16_t first, int32_t firstPos, int16_t last, int32_t lastPos) {
  testhost::Region region;
  region.startSlot = 1;
  region.endSlot = slots;
  region.startMeasure = first;
  region.startPos = firstPos;
  region.endMeasure = last;
  region.endPos = lastPos;
  testhost::EncodeRegion(region, record);
}

// The region runs from measure 1 at 1024 to the end of measure 2. C4 and D4 lie before 1024, so
// their beams stay. From 1024 on, the 4/4 beats start beams on E4 (1024), G4 (2048) and the rest
// (3072). In 3+2/8 the beats last 1536 and then 1024, so C4 (0) and F4 (1536) start beams. All
// other beam marks are dropped.
TEST_F(MeasureEdits, RebeamingStartsABeamOnEveryBeatOfTheRegion) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
measure 2 time 3+2/8

staff 1
  m1: e C4 beam  e D4 beam  e E4  e F4  e G4  e A4 beam  q r
  m2: e C4  e D4  e E4 beam  e F4  e G4
)"));
  uint8_t record[20];
  RegionRecord(record, 1, 1, 1024, 2, testhost::kEndOfMeasure);
  EXPECT_EQ(FX_RebeamRegion(record), 1);
  // The host logs the call exactly once, whatever it returned.
  ASSERT_EQ(testhost::CallsOf("FX_RebeamRegion").size(), 1u);
  EXPECT_TRUE(DocumentIs(R"(measure 1 time 4/4 key C
measure 2 time 3+2/8

staff 1
  m1: e C4 beam  e D4 beam  e E4 beam  e F4  e G4 beam  e A4  q r beam
  m2: e C4 beam  e D4  e E4  e F4 beam  e G4
)")) << "before 1024 nothing changes; beats of 1024, then of 1536 and 1024";

  uint8_t none[20] = {};
  EXPECT_EQ(FX_RebeamRegion(none), 0);
}

// In measure 1 the triplet makes C4, D4 and E4 last one quarter, 1024 in total. F4 adds 1024 and
// the grace G4 adds nothing, so the total is 2048. The empty measure 2 gives 0.
TEST_F(MeasureEdits, AFramesDurationCountsItsTuplets) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
measure 2

staff 1
  m1: 3e:1q e C4  e D4  e E4  q F4  e G4 grace
)"));
  // Each loaded frame is freed before the next measure is loaded.
  for (const auto& [measure, duration] : {std::pair{1, 2048}, std::pair{2, 0}}) {
    void* frame = FX_LoadTGF(0, 1, static_cast<int16_t>(measure), 0, 1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FX_GetTGFDuration(frame), duration) << measure;
    FX_FreeTGF(frame);
  }
}

// Five measures with an entry each, a slur across them, a hairpin in measure 3, expressions,
// measure texts, tempo changes and measure number regions.
constexpr char kFiveMeasures[] = R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4
measure 5

textexpression 1 "mf"

staff 1
  m1: w C4
  m2: w D4
  m3: w E4
  m4: w F4
  m5: w G4

expression m2 staff 1 at 0 "mf"
expression m4 staff 1 at 1024 "mf"

slur s1m1.1 s1m5.1
cresc s1m3@0 s1m3@2048

numberregion 1 m1-m2
numberregion 2 m3-m5

tempo m3 at 0 60
tempo m5 at 1024 90

measuretext s1m2@512
measuretext s1m5@256
)";

// Each case lists the document after the delete. Anything lying in a deleted measure goes: the
// slur that starts or ends there, the hairpin, the expressions, the tempos and the measure texts.
// Later items move down by the count, and number regions shrink. Deleting 2 and 3 keeps the slur
// from m1 to m5 as m1 to m3, because both of its ends survive. Measure 5 with count 3 deletes only
// measure 5.
TEST_F(MeasureEdits, DeletingMeasuresTakesWhatLiesInThemAndMovesWhatFollows) {
  const struct {
    const char* where;
    int16_t first, count;
    const char* after;
  } cases[] = {
      {"start", 1, 1, R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4

textexpression 1 "mf"

staff 1
  m1: w D4 #2
  m2: w E4
  m3: w F4
  m4: w G4

expression m1 staff 1 at 0 "mf"
expression m3 staff 1 at 1024 "mf"

cresc s1m2@0 s1m2@2048 #2

numberregion 1 m1-m1
numberregion 2 m2-m4

tempo m2 at 0 60
tempo m4 at 1024 90

measuretext s1m1@512
measuretext s1m4@256
)"},
      {"middle", 2, 2, R"(measure 1 time 4/4 key C
measure 2
measure 3

textexpression 1 "mf"

staff 1
  m1: w C4
  m2: w F4 #4
  m3: w G4

expression m2 staff 1 at 1024 "mf"

slur s1m1.1 s1m3.1

numberregion 1 m1-m1
numberregion 2 m2-m3

tempo m3 at 1024 90

measuretext s1m3@256
)"},
      {"end, past the last measure", 5, 3, R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4

textexpression 1 "mf"

staff 1
  m1: w C4
  m2: w D4
  m3: w E4
  m4: w F4

expression m2 staff 1 at 0 "mf"
expression m4 staff 1 at 1024 "mf"

cresc s1m3@0 s1m3@2048 #2

numberregion 1 m1-m2
numberregion 2 m3-m4

tempo m3 at 0 60

measuretext s1m2@512
)"},
  };
  // The document is reloaded for every case, so no case starts from an earlier case's deletion.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(DocumentLoads(kFiveMeasures));
    FX_DeleteMeasures(c.first, c.count);
    EXPECT_TRUE(DocumentIs(c.after));
  }
}

TEST_F(MeasureEdits, NothingIsDeletedOutsideTheDocumentAndACancelledBlockPutsItBack) {
  ASSERT_TRUE(DocumentLoads(kFiveMeasures));
  const std::string before = testhost::WriteDocument();
  // Measure 6 lies past the last measure, measure 0 precedes the first, and a count of 0 deletes
  // nothing. The document stays the same, yet each of the three calls is still logged.
  FX_DeleteMeasures(6, 1);
  FX_DeleteMeasures(0, 2);
  FX_DeleteMeasures(2, 0);
  EXPECT_EQ(testhost::WriteDocument(), before);
  EXPECT_EQ(testhost::CallsOf("FX_DeleteMeasures").size(), 3u);

  // A delete inside an edit block does change the document, and cancelling the block restores the
  // text from before.
  FX_StartFinaleEdit("delete");
  FX_DeleteMeasures(2, 3);
  EXPECT_NE(testhost::WriteDocument(), before);
  FX_CancelFinaleEdit();
  EXPECT_EQ(testhost::WriteDocument(), before);
}

TEST_F(MeasureEdits, StaffStylesHandPlacedNumbersAndLockedCellsFollowTheirMeasures) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4

staff 1
  m4 locked: w C4

measurenumber s1m2 region=1
measurenumber s1m4 region=2 y=12

staffstyle s1 m1@0-m2@0 +0=3
staffstyle s1 m2@1024-m3@end +0=4
staffstyle s1 m3@0-m4@end +0=5
)"));
  // Deleting measure 2 cuts style 1, which ended at m2@0, to m1@end. Style 2 started inside the
  // deleted measure, so it now starts at m2@0. Style 3 moves down to m2 to m3. The number on s1m2
  // goes, while the one on s1m4 and the locked cell move to measure 3.
  FX_DeleteMeasures(2, 1);
  EXPECT_TRUE(DocumentIs(R"(measure 1 time 4/4 key C
measure 2
measure 3

staff 1
  m3 locked: w C4

measurenumber s1m3 region=2 y=12

staffstyle s1 m1@0-m1@end +0=3
staffstyle s1 m2@0-m2@end +0=4
staffstyle s1 m2@0-m3@end +0=5
)")) << "cut at the deleted measure, or moved down";
  // Style 4 now lies wholly in the deleted measure, so it goes. Style 5 shrinks to the one measure
  // left.
  FX_DeleteMeasures(2, 1);
  EXPECT_TRUE(DocumentIs(R"(measure 1 time 4/4 key C
measure 2

staff 1
  m2 locked: w C4

measurenumber s1m2 region=2 y=12

staffstyle s1 m1@0-m1@end +0=3
staffstyle s1 m2@0-m2@end +0=5
)")) << "an assignment of the deleted measure only goes, the next closes up";
}

// Deletes move the cells of later measures; an entry brought from such a cell still leaves it.
TEST_F(MeasureEdits, AnEntryBroughtFromACellThatMovedDownLeavesIt) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4
measure 5

staff 1
  m1: w C4
  m2: w D4
  m3: w E4
  m4: h F4  h G4
  m5: w A4
)"));
  // After both deletes, the old measures 2, 4 and 5 are measures 1, 2 and 3. The entry copied at
  // index 1 of frame 2 is therefore G4 from the old measure 4.
  FX_DeleteMeasures(1, 1);
  FX_DeleteMeasures(2, 1);
  void* from = FX_LoadTGF(0, 1, 2, 0, 1);
  void* to = FX_LoadTGF(0, 1, 3, 0, 1);
  ASSERT_TRUE(from && to);
  ASSERT_NE(FX_InsertEXENTRY(to, 0, 1), 0);
  // Copies the raw bytes of G4 into a new first slot of measure 3. The save must then drop G4 from
  // measure 2, as the expected F4-only cell shows.
  std::memcpy(tgf::EntryAt(to, 0), tgf::EntryAt(from, 1), tgf::kEntrySize);
  ASSERT_NE(FX_SaveTGF(to), 0);
  FX_FreeTGF(from);
  FX_FreeTGF(to);
  EXPECT_TRUE(DocumentIs(R"(measure 1 time 4/4 key C
measure 2
measure 3

staff 1
  m1: w D4 #2
  m2: h F4 #4
  m3: h G4  w A4
)"));
}

}  // namespace
