// The music clipboard of a region and the smart shapes that lie inside a region.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "fcmusicregion.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "regions.h"
#include "testhost/check.h"
#include "testhost/clipboard.h"
#include "testhost/records.h"

namespace {

// Every clip file the test made was disposed of.
class Clipboard : public HostTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(testhost::OpenClipFiles(), 0) << "clip files not disposed";
    HostTest::TearDown();
  }
  // Disposes of the region's clip as callers do: the token goes when the host took it.
  static void Dispose(FCMusicRegion* region) {
    if (FX_DisposeFinClipFileToken(region->GetClipToken()) != 0) region->SetClipToken(0);
  }
};

// Staff 1's first two measures carry an articulation, a dot modifier, a slur inside them, an
// expression, and a hairpin that runs on into measure 3.
constexpr char kSource[] = R"(
measure 1 time 4/4 key C
measure 2
measure 3
measure 4

part 0 staves 1 2

articulation 1 '>'

textexpression 1 "mf"

staff 1
  m1: h C4 art='>'  h E4
  m2: w G4
  m3: w C5
staff 2
  m3: h D4  h r

expression m1 staff 1 at 0 "mf"

slur s1m1.1 s1m2.1
cresc s1m1@0 s1m3@0

record eddo s1m1.2,0 = 1 0 0 0 0
)";

TEST_F(Clipboard, MusicCopiedToAnotherStaffAndMeasureKeepsWhatLiesInside) {
  ASSERT_TRUE(DocumentLoads(kSource));
  FCMusicRegion region;
  SetRegionMeasures(&region, 1, 1, 1, 2);
  ASSERT_TRUE(region.CopyMusic());
  EXPECT_NE(region.GetClipToken(), 0u);
  // The same region object, moved to staff 2 from measure 3 on.
  SetRegionMeasures(&region, 2, 2, 3, 4);
  ASSERT_TRUE(region.InsertMusic());
  Dispose(&region);
  EXPECT_EQ(region.GetClipToken(), 0u);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
measure 3
measure 4

part 0 staves 1 2

articulation 1 '>'

textexpression 1 "mf"

staff 1
  m1: h C4 art='>'  h E4
  m2: w G4
  m3: w C5
staff 2
  m3: h C4 #7 art='>'  h E4
  m4: w G4

expression m1 staff 1 at 0 "mf"
expression m3 staff 2 at 0 "mf"

slur s1m1.1 s1m2.1
cresc s1m1@0 s1m3@0
slur s2m3.1 s2m4.1

record eddo s1m1.2,0 = 1 0 0 0 0
record eddo s2m3.2,0 = 1 0 0 0 0
)"));
}

TEST_F(Clipboard, AClipInsertedTwiceMergesWithTheLayersItLacks) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2

part 0 staves 1 2

staff 1
  m1: w C4
staff 2
  m2: w E4
  m2 L2: h G3  h r
)"));
  FCMusicRegion region;
  SetRegionMeasures(&region, 1, 1, 1, 1);
  ASSERT_TRUE(region.CopyMusic());
  SetRegionMeasures(&region, 2, 2, 2, 2);
  ASSERT_TRUE(region.InsertMusic());
  ASSERT_TRUE(region.InsertMusic());
  Dispose(&region);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2

part 0 staves 1 2

staff 1
  m1: w C4
staff 2
  m2: w C4 #6
  m2 L2: h G3 #3  h r
)"));
}

// The slur from measure 1 to 2 crosses the edge of a clip of measure 1, which is inserted over
// measure 2: the slur goes with the entry it ended on, and neither its other end, the clip's
// copy of that end nor the two measures keep a flag that says they hold smart shapes.
TEST_F(Clipboard, FlagsOfSmartShapesFollowTheMarksLeft) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2

staff 1
  m1: w C4
  m2: w E4

slur s1m1.1 s1m2.1
)"));
  FCMusicRegion region;
  SetRegionMeasures(&region, 1, 1, 1, 1);
  ASSERT_TRUE(region.CopyMusic());
  SetRegionMeasures(&region, 1, 1, 2, 2);
  ASSERT_TRUE(region.InsertMusic());
  Dispose(&region);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2

staff 1
  m1: w C4
  m2: w C4 #3
)"));
  EXPECT_EQ(testhost::DocumentProblems(), std::vector<std::string>());
}

