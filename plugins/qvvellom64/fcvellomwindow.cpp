/*
 * Runs the pitch-change dialog, which has From, To and direction fields, a checkable list of pitch
 * pairs and a popup of saved pitch sets. OnInit fills the controls from VellomSettings, and
 * CloseWindow writes the fields and every list row back into it. OnCommand dispatches on control
 * IDs and then recomputes which controls are enabled. Runs hand pairs to RunVellomChange, either
 * the single pair in the fields or the checked rows. Saved sets live in VellomSettings.savedSets,
 * and the popup keeps the same index order; every change to them is written to the pitch list file
 * at once.
 */
#include "fcvellomwindow.h"

#include <commctrl.h>

#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcmydatalist.h"
#include "fcsettings.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcvellomengine.h"
#include "hostbinding.h"
#include "pitchsyntax.h"
#include "vellomsettings.h"

namespace {

// Buttons 1 and 2 get these kinds in CreateWindowControls.
enum VellomCommandKind : int32_t { kVellomCommandOK = 1, kVellomCommandClose = 2 };

// The index of an item in this array is the number stored as a direction, because the selected
// item is saved and restored as the direction itself, so the order must match kDirectionUp,
// kDirectionDown and kDirectionClosest.
constexpr const char* kDirectionItems[] = {"Up", "Down", "Closest"};
// When ReadFields reads an inverse pair, the two messages are swapped, so each message still names
// the field that holds the wrong text.
constexpr const char* kFromSyntaxError =
    "The 'From' field has wrong syntax. Use a syntax similar to: A#, Bb, C## (or Cx), Dbb, etc.";
constexpr const char* kToSyntaxError =
    "The 'To' field has wrong syntax. Use a syntax similar to: A#, Bb, C## (or Cx), Dbb, etc.";
constexpr const char* kSyntaxErrorCaption = "Syntax Error";
constexpr const char* kIdenticalCaption = "Can't add identical pitches";
constexpr const char* kPitchListUnwritten =
    "The pitch list file could not be opened for writing. The saved pitch sets are kept until "
    "the plug-in is unloaded.";

// The pitch list's columns: title and width in points.
struct PitchListColumn {
  const char* title;
  float width;
};
// These widths apply only while OnInit has the list measuring in points.
constexpr PitchListColumn kPitchListColumns[] = {{"From", 60}, {"To", 50}, {"Direction", 75}};

void AddItemC(FCCtrlPopup* popup, const char* text) {
  FCString item(text);
  popup->AddItem(&item);
}

// The direction of the inverse pair: Up and Down swap, Closest stays.
int32_t InverseDirection(int32_t direction) {
  if (direction == kDirectionUp) return kDirectionDown;
  if (direction == kDirectionDown) return kDirectionUp;
  return kDirectionClosest;
}

}  // namespace

// The IDs here must match the ones OnCommand switches on; the list is built by this code with a
// pointer back to the window, so its selection and check events reach the window.
void FCVellomWindow::CreateWindowControls() {
  mChange = AddButton(1);
  mChange->SetCommandKind(kVellomCommandOK);
  mClose = AddButton(2);
  mClose->SetCommandKind(kVellomCommandClose);
  mFromLabel = AddStatic(101);
  mFrom = AddEdit(102);
  mToLabel = AddStatic(103);
  mTo = AddEdit(104);
  mDirectionLabel = AddStatic(105);
  mDirection = AddPopup(106);
  mChangeChecked = AddButton(107);
  mAdd = AddButton(109);
  mAddInverse = AddButton(110);
  mDelete = AddButton(112);
  mUpdate = AddButton(111);
  mSounding = AddCheckbox(113);
  mRespace = AddCheckbox(114);
  mList = static_cast<FCMyDataList*>(AddControl(new FCMyDataList(108, this)));
  mList->SetOwnerWindow(this);
  mLine = AddLine(115);
  mSetsLabel = AddStatic(116);
  mSets = AddPopup(117);
  mUse = AddButton(120);
  mDeleteSet = AddButton(121);
  mSetName = AddEdit(118);
  mSaveSet = AddButton(119);
}

