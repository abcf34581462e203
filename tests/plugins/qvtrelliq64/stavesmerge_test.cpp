// Merging staves: empty destination measures pasted with the destination's clef, chord merges
// of equal rhythms, free layers, coinciding notes, tied merges, the layer order by pitch, and
// the refusals that leave the document as it was.
#include "fcmergestaveshandler.h"

#include <gtest/gtest.h>

#include <string>

#include "documents.h"
#include "fcnoteentrylayer.h"
#include "fcnoteentrylayers.h"
#include "stavesfixture.h"
#include "testhost/entries.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

class StavesMerge : public StavesTest {
 protected:
  // Merges with the options; the document must stay as it was when the merge fails.
  bool Merge(int32_t mode, int32_t destination, bool layer1Only = false, bool sort = true) {
    SetSettingInt(TrelliqSetting::StavesMergeMode, mode);
    SetSettingInt(TrelliqSetting::StavesMergeDestination, destination);
    SetSettingBool(TrelliqSetting::StavesMergeLayer1Source, layer1Only);
    SetSettingBool(TrelliqSetting::StavesMergeSortLayers, sort);
    return mHandler.Merge();
  }
  std::string Message() { return mHandler.GetMessageText()->GetCStr(); }
  FCMergeStavesHandler mHandler;
};

const std::string kMergeHead = "measure 1 time 4/4 key C\nmeasure 2\nselect slots 1-2 m1-m2\n\npart 0 staves 1 2\n\n";

TEST_F(StavesMerge, EqualRhythmsBecomeChordsAndEmptyMeasuresArePasted) {
  ASSERT_TRUE(DocumentLoads(kMergeHead +
                            "staff 1\n  m1: q C5  q D5  h E5\nstaff 2 +12=3\n  m1: q C4  q D4  h E4\n  m2: w G3\n\n"
                            "record SDGF 2,2,0 = 3 0 100 0 0 0 0\n"));
  EXPECT_TRUE(Merge(0, 0));
  // The pasted measure takes staff 1's own clef in place of the clef it came with.
  EXPECT_TRUE(DocumentIs(kMergeHead +
                         "staff 1\n  m1: q [C5 C4]  q [D5 D4]  h [E5 E4]\n  m2: w G3 #8\nstaff 2 +12=3\n\n"
                         "record SDGF 1,2,0 = 0 0 100 0 0 0 0\nrecord SDGF 2,2,0 = 3 0 100 0 0 0 0\n"));
}

TEST_F(StavesMerge, AHoldThatKeepsItsClefIsLeftAlone) {
  ASSERT_TRUE(DocumentLoads(kMergeHead + "staff 1\nstaff 2 +12=3\n  m1: w G3\n\nrecord SDGF 2,1,0 = 3 0x400 100 0 0 0 0\n"));
  EXPECT_TRUE(Merge(0, 0));
  EXPECT_TRUE(DocumentIs(kMergeHead + "staff 1\n  m1: w G3 #2\nstaff 2 +12=3\n\n"
                         "record SDGF 1,1,0 = 3 0x400 100 0 0 0 0\nrecord SDGF 2,1,0 = 3 0x400 100 0 0 0 0\n"));
}

// Staff 1 (the destination) holds a half and two quarters; staff 2 two halves in layer 1 and a
// whole in layer 2.
const std::string kDiffering = kMergeHead + "staff 1\n  m1: h E5  q F5  q G5\nstaff 2\n  m1: h C4  h D4\n  m1 L2: w G3\n";

TEST_F(StavesMerge, EachModeReconcilesDifferingRhythms) {
  const struct {
    int32_t mode;
    bool layer1Only;
    const char* staves;
  } cases[] = {
      // Each source layer goes to a free layer.
      {0, false, "staff 1\n  m1: h E5  q F5  q G5\n  m1 L2: h C4 #7 rewritten  h D4 rewritten\n"
                 "  m1 L3: w G3 rewritten\nstaff 2\n"},
      // Only layer 1 merges; layer 2 stays on the source staff.
      {0, true, "staff 1\n  m1: h E5  q F5  q G5\n  m1 L2: h C4 #7 rewritten  h D4 rewritten\n"
                "staff 2\n  m1 L2: w G3 #6\n"},
      // Notes that coincide with layer 1's go there; the entries left behind become rests.
      {1, false, "staff 1\n  m1: h [E5 C4]  q F5  q G5\n  m1 L2: h r #7 rewritten flags=0x8000  h D4 rewritten\n"
                 "  m1 L3: w G3 rewritten\nstaff 2\n"},
      // Tied pieces in layer 1: the source half under two quarters is split, the whole under the
      // half and two quarters too, and each piece keeps its tie.
      {2, false, "staff 1\n  m1: h [E5 C4 G3~]  q [F5 D4~ G3~]  q [G5 D4 G3]\nstaff 2\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(kDiffering));
    EXPECT_TRUE(Merge(c.mode, 0, c.layer1Only, false)) << c.mode;
    EXPECT_TRUE(DocumentIs(kMergeHead + c.staves)) << c.mode << " " << c.layer1Only;
  }
}

TEST_F(StavesMerge, TheHigherLayerEndsFirstInPitchOrder) {
  ASSERT_TRUE(DocumentLoads(kMergeHead + "staff 1\n  m1: w G5\nstaff 2\n  m1: h C3  h D3\n"));
  EXPECT_TRUE(Merge(0, 1));
  EXPECT_TRUE(DocumentIs(kMergeHead + "staff 1\nstaff 2\n  m1: w G5 #4 rewritten\n  m1 L2: h C3 #2  h D3\n"));
}

TEST_F(StavesMerge, RefusalsNameTheirCause) {
  const std::string twelve = kMergeHead +
                             "staff 1\n  m1: w [C4 D4 E4 F4 G4 A4 B4]\n  m2: w C4\n"
                             "staff 2\n  m1: w [C5 D5 E5 F5 G5 A5]\n  m2: w D4\n";
  const std::string full = kMergeHead + "staff 1\n  m1: w C5\n  m1 L2: w D5\n  m1 L3: w E5\n  m1 L4: w F5\n"
                                   "staff 2\n  m1: h C4  h D4\n";
  const struct {
    std::string document;
    int32_t mode;
    bool refuseInserts;
    const char* message;
  } cases[] = {
      {twelve, 0, false, "The merged chords of measure 1 would hold more than 12 notes. Nothing was merged."},
      {twelve, 2, false, "The merged chords of measure 1 would hold more than 12 notes. Nothing was merged."},
      {full, 0, false, "All layers becomes full. Please implode a smaller or less complex section."},
      {kDiffering, 0, true,
       "Internal error while adding new entries.\n\nLine number: 241\n(Please report this file and message to Arvo Q!)"},
      {kDiffering, 2, true,
       "Internal error while trying to split source entry during tie-merge.\n\nLine number: 693\n"
       "(Please report this file and message to Arvo Q!)"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(c.document));
    testhost::SetRefuseEntryInserts(c.refuseInserts);
    FCMergeStavesHandler handler;
    SetSettingInt(TrelliqSetting::StavesMergeMode, c.mode);
    EXPECT_FALSE(handler.Merge()) << c.message;
    EXPECT_EQ(std::string(handler.GetMessageText()->GetCStr()), c.message);
    EXPECT_EQ(std::string(handler.GetCaption()->GetCStr()), "Merge Error");
  }
}

}  // namespace
