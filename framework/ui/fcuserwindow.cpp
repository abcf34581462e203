/*
 * Keeps a window's controls and its title and sizes across dialog openings. While no dialog
 * exists, the setters store values and flags, and the getters return the stored fields.
 * HandleInitDialog supplies the handle, ApplyCachedState applies what was set, and CacheLiveState
 * reads the live values back before closing. Sizes are in window units, turned into pixels through
 * mPoints. The Handle methods take the dialog's size, show, command and timer messages; the window
 * can also be collapsed to its caption and have its placement saved and restored. EndLiveDialog
 * kills every recorded timer and ends the dialog.
 */
#include "fcuserwindow.h"

#include "fccontrol.h"
#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcctrltree.h"
#include "fcui.h"
#include "hostbinding.h"
#include "uitext.h"

using qvui::kKeepOrder;
using qvui::Whole;

namespace {

constexpr int16_t kResultClose = 0;
constexpr int16_t kResultOK = 1;
constexpr int16_t kResultCancel = 2;
constexpr int kTitleUnits = 200;

// The kind reported by GetCommandKind: HandleCommand maps kinds 1 to 3 onto OnOK, OnCloseRequest
// and OnCancel.
enum CommandKind : int32_t { kCommandNone = 0, kCommandOK = 1, kCommandClose = 2, kCommandCancel = 3 };

}  // namespace

FCControl* __FCUserWindow::GetControlAt(int32_t index) const { return static_cast<FCControl*>(GetItemAt(index)); }

// Ids are 16 bits: WM_COMMAND carries them unsigned, the control keeps them signed.
FCControl* __FCUserWindow::FindControl(int32_t id) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    // A control id of -1 and a command id of 0xFFFF both give 0xFFFF and match. With duplicate
    // ids, the first control wins.
    if (static_cast<uint16_t>(GetControlAt(i)->GetControlID()) == static_cast<uint16_t>(id)) return GetControlAt(i);
  }
  return nullptr;
}

template <typename Control>
Control* __FCUserWindow::Create(int32_t id) {
  auto* control = new Control(id);
  // AddControl puts the control in the collection and then names this window as its owner.
  AddControl(control);
  return control;
}

FCControl* __FCUserWindow::AddControl(FCControl* control) {
  Add(control);
  control->SetOwnerWindow(this);
  return control;
}

FCCtrlStatic* __FCUserWindow::AddStatic(int32_t id) { return Create<FCCtrlStatic>(id); }
FCCtrlEdit* __FCUserWindow::AddEdit(int32_t id) { return Create<FCCtrlEdit>(id); }
FCCtrlCheckbox* __FCUserWindow::AddCheckbox(int32_t id) { return Create<FCCtrlCheckbox>(id); }
FCCtrlButton* __FCUserWindow::AddButton(int32_t id) { return Create<FCCtrlButton>(id); }
FCCtrlPopup* __FCUserWindow::AddPopup(int32_t id) { return Create<FCCtrlPopup>(id); }
FCCtrlListBox* __FCUserWindow::AddListBox(int32_t id) { return Create<FCCtrlListBox>(id); }
FCCtrlDataList* __FCUserWindow::AddDataList(int32_t id) { return Create<FCCtrlDataList>(id); }
FCCtrlTree* __FCUserWindow::AddTree(int32_t id) { return Create<FCCtrlTree>(id); }

FCCtrlLine* __FCUserWindow::AddLine(int32_t id) {
  FCCtrlLine* line = Create<FCCtrlLine>(id);
  line->SetHorizontal(true);
  return line;
}

void __FCUserWindow::CreateRuntimeControls() {
  if (!mDialog) return;
  for (int32_t i = 0; i < GetCount(); ++i) {
    // Only controls flagged for creation at run time get a window here.
    if (GetControlAt(i)->GetCreateAtRunTime()) GetControlAt(i)->CreateRuntimeWindow();
  }
}

void __FCUserWindow::ApplyCachedState() {
  if (!mDialog) return;
  if (mTitleSet) {
    // Hosts older than the Unicode version get the narrow title.
    if (gHostVersion < qvui::kUnicodeHostVersion) {
      SetWindowTextA(mDialog, mTitle.GetCStr());
    } else {
      SetWindowTextW(mDialog, qvui::Wide(qvui::Units(&mTitle)));
    }
  }
  // Only sizes set while no dialog existed are applied. When both a client width and an outer
  // width were set, the outer width comes last and wins.
  if (mClientWidthSet) SetClientWidth(mClientWidth);
  if (mWidthSet) SetWidth(mWidth);
  if (mClientHeightSet) SetClientHeight(mClientHeight);
  if (mHeightSet) SetHeight(mHeight);
  for (int32_t i = 0; i < GetCount(); ++i) GetControlAt(i)->ApplyCachedState();
}

