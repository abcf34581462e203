/*
 * Runs the number profile editor. OnInit fills the list from the caller's profiles and copies them
 * into a working set; the member fields then buffer the values between the controls and one
 * profile. Switching the list selection reads the controls into the fields and stores them into
 * the shown profile before the next one is shown. Finish does the same for the selected profile,
 * copies the whole working set over the caller's, sets the result code and closes. Otherwise the
 * caller's profiles stay untouched.
 */
#include "fcnumberprofilesdlg.h"

#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcprofilelist.h"
#include "fcui.h"

namespace {

constexpr const char* kNumberStyles[] = {"1, 2, 3, 4, ...", "I, II, III, IV, ...", "A, B, C, D, ...",
                                         "a, b, c, d, ..."};
// Each row's index is the formatting value stored in the profile, as with the other popups.
constexpr const char* kFormattings[] = {"None",    "( )",   "[ ]",     "{ }",     "x (Max)", "x [Max]",
                                        "x {Max}", "x-Max", "x/Max", "x - Max", "x / Max"};
constexpr const char* kMaxSizes[] = {"Same font size", "2 points smaller", "4 points smaller", "6 points smaller"};
constexpr const char* kAssignments[] = {"Score and Parts", "Score only", "Parts only",
                                        "Based on current Score/Part view"};
// Formatting rows above this one show the maximum value.
constexpr int32_t kLastPlainFormatting = 3;
constexpr int32_t kExamplePlaces = 5;
constexpr const char* kExampleSeparator = ",     ";
constexpr float kOptionColumnWidth = 240;

enum ProfileCommand : int32_t { kProfileCommandOK = 1, kProfileCommandClose = 2 };

// Clears the popup, then adds one row per string in array order, so that a row's index is its
// stored value, and selects row 0.
template <size_t N>
void FillRows(FCCtrlPopup* popup, const char* const (&rows)[N]) {
  popup->Clear();
  for (const char* row : rows) {
    FCString text(row);
    popup->AddItem(&text);
  }
  popup->SetSelectedItem(0);
}

void TrimmedText(FCControl* control, FCString* out) {
  control->GetText(out);
  out->TrimWhitespace();
}

}  // namespace

FCNumberProfilesDlg::FCNumberProfilesDlg(FCUI* ui, FCNumberSettingsProfiles* profiles, int32_t selectedIndex)
    : FCResourceWindow(kResourceID), mCallerProfiles(profiles), mUI(ui), mSelectedIndex(selectedIndex) {}

FCNumberProfilesDlg::~FCNumberProfilesDlg() = default;

void FCNumberProfilesDlg::CreateControls() {
  mOKAndUse = AddButton(1);
  mOKAndUse->SetCommandKind(kProfileCommandOK);
  mCancel = AddButton(2);
  mCancel->SetCommandKind(kProfileCommandClose);
  mOK = AddButton(101);
  mAdd = AddButton(103);
  mDelete = AddButton(104);
  mList = AddListBox(102);
  mNameEdit = AddEdit(106);
  mOptionList = AddDataList(114);
  mStylePopup = AddPopup(107);
  mFormattingLabel = AddStatic(108);
  mFormattingPopup = AddPopup(109);
  mMaxSizeLabel = AddStatic(110);
  mMaxSizePopup = AddPopup(111);
  mAssignmentLabel = AddStatic(112);
  mAssignmentPopup = AddPopup(113);
  mStepsLabel = AddStatic(115);
  mStartAtLabel = AddStatic(117);
  mExample = AddStatic(119);
  mStepsEdit = AddEdit(116);
  mStartAtEdit = AddEdit(118);
}

void FCNumberProfilesDlg::OnInit() {
  FCResourceWindow::OnInit();
  // The names come from the caller's profiles before the copy is made; the list and the working
  // set share indices because the copy is of the same set.
  FillProfileNames(mList, mCallerProfiles);
  mProfiles.CopyFrom(mCallerProfiles);
  // The popups and option rows must exist before ShowProfile, which selects popup rows and checks
  // option rows by index.
  FillRows(mStylePopup, kNumberStyles);
  FillRows(mFormattingPopup, kFormattings);
  FillRows(mMaxSizePopup, kMaxSizes);
  FillRows(mAssignmentPopup, kAssignments);
  FillOptionList();
  mList->SetSelectedItem(mSelectedIndex);
  ShowProfile(mSelectedIndex);
  // This also runs when the index was out of range and ShowProfile did nothing, so the example is
  // built from the controls' initial values.
  UpdateExample();
}

