// Window helpers without a live window: the fixed message boxes, a data list's cached column
// widths, and translucency of a window that has no dialog.
#include <gtest/gtest.h>

#include "fcctrldatalist.h"
#include "fcresourcewindow.h"
#include "fcui.h"
#include "fcwindowhelpers.h"
#include "hostfixture.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

using WindowHelpers = HostTest;

// Without a list view, column widths come from the cache exactly as they were added, fractions
// included, and an index out of range gives -1. SetWindowTransparency is expected to return
// without effect both for a window with no dialog and for a null window.
TEST_F(WindowHelpers, ColumnWidthsAreTheCachedOnesWithoutAListView) {
  FCResourceWindow window(300);
  FCCtrlDataList* list = window.AddDataList(106);
  FCString title("Staff");
  list->AddColumn(&title, 80);
  list->AddColumn(&title, 36.5f);
  EXPECT_FLOAT_EQ(list->GetColumnWidth(0), 80);
  EXPECT_FLOAT_EQ(list->GetColumnWidth(1), 36.5f);
  EXPECT_FLOAT_EQ(list->GetColumnWidth(2), -1);
  EXPECT_FLOAT_EQ(list->GetColumnWidth(-1), -1);
  SetWindowTransparency(&window, 50);
  SetWindowTransparency(nullptr, 100);
}

#ifndef _WIN32
// Every message box is answered IDNO by the installed handler, which is removed afterwards so
// later tests are not affected. A null question returns kAnswerOther and shows no box, so only two
// boxes are recorded.
TEST_F(WindowHelpers, TheProfileAndRegionBoxes) {
  qvplatform::ClearMessageBoxes();
  qvplatform::SetMessageBoxHandler([](const qvplatform::MessageBoxCall&) { return IDNO; });
  FCUI ui(reinterpret_cast<HWND>(0x40));
  ShowCantDeleteProfileError(&ui);
  EXPECT_EQ(AskUseScannedRegion(&ui, "Use it?"), FCUI::kAnswerNo);
  EXPECT_EQ(AskUseScannedRegion(&ui, nullptr), FCUI::kAnswerOther);
  const auto boxes = qvplatform::MessageBoxes();
  qvplatform::SetMessageBoxHandler(nullptr);
  ASSERT_EQ(boxes.size(), 2u) << "no box for a null question";
  EXPECT_EQ(boxes[0].caption, u"Can't Delete");
  EXPECT_EQ(boxes[0].text, u"At least one settings profile must exist. Can't delete the last remaining settings profile.");
  EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(boxes[0].owner, reinterpret_cast<HWND>(0x40));
  EXPECT_EQ(boxes[1].caption, u"Use Scanned Region?");
  EXPECT_EQ(boxes[1].text, u"Use it?");
  EXPECT_EQ(boxes[1].style, static_cast<UINT>(MB_YESNO));
}
#endif

}  // namespace
