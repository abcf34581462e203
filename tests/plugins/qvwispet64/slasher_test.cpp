// The grace-note slash command over documents: the slashes it puts on beamed grace groups, what
// it removes and keeps, and its answers to the host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "documents.h"
#include "fcarticulationdef.h"
#include "fcbytes.h"
#include "fcmusicregion.h"
#include "fcnote.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcregionrecord.h"
#include "fcwispetslasher.h"
#include "fxentrypoints.h"
#include "hostfixture.h"
#include "regions.h"
#include "testhost/entries.h"
#include "testhost/records.h"
#include "wispetcommand.h"

namespace {

// Grace scale 60 (word 14 of the size preferences), line width 5% of it, the document option
// that slashes every grace note on.
const std::string kPrefs = R"(
record ot23 65534,0 = 60 0 0 0 0 0
record ot64 65534,0 = 0 5 0 0 0 0
record ot44 65534,0 = 0 0 0 0 1 0
)";

class Slasher : public HostTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(testhost::OpenMeasureMetrics(), 0) << "measure metrics not freed";
    HostTest::TearDown();
  }

  // The region record the host passes for whole measures of slots.
  static void Region(uint8_t* record, int16_t firstSlot, int16_t lastSlot, int16_t first, int16_t last) {
    std::memset(record, 0, regionrecord::kSize);
    SetRecordWord(record, regionrecord::kStartSlot, static_cast<uint16_t>(firstSlot));
    SetRecordWord(record, regionrecord::kEndSlot, static_cast<uint16_t>(lastSlot));
    SetRecordWord(record, regionrecord::kStartMeasure, static_cast<uint16_t>(first));
    SetRecordWord(record, regionrecord::kEndMeasure, static_cast<uint16_t>(last));
    SetRecordLong(record, regionrecord::kEndPos, 0x7FFFFFFF);
  }

  static int32_t Invoke(int16_t first, int16_t last) {
    uint8_t region[regionrecord::kSize];
    Region(region, 1, 1, first, last);
    return WispetInvoke(nullptr, region);
  }
};

// Groups of one to four grace notes rising, falling and flat, with stems up and down: each
// first note gets a slash of the group's slope; a second run puts the same slashes back with
// the definitions the first made.
TEST_F(Slasher, EachBeamedGraceGroupGetsOneSlashAfterItsSlope) {
  const std::string before = R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: e C5 grace beam  e D5 grace  e E5 grace  h G4  e G4 grace stemup beam  e E4 grace stemup  q C4  q r
  m2: e A4 grace stemup beam  e A4 grace stemup  e A4 grace stemup  e A4 grace stemup  w C4
  m3: e F5 grace beam  e D5  h. r  e D4 grace stemup beam  e E4 grace stemup  e F4 grace stemup  e G4 grace stemup  q C4
)" + kPrefs;
  const std::string after = R"(
measure 1 time 4/4 key C
measure 2
measure 3

shape 1 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-18) st end
shape 2 so(0,0,-4,22,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,18) st end
shape 3 so(0,0,-4,40,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,36) st end
shape 4 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-36) st end
shape 5 so(0,0,-4,40,22,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(18,36) st end

articulation 1 shape1 alt shape1 +10=0x9
articulation 2 shape2 alt shape2 +10=0x9
articulation 3 shape3 alt shape3 +10=0x9
articulation 4 shape4 alt shape4 +10=0x9
articulation 5 shape5 alt shape5 +10=0x9

staff 1
  m1: e C5 art=shape1+2=-7+6=-17 grace beam  e D5 grace  e E5 grace  h G4  e G4 art=shape2+2=7+6=-18 grace beam stemup  e E4 grace stemup  q C4  q r
  m2: e A4 art=shape3+2=7+6=-24 grace beam stemup  e A4 grace stemup  e A4 grace stemup  e A4 grace stemup  w C4
  m3: e F5 art=shape4+2=-7+6=-24 grace beam  e D5  h. r  e D4 art=shape5+2=10+6=-24 grace beam stemup  e E4 grace stemup  e F4 grace stemup  e G4 grace stemup  q C4
)" + kPrefs;
  ASSERT_TRUE(DocumentLoads(before));
  EXPECT_EQ(Invoke(1, 3), 1);
  EXPECT_TRUE(DocumentIs(after));
  EXPECT_EQ(Invoke(1, 3), 1);
  EXPECT_TRUE(DocumentIs(after));
}

