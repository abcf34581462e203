// The test host's score model, through the framework's binding as plug-ins reach it: measure
// durations, parts in view and the records they keep, staff lists behind the slots, the
// selection of each document.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fcbytes.h"
#include "fcmeasure.h"
#include "fctimesignature.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/document.h"
#include "testhost/records.h"
#include "testhost/score.h"

namespace {

using testhost::RecordBytes;
using testhost::RecordKey;
using testhost::Region;
using testhost::Tag;

using ScoreModel = HostTest;

TEST_F(ScoreModel, MeasureDurationsComeFromTheTimeSignature) {
  // With no measure record at all, the duration is 4096.
  EXPECT_EQ(FX_GetMeasureDuration(0, 1), 4096) << "a document without measures";

  // (2+3)/8 + 3/4: two top groups over the bottom groups (512) and (1024).
  scorebuilder::PutTopGroup(1, {2, 3});
  // Composite top item 1 holds the groups (2+3) and (3); bottom item 2 holds the groups 512 and
  // 1024, one per top group.
  scorebuilder::PutTopGroup(1, {3}, 1);
  scorebuilder::PutBottomGroup(2, {512});
  scorebuilder::PutBottomGroup(2, {1024}, 1);
  // beats and duration are written into measure 1's record along with the composite flags;
  // expected is the duration FX_GetMeasureDuration must give.
  struct Case {
    const char* what;
    int16_t beats, duration;
    uint16_t flags;
    int32_t expected;
  };
  // Traces: the composite top over 1024 gives (2+3+3)*1024 = 8192. Top and bottom together give
  // 5*512 + 3*1024 = 5632. A plain 3 over the composite bottom uses only its first group: 3*512 =
  // 1536. Zero or negative parts give 0.
  const Case cases[] = {
      {"4/4", 4, 1024, 0, 4096},
      {"6/8", 2, 1536, 0, 3072},
      {"composite top over quarters", 1, 1024, scorebuilder::kCompositeTop, (2 + 3 + 3) * 1024},
      {"composite top and bottom", 1, 2, scorebuilder::kCompositeTop | scorebuilder::kCompositeBottom,
       5 * 512 + 3 * 1024},
      {"plain top over a composite bottom", 3, 2, scorebuilder::kCompositeBottom, 3 * 512},
      {"no such composite item", 9, 1024, scorebuilder::kCompositeTop, 0},
      {"beat duration 0", 4, 0, 0, 0},
      {"negative beat duration", 4, -1024, 0, 0},
      {"no beats", 0, 1024, 0, 0},
  };
  // gHostVersion is set directly, and PutMeasure writes the record for that version, so every case
  // runs under both record layouts.
  for (uint32_t host : {0x11000000u, 0x12000000u}) {
    gHostVersion = host;  // the measure record's layout
    for (const Case& c : cases) {
      // Each case overwrites measure 1 before it is read.
      scorebuilder::PutMeasure(1, c.beats, c.duration, c.flags);
      EXPECT_EQ(FX_GetMeasureDuration(0, 1), c.expected) << c.what << " " << std::hex << host;
    }
  }
  // Measure 2 was never put, so it answers 0, unlike the 4096 of a document with no measures at
  // all.
  EXPECT_EQ(FX_GetMeasureDuration(0, 2), 0) << "no such measure";
}

TEST_F(ScoreModel, AStaffHasItsOwnDurationWhereItAllowsItsOwnSignature) {
  scorebuilder::PutMeasures(3);
  // Staff 4's record is built with flags 0.
  testhost::PutRecord(Tag("SOIS"), {4}, scorebuilder::StaffRecord(0));
  // The staff's signature cell: 3 beats of 512, with flag 0x0400 at offset 8, making 3*512 = 1536.
  RecordBytes cell(20, 0);  // 3/8 in measures 2 and 3
  SetRecordWord(cell.data(), 2, 3);
  SetRecordWord(cell.data(), 4, 512);
  SetRecordWord(cell.data(), 8, 0x0400);
  testhost::PutRecord(Tag("SDFL"), {4, 2, 0}, cell);
  // The same cell is stored for measure 3 under the numeric tag, the older hosts' record.
  testhost::PutRecord(0x4402464C, {4, 3, 0}, cell);

  // With staff 4's own record, the cell is ignored and the measure's 4096 holds.
  EXPECT_EQ(FX_GetMeasureDuration(4, 2), 4096) << "the staff does not allow it";
  // A staff style allows it from measure 2 on.
  testhost::PutRecord(Tag("SOSC"), {4, 2, 0}, scorebuilder::StaffRecord(0x4000));
  // The staff style starts at measure 2, so measure 1 keeps the measure's duration.
  EXPECT_EQ(FX_GetMeasureDuration(4, 1), 4096);
  EXPECT_EQ(FX_GetMeasureDuration(4, 2), 1536);
  EXPECT_EQ(FX_GetMeasureDuration(4, 3), 1536) << "the older hosts' record";
  // Staff 0 always reads the measure record, whatever the cells hold.
  EXPECT_EQ(FX_GetMeasureDuration(0, 2), 4096) << "staff 0: the measure's own";
  SetRecordWord(cell.data(), 8, 0x0800);
  testhost::PutRecord(Tag("SDFL"), {4, 2, 0}, cell);
  // With 0x0800 in place of 0x0400 at offset 8, the cell's signature no longer applies and 4096
  // returns.
  EXPECT_EQ(FX_GetMeasureDuration(4, 2), 4096) << "the cell has its own key only";
}

TEST_F(ScoreModel, SlotsFollowTheStaffListOfThePartInView) {
  EXPECT_EQ(FX_SlotToInst(3, 0), 3) << "without a staff list, slot and staff id are equal";
  EXPECT_EQ(FX_InstToSlot(7, 0), 7);

  // The list {4, 2, 9} is put while part 0 is current, and {9} for part 1.
  scorebuilder::PutPart(0);
  scorebuilder::PutPart(1);
  scorebuilder::PutStaffList({4, 2, 9});
  testhost::SetCurrentPart(1);
  scorebuilder::PutStaffList({9});
  testhost::SetCurrentPart(0);
  // Slot n maps to the n-th staff of the list, and back again.
  const std::vector<std::pair<int16_t, int16_t>> score = {{1, 4}, {2, 2}, {3, 9}};
  for (const auto& [slot, staff] : score) {
    EXPECT_EQ(FX_SlotToInst(slot, 0), staff);
    EXPECT_EQ(FX_InstToSlot(staff, 0), slot);
  }
  // Slots outside 1 to 3 and staves missing from the list map to 0.
  EXPECT_EQ(FX_SlotToInst(4, 0), 0);
  EXPECT_EQ(FX_SlotToInst(0, 0), 0);
  EXPECT_EQ(FX_InstToSlot(5, 0), 0);

  // Switching the current part changes the list used: in part 1, slot 1 is staff 9.
  FX_SetCurrentPartID(1);
  EXPECT_EQ(FX_SlotToInst(1, 0), 9);
  EXPECT_EQ(FX_InstToSlot(9, 0), 1);
  EXPECT_EQ(FX_InstToSlot(4, 0), 0) << "not shown in the part";
}

TEST_F(ScoreModel, PartsAreWalkedAndSwitchedByTheirRecords) {
  for (int16_t id : {0, 3, 8}) scorebuilder::PutPart(id);
  // Parts are walked in id order by their records; the last part answers -1.
  EXPECT_EQ(FX_GetNextPartID(0), 3);
  EXPECT_EQ(FX_GetNextPartID(3), 8);
  EXPECT_EQ(FX_GetNextPartID(8), -1);
  // An id with no part record leaves the current part as it was.
  FX_SetCurrentPartID(5);
  EXPECT_EQ(FX_GetCurrentPartID(), 0) << "no part 5";
  FX_SetCurrentPartID(8);
  EXPECT_EQ(FX_GetCurrentPartID(), 8);
  FX_SetCurrentPartID(0);
  EXPECT_EQ(FX_GetCurrentPartID(), 0);
  // The user's switch of the part in view also sets the current part id.
  FX_SetCurrentPartInView(3);
  EXPECT_EQ(FX_GetCurrentPartID(), 3) << "the user's switch";
}

// Names come from the document text and go back into it; each function answers the text the
// host keeps, a part without a name the empty text and a part the document lacks none.
TEST_F(ScoreModel, PartsHaveTheirNames) {
  // Part 1 has a quoted name; parts 0 and 2 have none.
  const std::string text = "part 0 staves 1\npart 1 \"Fl\u00fbte \u03A9\" staves 1\npart 2 staves 1\n";
  ASSERT_TRUE(testhost::LoadDocument(text, nullptr));
  // The written document is the text with one empty line before it.
  EXPECT_EQ(testhost::WriteDocument(), "\n" + text);
  EXPECT_EQ(std::u16string(FX_GetPartName_UTF16(1)), u"Fl\u00fbte \u03A9");
  // The 8-bit name keeps û as byte 0xFB and gives Ω as 0xA9.
  EXPECT_STREQ(FX_GetPartName(1), "Fl\xfbte \xA9");
  EXPECT_STREQ(FX_GetPartName(2), "");
  // A part the document lacks answers null in both forms, where a part without a name answers the
  // empty text.
  EXPECT_EQ(FX_GetPartName(4), nullptr);
  EXPECT_EQ(FX_GetPartName_UTF16(4), nullptr);
}

TEST_F(ScoreModel, RecordsOfALayoutAreKeptPerPartAndTheRestPerDocument) {
  scorebuilder::PutPart(0);
  scorebuilder::PutPart(2);
  // Each tag's record is put while part 0 is current; part 2 then sees it only if the tag is kept
  // for the whole document, which among these is SOMS alone.
  for (uint32_t tag : {Tag("SOSS"), Tag("SOIu"), Tag("dtLP"), Tag("SOMS")}) {
    testhost::SetCurrentPart(0);
    // The key has as many fields as the tag's layout: one for SOSS and SOMS, two for SOIu, three
    // for dtLP.
    const RecordKey key = tag == Tag("SOSS") || tag == Tag("SOMS") ? RecordKey{1}
                          : tag == Tag("SOIu")                     ? RecordKey{1, 0}
                                                                   : RecordKey{1, 2, 0};
    testhost::PutRecord(tag, key, {1});
    testhost::SetCurrentPart(2);
    const bool perPart = tag != Tag("SOMS");
    EXPECT_EQ(testhost::RecordKeys(tag).empty(), perPart) << std::hex << tag;
    uint8_t keyBytes[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    uint8_t data[2] = {};
    uint32_t size = sizeof data;
    // The load through the FX call must agree: it fails in part 2 for the records kept per part.
    EXPECT_EQ(FX_LoadEData(tag, keyBytes, data, &size, 0x19000000) != 0, !perPart) << std::hex << tag;
  }
  // Snapshot entries are (document, part, tag, key) as they are used here; SOMS sits under
  // kWholeDocument instead of a part.
  const testhost::RecordSnapshot all = testhost::SnapshotRecords();
  EXPECT_EQ(all.count({1, 0, Tag("SOSS"), {1}}), 1u);
  EXPECT_EQ(all.count({1, testhost::kWholeDocument, Tag("SOMS"), {1}}), 1u);
}

// An expression is the document's; a part that saves it keeps its own visibility flag.
TEST_F(ScoreModel, ExpressionsAreLinkedAndEachPartKeepsItsVisibilityFlag) {
  for (int16_t id : {0, 1, 2}) scorebuilder::PutPart(id);
  const uint32_t tag = Tag("SODY");
  // Builds a 24-byte expression record with its position word at offset 2 and its flags word at
  // offset 10.
  const auto record = [](uint16_t position, uint16_t flags) {
    RecordBytes bytes(24, 0);
    SetRecordWord(bytes.data(), 2, position);
    SetRecordWord(bytes.data(), 10, flags);
    return bytes;
  };
  // Switches to the part and loads item 4's incident, answering its position and flags words.
  const auto load = [tag](int16_t part, int16_t incident) {
    FX_SetCurrentPartID(part);
    uint8_t key[8] = {4, 0};
    SetRecordWord(key, 2, static_cast<uint16_t>(incident));
    RecordBytes bytes(24, 0);
    uint32_t size = 24;
    EXPECT_EQ(FX_LoadEData(tag, key, bytes.data(), &size, 0x19000000), 1);
    return std::pair{GetRecordWord(bytes.data(), 2), GetRecordWord(bytes.data(), 10)};
  };
  const auto save = [tag](int16_t part, int16_t incident, const RecordBytes& bytes) {
    FX_SetCurrentPartID(part);
    uint8_t key[8] = {4, 0};
    SetRecordWord(key, 2, static_cast<uint16_t>(incident));
    EXPECT_EQ(FX_SaveEData(tag, key, const_cast<uint8_t*>(bytes.data()), 24, 0x19000000), 1);
  };
  // Two incidents of item 4, with flags 0x4800 and 0x4000.
  testhost::PutRecord(tag, {4, 0}, record(1, 0x4800));
  testhost::PutRecord(tag, {4, 1}, record(2, 0x4000));

  // Part 1's save keeps its own 0x4000 bit, here cleared; parts 0 and 2 see the new position with
  // the document's 0x4000.
  save(1, 1, record(3, 0));
  EXPECT_EQ(load(1, 1), std::pair(uint16_t{3}, uint16_t{0}));
  EXPECT_EQ(load(0, 1), std::pair(uint16_t{3}, uint16_t{0x4000})) << "the rest is linked";
  EXPECT_EQ(load(2, 1), std::pair(uint16_t{3}, uint16_t{0x4000}));
  save(0, 1, record(5, 0x4800));
  // When part 0 saves flags 0x4800, part 1 takes the rest but keeps its cleared 0x4000 bit: 0x4800
  // & ~0x4000 = 0x0800.
  EXPECT_EQ(load(1, 1), std::pair(uint16_t{5}, uint16_t{0x0800})) << "part 1 keeps its flag";
  EXPECT_EQ(load(2, 1), std::pair(uint16_t{5}, uint16_t{0x4800}));
  FX_SetCurrentPartID(1);
  uint8_t next[8] = {4, 0};
  RecordBytes seen(24, 0);
  uint32_t size = 24;
  // Walking on from incident 0 in part 1 answers incident 1 with part 1's flags.
  ASSERT_EQ(FX_NextEData(tag, next, seen.data(), &size, 0x19000000), 1);
  EXPECT_EQ(GetRecordWord(seen.data(), 10), 0x0800) << "the next record as the part sees it";

  // The part's copy follows its record down when an earlier incident goes, and goes with it.
  FX_SetCurrentPartID(0);
  uint8_t first[8] = {4, 0};
  // Deleting incident 0 in part 0 moves the document's incident 1 down to 0, and part 1's copy
  // moves with it.
  ASSERT_EQ(FX_DeleteEData(tag, first, 0x19000000), 1);
  EXPECT_EQ(load(1, 0), std::pair(uint16_t{5}, uint16_t{0x0800}));
  EXPECT_EQ(testhost::WriteDocument().find("record SODY 4,1"), std::string::npos);
  FX_SetCurrentPartID(2);
  // Deleting the record in part 2 also removes part 1's copy from the snapshot.
  ASSERT_EQ(FX_DeleteEData(tag, first, 0x19000000), 1);
  EXPECT_TRUE(testhost::SnapshotRecords().count({1, 1, tag, {4, 0}}) == 0);
}

// A measure is the document's; a part that saves it keeps its own layout words: its width and
// the spaces around its barlines.
TEST_F(ScoreModel, MeasuresAreLinkedAndEachPartKeepsItsLayoutWords) {
  // Both host versions are run from a reset store, since the measure record's layout follows
  // gHostVersion.
  for (const uint32_t host : {0x11000000u, 0x19000000u}) {
    SCOPED_TRACE(host);
    testhost::Reset();
    gHostVersion = host;
    for (int16_t id : {0, 1, 2}) scorebuilder::PutPart(id);
    scorebuilder::PutMeasures(2);
    // Loads measure 1 through FCMeasure in the given part, sets the width, the two spaces and the
    // beats, and saves it.
    const auto save = [](int16_t part, uint16_t width, int16_t before, int16_t after, int16_t beats) {
      FX_SetCurrentPartID(part);
      FCMeasure measure;
      ASSERT_TRUE(measure.LoadItem(1));
      measure.SetWidth(width);
      measure.SetSpaceBefore(before);
      measure.SetSpaceAfter(after);
      measure.GetTimeSignature()->SetBeats(beats);
      ASSERT_TRUE(measure.Save());
    };
    const auto seen = [](int16_t part) {
      FX_SetCurrentPartID(part);
      FCMeasure measure;
      EXPECT_TRUE(measure.LoadItem(1));
      return std::vector<int32_t>{measure.GetWidth(), measure.GetSpaceBefore(), measure.GetSpaceAfter(),
                                  measure.GetTimeSignature()->GetBeats()};
    };
    // Part 1's save makes its own width and spaces; the other parts keep 0 for these but share the
    // beats.
    save(1, 100, -30, -40, 3);
    EXPECT_EQ(seen(1), (std::vector<int32_t>{100, -30, -40, 3}));
    EXPECT_EQ(seen(0), (std::vector<int32_t>{0, 0, 0, 3})) << "the rest is linked";
    EXPECT_EQ(seen(2), (std::vector<int32_t>{0, 0, 0, 3}));
    save(0, 200, 5, 6, 2);
    // Part 0's save reaches part 2, which has no copy of its own, while part 1 keeps 100, -30, -40
    // and takes only the beats.
    EXPECT_EQ(seen(1), (std::vector<int32_t>{100, -30, -40, 2})) << "part 1 keeps its layout";
    EXPECT_EQ(seen(2), (std::vector<int32_t>{200, 5, 6, 2}));
    FX_SetCurrentPartID(0);

    // The part's copy is written, and read back, as a line of that part: a measure line, or
    // a record line for the older layout, which measure lines do not write.
    const std::string text = testhost::WriteDocument();
    // Part 1's copy is written as a record SOMS line below host 0x12000000, and as a measure line
    // otherwise.
    EXPECT_NE(text.find(host < 0x12000000 ? "record SOMS 1 part 1 = 100 " : "measure 1 part 1 +0=100 "), std::string::npos)
        << text;
    // Part 2 never saved, so no line names it.
    EXPECT_EQ(text.find("part 2 "), std::string::npos) << text;
    // Reading back the written text and writing it again gives the same text.
    EXPECT_EQ(testhost::CanonicalDocument(text), text);
  }
}

TEST_F(ScoreModel, UndoPutsBackThePartsRecords) {
  scorebuilder::PutPart(0);
  scorebuilder::PutPart(2);
  testhost::SetCurrentPart(2);
  // Put while part 2 is current, so the record belongs to part 2.
  testhost::PutRecord(Tag("SOSS"), {1}, {1});
  const testhost::RecordSnapshot before = testhost::SnapshotRecords();
  FX_StartFinaleEdit("layout");
  uint8_t key[8] = {1};
  uint8_t data[1] = {7};
  // Overwrites part 2's record, then saves in part 0, which creates there; cancelling must undo
  // both.
  FX_SaveEData(Tag("SOSS"), key, data, 1, 0x19000000);
  FX_SetCurrentPartID(0);
  FX_SaveEData(Tag("SOSS"), key, data, 1, 0x19000000);
  FX_CancelFinaleEdit();
  EXPECT_EQ(testhost::SnapshotRecords(), before);
}

TEST_F(ScoreModel, EachDocumentHasItsOwnSelectionAndPartInView) {
  scorebuilder::PutMeasures(2);
  scorebuilder::PutStaffList({1, 2});
  uint8_t outputs[3][20];
  // Filled with 0xAB, so untouched bytes show which bytes each call writes.
  std::memset(outputs, 0xAB, sizeof outputs);
  // With nothing selected, the call answers 0; it still writes eight bytes to the first output.
  EXPECT_EQ(FX_GetCurERegions(outputs[0], outputs[1], outputs[2]), 0);
  EXPECT_EQ(outputs[0][7], 0);
  EXPECT_EQ(outputs[0][8], 0xAB) << "eight bytes only";
  // The third output is the whole document: it ends at measure 2 on slot 2, the last of the two
  // listed staves, with 0x7FFFFFFF as the long at offset 16.
  EXPECT_EQ(GetRecordWord(outputs[2], 14), 2) << "the whole document ends at measure 2";
  EXPECT_EQ(GetRecordWord(outputs[2], 12), 2) << "on slot 2";
  EXPECT_EQ(GetRecordLong(outputs[2], 16), 0x7FFFFFFFu);

  const Region selected{0, 1, 1, 0, 0, 2, 2, 1023};
  testhost::SetSelection(selected);
  // With a selection the answer is 1; the null outputs are skipped, and the selection's last
  // field, 1023, appears as the long at offset 16.
  EXPECT_EQ(FX_GetCurERegions(nullptr, outputs[1], nullptr), 1);
  EXPECT_EQ(GetRecordLong(outputs[1], 16), 1023u);

  testhost::SetCurrentDocument(2);
  // Document 2 starts with no selection, and its whole document is the empty region because it has
  // no measures.
  EXPECT_FALSE(testhost::Selection());
  EXPECT_EQ(testhost::WholeDocument(), Region{}) << "no measures in document 2";
  // Setting the region in document 2 gives it its own selection; document 1's stays as it was.
  FX_SetCurERegion(outputs[1]);
  EXPECT_EQ(testhost::Selection(), selected);
  testhost::SetCurrentDocument(1);
  EXPECT_EQ(testhost::Selection(), selected);
}

}  // namespace
