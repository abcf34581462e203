/*
 * Fills the window's popups from the string table and carries the options between gLubdaneOptions
 * and the controls, with ValuesToControls and ControlsToValues doing the two directions.
 * UpdateControlStates enables each control from the mode popup and the two spacing checkboxes. It
 * runs at start and again whenever one of those three controls changes. Apply checks the scope,
 * mode and selection, may ask before going on, then runs FCLubdaneBlockHandler in a named edit
 * block. If the run fails it beeps and reports any changes the handler could not put back.
 */
#include "fclubdanewindow.h"

#include <cmath>
#include <iterator>

#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fclubdaneblockhandler.h"
#include "fcmusicregion.h"
#include "fcprefs.h"
#include "fcrespace.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "lubdanesettings.h"
#include "lubdanestrings.h"

namespace {

// Command kinds given to the Apply and Close buttons when they are created.
enum LubdaneCommandKind : int32_t { kLubdaneCommandOK = 1, kLubdaneCommandClose = 2 };

void FillFromStrings(FCCtrlPopup* popup, const uint32_t* ids, size_t count) {
  // Cleared first, so refilling a popup does not add its items a second time.
  popup->Clear();
  for (size_t i = 0; i < count; ++i) {
    FCString item;
    item.LoadFromStringTable(ids[i]);
    popup->AddItem(&item);
  }
}

// The numbers 2 to 8, each put into the format text of the string table.
void FillReferencePopup(FCCtrlPopup* popup, uint32_t formatId) {
  FCString format;
  format.LoadFromStringTable(formatId);
  // The item index is the number minus kFirstReference; ValuesToControls and ControlsToValues
  // shift by the same constant in each direction.
  popup->Clear();
  for (int32_t n = lubdane::kFirstReference; n <= lubdane::kLastReference; ++n) {
    FCString item;
    item.FormatC(format.GetCStr(), n);
    popup->AddItem(&item);
  }
}

void ShowStringBox(FCUI* ui, uint32_t messageId, uint32_t captionId) {
  FCString message;
  FCString caption;
  message.LoadFromStringTable(messageId);
  caption.LoadFromStringTable(captionId);
  ui->ShowInfo(&message, &caption);
}

}  // namespace

void FCLubdaneWindow::CreateWindowControls() {
  FCLubdaneControls& c = mControls;
  c.apply = AddButton(1);
  c.apply->SetCommandKind(kLubdaneCommandOK);
  c.close = AddButton(2);
  c.close->SetCommandKind(kLubdaneCommandClose);
  c.modeLabel = AddStatic(101);
  c.scopeLabel = AddStatic(103);
  c.widthLabel = AddStatic(106);
  c.singleRefLabel = AddStatic(108);
  c.factorLabel = AddStatic(112);
  c.mmRefLabel = AddStatic(114);
  c.mode = AddPopup(102);
  c.scope = AddPopup(104);
  c.singleReference = AddPopup(109);
  c.mmReference = AddPopup(115);
  c.useSingle = AddCheckbox(105);
  c.useMMRest = AddCheckbox(110);
  c.useDurations = AddCheckbox(113);
  c.width = AddEdit(107);
  c.factor = AddEdit(111);
}

void FCLubdaneWindow::OnInit() {
  FCResourceWindow::OnInit();
  // The popups are filled before ValuesToControls, since selecting an item needs the items to
  // exist. UpdateControlStates comes after it, because it reads the checkboxes and the mode that
  // were just set.
  FillFromStrings(mControls.mode, lubdane::kSpacingModeStrings, std::size(lubdane::kSpacingModeStrings));
  FillFromStrings(mControls.scope, lubdane::kScopeStrings, std::size(lubdane::kScopeStrings));
  FillReferencePopup(mControls.singleReference, lubdane::kQuarterNotesFormat);
  FillReferencePopup(mControls.mmReference, lubdane::kMeasuresFormat);
  ValuesToControls();
  UpdateControlStates();
  RestorePlacement();
}

void FCLubdaneWindow::ValuesToControls() {
  const LubdaneOptions& o = gLubdaneOptions;
  FCLubdaneControls& c = mControls;
  c.scope->SetSelectedItem(o.scope);
  c.mode->SetSelectedItem(o.spacingMode);
  c.useSingle->SetCheck(o.useSingleRestSpacing ? 1 : 0);
  c.width->SetMeasurement(o.defaultSingleWidth);
  c.singleReference->SetSelectedItem(o.singleRestReference - lubdane::kFirstReference);
  c.useMMRest->SetCheck(o.useMMRestSpacing ? 1 : 0);
  c.factor->SetFloat(o.mmRestScalingFactor);
  c.useDurations->SetCheck(o.useMMDurationSpacing ? 1 : 0);
  c.mmReference->SetSelectedItem(o.mmRestReference - lubdane::kFirstReference);
}

