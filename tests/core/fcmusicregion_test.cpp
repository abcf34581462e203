// Regions of the score and cells: the selection and the whole document, slots and staff ids
// in the score and in a part, durations and moved ends, and the signatures in force in a cell.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "fccell.h"
#include "fckeysignature.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fctimesignature.h"
#include "hostfixture.h"
#include "regions.h"
#include "scorebuilder.h"
#include "testhost/records.h"
#include "testhost/score.h"

namespace {

using testhost::RecordBytes;
using testhost::Region;
using testhost::Tag;

// Shorthand for the end-of-measure sentinel. As an end position it makes the region run to the
// last EDU of its end measure, so 1:0 to 1:kEnd covers all 4096 EDUs of measure 1.
constexpr int32_t kEnd = FCMusicRegion::kEndOfMeasure;

// Four measures: 4/4 (4096), 3/4 (3072), (2+3)/8 (2560), 4/4. The score's staves are 3, 5
// and 8; part 2 shows staff 5 alone.
class Regions : public HostTest {
 protected:
  // Builds the same score before every test: four measures and two parts whose staff lists let
  // slots be turned into staves. Later tests count on these exact durations.
  void SetUp() override {
    HostTest::SetUp();
    scorebuilder::PutMeasure(1, 4, 1024);
    scorebuilder::PutMeasure(2, 3, 1024);
    // Measure 3 passes 7 and 8 with both composite flags, so they refer to the top group 7 ({2,
    // 3}) and the bottom group 8 ({512}) put below. That gives (2 + 3) * 512 = 2560.
    scorebuilder::PutMeasure(3, 7, 8, scorebuilder::kCompositeTop | scorebuilder::kCompositeBottom);
    scorebuilder::PutMeasure(4, 4, 1024);
    scorebuilder::PutTopGroup(7, {2, 3});
    scorebuilder::PutBottomGroup(8, {512});
    scorebuilder::PutPart(0);
    scorebuilder::PutPart(2);
    scorebuilder::PutStaffList({3, 5, 8});
    // Part 2 must be current while its staff list is put, and part 0 is made current again
    // afterwards so every test starts in the score.
    testhost::SetCurrentPart(2);
    scorebuilder::PutStaffList({5});
    testhost::SetCurrentPart(0);
  }

