// Data lists while no dialog exists.
#include <gtest/gtest.h>

#include "fcctrldatalist.h"
#include "fcresourcewindow.h"
#include "hostfixture.h"
#include "uirows.h"

namespace {

// Each test gets a fresh window with an empty data list whose ID is 106.
class DataListTest : public HostTest {
 protected:
  FCResourceWindow window{300};
  FCCtrlDataList* list = window.AddDataList(106);
};

// A new list has no selection, no check boxes and no rows. A row that was never added is
// unchecked, has item index -1 and no owner list, and reports the string collection's class name.
TEST_F(DataListTest, NewListAndNewRow) {
  EXPECT_EQ(list->GetSelectedRow(), -1);
  EXPECT_FALSE(list->GetCheckBoxes());
  EXPECT_EQ(list->GetRowCount(), 0);
  FCDataListRow row;
  EXPECT_FALSE(row.GetChecked());
  EXPECT_EQ(row.GetItemIndex(), -1);
  EXPECT_EQ(row.GetOwnerList(), nullptr);
  EXPECT_STREQ(row.ClassName(), "FCStrings");
}

TEST_F(DataListTest, RowsAreNumberedInOrderAndOwned) {
  FCString title("Name");
  EXPECT_TRUE(list->AddColumn(&title, 80));
  EXPECT_EQ(list->AddRow(MakeRow("a", "1", true)), 0);
  EXPECT_EQ(list->AddRow(MakeRow("b", "2")), 1);
  EXPECT_EQ(list->AddRow(MakeRow("c", "3")), 2);
  // AddRow returns the new row's index in order. A null row is refused with -1 and is not counted.
  EXPECT_EQ(list->AddRow(nullptr), -1);
  EXPECT_EQ(list->GetRowCount(), 3);
  EXPECT_TRUE(list->GetRow(0)->GetChecked());
  EXPECT_EQ(list->GetRow(3), nullptr);
  EXPECT_EQ(list->GetRow(-1), nullptr);
  EXPECT_STREQ(list->GetRow(1)->GetItemAt(0)->GetCStr(), "b");
}

TEST_F(DataListTest, SelectionIsCached) {
  // Index -1 is refused. Index 2 is accepted on an empty list because the selection is only
  // cached.
  EXPECT_FALSE(list->SelectRow(-1));
  EXPECT_EQ(list->GetSelectedRow(), -1);
  EXPECT_TRUE(list->SelectRow(2));
  EXPECT_EQ(list->GetSelectedRow(), 2);
}

TEST_F(DataListTest, CheckChangesReachTheRow) {
  list->AddRow(MakeRow("a", "1"));
  // The call marks the row and returns it. An index with no row returns null.
  FCDataListRow* row = list->OnRowCheckChanged(0, true);
  ASSERT_EQ(row, list->GetRow(0));
  EXPECT_TRUE(row->GetChecked());
  EXPECT_EQ(list->OnRowCheckChanged(5, true), nullptr);
}

TEST_F(DataListTest, DeletingRows) {
  for (const char* name : {"a", "b", "c"}) list->AddRow(MakeRow(name, "x"));
  // Deleting row 1 moves "c" down to index 1. Deleting index 7 fails. DeleteAllRows on a list that
  // is already empty is allowed.
  EXPECT_TRUE(list->DeleteRow(1));
  EXPECT_EQ(list->GetRowCount(), 2);
  EXPECT_STREQ(list->GetRow(1)->GetItemAt(0)->GetCStr(), "c");
  EXPECT_FALSE(list->DeleteRow(7));
  list->DeleteAllRows();
  EXPECT_EQ(list->GetRowCount(), 0);
  list->DeleteAllRows();
}

}  // namespace
