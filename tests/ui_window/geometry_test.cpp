// Window geometry on a live dialog: sizes, window shade, placement, deferred layout, resizing,
// run-time controls, the host's enabled state and the end of a dialog.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "fcui.h"
#include "testdialog.h"
#include "windowfixture.h"

namespace user = testhost::user;

namespace {

// Fills a zeroed rectangle so that a failed GetWindowRect yields zeros rather than garbage; Height
// and Width below take their outer size, frame and caption included, from it.
RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

int Height(HWND window) {
  RECT rect = WindowRect(window);
  return rect.bottom - rect.top;
}

int Width(HWND window) {
  RECT rect = WindowRect(window);
  return rect.right - rect.left;
}

using GeometryTest = TestDialogTest;

// OnInit is expected to take the dialog's opening size as both its minimum track width and its
// maximum track height, and WM_GETMINMAXINFO is expected to hand those same values to the system.
TEST_F(GeometryTest, OnInitMeasuresTheDialogAsItsTrackSizes) {
  HWND dialog = Open();
  EXPECT_EQ(window.GetMinimumTrackWidth(), Width(dialog));
  EXPECT_EQ(window.GetMaximumTrackHeight(), Height(dialog));
  MINMAXINFO info{};
  SendMessageW(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, Width(dialog));
  EXPECT_EQ(info.ptMaxTrackSize.y, Height(dialog));
  user::Click(dialog, IDOK);
}

TEST_F(GeometryTest, SizesSetBeforeOpeningAreApplied) {
  // A dialog without a sizing border takes any size; a sizing one keeps to its track sizes.
  TestWindow fixed(kRuntimeDialog);
  // In points, the expectations assume 4/3 pixels per point: 360 wide becomes 480, a client height
  // of 240 becomes 320 and a client width of 300 becomes 400. GetWidth still answers in points.
  fixed.SetMeasuresInPoints(true);
  fixed.SetWidth(360);
  fixed.SetClientHeight(240);
  fixed.ShowModeless(testhost::HostWindow());
  HWND dialog = fixed.GetDialogHandle();
  EXPECT_EQ(Width(dialog), 480);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.bottom, 320);
  EXPECT_FLOAT_EQ(fixed.GetWidth(), 360);
  fixed.CloseWindow();

  // Only the client width is set here, so the other sizes come from the resource.
  TestWindow wide(kRuntimeDialog);
  wide.SetMeasuresInPoints(true);
  wide.SetClientWidth(300);
  wide.ShowModeless(testhost::HostWindow());
  GetClientRect(wide.GetDialogHandle(), &client);
  EXPECT_EQ(client.right, 400);
  wide.CloseWindow();
}

// The first SetHeight(300) is expected to land on the minimum track height, because the track
// sizes measured at opening still bound it. Once the track range is widened to 100..1000, the same
// call takes effect.
TEST_F(GeometryTest, SizesSetWhileOpenWithinTheTrackSizes) {
  HWND dialog = Open();
  const int width = Width(dialog);
  window.SetHeight(300);
  EXPECT_EQ(Height(dialog), static_cast<int>(window.GetMinimumTrackHeight()));
  window.SetMinimumTrackSize(100, 100);
  window.SetMaximumTrackSize(1000, 1000);
  window.SetHeight(300);
  window.SetClientWidth(400);
  EXPECT_EQ(Height(dialog), 300);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(window.GetClientWidth(), 400);
  // Setting the client width also changes the outer width, so the measured width must differ from
  // the one at opening.
  EXPECT_NE(Width(dialog), width);
  user::Click(dialog, IDOK);
  // The live sizes were read back at closing.
  EXPECT_EQ(window.GetHeight(), 300);
  EXPECT_EQ(window.GetClientWidth(), 400);
}

