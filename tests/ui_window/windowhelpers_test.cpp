// Window helpers on a live dialog: translucency and a list view's column widths.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "fcwindowhelpers.h"
#include "testdialog.h"
#include "windowfixture.h"

namespace user = testhost::user;

namespace {

using LiveWindowHelpers = TestDialogTest;

TEST_F(LiveWindowHelpers, TranslucencyLayersTheDialogWithItsAlpha) {
  HWND dialog = Open();
  const auto layered = [&] { return (GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; };
  const auto alpha = [&] {
    BYTE value = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(dialog, nullptr, &value, &flags));
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    return static_cast<int>(value);
  };
  // The second argument maps linearly onto the 0-255 alpha, so 80 gives 255 * 80 / 100 = 204.
  SetWindowTransparency(&window, 80);
  EXPECT_TRUE(layered());
  EXPECT_EQ(alpha(), 204);
  // Zero still leaves the dialog layered, with alpha 0.
  SetWindowTransparency(&window, 0);
  EXPECT_EQ(alpha(), 0);
  // At 100 the layered style is cleared rather than set to alpha 255.
  SetWindowTransparency(&window, 100);
  EXPECT_FALSE(layered());
  user::Click(dialog, IDOK);
}

TEST_F(LiveWindowHelpers, ColumnWidthsComeFromTheListHeader) {
  FCString title("Finding");
  window.dataList->AddColumn(&title, 120);
  HWND dialog = Open();
  // This column is added after the dialog is open and still reports its width.
  window.dataList->AddColumn(&title, 45);
  EXPECT_FLOAT_EQ(window.dataList->GetColumnWidth(0), 120);
  EXPECT_FLOAT_EQ(window.dataList->GetColumnWidth(1), 45);
  // The user drags the first column wider.
  ListView_SetColumnWidth(GetDlgItem(dialog, kDataList), 0, 150);
  // The width is read back from the live header, so 150 replaces the 120 passed to AddColumn.
  EXPECT_FLOAT_EQ(window.dataList->GetColumnWidth(0), 150);
  // Only two columns exist, so index 2 is out of range and yields -1.
  EXPECT_FLOAT_EQ(window.dataList->GetColumnWidth(2), -1);
  user::Click(dialog, IDOK);
}

}  // namespace
