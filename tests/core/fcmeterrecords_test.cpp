// The records the meter tasks keep consistent: measure number regions in the three host
// layouts with their enclosures, measure texts, staff style assignments, distance preferences,
// tempo changes, beat charts and MIDI expressions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fcbeatchart.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcmeasure.h"
#include "fcmeasurenumberregion.h"
#include "fcmeasuretext.h"
#include "fcmidiexpression.h"
#include "fcmusicregion.h"
#include "fcprefs.h"
#include "fcstaffstyleassign.h"
#include "fctempoelement.h"
#include "hostfixture.h"
#include "optionrecords.h"
#include "scorebuilder.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "testrecords.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;
using testrecords::StoredRecord;

using MeterRecords = HostTest;

// Each host version has its own record size, data version, four enclosure offsets and start and
// end word offsets. In the oldest layout all four enclosures share offset 70. The shape is read
// from the low four bits of the word at offset 10 inside each enclosure.
TEST_F(MeterRecords, MeasureNumberRegionsInEachHostLayout) {
  const struct {
    uint32_t hostVersion;
    uint32_t size;
    uint32_t version;
    size_t enclosures[4];
    size_t start;
    size_t end;
  } layouts[] = {
      {0x19000000, 350, 0x11000000, {18, 88, 30, 100}, 140, 142},
      {0x11000000, 350, 0x11000000, {18, 88, 30, 100}, 140, 142},
      {0x10000000, 196, 0x0F000200, {18, 84, 30, 96}, 132, 134},
      {0x0E000000, 88, 0x0A000000, {70, 70, 70, 70}, 6, 8},
  };
  for (const auto& l : layouts) {
    // Resetting for each layout keeps the records written under one host version from being loaded
    // under the next.
    testhost::Reset();
    gHostVersion = l.hostVersion;
    RecordBytes stored(l.size, 0);
    SetRecordWord(stored.data(), l.start, 5);
    SetRecordWord(stored.data(), l.end, 9);
    // Each enclosure's shape word is seeded with 0x100 + i, so its low four bits start at i.
    for (int i = 0; i < 4; ++i) SetRecordWord(stored.data(), l.enclosures[i] + 10, static_cast<uint16_t>(0x100 + i));
    ASSERT_TRUE(testhost::PutRecord(Tag("SOMN"), {3}, stored));

    FCMeasureNumberRegion region;
    EXPECT_EQ(region.GetDataSize(), l.size);
    EXPECT_EQ(region.GetEDataVersion(), l.version);
    ASSERT_TRUE(region.LoadItem(3)) << l.hostVersion;
    EXPECT_EQ(region.GetStartMeasure(), 5);
    EXPECT_EQ(region.GetEndMeasureWord(), 9);
    for (int i = 0; i < 4; ++i) {
      FCEnclosure* enclosure = region.GetEnclosure(i);
      // Each enclosure reads bytes inside the region's own record, at that layout's offset, and
      // has no record of its own.
      EXPECT_TRUE(enclosure->PointsIntoOtherRecord());
      EXPECT_EQ(enclosure->GetDataPtr(), static_cast<uint8_t*>(region.GetDataPtr()) + l.enclosures[i]);
    }
    // The last enclosure written wins where they share one record.
    for (int i = 0; i < 4; ++i) region.GetEnclosure(i)->SetShape(static_cast<uint16_t>(1 + i));
    region.SetEndMeasureWord(12);
    ASSERT_TRUE(region.Save());
    const RecordBytes saved = StoredRecord(Tag("SOMN"), {3});
    ASSERT_EQ(saved.size(), l.size);
    EXPECT_EQ(GetRecordWord(saved.data(), l.end), 12);
    for (int i = 0; i < 4; ++i) {
      const uint16_t shape = GetRecordWord(saved.data(), l.enclosures[i] + 10) & 0xF;
      // In the oldest layout all four enclosures are one set of bytes, so each shows 4, the shape
      // written last. In the other layouts each keeps its own 1 + i.
      EXPECT_EQ(shape, l.enclosures[0] == l.enclosures[3] ? 4 : 1 + i) << l.hostVersion << " enclosure " << i;
    }

    // A copy shows the source's enclosures through pointers into its own record.
    std::unique_ptr<__FCBaseData> copy(region.Clone());
    auto* other = static_cast<FCMeasureNumberRegion*>(copy.get());
    // The clone's enclosures are pointed into the clone's own data, at the same offsets as the
    // source's.
    EXPECT_EQ(other->GetEnclosure(1)->GetDataPtr(), static_cast<uint8_t*>(other->GetDataPtr()) + l.enclosures[1]);
    EXPECT_EQ(other->GetEnclosure(1)->GetShape(), region.GetEnclosure(1)->GetShape());
    other->GetEnclosure(1)->SetShape(7);
    // Changing the clone's shape leaves the source's bytes untouched.
    EXPECT_NE(region.GetEnclosure(1)->GetShape(), 7);
  }
}