TEST_F(GeometryTest, WindowShadeCollapsesToTheCaptionOnce) {
  HWND dialog = Open();
  const int expanded = Height(dialog);
  // A collapsed dialog is expected to be exactly its caption plus one border above and one below.
  const int collapsed = 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION);
  window.SetShaded(true);
  EXPECT_EQ(Height(dialog), collapsed);
  // Shading twice must not collapse the caption-only window any further.
  window.SetShaded(true);
  EXPECT_EQ(Height(dialog), collapsed);
  MINMAXINFO info{};
  SendMessageW(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // While shaded, the minimum track height is 0, so the system allows the caption-only height.
  EXPECT_EQ(info.ptMinTrackSize.y, 0);
  // Sizes reported while shaded are ignored.
  user::Resize(dialog, Width(dialog) + 10, collapsed);
  EXPECT_TRUE(window.TakeEvents().empty());
  // While this flag is set, the request to expand is ignored, and the dialog stays shaded.
  gMessageBoxOpen = true;
  window.SetShaded(false);
  gMessageBoxOpen = false;
  EXPECT_TRUE(window.IsShaded());
  window.SetShaded(false);
  EXPECT_EQ(Height(dialog), expanded);
  // Expanding again is no change of the client size: a task window would move its buttons.
  RECT client{};
  GetClientRect(dialog, &client);
  // rfind('x') finds the x of the "from" part, so each resize event's old height is compared with
  // the client height after expanding. For example, with a client height of 200, an event "resize
  // 320x200 from 320x200" passes.
  for (const std::string& event : window.TakeEvents()) {
    if (event.rfind("resize", 0) != 0) continue;
    EXPECT_EQ(event.substr(event.rfind('x') + 1), std::to_string(client.bottom)) << event;
  }
  EXPECT_EQ(window.GetClientHeight(), client.bottom);
  user::Click(dialog, IDOK);
}

// The saved 50x40 size is smaller than the track minimum, so both sides are clamped to it. The
// saved width is rewritten to the clamped value.
TEST_F(GeometryTest, PlacementIsRestoredAndClampedToTheMinimumSize) {
  window.SetSavedPosition(40, 30);
  window.SetSavedSize(50, 40);
  window.restorePlacementAtInit = true;
  HWND dialog = Open();
  const RECT rect = WindowRect(dialog);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.top, 30);
  EXPECT_EQ(rect.right - rect.left, static_cast<int>(window.GetMinimumTrackWidth()));
  EXPECT_EQ(rect.bottom - rect.top, static_cast<int>(window.GetMinimumTrackHeight()));
  EXPECT_EQ(window.GetSavedWidth(), window.GetMinimumTrackWidth());
  // The dialog is moved without resizing, so RememberPlacement must pick up the new corner at
  // 70,80.
  SetWindowPos(dialog, nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  window.SetShaded(true);
  window.RememberPlacement();
  EXPECT_TRUE(window.IsShaded());
  EXPECT_EQ(window.GetSavedLeft(), 70);
  EXPECT_EQ(window.GetSavedTop(), 80);
  // The saved height is the minimum track height the dialog had before shading, not the collapsed
  // caption height, and remembering does not expand the dialog.
  EXPECT_EQ(window.GetSavedHeight(), window.GetMinimumTrackHeight());
  window.SetShaded(false);
  user::Click(dialog, IDOK);
}

TEST_F(GeometryTest, DeferredLayoutMovesInOneBatch) {
  HWND dialog = Open();
  window.SetDeferLayout(true);
  // With nothing pending, applying returns false and leaves deferral switched on.
  EXPECT_FALSE(window.ApplyDeferredLayout());
  EXPECT_TRUE(window.GetDeferLayout());
  const float left = window.label->GetLeft();
  window.label->MoveTo(150, 120);
  window.label->SetWidth(90);
  // Getters report the pending position at once, while the real child window stays at its old left
  // edge until the batch is applied.
  EXPECT_EQ(window.label->GetLeft(), 150);
  EXPECT_EQ(window.label->GetWidth(), 90);
  RECT rect = WindowRect(GetDlgItem(dialog, kLabel));
  POINT corner{rect.left, rect.top};
  ScreenToClient(dialog, &corner);
  EXPECT_EQ(corner.x, static_cast<LONG>(left));
  // Two moves by an offset both start where the control is; the second wins.
  const float nameTop = window.name->GetTop();
  window.name->MoveBy(10, 0);
  window.name->MoveBy(20, 7);
  // After both moves, the getter already reports where the pending move will put the control. That
  // value becomes the expectation below.
  const float nameLeft = window.name->GetLeft();
  const float loudLeft = window.loud->GetLeft();
  const float loudTop = window.loud->GetTop();
  window.loud->ResizeBy(0, 6);
  const float loudHeight = window.loud->GetHeight();
  // Applying returns true when something was pending. It ends deferral and clears each control's
  // pending move.
  EXPECT_TRUE(window.ApplyDeferredLayout());
  EXPECT_FALSE(window.GetDeferLayout());
  EXPECT_FALSE(window.label->IsMovePending());
  EXPECT_EQ(window.label->GetLeft(), 150);
  EXPECT_EQ(window.label->GetTop(), 120);
  EXPECT_EQ(window.name->GetLeft(), nameLeft);
  EXPECT_EQ(window.name->GetTop(), nameTop + 7);
  EXPECT_EQ(window.loud->GetHeight(), loudHeight + 6);
  // Only resized: it stays where it was.
  EXPECT_EQ(window.loud->GetLeft(), loudLeft);
  EXPECT_EQ(window.loud->GetTop(), loudTop);
  // With deferral off, SetLeft and SetTop take effect at once. The value read after closing shows
  // the position is kept past the dialog's end.
  window.label->SetLeft(5);
  window.label->SetTop(6);
  EXPECT_EQ(window.label->GetLeft(), 5);
  EXPECT_EQ(window.label->GetTop(), 6);
  user::Click(dialog, IDOK);
  EXPECT_EQ(window.label->GetLeft(), 5);
}

