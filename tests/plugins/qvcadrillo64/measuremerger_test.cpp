// The measure merger's steps one by one, over documents of the test host: the common beat and
// the merged time signature, the filler rests, the beat chart and measure fields, and the
// records of the later measures moved into the first.
#include <gtest/gtest.h>

#include <string>

#include "cadrillosettings.h"
#include "documents.h"
#include "fcbeatchart.h"
#include "fcbytes.h"
#include "fcexpression.h"
#include "fcmeasure.h"
#include "fcmeasuremerger.h"
#include "fcmeasurenumberregion.h"
#include "fcmeasuretext.h"
#include "fcmidiexpression.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcsmartshape.h"
#include "fcstaffstyleassign.h"
#include "fctempoelement.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/document.h"
#include "testhost/entries.h"
#include "testhost/records.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;

class MeasureMerger : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }

  // Measures first to last of staff slot 1, whole.
  FCMusicRegion* Run(int16_t first, int16_t last) {
    mRegion.SetStartSlot(1);
    mRegion.SetEndSlot(1);
    mRegion.SetStartMeasure(first);
    mRegion.SetEndMeasure(last);
    mRegion.SetEndMeasurePos(0x7FFFFFFF);
    return &mRegion;
  }

  // The document's first line: measure 1 with its time signature.
  static std::string FirstLine() {
    const std::string text = testhost::WriteDocument();
    return text.substr(0, text.find('\n'));
  }

  FCMeasureMerger mMerger;
  FCMusicRegion mRegion;
};

TEST_F(MeasureMerger, CommonBeatDuration) {
  const struct {
    int32_t a, b, common;
  } cases[] = {
      {1024, 1024, 1024}, {2560, 2048, 512}, {1536, 768, 768}, {1536, 2304, 256},
      {1024, 1536, 512},  {512, 2048, 512},  {3000, 7, 1024},  {0, 1024, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mMerger.CalcCommonBeatDuration(c.a, c.b), c.common) << c.a << " and " << c.b;
  }
}

// Measure 1 receives a signature covering every measure of the run, in the style chosen.
TEST_F(MeasureMerger, MergedTimeSignature) {
  const struct {
    const char* measures;
    int32_t style;
    const char* merged;
  } cases[] = {
      {"time 3/8|time 2/4", 0, "time 7/8 key C"},
      {"time 3/8|time 2/4", 1, "time 3/8+2/4 key C"},
      {"time 3/8|time 2/4", 2, "time 3/8+2/4 key C"},
      {"time 2/4|time 3/4", 0, "time 5/4 key C"},
      {"time 2/4|time 3/4", 1, "time 2+3/4 key C"},
      // Two bottom groups of one unit stay a composite bottom, which the text writes by the
      // numbers of the two records (both new: item 1).
      {"time 2/4|time 3/4", 2, "time 1:1 key C +12=0xC0"},
      {"time 3/4|time 2/4.", 0, "time 12/8 key C"},
      {"time 2/4.|time 2/4.", 0, "time 4/4. key C"},
      {"time 2/4|time 3/4|time 3/8|time 3/8", 1, "time 2+3/4+3+3/8 key C"},
      // A beat of no duration gives no common beat: the signature stays.
      {"time 3:0|time 2/4", 0, "time 3:0 key C"},
  };
  for (const auto& c : cases) {
    std::string document;
    int16_t measures = 0;
    for (std::string rest = c.measures; !rest.empty();) {
      const size_t bar = rest.find('|');
      document += "measure " + std::to_string(++measures) + " " + rest.substr(0, bar) + " key C\n";
      rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
    }
    ASSERT_TRUE(DocumentLoads(document));
    gCadrilloOptions.measGroupMergeTimeSig = c.style;
    FCMusicRegion* region = Run(1, measures);
    mMerger.MergeTimeSignatures(region);
    EXPECT_EQ(FirstLine(), std::string("measure 1 ") + c.merged) << c.measures << ", style " << c.style;
  }
}

