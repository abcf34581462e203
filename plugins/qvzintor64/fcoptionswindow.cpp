/*
 * Drives the profile editor dialog. OnInit copies the live profiles into mWorkingCopy, fills the
 * name list, popups and option lists, and shows the start profile. Values move in two steps:
 * SelectProfile and ShowEditedValues carry a profile into the m-fields and the controls, and
 * ReadControls and StoreEditedProfile carry them back to the profile at mCurrentIndex before
 * another profile is shown. Accept is the one method here that writes the working copy back over
 * the live profiles.
 */
#include "fcoptionswindow.h"

#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcprofilelist.h"
#include "fcui.h"

namespace {

// Control IDs of the dialog resource, which OnCommand switches on; 1, 2 and 101 equal
// kResultOKAndUse, kResultCancel and kResultOK.
enum EditorControlID : int16_t {
  kEditorOKAndUse = 1,
  kEditorCancel = 2,
  kEditorOK = 101,
  kEditorProfileList = 102,
  kEditorAdd = 103,
  kEditorDelete = 104,
  kEditorNameEdit = 106,
  kEditorNotationPopup = 107,
  kEditorSpanLabel = 108,
  kEditorSpanPopup = 109,
  kEditorCheckList = 110,
  kEditorParenList = 111,
  kEditorTieLabel = 112,
  kEditorTiePopup = 113,
};

// Command kinds that CreateControls gives to the "OK and Use" and "Cancel" buttons.
enum EditorCommandKind : int32_t { kEditorCommandOK = 1, kEditorCommandCancel = 3 };

// The popups' rows; a profile stores the row's index.
constexpr FCPopupTableRow kNotationModes[] = {{0, "Traditional"}};
// Row i holds value i, so the span popup's selected index is stored directly as the courtesy
// measure range; row 6 is labelled Infinite.
constexpr FCPopupTableRow kSpans[] = {{0, "Don't Use"}, {1, "1"}, {2, "2"}, {3, "3"},
                                      {4, "4"},         {5, "5"}, {6, "Infinite"}};
// Eight tie modes, in the same order as the TieMode values 0 to 7 that the tie scan switches on.
constexpr FCPopupTableRow kTieModes[] = {{0, "Don't Scan"},
                                         {1, "Scan Current Part/Score Only"},
                                         {2, "Scan All"},
                                         {3, "Scan Score Only"},
                                         {4, "Scan Parts Only"},
                                         {5, "Scan only documents with no linked parts"},
                                         {6, "Report only when score and part match system breaks"},
                                         {7, "Report all, uncheck score/part conflicts"}};
// Wide enough for the longest option under the dialog font.
constexpr float kCheckColumnWidth = 320;
constexpr float kParenColumnWidth = 190;

// Rebuilds the list from nothing, one check-box row per option in table order, so row i stands for
// rows[i]; ShowBits and ReadBits rely on that order. DeleteAllRows keeps a second call from
// doubling the rows.
template <size_t N>
void FillOptionList(FCCtrlDataList* list, const char* title, float width, const FCZintorOption (&rows)[N]) {
  list->EnableFullRowSelect();
  list->EnableCheckBoxes();
  list->DeleteAllRows();
  FCString column(title);
  list->AddColumn(&column, width);
  for (const FCZintorOption& option : rows) {
    auto* row = new FCDataListRow;
    FCString label(option.label);
    row->AddCopy(&label);
    list->AddRow(row);
  }
}

// Checks row i exactly when bits shares a bit with rows[i].mask; a row the list lacks is skipped,
// so a shorter list shows only its first options.
template <size_t N>
void ShowBits(FCCtrlDataList* list, const FCZintorOption (&rows)[N], uint32_t bits) {
  for (int32_t i = 0; i < static_cast<int32_t>(N); ++i) {
    if (FCDataListRow* row = list->GetRow(i)) row->SetChecked((bits & rows[i].mask) != 0);
  }
}

// A missing row counts as unchecked.
template <size_t N>
uint32_t ReadBits(FCCtrlDataList* list, const FCZintorOption (&rows)[N]) {
  // Example: with masks 0x1, 0x2 and 0x4 and only the first and last rows checked, the result is
  // 0x5. A bit that matches no row is never set, so ReadControls drops any such bit a profile
  // held.
  uint32_t bits = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(N); ++i) {
    const FCDataListRow* row = list->GetRow(i);
    if (row && row->GetChecked()) bits |= rows[i].mask;
  }
  return bits;
}

}  // namespace

