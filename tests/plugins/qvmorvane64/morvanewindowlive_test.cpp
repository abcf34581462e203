// The task window as a live dialog: what its description box shows at the window's default
// size.
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include "livewindow.h"
#include "morvanetasks.h"

namespace {

constexpr int kDescription = 122;

using MorvaneWindowLive = LiveMorvaneWindow;

// The height the description box's own font and line breaking need for the text, in pixels.
int NeededHeight(HWND box, const char* text) {
  RECT client{};
  GetClientRect(box, &client);
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  RECT needed{0, 0, client.right, 0};
  DrawTextA(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  return needed.bottom;
}

TEST_F(MorvaneWindowLive, EveryDescriptionFitsItsBoxAtTheDefaultSize) {
  window->ShowModeless(testhost::HostWindow());
  HWND box = GetDlgItem(window->GetDialogHandle(), kDescription);
  ASSERT_NE(box, nullptr);
  RECT client{};
  GetClientRect(box, &client);
  for (int32_t i = 0; i < kMorvaneTasks.taskCount; ++i) {
    const FCTaskRow& task = kMorvaneTasks.tasks[i];
    EXPECT_LE(NeededHeight(box, task.description), client.bottom) << task.id << " " << task.name;
  }
  for (int32_t i = 0; i < kMorvaneTasks.categoryCount; ++i) {
    const FCTaskCategoryRow& category = kMorvaneTasks.categories[i];
    EXPECT_LE(NeededHeight(box, category.description), client.bottom) << category.name;
  }
  window->CloseWindow();
}

}  // namespace
#endif