void __FCUserWindow::CacheLiveState() {
  if (!mDialog) return;
  // The live values go into the fields that the getters return once the dialog is gone.
  GetTitle(&mTitle);
  mClientWidth = GetClientWidth();
  mWidth = GetWidth();
  mClientHeight = GetClientHeight();
  mHeight = GetHeight();
  for (int32_t i = 0; i < GetCount(); ++i) GetControlAt(i)->CacheLiveState();
}

void __FCUserWindow::OnInit() {
  mClosed = false;
  SIZE outer{};
  OuterSize(&outer);
  // The minimum and maximum track sizes both start at the dialog's outer size, so dragging cannot
  // resize the frame until SetMinimumTrackSize or SetMaximumTrackSize changes them.
  mMinTrackWidth = mMaxTrackWidth = static_cast<float>(outer.cx);
  mMinTrackHeight = mMaxTrackHeight = static_cast<float>(outer.cy);
  // The first WM_SIZE is compared against this stored client size.
  StoreCurrentClientSize();
}

void __FCUserWindow::Close(int16_t resultCode) {
  // The result code is stored even when the window stays open because it is already closed or
  // CanClose refuses.
  mResultCode = resultCode;
  if (!mClosed && CanClose()) CloseWindow();
}

void __FCUserWindow::OnCloseRequest() { Close(kResultClose); }
void __FCUserWindow::OnOK() { Close(kResultOK); }
void __FCUserWindow::OnCancel() { Close(kResultCancel); }

void __FCUserWindow::GetTitle(FCString* title) {
  if (!title) return;
  if (!mDialog) {
    title->SetString(&mTitle);
    return;
  }
  if (gHostVersion < qvui::kUnicodeHostVersion) {
    char buffer[kTitleUnits] = {};
    GetWindowTextA(mDialog, buffer, kTitleUnits);
    title->SetCStr(buffer);
  } else {
    char16_t buffer[kTitleUnits] = {};
    GetWindowTextW(mDialog, qvui::Wide(buffer), kTitleUnits);
    title->SetUTF16(buffer, 0x19000000);
    // At most 199 units are kept, the same limit as the narrow buffer.
    title->Truncate(kTitleUnits - 1);
  }
}

void __FCUserWindow::SetTitle(const FCString* title) {
  mTitle.SetString(title);
  // The flag lets ApplyCachedState give the title to a dialog opened later.
  mTitleSet = true;
  if (!mDialog) return;
  if (gHostVersion < qvui::kUnicodeHostVersion) {
    SetWindowTextA(mDialog, mTitle.GetCStr());
  } else {
    SetWindowTextW(mDialog, qvui::Wide(qvui::Units(&mTitle)));
  }
}

bool __FCUserWindow::OuterSize(SIZE* outer) const {
  RECT rect{};
  if (!mDialog || !GetWindowRect(mDialog, &rect)) return false;
  *outer = SIZE{rect.right - rect.left, rect.bottom - rect.top};
  return true;
}

bool __FCUserWindow::ClientSize(SIZE* client) const {
  RECT rect{};
  if (!mDialog || !GetClientRect(mDialog, &rect)) return false;
  *client = SIZE{rect.right - rect.left, rect.bottom - rect.top};
  return true;
}

void __FCUserWindow::StoreCurrentClientSize() {
  SIZE client{};
  ClientSize(&client);
  mCurrentClientWidth = static_cast<float>(client.cx);
  mCurrentClientHeight = static_cast<float>(client.cy);
}

void __FCUserWindow::ResizeOuter(int width, int height) {
  SetWindowPos(mDialog, nullptr, 0, 0, width, height, kKeepOrder | SWP_NOMOVE);
  // The stored client size is refreshed after each resize the code makes itself, so HandleSize
  // compares against the new frame.
  StoreCurrentClientSize();
}


float __FCUserWindow::GetWidth() {
  SIZE outer{};
  // Without a dialog, the width cached by SetWidth or CacheLiveState is returned.
  return OuterSize(&outer) ? qvui::FromPixelsX(mPoints, static_cast<float>(outer.cx)) : mWidth;
}

float __FCUserWindow::GetHeight() {
  SIZE outer{};
  return OuterSize(&outer) ? qvui::FromPixelsY(mPoints, static_cast<float>(outer.cy)) : mHeight;
}

float __FCUserWindow::GetClientWidth() {
  SIZE client{};
  return ClientSize(&client) ? qvui::FromPixelsX(mPoints, static_cast<float>(client.cx)) : mClientWidth;
}

float __FCUserWindow::GetClientHeight() {
  SIZE client{};
  return ClientSize(&client) ? qvui::FromPixelsY(mPoints, static_cast<float>(client.cy)) : mClientHeight;
}

