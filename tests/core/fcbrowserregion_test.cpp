// Walking the note entries of a region cell by cell with a handler, and the frame holds of a
// region's cells.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>

#include "documents.h"
#include "fcbrowserregion.h"
#include "fccell.h"
#include "fccellframehold.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "hostfixture.h"
#include "regions.h"
#include "testhost/entries.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Slot 1 is staff 2, slot 2 staff 1. Measure 3 has no entries.
constexpr char kScore[] = R"(
measure 1 time 4/4 key C
measure 2
measure 3
part 0 staves 2 1
staff 1
  m1: h [C4 E4]  h [D4 F4]
  m1 L2: w C3
  m2: w G4
staff 2
  m1: q C5  q D5  q E5  q F5
  m2 L3: w [A3 C4]
)";

// Logs every callback: "P<measure>/<staff>" and "S", "#n" for Iterate, "2#n:<notes>" for the
// second pass, "D", "E".
struct Visitor : FCIteratorHandler {
  // Every callback appends to log, so a test can compare the exact order of calls across cells.
  std::string log;
  // Returned from PrepareIteration. False ends the whole walk after the first cell's P entry, with
  // no E logged.
  bool prepare = true;
  uint32_t stopAt = 0;       // Iterate refuses this entry
  bool secondPass = true;    // the second pass goes on
  // When set, Iterate marks one note of each chord as deleted. The second pass then reports one
  // note fewer, because deleted notes are purged between the passes.
  bool deleteTopNotes = false;
  uint32_t shorten = 0;      // this entry gets duration 0

  bool PrepareIteration(FCCell* cell) override {
    log += "P" + std::to_string(cell->GetMeasure()) + "/" + std::to_string(cell->GetStaff()) + " ";
    return prepare;
  }
  bool StartIteration() override {
    log += "S ";
    return true;
  }
  bool Iterate(__FCBase* item) override {
    auto* entry = static_cast<FCNoteEntry*>(item);
    log += "#" + std::to_string(entry->GetEntryNumber()) + " ";
    if (deleteTopNotes && entry->GetCount() > 1) entry->FindNoteBelow(nullptr)->SetDeleted(true);
    if (entry->GetEntryNumber() == shorten) entry->SetDuration(0);
    // Returning false for stopAt ends the first pass at that entry and the walk after that cell.
    // The second pass of that cell still visits all of its entries.
    return entry->GetEntryNumber() != stopAt;
  }
  bool IterateSecondPass(__FCBase* item) override {
    auto* entry = static_cast<FCNoteEntry*>(item);
    // The note count is read in the second pass, so deletions made in the first pass show here.
    log += "2#" + std::to_string(entry->GetEntryNumber()) + ":" + std::to_string(entry->GetNoteCount()) + " ";
    return secondPass;
  }
  void IterationDone() override { log += "D "; }
  void EndIteration() override { log += "E | "; }
};

// Each test starts from kScore unless it loads its own document over it.
class RegionBrowsing : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(kScore));
  }
};

TEST_F(RegionBrowsing, EveryEntryOfEveryCellMeasureByMeasureAndStaffByStaff) {
  FCBrowserNoteEntries browser;
  Visitor visitor;
  // Within a measure, cells go in slot order, so staff 2 comes before staff 1. The count is 6, one
  // per cell, including the empty measure 3 cells that get only Prepare and End.
  EXPECT_EQ(browser.ForEach(&visitor), 6);
  EXPECT_EQ(visitor.log,
            "P1/2 S #5 #6 #7 #8 2#5:1 2#6:1 2#7:1 2#8:1 D E | "
            "P1/1 S #1 #2 #3 2#1:2 2#2:2 2#3:1 D E | "
            "P2/2 S #9 2#9:2 D E | "
            "P2/1 S #4 2#4:1 D E | "
            "P3/2 E | P3/1 E | ");
  EXPECT_EQ(browser.FindFirst(&visitor), nullptr);

  // One layer only; and a host that gives no frame for an empty layer fails a cell that asks
  // for every layer.
  browser.SetLayerMode(2);
  visitor.log.clear();
  FCMusicRegion region;
  // Slot 2 in measure 1 only, which is staff 1's cell, as the log shows.
  SetRegionMeasures(&region, 2, 2, 1, 1);
  EXPECT_EQ(browser.ForEachCellInRegion(&visitor, &region), 1);
  EXPECT_EQ(visitor.log, "P1/1 S #3 2#3:1 D E | ");
  // With empty frames refused, the all-layers cell gets only Prepare and End, yet
  // ForEachCellInRegion still returns 1.
  testhost::SetEmptyFrames(false);
  browser.SetLayerMode(FCNoteEntryCell::kAllLayers);
  visitor.log.clear();
  EXPECT_EQ(browser.ForEachCellInRegion(&visitor, &region), 1);
  EXPECT_EQ(visitor.log, "P1/1 E | ");
}

