/*
 * Drives the staff-set panel. It builds the controls and the list, turns each button into one
 * FCQuendleHandler operation run in the "Quendle" edit block, and rewrites the affected rows
 * afterwards. Row 0 stands for all staves and rows 1 to kStaffSetCount for the sets, so a row
 * index is also the set number throughout. mOperationRunning is true only around RunInEditBlock,
 * and while it is, OnTimer and OnActivate leave the document alone. At other times they compare
 * each row's stored staff count (user value 1) with the document and refresh on any difference.
 * The window position is read from and written to the settings file under two keys, with -1, -1
 * for none.
 */
#include "fcquendlewindow.h"

#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlstaffsetdatalist.h"
#include "fcmusicregion.h"
#include "fcquendlehandler.h"
#include "fcrespace.h"
#include "fcsettings.h"
#include "fcstaffsystem.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "fcwindowsettings.h"
#include "hostbinding.h"
#include "staffsets.h"

namespace quendle {

namespace {

// Settings keys for the saved left and top. Both are written on save, and both must load for a
// position to be restored.
constexpr const char* kQuendleWindowXKey = "QVQUENDP_WINDOWX";
constexpr const char* kQuendleWindowYKey = "QVQUENDP_WINDOWY";
// Options flag read into mWindowShade; when it is set, the panel shades while inactive.
constexpr const char* kQuendleWindowShadeKey = "QVQUENDLE_WINDOWSHADE";
// Title of the edit block each operation runs in. It is also passed to the report when the
// operation could not run in one.
constexpr const char* kQuendleEditBlock = "Quendle";
// A position written as -1, -1 was never recorded.
constexpr int32_t kQuendleNoPlacement = -1;

// Resource ids of the dialog's controls. Switch To and Close are not handled in OnCommand; they
// fall to its default, which returns false.
enum QuendleControlID : int32_t {
  kSwitchToButton = 1,
  kCloseButton = 2,
  kNameEdit = 102,
  kRenameButton = 103,
  kCreateButton = 104,
  kAddButton = 105,
  kRemoveButton = 106,
  kUpButton = 107,
  kDownButton = 108,
  kDeleteButton = 109,
};

// Host menu commands: run before every switch, then the row's own (all staves + set number).
constexpr int32_t kSwitchPrepareCommands[] = {10602, 35622};
// The row's own command is this value plus the row: row 0 gives this command itself, and row 3
// gives 10614.
constexpr int32_t kShowAllStavesCommand = 10611;

// The timer compares the document on every fifth tick.
constexpr int32_t kTicksPerDocumentCheck = 5;

// Title and width of each list column, added in this order by OnInit.
struct StaffSetColumn {
  const char* title;
  float width;  // points
};
constexpr StaffSetColumn kStaffSetColumns[] = {
    {"#", 40}, {"Name", 110}, {"Staves", 50}, {"Top", 80}, {"Bottom", 80},
};
// Cell positions within a row, matching the order of kStaffSetColumns and of the five cells
// FillStaffSetList adds.
enum StaffSetCell : int32_t { kNumberCell, kNameCell, kStavesCell, kTopCell, kBottomCell };

// Writes one key as integer text through its own settings pair, so each call touches only that
// key.
void SaveQuendleIntPair(const char* key, int32_t value) {
  const FCString keyText(key);
  FCString valueText;
  valueText.SetInteger(value);
  FCSettingsPair pair(&keyText, &valueText);
  SaveSettingsPair(&pair);
}

}  // namespace

FCQuendleWindow::FCQuendleWindow(FCUI* ui) : FCResourceWindow(kDialogID), mUI(ui) { LoadSettings(); }

// Must run before OnInit, because OnInit and every handler use the control pointers made here,
// which stay null until then. CreateQuendlePanel calls it right after construction.
void FCQuendleWindow::CreateWindowControls() {
  mSwitchTo = AddButton(kSwitchToButton);
  mSwitchTo->SetCommandKind(1);
  mClose = AddButton(kCloseButton);
  mClose->SetCommandKind(2);
  mList = new FCCtrlStaffSetDataList;
  mList->SetMeasuresInPoints(true);
  AddControl(mList);
  mNameField = AddEdit(kNameEdit);
  mRename = AddButton(kRenameButton);
  mCreate = AddButton(kCreateButton);
  mAdd = AddButton(kAddButton);
  mRemove = AddButton(kRemoveButton);
  mUp = AddButton(kUpButton);
  mDown = AddButton(kDownButton);
  mDelete = AddButton(kDeleteButton);
}

// A position is applied only when both keys load and they are not both -1. A missing settings file
// leaves the placement untouched. The pairs object is deleted here.
void FCQuendleWindow::LoadSettings() {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  if (!pairs) return;
  int32_t left = 0;
  int32_t top = 0;
  if (pairs->GetInt(kQuendleWindowXKey, &left) && pairs->GetInt(kQuendleWindowYKey, &top) &&
      !(left == kQuendleNoPlacement && top == kQuendleNoPlacement)) {
    SetSavedPosition(static_cast<float>(left), static_cast<float>(top));
  }
  delete pairs;
}

// Without a valid saved position both keys get -1, which LoadSettings then ignores. Example: a
// saved left of 312.7 is written as 312.
void FCQuendleWindow::SaveSettings() const {
  const bool valid = IsSavedPositionValid();
  SaveQuendleIntPair(kQuendleWindowXKey, valid ? static_cast<int32_t>(GetSavedLeft()) : kQuendleNoPlacement);
  SaveQuendleIntPair(kQuendleWindowYKey, valid ? static_cast<int32_t>(GetSavedTop()) : kQuendleNoPlacement);
}

void FCQuendleWindow::LoadWindowShadeOption() { mWindowShade = ReadOptionsFlag(kQuendleWindowShadeKey); }

// Full-row selection is enabled before the base initialisation and the columns are added after it.
// The list is then filled and the buttons are set for whatever row is selected.
void FCQuendleWindow::OnInit() {
  LoadWindowShadeOption();
  mList->EnableFullRowSelect();
  FCResourceWindow::OnInit();
  for (const StaffSetColumn& column : kStaffSetColumns) {
    FCString title(column.title);
    mList->AddColumn(&title, column.width);
  }
  FillStaffSetList();
  UpdateButtonStates(mList->GetSelectedRow());
  RestorePlacement();
  // The timer lives as long as the dialog window.
  if (HWND dialog = GetDialogHandle()) SetTimer(dialog, kTimerID, kTimerMilliseconds, nullptr);
}

void FCQuendleWindow::CloseWindow() {
  // Recorded before the base close, so the settings saved at terminate hold this placement.
  RememberPlacement();
  FCResourceWindow::CloseWindow();
}

void FCQuendleWindow::OnOK() { SwitchToSelectedSet(); }

// The selected row is read once for the Up and Down checks; the other actions read it again
// themselves. Up needs row 2 or more and Down a row below kStaffSetCount, so a set never moves
// past either end; rows 0 and -1 fail both. Every handled button returns true even when its check
// fails.
bool FCQuendleWindow::OnCommand(FCControl* control) {
  if (!control) return false;
  const int32_t row = mList->GetSelectedRow();
  switch (control->GetControlID()) {
    case kRenameButton:
      RenameSet();
      return true;
    case kCreateButton:
      CreateSet();
      return true;
    case kAddButton:
      AddStaves();
      return true;
    case kRemoveButton:
      RemoveStaves();
      return true;
    case kUpButton:
      if (row >= 2 && row <= kStaffSetCount && StaffSetExists(row)) MoveSet(row, false);
      return true;
    case kDownButton:
      if (row >= 1 && row < kStaffSetCount && StaffSetExists(row)) MoveSet(row, true);
      return true;
    case kDeleteButton:
      DeleteSet();
      return true;
    default:
      return false;
  }
}

// Every tick compares the rows' counts with the document. Every fifth tick also compares the
// current document with the stored id, and a change refreshes the whole list and ends the tick. At
// 200 ms per tick, the document check runs about once a second.
void FCQuendleWindow::OnTimer(int32_t) {
  // A message box of a running operation lets the timer through: the operation's document
  // must not be read, nor its view switched, halfway.
  if (mOperationRunning) return;
  if (++mTicks >= kTicksPerDocumentCheck) {
    mTicks = 0;
    // Only the low 16 bits of the current document are compared with mDocument's id.
    if (static_cast<uint16_t>(FX_GetCurrentEnigmaDocument()) != mDocument.GetID()) {
      RefreshStaffSetList();
      return;
    }
  }
  if (!StaffCountsUnchanged()) RefreshStaffSetList();
}

// Refreshes only when counts changed. It then shades the panel when the shade option is on and the
// panel is inactive, and resets the buttons for the selection, which also reloads the name field.
void FCQuendleWindow::OnActivate(bool active) {
  if (mOperationRunning) return;
  if (!StaffCountsUnchanged()) RefreshStaffSetList();
  SetShaded(mWindowShade && !active);
  UpdateButtonStates(mList->GetSelectedRow());
}

// Loads the set's staves once and uses them for both the names and the count. Row 0 never gets
// names here, so its name cell keeps "All Staves". The count goes into user value 1, the value
// StaffCountsUnchanged compares, and a count below 1 shows "-".
void FCQuendleWindow::SetRowTexts(int32_t set, bool names, bool count) {
  FCDataListRow* row = mList->GetRow(set);
  if (!row) return;
  FCSystemStaves staves;
  const int32_t staffCount = LoadStaffSet(set, &staves);
  if (names && set >= 1) {
    GetStaffSetDisplayNameOf(row->GetItemAt(kNameCell), set, staffCount > 0, false);
    GetEndStaffNamesOf(staves, row->GetItemAt(kTopCell), row->GetItemAt(kBottomCell));
  }
  if (!count) return;
  row->SetUserValue1(staffCount);
  if (staffCount < 1) {
    row->GetItemAt(kStavesCell)->SetCStr("-");
  } else {
    row->GetItemAt(kStavesCell)->SetInteger(staffCount);
  }
}

void FCQuendleWindow::RedrawListItems() {
  // Asks the list control to redraw items 0 through 1000, a range wider than the list's rows.
  if (HWND list = mList->GetItem()) SendMessageW(list, LVM_REDRAWITEMS, 0, 1000);
}

// Rows are added in set order, so the row index equals the set number. Each row gets five cells in
// column order before SetRowTexts fills them.
void FCQuendleWindow::FillStaffSetList() {
  mList->DeleteAllRows();
  for (int32_t set = 0; set <= kStaffSetCount; ++set) {
    auto* row = new FCDataListRow;
    FCString number("-"), name("All Staves"), empty;
    if (set >= 1) {
      number.SetInteger(set);
      name.SetCStr("");
    }
    for (const FCString* cell : {&number, &name, &empty, &empty, &empty}) row->AddCopy(cell);
    mList->AddRow(row);
    SetRowTexts(set, true, true);
    // Row 0 of a new list shows the score's count even when it is 0.
    if (set == 0) row->GetItemAt(kStavesCell)->SetInteger(static_cast<int32_t>(row->GetUserValue1()));
  }
}

// Rewrites every row in place, so the selection is kept. The document id is taken from the current
// document only while mDocument's second word is 0.
void FCQuendleWindow::RefreshStaffSetList() {
  for (int32_t row = 0; row <= kStaffSetCount; ++row) SetRowTexts(row, true, true);
  if (mDocument.GetSecondWord() == 0) mDocument.SetID(static_cast<uint16_t>(FX_GetCurrentEnigmaDocument()));
  RedrawListItems();
  UpdateButtonStates(mList->GetSelectedRow());
}

// Rewrites names only and keeps the stored count. If the operation changed the count, the next
// timer tick sees the difference and refreshes the whole list.
void FCQuendleWindow::RefreshRow(int32_t set) {
  SetRowTexts(set, true, false);
  RedrawListItems();
}

// A row that cannot be fetched is skipped; the first row whose stored count differs answers false.
bool FCQuendleWindow::StaffCountsUnchanged() {
  for (int32_t row = 0; row <= kStaffSetCount; ++row) {
    const FCDataListRow* target = mList->GetRow(row);
    if (target && target->GetUserValue1() != CountStaffSetStaves(row)) return false;
  }
  return true;
}

// Row -1, or any row outside 0 to kStaffSetCount, disables every control; row 0 leaves only Switch
// To enabled. Create needs a selected region and a set row, even an empty set. Rename, Add,
// Remove, Up, Down and Delete need an existing set; Up is off at row 1 and Down at the last set.
// For a set row the name field is rewritten each time, and left empty when the set does not exist.
void FCQuendleWindow::UpdateButtonStates(int32_t row) {
  const bool setRow = row >= 1 && row <= kStaffSetCount;
  const bool exists = setRow && StaffSetExists(row);
  const bool usable = row == 0 || exists;
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  const bool region = !selection.IsEmpty();
  mSwitchTo->SetEnabled(usable);
  mNameField->SetEnabled(setRow);
  mCreate->SetEnabled(setRow && region);
  mRename->SetEnabled(exists);
  mAdd->SetEnabled(exists && region);
  mRemove->SetEnabled(exists && region);
  mUp->SetEnabled(exists && row >= 2);
  mDown->SetEnabled(exists && row < kStaffSetCount);
  mDelete->SetEnabled(exists);
  if (!setRow) return;
  FCString name;
  if (exists) GetStaffSetDisplayName(&name, row, true);
  mNameField->SetText(&name);
}

// Row 0 always switches, a set row only when its set exists. Both prepare commands run first, then
// the row's own command.
void FCQuendleWindow::SwitchToSelectedSet() {
  const int32_t row = mList->GetSelectedRow();
  if (row < 0 || row > kStaffSetCount || (row >= 1 && !StaffSetExists(row))) return;
  for (int32_t command : kSwitchPrepareCommands) FX_ExecuteMenuItem(command);
  FX_ExecuteMenuItem(kShowAllStavesCommand + row);
}

// The handler lives on the stack for this call only, so the region must outlive it.
// mOperationRunning is cleared only after RunInEditBlock returns, so message boxes shown during
// the operation cannot trigger a refresh. When RunInEditBlock returns false, that is reported
// under the block's name.
bool FCQuendleWindow::RunOperation(int32_t operation, int32_t set, const FCString* name, FCMusicRegion* region) {
  FCQuendleHandler handler(name, static_cast<uint32_t>(set), mUI, region);
  handler.SetOperation(operation);
  const FCString blockName(kQuendleEditBlock);
  mOperationRunning = true;
  const bool done = RunInEditBlock(&handler, &blockName);
  mOperationRunning = false;
  if (!done) ReportRunWithoutEditBlock(mUI, handler, kQuendleEditBlock);
  return done;
}

void FCQuendleWindow::ReadNameField(FCString* name) {
  mNameField->GetText(name);
  name->TrimWhitespace();
}

// Needs an existing set. On success only that row's names are rewritten.
void FCQuendleWindow::RenameSet() {
  const int32_t row = mList->GetSelectedRow();
  if (row < 1 || !StaffSetExists(row)) return;
  FCString name;
  ReadNameField(&name);
  if (RunOperation(kRenameSetOperation, row, &name, nullptr)) RefreshRow(row);
}

// The region is checked before the row, so an empty selection is reported first. Row 0 and no
// selection both ask the user to pick a set. An existing set is replaced only after a yes answer.
void FCQuendleWindow::CreateSet() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  if (region.IsEmpty()) {
    mUI->ShowInfoC("Please select a region that should be created as a staff set.", "No Region Selected");
    return;
  }
  const int32_t row = mList->GetSelectedRow();
  if (row < 1) {
    mUI->ShowInfoC("Please select a staff set (1-8) in the list, where the created staff set should be placed.",
                   "No Staff Set Selection");
    return;
  }
  // Read before the question: the panel losing activation to it puts the stored name back
  // into the field.
  FCString name;
  ReadNameField(&name);
  if (StaffSetExists(row) &&
      mUI->AskYesNoC("A staff set already exist at the selected position. Do you want to replace the current staff set?",
                     "Replace Current Staff Set?") != FCUI::kAnswerYes) {
    return;
  }
  if (RunOperation(kCreateSetOperation, row, &name, &region)) RefreshRow(row);
}

