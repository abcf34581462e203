// Placing a task's controls in percent of the task area.
#include <gtest/gtest.h>

#include "fcctrlstatic.h"
#include "fcresourcewindow.h"
#include "fctaskcontrolinfo.h"
#include "hostfixture.h"

namespace {

class TaskLayoutTest : public HostTest {
 protected:
  // "above" spans top 20 to bottom 34. "placed" is 10 high and starts hidden. Deferred layout
  // sends positions to the pending values.
  void SetUp() override {
    HostTest::SetUp();
    window.SetDeferLayout(true);
    above->SetTop(20);
    above->SetHeight(14);
    placed->SetHeight(10);
    placed->SetVisible(false);
  }
  FCResourceWindow window{300};
  FCCtrlStatic* above = window.AddStatic(101);
  FCCtrlStatic* placed = window.AddStatic(102);
};

TEST_F(TaskLayoutTest, PlacesByPercentOfTheArea) {
  struct Case {
    int32_t left, top, right, bottom, x, width, y;
    float expectLeft, expectTop, expectWidth;
  };
  // Case 3 traced: the area is 50 wide from x 10 and 100 high from y 40. 50% gives a left of 10 +
  // 25 = 35, 33% of 50 = 16.5 gives a width of 16, and 50% gives a top of 40 + 50 = 90. kNextRow
  // puts the top at 35, just below above's bottom of 34. kSameRow centres the 10-high control on
  // above's 14 rows: 20 + 2 = 22.
  const Case cases[] = {
      {0, 0, 200, 100, 10, 50, 20, 20, 20, 100},
      {0, 0, 100, 100, 33, 33, 0, 33, 0, 33},
      {10, 40, 60, 140, 50, 33, 50, 35, 90, 16},
      {0, 0, 200, 100, 0, 10, FCTaskControlInfo::kNextRow, 0, 35, 20},
      {0, 0, 200, 100, 0, 10, FCTaskControlInfo::kSameRow, 0, 22, 20},
  };
  for (const Case& c : cases) {
    FCTaskControlInfo previous(above, 0, 0, 0);
    FCTaskControlInfo info(placed, c.x, c.width, c.y);
    info.Place(c.left, c.top, c.right, c.bottom, &previous);
    EXPECT_EQ(placed->GetPendingLeft(), c.expectLeft) << c.x << " " << c.y;
    EXPECT_EQ(placed->GetPendingTop(), c.expectTop) << c.x << " " << c.y;
    EXPECT_EQ(placed->GetWidth(), c.expectWidth) << c.x << " " << c.y;
  }
}

TEST_F(TaskLayoutTest, AFirstRecordThatFollowsNothingStartsAtTheTop) {
  FCTaskControlInfo info(placed, 0, 10, FCTaskControlInfo::kNextRow);
  // With no previous control, kNextRow starts at the area's top, 30.
  info.Place(0, 30, 100, 100, nullptr);
  EXPECT_EQ(placed->GetPendingTop(), 30);
}

TEST_F(TaskLayoutTest, LayoutAndShowPlacesInOrderAndShowsEveryControl) {
  FCTaskControlInfos infos;
  EXPECT_STREQ(infos.ClassName(), "__FCCollection");
  infos.SetTaskArea(0, 0, 200, 100);
  FCTaskControlInfo* first = infos.AddInfo(above, 10, 50, 20);
  infos.AddInfo(placed, 0, 25, FCTaskControlInfo::kSameRow);
  ASSERT_EQ(infos.GetCount(), 2);
  EXPECT_EQ(infos.GetInfoAt(0), first);
  // Controls are placed in order, so "placed" lines up with "above" and gets a width of 25% of 200
  // = 50. "above" gets a top of 20% of 100 = 20. Both controls end up visible, even though
  // "placed" started hidden.
  infos.LayoutAndShow();
  EXPECT_TRUE(above->IsVisible());
  EXPECT_TRUE(placed->IsVisible());
  EXPECT_EQ(above->GetPendingTop(), 20);
  EXPECT_EQ(placed->GetWidth(), 50);
}

}  // namespace