TEST_F(RegionBrowsing, OnlyTheEntriesInsideTheRegionsPositions) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: s C4  s D4  e E4  e F4  q G4  h A4
  m2: q A4  q B4  q C5  q D5
)"));
  FCBrowserNoteEntries browser;
  Visitor visitor;
  visitor.secondPass = false;
  FCMusicRegion region;
  // Runs from position 512 of measure 1 to 1024 of measure 2. That covers #3 to #6 in measure 1,
  // plus #7 at 0 and #8 at 1024 in measure 2, so both ends are inclusive.
  SetRegionBounds(&region, 1, 1, 1, 512, 2, 1024);
  EXPECT_EQ(browser.ForEachCellInRegion(&visitor, &region), 2);
  // With secondPass false, the second pass stops after its first entry in each cell.
  EXPECT_EQ(visitor.log, "P1/1 S #3 #4 #5 #6 2#3:1 D E | P2/1 S #7 #8 2#7:1 D E | ");

  // The region runs from measure 2 back to measure 1, so no callback runs.
  SetRegionBounds(&region, 1, 1, 2, 0, 1, 0);
  visitor.log.clear();
  EXPECT_EQ(browser.ForEachCellInRegion(&visitor, &region), 0) << "ends before it starts";
  EXPECT_EQ(visitor.log, "");
}

TEST_F(RegionBrowsing, AHandlerThatRefusesEndsTheWalkAfterThatCell) {
  FCBrowserNoteEntries browser;
  Visitor visitor;
  visitor.stopAt = 6;
  // Refusing entry 6 makes ForEach return 0 and stop after the staff 2 cell of measure 1.
  EXPECT_EQ(browser.ForEach(&visitor), 0);
  EXPECT_EQ(visitor.log, "P1/2 S #5 #6 2#5:1 2#6:1 2#7:1 2#8:1 D E | ");

  Visitor refusing;
  refusing.prepare = false;
  EXPECT_EQ(browser.ForEach(&refusing), 0);
  EXPECT_EQ(refusing.log, "P1/2 ");
}

TEST_F(RegionBrowsing, DeletedNotesArePurgedAndFramesSavedOnlyWhenTheHandlerAsks) {
  FCBrowserNoteEntries browser;
  browser.SetLayerMode(FCNoteEntryCell::kAllLayers);
  // Entries whose duration is 0 after the handler are deleted, so shortened entry 8 disappears
  // from staff 2 measure 1.
  browser.SetDeleteZeroDurationEntries(true);
  Visitor visitor;
  visitor.deleteTopNotes = true;
  visitor.shorten = 8;
  EXPECT_EQ(browser.ForEach(&visitor), 6);
  EXPECT_THAT(visitor.log, HasSubstr("P1/1 S #1 #2 #3 2#1:1 2#2:1 2#3:1 D E"));
  EXPECT_TRUE(DocumentIs(kScore)) << "the handler did not ask for the frames to be saved";

  // The locked cell keeps both notes of its chords in the saved document. Elsewhere, entry 8 is
  // gone and the chord in measure 2 keeps only A3.
  testhost::SetCellLocked(1, 1, 0, true);
  visitor.SetSaveFrames(true);
  EXPECT_EQ(browser.ForEach(&visitor), 6);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
measure 3
part 0 staves 2 1
staff 1
  m1 locked: h [C4 E4]  h [D4 F4]
  m1 L2: w C3
  m2: w G4
staff 2
  m1: q C5  q D5  q E5
  m2 L3: w A3 #9
)")) << "staff 1's first layer of measure 1 is locked";
}