// The popup and saved sets are filled before UpdateControlStates, which reads their counts to
// enable controls.
void FCVellomWindow::OnInit() {
  FCResourceWindow::OnInit();
  // The window grows only in height, up to four fifths of the screen.
  const float screenShare = static_cast<float>(GetSystemMetrics(SM_CYFULLSCREEN) * 8 / 10);
  // The larger of the current limit and the screen share is kept, and the width is fixed to the
  // current width, so only the height can change.
  const float maxHeight = GetMaximumTrackHeight() > screenShare ? GetMaximumTrackHeight() : screenShare;
  SetMaximumTrackSize(GetWidth(), maxHeight);
  RestorePlacement();
  mDirection->Clear();
  for (const char* item : kDirectionItems) AddItemC(mDirection, item);
  mList->EnableCheckBoxes();
  mList->EnableFullRowSelect();
  // Column widths are in points; the list's own moves and sizes (OnResize) stay in pixels.
  mList->SetMeasuresInPoints(true);
  for (const PitchListColumn& column : kPitchListColumns) {
    FCString title(column.title);
    mList->AddColumn(&title, column.width);
  }
  mList->SetMeasuresInPoints(false);
  mList->SelectRow(0);
  const FCString setName("Pitch List Name");
  mSetName->SetText(&setName);
  FillSavedSetPopup();
  FillFromSettings();
  UpdateControlStates();
}

// The popup items are added in savedSets order, so a popup index is also a savedSets index, which
// SelectedSavedSet and DeleteSavedSet rely on.
void FCVellomWindow::FillSavedSetPopup() {
  mSets->Clear();
  for (int32_t i = 0; i < VellomSettings.savedSets.GetCount(); ++i) {
    mSets->AddItem(VellomSettings.savedSets.GetItemAt(i)->GetName());
  }
  if (mSets->GetItemCount() > 0) mSets->SetSelectedItem(0);
}

// The old rows are deleted first, so calling this again does not double the list.
void FCVellomWindow::FillFromSettings() {
  mFrom->SetText(&VellomSettings.from);
  mTo->SetText(&VellomSettings.to);
  mDirection->SetSelectedItem(VellomSettings.direction);
  mSounding->SetCheck(VellomSettings.sounding ? 1 : 0);
  mRespace->SetCheck(VellomSettings.respace ? 1 : 0);
  mList->DeleteAllRows();
  for (int32_t i = 0; i < VellomSettings.pairs.GetCount(); ++i) {
    FCVellomNode* pair = VellomSettings.pairs.GetItemAt(i);
    FCMyDataListRow* row = AddPitchRow(pair->GetFrom(), pair->GetTo(), pair->GetDirection(), pair->GetInUse());
    row->SetChecked(pair->GetInUse());
  }
}

// Trimming means a name made only of spaces counts as empty, so Save Set stays disabled and
// SaveCurrentSet does nothing.
void FCVellomWindow::SetNameText(FCString* name) {
  mSetName->GetText(name);
  name->TrimWhitespace();
}

// Works out every enabled state again from the list and the popup as they are now. Use and Delete
// Set need a set selected in the popup, and Save Set needs at least one row and a name that is not
// blank.
void FCVellomWindow::UpdateControlStates() {
  UpdateChangeCheckedButton();
  const bool rowSelected = mList->GetSelectedRow() != -1;
  mDelete->SetEnabled(rowSelected);
  mUpdate->SetEnabled(rowSelected);
  const bool anySet = mSets->GetItemCount() > 0;
  mSetsLabel->SetEnabled(anySet);
  mSets->SetEnabled(anySet);
  const bool setSelected = anySet && mSets->GetSelectedItem() != -1;
  mUse->SetEnabled(setSelected);
  mDeleteSet->SetEnabled(setSelected);
  const bool anyRow = mList->GetRowCount() > 0;
  mSetName->SetEnabled(anyRow);
  FCString name;
  SetNameText(&name);
  mSaveSet->SetEnabled(anyRow && !name.IsEmpty());
}

void FCVellomWindow::UpdateChangeCheckedButton() { mChangeChecked->SetEnabled(mList->AnyRowChecked()); }

// Every row is stored, checked or not, with its check as the pair's in-use flag; the old pairs are
// cleared first so they are not kept twice.
void FCVellomWindow::CloseWindow() {
  RememberPlacement();
  mFrom->GetText(&VellomSettings.from);
  mTo->GetText(&VellomSettings.to);
  VellomSettings.direction = mDirection->GetSelectedItem();
  VellomSettings.sounding = mSounding->GetCheck() != 0;
  VellomSettings.respace = mRespace->GetCheck() != 0;
  VellomSettings.pairs.ClearAll();
  RowsToPairs(&VellomSettings.pairs, false);
  FCResourceWindow::CloseWindow();
}

