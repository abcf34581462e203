// Smart shapes with their measure marks, entry marks and centre shapes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fcbytes.h"
#include "fcmeasure.h"
#include "fcnoteentry.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/records.h"
#include "testrecords.h"

namespace {

using testrecords::StoredRecord;

using testhost::RecordBytes;
using testhost::RecordKey;
using testhost::Tag;

// The tests key these records as follows: shapes by shape number; measure marks by measure first;
// entry marks by entry number and incident; centre shapes by shape number, centre number and 0.
constexpr uint32_t kSmartShapeTag = 0x4F085378;
constexpr uint32_t kMarkTag = 0x6F744D78;   // 'otMx'
constexpr uint32_t kEntryMarkTag = 0x65644578;  // 'edEx'
constexpr uint32_t kCentreTag = 0x44034378;

// Shape number and centre number of each measure mark, in key order.
std::vector<std::vector<int64_t>> Marks() {
  // Each row is {measure, shape, centre}: the measure comes from the first key part, and the shape
  // and centre numbers from the words at offsets 0 and 2 of the mark.
  std::vector<std::vector<int64_t>> out;
  for (const RecordKey& key : testhost::RecordKeys(kMarkTag)) {
    const RecordBytes bytes = StoredRecord(kMarkTag, key);
    out.push_back({key[0], GetRecordWord(bytes.data(), 0), GetRecordWord(bytes.data(), 2)});
  }
  return out;
}

class SmartShape : public HostTest {
 protected:
  // Builds a zeroed 146-byte entry record with the entry number as the long at offset 0. The
  // fixture keeps both the buffer and the entry, so the returned pointer stays valid for the whole
  // test.
  FCNoteEntry* Entry(uint32_t number) {
    records.emplace_back(new uint8_t[146]());
    SetRecordLong(records.back().get(), 0, number);
    entries.emplace_back(new FCNoteEntry(records.back().get(), nullptr, nullptr));
    return entries.back().get();
  }
  // Reads the word at offset 12 of the entry's record. The record starts at zero, so any bit found
  // here was set by the code under test.
  static uint16_t Flags2(FCNoteEntry* entry) { return GetRecordWord(entry->GetEntryRecord(), 12); }

  // A shape from the start to the end measure, not attached to entries.
  static void Span(FCSmartShape* shape, uint16_t first, uint16_t last) {
    shape->GetStartSegment()->SetMeasure(first);
    shape->GetEndSegment()->SetMeasure(last);
  }