TEST_F(MeterRecords, AllRegionsOfTheDocument) {
  for (int16_t item : {1, 2, 4}) ASSERT_TRUE(testhost::PutRecord(Tag("SOMN"), {item}, RecordBytes(350, 0)));
  FCMeasureNumberRegions regions;
  // Items 1, 2 and 4 load as three regions, and the third keeps item number 4 despite the gap.
  EXPECT_EQ(regions.LoadAll(), 3);
  EXPECT_EQ(regions.GetItemAt(2)->GetItemNo(), 4);
}

// FCCell(2, 1) is staff 1 in measure 2, so the text's record has key {1, 2, 0}. Saving the first
// text also marks the measure as having texts. Later texts in the same measure leave the measure
// record alone.
TEST_F(MeterRecords, AMeasureTextMarksItsMeasureOnce) {
  scorebuilder::PutMeasures(2);
  FCCell cell(2, 1);
  FCMeasureText text;
  text.SetCell(&cell);
  text.SetMeasurePos(512);
  ASSERT_TRUE(text.SaveNew());
  EXPECT_EQ(GetRecordWord(StoredRecord(Tag("dtmt"), {1, 2, 0}).data(), 2), 512);
  FCMeasure measure;
  ASSERT_TRUE(measure.LoadItem(2));
  EXPECT_TRUE(measure.GetHasMeasureTexts());

  testhost::ClearCalls();
  FCMeasureText second;
  second.SetCell(&cell);
  ASSERT_TRUE(second.SaveNew());
  // No save during the second text touches the measure record, because the measure is already
  // marked.
  for (const testhost::Call& call : testhost::CallsOf("FX_SaveEData")) {
    EXPECT_NE(static_cast<uint32_t>(call.args[0]), Tag("SOMS")) << "the measure was marked already";
  }

  FCMeasureTexts texts;
  EXPECT_EQ(texts.LoadAllInCell(&cell), 2);
  FCMeasureText unbound;
  // A text with no cell has no measure to mark, so marking reports success.
  EXPECT_TRUE(unbound.MarkMeasure()) << "nothing to mark without a cell";

  // A mark the host refuses fails the text, which goes again.
  scorebuilder::PutMeasures(3);
  FCCell third(3, 1);
  FCMeasureText refused;
  refused.SetCell(&third);
  testhost::RefuseRecordCall(testhost::RecordCall::kSave, Tag("SOMS"));
  EXPECT_FALSE(refused.SaveNew());
  // When the host refuses the measure mark, SaveNew fails and no text record stays in the cell.
  EXPECT_EQ(texts.LoadAllInCell(&third), 0);
}