// Always returns false. A command that reaches the end of the switch refreshes the control states.
bool FCVellomWindow::OnCommand(FCControl* control) {
  if (!control) return false;
  switch (control->GetControlID()) {
    case 109:
      AddPair();
      break;
    case 110:
      AddInversePair();
      break;
    case 112:
      DeletePair();
      break;
    case 111:
      UpdatePair();
      return false;
    case 107:
      ChangeChecked();
      return false;
    // Picking a saved set copies its name into the name field, so Save Set offers to overwrite
    // that set.
    case 117: {
      const int32_t index = SelectedSavedSet();
      if (index >= 0) mSetName->SetText(VellomSettings.savedSets.GetItemAt(index)->GetName());
      break;
    }
    case 120:
      UseSavedSet();
      break;
    case 121:
      DeleteSavedSet();
      break;
    // Typing in the name field changes nothing itself, but still falls through to the refresh, so
    // Save Set becomes enabled as soon as the name is not blank.
    case 118:
      break;
    case 119:
      SaveCurrentSet();
      break;
    default:
      return false;
  }
  UpdateControlStates();
  return false;
}

// When the dialog exists, pending moves are cleared and layout is deferred, so all the moves below
// are applied together. For example, a window 40 taller makes the list 40 taller and moves the
// seven controls below it 40 down.
void FCVellomWindow::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  if (GetDialogHandle()) {
    for (int32_t i = 0; i < GetCount(); ++i) GetControlAt(i)->ClearPending();
    SetDeferLayout(true);
  }
  const auto dh = static_cast<float>(newHeight - oldHeight);
  mList->ResizeBy(0, dh);
  FCControl* below[] = {mLine, mSetsLabel, mSets, mUse, mDeleteSet, mSetName, mSaveSet};
  for (FCControl* control : below) control->MoveBy(0, dh);
  ApplyDeferredLayout();
}

// A negative index or a missing row leaves the fields as they are.
void FCVellomWindow::ShowRowInFields(int32_t index) {
  FCMyDataListRow* row = index < 0 ? nullptr : mList->GetPairRow(index);
  if (!row) return;
  mFrom->SetText(row->GetItemAt(0));
  mTo->SetText(row->GetItemAt(1));
  mDirection->SetSelectedItem(row->GetDirection());
}

// The check is set before the row joins the list, and the Change Checked button is refreshed
// because the new row may be checked.
FCMyDataListRow* FCVellomWindow::AddPitchRow(const FCString* from, const FCString* to, int32_t direction,
                                             bool checked) {
  auto* row = new FCMyDataListRow;
  row->SetChecked(checked);
  row->SetTexts(from, to, direction);
  mList->AddRow(row);
  UpdateChangeCheckedButton();
  return row;
}

// With inverse set, the To field feeds the pair's From, the From field feeds its To, and the
// direction is inverted. For example, From C, To D#, Up becomes D# to C, Down. On a syntax error
// the message is shown, focus moves to the field at fault, and nothing is normalized. Both texts
// are normalized only after both pass the check.
bool FCVellomWindow::ReadFields(FCString* from, FCString* to, int32_t* direction, bool inverse) {
  const int32_t chosen = mDirection->GetSelectedItem();
  *direction = inverse ? InverseDirection(chosen) : chosen;
  FCCtrlEdit* fromEdit = inverse ? mTo : mFrom;
  FCCtrlEdit* toEdit = inverse ? mFrom : mTo;
  fromEdit->GetText(from);
  toEdit->GetText(to);
  // The fields in the order the user reads them: the inverse pair's From is the To field.
  struct Field {
    FCString* text;
    FCCtrlEdit* edit;
    const char* message;
  };
  const Field fromField{from, fromEdit, inverse ? kToSyntaxError : kFromSyntaxError};
  const Field toField{to, toEdit, inverse ? kFromSyntaxError : kToSyntaxError};
  for (const Field& field : {fromField, toField}) {
    if (CheckPitchSyntax(field.text)) continue;
    mUI->ShowErrorC(field.message, kSyntaxErrorCaption);
    FX_SetDlgFocus(GetDialogHandle(), field.edit->GetControlID());
    return false;
  }
  NormalizePitchText(from);
  NormalizePitchText(to);
  return true;
}

