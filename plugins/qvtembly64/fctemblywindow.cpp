/*
 * Builds and runs the playback sync's window. CreateWindowControls makes the control objects, and
 * OnInit fills them from gTemblyOptions and lists the score's staves. Apply checks the selection,
 * asks its questions and runs an FCTemblyBlockHandler inside one edit block. mPart records the
 * part and document the list was built for; the timer and window activation compare them with
 * those in view and rebuild the list when either differs. CloseWindow writes the controls back to
 * gTemblyOptions and keeps the chosen staff in mSourceStaff, which FillStaffList selects again
 * while the view is unchanged.
 */
#include "fctemblywindow.h"

#include <memory>

#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcgroup.h"
#include "fcmusicregion.h"
#include "fcpart.h"
#include "fcprefs.h"
#include "fcrespace.h"
#include "fcstaff.h"
#include "fcstaffsystem.h"
#include "fcstring.h"
#include "fctemblyblockhandler.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "hostbinding.h"
#include "temblysettings.h"

namespace {

// The command kinds given to the Apply and Close buttons.
enum TemblyCommandKind : int32_t { kTemblyCommandOK = 1, kTemblyCommandClose = 2 };

// Staff groups carry the measure they start at from this host on.
constexpr uint32_t kTemblyGroupStartHost = 0x10000000;

// The name of the smallest group that starts at measure 1, has a name and holds the staff (the
// first of equal ones), with the staff's place in it; empty when there is none.
void GroupedStaffName(FCGroups* groups, uint16_t staff, FCString* text) {
  FCGroup* chosen = nullptr;
  int32_t chosenCount = 0;
  for (int32_t i = 0; i < groups->GetCount(); ++i) {
    FCGroup* group = groups->GetItemAt(i);
    // Groups that start after measure 1, unnamed groups, and groups without the staff are passed
    // over.
    if (group->GetStartMeasure() != 1 || group->GetNameID() == 0 || !group->ContainsStaff(staff)) continue;
    const int32_t count = group->CountStaves();
    // The comparison is strict, so the first of several equally small groups is kept.
    if (!chosen || count < chosenCount) {
      chosen = group;
      chosenCount = count;
    }
  }
  if (!chosen) return;
  const std::unique_ptr<FCString> name(chosen->CreateNameString());
  // When the chosen group's name is empty, the text is left as the caller built it.
  if (name->IsEmpty()) return;
  text->SetString(name.get());
  const int32_t index = chosen->GetStaffIndex(staff);
  // The index is zero-based: index 0 in a group of two reads " (top staff)", and any other index
  // reads " (bottom staff)".
  if (chosenCount == 2) {
    text->AppendCStr(index == 0 ? " (top staff)" : " (bottom staff)");
    return;
  }
  // For example, the staff at index 1 of a three-staff group named Strings gives "Strings (2/3)".
  text->AppendCStr(" (");
  text->AppendInteger(index + 1);
  text->AppendCStr("/");
  text->AppendInteger(chosenCount);
  text->AppendCStr(")");
}

// The staff's display name, else "Staff #" (or "staff #") and its id.
void TemblyStaffName(uint16_t staff, const char* fallback, FCString* text) {
  FCStaff loaded;
  // The load result is ignored; an empty display name falls through to the fallback text, so staff
  // 5 with "staff #" gives "staff #5".
  loaded.LoadItem(staff);
  const std::unique_ptr<FCString> name(loaded.CreateDisplayNameString());
  if (!name->IsEmpty()) {
    text->SetString(name.get());
    return;
  }
  text->SetCStr(fallback);
  text->AppendInteger(staff);
}

}  // namespace