// A partly filled layer is completed without the filler mark; an empty one gets marked filler
// rests, the largest first.
TEST_F(MeasureMerger, FillerRests) {
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 3/4 key C\n\npart 0 staves 1\n\nstaff 1\n  m1: h C4\n"));
  FCNoteEntryCell cell(1, 1);
  cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
  ASSERT_TRUE(cell.Load());
  mMerger.FillLayersToDuration(&cell, 3072);
  for (int32_t layer = 0; layer < 4; ++layer) FX_SaveTGF(cell.GetFrame(layer));
  EXPECT_TRUE(DocumentIs(
      "measure 1 time 3/4 key C\n\npart 0 staves 1\n\nstaff 1\n  m1: h C4  q r rewritten\n"
      "  m1 L2: h r rewritten flags=0x8000  q r rewritten flags=0x8000\n"
      "  m1 L3: h r rewritten flags=0x8000  q r rewritten flags=0x8000\n"
      "  m1 L4: h r rewritten flags=0x8000  q r rewritten flags=0x8000\n"));

  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\n\npart 0 staves 1\n\nstaff 1\n  m1: w C4\n"));
  testhost::SetMaxLayers(2);
  ASSERT_TRUE(cell.Load());
  mMerger.FillLayersToDuration(&cell, 100);
  FX_SaveTGF(cell.GetFrame(1));
  EXPECT_TRUE(DocumentIs(
      "measure 1 time 4/4 key C\nlayers 2\n\npart 0 staves 1\n\nstaff 1\n  m1: w C4\n"
      "  m1 L2: 64 r rewritten flags=0x8000  32 r rewritten flags=0x8000  4 r rewritten flags=0x8000\n"));
}

// Filler rests stay marked only where another layer has music, or unmarked rests, at their start
// (an entry's span includes its end); a layer of nothing but filler rests is emptied.
TEST_F(MeasureMerger, FillerRestsResolved) {
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 3/4 key C\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: q C4  q D4  q r rewritten flags=0x8000\n"
      "  m1 L2: h r rewritten flags=0x8000  q E4\n"
      "  m1 L3: h r rewritten flags=0x8000  q r rewritten flags=0x8000\n"));
  FCNoteEntryCell cell(1, 1);
  cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
  ASSERT_TRUE(cell.Load());
  mMerger.RemoveFillerOnlyLayers(&cell);
  ASSERT_TRUE(cell.Load());
  mMerger.ResolveFillerRests(&cell);
  for (int32_t layer = 0; layer < 4; ++layer) FX_SaveTGF(cell.GetFrame(layer));
  EXPECT_TRUE(DocumentIs(
      "measure 1 time 3/4 key C\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: q C4  q D4  q r rewritten\n"
      "  m1 L2: h r rewritten flags=0x8000  q E4\n"));
}