TEST_F(GeometryTest, ResizeTimerAndActivation) {
  HWND dialog = Open();
  window.SetMaximumTrackSize(1000, 1000);
  RECT client{};
  GetClientRect(dialog, &client);
  // Growing the outer window by 20x10 grows the client by the same amounts. For example, a 300x200
  // client yields "resize 320x210 from 300x200", and this is the only event expected.
  user::Resize(dialog, Width(dialog) + 20, Height(dialog) + 10);
  const std::string resize = "resize " + std::to_string(client.right + 20) + "x" + std::to_string(client.bottom + 10) +
                             " from " + std::to_string(client.right) + "x" + std::to_string(client.bottom);
  EXPECT_EQ(window.TakeEvents(), (std::vector<std::string>{resize}));
  // Minimizing must produce no resize event, while the timer fired during minimization is expected
  // to be reported exactly once as "timer 3".
  user::Minimize(dialog);
  user::FireTimer(dialog, 0x20003);
  const auto events = window.TakeEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "timer 3"), 1);
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("resize", 0) == 0; }),
            0);
  ShowWindow(dialog, SW_RESTORE);
  // The events from activating the host window are discarded, so only the dialog's own activation
  // is compared.
  user::Activate(testhost::HostWindow());
  window.TakeEvents();
  user::Activate(dialog);
  EXPECT_EQ(NoEdits(window.TakeEvents()), (std::vector<std::string>{"active"}));
  user::Click(dialog, IDOK);
}

TEST_F(GeometryTest, TheDialogFollowsTheHostWindowsEnabledState) {
  HWND dialog = Open();
  // Disabling the host window is expected to disable the dialog too. A click on the disabled
  // dialog fails and leaves exactly one script error behind.
  testhost::SetHostWindowEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(dialog));
  EXPECT_FALSE(user::Click(dialog, IDOK)) << "no user reaches a disabled dialog";
  EXPECT_EQ(user::TakeScriptErrors().size(), 1u);
  testhost::SetHostWindowEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(dialog));
  // With keep-enabled set, the dialog ignores the host's disabled state. The flag is cleared and
  // the host re-enabled before the next case.
  window.SetKeepEnabled(true);
  testhost::SetHostWindowEnabled(false);
  EXPECT_TRUE(IsWindowEnabled(dialog));
  window.SetKeepEnabled(false);
  testhost::SetHostWindowEnabled(true);
  // A host that cannot name its window leaves the dialog as it is.
  testhost::SetFunctionPresent("FX_GetCurrentWindow", false);
  // The host bindings are looked up again, so the missing function takes effect before the
  // host-state message is sent.
  FXBindingResetForTests(&testhost::Lookup);
  SendMessageW(dialog, kHostStateMessage, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(dialog));
  user::Click(dialog, IDOK);
}