// Compares the From column of each row and returns the first row that matches, or -1.
int32_t FCVellomWindow::FindRowWithFrom(const FCString* from) {
  for (int32_t i = 0; i < mList->GetRowCount(); ++i) {
    FCMyDataListRow* row = mList->GetPairRow(i);
    if (row && row->GetItemAt(0) && row->GetItemAt(0)->IsEqual(from)) return i;
  }
  return -1;
}

// A From that is already in the list is refused, so at most one row changes any pitch. The new row
// is checked and selected.
void FCVellomWindow::AddPair() {
  FCString from, to;
  int32_t direction = 0;
  if (!ReadFields(&from, &to, &direction, false)) return;
  if (FindRowWithFrom(&from) != -1) {
    mUI->ShowErrorC("The pitch to change 'from' already exists in the list.", kIdenticalCaption);
    return;
  }
  AddPitchRow(&from, &to, direction, true);
  mList->SelectRow(mList->GetRowCount() - 1);
}

// The duplicate check uses the inverse pair's From, which comes from the To field. Unlike AddPair,
// the new row is not selected.
void FCVellomWindow::AddInversePair() {
  FCString from, to;
  int32_t direction = 0;
  if (!ReadFields(&from, &to, &direction, true)) return;
  if (FindRowWithFrom(&from) != -1) {
    mUI->ShowErrorC("The pitch to change 'from' (which appear in the 'To' field at the top, since you're trying to "
                    "add the inverse) already exists in the list.",
                    kIdenticalCaption);
    return;
  }
  AddPitchRow(&from, &to, direction, true);
}

// A match on the selected row itself is allowed, so a row can keep its From while its To or
// direction changes.
void FCVellomWindow::UpdatePair() {
  const int32_t selected = mList->GetSelectedRow();
  if (selected == -1) return;
  FCString from, to;
  int32_t direction = 0;
  if (!ReadFields(&from, &to, &direction, false)) return;
  const int32_t found = FindRowWithFrom(&from);
  if (found != -1 && found != selected) {
    mUI->ShowErrorC("The pitch to change 'from' already exists in the list at another place.",
                    "Can't have identical pitches");
    return;
  }
  FCMyDataListRow* row = mList->GetPairRow(selected);
  if (!row) return;
  row->SetTexts(&from, &to, direction);
  mList->RedrawItems();
}

void FCVellomWindow::DeletePair() {
  const int32_t selected = mList->GetSelectedRow();
  if (selected == -1) return;
  mList->DeleteRow(selected);
  // The list view keeps its selection mark on the row that took the deleted row's place,
  // which nobody selected: the list has no selected row now.
  mList->ClearSelectionMark();
  // The rows after it moved up: their check boxes are shown again from their flags.
  for (int32_t i = 0; i < mList->GetRowCount(); ++i) {
    if (FCDataListRow* row = mList->GetRow(i)) row->SetChecked(row->GetChecked());
  }
  mList->RedrawItems();
  mDelete->SetEnabled(false);
  mUpdate->SetEnabled(false);
  UpdateChangeCheckedButton();
}

// checkedOnly is true for a run and false when pairs are saved; each pair's in-use flag copies its
// row's check either way.
void FCVellomWindow::RowsToPairs(FCVellomNodes* pairs, bool checkedOnly) {
  for (int32_t i = 0; i < mList->GetRowCount(); ++i) {
    FCMyDataListRow* row = mList->GetPairRow(i);
    if (!row || (checkedOnly && !row->GetChecked())) continue;
    auto* pair = new FCVellomNode(row->GetItemAt(0), row->GetItemAt(1), row->GetDirection());
    pair->SetInUse(row->GetChecked());
    pairs->Add(pair);
  }
}

// Runs only the pair typed in the fields; the list is not used.
void FCVellomWindow::Change() {
  FCString from, to;
  int32_t direction = 0;
  if (!ReadFields(&from, &to, &direction, false)) return;
  FCVellomNodes pairs;
  pairs.Add(new FCVellomNode(&from, &to, direction));
  RunVellomChange(&pairs, mSounding->GetCheck() != 0, mRespace->GetCheck() != 0, mUI);
}

