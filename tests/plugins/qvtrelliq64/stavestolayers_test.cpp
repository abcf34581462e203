// Staves into the layers of one staff, and the swap of the top and bottom staff.
#include <gtest/gtest.h>

#include <string>

#include "documents.h"
#include "fcstavesswapper.h"
#include "fcstavestolayershandler.h"
#include "stavesfixture.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

using StavesToLayers = StavesTest;

// Shared header: one 4/4 measure, slots 1 to 3 selected in measure 1, and part 0 holding staves 1
// to 3; each test appends the staves' contents and any other records.
const std::string kThree = "measure 1 time 4/4 key C\nselect slots 1-3 m1-m1\n\npart 0 staves 1 2 3\n\n";

TEST_F(StavesToLayers, EachStaffTakesTheLayerOfItsPlace) {
  ASSERT_TRUE(DocumentLoads(kThree + "staff 1\n  m1: w C5\nstaff 2\n  m1: h E4  h F4\nstaff 3\n  m1: w C3\n\n"
                                     "textexpression 1 \"mf\"\n\nexpression m1 staff 3 at 0 \"mf\" flags=0x1\n"));
  // With destination 1 the expected document gathers everything on staff 3: staff 1's whole note
  // in layer 1, staff 2's two halves in layer 2 and staff 3's own C3 in layer 3, leaving staves 1
  // and 2 empty.
  SetSettingInt(TrelliqSetting::StavesToLayerDestination, 1);
  FCStavesToLayersHandler handler;
  EXPECT_TRUE(handler.Run());
  // The expression stays on staff 3, but its flags are expected to go from 0x1 to 0x3.
  EXPECT_TRUE(DocumentIs(kThree + "staff 1\nstaff 2\nstaff 3\n  m1: w C5 #6\n  m1 L2: h E4 #7  h F4\n  m1 L3: w C3 #5\n\n"
                                  "textexpression 1 \"mf\"\n\nexpression m1 staff 3 at 0 \"mf\" flags=0x3\n"));
}

TEST_F(StavesToLayers, RefusalsLeaveTheStavesAlone) {
  const struct {
    std::string document;
    const char* message;
  } cases[] = {
      {"measure 1 time 4/4 key C\nselect slots 1-5 m1-m1\n\npart 0 staves 1 2 3 4 5\n\nstaff 1\n  m1: w C4\n",
       "No more than 4 staves can be selected for this task."},
      {kThree + "staff 1\n  m1: w C5\nstaff 2\n  m1 L2: w r\n", "Note/rest entries exist in other layers than layer 1."},
  };
  // Five staves exceed the limit of four, and an entry in layer 2 of a staff is refused; each case
  // reloads its own document so the previous case cannot affect it.
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(c.document));
    // Taken after loading, this snapshot lets the last check prove that a refused run changed
    // nothing.
    const std::string before = testhost::WriteDocument();
    FCStavesToLayersHandler handler;
    EXPECT_FALSE(handler.Run());
    EXPECT_EQ(std::string(handler.GetMessageText()->GetCStr()), c.message);
    EXPECT_EQ(std::string(handler.GetCaption()->GetCStr()), "Staves to Layers Error");
    EXPECT_EQ(testhost::WriteDocument(), before);
  }
}

// A treble staff (clef 0) and a bass staff (clef 3), each with a frame hold of its clef in
// measure 1; the middle staff stays out of the swap.
const std::string kSwap = kThree + "staff 1\n  m1: w C5\nstaff 2\n  m1: w G4\nstaff 3 +12=3\n  m1: w C3\n\n"
                                   "record SDGF 1,1,0 = 0 0 100 0 0 0 0\nrecord SDGF 3,1,0 = 3 0 100 0 0 0 0\n";

TEST_F(StavesToLayers, SwapExchangesTheOuterStavesWithOrWithoutTheirClefs) {
  const struct {
    bool retain;
    const char* holds;
  } cases[] = {
      {true, "record SDGF 1,1,0 = 0 0 100 0 0 0 0\nrecord SDGF 3,1,0 = 3 0 100 0 0 0 0\n"},
      {false, "record SDGF 1,1,0 = 3 0 100 0 0 0 0\nrecord SDGF 3,1,0 = 0 0 100 0 0 0 0\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(kSwap));
    // Either way staves 1 and 3 trade their notes and staff 2 keeps its G4; retaining clefs leaves
    // each clef-hold record's value in place, while not retaining exchanges the two values.
    SetSettingBool(TrelliqSetting::StavesSwapRetainClefs, c.retain);
    FCStavesSwapper swapper;
    EXPECT_TRUE(swapper.Swap());
    EXPECT_TRUE(DocumentIs(kThree + "staff 1\n  m1: w C3 #5\nstaff 2\n  m1: w G4 #2\nstaff 3 +12=3\n  m1: w C5 #4\n\n" +
                           c.holds))
        << c.retain;
  }
}

TEST_F(StavesToLayers, ASwapIsNeverHalfDone) {
  ASSERT_TRUE(DocumentLoads(kSwap));
  const std::string before = testhost::WriteDocument();
  // With one clip copy allowed the swap fails partway, and the document must still equal the
  // snapshot, so no step already done may remain.
  testhost::SetClipCopiesLeft(1);
  FCStavesSwapper swapper;
  EXPECT_FALSE(swapper.Swap());
  EXPECT_EQ(testhost::WriteDocument(), before);
  // With only one staff selected there is nothing to swap; the same swapper object is reused for
  // this second run.
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\nstaff 1\n  m1: w C5\n"));
  EXPECT_FALSE(swapper.Swap()) << "one staff";
}

}  // namespace