TEST_F(GeometryTest, ControlsCreatedAtRunTime) {
  TestWindow runtime(kRuntimeDialog);
  FCCtrlButton* button = runtime.AddButton(IDOK);
  FCCtrlLine* vertical = runtime.AddLine(20);
  vertical->SetHorizontal(false);
  FCCtrlPopup* popup = runtime.AddPopup(21);
  FCCtrlDataList* list = runtime.AddDataList(22);
  FCCtrlEdit* edit = runtime.AddEdit(23);
  FCCtrlTree* tree = runtime.AddTree(24);
  FCCtrlListBox* listBox = runtime.AddListBox(25);
  FCCtrlCheckbox* check = runtime.AddCheckbox(26);
  FCCtrlStatic* label = runtime.AddStatic(27);
  FCCtrlLine* horizontal = runtime.AddLine(28);
  FCCtrlButton* plain = runtime.AddButton(30);
  // Every control except the plain FCControl is marked to be created at run time. The plain one is
  // marked separately after it is added.
  for (FCControl* control : std::initializer_list<FCControl*>{button, vertical, popup, list, edit, tree, listBox,
                                                               check, label, horizontal, plain}) {
    control->SetCreateAtRunTime(true);
  }
  FCControl* unknown = runtime.AddControl(new FCControl(29));
  unknown->SetCreateAtRunTime(true);
  FCString first("First"), second("Second");
  popup->AddItem(&first);
  popup->AddItem(&second);
  FCString text("Typed");
  edit->SetText(&text);
  // Only the IDOK button gets command kind 1. It is expected to be created as the default push
  // button, while button 30 stays a plain push button.
  button->SetCommandKind(1);
  runtime.ShowModeless(testhost::HostWindow());
  HWND dialog = runtime.GetDialogHandle();
  ASSERT_NE(dialog, nullptr);
  struct Expected {
    int id;
    const wchar_t* className;
  };
  for (const Expected& e : {Expected{1, L"Button"}, Expected{20, L"Static"}, Expected{21, L"ComboBox"},
                            Expected{22, L"SysListView32"}, Expected{23, L"Edit"}, Expected{24, L"SysTreeView32"},
                            Expected{25, L"ListBox"}, Expected{26, L"Button"}, Expected{27, L"Static"}}) {
    wchar_t className[32] = {};
    GetClassNameW(GetDlgItem(dialog, e.id), className, 32);
    EXPECT_EQ(lstrcmpiW(className, e.className), 0) << e.id;
  }
  // A run-time FCControl of no known kind is expected to get no child window at all.
  EXPECT_EQ(GetDlgItem(dialog, 29), nullptr);
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, 30), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, 26), GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  // The vertical line is expected to measure 2 by 10 dialog units, converted here to pixels with
  // the dialog's own font.
  RECT units{0, 0, 2, 10};
  MapDialogRect(dialog, &units);
  const RECT line = WindowRect(GetDlgItem(dialog, 20));
  EXPECT_EQ(line.right - line.left, units.right);
  EXPECT_EQ(line.bottom - line.top, units.bottom);
  // A run-time drop-down that has items opens with its first item selected. The edit shows the
  // text set before opening.
  EXPECT_EQ(popup->GetSelectedItem(), 0);
  EXPECT_EQ(ItemText(dialog, 23), u"Typed");
  EXPECT_TRUE(ListView_GetExtendedListViewStyle(GetDlgItem(dialog, 22)) & LVS_EX_FULLROWSELECT);
  // Without a width set, the run-time data list is expected to be 200 points wide, converted to
  // pixels.
  EXPECT_EQ(static_cast<int>(list->GetWidth()), static_cast<int>(PointsToPixelsX(200)));
  user::Click(dialog, IDOK);
}

TEST_F(GeometryTest, ClosingEndsADialogThatIsNoLongerVisible) {
  HWND dialog = Open();
  // A pending timer and a hidden dialog must not stop CloseWindow from ending the dialog with
  // exactly one end call.
  SetTimer(dialog, 7, 60000, nullptr);
  user::FireTimer(dialog, 7);
  ShowWindow(dialog, SW_HIDE);
  window.CloseWindow();
  EXPECT_EQ(testhost::CallsOf("FX_EndDialog").size(), 1u);
  EXPECT_EQ(testhost::OpenDialogCount(), 0);
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(GeometryTest, ADialogDestroyedBehindTheWindowsBackOpensAgain) {
  HWND dialog = Open();
  // The host destroys the dialog behind the window object's back. ShowModeless must then create a
  // new dialog instead of reusing the dead handle.
  testhost::CloseAllDialogs();
  ASSERT_FALSE(IsWindow(dialog));
  window.ShowModeless(testhost::HostWindow());
  HWND reopened = window.GetDialogHandle();
  EXPECT_TRUE(IsWindow(reopened));
  EXPECT_EQ(testhost::OpenDialogCount(), 1);
  user::Click(reopened, IDOK);
}

TEST_F(GeometryTest, AWindowObjectIsNeverFreedWhileItsDialogExists) {
  auto* doomed = new TestWindow;
  doomed->ShowModeless(testhost::HostWindow());
  HWND dialog = doomed->GetDialogHandle();
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_HIDE);
  // Deleting the window object of a hidden dialog destroys that dialog as well.
  delete doomed;
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(testhost::OpenDialogCount(), 0);
  // The host's frame window broadcasts to its popups; none of them reaches the freed object.
  testhost::SetHostWindowEnabled(false);
  testhost::SetHostWindowEnabled(true);
}

}  // namespace