// Returns false silently without a region or without an existing selected set; only a failed
// operation beeps.
bool FCQuendleWindow::RunStavesOperation(int32_t operation) {
  FCMusicRegion region;
  region.SetCurrentSelection();
  const int32_t row = mList->GetSelectedRow();
  if (region.IsEmpty() || row < 1 || !StaffSetExists(row)) return false;
  FCString name;
  ReadNameField(&name);
  if (!RunOperation(operation, row, &name, &region)) {
    WarningBeep();
    return false;
  }
  RefreshRow(row);
  return true;
}

void FCQuendleWindow::AddStaves() { RunStavesOperation(kAddStavesOperation); }

// The region is redrawn only when the removal succeeded.
void FCQuendleWindow::RemoveStaves() {
  if (RunStavesOperation(kRemoveStavesOperation)) RedrawSelectedRegion();
}

// The move exchanges two sets, so the whole list is rewritten. The selection follows the moved set
// (row 3 moved down selects row 4), and the view switches to all staves.
void FCQuendleWindow::MoveSet(int32_t row, bool downwards) {
  if (!RunOperation(downwards ? kMoveSetDownOperation : kMoveSetUpOperation, row, nullptr, nullptr)) return;
  RefreshStaffSetList();
  mList->SelectRow(downwards ? row + 1 : row - 1);
  FX_ExecuteMenuItem(kShowAllStavesCommand);
}

// Any answer but yes, or a set that does not exist, leaves everything unchanged. After the delete,
// the whole list is rewritten and the view returns to all staves.
void FCQuendleWindow::DeleteSet() {
  const int32_t row = mList->GetSelectedRow();
  if (row < 1 || !StaffSetExists(row) ||
      mUI->AskYesNoC("Do you really want to delete the selected staff set?", "Delete Staff Set?") != FCUI::kAnswerYes) {
    return;
  }
  if (!RunOperation(kDeleteSetOperation, row, nullptr, nullptr)) return;
  RefreshStaffSetList();
  FX_ExecuteMenuItem(kShowAllStavesCommand);
}

}  // namespace quendle
