/*
 * Runs the scan dialog. It builds the controls, fills the profile popup and the layer list from
 * the saved settings, and routes button commands. Scan reads the controls into mSettings, records
 * the scanned document and region, and runs the analyzer in an edit block that fills the findings
 * list. Each row carries a heap finding that the window deletes when the row is removed or the
 * list is cleared. Change Checked, View and the cycle button first require the scanned document to
 * be current. Change Checked may fall back to the scanned region and drops the rows it applied.
 * Closing writes the profiles, the placement and the column widths back.
 */
#include "fcmainwindow.h"

#include <windows.h>
#include <commctrl.h>

#include "fcchangecheckedhandler.h"
#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcoptionswindow.h"
#include "fcrespace.h"
#include "fcresultdatalist.h"
#include "fcscanfinding.h"
#include "fcstring.h"
#include "fctaskwindow.h"
#include "fcui.h"
#include "fcwindowhelpers.h"
#include "fczintoranalyzer.h"
#include "hostbinding.h"
#include "zintoroptions.h"

namespace {

// The IDs the Add calls use to reach the dialog's controls, which OnCommand also switches on.
enum ControlID : int16_t {
  kScan = 1,
  kProfilePopup = 101,
  kProfilesButton = 102,
  kLayerList = 103,
  kLine = 104,
  kLocationLabel = 105,
  kLocationDetail = 106,
  kReferenceLabel = 107,
  kReferenceDetail = 108,
  kFindings = 109,
  kRespace = 110,
  kToggle = 111,
  kView = 112,
  kCycle = 113,
  kChangeChecked = 114,
  kScanChange = 115,
  kCheckAll = 116,
  kClose = 162,
};

// Scan gets the OK kind, so Enter reaches OnOK and scans; Close gets the close kind.
enum CommandKind : int32_t { kCommandOK = 1, kCommandClose = 2 };

// Titles in the order WriteRowTexts fills a row's cells. Cell 4, the accidental, is the one
// ToggleParentheses rewrites.
constexpr const char* kColumnTitles[kFindingColumns] = {"Staff", "Location", "Note", "Info", "Accidental"};
// One list row per layer, 1 to 4. Row i's check is bit i of layerMask.
constexpr int32_t kLayers = 4;
// Wide enough for the column's title.
constexpr float kLayerColumnWidth = 50;
// The opacity of the window while another window is active.
constexpr int16_t kInactiveAlpha = 80;
// The grown window's limits: 1.8 times the dialog's width, 80% of the screen's height.
constexpr int32_t kMaxWidthTenths = 18;

// Asked when some other region is selected. Yes applies the changes to the scanned region, and No
// applies them to the current one.
constexpr const char* kScannedRegionChanged =
    "The selected region has changed since the scan.\n\nDo you want to apply the changes to the scanned region? "
    "(If you select 'No', the changes will be applied to the currently selected region.)";
// Asked when nothing is selected. Any answer but Yes cancels the change.
constexpr const char* kNoSelectedRegion =
    "There isn't any selected region.\nDo you want to apply the changes to the scanned region?";

// The note region of a finding or of its reference: the measure's staff from the position over
// the duration; a grace note (no duration) takes 512 EDUs before it, or after it near the start.
void NoteRegion(FCMusicRegion* region, int32_t staff, int32_t measure, int32_t position, int32_t duration) {
  // Starting from the current selection keeps its contexts, and both slots are set to the staff.
  // Example: a grace note at 300 gives 300–512, a grace note at 1024 gives 512–1024, and a note at
  // 0 lasting 1024 gives 0–1024.
  region->SetCurrentSelection();
  region->SetStartSlot(static_cast<int16_t>(FX_InstToSlot(static_cast<int16_t>(staff), region->GetStartContext())));
  region->SetEndSlot(static_cast<int16_t>(FX_InstToSlot(static_cast<int16_t>(staff), region->GetEndContext())));
  region->SetStartMeasure(static_cast<int16_t>(measure));
  region->SetEndMeasure(static_cast<int16_t>(measure));
  int32_t start = position;
  int32_t end = position + duration;
  if (duration == 0) {
    if (position >= 512) {
      start = position - 512;
    } else {
      end = 512;
    }
  }
  region->SetStartMeasurePos(start);
  region->SetEndMeasurePos(end);
}

}  // namespace

