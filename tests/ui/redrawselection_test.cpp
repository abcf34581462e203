// The redraw of the host's current selection after a task changed it.
#include <gtest/gtest.h>

#include "fcui.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/score.h"

namespace {

using RedrawSelection = HostTest;

TEST_F(RedrawSelection, TheSelectionIsWhatIsRedrawn) {
  scorebuilder::PutMeasures(12);
  // The selection covers slot 1 from measure 3 to the end of measure 5.
  testhost::Region selected;
  selected.startSlot = 1;
  selected.endSlot = 1;
  selected.startMeasure = 3;
  selected.endMeasure = 5;
  selected.endPos = testhost::kEndOfMeasure;
  testhost::SetSelection(selected);
  RedrawSelectedRegion();
  const auto regions = testhost::CallsOf("FX_GetCurERegions");
  const auto redraws = testhost::CallsOf("FX_RedrawMusic");
  ASSERT_EQ(regions.size(), 1u);
  ASSERT_EQ(redraws.size(), 1u);
  // The second output of FX_GetCurERegions is the selection.
  EXPECT_EQ(redraws[0].args[0], regions[0].args[1]);
  // The redraw is recorded under host version 0x19000000.
  EXPECT_EQ(redraws[0].version, 0x19000000u);
}

TEST_F(RedrawSelection, NothingIsRedrawnWithoutASelection) {
  scorebuilder::PutMeasures(12);
  RedrawSelectedRegion();
  // The regions are still asked for once, but with no selection nothing is redrawn.
  EXPECT_EQ(testhost::CallsOf("FX_GetCurERegions").size(), 1u);
  EXPECT_TRUE(testhost::CallsOf("FX_RedrawMusic").empty()) << "no selection";

  testhost::Region selected;
  selected.startSlot = 1;
  selected.endSlot = 1;
  selected.startMeasure = 1;
  selected.endMeasure = 1;
  testhost::SetSelection(selected);
  testhost::SetFunctionPresent("FX_GetCurERegions", false);
  // Resetting the binding makes the next lookup find FX_GetCurERegions absent, so the selection
  // cannot be read.
  FXBindingResetForTests(&testhost::Lookup);
  RedrawSelectedRegion();
  EXPECT_TRUE(testhost::CallsOf("FX_RedrawMusic").empty()) << "the host cannot tell the selection";
}

}  // namespace