void FCNumberProfilesDlg::FillOptionList() {
  mOptionList->EnableCheckBoxes();
  mOptionList->EnableFullRowSelect();
  mOptionList->DeleteAllRows();
  FCString title("Options");
  mOptionList->AddColumn(&title, kOptionColumnWidth);
  // Rows follow the order of kNumberSettingsOptions, which PushValuesToControls and
  // ReadOptionChecks rely on to map row i to that entry's mask. The checks set here come from
  // mOptions, which stays 0 until a profile is shown.
  for (const FCNumberSettingsOption& option : kNumberSettingsOptions) {
    auto* row = new FCDataListRow;
    FCString label(option.label);
    row->AddCopy(&label);
    row->SetChecked((mOptions & option.mask) != 0);
    mOptionList->AddRow(row);
  }
}

void FCNumberProfilesDlg::ShowProfile(int32_t index) {
  // An out-of-range index changes nothing, including mShownIndex.
  if (index < 0 || index >= mProfiles.GetCount()) return;
  const FCNumberSettingsProfile* profile = mProfiles.GetItemAt(index);
  mName.SetString(profile->GetName());
  mNumberStyle = profile->GetNumberStyle();
  mFormatting = profile->GetFormatting();
  mMaxValuePtDiff = profile->GetMaxValuePtDiff();
  mScorePartAssignment = profile->GetScorePartAssignment();
  mOptions = profile->GetOptions();
  mSteps = profile->GetSteps();
  mStartAt = profile->GetStartAt();
  PushValuesToControls();
  // mShownIndex names the profile the fields came from, which the next change of list selection
  // stores into.
  mShownIndex = index;
  UpdateMaxSizeState();
  UpdateExample();
}

void FCNumberProfilesDlg::PushValuesToControls() {
  mNameEdit->SetText(&mName);
  mStylePopup->SetSelectedItem(mNumberStyle);
  mFormattingPopup->SetSelectedItem(mFormatting);
  mMaxSizePopup->SetSelectedItem(mMaxValuePtDiff);
  mAssignmentPopup->SetSelectedItem(mScorePartAssignment);
  for (int32_t i = 0; i < mOptionList->GetRowCount(); ++i) {
    mOptionList->GetRow(i)->SetChecked((mOptions & kNumberSettingsOptions[i].mask) != 0);
  }
  mStepsEdit->SetInteger(mSteps);
  mStartAtEdit->SetInteger(mStartAt);
}

void FCNumberProfilesDlg::ReadOptionChecks() {
  // Rebuilt from zero, so option bits that have no row in the table are dropped when the profile
  // is stored.
  mOptions = 0;
  for (int32_t i = 0; i < mOptionList->GetRowCount(); ++i) {
    if (mOptionList->GetRow(i)->GetChecked()) mOptions |= kNumberSettingsOptions[i].mask;
  }
}

void FCNumberProfilesDlg::ReadControls() {
  ReadOptionChecks();
  mNumberStyle = mStylePopup->GetSelectedItem();
  mFormatting = mFormattingPopup->GetSelectedItem();
  mMaxValuePtDiff = mMaxSizePopup->GetSelectedItem();
  mScorePartAssignment = mAssignmentPopup->GetSelectedItem();
  // Steps and start pass through LimitProfileStep, as they do for the example.
  mSteps = LimitProfileStep(mStepsEdit->GetInteger());
  mStartAt = LimitProfileStep(mStartAtEdit->GetInteger());
  TrimmedText(mNameEdit, &mName);
}

void FCNumberProfilesDlg::StoreProfile(int32_t index) {
  if (index < 0 || index >= mProfiles.GetCount()) return;
  FCNumberSettingsProfile* profile = mProfiles.GetItemAt(index);
  profile->SetName(&mName);
  profile->SetNumberStyle(mNumberStyle);
  profile->SetFormatting(mFormatting);
  profile->SetMaxValuePtDiff(mMaxValuePtDiff);
  profile->SetScorePartAssignment(mScorePartAssignment);
  profile->SetSteps(mSteps);
  profile->SetStartAt(mStartAt);
  profile->SetOptions(mOptions);
  // The list row is renamed too, so the list shows the stored name.
  mList->SetItemText(index, &mName);
}