FCString* CreateTemblyRowText(uint16_t staff) {
  FCStaff loaded;
  loaded.LoadItem(staff);
  // The returned string is the one the staff created, overwritten with the fallback text when it
  // is empty; the caller deletes it.
  FCString* text = loaded.CreateDisplayNameString();
  if (!text->IsEmpty()) return text;
  text->SetCStr("Staff #");
  text->AppendInteger(staff);
  // Group names are looked up only on hosts from this version on; without a matching group the
  // text stays "Staff #" and the id.
  if (gHostVersion >= kTemblyGroupStartHost) {
    FCGroups groups;
    groups.LoadAll();
    GroupedStaffName(&groups, staff, text);
  }
  return text;
}

// mPart is made from -1, as in each FillStaffList, so that ViewChanged has a part id and document
// to compare against.
FCTemblyWindow::FCTemblyWindow(FCUI* ui) : FCResourceWindow(kResourceID), mUI(ui), mPart(new FCPart(-1)) {
  LoadTemblySettings(this);
}

FCTemblyWindow::~FCTemblyWindow() { delete mPart; }

void FCTemblyWindow::CreateWindowControls() {
  mApply = AddButton(1);
  mApply->SetCommandKind(kTemblyCommandOK);
  mClose = AddButton(2);
  mClose->SetCommandKind(kTemblyCommandClose);
  mListLabel = AddStatic(101);
  mVelocityUnit = AddStatic(105);
  mStartTimeUnit = AddStatic(108);
  mEndTimeUnit = AddStatic(111);
  mStaffList = AddListBox(102);
  mUseVelocity = AddCheckbox(103);
  mUseStartTime = AddCheckbox(106);
  mUseEndTime = AddCheckbox(109);
  mVelocity = AddEdit(104);
  mStartTime = AddEdit(107);
  mEndTime = AddEdit(110);
}

void FCTemblyWindow::OnInit() {
  FCResourceWindow::OnInit();
  ValuesToControls();
  FillStaffList();
  // After the list, so that a source staff selected again enables Apply.
  UpdateControlStates();
  // Only the height changes, up to four fifths of the screen.
  const auto screenShare = static_cast<float>(GetSystemMetrics(SM_CYFULLSCREEN) * 8 / 10);
  SetMaximumTrackSize(GetWidth(), GetMaximumTrackHeight() > screenShare ? GetMaximumTrackHeight() : screenShare);
  RestorePlacement();
  // Without a dialog handle no timer runs, so only activation refreshes the list.
  if (HWND dialog = GetDialogHandle()) SetTimer(dialog, kTimerID, kTimerMilliseconds, nullptr);
}

void FCTemblyWindow::ValuesToControls() {
  const TemblyOptions& o = gTemblyOptions;
  mUseVelocity->SetCheck(o.useVelocity ? 1 : 0);
  mVelocity->SetInteger(o.velocity);
  mUseStartTime->SetCheck(o.useStartTime ? 1 : 0);
  mStartTime->SetInteger(o.startTime);
  mUseEndTime->SetCheck(o.useEndTime ? 1 : 0);
  mEndTime->SetInteger(o.endTime);
}

void FCTemblyWindow::UpdateControlStates() {
  // Apply is enabled only while a row is selected.
  mApply->SetEnabled(mStaffList->GetSelectedItem() >= 0);
  const bool velocity = mUseVelocity->GetCheck() != 0;
  const bool start = mUseStartTime->GetCheck() != 0;
  const bool end = mUseEndTime->GetCheck() != 0;
  mVelocity->SetEnabled(velocity);
  mVelocityUnit->SetEnabled(velocity);
  mStartTime->SetEnabled(start);
  mStartTimeUnit->SetEnabled(start);
  mEndTime->SetEnabled(end);
  mEndTimeUnit->SetEnabled(end);
}

bool FCTemblyWindow::OnCommand(FCControl* control) {
  // Only the list and the three check boxes affect what is enabled.
  if (control == mStaffList || control == mUseVelocity || control == mUseStartTime || control == mUseEndTime) {
    UpdateControlStates();
  }
  return false;
}