// mResultIndex starts as the start index; OnInit selects that profile, and Accept replaces the
// index with the list's selection.
FCOptionsWindow::FCOptionsWindow(FCUI* ui, FCSettingsProfiles* profiles, int32_t startIndex)
    : FCResourceWindow(kResourceID), mLiveProfiles(profiles), mUI(ui), mResultIndex(startIndex) {}

// Every other method uses these control pointers without a null check, so this must run before
// OnInit.
void FCOptionsWindow::CreateControls() {
  AddButton(kEditorOKAndUse)->SetCommandKind(kEditorCommandOK);
  AddButton(kEditorCancel)->SetCommandKind(kEditorCommandCancel);
  AddButton(kEditorOK);
  AddButton(kEditorAdd);
  AddButton(kEditorDelete);
  mList = AddListBox(kEditorProfileList);
  mNameEdit = AddEdit(kEditorNameEdit);
  mNotationPopup = AddPopup(kEditorNotationPopup);
  mSpanPopup = AddPopup(kEditorSpanPopup);
  mTiePopup = AddPopup(kEditorTiePopup);
  mSpanLabel = AddStatic(kEditorSpanLabel);
  mTieLabel = AddStatic(kEditorTieLabel);
  mCheckList = AddDataList(kEditorCheckList);
  mParenList = AddDataList(kEditorParenList);
}

// The popups are filled before SelectProfile so that their selection can be set. If startIndex
// names no profile, SelectProfile returns early, the controls keep their filled defaults and
// mCurrentIndex stays -1.
void FCOptionsWindow::OnInit() {
  FCResourceWindow::OnInit();
  mWorkingCopy.CopyFrom(mLiveProfiles);
  FillProfileNames(mList, &mWorkingCopy);
  FillPopupFromTable(mNotationPopup, kNotationModes, 0);
  FillPopupFromTable(mSpanPopup, kSpans, 0);
  FillOptionList(mCheckList, "Options", kCheckColumnWidth, kCheckOptions);
  FillOptionList(mParenList, "Cautionary Parentheses", kParenColumnWidth, kParenthesisOptions);
  FillPopupFromTable(mTiePopup, kTieModes, 0);
  mList->SetSelectedItem(mResultIndex);
  SelectProfile(mResultIndex);
}

// Loads the profile's values into the m-fields and then shows them. mCurrentIndex moves only on
// success, so a negative or unknown index leaves the current profile and the shown values as they
// were.
void FCOptionsWindow::SelectProfile(int32_t index) {
  const FCSettingsProfile* profile = mWorkingCopy.GetItemAt(index);
  if (index < 0 || !profile) return;
  mName.SetString(profile->GetName());
  mChecks = profile->GetChecks();
  mParentheses = profile->GetParentheses();
  mCourtesyMeasureRange = profile->GetCourtesyMeasureRange();
  mNotationMode = profile->GetNotationMode();
  mSystemTieMode = profile->GetSystemTieMode();
  ShowEditedValues();
  mCurrentIndex = index;
}

// Pushes the m-fields into the controls, then applies the enabling again so that it matches the
// notation popup just set.
void FCOptionsWindow::ShowEditedValues() {
  mNameEdit->SetText(&mName);
  mNotationPopup->SetSelectedItem(mNotationMode);
  mSpanPopup->SetSelectedItem(mCourtesyMeasureRange);
  ShowBits(mCheckList, kCheckOptions, mChecks);
  ShowBits(mParenList, kParenthesisOptions, mParentheses);
  mTiePopup->SetSelectedItem(mSystemTieMode);
  UpdateNotationModeState();
}

void FCOptionsWindow::ReadName() {
  mNameEdit->GetText(&mName);
  mName.TrimWhitespace();
}