// Settings load before any control exists, so OnInit can fill the controls from them.
FCMainWindow::FCMainWindow(FCUI* ui) : FCResourceWindow(kResourceID), mUI(ui) { LoadZintorSettings(&mSettings, this); }

// The window owns the findings reached through the rows, and frees them here.
FCMainWindow::~FCMainWindow() { ClearFindings(); }

void FCMainWindow::SaveSettings() const { SaveZintorSettings(mSettings, this); }

void FCMainWindow::CreateWindowControls() {
  mScanButton = AddButton(kScan);
  mCloseButton = AddButton(kClose);
  mProfilesButton = AddButton(kProfilesButton);
  mToggleButton = AddButton(kToggle);
  mViewButton = AddButton(kView);
  mCycleButton = AddButton(kCycle);
  mChangeButton = AddButton(kChangeChecked);
  mScanChangeButton = AddButton(kScanChange);
  mCheckAllButton = AddButton(kCheckAll);
  mProfilePopup = AddPopup(kProfilePopup);
  mLayerList = AddDataList(kLayerList);
  mLine = AddLine(kLine);
  mLocationLabel = AddStatic(kLocationLabel);
  mLocationDetail = AddStatic(kLocationDetail);
  mReferenceLabel = AddStatic(kReferenceLabel);
  mReferenceDetail = AddStatic(kReferenceDetail);
  mFindings = new FCResultDataList(kFindings);
  // The list view shows its check boxes before a reopened dialog re-inserts the rows: turned on
  // after them, they would clear every row's check.
  mFindings->SetCheckBoxes(true);
  AddControl(mFindings);
  mRespaceBox = AddCheckbox(kRespace);
  // With the OK kind, Enter scans through OnOK.
  mScanButton->SetCommandKind(kCommandOK);
  mCloseButton->SetCommandKind(kCommandClose);
}

void FCMainWindow::ReadDisplayOptions() {
  mWindowShade = ReadWindowShadeOption();
  mWindowAlpha = ReadWindowAlphaOption();
}

void FCMainWindow::OnInit() {
  ReadDisplayOptions();
  FCResourceWindow::OnInit();
  // mSaveProfiles records whether the store gave profiles back. A default profile is added when
  // none came, so the popup always has an item.
  mSaveProfiles = mProfiles.LoadFromStore();
  if (mProfiles.GetCount() == 0) {
    auto* profile = new FCSettingsProfile;
    const FCString name("Default Profile");
    profile->SetName(&name);
    mProfiles.Add(profile);
  }
  FillProfilePopup();
  FillLayerList();
  mFindings->EnableFullRowSelect();
  for (int32_t c = 0; c < kFindingColumns; ++c) {
    FCString title(kColumnTitles[c]);
    mFindings->AddColumn(&title, static_cast<float>(mSettings.columnWidths[c]));
  }
  mRespaceBox->SetCheck(mSettings.respace ? 1 : 0);
  UpdateControlStates();
  // The width limit is the minimum width times 1.8, truncated, so a 500 minimum allows 900. The
  // height limit is 80% of the full-screen height, but never less than the minimum height.
  const float width = GetMinimumTrackWidth();
  const float height = GetMinimumTrackHeight();
  const int32_t screenShare = 8 * GetSystemMetrics(SM_CYFULLSCREEN) / 10;
  SetMaximumTrackSize(static_cast<float>(static_cast<int32_t>(width * kMaxWidthTenths / 10)),
                      screenShare > height ? static_cast<float>(screenShare) : height);
  RestorePlacement();
}

void FCMainWindow::FillProfilePopup() {
  mProfilePopup->Clear();
  for (int32_t i = 0; i < mProfiles.GetCount(); ++i) {
    FCString name;
    name.SetString(mProfiles.GetItemAt(i)->GetName());
    mProfilePopup->AddItem(&name);
  }
  // A saved index is clamped into the popup's range: a negative one becomes 0, and one past the
  // end becomes the last item.
  int32_t& index = mSettings.profileIndex;
  if (index < 0) index = 0;
  if (index >= mProfilePopup->GetItemCount()) index = mProfilePopup->GetItemCount() - 1;
  mProfilePopup->SetSelectedItem(index);
}