TEST_F(Clipboard, EmptyRegionsAndRefusingHostsCopyNothing) {
  ASSERT_TRUE(DocumentLoads(kSource));
  FCMusicRegion empty;
  testhost::ClearCalls();
  EXPECT_FALSE(empty.CopyMusic());
  EXPECT_FALSE(empty.InsertMusic());
  EXPECT_TRUE(testhost::CallsOf("FX_CopyCutMusic").empty());
  EXPECT_TRUE(testhost::CallsOf("FX_InsertMergeMusic").empty());

  FCMusicRegion region;
  SetRegionMeasures(&region, 1, 2, 1, 2);
  ASSERT_TRUE(region.CopyMusic());
  const uint32_t token = region.GetClipToken();
  const std::vector<testhost::Call> calls = testhost::CallsOf("FX_CopyCutMusic");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[1], 1);
  EXPECT_EQ(calls[0].version, 0x19000000u);
  // The host takes a block only with the last word 1, as the region's own block has it.
  uint8_t block[28] = {};
  std::memcpy(block, region.GetRecord(), 20);
  SetRecordLong(block, 20, 1);
  for (const uint32_t last : {0u, 2u}) {
    SetRecordLong(block, 24, last);
    EXPECT_EQ(FX_CopyCutMusic(block), 0u) << last;
    EXPECT_EQ(FX_InsertMergeMusic(token, block), 0) << last;
  }

  // A refused copy leaves no token; a refused insert changes nothing.
  testhost::SetRefuseClipboard(true);
  FCMusicRegion refused;
  SetRegionMeasures(&refused, 1, 1, 1, 1);
  EXPECT_FALSE(refused.CopyMusic());
  EXPECT_EQ(refused.GetClipToken(), 0u);
  const std::string before = testhost::WriteDocument();
  SetRegionMeasures(&region, 1, 2, 3, 3);
  EXPECT_FALSE(region.InsertMusic());
  testhost::SetRefuseClipboard(false);
  // A target without room for the clip changes nothing either: no measure 5, no slot 3.
  SetRegionMeasures(&region, 1, 2, 4, 4);
  EXPECT_FALSE(region.InsertMusic());
  SetRegionMeasures(&region, 2, 2, 1, 1);
  EXPECT_FALSE(region.InsertMusic());
  EXPECT_EQ(testhost::WriteDocument(), before);
  EXPECT_EQ(region.GetClipToken(), token);
  Dispose(&region);
  // A token disposed of once is gone.
  EXPECT_EQ(FX_DisposeFinClipFileToken(token), 0);

  // A host without the functions.
  testhost::SetFunctionPresent("FX_CopyCutMusic", false);
  testhost::SetFunctionPresent("FX_InsertMergeMusic", false);
  FXBindingResetForTests(&testhost::Lookup);
  FCMusicRegion absent;
  SetRegionMeasures(&absent, 1, 1, 1, 1);
  EXPECT_FALSE(absent.CopyMusic());
  EXPECT_FALSE(absent.InsertMusic());
}

// A clip carries its cells' frame holds (the clef changes) and replaces the target cells' holds
// with them; a host can let only a number of copies through.
TEST_F(Clipboard, FrameHoldsTravelWithTheClipAndCopiesCanRunOut) {
  constexpr char kHeld[] = R"(
measure 1 time 4/4 key C
measure 2

part 0 staves 1 2

staff 1
  m1: w C4
staff 2
  m2: w E4

record SDGF 1,1,0 = 3 0 100 0 0 0 0
record SDGF 2,1,0 = 0 0x400 100 0 0 0 0
record SDGF 2,2,0 = 2 0 100 0 0 0 0
)";
  ASSERT_TRUE(DocumentLoads(kHeld));
  testhost::SetClipCopiesLeft(1);
  FCMusicRegion region;
  SetRegionMeasures(&region, 1, 1, 1, 1);
  ASSERT_TRUE(region.CopyMusic());
  FCMusicRegion second;
  SetRegionMeasures(&second, 1, 1, 1, 1);
  EXPECT_FALSE(second.CopyMusic()) << "only one copy was let through";
  SetRegionMeasures(&region, 2, 2, 1, 1);
  ASSERT_TRUE(region.InsertMusic()) << "inserts go on";
  Dispose(&region);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2

part 0 staves 1 2

staff 1
  m1: w C4
staff 2
  m1: w C4 #3
  m2: w E4 #2

record SDGF 1,1,0 = 3 0 100 0 0 0 0
record SDGF 2,1,0 = 3 0 100 0 0 0 0
record SDGF 2,2,0 = 2 0 100 0 0 0 0
)"));
}

// Staves 1-3; measures 1-6. Shape 1: a slur from measure 2 to 4; 2: a hairpin in measure 3
// from position 0; 3: a hairpin over measures 3-5; 4: a hairpin from staff 1 to staff 3;
// 5: a hairpin in measure 4 from position 512.
constexpr char kShapes[] = R"(
measure 1 time 4/4 key C
measure 2
measure 3
measure 4
measure 5
measure 6