// Overwrites every m-field from the controls but leaves the working copy alone; StoreEditedProfile
// writes the values into it.
void FCOptionsWindow::ReadControls() {
  mChecks = ReadBits(mCheckList, kCheckOptions);
  mParentheses = ReadBits(mParenList, kParenthesisOptions);
  mNotationMode = mNotationPopup->GetSelectedItem();
  mCourtesyMeasureRange = mSpanPopup->GetSelectedItem();
  mSystemTieMode = mTiePopup->GetSelectedItem();
  ReadName();
}

// Writes the m-fields into the working copy's profile at index and renames its list row to match;
// a negative or unknown index does nothing.
void FCOptionsWindow::StoreEditedProfile(int32_t index) {
  FCSettingsProfile* profile = mWorkingCopy.GetItemAt(index);
  if (index < 0 || !profile) return;
  profile->SetName(&mName);
  profile->SetChecks(mChecks);
  profile->SetParentheses(mParentheses);
  profile->SetCourtesyMeasureRange(mCourtesyMeasureRange);
  profile->SetNotationMode(mNotationMode);
  profile->SetSystemTieMode(mSystemTieMode);
  mList->SetItemText(index, &mName);
}

// Reads the popup itself, not mNotationMode, so a change not yet read takes effect at once. The
// six governed controls are enabled only while row 0 (Traditional) is selected.
void FCOptionsWindow::UpdateNotationModeState() {
  const bool traditional = mNotationPopup->GetSelectedItem() == 0;
  FCControl* governed[] = {mSpanLabel, mSpanPopup, mCheckList, mParenList, mTieLabel, mTiePopup};
  for (FCControl* control : governed) control->SetEnabled(traditional);
}

// The index that AppendNewProfile returns goes straight to SelectProfile, so the new profile
// becomes current when that index names one.
void FCOptionsWindow::AddProfile() {
  // The values on show are kept before another profile takes their place.
  if (mCurrentIndex >= 0) {
    ReadControls();
    StoreEditedProfile(mCurrentIndex);
  }
  SelectProfile(AppendNewProfile<FCSettingsProfile>(mList, &mWorkingCopy));
}

// A negative result from DeleteSelectedProfile leaves the selection and the shown values as they
// were.
void FCOptionsWindow::DeleteProfile() {
  const int32_t next = DeleteSelectedProfile(mUI, mList, &mWorkingCopy);
  if (next < 0) return;
  // The deleted profile's values are gone with it.
  mCurrentIndex = -1;
  // Clearing mCurrentIndex first matters if SelectProfile fails: no later store then writes the
  // deleted profile's values over the profile that now sits at its index.
  SelectProfile(next);
}

// With no profile selected, nothing happens and the dialog stays open. Otherwise the shown values
// are stored into the selected profile, then the whole working copy replaces the live profiles and
// the window closes with resultCode.
void FCOptionsWindow::Accept(int32_t resultCode) {
  const int32_t selected = mList->GetSelectedItem();
  if (selected < 0) return;
  mResultIndex = selected;
  SetResultCode(static_cast<int16_t>(resultCode));
  ReadControls();
  StoreEditedProfile(selected);
  mLiveProfiles->CopyFrom(&mWorkingCopy);
  FCResourceWindow::CloseWindow();
}

// Returns false for every control, whether or not it handled it.
bool FCOptionsWindow::OnCommand(FCControl* control) {
  if (!control) return false;
  switch (control->GetControlID()) {
    case kEditorOK:
      Accept(kResultOK);
      break;
    // Before switching, the shown values are saved to the profile they came from. Reselecting the
    // same row only saves them.
    case kEditorProfileList: {
      if (mCurrentIndex >= 0) {
        ReadControls();
        StoreEditedProfile(mCurrentIndex);
      }
      const int32_t selected = mList->GetSelectedItem();
      if (selected >= 0 && selected != mCurrentIndex) SelectProfile(selected);
      break;
    }
    case kEditorAdd:
      AddProfile();
      break;
    case kEditorDelete:
      DeleteProfile();
      break;
    // Typing renames the selected list row at once; the profile itself takes the name on the next
    // store.
    case kEditorNameEdit: {
      ReadName();
      const int32_t selected = mList->GetSelectedItem();
      if (selected >= 0) mList->SetItemText(selected, &mName);
      break;
    }
    case kEditorNotationPopup:
      UpdateNotationModeState();
      break;
    default:
      break;
  }
  return false;
}