// Three measures of widths 200, 250 and 180: the beats of the later charts follow measure 1's,
// and measure 1 takes the summed width and the third measure's barline and record word.
TEST_F(MeasureMerger, BeatChartsAndMeasureFields) {
  const auto chart = [](int16_t measure, int16_t width) {
    const int16_t half = static_cast<int16_t>(width / 2);
    const RecordBytes header = {0, 16, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                                0, 0, 0, 0, 1, 0};
    RecordBytes first(12, 0), second(12, 0);
    SetRecordWord(first.data(), 6, static_cast<uint16_t>(half));
    SetRecordLong(second.data(), 0, 2048);
    SetRecordWord(second.data(), 4, static_cast<uint16_t>(half));
    SetRecordWord(second.data(), 6, static_cast<uint16_t>(width));
    testhost::PutRecord(Tag("otBC"), {measure, 0}, header);
    testhost::PutRecord(Tag("otBC"), {measure, 1}, first);
    testhost::PutRecord(Tag("otBC"), {measure, 2}, second);
  };
  const char* document =
      "measure 1 time 4/4 key C +0=200\nmeasure 2 +0=250 +14=0x0020 +22=7\nmeasure 3 +0=180 +14=0x0030 +22=9\n";
  for (const bool thirdHasChart : {true, false}) {
    ASSERT_TRUE(DocumentLoads(document));
    chart(1, 200);
    chart(2, 250);
    if (thirdHasChart) chart(3, 180);
    FCMusicRegion* region = Run(1, 3);
    mMerger.MergeBeatCharts(region);
    FCMeasure merged;
    ASSERT_TRUE(merged.LoadItem(1));
    EXPECT_EQ(merged.GetWidth(), 630);
    EXPECT_EQ(merged.GetBarlineStyle(), 3);
    EXPECT_EQ(merged.GetOffset18Word(), 9);
    FCBeatChartElements joined;
    joined.LoadAllForItem(1);
    if (!thirdHasChart) {
      // The beats of measure 2 were saved; the header was not, and the measure says so.
      EXPECT_EQ(merged.GetFlagsA() & 0x7, 0x4);
      EXPECT_EQ(joined.GetCount(), 5);
      EXPECT_EQ(joined.GetItemAt(0)->GetTimePos(), 4096);
      continue;
    }
    EXPECT_EQ(merged.GetFlagsA() & 0x7, 0);
    ASSERT_EQ(joined.GetCount(), 7);
    EXPECT_EQ(joined.GetItemAt(0)->GetTimePos(), 12288);
    EXPECT_EQ(joined.GetItemAt(0)->GetChartEnd(), 630);
    const struct {
      int32_t time;
      int16_t start, end;
      uint16_t copied;
    } beats[] = {{0, 0, 100, 0},       {2048, 100, 200, 0},  {4096, 200, 325, 1},
                 {6144, 325, 450, 1},  {8192, 450, 540, 1},  {10240, 540, 630, 1}};
    for (int32_t i = 0; i < 6; ++i) {
      const FCBeatChartElement* beat = joined.GetItemAt(i + 1);
      EXPECT_EQ(beat->GetTimePos(), beats[i].time) << "beat " << i;
      EXPECT_EQ(beat->GetHorizPos(), beats[i].start) << "beat " << i;
      EXPECT_EQ(beat->GetHorizEnd(), beats[i].end) << "beat " << i;
      EXPECT_EQ(beat->GetOffset8Word(), beats[i].copied) << "beat " << i;
    }
  }
}