part 0 staves 1 2 3

staff 1
  m2: w C4
  m4: w D4

slur s1m2.1 s1m4.1
cresc s1m3@0 s1m3@1024
dim s1m3@0 s1m5@2048
cresc s1m4@0 s3m4@3072
dim s1m4@512 s1m4@1024
)";

TEST_F(Clipboard, MarksInsideARegionAreListedOncePerShape) {
  ASSERT_TRUE(DocumentLoads(kShapes));
  const struct {
    int16_t firstSlot, lastSlot, firstMeasure, lastMeasure;
    int32_t startPos, endPos;
    std::vector<uint16_t> shapes;
  } cases[] = {
      {1, 1, 3, 5, 0, FCMusicRegion::kEndOfMeasure, {2, 3, 5}},  // the slur starts before
      {1, 3, 3, 5, 0, FCMusicRegion::kEndOfMeasure, {2, 3, 4, 5}},
      {1, 2, 1, 6, 0, FCMusicRegion::kEndOfMeasure, {1, 2, 3, 5}},  // shape 4 reaches staff 3
      {1, 3, 4, 4, 512, 1024, {5}},                                // exactly the region's ends
      {1, 3, 4, 4, 513, 1024, {}},
      {2, 3, 1, 6, 0, FCMusicRegion::kEndOfMeasure, {}},
      {1, 3, 6, 6, 0, FCMusicRegion::kEndOfMeasure, {}},
      // The slur's ends are entries at position 0 (entry numbers 1 and 2).
      {1, 3, 2, 4, 0, 0, {1, 2}},
      {1, 3, 2, 4, 1, FCMusicRegion::kEndOfMeasure, {2, 4, 5}},
  };
  for (const auto& c : cases) {
    FCMusicRegion region;
    SetRegionBounds(&region, c.firstSlot, c.lastSlot, c.firstMeasure, c.startPos, c.lastMeasure, c.endPos);
    FCSmartShapeMeasureMarks marks;
    std::vector<uint16_t> found;
    const int32_t count = marks.LoadAllInsideRegion(&region);
    for (int32_t i = 0; i < marks.GetCount(); ++i) found.push_back(marks.GetItemAt(i)->GetShapeNumber());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.shapes) << c.firstSlot << "-" << c.lastSlot << " m" << c.firstMeasure << "-" << c.lastMeasure;
    EXPECT_EQ(count, static_cast<int32_t>(found.size()));
  }
  // A mark whose shape does not load stays.
  ASSERT_TRUE(testhost::PutRecord(testhost::Tag("otMx"), {6, 0}, testhost::RecordBytes{9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  FCMusicRegion last;
  SetRegionMeasures(&last, 1, 3, 6, 6);
  FCSmartShapeMeasureMarks marks;
  ASSERT_EQ(marks.LoadAllInsideRegion(&last), 1);
  EXPECT_EQ(marks.GetItemAt(0)->GetShapeNumber(), 9);
}

TEST_F(Clipboard, MarksMakeTheirShapes) {
  ASSERT_TRUE(DocumentLoads(kShapes));
  FCSmartShapeMeasureMark mark;
  ASSERT_TRUE(mark.LoadItemInci(3, 0));
  ASSERT_EQ(mark.GetShapeNumber(), 1);
  std::unique_ptr<FCSmartShape> plain(mark.CreateSmartShape(false));
  std::unique_ptr<FCSmartShape> full(mark.CreateSmartShape(true));
  ASSERT_TRUE(plain && full);
  EXPECT_EQ(plain->GetItemNo(), 1);
  EXPECT_EQ(plain->GetCenterShapes()->GetCount(), 0);
  EXPECT_EQ(full->GetCenterShapes()->GetCount(), 1);

  FCSmartShapeEntryMark entryMark;
  entryMark.SetShapeNumber(1);
  std::unique_ptr<FCSmartShape> fromEntry(entryMark.CreateSmartShape());
  ASSERT_TRUE(fromEntry);
  EXPECT_EQ(fromEntry->GetCenterShapes()->GetCount(), 0);
  EXPECT_EQ(fromEntry->GetShapeType(), 15);
  entryMark.SetShapeNumber(0);
  EXPECT_EQ(entryMark.CreateSmartShape(), nullptr);
  entryMark.SetShapeNumber(77);
  EXPECT_EQ(entryMark.CreateSmartShape(), nullptr);
  mark.SetShapeNumber(0);
  EXPECT_EQ(mark.CreateSmartShape(true), nullptr);
}

}  // namespace