bool FCTemblyWindow::ViewChanged() const {
  // A change of either the part id or the document counts.
  return FX_GetCurrentPartID() != mPart->GetID() || FX_GetCurrentEnigmaDocument() != mPart->GetPartDocumentID();
}

void FCTemblyWindow::RefreshWhenViewChanged() {
  if (!ViewChanged()) return;
  FillStaffList();
  UpdateControlStates();
}

void FCTemblyWindow::OnTimer(int32_t id) {
  if (id == kTimerID) RefreshWhenViewChanged();
}

void FCTemblyWindow::OnActivate(bool active) {
  if (active) RefreshWhenViewChanged();
}

void FCTemblyWindow::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  // Pending control states are cleared, and layout is deferred until the moves below are done.
  if (GetDialogHandle()) {
    for (int32_t i = 0; i < GetCount(); ++i) GetControlAt(i)->ClearPending();
    SetDeferLayout(true);
  }
  const auto dw = static_cast<float>(newWidth - oldWidth);
  const auto dh = static_cast<float>(newHeight - oldHeight);
  // The buttons move by the full growth in both directions, and the list grows by it. For example,
  // 20 wider and 30 taller moves each button by (20, 30).
  mApply->MoveBy(dw, dh);
  mClose->MoveBy(dw, dh);
  mStaffList->ResizeBy(dw, dh);
  ApplyDeferredLayout();
}

void FCTemblyWindow::OnOK() { Apply(); }

int16_t FCTemblyWindow::StaffOfRow(int32_t row) const {
  // Linear scan of the map; row -1 (nothing selected) finds no node.
  for (int32_t i = 0; i < mMap.GetCount(); ++i) {
    if (mMap.GetItemAt(i)->GetRow() == row) return mMap.GetItemAt(i)->GetStaff();
  }
  return -1;
}

void FCTemblyWindow::CloseWindow() {
  RememberPlacement();
  TemblyOptions& o = gTemblyOptions;
  o.useVelocity = mUseVelocity->GetCheck() != 0;
  // Percentages are clamped before they are kept in the options.
  o.velocity = tembly::ClampPercent(mVelocity->GetInteger());
  o.useStartTime = mUseStartTime->GetCheck() != 0;
  o.startTime = tembly::ClampPercent(mStartTime->GetInteger());
  o.useEndTime = mUseEndTime->GetCheck() != 0;
  o.endTime = tembly::ClampPercent(mEndTime->GetInteger());
  // The chosen staff is kept for FillStaffList to select again; it is -1 when no row is selected.
  mSourceStaff = StaffOfRow(mStaffList->GetSelectedItem());
  FCResourceWindow::CloseWindow();
}

void FCTemblyWindow::FillStaffList() {
  mMap.ClearAll();
  mStaffList->Clear();
  // No row stays selected, whether the list is live or only kept for the dialog.
  mStaffList->SetSelectedItem(-1);
  FCSystemStaves staves;
  staves.LoadAllForItem(0);
  for (int32_t i = 0; i < staves.GetCount(); ++i) {
    const uint16_t staff = staves.GetItemAt(i)->GetStaff();
    const std::unique_ptr<FCString> text(CreateTemblyRowText(staff));
    // The row number is the item count before the row is added, so rows run 0, 1, 2 in staff
    // order.
    mMap.Add(new FCStaffListMapNode(mStaffList->GetItemCount(), static_cast<int16_t>(staff)));
    mStaffList->AddItem(text.get());
  }
  const FCPart current(-1);
  // The source staff is selected again only when the current part passes IsSameClass against
  // mPart; otherwise it is cleared.
  if (current.IsSameClass(mPart)) {
    int32_t row = -1;
    for (int32_t i = 0; i < mMap.GetCount() && row < 0; ++i) {
      if (mMap.GetItemAt(i)->GetStaff() == mSourceStaff) row = mMap.GetItemAt(i)->GetRow();
    }
    if (row >= 0) {
      mStaffList->SetSelectedItem(row);
    } else {
      // The staff is no longer in the list, so the choice is dropped.
      mSourceStaff = 0;
    }
  } else {
    mSourceStaff = 0;
  }
  delete mPart;
  // The next ViewChanged compares against the part and document in view now.
  mPart = new FCPart(-1);
}

