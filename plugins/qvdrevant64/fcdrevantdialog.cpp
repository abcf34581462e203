/*
 * A window that lists each part except part 0 and the part in view, lets the user pick one as the
 * source, and copies its layout into the part in view through FCDrevantBlockHandler inside a named
 * edit block. Each part's list row is kept in its first user value, so the selected row maps back
 * to a part. A timer and each activation reload the sorted parts, and the list is rebuilt only
 * when the parts or the part in view changed. Closing stores the check box in
 * CopyMultimeasureRests.
 */
#include "fcdrevantdialog.h"

#include "drevantplugin.h"
#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcdrevantblockhandler.h"
#include "fcrespace.h"
#include "fctaskwindow.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "hostbinding.h"

namespace drevant {

namespace {

// Copy Layout and Close take 1 and 2, the Windows IDOK and IDCANCEL values.
enum DrevantControlID : int32_t {
  kCopyLayoutButton = 1,
  kCloseButton = 2,
  kPartLabel = 101,
  kPartList = 102,
  kStatusLine = 103,
  kMultimeasureRestsBox = 104,
  kViewSelectedButton = 105,
};

// The row a part has in the list, in the part's first user word.
constexpr intptr_t kNotListed = -1;

// Both ID and document must match, so the same part ID in another open document is not taken for
// the part in view.
bool IsPartInView(const FCPart* part) {
  return part->GetID() == FX_GetCurrentPartID() && part->GetPartDocumentID() == FX_GetCurrentEnigmaDocument();
}

// Sorting by ID gives the stored and the fresh collections one order, which RefreshIfChanged needs
// to compare them item by item.
void LoadSortedParts(FCParts* parts) {
  parts->LoadAll();
  __FCPartSorterByID sorter;
  parts->Sort(&sorter);
}

}  // namespace

// The parts are loaded here, before any control exists; the list itself is first filled in OnInit.
FCDrevantDialog::FCDrevantDialog(FCUI* ui) : FCResourceWindow(kDialogID), mUI(ui) { ReloadParts(); }

void FCDrevantDialog::CreateWindowControls() {
  mCopyLayout = AddButton(kCopyLayoutButton);
  mCopyLayout->SetCommandKind(1);
  mClose = AddButton(kCloseButton);
  mClose->SetCommandKind(2);
  mStatus = AddStatic(kStatusLine);
  mLabel = AddStatic(kPartLabel);
  mPartList = AddListBox(kPartList);
  mMultimeasureRests = AddCheckbox(kMultimeasureRestsBox);
  mViewSelected = AddButton(kViewSelectedButton);
}

void FCDrevantDialog::ReloadParts() {
  LoadSortedParts(&mParts);
  mCurrentPart = mParts.FindCurrentPart();
}

// Searches the rows FillPartList stored. For example, with parts 0, 3 and 5 and part 3 in view,
// part 5 holds row 0, so row 0 gives part 5; a negative row or an unused row gives null.
FCPart* FCDrevantDialog::PartOfRow(int32_t row) const {
  if (row < 0) return nullptr;
  for (int32_t i = 0; i < mParts.GetCount(); ++i) {
    FCPart* part = mParts.GetItemAt(i);
    if (part->GetUserValue1() == row) return part;
  }
  return nullptr;
}

FCPart* FCDrevantDialog::GetSelectedPart() { return mPartList ? PartOfRow(mPartList->GetSelectedItem()) : nullptr; }

void FCDrevantDialog::UpdateViewSelectedButton() { mViewSelected->SetEnabled(mPartList->GetSelectedItem() >= 0); }

void FCDrevantDialog::FillPartList(int32_t selectPartId) {
  // The part in view is asked of the host each time: a part the user (or View Selected) put in
  // view since the last load is not the one the collection pointed to then.
  mCurrentPart = mParts.FindCurrentPart();
  mPartList->Clear();
  int32_t rows = 0;
  int32_t selectRow = -1;
  for (int32_t i = 0; i < mParts.GetCount(); ++i) {
    FCPart* part = mParts.GetItemAt(i);
    // Part 0 and the part in view get no row and are marked kNotListed, so no selection maps to
    // them.
    if (part->GetID() == 0 || IsPartInView(part)) {
      part->SetUserValue1(kNotListed);
      continue;
    }
    FCString name;
    GetPartDisplayName(part->GetID(), &name);
    mPartList->AddItem(&name);
    // ID 0 is never listed, so FillPartList(0) leaves nothing selected.
    if (part->GetID() == selectPartId) selectRow = rows;
    part->SetUserValue1(rows++);
  }
  if (selectRow >= 0) mPartList->SetSelectedItem(selectRow);

  FCString status;
  // Checked in order: no source, no part in view found, a real part in view, else the score; only
  // the third allows a copy.
  if (rows == 0) {
    status.SetCStr("No parts to copy from");
    mCopyAllowed = false;
  } else if (!mCurrentPart) {
    status.SetCStr("Error: Couldn't find current part!!!");
    mCopyAllowed = false;
  } else if (mCurrentPart->GetID() != 0) {
    FCString name;
    GetPartDisplayName(mCurrentPart->GetID(), &name);
    status.SetCStr("Current part: ");
    status.AppendString(&name);
    mCopyAllowed = true;
  } else {
    status.SetCStr("Current view is the score. (Can't copy to the score...)");
    mCopyAllowed = false;
  }
  mStatus->SetText(&status);
  mCopyLayout->SetEnabled(mCopyAllowed);
  UpdateViewSelectedButton();
}

void FCDrevantDialog::RefreshIfChanged() {
  FCParts fresh;
  LoadSortedParts(&fresh);
  // Parts are compared pair by pair with IsSameClass, and the part in view by ID; a missing part
  // in view on either side counts as a change.
  bool same = fresh.GetCount() == mParts.GetCount();
  for (int32_t i = 0; same && i < fresh.GetCount(); ++i) same = fresh.GetItemAt(i)->IsSameClass(mParts.GetItemAt(i));
  const FCPart* freshInView = fresh.FindCurrentPart();
  same = same && mCurrentPart && freshInView && mCurrentPart->GetID() == freshInView->GetID();
  if (same) return;
  // The selected part is remembered by ID, so it stays selected after the rebuild when it is still
  // listed.
  const FCPart* selected = GetSelectedPart();
  const int32_t selectedId = selected ? selected->GetID() : 0;
  ReloadParts();
  FillPartList(selectedId);
}

// The list is filled before the check box is set, and the timer starts last, once the window has a
// handle.
void FCDrevantDialog::OnInit() {
  FCResourceWindow::OnInit();
  SetTaskWindowTrackingLimits(this);
  RestorePlacement();
  FillPartList(0);
  mMultimeasureRests->SetCheck(CopyMultimeasureRests ? 1 : 0);
  UpdateViewSelectedButton();
  if (HWND dialog = GetDialogHandle()) SetTimer(dialog, kTimerID, kTimerMilliseconds, nullptr);
}

void FCDrevantDialog::OnOK() {
  FCPart* source = GetSelectedPart();
  if (!source) {
    WarningBeep();
    return;
  }
  Apply(source);
}

void FCDrevantDialog::ViewSelected() {
  FCPart* selected = GetSelectedPart();
  if (!selected) {
    WarningBeep();
    return;
  }
  const FCPart* inView = mParts.FindCurrentPart();
  const int32_t previousId = inView ? inView->GetID() : 0;
  // The part is put in view only when it belongs to the current document. The part that was in
  // view before is now a candidate, so it is listed and selected.
  if (selected->IsInCurrentDocument()) FX_SetCurrentPartInView(selected->GetID());
  FillPartList(previousId);
}

bool FCDrevantDialog::OnCommand(FCControl* control) {
  if (!control) return false;
  switch (control->GetControlID()) {
    case kViewSelectedButton:
      ViewSelected();
      return true;
    // A list change only updates View Selected and returns false, leaving the command to the
    // default handling.
    case kPartList:
      UpdateViewSelectedButton();
      return false;
    default:
      return false;
  }
}

void FCDrevantDialog::OnTimer(int32_t id) {
  if (id == kTimerID) RefreshIfChanged();
}

void FCDrevantDialog::OnActivate(bool active) {
  mStatus->SetEnabled(active);
  // While inactive, Copy Layout stays disabled whatever mCopyAllowed says; on activation it gets
  // mCopyAllowed back before a refresh that may change it.
  if (!active) {
    mCopyLayout->SetEnabled(false);
    return;
  }
  mCopyLayout->SetEnabled(mCopyAllowed);
  RefreshIfChanged();
  UpdateViewSelectedButton();
}

// The list grows with the window; the buttons and check box on the right follow its width, View
// Selected its height, and the status line widens.
void FCDrevantDialog::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  const auto dx = static_cast<float>(newWidth - oldWidth);
  const auto dy = static_cast<float>(newHeight - oldHeight);
  StartDeferredLayout(this);
  mPartList->ResizeBy(dx, dy);
  FCControl* right[] = {mCopyLayout, mClose, mMultimeasureRests};
  MoveControlsBy(right, 3, dx, 0);
  mViewSelected->MoveBy(0, dy);
  mStatus->ResizeBy(dx, 0);
  ApplyDeferredLayout();
}

void FCDrevantDialog::CloseWindow() {
  RememberPlacement();
  // The choice lives only in CopyMultimeasureRests, which DrevantInit sets back to true on the
  // next load.
  CopyMultimeasureRests = mMultimeasureRests->GetCheck() != 0;
  FCResourceWindow::CloseWindow();
}

bool FCDrevantDialog::Apply(FCPart* source) {
  // The handler takes the check box as it is now, not the stored choice. On failure it shows the
  // handler's message and caption, which the handler filled in.
  FCDrevantBlockHandler handler(source, mMultimeasureRests->GetCheck() != 0);
  FCString name;
  GetPartDisplayName(source->GetID(), &name);
  FCString blockName("Copy Layout ( from ");
  blockName.AppendString(&name);
  blockName.AppendCStr(")");
  StoreEditBlockName(&blockName);
  if (RunInEditBlock(&handler, &blockName)) {
    RedrawSelectedRegion();
    return true;
  }
  mUI->ShowError(handler.GetMessage(), handler.GetCaption());
  return false;
}

}  // namespace drevant