// Only slashes go: an accent stays, and so does a shape articulation whose flipped symbol is
// another shape. An unbeamed grace note loses its slash and gets none; a run that only removes
// clears the entry's articulation flag and still reports the change.
TEST_F(Slasher, RemovesOnlySlashesAndSlashesOnlyBeamedGraceNotes) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
shape 1 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-18) st end
articulation 1 shape1 alt shape1 +10=0x9
articulation 2 '>'
articulation 3 shape1 alt shape2 +10=0x9
staff 1
  m1: e C5 art=1 art='>' grace  h G4  e D5 art=1 grace  q. G4  e B4 art=3 grace
)" + kPrefs));
  EXPECT_EQ(Invoke(1, 1), 1);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
shape 1 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-18) st end
articulation 1 shape1 alt shape1 +10=0x9
articulation 2 '>'
articulation 3 shape1 alt shape2 +10=0x9
staff 1
  m1: e C5 art='>' grace  h G4  e D5 grace  q. G4  e B4 art=3 grace
)" + kPrefs));
  EXPECT_EQ(Invoke(1, 1), 0);
}

// With the document option off only grace notes whose own entry bit asks for it are slashed;
// every slash in the region is removed first.
TEST_F(Slasher, WithTheDocumentOptionOffOnlyMarkedGraceNotesAreSlashed) {
  std::string prefs = kPrefs;
  prefs.replace(prefs.find("0 0 0 0 1 0"), 11, "0 0 0 0 0 0");
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
shape 1 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-18) st end
articulation 1 shape1 alt shape1 +10=0x9
staff 1
  m1: e C5 art=shape1 grace beam  e C5 grace  h G4  e C5 grace beam flags2=0x100  e C5 grace  q r
)" + prefs));
  EXPECT_EQ(Invoke(1, 1), 1);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
shape 1 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-18) st end
shape 2 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-36) st end
articulation 1 shape1 alt shape1 +10=0x9
articulation 2 shape2 alt shape2 +10=0x9
staff 1
  m1: e C5 grace beam  e C5 grace  h G4  e C5 art=shape2+2=-7+6=-24 grace beam flags2=0x100  e C5 grace  q r
)" + prefs));
}

// The host gives the measure's scaling as 0: the group there gets no slash, where dividing by
// it would have failed; the other measure's group is slashed as usual.
TEST_F(Slasher, AZeroScalingOfTheMeasureSkipsItsGroup) {
  const std::string music = R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: e C5 grace beam  e C5 grace  w G4
  m2: e C5 grace beam  e C5 grace  w G4
metrics s1m1 18=0
)";
  ASSERT_TRUE(DocumentLoads(music + kPrefs));
  EXPECT_EQ(Invoke(1, 2), 1);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
shape 1 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-36) st end
articulation 1 shape1 alt shape1 +10=0x9
staff 1
  m1: e C5 grace beam  e C5 grace  w G4
  m2: e C5 art=shape1+2=-7+6=-24 grace beam  e C5 grace  w G4
metrics s1m1 18=0
)" + kPrefs));
}

