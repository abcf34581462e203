/*
 * Runs the preset window. The constructor loads the built-in presets, CreateWindowControls binds
 * the dialog's controls by item number, and OnInit fills the list, selects the remembered row and
 * sets the Fixed Barlines check. Selecting a row shows that preset's description. Both Apply
 * Spacing and Set as Default go through Apply, which runs an FCKelvoreBlockHandler in one named
 * edit block. CloseWindow keeps the placement, the selected row and the check state, so the next
 * opening starts where this one ended.
 */
#include "fckelvorewindow.h"

#include <windows.h>

#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fckelvoreblockhandler.h"
#include "fcmusicregion.h"
#include "fcrespace.h"
#include "fctaskwindow.h"
#include "fcui.h"
#include "fcundoblock.h"

// Set to kFirstTaskRow by KelvoreInit, overwritten by CloseWindow and read by OnInit, so the row
// carries over between openings of the window.
int32_t LastTaskRow = kFirstTaskRow;

namespace {

enum KelvoreCommandKind : int32_t { kKelvoreCommandOK = 1, kKelvoreCommandClose = 2 };

constexpr char kKelvoreCaption[] = "QV Kelvore";

}  // namespace

FCKelvoreWindow::FCKelvoreWindow(FCUI* ui) : FCResourceWindow(kResourceID), mUI(ui) { LoadTaskInfos(); }

void FCKelvoreWindow::LoadTaskInfos() { mTasks.LoadBuiltIn(); }

void FCKelvoreWindow::CreateWindowControls() {
  mApply = AddButton(1);
  mApply->SetCommandKind(kKelvoreCommandOK);
  mClose = AddButton(2);
  mClose->SetCommandKind(kKelvoreCommandClose);
  mTasksLabel = AddStatic(101);
  mTaskList = AddListBox(102);
  mFixedBarlines = AddCheckbox(103);
  mDescription = AddStatic(104);
  mSetAsDefault = AddButton(105);
}

void FCKelvoreWindow::FillTaskList() {
  mTaskList->Clear();
  for (int32_t i = 0; i < mTasks.GetCount(); ++i) {
    FCKelvoreTaskInfo* task = mTasks.GetItemAt(i);
    if (!task->IsListed()) continue;
    FCString text;
    text.SetString(task->GetListText());
    mTaskList->AddItem(&text);
  }
}

FCKelvoreTaskInfo* FCKelvoreWindow::SelectedTask() {
  const int32_t row = mTaskList->GetSelectedItem();
  // The list row indexes mTasks directly; a negative row or one past the last task gives null.
  return row >= 0 && row < mTasks.GetCount() ? mTasks.GetItemAt(row) : nullptr;
}

void FCKelvoreWindow::ShowDescription() {
  const FCKelvoreTaskInfo* task = SelectedTask();
  FCString text;
  if (task) text.SetString(task->GetDescription());
  mDescription->SetText(&text);
}

void FCKelvoreWindow::OnInit() {
  FCResourceWindow::OnInit();
  FillTaskList();
  mTaskList->SetSelectedItem(LastTaskRow);
  ShowDescription();
  mFixedBarlines->SetCheck(mFixedBarlinesChecked ? 1 : 0);
  // The window grows only in height, up to four fifths of the screen at least.
  const auto screenShare = static_cast<float>(GetSystemMetrics(SM_CYFULLSCREEN) * 8 / 10);
  // Keeps the larger of the resource's own maximum track height and the screen share.
  const float maxHeight = GetMaximumTrackHeight() > screenShare ? GetMaximumTrackHeight() : screenShare;
  SetMaximumTrackSize(GetWidth(), maxHeight);
  RestorePlacement();
}

void FCKelvoreWindow::OnOK() { Apply(false); }

bool FCKelvoreWindow::OnCommand(FCControl* control) {
  if (control && control == mTaskList) {
    ShowDescription();
    return true;
  }
  if (control && control == mSetAsDefault) {
    Apply(true);
    return true;
  }
  return false;
}

void FCKelvoreWindow::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  StartDeferredLayout(this);
  // The buttons move by the full change in size, so they keep their distance from the bottom and
  // right edges while the list stretches; the deferred layout applies every move at once.
  const auto dx = static_cast<float>(newWidth - oldWidth);
  const auto dy = static_cast<float>(newHeight - oldHeight);
  FCControl* buttons[] = {mApply, mClose, mSetAsDefault};
  for (FCControl* button : buttons) button->MoveBy(dx, dy);
  mTaskList->ResizeBy(dx, dy);
  ApplyDeferredLayout();
}

void FCKelvoreWindow::CloseWindow() {
  RememberPlacement();
  // Read before the base class closes the window.
  LastTaskRow = mTaskList->GetSelectedItem();
  mFixedBarlinesChecked = mFixedBarlines->GetCheck() != 0;
  FCResourceWindow::CloseWindow();
}

void FCKelvoreWindow::Apply(bool asDefault) {
  FCKelvoreTaskInfo* task = SelectedTask();
  FCMusicRegion selection;
  // The selection is loaded only for Apply Spacing; as default it is neither loaded nor tested.
  if (!asDefault) selection.SetCurrentSelection();
  if (!task || (!asDefault && selection.IsEmpty())) {
    WarningBeep();
    return;
  }
  // The checkbox is read now rather than taken from the remembered state.
  FCKelvoreBlockHandler handler(task, mUI, mFixedBarlines->GetCheck() != 0, asDefault);
  FCString name;
  name.SetString(task->GetTitle());
  if (asDefault) name.AppendCStr(" (Default)");
  StoreEditBlockName(&name);
  if (RunInEditBlock(&handler, &name)) {
    RedrawSelectedRegion();
    return;
  }
  WarningBeep();
  // A failure that was not a refused write, such as an unknown preset id, only beeps; the message
  // also needs a UI object.
  if (!handler.WasRefused() || !mUI) return;
  FCString message;
  handler.GetRefusalMessage(&message);
  FCString caption(kKelvoreCaption);
  mUI->ShowError(&message, &caption);
}