  // records is declared before entries, so the entries are destroyed first, while the record bytes
  // they point at still exist.
  std::vector<std::unique_ptr<uint8_t[]>> records;
  std::vector<std::unique_ptr<FCNoteEntry>> entries;
};

TEST_F(SmartShape, ANewShapeAndItsTwoEnds) {
  FCSmartShape shape;
  EXPECT_EQ(shape.ClassID(), 87);
  EXPECT_EQ(shape.GetLoadedSize(), 92u);
  EXPECT_EQ(shape.GetFlags(), 0x00000200u);
  FCSmartShapeSegment* start = shape.GetStartSegment();
  EXPECT_EQ(shape.GetStartSegment(), start) << "made once";
  EXPECT_TRUE(start->IsStart());
  EXPECT_FALSE(shape.GetEndSegment()->IsStart());
  start->SetStaff(3);
  start->SetMeasurePos(0x10002);
  shape.GetEndSegment()->SetMeasure(9);
  // The segment setters write straight into the shape's bytes: staff at offset 6, measure position
  // at 10 and end measure at 38.
  const std::vector<uint8_t> bytes = testrecords::BytesOf(&shape);
  EXPECT_EQ(GetRecordWord(bytes.data(), 6), 3);
  EXPECT_EQ(GetRecordLong(bytes.data(), 10), 0x10002u);
  EXPECT_EQ(GetRecordWord(bytes.data(), 38), 9);

  // Loading another record into the shape changes what its ends show.
  RecordBytes other(92, 0);
  SetRecordWord(other.data(), 8, 5);
  ASSERT_TRUE(testhost::PutRecord(kSmartShapeTag, {4}, other));
  // start was taken before the load and now shows the new record's measure, so segments read the
  // shape's current bytes rather than a copy.
  ASSERT_TRUE(shape.LoadItem(4));
  EXPECT_EQ(start->GetMeasure(), 5);
  EXPECT_STREQ(start->ClassName(), "FCSmartShapeSegment");
}

TEST_F(SmartShape, SpanningSeveralMeasuresMakesMarksAndCentreShapes) {
  scorebuilder::PutMeasures(7);
  FCSmartShape shape;
  shape.SetShapeType(2);
  Span(&shape, 3, 6);
  // Saving with no entries gives the shape number 1 and a 92-byte record.
  ASSERT_TRUE(shape.SaveNewWithMarks(nullptr, nullptr));
  EXPECT_EQ(shape.GetItemNo(), 1);
  EXPECT_EQ(StoredRecord(kSmartShapeTag, {1}).size(), 92u);
  EXPECT_EQ(testhost::CallsOf("FX_CreateEData").front().version, 0x19000000u);
  // Measure, shape, centre number.
  EXPECT_EQ(Marks(), (std::vector<std::vector<int64_t>>{{3, 1, 0}, {4, 1, 1}, {5, 1, 2}, {6, 1, 0}}));
  EXPECT_EQ(testhost::RecordKeys(kCentreTag), (std::vector<RecordKey>{{1, 1, 0}, {1, 2, 0}}));
  EXPECT_EQ(testhost::GetRecord(kCentreTag, {1, 1, 0}), RecordBytes(22, 0));
  // The flag is set on exactly the measures the shape spans.
  for (int16_t m = 1; m <= 7; ++m) {
    FCMeasure measure;
    ASSERT_TRUE(measure.LoadItem(static_cast<uint16_t>(m)));
    EXPECT_EQ(measure.GetHasSmartShapes(), m >= 3 && m <= 6) << m;
  }

  FCSmartShape second;
  Span(&second, 5, 5);
  ASSERT_TRUE(second.SaveNewWithMarks(nullptr, nullptr));
  // Rows come in key order, so the second shape's mark in measure 5 follows the first shape's.
  EXPECT_EQ(Marks(), (std::vector<std::vector<int64_t>>{{3, 1, 0}, {4, 1, 1}, {5, 1, 2}, {5, 2, 0}, {6, 1, 0}}))
      << "one mark, no centre shape";
  EXPECT_EQ(testhost::RecordKeys(kCentreTag).size(), 2u);

  FCSmartShapeMeasureMarks marks;
  // Measure 5 holds both marks: the first shape's with centre 2, then the second shape's.
  ASSERT_EQ(marks.LoadAllForItem(5), 2);
  EXPECT_EQ(marks.GetItemAt(0)->GetCentreNumber(), 2);
  EXPECT_EQ(marks.GetItemAt(1)->GetShapeNumber(), 2);
}

// What the task must show: a shape over several measures deleted with nothing left.
TEST_F(SmartShape, DeletedWithAllItsMarksAndCentreShapes) {
  scorebuilder::PutMeasures(5);
  FCNoteEntry* start = Entry(70);
  FCNoteEntry* end = Entry(71);
  FCSmartShape shape;
  shape.SetFlags(0x60008201);
  Span(&shape, 2, 5);
  ASSERT_TRUE(shape.SaveNewWithMarks(start, end));
  EXPECT_EQ(testhost::RecordKeys(kEntryMarkTag), (std::vector<RecordKey>{{70, 0}, {71, 0}}));
  EXPECT_EQ(Flags2(start), FCSmartShapeEntryMark::kEntryFlag2);
  EXPECT_EQ(Flags2(end), FCSmartShapeEntryMark::kEntryFlag2);
  // The start segment takes its entry number from the start entry passed to the save.
  EXPECT_EQ(shape.GetStartSegment()->GetEntryNumber(), 70u);

  // Another shape in the same places stays.
  FCSmartShape other;
  other.SetFlags(FCSmartShape::kEntryAttached);
  Span(&other, 3, 3);
  // The second shape marks entry 70 and measure 3, both of which the first shape also uses.
  ASSERT_TRUE(other.SaveNewWithMarks(start, nullptr));

  FCSmartShape loaded;
  ASSERT_TRUE(loaded.LoadItem(1));
  // Its centre shapes are found even though nobody loaded them.
  ASSERT_TRUE(loaded.DeleteWithMarks());
  EXPECT_TRUE(testhost::RecordKeys(kCentreTag).empty());
  // Of the measure marks, only the second shape's in measure 3 remains. Its entry mark is now the
  // only one for entry 70 and is found at incident 0.
  EXPECT_EQ(Marks(), (std::vector<std::vector<int64_t>>{{3, 2, 0}}));
  EXPECT_EQ(testhost::RecordKeys(kEntryMarkTag), (std::vector<RecordKey>{{70, 0}}));
  EXPECT_EQ(GetRecordWord(StoredRecord(kEntryMarkTag, {70, 0}).data(), 0), 2) << "the other shape's";
  // Only shape record 2 is left, and the deleted shape's centre list is empty.
  EXPECT_EQ(testhost::RecordKeys(kSmartShapeTag), (std::vector<RecordKey>{{2}}));
  EXPECT_EQ(loaded.GetCenterShapes()->GetCount(), 0);

  // Measure 3 keeps the other shape's mark, and with it its flag; the others lost theirs.
  auto flagged = [] {
    std::vector<uint16_t> measures;
    for (uint16_t m = 1; m <= 5; ++m) {
      FCMeasure measure;
      if (measure.LoadItem(m) && measure.GetHasSmartShapes()) measures.push_back(m);
    }
    return measures;
  };
  // Measures 2, 4 and 5 lose their flag; measure 3 keeps it because a mark still lies there.
  EXPECT_EQ(flagged(), std::vector<uint16_t>{3});

  FCSmartShape last;
  ASSERT_TRUE(last.LoadItem(2));
  ASSERT_TRUE(last.DeleteWithMarks());
  // Only the measures are left, none of them flagged.
  for (const auto& [id, bytes] : testhost::SnapshotRecords()) EXPECT_EQ(std::get<2>(id), Tag("SOMS"));
  EXPECT_EQ(testhost::RecordKeys(Tag("SOMS")).size(), 5u);
  EXPECT_EQ(flagged(), std::vector<uint16_t>());
}

// A measure whose flag cannot be taken off fails the deletion; the marks are gone all the same.
TEST_F(SmartShape, ARefusedMeasureSaveFailsTheDeletion) {
  scorebuilder::PutMeasures(2);
  FCSmartShape shape;
  Span(&shape, 1, 2);
  ASSERT_TRUE(shape.SaveNewWithMarks(nullptr, nullptr));
  // Refusing saves of measure records makes taking the flag off fail.
  testhost::RefuseRecordCall(testhost::RecordCall::kSave, Tag("SOMS"));
  EXPECT_FALSE(shape.DeleteWithMarks());
  EXPECT_TRUE(testhost::RecordKeys(kMarkTag).empty());
}

TEST_F(SmartShape, MarksBehindAGapAreFoundAndDeleted) {
  // With incident gaps switched on in the test host, both shapes are still found and deleted
  // completely.
  testhost::SetIncidentGaps(true);
  FCNoteEntry* entry = Entry(5);
  for (int i = 0; i < 2; ++i) {
    FCSmartShape shape;
    shape.SetFlags(FCSmartShape::kEntryAttached);
    Span(&shape, 1, 3);
    // Both shapes attach to entry 5 and span measures 1 to 3, so each of those places holds marks
    // of both.
    ASSERT_TRUE(shape.SaveNewWithMarks(entry, nullptr));
  }
  for (uint16_t number : {1, 2}) {
    FCSmartShape shape;
    ASSERT_TRUE(shape.LoadItem(number));
    ASSERT_TRUE(shape.DeleteWithMarks());
  }
  EXPECT_TRUE(testhost::SnapshotRecords().empty());
}

TEST_F(SmartShape, AShapeFromAnEntryToItselfMarksItTwice) {
  FCNoteEntry* entry = Entry(12);
  FCSmartShape shape;
  shape.SetFlags(FCSmartShape::kEntryAttached);
  Span(&shape, 1, 1);
  ASSERT_TRUE(shape.SaveNewWithMarks(entry, entry));
  // The one entry gets two marks, at incidents 0 and 1, one for each end.
  EXPECT_EQ(testhost::RecordKeys(kEntryMarkTag), (std::vector<RecordKey>{{12, 0}, {12, 1}}));
  FCSmartShapeEntryMarks marks(entry);
  ASSERT_EQ(marks.LoadAll(), 2);
  // Both marks name shape 1.
  EXPECT_EQ(marks.GetItemAt(1)->GetShapeNumber(), 1);
  ASSERT_TRUE(shape.DeleteWithMarks());
  EXPECT_TRUE(testhost::SnapshotRecords().empty());
  EXPECT_EQ(Flags2(entry), FCSmartShapeEntryMark::kEntryFlag2) << "the entry's bit is not cleared";
}

TEST_F(SmartShape, MarksThatCannotBeMadeAreReported) {
  struct Case {
    uint32_t refusedTag;
    bool withEntries;
  };
  const Case cases[] = {{kMarkTag, false}, {kCentreTag, false}, {kEntryMarkTag, true}};
  for (const Case& c : cases) {
    // Each case starts from an empty store with no refusal left over from the last case, with the
    // bindings reset onto the test host.
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
    testhost::RefuseRecordCall(testhost::RecordCall::kCreate, c.refusedTag);
    FCSmartShape shape;
    Span(&shape, 1, 3);
    FCNoteEntry* entry = c.withEntries ? Entry(5) : nullptr;
    // Refusing the creation of one kind of record makes the whole save fail.
    EXPECT_FALSE(shape.SaveNewWithMarks(entry, entry)) << std::hex << c.refusedTag;
    EXPECT_TRUE(testhost::GetRecord(kSmartShapeTag, {1}).has_value()) << "the shape itself was made";
    // No centre shape is left that no mark names.
    for (const RecordKey& key : testhost::RecordKeys(kCentreTag)) {
      bool named = false;
      // key[1] of a centre record is its centre number, matched against the centre column of each
      // mark row.
      for (const auto& mark : Marks()) named |= mark[2] == key[1];
      EXPECT_TRUE(named) << key[1];
    }
  }
  // This refusal is added on top of the last case's. Now the shape record itself cannot be made,
  // so saving fails.
  testhost::RefuseRecordCall(testhost::RecordCall::kCreate, kSmartShapeTag);
  FCSmartShape shape;
  EXPECT_FALSE(shape.SaveNewWithMarks(nullptr, nullptr));
}

TEST_F(SmartShape, SegmentsNameEntries) {
  FCNoteEntry* entry = Entry(33);
  FCSmartShape shape;
  // Setting an end's entry takes the entry's number and sets the tested bit in the entry's record.
  shape.GetEndSegment()->SetNoteEntry(entry);
  EXPECT_EQ(shape.GetEndSegment()->GetEntryNumber(), 33u);
  EXPECT_EQ(Flags2(entry), FCSmartShapeEntryMark::kEntryFlag2);
  shape.GetEndSegment()->SetNoteEntry(nullptr);
  // A null entry clears the number back to 0.
  EXPECT_EQ(shape.GetEndSegment()->GetEntryNumber(), 0u);
  FCNoteEntry noRecord(nullptr, nullptr, nullptr);
  shape.GetStartSegment()->SetMeasurePos(100);
  shape.GetStartSegment()->SetNoteEntry(&noRecord);
  // An entry with no record gives no number, so the segment reads 0.
  EXPECT_EQ(shape.GetStartSegment()->GetEntryNumber(), 0u);
}

TEST_F(SmartShape, LoadAllTakesTheMarksOfEveryMeasureInOrder) {
  FCSmartShapeMeasureMarks marks;
  // With no measures there are no marks to load.
  EXPECT_EQ(marks.LoadAll(), 0) << "no measures";
  scorebuilder::PutMeasures(4);
  FCSmartShape wide;
  Span(&wide, 2, 4);
  ASSERT_TRUE(wide.SaveNewWithMarks(nullptr, nullptr));
  FCSmartShape narrow;
  Span(&narrow, 1, 1);
  ASSERT_TRUE(narrow.SaveNewWithMarks(nullptr, nullptr));
  // Marks come in measure order: measure 1 holds the narrow shape 2, and measures 2 to 4 hold the
  // wide shape 1.
  ASSERT_EQ(marks.LoadAll(), 4);
  const uint16_t shapes[] = {2, 1, 1, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(marks.GetItemAt(i)->GetShapeNumber(), shapes[i]) << i;
  marks.RemoveDuplicateShapes();
  // The three marks of shape 1 collapse to one.
  EXPECT_EQ(marks.GetCount(), 2);
}

TEST_F(SmartShape, RemoveDuplicateShapesKeepsTheFirstMarkOfEach) {
  FCSmartShapeMeasureMarks marks;
  // The marks are added by hand, with no records behind them.
  for (uint16_t shape : {4, 7, 4, 9, 7}) {
    auto* mark = new FCSmartShapeMeasureMark;
    mark->SetShapeNumber(shape);
    marks.Add(mark);
  }
  marks.RemoveDuplicateShapes();
  // Order of first appearance is kept: 4, 7, 9.
  ASSERT_EQ(marks.GetCount(), 3);
  EXPECT_EQ(marks.GetItemAt(0)->GetShapeNumber(), 4);
  EXPECT_EQ(marks.GetItemAt(1)->GetShapeNumber(), 7);
  EXPECT_EQ(marks.GetItemAt(2)->GetShapeNumber(), 9);
}

TEST_F(SmartShape, CentreShapesAreLoadedFromTheMarks) {
  FCSmartShape shape;
  Span(&shape, 1, 4);
  ASSERT_TRUE(shape.SaveNewWithMarks(nullptr, nullptr));
  // A shape over measures 1 to 4 has centre shapes in 2 and 3, built from its measure marks. Item
  // 1 is the second, with centre number 2; it counts as loaded, yet LoadFirst finds nothing.
  shape.LoadCenterShapes();
  ASSERT_EQ(shape.GetCenterShapes()->GetCount(), 2);
  auto* centre = static_cast<FCCenterSmartShape*>(shape.GetCenterShapes()->GetItemAt(1));
  EXPECT_EQ(centre->GetShapeNumber(), 1);
  EXPECT_EQ(centre->GetCentreNumber(), 2);
  EXPECT_TRUE(centre->IsLoaded());
  EXPECT_FALSE(centre->LoadFirst());
}

}  // namespace