// Measures 10 to 12 of 4/4 merged into 10 (the later ones not yet deleted): each record kind of
// the later measures moves to measure 10 at its old position plus its measure's offset; what
// lies after the run stays for the host's deletion to move.
TEST_F(MeasureMerger, RecordsOfTheLaterMeasures) {
  std::string document = "measure 1 time 4/4 key C\n";
  for (int m = 2; m <= 14; ++m) document += "measure " + std::to_string(m) + "\n";
  document +=
      "\npart 0 staves 1\n\ntextexpression 1 \"mf\"\n\nstaff 1\n"
      "\nexpression m12 staff 1 at 512 \"mf\"\n"
      "\ncresc s1m11@1024 s1m12@2048\ndim s1m11@0 s1m14@0\n";
  ASSERT_TRUE(DocumentLoads(document));
  const auto numbers = [](int16_t item, int16_t start, int16_t storedEnd) {
    RecordBytes bytes(350, 0);
    SetRecordWord(bytes.data(), 140, static_cast<uint16_t>(start));
    SetRecordWord(bytes.data(), 142, static_cast<uint16_t>(storedEnd));
    testhost::PutRecord(Tag("SOMN"), {item}, bytes);
  };
  numbers(1, 11, 21);
  numbers(2, 1, 12);
  numbers(3, 1, 9);
  RecordBytes tempo = {0, 4, 0, 0, 0, 0, 0, 0, 0xE8, 3, 0, 0};
  testhost::PutRecord(Tag("otAC"), {12, 0}, tempo);
  testhost::PutRecord(Tag("dtmt"), {1, 11, 0}, {0, 0, 0x30, 0x75, 0, 0, 0, 0, 0, 0});  // at 30000
  testhost::PutRecord(Tag("dtME"), {1, 12, 0}, {0, 4, 0, 0, 0, 0, 0, 0, 0, 7});
  RecordBytes style(24, 0);
  SetRecordWord(style.data(), 12, 5);
  SetRecordWord(style.data(), 18, 11);
  SetRecordLong(style.data(), 20, 2048);
  testhost::PutRecord(0x4F025379, {1, 0}, style);

  FCMusicRegion* region = Run(10, 12);
  mMerger.MergeMeasureNumberRegions(region);
  mMerger.MergeSmartShapes(region);
  mMerger.MergeExpressions(region);
  mMerger.MergeMeasureTexts(region);
  mMerger.MergeTempoElements(region);
  mMerger.MergeMidiExpressions(region);
  mMerger.MergeStaffStyles(region);

  FCMeasureNumberRegions regions;
  ASSERT_EQ(regions.LoadAll(), 3);
  // What lies after the run is left for the host's deletion of the later measures to move down.
  const int16_t ranges[3][2] = {{10, 21}, {1, 11}, {1, 9}};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(regions.GetItemAt(i)->GetStartMeasure(), ranges[i][0]) << "region " << i;
    EXPECT_EQ(regions.GetItemAt(i)->GetEndMeasureWord(), ranges[i][1]) << "region " << i;
  }

  // The hairpin lies in measure 10 now; the shape that ends after the run starts in measure 10
  // and keeps its end, though both later measures hold its marks.
  FCSmartShape hairpin, longShape;
  ASSERT_TRUE(hairpin.LoadItem(1));
  EXPECT_EQ(hairpin.GetStartSegment()->GetMeasure(), 10);
  EXPECT_EQ(hairpin.GetStartSegment()->GetMeasurePos(), 5120);
  EXPECT_EQ(hairpin.GetEndSegment()->GetMeasure(), 10);
  EXPECT_EQ(hairpin.GetEndSegment()->GetMeasurePos(), 10240);
  ASSERT_TRUE(longShape.LoadItem(2));
  EXPECT_EQ(longShape.GetStartSegment()->GetMeasure(), 10);
  EXPECT_EQ(longShape.GetStartSegment()->GetMeasurePos(), 4096);
  EXPECT_EQ(longShape.GetEndSegment()->GetMeasure(), 14);
  EXPECT_EQ(longShape.GetEndSegment()->GetMeasurePos(), 0);
  FCMeasure merged;
  ASSERT_TRUE(merged.LoadItem(10));
  EXPECT_TRUE(merged.GetHasSmartShapes());
  EXPECT_TRUE(merged.GetHasExpressions());
  EXPECT_TRUE(merged.GetHasMeasureTexts());

  FCExpressions expressions;
  ASSERT_EQ(expressions.LoadAllForItem(10), 1);
  EXPECT_EQ(expressions.GetItemAt(0)->GetMeasurePos(), 8704);
  EXPECT_EQ(FCExpressions().LoadAllForItem(12), 0);

  // Tempo changes and MIDI expressions are copied; the host deletes the originals with their
  // measures.
  FCTempoElements tempos;
  ASSERT_EQ(tempos.LoadAllForItem(10), 1);
  EXPECT_EQ(tempos.GetItemAt(0)->GetMeasurePos(), 9216);
  EXPECT_EQ(FCTempoElements().LoadAllForItem(12), 1);
  ASSERT_TRUE(testhost::GetRecord(Tag("dtME"), {1, 10, 0}));
  EXPECT_EQ(GetRecordLong(testhost::GetRecord(Tag("dtME"), {1, 10, 0})->data(), 0), 9216u);
  EXPECT_TRUE(testhost::GetRecord(Tag("dtME"), {1, 12, 0}));

  // 30000 + 4096 does not fit the text's 16-bit position: it stays at the latest it can hold.
  ASSERT_TRUE(testhost::GetRecord(Tag("dtmt"), {1, 10, 0}));
  EXPECT_EQ(GetRecordWord(testhost::GetRecord(Tag("dtmt"), {1, 10, 0})->data(), 2), 0x7FFF);
  EXPECT_FALSE(testhost::GetRecord(Tag("dtmt"), {1, 11, 0}));

  const RecordBytes styled = *testhost::GetRecord(0x4F025379, {1, 0});
  EXPECT_EQ(GetRecordWord(styled.data(), 12), 5);
  EXPECT_EQ(GetRecordWord(styled.data(), 18), 10);
  EXPECT_EQ(GetRecordLong(styled.data(), 20), 6144u);
}