// The region covers staves 1 and 2, from position 512 in measure 5 to 1024 in measure 6. An
// assignment counts as in only if its staff is in those slots and its span overlaps. An end
// exactly at 5:512 still touches the region, while one at 5:0 does not.
TEST_F(MeterRecords, StaffStyleAssignmentsInARegion) {
  scorebuilder::PutMeasures(8);
  scorebuilder::PutStaffList({1, 2, 3});
  FCMusicRegion region;
  region.SetFullDocument();
  region.SetStartSlot(1);
  region.SetEndSlot(2);
  region.SetStartMeasure(5);
  region.SetStartMeasurePos(512);
  region.SetEndMeasure(6);
  region.SetEndMeasurePos(1024);
  const struct {
    const char* what;
    int16_t staff, startMeasure;
    int32_t startPos;
    int16_t endMeasure;
    int32_t endPos;
    bool in;
  } cases[] = {
      {"inside", 1, 5, 0, 6, 0x7FFFFFFF, true},
      {"ends before the region's start position", 1, 3, 0, 5, 0, false},
      {"ends at the region's start position", 2, 3, 0, 5, 512, true},
      {"starts after the region's end position", 1, 6, 2048, 7, 0, false},
      {"ends in an earlier measure", 1, 1, 0, 4, 0x7FFFFFFF, false},
      {"starts in a later measure", 1, 7, 0, 8, 0, false},
      {"a staff outside the region", 3, 5, 0, 6, 0, false},
  };
  for (const auto& c : cases) {
    // The assignment's record is 24 bytes. Its start measure is a word at offset 12 and its start
    // position a long at 14. The end measure is a word at 18 and the end position a long at 20.
    RecordBytes bytes(24, 0);
    SetRecordWord(bytes.data(), 12, static_cast<uint16_t>(c.startMeasure));
    SetRecordLong(bytes.data(), 14, static_cast<uint32_t>(c.startPos));
    SetRecordWord(bytes.data(), 18, static_cast<uint16_t>(c.endMeasure));
    SetRecordLong(bytes.data(), 20, static_cast<uint32_t>(c.endPos));
    ASSERT_TRUE(testhost::PutRecord(0x4F025379, {c.staff, 0}, bytes));
    FCStaffStyleAssign assign;
    ASSERT_TRUE(assign.LoadItemInci(static_cast<uint16_t>(c.staff), 0));
    EXPECT_EQ(assign.IsInRegion(&region), c.in) << c.what;
    // A null region holds no staff, so every assignment is reported outside it.
    EXPECT_FALSE(assign.IsInRegion(nullptr));
  }
  // A default-constructed assignment ends at 0x7FFFFFFF, the largest int32 value, as used by the
  // cases that run to the end of a measure.
  EXPECT_EQ(FCStaffStyleAssign().GetEndMeasurePos(), 0x7FFFFFFF);
}

TEST_F(MeterRecords, DistancePreferencesGatherTheirWords) {
  // Option "39" holds the words 36 and 24, which the preferences show as words 50 and 52 of a
  // 76-byte record.
  optionrecords::PutOption("39", 0, {36, 24});
  FCDistancePrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefs(1));
  EXPECT_EQ(prefs.GetWord50(), 36);
  EXPECT_EQ(prefs.GetWord52(), 24);
  EXPECT_EQ(prefs.GetDataSize(), 76u);
}

TEST_F(MeterRecords, TempoChangesOfAMeasure) {
  FCTempoElement fresh;
  EXPECT_EQ(GetRecordWord(fresh.GetDataPtr(), 8), 1000) << "a new element's third word";
  fresh.SetMeasurePos(1536);
  fresh.SetTempoValue(-96);
  ASSERT_TRUE(fresh.SaveNewInci(4));
  // Setting fixed after the first save and saving again adds a second incident of item 4. It does
  // not overwrite the first.
  fresh.SetFixed(true);
  ASSERT_TRUE(fresh.SaveNewInci(4));

  FCTempoElements tempos;
  ASSERT_EQ(tempos.LoadAllForItem(4), 2);
  EXPECT_EQ(tempos.GetItemAt(0)->GetMeasurePos(), 1536);
  EXPECT_EQ(tempos.GetItemAt(0)->GetTempoValue(), -96);
  EXPECT_FALSE(tempos.GetItemAt(0)->IsFixed());
  EXPECT_TRUE(tempos.GetItemAt(1)->IsFixed());
  // In the stored record, 1536 is the little-endian word 00 06 at offset 0 and -96 the long A0 FF
  // FF FF at offset 4. The default 1000 is the word E8 03 at offset 8, and the first incident's
  // fixed word at 10 is 0.
  EXPECT_EQ(StoredRecord(Tag("otAC"), {4, 1}), RecordBytes({0, 6, 0, 0, 0xA0, 0xFF, 0xFF, 0xFF, 0xE8, 3, 1, 0}));
}

// A chart of the given (time, position, end, header) rows, incident by incident.
struct ChartRow {
  int32_t time;
  int16_t position;
  int16_t end;
  uint16_t header;
};

// Puts the rows as the chart of the measure, incident by incident.
void PutChart(int16_t measure, const std::vector<ChartRow>& rows) {
  // Row i becomes incident i of the measure's 12-byte chart record. The time is a long at offset
  // 0, the position, end and header are words at 4, 6 and 10, and word 8 is left zero.
  for (size_t i = 0; i < rows.size(); ++i) {
    RecordBytes bytes(12, 0);
    SetRecordLong(bytes.data(), 0, static_cast<uint32_t>(rows[i].time));
    SetRecordWord(bytes.data(), 4, static_cast<uint16_t>(rows[i].position));
    SetRecordWord(bytes.data(), 6, static_cast<uint16_t>(rows[i].end));
    SetRecordWord(bytes.data(), 10, rows[i].header);
    ASSERT_TRUE(testhost::PutRecord(Tag("otBC"), {measure, static_cast<int64_t>(i)}, bytes));
  }
}