void FCMainWindow::FillLayerList() {
  mLayerList->DeleteAllRows();
  mLayerList->EnableFullRowSelect();
  mLayerList->EnableCheckBoxes();
  FCString title("Layer");
  mLayerList->AddColumn(&title, kLayerColumnWidth);
  for (int32_t layer = 1; layer <= kLayers; ++layer) {
    auto* row = new FCDataListRow;
    FCString text;
    text.AppendInteger(layer);
    row->AddCopy(&text);
    // Layer n is checked when bit n−1 of the mask is set, so a mask of 5 checks layers 1 and 3.
    row->SetChecked((mSettings.layerMask & (1 << (layer - 1))) != 0);
    mLayerList->AddRow(row);
  }
}

void FCMainWindow::CloseWindow() {
  // Profiles the store held but could not give are never written over.
  if (mSaveProfiles) mProfiles.SaveToStore();
  RememberPlacement();
  for (int32_t c = 0; c < kFindingColumns; ++c) {
    const float width = mFindings->GetColumnWidth(c);
    // Only non-negative widths replace the saved ones.
    if (width >= 0) mSettings.columnWidths[c] = static_cast<int32_t>(width);
  }
  FCResourceWindow::CloseWindow();
}

// Always returns false. Scan itself arrives through OnOK, and Scan & Change changes only when the
// scan found something.
bool FCMainWindow::OnCommand(FCControl* control) {
  if (!control) return false;
  switch (control->GetControlID()) {
    case kProfilesButton:
      EditProfiles();
      break;
    case kToggle:
      ToggleParentheses();
      break;
    case kCheckAll:
      CheckAllOrNone();
      break;
    case kView:
      ViewFinding();
      break;
    case kCycle:
      CycleSelection();
      break;
    case kChangeChecked:
      ChangeChecked();
      break;
    case kScanChange:
      if (Scan()) ChangeChecked();
      break;
    default:
      break;
  }
  return false;
}

void FCMainWindow::OnActivate(bool active) {
  FollowWindowShade(this, mWindowShade, active);
  // Transparency changes only with the alpha option: 100 when the window is active, 80 when it is
  // not.
  if (mWindowAlpha) SetWindowTransparency(this, active ? 100 : kInactiveAlpha);
}

// The moves are batched in a deferred layout. The line and the detail texts widen, the list grows
// both ways, the lower buttons and the respace box move down, and Change Checked follows the
// bottom-right corner.
void FCMainWindow::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  const auto dx = static_cast<float>(newWidth - oldWidth);
  const auto dy = static_cast<float>(newHeight - oldHeight);
  StartDeferredLayout(this);
  for (FCControl* wider : {static_cast<FCControl*>(mLine), static_cast<FCControl*>(mLocationDetail),
                           static_cast<FCControl*>(mReferenceDetail)}) {
    wider->ResizeBy(dx, 0);
  }
  mFindings->ResizeBy(dx, dy);
  FCControl* lower[] = {mToggleButton, mViewButton, mCycleButton, mCheckAllButton, mRespaceBox};
  MoveControlsBy(lower, 5, 0, dy);
  mChangeButton->MoveBy(dx, dy);
  ApplyDeferredLayout();
}

void FCMainWindow::EnableRowButtons(bool enable, int32_t row) {
  mToggleButton->SetEnabled(enable);
  mViewButton->SetEnabled(enable);
  mCycleButton->SetEnabled(enable);
  ShowFindingDetails(row);
}

bool FCMainWindow::IsCycleEnabled() { return mCycleButton->IsEnabled(); }

void FCMainWindow::UpdateControlStates() {
  const int32_t selected = mFindings->GetSelectedRow();
  // The row buttons and the details follow the selection, with -1 meaning no row. Change Checked
  // and Check All need at least one row.
  EnableRowButtons(selected >= 0, selected);
  const bool hasRows = mFindings->GetRowCount() > 0;
  mChangeButton->SetEnabled(hasRows);
  mCheckAllButton->SetEnabled(hasRows);
}