void __FCUserWindow::SetWidth(float width) {
  SIZE outer{};
  if (!OuterSize(&outer)) {
    mWidth = width;
    mWidthSet = true;
    return;
  }
  ResizeOuter(Whole(qvui::ToPixelsX(mPoints, width)), outer.cy);
}

void __FCUserWindow::SetHeight(float height) {
  if (height < 0) height = 0;
  SIZE outer{};
  if (!OuterSize(&outer)) {
    mHeight = height;
    mHeightSet = true;
    return;
  }
  ResizeOuter(outer.cx, Whole(qvui::ToPixelsY(mPoints, height)));
}

void __FCUserWindow::SetClientWidth(float width) {
  if (width < 0) width = 0;
  SIZE outer{};
  SIZE client{};
  if (!OuterSize(&outer) || !ClientSize(&client)) {
    mClientWidth = width;
    mClientWidthSet = true;
    return;
  }
  // The frame around the client area is kept: an outer width of 300 and a client width of 284
  // pixels leave 16, so a client width of 400 pixels gives an outer width of 416.
  ResizeOuter(outer.cx - client.cx + Whole(qvui::ToPixelsX(mPoints, width)), outer.cy);
}

void __FCUserWindow::SetClientHeight(float height) {
  if (height < 0) height = 0;
  SIZE outer{};
  SIZE client{};
  if (!OuterSize(&outer) || !ClientSize(&client)) {
    mClientHeight = height;
    mClientHeightSet = true;
    return;
  }
  ResizeOuter(outer.cx, outer.cy - client.cy + Whole(qvui::ToPixelsY(mPoints, height)));
}

void __FCUserWindow::SyncEnabledWithHost() {
  // While kept enabled, as during ShowModal, the dialog's enabled state is left alone.
  if (mKeepEnabled || !mDialog) return;
  HWND top = FX_GetCurrentWindow();
  // A host that cannot name its window gives nothing to follow; the window stays as it is.
  if (!top) return;
  while (HWND parent = GetParent(top)) top = parent;
  EnableWindow(mDialog, IsWindowEnabled(top));
}

int __FCUserWindow::CollapsedHeight() const {
  // A collapsed window keeps its caption plus two border thicknesses.
  return 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION);
}

void __FCUserWindow::SetShaded(bool shade) {
  // Nothing changes while an FCUI message box is up, without a dialog, or when the window is
  // already in the requested state.
  if (!mDialog || mShaded == shade || gMessageBoxOpen) return;
  SIZE outer{};
  OuterSize(&outer);
  mShaded = shade;
  // Only the collapsing step records the height, so expanding returns to the height the window had
  // when it was collapsed.
  if (shade) mExpandedHeight = static_cast<float>(outer.cy);
  // The client size stays what it was before collapsing, so that expanding again reports no
  // change of size.
  SetWindowPos(mDialog, nullptr, 0, 0, outer.cx, shade ? CollapsedHeight() : Whole(mExpandedHeight),
               kKeepOrder | SWP_NOMOVE);
}

void __FCUserWindow::RememberPlacement() {
  const bool wasShaded = mShaded;
  // The window is expanded for the measurement so that the full size is saved, then collapsed
  // again.
  if (wasShaded) SetShaded(false);
  RECT rect{};
  // Without a dialog there is nothing to measure: the placement saved before is kept.
  if (mDialog && GetWindowRect(mDialog, &rect)) {
    SetSavedPosition(static_cast<float>(rect.left), static_cast<float>(rect.top));
    SetSavedSize(static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
  }
  if (wasShaded) SetShaded(true);
}

bool __FCUserWindow::RestorePlacement() {
  if (!mSavedPositionValid) return false;
  const bool wasShaded = mShaded;
  if (wasShaded) SetShaded(false);
  if (mSavedSizeValid) {
    // A saved size below the minimum track size grows to it: a saved width of 100 with a minimum
    // of 250 gives 250.
    if (mSavedWidth < mMinTrackWidth) mSavedWidth = mMinTrackWidth;
    if (mSavedHeight < mMinTrackHeight) mSavedHeight = mMinTrackHeight;
  }
  SetWindowPos(mDialog, nullptr, Whole(mSavedLeft), Whole(mSavedTop), Whole(mSavedWidth), Whole(mSavedHeight),
               kKeepOrder | (mSavedSizeValid ? 0 : SWP_NOSIZE));
  // The flag lets HandleShowWindow repeat the restore at the first showing after initialisation.
  mPlacementRestored = true;
  if (wasShaded) SetShaded(true);
  return true;
}

bool __FCUserWindow::ApplyDeferredLayout() {
  if (!mDeferLayout || !mDialog) return false;
  // Pending controls are counted first to size the batch that BeginDeferWindowPos prepares.
  int pending = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetControlAt(i)->IsMovePending() || GetControlAt(i)->IsSizePending()) ++pending;
  }
  // With nothing pending, layout stays deferred and nothing is moved.
  if (pending == 0) return false;
  HDWP batch = BeginDeferWindowPos(pending);
  if (!batch) return false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCControl* control = GetControlAt(i);
    const bool move = control->IsMovePending();
    const bool size = control->IsSizePending();
    if (!move && !size) continue;
    // Each control is moved, sized or both, according to its pending parts.
    const UINT flags = kKeepOrder | (move ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE);
    batch = DeferWindowPos(batch, control->GetItem(), nullptr, Whole(control->GetPendingLeft()),
                           Whole(control->GetPendingTop()), Whole(control->GetPendingWidth()),
                           Whole(control->GetPendingHeight()), flags);
    // A failed step returns false with the pending values kept and layout still deferred.
    if (!batch) return false;
  }
  EndDeferWindowPos(batch);
  // Pending values are cleared only after the whole batch has been applied.
  for (int32_t i = 0; i < GetCount(); ++i) GetControlAt(i)->ClearPending();
  mDeferLayout = false;
  return true;
}