TEST_F(RegionBrowsing, FrameHoldsOfARegionSlotBySlot) {
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\nmeasure 4\nmeasure 5\nmeasure 6\n"
                            "staff 1\nstaff 2\nstaff 3\n"));
  FCCellFrameHold fresh;
  // A fresh hold has clef index 0, value 100 and four layers.
  EXPECT_EQ(fresh.GetClefIndex(), 0);
  EXPECT_EQ(fresh.GetValue(), 100);
  EXPECT_EQ(fresh.GetLayerCount(), 4);
  EXPECT_FALSE(fresh.SaveNew()) << "no cell";
  // Each hold saves its staff as the clef index and 10*staff+measure as layer 3's value, so a
  // loaded hold shows where it came from; staff 2 measure 5 gives 25.
  for (const auto& [staff, measure] : {std::pair{3, 6}, {2, 5}, {3, 5}, {2, 6}, {1, 5}, {2, 4}}) {
    FCCell cell(measure, staff);
    FCCellFrameHold hold;
    hold.SetCell(&cell);
    hold.SetClefIndex(static_cast<int16_t>(staff));
    hold.SetFlags(FCCellFrameHold::kKeepClef);
    hold.SetLayerValue(3, static_cast<int16_t>(10 * staff + measure));
    ASSERT_TRUE(hold.SaveNew()) << staff << "/" << measure;
  }
  // The record for staff 2 measure 5 holds the clef 2, kKeepClef as 1024, the value 100, and 25 as
  // layer 3.
  EXPECT_THAT(testhost::WriteDocument(), HasSubstr("record SDGF 2,5,0 = 2 1024 100 0 0 0 25\n"));

  FCCellFrameHolds holds;
  FCMusicRegion region;
  SetRegionMeasures(&region, 2, 3, 5, 6);
  // Slots 2-3 and measures 5-6 match four of the six holds; staff 1 measure 5 and staff 2 measure
  // 4 fall outside.
  ASSERT_EQ(holds.LoadAllInRegion(&region), 4);
  // Holds load in staff order, then measure order, whatever order they were saved in.
  const std::pair<int, int> order[] = {{2, 5}, {2, 6}, {3, 5}, {3, 6}};
  for (int i = 0; i < 4; ++i) {
    FCCellFrameHold* hold = holds.GetItemAt(i);
    EXPECT_EQ(hold->GetStaff(), order[i].first) << i;
    EXPECT_EQ(hold->GetMeasure(), order[i].second) << i;
    EXPECT_EQ(hold->GetClefIndex(), order[i].first) << i;
    EXPECT_EQ(hold->GetLayerValue(3), 10 * order[i].first + order[i].second) << i;
    EXPECT_EQ(hold->GetCell(), nullptr);
  }
  holds.GetItemAt(0)->SetLayerValue(0, 7);
  EXPECT_FALSE(holds.GetItemAt(0)->SaveNew()) << "not bound to a cell";
  // SaveNew needs a bound cell, but Save rewrites the loaded record; the reload below reads its
  // layer 0 as 7.
  EXPECT_TRUE(holds.GetItemAt(0)->Save());

  FCCell cell(5, 2);
  FCCellFrameHold reloaded;
  reloaded.SetCell(&cell);
  // FCCell takes the measure first, so this is staff 2 measure 5. It has exactly one hold, and
  // LoadNext finds no second.
  ASSERT_TRUE(reloaded.LoadFirst());
  EXPECT_EQ(reloaded.GetLayerValue(0), 7);
  EXPECT_EQ(reloaded.GetLayerValue(3), 25);
  EXPECT_FALSE(reloaded.LoadNext());
  FCCell empty(1, 1);
  reloaded.SetCell(&empty);
  EXPECT_FALSE(reloaded.LoadFirst());
  // After the failed LoadFirst the hold has nothing loaded, so SaveNew refuses and no record for
  // measure 1 staff 1 appears.
  EXPECT_FALSE(reloaded.SaveNew()) << "nothing loaded";
  EXPECT_THAT(testhost::WriteDocument(), Not(HasSubstr("record SDGF 1,1,")));
}

}  // namespace