void FCTemblyWindow::Apply() {
  FCMusicRegion selection;
  if (!selection.SetCurrentSelection()) {
    mUI->ShowErrorC("Please select a target region where the performance data from the source staff should be mixed in.",
                    "No Target Region");
    return;
  }
  const int32_t row = mStaffList->GetSelectedItem();
  if (row < 0) {
    mUI->ShowErrorC("Please select a source staff.", "Source Staff Missing");
    return;
  }
  const int16_t source = StaffOfRow(row);
  // A row without a map node ends Apply without a message.
  if (source == -1) return;
  mSourceStaff = source;
  const int16_t context = selection.GetStartContext();
  const bool oneSlot = selection.GetStartSlot() == selection.GetEndSlot();
  // The error is shown only when the selection is a single slot that is the source staff; a larger
  // block that contains it leads to the question below instead.
  if (oneSlot && FX_SlotToInst(selection.GetStartSlot(), context) == source) {
    mUI->ShowErrorC("Destination staff is identical to source staff. Please change source staff or destination region.",
                    "Source Identical to Destination");
    return;
  }
  const int16_t sourceSlot = FX_InstToSlot(source, context);
  // A slot above 0 means the source staff has a slot in this context. Execute skips the source
  // staff in any case.
  if (sourceSlot > 0 && sourceSlot >= selection.GetStartSlot() && sourceSlot <= selection.GetEndSlot() &&
      mUI->AskYesNoC("Source staff is part of the selected block of destination staves. Continue?",
                     "Source Staff in Selection") != FCUI::kAnswerYes) {
    return;
  }
  FCHumanPlaybackPrefs playback;
  playback.LoadPrefs(1);
  if (playback.IsHumanPlaybackOn() &&
      mUI->AskYesNoC("Human Playback is ON for this document. The live data will not play back, unless you set the HP "
                     "Preferences to use or incorporate existing MIDI data for start/end/velocity.\n\nDo you want to "
                     "continue?",
                     "Human Playback is ON") != FCUI::kAnswerYes) {
    return;
  }
  const FCTemblyBlend velocity{mUseVelocity->GetCheck() != 0,
                               static_cast<int16_t>(tembly::ClampPercent(mVelocity->GetInteger()))};
  const FCTemblyBlend start{mUseStartTime->GetCheck() != 0,
                            static_cast<int16_t>(tembly::ClampPercent(mStartTime->GetInteger()))};
  const FCTemblyBlend end{mUseEndTime->GetCheck() != 0,
                          static_cast<int16_t>(tembly::ClampPercent(mEndTime->GetInteger()))};
  // With no value enabled, nothing runs and no message is shown.
  if (!velocity.use && !start.use && !end.use) return;
  FCTemblyBlockHandler handler(source, velocity, start, end);
  FCString name("Tembly to ");
  // The edit block is named after the single destination staff (for example "Tembly to staff #7"),
  // or after the slot count: slots 2 to 4 give "Tembly to 3 staves".
  if (oneSlot) {
    FCString staffName;
    TemblyStaffName(static_cast<uint16_t>(FX_SlotToInst(selection.GetStartSlot(), context)), "staff #", &staffName);
    name.AppendString(&staffName);
  } else {
    name.AppendInteger(selection.GetEndSlot() - selection.GetStartSlot() + 1);
    name.AppendCStr(" staves");
  }
  // When the edit block reports failure, the window beeps and the run is reported instead of
  // redrawn.
  if (RunInEditBlock(&handler, &name)) {
    RedrawSelectedRegion();
  } else {
    WarningBeep();
    ReportRunWithoutEditBlock(mUI, handler, "QV Tembly");
  }
}