void FCNumberProfilesDlg::UpdateMaxSizeState() {
  // Follows the popup rather than mFormatting, so the state reacts before the profile is stored.
  const bool showsMax = mFormattingPopup->GetSelectedItem() > kLastPlainFormatting;
  mMaxSizeLabel->SetEnabled(showsMax);
  mMaxSizePopup->SetEnabled(showsMax);
}

void FCNumberProfilesDlg::UpdateExample() {
  FCNumberSettingsProfile example;
  example.SetNumberStyle(mStylePopup->GetSelectedItem());
  example.SetFormatting(mFormattingPopup->GetSelectedItem());
  // Read from the controls so the example shows unstored edits; the size difference and options
  // are set to 0 whatever the profile holds.
  const int32_t steps = LimitProfileStep(mStepsEdit->GetInteger());
  const int32_t startAt = LimitProfileStep(mStartAtEdit->GetInteger());
  example.SetSteps(steps);
  example.SetStartAt(startAt);
  example.SetMaxValuePtDiff(0);
  example.SetOptions(0);
  // Example: start 1 and steps 2 give 1, 3, 5, 7, 9, with maximum 1 + 4 * 2 = 9.
  const int32_t max = startAt + (kExamplePlaces - 1) * steps;
  FCString text;
  for (int32_t k = 0; k < kExamplePlaces; ++k) {
    FCString number;
    example.FormatNumberText(startAt + k * steps, max, &number);
    text.AppendString(&number);
    if (k < kExamplePlaces - 1) text.AppendCStr(kExampleSeparator);
  }
  mExample->SetText(&text);
}

// AppendNewProfile returns the new profile's index, which is shown at once.
void FCNumberProfilesDlg::AddProfile() { ShowProfile(AppendNewProfile<FCNumberSettingsProfile>(mList, &mProfiles)); }

void FCNumberProfilesDlg::DeleteProfile() {
  // A negative index leaves the shown fields as they were.
  const int32_t next = DeleteSelectedProfile(mUI, mList, &mProfiles);
  if (next >= 0) ShowProfile(next);
}

void FCNumberProfilesDlg::Finish(int32_t resultCode) {
  const int32_t selected = mList->GetSelectedItem();
  // With nothing selected, the window stays open and nothing is copied back.
  if (selected < 0) return;
  mSelectedIndex = selected;
  // kResultOK comes from the "OK" button and kResultOKAndUse from OnOK; the code is set before the
  // window closes.
  SetResultCode(static_cast<int16_t>(resultCode));
  ReadControls();
  StoreProfile(selected);
  // Only here do the edits reach the caller: the whole working set, additions and deletions
  // included, replaces the caller's profiles.
  mCallerProfiles->CopyFrom(&mProfiles);
  CloseWindow();
}

bool FCNumberProfilesDlg::OnCommand(FCControl* control) {
  if (!control) return false;
  switch (control->GetControlID()) {
    case 102: {
      const int32_t selected = mList->GetSelectedItem();
      // Reselecting the shown profile is ignored. Otherwise the edits go into the previously shown
      // profile first; a mShownIndex of -1 stores nothing.
      if (selected >= 0 && selected < mProfiles.GetCount() && selected != mShownIndex) {
        ReadControls();
        StoreProfile(mShownIndex);
        ShowProfile(selected);
      }
      break;
    }
    case 103:
      AddProfile();
      break;
    case 104:
      DeleteProfile();
      break;
    case 106: {
      const int32_t selected = mList->GetSelectedItem();
      if (selected >= 0) {
        FCString name;
        TrimmedText(mNameEdit, &name);
        // Renames the row as the user types, but the profile keeps its old name until StoreProfile
        // runs.
        mList->SetItemText(selected, &name);
      }
      break;
    }
    // The formatting popup and the steps edit refresh both the max size state and the example; the
    // style popup and the start edit refresh only the example.
    case 109:
    case 116:
      UpdateMaxSizeState();
      UpdateExample();
      break;
    case 107:
    case 118:
      UpdateExample();
      break;
    case 101:
      Finish(kResultOK);
      break;
    default:
      break;
  }
  return false;
}