void FCLubdaneWindow::ControlsToValues() {
  LubdaneOptions& o = gLubdaneOptions;
  FCLubdaneControls& c = mControls;
  o.scope = c.scope->GetSelectedItem();
  o.spacingMode = c.mode->GetSelectedItem();
  // Rounded to the nearest whole EVPU before clamping, so 150.6 becomes 151.
  const auto width = static_cast<int32_t>(std::lround(c.width->GetMeasurement()));
  o.defaultSingleWidth = width < lubdane::kMinSingleWidth   ? lubdane::kMinSingleWidth
                         : width > lubdane::kMaxSingleWidth ? lubdane::kMaxSingleWidth
                                                            : width;
  o.useSingleRestSpacing = c.useSingle->GetCheck() != 0;
  o.useMMRestSpacing = c.useMMRest->GetCheck() != 0;
  o.useMMDurationSpacing = c.useDurations->GetCheck() != 0;
  o.singleRestReference = c.singleReference->GetSelectedItem() + lubdane::kFirstReference;
  o.mmRestScalingFactor = c.factor->GetFloatClamped(lubdane::kMinScalingFactor, lubdane::kMaxScalingFactor);
  o.mmRestReference = c.mmReference->GetSelectedItem() + lubdane::kFirstReference;
}

void FCLubdaneWindow::UpdateControlStates() {
  FCLubdaneControls& c = mControls;
  const int32_t mode = c.mode->GetSelectedItem();
  const bool single = c.useSingle->GetCheck() != 0;
  const bool multi = c.useMMRest->GetCheck() != 0;
  // Reads the controls rather than the saved options, so the enabling follows edits that have not
  // been applied yet.
  const bool notNonRest = mode != lubdane::kModeNonRestMeasures;
  const bool newValues = mode == lubdane::kModeNewValues;
  // In non-rest mode both spacing checkboxes are disabled. The width and reference controls need
  // new-values mode and their box checked. The factor and durations controls need the multimeasure
  // box checked in any mode but non-rest.
  c.useSingle->SetEnabled(notNonRest);
  c.useMMRest->SetEnabled(notNonRest);
  for (FCControl* control : {static_cast<FCControl*>(c.widthLabel), static_cast<FCControl*>(c.width),
                             static_cast<FCControl*>(c.singleRefLabel), static_cast<FCControl*>(c.singleReference)}) {
    control->SetEnabled(newValues && single);
  }
  c.mmRefLabel->SetEnabled(newValues && multi);
  c.mmReference->SetEnabled(newValues && multi);
  c.factorLabel->SetEnabled(notNonRest && multi);
  c.factor->SetEnabled(notNonRest && multi);
  c.useDurations->SetEnabled(notNonRest && multi);
}

bool FCLubdaneWindow::OnCommand(FCControl* control) {
  // Only these three controls change what is enabled; any other control answers false.
  if (control != mControls.mode && control != mControls.useSingle && control != mControls.useMMRest) return false;
  UpdateControlStates();
  return true;
}

// Apply does not close the window, so Apply can be pressed again with other options.
void FCLubdaneWindow::OnOK() {
  RememberPlacement();
  ControlsToValues();
  Apply();
}

void FCLubdaneWindow::CloseWindow() {
  // Closing also saves the control values, so the choices last even without Apply.
  RememberPlacement();
  ControlsToValues();
  FCResourceWindow::CloseWindow();
}

void FCLubdaneWindow::Apply() {
  const int32_t scope = mControls.scope->GetSelectedItem();
  const int32_t mode = mControls.mode->GetSelectedItem();
  // Region scope needs a non-empty selection. Every other scope turns down non-rest mode, so that
  // mode only ever runs on a selection.
  if (scope == lubdane::kScopeRegion) {
    FCMusicRegion selection;
    selection.SetCurrentSelection();
    if (selection.IsEmpty()) {
      ShowStringBox(mUI, lubdane::kSelectRegionMessage, lubdane::kSelectRegionCaption);
      return;
    }
  } else if (mode == lubdane::kModeNonRestMeasures) {
    ShowStringBox(mUI, lubdane::kModeNeedsRegionMessage, lubdane::kModeNeedsRegionCaption);
    return;
  }
  FCMultiMeasureRestPrefs prefs;
  // Loads multimeasure rest preferences record 1, to learn whether automatic update is on.
  prefs.LoadPrefs(1);
  // Asks only when multimeasure spacing is checked, automatic update is on and the mode is not
  // non-rest. Answering No returns before anything is written.
  if (mControls.useMMRest->GetCheck() != 0 && prefs.GetAutoUpdate() && mode != lubdane::kModeNonRestMeasures) {
    FCString question;
    FCString caption;
    question.LoadFromStringTable(lubdane::kAutoUpdateQuestion);
    caption.LoadFromStringTable(lubdane::kAutoUpdateCaption);
    if (mUI->AskYesNo(&question, &caption) == FCUI::kAnswerNo) return;
  }
  // Read again right before the run, after any question has been answered.
  ControlsToValues();
  FCLubdaneBlockHandler handler(mUI);
  FCString name;
  name.LoadFromStringTable(lubdane::kShortNameString);
  StoreEditBlockName(&name);
  // On success only the selected region is redrawn.
  if (RunInEditBlock(&handler, &name)) {
    RedrawSelectedRegion();
    return;
  }
  // Any failure beeps. The error box appears only when the handler reports changes it could not
  // put back; an empty text means there is nothing more to show.
  WarningBeep();
  if (handler.GetLeftChanges().GetLength() == 0) return;
  FCString message;
  message.SetString(&handler.GetLeftChanges());
  FCString caption;
  caption.LoadFromStringTable(lubdane::kLeftChangesCaption);
  mUI->ShowError(&message, &caption);
}