// The slope of a group of two from the heights the host's metrics give: the first note's top
// set to t makes d = t; the percentages follow it up to the steepest slope and stay there.
TEST_F(Slasher, TheSlopeScalesTheSlash) {
  struct Case {
    int32_t top;
    int32_t x;
    int32_t y;
  };
  for (const Case& c : {Case{-20, 40, 100}, Case{-14, 44, 100}, Case{-2, 92, 100}, Case{-1, 100, 100},
                        Case{0, 100, 100}, Case{1, 100, 100}, Case{2, 100, 92}, Case{14, 100, 44}, Case{15, 100, 50}}) {
    SCOPED_TRACE(c.top);
    ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: e C4 grace stemup beam  e C4 grace stemup  w G4
metrics s1m1.1 34=)" + std::to_string(c.top) + " 42=0\nmetrics s1m1.2 34=0 42=0\n"));
    FCMusicRegion region;
    SetRegionMeasures(&region, 1, 1, 1, 1);
    FCNoteEntryLayer layer(0, 1, 1, 1);
    ASSERT_TRUE(layer.Load());
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ComputeSlashScale(layer.GetItemAt(0), &x, &y));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST_F(Slasher, HeightsComeFromBothMetrics) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: e [C4 E4 G4] grace  q r  h. r
metrics s1m1 18=5000
)"));
  FCNoteEntryLayer layer(0, 1, 1, 1);
  ASSERT_TRUE(layer.Load());
  int16_t height = 0;
  // Top G4 (4 steps) and bottom C4: (48 - 0 + 1) x 10000 / 5000 + 1.
  ASSERT_TRUE(CalcEntryHeightValue(layer.GetItemAt(0), &height));
  EXPECT_EQ(height, 99);
  ASSERT_TRUE(CalcEntryHeightValue(layer.GetItemAt(1), &height));
  EXPECT_EQ(height, -1);
  testhost::SetMeasureMetric(1, 1, 18, 0);
  EXPECT_FALSE(CalcEntryHeightValue(layer.GetItemAt(0), &height));
  EXPECT_EQ(FindHighestNote(layer.GetItemAt(0))->GetDisplacement(), 4);
  EXPECT_EQ(FindLowestNote(layer.GetItemAt(0))->GetDisplacement(), 0);
  EXPECT_EQ(FindHighestNote(layer.GetItemAt(1)) == nullptr, layer.GetItemAt(1)->GetCount() == 0);
}

// Each condition of a slash definition broken in turn.
TEST_F(Slasher, ASlashDefinitionIsOneStrokedLineOnBothSymbols) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
shape 1 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-18) st end
shape 2 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,5) lw(3) sd(18,0) rl(36,-18) st end
shape 3 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,0) st end
shape 4 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-18) end
shape 5 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm lw(3) sd(18,0) rl(36,-18) st end
)"));
  struct Case {
    const char* what;
    uint16_t shape;
    uint8_t options;
    uint16_t flags;
    bool any;
    bool exact;
  };
  for (const Case& c : {Case{"the slash", 1, 0x06, 0x0009, true, true},
                        Case{"main symbol a character too", 1, 0x07, 0x0009, false, false},
                        Case{"flipped symbol a character", 1, 0x02, 0x0009, false, false},
                        Case{"another placement", 1, 0x06, 0x000A, false, false},
                        Case{"no placement", 1, 0x06, 0x0001, false, false},
                        Case{"placement bits 5", 1, 0x06, 0x000D, false, false},
                        Case{"positioning flag 0x0010", 1, 0x06, 0x0019, false, false},
                        Case{"positioning flag 0x4000", 1, 0x06, 0x4009, false, false},
                        Case{"a move that moves", 2, 0x06, 0x0009, false, false},
                        Case{"a flat line", 3, 0x06, 0x0009, false, false},
                        Case{"no stroke", 4, 0x06, 0x0009, false, false},
                        Case{"a move without values", 5, 0x06, 0x0009, false, false},
                        Case{"a shape that does not exist", 9, 0x06, 0x0009, false, false}}) {
    SCOPED_TRACE(c.what);
    FCArticulationDef definition;
    definition.SetOptions(c.options);
    definition.SetFlags(c.flags);
    definition.SetMainShapeID(c.shape);
    definition.SetAltShapeID(c.shape);
    EXPECT_EQ(IsSlashDef(&definition, false, 0, 0, 0), c.any);
    EXPECT_EQ(IsSlashDef(&definition, true, 36, -18, 3), c.exact);
  }
  FCArticulationDef other;
  other.SetOptions(0x06);
  other.SetFlags(0x0009);
  other.SetMainShapeID(1);
  other.SetAltShapeID(2);
  EXPECT_FALSE(IsSlashDef(&other, false, 0, 0, 0));
  FCArticulationDef slash;
  slash.SetOptions(0x06);
  slash.SetFlags(0x0009);
  slash.SetMainShapeID(1);
  slash.SetAltShapeID(1);
  for (const auto& [x, y, width] : {std::tuple{36, -17, 3}, std::tuple{35, -18, 3}, std::tuple{36, -18, 4}}) {
    EXPECT_FALSE(IsSlashDef(&slash, true, x, y, width));
  }
}