  // Slots come first in SetRegionBounds but last here. The default slots 1 to 3 cover all three
  // staves of the score's list, so most tests only vary measures and positions.
  static std::unique_ptr<FCMusicRegion> Make(int16_t startMeasure, int32_t startPos, int16_t endMeasure,
                                             int32_t endPos, int16_t startSlot = 1, int16_t endSlot = 3) {
    auto region = std::make_unique<FCMusicRegion>();
    SetRegionBounds(region.get(), startSlot, endSlot, startMeasure, startPos, endMeasure, endPos);
    return region;
  }
};

// Flattens a region into the order of a testhost::Region literal: context, slot, measure and
// position of the start, then of the end. This lets a whole region be compared with one EXPECT_EQ.
Region Fields(const FCMusicRegion& r) {
  return {r.GetStartContext(), r.GetStartSlot(), r.GetStartMeasure(), r.GetStartMeasurePos(),
          r.GetEndContext(),   r.GetEndSlot(),   r.GetEndMeasure(),   r.GetEndMeasurePos()};
}

TEST_F(Regions, TheSelectionAndTheWholeDocumentComeFromTheHost) {
  FCMusicRegion region;
  // With no host selection, SetCurrentSelection fails and leaves the region empty. The region
  // still belongs to document 1, the current one.
  EXPECT_FALSE(region.SetCurrentSelection()) << "nothing selected";
  EXPECT_TRUE(region.IsEmpty());
  EXPECT_EQ(region.GetDocumentID(), 1);

  // Slot 2, measure 2 at 512 through slot 3, measure 3 at 1023, both in context 0.
  const Region selected{0, 2, 2, 512, 0, 3, 3, 1023};
  testhost::SetSelection(selected);
  ASSERT_TRUE(region.SetCurrentSelection());
  EXPECT_EQ(Fields(region), selected);
  // The region must be read through FX_GetCurERegions with exactly this version value.
  EXPECT_EQ(testhost::CallsOf("FX_GetCurERegions").back().version, 0x19000000u);

  ASSERT_TRUE(region.SetFullDocument());
  // The whole document runs from slot 1 to the last slot of the score's list (3 staves), and from
  // measure 1 position 0 to measure 4 at the end sentinel.
  EXPECT_EQ(Fields(region), (Region{0, 1, 1, 0, 0, 3, 4, kEnd}));
  testhost::SetCurrentPart(2);
  ASSERT_TRUE(region.SetFullDocument());
  // The end slot follows the current part's staff list, so the same call gives a different region
  // in part 2.
  EXPECT_EQ(region.GetEndSlot(), 1) << "the part shows one staff";
}

TEST_F(Regions, AHostWithoutRegionsLeavesAnEmptyRegion) {
  // A selection exists, but the host lacks FX_GetCurERegions, so SetCurrentSelection cannot read
  // it.
  testhost::SetSelection(Region{0, 1, 1, 0, 0, 1, 1, 0});
  testhost::SetFunctionPresent("FX_GetCurERegions", false);
  const auto region = Make(2, 5, 3, 7);
  EXPECT_FALSE(region->SetCurrentSelection());
  // The failed read also wipes the bounds Make had set: every field is back to its default.
  EXPECT_EQ(Fields(*region), Region{});
  EXPECT_TRUE(region->SetFullDocument());
  // SetFullDocument reports success here, yet the region stays empty. An empty region has zero
  // duration, and neither end can be moved from it.
  EXPECT_TRUE(region->IsEmpty());
  EXPECT_EQ(region->CalcDuration(), 0);
  EXPECT_FALSE(region->SetEndFromStart(100));
  EXPECT_FALSE(region->SetStartFromEnd(100));
}

TEST_F(Regions, ARegionIsSelectedOnlyInItsOwnDocument) {
  FCMusicRegion region;
  region.SetFullDocument();
  // Ending at measure 2 keeps this region different from the host's empty selection.
  region.SetEndMeasure(2);
  testhost::SetCurrentDocument(2);
  // The region was made while document 1 was current, so it is refused in document 2 and the host
  // selection stays unset.
  EXPECT_FALSE(region.SetAsHostSelection());
  EXPECT_FALSE(testhost::Selection());
  testhost::SetCurrentDocument(1);
  ASSERT_TRUE(region.SetAsHostSelection());
  EXPECT_EQ(testhost::Selection(), Fields(region));
  // Measures of 0 make the region empty. Setting it as the selection then succeeds but clears the
  // host selection instead of storing it.
  region.SetStartMeasure(0);
  region.SetEndMeasure(0);
  ASSERT_TRUE(region.SetAsHostSelection());
  EXPECT_FALSE(testhost::Selection()) << "an empty region clears the selection";
}

// An entry in a frame of (slot, measure), at a position.
struct FramedEntry {
  // Writes only the slot and measure into the frame bytes and the position into the entry record.
  // Every other byte stays zero, so the entry's other fields take zero values.
  FramedEntry(int16_t slot, int16_t measure, int32_t position) {
    SetRecordWord(frame, 2, static_cast<uint16_t>(slot));
    SetRecordWord(frame, 6, static_cast<uint16_t>(measure));
    SetRecordLong(record, 136, static_cast<uint32_t>(position));
  }
  // The frame is 40 bytes and the entry record 146. The constructor's offsets 2, 6 and 136 must
  // fall inside them.
  uint8_t frame[40] = {};
  uint8_t record[146] = {};
};

TEST_F(Regions, EntriesAreFoundBySlotInThePartInView) {
  // Slots 2 to 3, from measure 2 at 512 through measure 3 at 1024.
  const auto region = Make(2, 512, 3, 1024, 2, 3);
  struct Case {
    int16_t slot, measure;
    int32_t position;
    bool inScore;
  };
  // The first two cases sit exactly on the ends, and both ends count as inside. The next two are
  // one EDU outside. The last three fall in slot 1 or in measures 4 and 1, outside the region.
  const Case cases[] = {{2, 2, 512, true},  {3, 3, 1024, true},  {2, 2, 511, false}, {3, 3, 1025, false},
                        {1, 2, 600, false}, {2, 4, 0, false},     {2, 1, 4000, false}};
  for (const Case& c : cases) {
    FramedEntry framed(c.slot, c.measure, c.position);
    FCNoteEntry entry(framed.record, framed.frame, nullptr);
    EXPECT_EQ(region->IsEntryInRegion(&entry), c.inScore) << c.slot << " " << c.measure << " " << c.position;
  }
  // A null entry is never in a region.
  EXPECT_FALSE(region->IsEntryInRegion(nullptr));
  // Staves 3, 5 and 8 sit in slots 1 to 3; staff 4 in none.
  for (const auto& [staff, inside] : {std::pair{3, false}, {5, true}, {8, true}, {4, false}}) {
    // Each staff is found in the score's list {3, 5, 8}. Staff 3 is in slot 1, left of the
    // region's slots 2 to 3, and staff 4 has no slot at all.
    EXPECT_EQ(region->IsStaffInRegion(staff), inside) << staff;
  }

  // Staff 5 is in slot 2 of the score; staff 8 (slot 3) is not in part 2.
  FramedEntry onFive(2, 2, 600), onEight(3, 2, 600);
  FCNoteEntry five(onFive.record, onFive.frame, nullptr), eight(onEight.record, onEight.frame, nullptr);
  // The staff comes from the frame's score slot: slot 2 gives 5 and slot 3 gives 8.
  EXPECT_EQ(five.GetStaff(), 5);
  EXPECT_EQ(eight.GetStaff(), 8);
  testhost::SetCurrentPart(2);
  const auto partRegion = Make(2, 0, 2, kEnd, 1, 1);
  // The entry's frame still holds score slot 2, yet it is inside part slot 1. The check goes
  // through the entry's staff, which part 2 lists in slot 1.
  EXPECT_TRUE(partRegion->IsEntryInRegion(&five));
  EXPECT_FALSE(partRegion->IsEntryInRegion(&eight)) << "not in the part's staff list: slot 0";
  EXPECT_TRUE(partRegion->IsStaffInRegion(5));
  EXPECT_FALSE(partRegion->IsStaffInRegion(8));
  // In part 2, score slot 2 has no staff, while staff 5 is in slot 1, both with context 0.
  EXPECT_EQ(FX_SlotToInst(2, 0), 0);
  EXPECT_EQ(FX_InstToSlot(5, 0), 1);
}

TEST_F(Regions, PositionsAtBothEndsAreInside) {
  const auto region = Make(2, 512, 3, 1024);
  EXPECT_TRUE(region->IsMeasurePosInRegion(2, 512));
  EXPECT_TRUE(region->IsMeasurePosInRegion(3, 1024));
  // Measure 2 is the start measure, so any position from 512 on is inside, even one past the
  // measure's length.
  EXPECT_TRUE(region->IsMeasurePosInRegion(2, 99999));
  EXPECT_FALSE(region->IsMeasurePosInRegion(2, 511));
  EXPECT_FALSE(region->IsMeasurePosInRegion(3, 1025));
  EXPECT_FALSE(region->IsMeasurePosInRegion(1, 600));
  // Only measures 2 and 3 are in the region, so no position of measure 1 or measure 4 can be
  // inside.
  EXPECT_FALSE(region->IsMeasurePosInRegion(4, 0));
}

TEST_F(Regions, DurationsCountTheEndPosition) {
  struct Case {
    int16_t startMeasure;
    int32_t startPos;
    int16_t endMeasure;
    int32_t endPos;
    int32_t duration;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},                              // empty
      {1, 0, 1, kEnd, 4096},                        // one whole measure
      {1, 0, 1, 511, 512},                          // the end position is inside
      {1, 1024, 2, kEnd, 3072 + 3072},              // from a position to the end of the next
      {3, 0, 3, kEnd, 2560},                        // composite measure
      {1, 0, 4, kEnd, 4096 + 3072 + 2560 + 4096},   // the whole document
      {2, 100, 3, 0, 3072 - 100 + 1},               // ends on the first EDU of measure 3
  };
  // Each case uses Make's default slots 1 to 3, so durations are measured on staff 3, which has no
  // signatures of its own.
  for (const Case& c : cases) {
    EXPECT_EQ(Make(c.startMeasure, c.startPos, c.endMeasure, c.endPos)->CalcDuration(), c.duration)
        << c.startMeasure << ":" << c.startPos << " - " << c.endMeasure << ":" << c.endPos;
  }
}

