// Shape definitions built from instructions and read back in each host layout, the checks that
// keep a malformed record from being read past its end, measure metrics and size preferences.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fcbytes.h"
#include "fccellmetrics.h"
#include "fcshapedef.h"
#include "fcsizeprefs.h"
#include "hostfixture.h"
#include "optionrecords.h"
#include "testhost/records.h"

namespace {

// Tags of the shape record and of the storage record that accompanies each shape number.
constexpr uint32_t kShapeTag = testhost::Tag("SOSD");
constexpr uint32_t kStorageTag = testhost::Tag("otSD");

class ShapeDef : public HostTest {};

// Returns a heap instruction with one data slot per value, set in order, ready for a list's Add.
FCShapeDefInstruction* Instruction(int32_t tag, std::vector<int32_t> values) {
  auto* instruction = new FCShapeDefInstruction(tag, static_cast<int32_t>(values.size()), nullptr);
  for (size_t i = 0; i < values.size(); ++i) instruction->SetDataValue(static_cast<int32_t>(i), values[i]);
  return instruction;
}

// A start, a line and the end: 11 + 2 data items.
void FillLine(FCShapeDefInstructions* list) {
  auto* start = new FCShapeDefInstruction;
  // After loading, this start returns 7 from data index 3.
  start->SetToStart(7, 8, -4);
  list->Add(start);
  list->Add(Instruction(FCShapeDefInstruction::kRelativeLine, {30, -12}));
  auto* end = new FCShapeDefInstruction;
  end->SetToEnd();
  list->Add(end);
}

// Creates the shape as the host's next shape; its number.
uint16_t CreateLine() {
  FCShapeDefInstructions list;
  FillLine(&list);
  FCShapeDef shape;
  // EXPECT rather than ASSERT, so a failure is recorded but the helper still returns the number it
  // has.
  EXPECT_TRUE(shape.CreateFromInstructions(&list));
  EXPECT_TRUE(shape.SaveNew());
  return shape.GetItemNo();
}

// Per host version: the header size in bytes, the bytes per data item, the offset of the
// instruction count, and the version that FX_CreateEData receives.
struct ShapeLayout {
  uint32_t hostVersion;
  uint32_t header;
  uint32_t itemSize;
  uint32_t countOffset;
  uint32_t recordVersion;
};

TEST_F(ShapeDef, InstructionsAreBuiltAndReadBackInEachHostLayout) {
  // The 0x11000000 host uses a 66-byte header and 9-byte items. The 0x12000000 host keeps that
  // header but uses 13-byte items, and 0x12020000 uses a 132-byte header, 14-byte items and its
  // own version for the record.
  for (const ShapeLayout& layout : {ShapeLayout{0x11000000, 66, 9, 58, 0x0F000000}, ShapeLayout{0x12000000, 66, 13, 58, 0x0F000000},
                               ShapeLayout{0x12020000, 132, 14, 124, 0x12020000}}) {
    SCOPED_TRACE(layout.hostVersion);
    testhost::Reset();
    gHostVersion = layout.hostVersion;
    const uint16_t number = CreateLine();
    ASSERT_EQ(number, 1);
    const auto call = testhost::CallsOf("FX_CreateEData").back();
    EXPECT_EQ(call.version, layout.recordVersion);
    const auto record = testhost::GetRecord(kShapeTag, {1});
    ASSERT_TRUE(record);
    // Header, three 8-byte entries, then 13 items. For the first layout that is 66 + 24 + 117 =
    // 207 bytes.
    ASSERT_EQ(record->size(), layout.header + 3 * 8 + 13 * layout.itemSize);
    // The first byte is 4 in the 66-byte layout and 0 in the 132-byte one.
    EXPECT_EQ((*record)[0], layout.header == 66 ? 4 : 0);
    // The two longs before the count give where the entries start (right after the header) and
    // where the data starts (24 bytes later). Then come 3 instructions and 13 data items.
    EXPECT_EQ(GetRecordLong(record->data(), layout.countOffset - 8), layout.header);
    EXPECT_EQ(GetRecordLong(record->data(), layout.countOffset - 4), layout.header + 24);
    EXPECT_EQ(GetRecordLong(record->data(), layout.countOffset), 3u);
    EXPECT_EQ(GetRecordLong(record->data(), layout.countOffset + 4), 13u);
    // The line's entry: tag, 2, its two items from index 11.
    const uint8_t* line = record->data() + layout.header + 8;
    EXPECT_EQ(GetRecordWord(line, 0), 0x726C);
    EXPECT_EQ(line[2], 2);
    EXPECT_EQ(line[3], 2);
    EXPECT_EQ(GetRecordWord(line, 4), 11);
    // Its first item carries the number as floating point too.
    const uint8_t* item = record->data() + layout.header + 24 + 11 * layout.itemSize;
    if (layout.itemSize == 9) {
      float value;
      std::memcpy(&value, item, sizeof value);
      EXPECT_EQ(value, 30.0f);
      EXPECT_EQ(GetRecordLong(item, 4), 30u);
    } else {
      double value;
      std::memcpy(&value, item, sizeof value);
      EXPECT_EQ(value, 30.0);
      EXPECT_EQ(GetRecordLong(item, 8), 30u);
    }

    FCShapeDef shape;
    ASSERT_TRUE(shape.LoadItem(number));
    EXPECT_FALSE(shape.IsEmptyForm());
    FCShapeDefInstructions expected;
    FillLine(&expected);
    FCShapeDefInstructions* loaded = shape.CreateInstructions();
    ASSERT_EQ(loaded->GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(loaded->GetItemAt(i)->IsEqual(expected.GetItemAt(i))) << i;
    EXPECT_EQ(loaded->GetItemAt(0)->GetDataValue(3, -1), 7);
    delete loaded;
    // Indices out of range give tag 0, a data count of -1 and a null data pointer, instead of
    // reading outside the record.
    EXPECT_EQ(shape.GetInstructionTag(3), 0);
    EXPECT_EQ(shape.GetInstructionDataCount(-1), -1);
    EXPECT_EQ(shape.GetInstructionData(3), nullptr);
  }
}

TEST_F(ShapeDef, ANewShapeTakesANumberAboveEveryShapeAndCompanion) {
  // A storage record numbered 4 with no shape record still reserves the number, so the next shapes
  // get 5 and then 6.
  ASSERT_TRUE(testhost::PutRecord(kStorageTag, {4, 0}, testhost::RecordBytes(66, 0)));
  EXPECT_EQ(CreateLine(), 5);
  EXPECT_EQ(CreateLine(), 6);
  // Saving a new shape also writes its storage record under the same number.
  EXPECT_TRUE(testhost::GetRecord(kStorageTag, {6, 0}));
}

TEST_F(ShapeDef, OneInstructionWithoutDataIsTheHeaderAndOneEntry) {
  // One instruction with no data gives the header plus one 8-byte entry: 74 bytes in the older
  // layout and 140 in the newer one.
  for (const auto& [version, size] : {std::pair<uint32_t, uint64_t>{0x12000000, 66 + 8}, {0x12020000, 132 + 8}}) {
    gHostVersion = version;
    FCShapeDefInstructions list;
    list.Add(new FCShapeDefInstruction);
    FCShapeDef shape;
    ASSERT_TRUE(shape.CreateFromInstructions(&list));
    EXPECT_EQ(shape.GetLoadedSize(), size);
    EXPECT_EQ(shape.GetInstructionTag(0), FCShapeDefInstruction::kEmpty);
  }
  FCShapeDefInstructions empty;
  FCShapeDef shape;
  // An empty list creates no shape.
  EXPECT_FALSE(shape.CreateFromInstructions(&empty));
}

TEST_F(ShapeDef, ACompanionWithNothingButWordsOneAndTwoIsTheEmptyForm) {
  testhost::RecordBytes storage(66, 0);
  // Only the words at byte offsets 2 and 4 are set; the one at 4 is what GetStorageWord returns.
  SetRecordWord(storage.data(), 2, 7);
  SetRecordWord(storage.data(), 4, 9);
  ASSERT_TRUE(testhost::PutRecord(kStorageTag, {3, 0}, storage));
  FCShapeDef shape;
  ASSERT_TRUE(shape.LoadItem(3));
  EXPECT_TRUE(shape.IsEmptyForm());
  EXPECT_EQ(shape.GetCustomTag(), kStorageTag);
  EXPECT_EQ(shape.GetStorageWord(), 9);
  EXPECT_EQ(shape.GetInstructionCount(), 0);
  FCShapeDefInstructions* list = shape.CreateInstructions();
  EXPECT_EQ(list->GetCount(), 0);
  delete list;

  // Another word set: the shape record itself is loaded, and there is none.
  SetRecordWord(storage.data(), 8, 1);
  ASSERT_TRUE(testhost::PutRecord(kStorageTag, {3, 0}, storage));
  EXPECT_FALSE(shape.LoadItem(3));
  EXPECT_FALSE(shape.LoadItem(4));
}

TEST_F(ShapeDef, AProtectedShapeIsNotDeleted) {
  const uint16_t number = CreateLine();
  testhost::RecordBytes storage = *testhost::GetRecord(kStorageTag, {number, 0});
  // Setting 0x0008 in the word at offset 4 marks the shape as protected, so DeleteData refuses.
  SetRecordWord(storage.data(), 4, 0x0008);
  ASSERT_TRUE(testhost::PutRecord(kStorageTag, {number, 0}, storage));
  FCShapeDef shape;
  ASSERT_TRUE(shape.LoadItem(number));
  EXPECT_TRUE(shape.IsProtected());
  EXPECT_FALSE(shape.DeleteData());
  SetRecordWord(storage.data(), 4, 0);
  ASSERT_TRUE(testhost::PutRecord(kStorageTag, {number, 0}, storage));
  // The shape is not reloaded, yet the delete now succeeds and the shape record is gone, so the
  // stored word is checked when deleting.
  EXPECT_TRUE(shape.DeleteData());
  EXPECT_FALSE(testhost::GetRecord(kShapeTag, {number}));
}

// Each header or entry field changed so that the tables it names do not fit the record: the
// shape then lists no instructions and reads nothing past the record's end.
TEST_F(ShapeDef, ARecordWhoseTablesDoNotFitListsNoInstructions) {
  gHostVersion = 0x12020000;
  const uint16_t number = CreateLine();
  const testhost::RecordBytes good = *testhost::GetRecord(kShapeTag, {number});
  // A field of width 2 or 4 set to value (width 0: none), the record cut to size (0: kept).
  struct Damage {
    const char* what;
    size_t offset;
    int width;
    uint32_t value;
    size_t size;
  };
  // Offset of the line's entry, right after the 132-byte header and the start's 8-byte entry; the
  // word at +4 is its first data index.
  const size_t lineEntry = 132 + 8;
  // For example, a count of 40 needs 320 bytes of entries, far past the record. The value
  // 0xFFFFFFFF read as signed is -1, and 301 is above the accepted maximum of 300.
  for (const Damage& d : {Damage{"count above 300", 124, 4, 301, 0}, Damage{"negative count", 124, 4, 0xFFFFFFFF, 0},
                          Damage{"count past the table", 124, 4, 40, 0},
                          Damage{"instruction table past the end", 116, 4, 0x7FFFFF00, 0},
                          Damage{"data table past the end", 120, 4, 0x10000, 0},
                          Damage{"first data index past the end", lineEntry + 4, 2, 500, 0},
                          Damage{"last data item cut off", 0, 0, 0, good.size() - 1},
                          Damage{"shorter than its header", 0, 0, 0, 100}}) {
    SCOPED_TRACE(d.what);
    testhost::RecordBytes bytes = good;
    // The record is cut first and then the field is written, and each damage is applied to a fresh
    // copy of the good record.
    if (d.size) bytes.resize(d.size);
    if (d.width == 2) SetRecordWord(bytes.data(), d.offset, static_cast<uint16_t>(d.value));
    if (d.width == 4) SetRecordLong(bytes.data(), d.offset, d.value);
    ASSERT_TRUE(testhost::PutRecord(kShapeTag, {number}, bytes));
    FCShapeDef shape;
    ASSERT_TRUE(shape.LoadItem(number));
    // A count of -1 marks the tables as unusable, so every accessor returns its empty value.
    EXPECT_EQ(shape.GetInstructionCount(), -1);
    EXPECT_EQ(shape.GetInstructionTag(0), 0);
    EXPECT_EQ(shape.GetInstructionData(0), nullptr);
    FCShapeDefInstructions* list = shape.CreateInstructions();
    EXPECT_EQ(list->GetCount(), 0);
    delete list;
  }
}

class CellMetrics : public HostTest {};

TEST_F(CellMetrics, LoadsTheHostsRecordAndFreesItOnce) {
  ASSERT_TRUE(testhost::PutRecord(testhost::Tag("SOIS"), {1}, testhost::RecordBytes(136, 0)));
  ASSERT_TRUE(testhost::PutRecord(testhost::Tag("SOMS"), {2}, testhost::RecordBytes(30, 0)));
  testhost::SetMeasureMetric(1, 2, 18, 8000);
  {
    FCCellMetrics metrics;
    // Measure 3 has no metrics, so Load fails.
    EXPECT_FALSE(metrics.Load(1, 3, true));
    ASSERT_TRUE(metrics.Load(1, 2, true));
    EXPECT_EQ(metrics.GetLong(18), 8000);
    // The third argument of Load is passed to FX_GetMeasureMetrics as 1 or 0.
    EXPECT_EQ(testhost::CallsOf("FX_GetMeasureMetrics").back().args[3], 1);
    ASSERT_TRUE(metrics.Load(1, 2, false));
    EXPECT_EQ(testhost::CallsOf("FX_GetMeasureMetrics").back().args[3], 0);
    // A second Load frees the metrics it already holds before getting new ones, so one free and
    // one open set remain.
    EXPECT_EQ(testhost::CallsOf("FX_FreeMeasureMetrics").size(), 1u);
    EXPECT_EQ(testhost::OpenMeasureMetrics(), 1);
  }
  // Leaving the scope frees the last set, bringing the total number of frees to two.
  EXPECT_EQ(testhost::OpenMeasureMetrics(), 0);
  EXPECT_EQ(testhost::CallsOf("FX_FreeMeasureMetrics").size(), 2u);

  testhost::SetFunctionPresent("FX_GetMeasureMetrics", false);
  // Rebinds the host functions through the stub's lookup, so the now-missing FX_GetMeasureMetrics
  // is no longer found.
  FXBindingResetForTests(&testhost::Lookup);
  FCCellMetrics absent;
  EXPECT_FALSE(absent.Load(1, 2, true));
  // A failed Load leaves every value reading as 0.
  EXPECT_EQ(absent.GetLong(18), 0);
}

class SizePrefs : public HostTest {};

TEST_F(SizePrefs, AreGatheredFromTheirOptionRecords) {
  // Two option records with different tags are seeded, and the values of both appear in the
  // gathered data checked below.
  optionrecords::PutOption("23", 0, {60});
  optionrecords::PutOption("64", 0, {0, 5});
  FCSizePrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefs(1));
  EXPECT_EQ(prefs.GetDataSize(), 48u);
  EXPECT_EQ(prefs.GetWord(14), 60);
  EXPECT_EQ(prefs.GetWord(18), 5);
}

}  // namespace