// A shape record whose tables do not fit it is no slash: the articulation on it stays.
TEST_F(Slasher, AShapeRecordThatDoesNotFitIsNoSlash) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
shape 1 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-18) st end
articulation 1 shape1 alt shape1 +10=0x9
staff 1
  m1: e C5 art=shape1 grace  w G4
)" + kPrefs));
  testhost::RecordBytes shape = *testhost::GetRecord(testhost::Tag("SOSD"), {1});
  SetRecordWord(shape.data(), 132 + 4 * 8 + 4, 400);  // the line's first data index
  ASSERT_TRUE(testhost::PutRecord(testhost::Tag("SOSD"), {1}, shape));
  const std::string before = testhost::WriteDocument();
  EXPECT_EQ(Invoke(1, 1), 0);
  EXPECT_EQ(testhost::WriteDocument(), before);
}

TEST_F(Slasher, TheMenuEntryAsksForTheRegion) {
  unsigned char record[fxentry::kMenuRecordSize];
  ASSERT_EQ(WispetEnumerate(0, record), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(record), "QV Wispet");
  EXPECT_STREQ(reinterpret_cast<char*>(record + 64), "Creates or adjusts slashes on beamed grace notes figures.");
  EXPECT_STREQ(reinterpret_cast<char*>(record + 128), "Wispet");
  EXPECT_EQ(GetRecordLong(record, fxentry::kMenuRegionFlag), 1u);
  unsigned char record16[fxentry::kMenuRecordSize16];
  ASSERT_EQ(WispetEnumerateUTF16(0, record16), 1);
  EXPECT_EQ(GetRecordWord(record16, 0), u'Q');
  EXPECT_EQ(GetRecordLong(record16, fxentry::kMenuRegionFlag16), 1u);
  EXPECT_EQ(WispetEnumerate(1, record), 0);
  EXPECT_EQ(WispetEnumerate(-1, record), 0);
  EXPECT_EQ(WispetEnumerateUTF16(1, record16), 0);
}

TEST_F(Slasher, WithoutARegionNothingIsFound) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: e C5 grace beam  e D5 grace  w G4
)" + kPrefs));
  const std::string before = testhost::WriteDocument();
  EXPECT_EQ(WispetInvoke(nullptr, nullptr), 0);
  EXPECT_EQ(testhost::WriteDocument(), before);
  EXPECT_TRUE(testhost::CallsOf("FX_LoadTGF").empty());
}

// An older host: 48-byte articulation definitions, the smaller shape header with 9-byte items
// and the older entry metrics.
TEST_F(Slasher, AnOlderHostGetsItsOwnLayouts) {
  gHostVersion = 0x10000000;
  testhost::SetHostVersion(0x10000000);
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: e C5 grace beam  e C5 grace  w G4
)" + kPrefs));
  EXPECT_EQ(Invoke(1, 1), 1);
  EXPECT_EQ(testhost::GetRecord(testhost::Tag("SOSD"), {1})->size(), 66u + 7 * 8 + 18 * 9);
  EXPECT_EQ(testhost::CallsOf("FX_GetEntryMetrics2014").size(), 0u);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
shape 1 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-36) st end
articulation 1 shape1 alt shape1 +10=0x9
staff 1
  m1: e C5 art=shape1+2=-7+6=-24 grace beam  e C5 grace  w G4
)" + kPrefs));
  EXPECT_EQ(Invoke(1, 1), 1);
  EXPECT_EQ(testhost::RecordKeys(0x4F044958).size(), 1u);
}

}  // namespace
