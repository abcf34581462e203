// The row count of a data list follows its live list view while the dialog is open.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "testdialog.h"
#include "windowfixture.h"

namespace user = testhost::user;

namespace {

using DataListCount = TestDialogTest;

TEST_F(DataListCount, CountsTheListViewsItemsWhileItIsLive) {
  for (int i = 0; i < 2; ++i) window.dataList->AddRow(new FCDataListRow);
  EXPECT_EQ(window.dataList->GetRowCount(), 2) << "no dialog yet: the cached rows";
  HWND dialog = Open();
  // An item the list view gained without a row of the list.
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = 2;
  item.pszText = const_cast<LPWSTR>(L"extra");
  ASSERT_EQ(SendDlgItemMessageW(dialog, kDataList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 2);
  EXPECT_EQ(window.dataList->GetRowCount(), 3);
  user::Click(dialog, IDOK);
}

}  // namespace