void FCMainWindow::StoreControls() {
  mSettings.profileIndex = mProfilePopup->GetSelectedItem();
  // The profile's options go to the analysis only when GetItemAt returns a profile for the index.
  if (const FCSettingsProfile* profile = mProfiles.GetItemAt(mSettings.profileIndex)) SetAnalysisOptions(profile);
  mSettings.layerMask = 0;
  for (int32_t i = 0; i < mLayerList->GetRowCount(); ++i) {
    const FCDataListRow* row = mLayerList->GetRow(i);
    // Row i sets bit i, the same mapping FillLayerList reads.
    if (row && row->GetChecked()) mSettings.layerMask |= 1 << i;
  }
  mSettings.respace = mRespaceBox->GetCheck() != 0;
}

bool FCMainWindow::Scan() {
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  // Start and end measures of 0 are taken as no selection.
  if (selection.GetStartMeasure() == 0 && selection.GetEndMeasure() == 0) {
    mUI->ShowErrorC("Please select a region in the document before processing.", "No Region Selected");
    return false;
  }
  StoreControls();
  if (mSettings.layerMask == 0) {
    mUI->ShowErrorC("Please check at least one layer for processing.", "No Layers");
    return false;
  }
  // Findings are freed while the rows still point to them, and only then are the rows deleted.
  ClearFindings();
  mFindings->DeleteAllRows();
  // The document and region are recorded so that later actions can check they still apply.
  mScannedDocument.SetID(static_cast<uint16_t>(FX_GetCurrentEnigmaDocument()));
  mScannedRegion.SetRegion(&selection);
  FCZintorAnalyzer analyzer(&selection, static_cast<uint32_t>(mSettings.layerMask), mFindings);
  const FCString name("Zintor");
  // When the edit block fails, Scan returns without refreshing the rows or the control states.
  if (!RunInEditBlock(&analyzer, &name)) return false;
  RefreshRowTexts();
  const bool found = mFindings->GetRowCount() > 0;
  if (!found) {
    mUI->ShowErrorC(
        "No lacking accidentals were found, based on the selected settings profile. Try to change the profile "
        "settings to achieve a different report result from the Scan.",
        "Nothing to Report");
  }
  UpdateControlStates();
  return found;
}

FCScanFinding* FCMainWindow::GetSelectedFinding() {
  const int32_t selected = mFindings->GetSelectedRow();
  return selected >= 0 ? FindingOfRow(mFindings->GetRow(selected)) : nullptr;
}

void FCMainWindow::SetDetail(FCCtrlStatic* label, const FCString* text) { label->SetText(text); }

void FCMainWindow::ShowFindingDetails(int32_t row) {
  const FCScanFinding* finding = row >= 0 ? FindingOfRow(mFindings->GetRow(row)) : nullptr;
  // The labels stay empty when there is no location or reference text. All four texts are cleared
  // when no finding is selected.
  FCString texts[4];
  if (finding) {
    if (!finding->LocationText.IsEmpty()) {
      texts[0].SetCStr("Location (");
      texts[0].AppendString(&finding->NoteText);
      texts[0].AppendCStr("):   ");
    }
    texts[1].SetString(&finding->LocationText);
    if (!finding->ReferenceText.IsEmpty()) {
      texts[2].SetCStr("Reference (");
      texts[2].AppendString(&finding->ReferenceNoteText);
      texts[2].AppendCStr("):   ");
    }
    texts[3].SetString(&finding->ReferenceText);
  }
  SetDetail(mLocationLabel, &texts[0]);
  SetDetail(mLocationDetail, &texts[1]);
  SetDetail(mReferenceLabel, &texts[2]);
  SetDetail(mReferenceDetail, &texts[3]);
}