// The end becomes the start plus the duration, carried into later measures. For example, 1024 +
// 3073 = 4097 is past measure 1's 4096, so the end lands 1 EDU into measure 2. A sum equal to the
// measure's length stays in that measure, as 4096.
TEST_F(Regions, SetEndFromStartWalksForward) {
  struct Case {
    int16_t startMeasure;
    int32_t startPos;
    int32_t duration;
    bool ok;
    int16_t endMeasure;
    int32_t endPos;
  };
  const Case cases[] = {
      {1, 1024, 3072, true, 1, 4096},   // exactly the rest of the start measure
      {1, 1024, 3073, true, 2, 1},
      {1, 0, 4096 + 3072 + 10, true, 3, 10},
      {2, 0, 3072 + 2560 + 4096 + 1, false, 0, 0},  // past the last measure
      {1, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Every region first ends at 4:kEnd, so a failure shows as a false return rather than a
    // changed end.
    const auto region = Make(c.startMeasure, c.startPos, 4, kEnd);
    EXPECT_EQ(region->SetEndFromStart(c.duration), c.ok) << c.duration;
    // For failing cases no end is checked, because the test makes no claim about the end after a
    // failed call.
    if (!c.ok) continue;
    EXPECT_EQ(region->GetEndMeasure(), c.endMeasure) << c.duration;
    EXPECT_EQ(region->GetEndMeasurePos(), c.endPos) << c.duration;
  }
}

// The start becomes the end minus the duration, walking back through earlier measures. 2:kEnd
// minus 3073 passes measure 2's 3072 and lands 1 EDU before the end of measure 1, at 4095.
TEST_F(Regions, SetStartFromEndWalksBack) {
  struct Case {
    int16_t endMeasure;
    int32_t endPos;
    int32_t duration;
    bool ok;
    int16_t startMeasure;
    int32_t startPos;
  };
  const Case cases[] = {
      {2, kEnd, 3072, true, 2, 0},
      {2, kEnd, 3073, true, 1, 4095},
      {2, 1000, 500, true, 2, 500},
      {3, 0, 100, true, 3, 2460},  // an end position of 0 spans the whole end measure
      {2, kEnd, 3072 + 4096 + 1, false, 0, 0},
      {2, kEnd, -1, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Every region starts at 1:0, so only the end varies between cases.
    const auto region = Make(1, 0, c.endMeasure, c.endPos);
    EXPECT_EQ(region->SetStartFromEnd(c.duration), c.ok) << c.duration;
    if (!c.ok) continue;
    EXPECT_EQ(region->GetStartMeasure(), c.startMeasure) << c.duration;
    EXPECT_EQ(region->GetStartMeasurePos(), c.startPos) << c.duration;
  }
}

TEST_F(Regions, IdenticalRegionsNameTheSameStaves) {
  const auto a = Make(1, 0, 2, kEnd, 1, 2);
  const auto b = Make(1, 0, 2, kEnd, 1, 2);
  // Regions made with the same arguments are identical, and a null region is never identical to
  // one.
  EXPECT_TRUE(a->IsIdentical(b.get()));
  EXPECT_FALSE(a->IsIdentical(nullptr));
  // Each field is changed and then restored before the next one is changed, so each assertion
  // tests one field alone.
  b->SetEndSlot(3);
  EXPECT_FALSE(a->IsIdentical(b.get()));
  b->SetEndSlot(2);
  b->SetStartContext(1);
  EXPECT_FALSE(a->IsIdentical(b.get()));
  b->SetStartContext(0);
  b->SetEndMeasurePos(100);
  EXPECT_FALSE(a->IsIdentical(b.get()));
  b->SetEndMeasurePos(kEnd);
  b->SetEndContext(4);
  // The end context changes nothing here: both regions still name the same staff through end slot
  // 2.
  EXPECT_TRUE(a->IsIdentical(b.get())) << "the end context only converts the end slot";
  // The comparison converts end slot 2 with end context 4 through FX_SlotToInst.
  EXPECT_EQ(testhost::CallsOf("FX_SlotToInst").back().args, (std::vector<int64_t>{2, 4}));
}

TEST_F(Regions, AStaffWithItsOwnTimeSignatureHasItsOwnDurations) {
  // Staff 5 (slot 2) allows its own signatures and has 3/8 in measure 1.
  testhost::PutRecord(Tag("SOIS"), {5}, scorebuilder::StaffRecord(0x4000));
  // A 20-byte cell record for staff 5, measure 1: word 2 is the beat count, word 4 the beat
  // duration, word 8 the cell flags.
  RecordBytes cell(20, 0);
  SetRecordWord(cell.data(), 2, 3);
  SetRecordWord(cell.data(), 4, 512);
  SetRecordWord(cell.data(), 8, 0x0400);
  testhost::PutRecord(Tag("SDFL"), {5, 1, 0}, cell);
  // With slots 2 to 2, measure 1 lasts 3 * 512 = 1536 on staff 5, and measure 2 keeps its 3072.
  EXPECT_EQ(Make(1, 0, 2, kEnd, 2, 2)->CalcDuration(), 1536 + 3072);
  // With slots 1 to 2, the start slot is staff 3, which has no cell record, so measure 1 is the
  // full 4096.
  EXPECT_EQ(Make(1, 0, 2, kEnd, 1, 2)->CalcDuration(), 4096 + 3072) << "measured on the start slot's staff";
}

// A hold asks the host for each measure's duration and the start slot's staff once, and
// forgets them with the last hold: a time signature changed after the run counts in the next.
TEST_F(Regions, AMeasureDurationHoldAsksOncePerMeasure) {
  {
    FCMeasureDurationHold hold;
    // The inner hold keeps nothing alive by itself: the cache lasts until the outer hold ends too.
    FCMeasureDurationHold inner;
    // Calls are cleared after the holds are made, so the counts below cover only the three runs.
    testhost::ClearCalls();
    for (int run = 0; run < 3; ++run) EXPECT_EQ(Make(1, 0, 2, kEnd)->CalcDuration(), 4096 + 3072);
    // The three runs over measures 1 and 2 ask for each measure's duration once, 2 calls rather
    // than 6.
    EXPECT_EQ(testhost::CallsOf("FX_GetMeasureDuration").size(), 2u);
    EXPECT_EQ(testhost::CallsOf("FX_SlotToInst").size(), 1u);
  }
  // The holds are gone, so this change to 2 beats of 1024 is read by the next call.
  scorebuilder::PutMeasure(2, 2, 1024);
  EXPECT_EQ(Make(1, 0, 2, kEnd)->CalcDuration(), 4096 + 2048);
}

// The cell tests run in both layouts of the independent-signature record.
struct CellLayout {
  // Set as gHostVersion before each test of the layout.
  uint32_t host;
  // The tag the cell record is stored under, which FCIndependentCellDetail must also report.
  uint32_t tag;
  // The offset within the 20-byte cell record where the key code is written.
  size_t keyOffset;
};

class Cells : public HostTest, public ::testing::WithParamInterface<CellLayout> {
 protected:
  // The host version is set before anything is loaded, so every read in the test uses that
  // version's layout.
  void SetUp() override {
    HostTest::SetUp();
    gHostVersion = GetParam().host;
    // Measure 1 has 3 beats of 1024, a composite bottom and key code 0x0002. These are the values
    // a cell falls back to.
    scorebuilder::PutMeasure(1, 3, 1024, scorebuilder::kCompositeBottom, 0x0002);
    // Staff 4 starts with no staff flags, so a cell on it uses the measure's signatures unless a
    // test sets flags.
    testhost::PutRecord(Tag("SOIS"), {4}, scorebuilder::StaffRecord(0));
  }
  // The staff's own signatures in measure 1: key code 0x00FE, 5/8 with a composite top.
  void PutOwnSignatures(uint16_t staffFlags, uint16_t cellFlags) {
    // Replaces staff 4's record, so the staff flags can be changed between steps of one test.
    testhost::PutRecord(Tag("SOIS"), {4}, scorebuilder::StaffRecord(staffFlags));
    RecordBytes cell(20, 0);
    SetRecordWord(cell.data(), GetParam().keyOffset, 0x00FE);
    SetRecordWord(cell.data(), 2, 5);
    SetRecordWord(cell.data(), 4, 512);
    SetRecordWord(cell.data(), 8, cellFlags);
    // The record key is staff 4, measure 1, 0, matching FCCell(1, 4) in the tests.
    testhost::PutRecord(GetParam().tag, {4, 1, 0}, cell);
  }
};

// Each test runs twice: once with the older host version, the tag given as a number and the key at
// offset 0, and once with the newer version, the SDFL tag and the key at offset 14.
INSTANTIATE_TEST_SUITE_P(Layouts, Cells,
                         ::testing::Values(CellLayout{0x11000000, 0x4402464C, 0}, CellLayout{0x12000000, Tag("SDFL"), 14}));

TEST_P(Cells, AStaffWithoutItsOwnSignaturesTakesTheMeasures) {
  PutOwnSignatures(0, 0x0CC0);  // the cell has them, but the staff does not allow them
  FCCell cell(1, 4);
  EXPECT_EQ(cell.GetKeySignature()->GetKeyCode(), 0x0002);
  FCTimeSignature* time = cell.GetTimeSignature();
  EXPECT_EQ(time->GetBeats(), 3);
  EXPECT_TRUE(time->GetCompositeBottom());
  // GetTimeSignature hands back the same object on every call, reloading it each time.
  EXPECT_EQ(cell.GetTimeSignature(), time) << "one object, refilled";
}

TEST_P(Cells, AStaffWithItsOwnSignaturesTakesTheCells) {
  PutOwnSignatures(0xC000, 0x0C80);
  FCCell cell(1, 4);
  EXPECT_EQ(cell.GetKeySignature()->GetKeyCode(), 0x00FE);
  FCTimeSignature* time = cell.GetTimeSignature();
  EXPECT_EQ(time->GetBeats(), 5);
  EXPECT_EQ(time->GetBeatDuration(), 512);
  EXPECT_TRUE(time->GetCompositeTop());
  EXPECT_FALSE(time->GetCompositeBottom());
  // The version passed to FX_LoadEData depends on the host version: hosts below 0x12000000 load
  // with 0x0F000000, the others with 0x12000000.
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").back().version, GetParam().host < 0x12000000 ? 0x0F000000u : 0x12000000u);

  // Only the key is the cell's own: the time comes from the measure again.
  PutOwnSignatures(0xC000, 0x0800);
  EXPECT_EQ(cell.GetKeySignature()->GetKeyCode(), 0x00FE);
  EXPECT_EQ(cell.GetTimeSignature()->GetBeats(), 3);
}

TEST_P(Cells, ACellWithoutAMeasureKeepsWhatItHad) {
  // Measure 0 has no record, so the signatures keep their defaults: 4 beats of 1024 and key code
  // 0.
  FCCell nowhere(0, 4);
  EXPECT_EQ(nowhere.GetTimeSignature()->GetBeats(), 4);
  EXPECT_EQ(nowhere.GetTimeSignature()->GetBeatDuration(), 1024);
  EXPECT_EQ(nowhere.GetKeySignature()->GetKeyCode(), 0);

  FCCell cell(1, 4);
  FCTimeSignature* time = cell.GetTimeSignature();
  // From here on, every load of the measure record is refused.
  testhost::RefuseRecordCall(testhost::RecordCall::kLoad, Tag("SOMS"));
  time->SetBeats(9);
  // A refused load leaves the time signature object as it was, including the 9 beats the test just
  // set.
  EXPECT_EQ(cell.GetTimeSignature()->GetBeats(), 9);
  // Both load methods report the refusal by returning false.
  EXPECT_FALSE(cell.LoadMeasureTimeSignature(time));
  EXPECT_FALSE(cell.LoadIndependentTimeSignature(time));
}

TEST_P(Cells, TheIndependentDetailIsAlwaysTwentyBytes) {
  FCIndependentCellDetail detail;
  // The size is 20 bytes for both layouts, even before anything is loaded.
  EXPECT_EQ(detail.GetLoadedSize(), 20u);
  EXPECT_EQ(detail.GetEDataTag(), GetParam().tag);
  EXPECT_FALSE(detail.LoadFirst()) << "no cell bound";
  FCCell cell(1, 4);
  detail.SetCell(&cell);
  // A bound cell with no record for it still fails to load, and the size stays 20.
  EXPECT_FALSE(detail.LoadFirst());
  EXPECT_EQ(detail.GetLoadedSize(), 20u);
  PutOwnSignatures(0xC000, 0x0800);
  ASSERT_TRUE(detail.LoadFirst());
  EXPECT_EQ(detail.GetKeyCode(), 0x00FE);
  FCIndependentCellDetail copy;
  // The copy keeps the cell flags: 0x0800 marks an own key but no own time.
  copy.CopyDataFrom(&detail);
  EXPECT_TRUE(copy.HasIndependentKey());
  EXPECT_FALSE(copy.HasIndependentTime());
  // There is only one such record per cell, so LoadNext fails, and SaveNew fails too.
  EXPECT_FALSE(detail.LoadNext());
  EXPECT_FALSE(detail.SaveNew());
}

}  // namespace
