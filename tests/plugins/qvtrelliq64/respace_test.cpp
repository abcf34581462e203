// Respacing after a task: the selected measures of the part in view, and the parts that show
// any of the staves a task covered.
#include "fcrespace.h"

#include <gtest/gtest.h>

#include <optional>

#include "documents.h"
#include "fccollection.h"
#include "hostfixture.h"
#include "testhost/score.h"
#include "testhost/testhost.h"

namespace {

// Part 1 shows staff 2 only.
const char* const kParts =
    "measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\nselect slots 1-1 m2-m3\n\npart 0 staves 1 2\npart 1 staves 2\n\n"
    "staff 1\n  m1: w C4\n\nstaff 2\n  m1: w C3\n";

class Respace : public HostTest {};

// Respacing runs menu command 12106 once and sets the region twice. Afterwards the document's
// selection must be the same as before the call.
TEST_F(Respace, TheSelectedMeasuresOfThePartInViewThenTheSelectionAgain) {
  ASSERT_TRUE(DocumentLoads(kParts));
  const std::optional<testhost::Region> selection = testhost::Selection();
  RespaceSelectedMeasures();
  ASSERT_EQ(testhost::CallsOf("FX_ExecuteMenuItem").size(), 1u);
  EXPECT_EQ(testhost::CallsOf("FX_ExecuteMenuItem")[0].args[0], 12106);
  EXPECT_EQ(testhost::CallsOf("FX_SetCurERegion").size(), 2u);
  EXPECT_EQ(testhost::Selection(), selection);
}

// Part 0 shows both staves and part 1 only staff 2. Marking staff 1 respaces one part, staff 2
// respaces two, and zeros respace none. The part in view and the selection come back unchanged
// every time.
TEST_F(Respace, OnlyThePartsThatShowAMarkedStaff) {
  const struct {
    int staff1, staff2;
    size_t commands;
  } cases[] = {{1, 0, 1}, {0, 2, 2}, {0, 0, 0}};
  for (const auto& c : cases) {
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(kParts));
    const std::optional<testhost::Region> selection = testhost::Selection();
    // Each case marks two staff numbers, where 0 marks no staff.
    FCNumbers staves;
    staves.AddInt(c.staff1);
    staves.AddInt(c.staff2);
    RespacePartsWithStaves(&staves);
    EXPECT_EQ(testhost::CallsOf("FX_ExecuteMenuItem").size(), c.commands) << c.staff1 << " " << c.staff2;
    EXPECT_EQ(testhost::CurrentPart(), 0);
    EXPECT_EQ(testhost::Selection(), selection);
  }
}

}  // namespace