void __FCUserWindow::SetMinimumTrackSize(float width, float height) {
  mMinTrackWidth = width;
  mMinTrackHeight = height;
}

void __FCUserWindow::SetMaximumTrackSize(float width, float height) {
  mMaxTrackWidth = width;
  mMaxTrackHeight = height;
}

void __FCUserWindow::SetSavedPosition(float left, float top) {
  mSavedLeft = left;
  mSavedTop = top;
  mSavedPositionValid = true;
}

void __FCUserWindow::SetSavedSize(float width, float height) {
  mSavedWidth = width;
  mSavedHeight = height;
  mSavedSizeValid = true;
}

void __FCUserWindow::HandleInitDialog(HWND dialog) {
  mDialog = dialog;
  // The handle is stored before OnInit so that everything OnInit calls works on the live dialog.
  // The pending flag marks the first showing.
  mInitPending = true;
  OnInit();
}

void __FCUserWindow::HandleShowWindow() {
  // A restore made during initialisation is applied again at the first WM_SHOWWINDOW. Clearing
  // both flags leaves later showings unchanged.
  if (mInitPending && mPlacementRestored) RestorePlacement();
  mInitPending = false;
  mPlacementRestored = false;
}

void __FCUserWindow::HandleSize(float width, float height) {
  // While collapsed, size changes are ignored and the stored client size stays the expanded one.
  if (mShaded) return;
  // While the stored width is 0, the size is only recorded. Later calls pass the new and old sizes
  // to OnResize: 200 by 100 growing to 250 by 100 gives OnResize(250, 100, 200, 100).
  if (mCurrentClientWidth != 0) {
    OnResize(Whole(width), Whole(height), Whole(mCurrentClientWidth), Whole(mCurrentClientHeight));
  }
  mCurrentClientWidth = width;
  mCurrentClientHeight = height;
}

void __FCUserWindow::HandleGetMinMaxInfo(MINMAXINFO* info) const {
  info->ptMinTrackSize.x = Whole(mMinTrackWidth);
  // A collapsed window may shrink to its caption, so its minimum height is then 0.
  info->ptMinTrackSize.y = mShaded ? 0 : Whole(mMinTrackHeight);
  info->ptMaxTrackSize.x = Whole(mMaxTrackWidth);
  info->ptMaxTrackSize.y = Whole(mMaxTrackHeight);
}

int32_t __FCUserWindow::HandleCommand(int32_t id) {
  FCControl* control = FindControl(id);
  if (control && control->GetCommandKind() != kCommandNone) {
    switch (control->GetCommandKind()) {
      case kCommandOK: OnOK(); break;
      case kCommandClose: OnCloseRequest(); break;
      case kCommandCancel: OnCancel(); break;
      default: break;
    }
    // A command control is handled here and never reaches OnCommand.
    return 1;
  }
  // Other ids, including ids with no control (which arrive as null), go to OnCommand.
  return OnCommand(control) ? 1 : 0;
}

void __FCUserWindow::HandleTimer(UINT_PTR id) {
  // The id is recorded, each one once, so that EndLiveDialog can kill the timer; OnTimer receives
  // its low word.
  mTimers.insert(id);
  OnTimer(static_cast<int32_t>(LOWORD(id)));
}

void __FCUserWindow::EndLiveDialog() {
  HWND dialog = mDialog;
  // The handle is cleared first, so every method that checks mDialog sees no dialog from here on.
  mDialog = nullptr;
  if (dialog && IsWindow(dialog)) {
    // Timers are killed before FX_EndDialog, while the handle still names a window.
    for (UINT_PTR id : mTimers) KillTimer(dialog, id);
    FX_EndDialog(dialog);
  }
  // The ids are dropped even when the window was already gone.
  mTimers.clear();
}
