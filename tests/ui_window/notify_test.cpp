// WM_NOTIFY from real controls: list views, trees, up-down controls with and without a buddy
// integer, and tab controls.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "testdialog.h"
#include "windowfixture.h"

namespace user = testhost::user;

namespace {

using NotifyTest = TestDialogTest;

TEST_F(NotifyTest, ListViewAsksTheRowsForTheirTexts) {
  FCString title("Name");
  window.dataList->AddColumn(&title, 100);
  auto* row = new FCDataListRow;
  FCString shortText("Viola");
  std::u16string longText(700, u'a');
  FCString longCell;
  longCell.SetUTF16(longText.c_str(), 0x19000000);
  row->AddCopy(&shortText);
  row->AddCopy(&longCell);
  window.dataList->AddRow(row);
  HWND dialog = Open();
  EXPECT_EQ(CellText(dialog, kDataList, 0, 0), u"Viola");
  EXPECT_EQ(CellText(dialog, kDataList, 0, 1).size(), 511u);
  EXPECT_EQ(CellText(dialog, kDataList, 0, 2), u"???");
  // A row added while the dialog is open goes straight into the list view.
  auto* added = new FCDataListRow;
  added->AddCopy(&shortText);
  EXPECT_EQ(window.dataList->AddRow(added), 1);
  EXPECT_EQ(added->GetItemIndex(), 1);
  EXPECT_EQ(added->GetOwnerList(), window.dataList);
  EXPECT_EQ(window.dataList->GetRow(1), added);
  EXPECT_EQ(window.dataList->GetRow(5), nullptr);
  user::Click(dialog, IDOK);
}

TEST_F(NotifyTest, ColumnWidthsInPointsBecomePixelsForBothTextForms) {
  window.dataList->SetMeasuresInPoints(true);
  FCString title("Name");
  // 72 points becomes 96 pixels and 36 becomes 48, the same 4/3 ratio.
  window.dataList->AddColumn(&title, 72);
  HWND dialog = Open();
  // The second column is added under a different host version value than the first. Its width is
  // expected to convert the same way.
  gHostVersion = 0x10000000;
  EXPECT_TRUE(window.dataList->AddColumn(&title, 36));
  HWND list = GetDlgItem(dialog, kDataList);
  EXPECT_EQ(ListView_GetColumnWidth(list, 0), 96);
  EXPECT_EQ(ListView_GetColumnWidth(list, 1), 48);
  user::Click(dialog, IDOK);
}

TEST_F(NotifyTest, SelectionAndChecksOfLiveRows) {
  window.dataList->SetCheckBoxes(true);
  FCString title("Name");
  window.dataList->AddColumn(&title, 100);
  // With 30 rows, row 25 lies below the visible part, so selecting it must scroll the list: the
  // top index becomes greater than 0.
  for (int i = 0; i < 30; ++i) window.dataList->AddRow(new FCDataListRow);
  HWND dialog = Open();
  HWND list = GetDlgItem(dialog, kDataList);
  EXPECT_EQ(window.dataList->GetSelectedRow(), -1);
  // SelectRow(-1) is refused and returns false, and selecting row 25 sets both the selected and
  // focused states.
  EXPECT_FALSE(window.dataList->SelectRow(-1));
  EXPECT_TRUE(window.dataList->SelectRow(25));
  EXPECT_EQ(window.dataList->GetSelectedRow(), 25);
  EXPECT_EQ(ListView_GetItemState(list, 25, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_GT(ListView_GetTopIndex(list), 0);
  EXPECT_EQ(window.TakeEvents(), (std::vector<std::string>{"select 25"}));
  // Checking a row from code updates the list view's checkbox and reports the change as an event.
  window.dataList->GetRow(3)->SetChecked(true);
  EXPECT_EQ(ListView_GetCheckState(list, 3), TRUE);
  EXPECT_EQ(window.TakeEvents(), (std::vector<std::string>{"check 3 on"}));
  // A user's click first reports the old selection's removal as row -1, then the new row.
  user::SelectListRow(dialog, kDataList, 4);
  EXPECT_EQ(window.TakeEvents(), (std::vector<std::string>{"select -1", "select 4"}));
  EXPECT_TRUE(ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES);
  user::Click(dialog, IDOK);
}

TEST_F(NotifyTest, DeletingLiveRows) {
  window.dataList->SetCheckBoxes(true);
  for (int i = 0; i < 4; ++i) window.dataList->AddRow(new FCDataListRow);
  HWND dialog = Open();
  HWND list = GetDlgItem(dialog, kDataList);
  // The pointer is taken before deleting, so the test can check that the row shifts from index 3
  // to 2.
  FCDataListRow* last = window.dataList->GetRow(3);
  EXPECT_TRUE(window.dataList->DeleteRow(1));
  EXPECT_EQ(window.dataList->GetRowCount(), 3);
  // The rows after the deleted one act on their own items.
  EXPECT_EQ(last->GetItemIndex(), 2);
  last->SetChecked(true);
  EXPECT_EQ(ListView_GetCheckState(list, 2), TRUE);
  EXPECT_EQ(window.TakeEvents(), (std::vector<std::string>{"check 2 on"}));
  // Deleting a row that does not exist returns false and leaves the list unchanged.
  EXPECT_FALSE(window.dataList->DeleteRow(9));
  // Clearing the rows empties both the list view and the row count.
  window.dataList->DeleteAllRows();
  EXPECT_EQ(SendDlgItemMessageW(dialog, kDataList, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(window.dataList->GetRowCount(), 0);
  user::Click(dialog, IDOK);
}

TEST_F(NotifyTest, TreeSelectionAndEditsOfALiveTree) {
  FCString folderText("Strings"), itemText("Violin"), lone("Solo");
  FCTreeNode* folder = window.tree->AddNode(nullptr, true, &folderText);
  FCTreeNode* violin = window.tree->AddNode(folder, false, &itemText);
  FCTreeNode* solo = window.tree->AddNode(nullptr, false, &lone);
  // A child of a top-level item that is no folder is not shown in the tree view.
  FCTreeNode* hidden = window.tree->AddNode(solo, false, &itemText);
  HWND dialog = Open();
  HWND tree = GetDlgItem(dialog, kTree);
  // The tree view holds the folder, the violin and the top-level solo item, but not the hidden
  // child, which has no item handle.
  EXPECT_EQ(TreeView_GetCount(tree), 3u);
  EXPECT_EQ(hidden->GetItemHandle(), nullptr);
  // Selecting from code reports a command for the tree's ID (107).
  EXPECT_TRUE(window.tree->SelectNode(violin));
  EXPECT_EQ(window.TakeEvents(), (std::vector<std::string>{"command 107"}));
  EXPECT_EQ(window.tree->GetSelectedNode(), violin);
  ASSERT_TRUE(user::SelectTreeItem(dialog, kTree, u"Solo"));
  EXPECT_EQ(window.tree->GetSelectedNode(), solo);
  window.TakeEvents();

  FCString cello("Cello");
  // A node added while the tree is open gets an item handle at once.
  FCTreeNode* added = window.tree->AddNode(folder, false, &cello);
  ASSERT_NE(added, nullptr);
  EXPECT_NE(added->GetItemHandle(), nullptr);
  EXPECT_EQ(TreeView_GetCount(tree), 4u);
  // Changing the node's text shows nothing until RefreshText pushes it to the tree view item.
  added->GetText()->SetCStr("Cello da spalla");
  added->RefreshText();
  EXPECT_TRUE(user::SelectTreeItem(dialog, kTree, u"Cello da spalla"));
  window.tree->Expand(folder);
  EXPECT_TRUE(TreeView_GetItemState(tree, folder->GetItemHandle(), TVIS_EXPANDED) & TVIS_EXPANDED);
  window.tree->CollapseAll();
  EXPECT_FALSE(TreeView_GetItemState(tree, folder->GetItemHandle(), TVIS_EXPANDED) & TVIS_EXPANDED);

  // Deleting a node without an item leaves the tree view's items alone.
  window.tree->DeleteChildren(solo);
  EXPECT_EQ(TreeView_GetCount(tree), 4u);
  window.tree->DeleteChildren(folder);
  EXPECT_EQ(TreeView_GetCount(tree), 2u);
  // Deleting the root's children empties the tree view and the node tree alike.
  window.tree->DeleteChildren(window.tree->GetRoot());
  EXPECT_EQ(TreeView_GetCount(tree), 0u);
  EXPECT_EQ(window.tree->GetRoot()->GetCount(), 0);
  user::Click(dialog, IDOK);
}

TEST_F(NotifyTest, FoldersExpandedBeforeOpeningOpenExpanded) {
  FCString winds("Winds"), brass("Brass"), item("Horn");
  FCTreeNode* open = window.tree->AddNode(nullptr, true, &winds);
  FCTreeNode* closed = window.tree->AddNode(nullptr, true, &brass);
  for (FCTreeNode* folder : {open, closed}) window.tree->AddNode(folder, false, &item);
  // A folder expanded before opening must open expanded. The other folder stays collapsed.
  window.tree->Expand(open);
  HWND dialog = Open();
  HWND tree = GetDlgItem(dialog, kTree);
  EXPECT_TRUE(TreeView_GetItemState(tree, open->GetItemHandle(), TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_FALSE(TreeView_GetItemState(tree, closed->GetItemHandle(), TVIS_EXPANDED) & TVIS_EXPANDED);
  user::Click(dialog, IDOK);
}

TEST_F(NotifyTest, NodesOfAnEarlierOpeningAreDeletedWithoutMessages) {
  FCString folderText("Strings"), itemText("Violin");
  FCTreeNode* folder = window.tree->AddNode(nullptr, true, &folderText);
  window.tree->AddNode(folder, false, &itemText);
  HWND dialog = Open();
  // This top-level node is no folder, yet its child gets an item while the dialog is open.
  FCTreeNode* solo = window.tree->AddNode(nullptr, false, &itemText);
  // Shown while open, but a child of an item is not rebuilt at the next opening.
  FCTreeNode* child = window.tree->AddNode(solo, false, &itemText);
  EXPECT_NE(child->GetItemHandle(), nullptr);
  user::Click(dialog, IDOK);
  dialog = Open();
  HWND tree = GetDlgItem(dialog, kTree);
  // After reopening, the tree has 3 items: the folder, its violin and the solo node. The earlier
  // child has lost its item handle.
  EXPECT_EQ(TreeView_GetCount(tree), 3u);
  EXPECT_EQ(child->GetItemHandle(), nullptr);
  // Deleting the child that has no item sends nothing to the tree view, so the count stays at 3.
  window.tree->DeleteChildren(solo);
  EXPECT_EQ(TreeView_GetCount(tree), 3u);
  user::Click(dialog, IDOK);
  // After closing, deleting sends nothing to a tree view that is gone.
  window.tree->DeleteChildren(window.tree->GetRoot());
  EXPECT_EQ(window.tree->GetRoot()->GetCount(), 0);
}

TEST_F(NotifyTest, UpDownStepsFollowTheBuddyIntegerStyle) {
  window.count->SetInteger(5);
  HWND dialog = Open();
  // The position 5 set here matches the integer given to the buddy edit before opening, so one
  // step up shows "6" in it.
  SendDlgItemMessageW(dialog, kCountUpDown, UDM_SETRANGE32, 0, 100);
  SendDlgItemMessageW(dialog, kCountUpDown, UDM_SETPOS32, 0, 5);
  user::StepUpDown(dialog, kCountUpDown, true);
  EXPECT_EQ(ItemText(dialog, kCount), u"6");
  SendDlgItemMessageW(dialog, kLooseUpDown, UDM_SETRANGE32, 0, 100);
  user::StepUpDown(dialog, kLooseUpDown, true);
  user::StepUpDown(dialog, kLooseUpDown, false);
  // Stepping either control is also reported to OnUpDown with the control's ID. The count
  // control's step comes first, then the loose control's two steps in order.
  EXPECT_EQ(NoEdits(window.TakeEvents()), (std::vector<std::string>{"updown 109 1", "updown 110 -1", "updown 110 1"}));
  user::Click(dialog, IDOK);
}

TEST_F(NotifyTest, TabChangesReachTheWindowThenItsCommand) {
  HWND dialog = Open();
  user::NextTabPage(dialog, kTabs);
  // A tab change reaches OnTabChanged with the new page before OnCommand gets the tab control's
  // command.
  EXPECT_EQ(NoEdits(window.TakeEvents()), (std::vector<std::string>{"tab 113 page 1", "command 113"}));
  user::Click(dialog, IDOK);
}

}  // namespace