namespace {

void RedrawAllItems(FCResultDataList* list) {
  // Asks the list view to repaint items 0 to 1000 after their texts were changed in place.
  if (HWND item = list->GetItem()) SendMessageA(item, LVM_REDRAWITEMS, 0, 1000);
}

// The five cells of a row from its finding.
void WriteRowTexts(FCDataListRow* row, const FCScanFinding* finding) {
  FCString texts[kFindingColumns];
  texts[0].SetString(&finding->StaffName);
  FormatFindingLocation(finding, &texts[1]);
  texts[2].SetString(&finding->NoteText);
  texts[3].SetString(&finding->InfoText);
  FormatFindingAccidental(finding, &texts[4]);
  for (int32_t c = 0; c < kFindingColumns; ++c) {
    // Existing cells are overwritten and missing ones appended, so one call both fills a new row
    // and refreshes an old one.
    if (FCString* cell = row->GetItemAt(c)) {
      cell->SetString(&texts[c]);
    } else {
      row->AddCopy(&texts[c]);
    }
  }
}

}  // namespace

void FCMainWindow::RefreshRowTexts() {
  for (int32_t i = 0; i < mFindings->GetRowCount(); ++i) {
    FCDataListRow* row = mFindings->GetRow(i);
    if (const FCScanFinding* finding = FindingOfRow(row)) WriteRowTexts(row, finding);
  }
  RedrawAllItems(mFindings);
}

void FCMainWindow::ToggleParentheses() {
  const int32_t selected = mFindings->GetSelectedRow();
  FCDataListRow* row = selected >= 0 ? mFindings->GetRow(selected) : nullptr;
  FCScanFinding* finding = FindingOfRow(row);
  if (!finding) return;
  finding->Parenthesize = !finding->Parenthesize;
  // Only the accidental cell is rewritten, and only when the row has one.
  if (row->GetCount() > 4) FormatFindingAccidental(finding, row->GetItemAt(4));
  RedrawAllItems(mFindings);
}

void FCMainWindow::CheckAllOrNone() {
  const int32_t count = mFindings->GetRowCount();
  bool anyChecked = false;
  // If any row is checked, every check is cleared; if none is, every row is checked.
  for (int32_t i = 0; i < count && !anyChecked; ++i) anyChecked = mFindings->GetRow(i)->GetChecked();
  for (int32_t i = 0; i < count; ++i) mFindings->GetRow(i)->SetChecked(!anyChecked);
}

void FCMainWindow::ClearFindings() {
  if (!mFindings) return;
  for (int32_t i = 0; i < mFindings->GetRowCount(); ++i) {
    FCDataListRow* row = mFindings->GetRow(i);
    delete FindingOfRow(row);
    // Clearing the pointer stops a later ClearFindings or RemoveAppliedFindings from freeing it
    // again.
    if (row) SetRowFinding(row, nullptr);
  }
}

void FCMainWindow::RemoveAppliedFindings() {
  // Walks backward, so deleting row i does not shift the rows still to be visited.
  for (int32_t i = mFindings->GetRowCount() - 1; i >= 0; --i) {
    FCDataListRow* row = mFindings->GetRow(i);
    FCScanFinding* finding = FindingOfRow(row);
    if (!finding || !finding->Applied) continue;
    delete finding;
    SetRowFinding(row, nullptr);
    mFindings->DeleteRow(i);
  }
}

void FCMainWindow::EditProfiles() {
  FCOptionsWindow editor(mUI, &mProfiles, mProfilePopup->GetSelectedItem());
  editor.CreateControls();
  editor.SetOwnerWindow(this);
  const int32_t result = editor.ShowModal(mUI ? mUI->GetHostWindow() : nullptr);
  // Cancel leaves the popup as it was. Otherwise the popup is refilled from the edited profiles,
  // and OK and Use also selects the editor's profile, clamped to the popup's range.
  if (result == FCOptionsWindow::kResultCancel) return;
  FillProfilePopup();
  if (result == FCOptionsWindow::kResultOKAndUse) {
    int32_t index = editor.GetResultIndex();
    if (index < 0) index = 0;
    if (index >= mProfilePopup->GetItemCount()) index = mProfilePopup->GetItemCount() - 1;
    mSettings.profileIndex = index;
    mProfilePopup->SetSelectedItem(index);
  }
}

bool FCMainWindow::IsScannedDocument() {
  if (FX_GetCurrentEnigmaDocument() == mScannedDocument.GetID()) return true;
  mUI->ShowErrorC(
      "The currently document is not the same as when the 'Scan' was made. Please switch back to the scanned "
      "document and try again.",
      "Different Document");
  return false;
}