// The cases show the rules: a valid chart starts with a header row whose header word is 1 and
// whose position is the chart's end. Each beat after it must start where the one before ended, and
// the last beat must end exactly at the chart's end. No beat may carry a header word, and no
// beat's time may fall below the one before it.
TEST_F(MeterRecords, BeatChartsAreSavedOnlyWhenValid) {
  const struct {
    const char* what;
    std::vector<ChartRow> rows;
    bool valid;
  } cases[] = {
      {"a header and one beat to the chart's end", {{4096, 400, 0, 1}, {0, 0, 400, 0}}, true},
      {"one beat ending short of the chart's end", {{4096, 400, 0, 1}, {0, 0, 390, 0}}, false},
      {"only a header", {{4096, 400, 0, 1}}, false},
      {"no incident", {}, false},
      {"beats chained to the end", {{4096, 300, 0, 1}, {0, 0, 100, 0}, {1024, 100, 200, 0}, {2048, 200, 300, 0}}, true},
      {"a gap between two beats", {{4096, 300, 0, 1}, {0, 0, 100, 0}, {1024, 110, 300, 0}}, false},
      {"positions 0, 100, 90", {{4096, 300, 0, 1}, {0, 0, 100, 0}, {1024, 100, 90, 0}, {2048, 90, 300, 0}}, false},
      {"a time before the one before", {{4096, 300, 0, 1}, {1024, 0, 100, 0}, {512, 100, 300, 0}}, false},
      {"a header word on a beat", {{4096, 400, 0, 1}, {0, 0, 400, 2}}, false},
      {"a header without its word", {{4096, 400, 0, 0}, {0, 0, 400, 0}}, false},
  };
  for (const auto& c : cases) {
    testhost::Reset();
    PutChart(3, c.rows);
    FCBeatChartElements chart;
    ASSERT_EQ(chart.LoadAllForItem(3), static_cast<int32_t>(c.rows.size())) << c.what;
    EXPECT_EQ(chart.IsValidChart(), c.valid) << c.what;
    // Word 8 is no part of the check: a save shows in it.
    for (int32_t i = 0; i < chart.GetCount(); ++i) SetRecordWord(chart.GetItemAt(i)->GetDataPtr(), 8, 77);
    // SaveAll writes only a valid chart. An invalid one leaves every stored record as it was, with
    // word 8 still 0.
    EXPECT_EQ(chart.SaveAll(), c.valid) << c.what;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(GetRecordWord(StoredRecord(Tag("otBC"), {3, static_cast<int64_t>(i)}).data(), 8), c.valid ? 77 : 0)
          << c.what;
    }
    if (c.rows.size() > 1) {
      // GetChartEnd gives the header row's position only when its header word is set, so the case
      // with a header word of 0 reports 0.
      EXPECT_EQ(chart.GetItemAt(0)->GetChartEnd(), c.rows[0].header ? c.rows[0].position : 0) << c.what;
      EXPECT_EQ(chart.GetItemAt(1)->GetChartEnd(), 0) << "a beat has no chart end";
    }
  }
}

TEST_F(MeterRecords, MidiExpressionsOfACell) {
  scorebuilder::PutMeasures(2);
  scorebuilder::PutStaffList({1, 2});
  FCCell cell(2, 1);
  FCMidiExpression expression;
  expression.SetCell(&cell);
  expression.SetMeasurePos(768);
  static_cast<uint8_t*>(expression.GetDataPtr())[9] = 0x5A;
  ASSERT_TRUE(expression.SaveNew());
  // The position 768 is stored as the little-endian word 00 03 at offset 0, and the byte set at
  // offset 9 is kept in the 10-byte record under staff 1, measure 2, incident 0.
  EXPECT_EQ(StoredRecord(Tag("dtME"), {1, 2, 0}), RecordBytes({0, 3, 0, 0, 0, 0, 0, 0, 0, 0x5A}));

  FCMidiExpressions expressions;
  ASSERT_EQ(expressions.LoadAllInCell(&cell), 1);
  EXPECT_EQ(expressions.GetItemAt(0)->GetMeasurePos(), 768);
  EXPECT_EQ(expressions.GetItemAt(0)->GetLoadedSize(), 10u);
  // Loading across the whole document finds the same single expression.
  EXPECT_EQ(expressions.LoadAll(), 1);
}

}  // namespace