// Runs the checked rows. The button stays disabled while no row is checked, because
// UpdateChangeCheckedButton follows AnyRowChecked.
void FCVellomWindow::ChangeChecked() {
  FCVellomNodes pairs;
  RowsToPairs(&pairs, true);
  RunVellomChange(&pairs, mSounding->GetCheck() != 0, mRespace->GetCheck() != 0, mUI);
}

// Gives -1 when the popup has no selection or its index is past the saved sets.
int32_t FCVellomWindow::SelectedSavedSet() {
  const int32_t index = mSets->GetSelectedItem();
  return index >= 0 && index < VellomSettings.savedSets.GetCount() ? index : -1;
}

// Replaces the rows with the set's pairs, keeping each pair's in-use flag as its check, then
// scrolls so that row 0 is visible.
void FCVellomWindow::UseSavedSet() {
  const int32_t index = SelectedSavedSet();
  FCVellomList* set = index < 0 ? nullptr : VellomSettings.savedSets.GetItemAt(index);
  if (!set) return;
  mList->DeleteAllRows();
  for (int32_t i = 0; i < set->GetCount(); ++i) {
    FCVellomNode* pair = set->GetItemAt(i);
    AddPitchRow(pair->GetFrom(), pair->GetTo(), pair->GetDirection(), pair->GetInUse());
  }
  if (mList->GetRowCount() > 0) {
    if (HWND list = mList->GetItem()) SendMessageA(list, LVM_ENSUREVISIBLE, 0, FALSE);
  }
  UpdateControlStates();
}

// After the user says yes, the popup item and the set are removed at the same index, which keeps
// the two aligned, and the file is written again.
void FCVellomWindow::DeleteSavedSet() {
  const int32_t index = SelectedSavedSet();
  FCVellomList* set = index < 0 ? nullptr : VellomSettings.savedSets.GetItemAt(index);
  if (!set) return;
  FCString question("Do you want to delete '");
  question.AppendString(set->GetName());
  question.AppendCStr("'?");
  FCString caption("Delete Pitch List?");
  if (mUI->AskYesNo(&question, &caption) != FCUI::kAnswerYes) return;
  mSets->DeleteItem(index);
  VellomSettings.savedSets.DeleteItemAt(index);
  UpdateControlStates();
  WritePitchLists();
}

// A name equal to an existing one, ignoring case, overwrites that set in place once the user
// agrees. Otherwise a new set is built from every row.
void FCVellomWindow::SaveCurrentSet() {
  FCString name;
  SetNameText(&name);
  if (name.IsEmpty()) return;
  FCVellomLists& sets = VellomSettings.savedSets;
  for (int32_t i = 0; i < sets.GetCount(); ++i) {
    FCVellomList* set = sets.GetItemAt(i);
    if (CompareStringsNoCase(set->GetName(), &name) != 0) continue;
    FCString question("There is already a set named '");
    question.AppendString(&name);
    question.AppendCStr("'.\n\nShould this set be overwritten?");
    FCString caption("Overwrite?");
    if (mUI->AskYesNo(&question, &caption) != FCUI::kAnswerYes) return;
    set->ClearAll();
    RowsToPairs(set, false);
    WritePitchLists();
    return;
  }
  auto* set = new FCVellomList;
  set->SetName(&name);
  RowsToPairs(set, false);
  if (FCVellomList* same = sets.FindIdenticalList(set)) {
    FCString question("A list with identical pitches already exists as '");
    question.AppendString(same->GetName());
    question.AppendCStr("'. Do you want to save this list anyway?");
    FCString caption("Pitch List Exists");
    // Only an explicit No discards the new set; any other answer saves it next to the identical
    // one.
    if (mUI->AskYesNo(&question, &caption) == FCUI::kAnswerNo) {
      delete set;
      return;
    }
  }
  // The set and the popup item are appended together, keeping their indexes aligned, and the new
  // item is selected.
  sets.Add(set);
  mSets->AddItem(&name);
  mSets->SetSelectedItem(mSets->GetItemCount() - 1);
  WritePitchLists();
}

void FCVellomWindow::WritePitchLists() {
  // The sets in memory keep the change; the user learns that the file does not, where there
  // is a settings folder to keep it in.
  if (!SavePitchLists() && HostHasSettingsFolder()) mUI->ShowErrorC(kPitchListUnwritten, "QV Vellom");
}