void FCMainWindow::ChangeChecked() {
  FCChangeCheckedHandler handler(mFindings, mUI, mSettings.respace);
  // Checks run in order: some row checked, then the scanned document current, then the region
  // chosen.
  if (handler.CountCheckedRows() == 0) {
    mUI->ShowErrorC("There are no checked items in the list to change.", "No Checked Items");
    return;
  }
  if (!IsScannedDocument()) return;
  FCMusicRegion region;
  region.SetCurrentSelection();
  if (!region.IsIdentical(&mScannedRegion)) {
    if (region.GetStartMeasure() != 0 || region.GetEndMeasure() != 0) {
      if (AskUseScannedRegion(mUI, kScannedRegionChanged) == FCUI::kAnswerYes) region.SetRegion(&mScannedRegion);
    } else {
      if (AskUseScannedRegion(mUI, kNoSelectedRegion) != FCUI::kAnswerYes) return;
      region.SetRegion(&mScannedRegion);
    }
  }
  handler.SetRegion(&region);
  const FCString name("Zintor");
  // On success, the applied rows leave the list. A refused save gives a message chosen by
  // handler.LeftChanges(). Any other false, including a run that changed nothing, beeps and
  // reports the run.
  if (RunInEditBlock(&handler, &name)) {
    RemoveAppliedFindings();
    RedrawSelectedRegion();
  } else if (handler.SaveFailed()) {
    mUI->ShowErrorC(handler.LeftChanges() ? "The host did not save the changed notes, and without an edit block "
                                            "the notes saved before could not all be put back."
                                          : "The host did not save the changed notes. Nothing was changed.",
                    "Change Checked");
  } else {
    WarningBeep();
    ReportRunWithoutEditBlock(mUI, handler, "Change Checked");
  }
  UpdateControlStates();
}

void FCMainWindow::RunView(int32_t staff, int32_t measure) {
  FCViewInDocHandler view(mUI, staff, measure);
  const FCString name("view");
  RunCheckInEditBlock(&view, &name);
}

void FCMainWindow::ViewFinding() {
  if (!IsScannedDocument()) return;
  const FCScanFinding* finding = GetSelectedFinding();
  if (!finding) return;
  RunView(finding->Staff, finding->Measure);
}

void FCMainWindow::SelectRegion(const FCMusicRegion& region) {
  FCMusicRegion copy;
  copy.SetRegion(&region);
  copy.SetAsHostSelection();
  RedrawSelectedRegion();
}

// Each press moves the selection one step. With no selection, it selects the scanned region. From
// the scanned region, it selects the finding's note. From the note, it selects the reference if
// the reference sits elsewhere. From anything else, it returns to the scanned region.
void FCMainWindow::CycleSelection() {
  if (!IsScannedDocument()) return;
  const FCScanFinding* finding = GetSelectedFinding();
  if (!finding) return;
  FCMusicRegion current;
  current.SetCurrentSelection();
  if (current.GetStartMeasure() == 0 && current.GetEndMeasure() == 0) {
    SelectRegion(mScannedRegion);
    return;
  }
  FCMusicRegion note;
  NoteRegion(&note, finding->Staff, finding->Measure, finding->Position, finding->ActualDuration);
  if (current.IsIdentical(&mScannedRegion)) {
    RunView(finding->Staff, finding->Measure);
    SelectRegion(note);
    return;
  }
  // The reference counts as elsewhere when its staff, measure or position differs, or when only
  // one of the two notes is a grace note (duration 0). Otherwise its region would match the
  // note's, so the cycle returns to the scanned region.
  const bool referenceElsewhere =
      finding->RefStaff != finding->Staff || finding->RefMeasure != finding->Measure ||
      finding->RefPosition != finding->Position ||
      ((finding->ActualDuration == 0) != (finding->RefActualDuration == 0));
  if (current.IsIdentical(&note) && finding->HasReference && referenceElsewhere) {
    FCMusicRegion reference;
    NoteRegion(&reference, finding->RefStaff, finding->RefMeasure, finding->RefPosition, finding->RefActualDuration);
    RunView(finding->RefStaff, finding->RefMeasure);
    SelectRegion(reference);
    return;
  }
  SelectRegion(mScannedRegion);
}