// With the stem directions kept, an entry that starts a beam group before and after the merge
// gets its recorded direction back where the host now draws it the other way; one that starts
// a beam group no longer keeps what the host gives it.
TEST_F(MeasureMerger, StemDirectionsRestored) {
  const std::string before =
      "measure 1 time 2/4 key C\nmeasure 2\nmeasure 3\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: q C4  q D4\n  m2: e r  e C5  e D5  e E5\n  m3: e G5  e A5  q B5\n";
  ASSERT_TRUE(DocumentLoads(before));
  FCMusicRegion* region = Run(1, 3);
  mMerger.StoreStemDirections(region);
  ASSERT_TRUE(mMerger.MergeEntries(region));
  // The host now draws the stems of C5 (after the rest) and G5 (after E5) up.
  testhost::SetStemUp(4, true);
  testhost::SetStemUp(7, true);
  mMerger.RestoreStemDirections(region);
  EXPECT_TRUE(DocumentIs(
      "measure 1 time 2/4 key C\nmeasure 2\nmeasure 3\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: q C4  q D4  e r  e C5 stemdown  e D5  e E5  e G5  e A5  q B5\n"));
}

// A run whose music cannot all move is not merged: nothing changes when a frame is locked or a
// cell does not load, and no measure is deleted when the host refuses to take an entry.
TEST_F(MeasureMerger, MusicThatCannotMoveIsNeverDeleted) {
  const std::string before =
      "measure 1 time 2/4 key C\nmeasure 2\nmeasure 3\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: q C4  q D4\n  m2: h E4\n  m3: h F4\n";
  for (const char* fault : {"locked", "no frame", "insert refused"}) {
    ASSERT_TRUE(DocumentLoads(before));
    const std::string fault_ = fault;
    if (fault_ == "locked") testhost::SetCellLocked(1, 3, 0, true);
    if (fault_ == "no frame") testhost::SetEmptyFrames(false);
    if (fault_ == "insert refused") testhost::SetRefuseEntryInserts(true);
    const auto snapshot = testhost::SnapshotRecords();
    FCMusicRegion* region = Run(1, 3);
    FCMeasureMerger merger;
    EXPECT_FALSE(merger.Merge(region)) << fault;
    if (fault_ == "insert refused") {
      testhost::SetRefuseEntryInserts(false);
      EXPECT_EQ(testhost::CellEntries(1, 2, 0).size(), 1u) << "measure 2 keeps its note";
      EXPECT_EQ(testhost::CellEntries(1, 3, 0).size(), 1u) << "measure 3 keeps its note";
    } else {
      EXPECT_TRUE(testhost::SnapshotRecords() == snapshot) << fault;
      EXPECT_EQ(testhost::CellEntries(1, 2, 0).size(), 1u) << fault;
    }
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
  }
}

}  // namespace
