/*
 * A window for choosing a boundary kind and growing the host's selection to it, left, right or on
 * both sides. Each expansion builds a new FCCustomizedRegion from the current selection, runs the
 * chosen finder on the left side and then on the right, and stores the chosen index as the mode.
 * It then shows the new first and last measures and the labels the finders wrote. Activation
 * refills the display from the selection, and deactivation empties it. The mode and the window
 * placement are read from the settings file in the constructor and written back by SaveSettings.
 */
#include "fcmainwindow.h"

#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fccustomizedregion.h"
#include "fcmeasurenumberregion.h"
#include "fcsettings.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcwindowsettings.h"
#include "hostbinding.h"

namespace harvox {

namespace {

// The command kinds given to the dialog's buttons 1 and 2.
enum HarvoxCommandKind : int32_t { kHarvoxCommandOK = 1, kHarvoxCommandClose = 2 };

// The window keys shared with the other windows that open where any of them was last saved;
// the window keeps no size.
constexpr FCPlacementKeys kHarvoxPlacementKeys = {"QVTRELQ_WINDOWX", "QVTRELQ_WINDOWY", nullptr, nullptr};
constexpr const char* kHarvoxModeKey = "QVHARVOX_MODE";

// "9 ('B2')": the measure and the number it shows.
void ShowMeasure(FCCtrlStatic* field, const FCMeasureNumberRegions& regions, int32_t measure) {
  FCString text;
  FCString shown;
  // The displayed number comes from the measure number regions, so it can differ from the
  // measure's position.
  regions.GetMeasureNumberText(measure, &shown);
  text.AppendInteger(measure);
  text.AppendCStr(" ('");
  text.AppendString(&shown);
  text.AppendCStr("')");
  field->SetText(&text);
}

}  // namespace

// The settings are loaded before CreateWindowControls, so only the mode and the placement can be
// set at this point; the popup takes the mode in OnInit.
FCMainWindow::FCMainWindow(FCUI* ui) : FCResourceWindow(kResourceID), mUI(ui) { LoadSettings(this); }

void FCMainWindow::CreateWindowControls() {
  mExpandBoth = AddButton(1);
  mExpandBoth->SetCommandKind(kHarvoxCommandOK);
  mClose = AddButton(2);
  mClose->SetCommandKind(kHarvoxCommandClose);
  mExpandLeft = AddButton(kExpandLeft);
  mKinds = AddPopup(kKindPopup);
  mExpandRight = AddButton(kExpandRight);
  mFrom = AddStatic(kFromStatic);
  mTo = AddStatic(kToStatic);
  mLeftLabel = AddStatic(kLeftLabel);
  mRightLabel = AddStatic(kRightLabel);
  mHint = AddStatic(kHint);
}

void FCMainWindow::CloseWindow() {
  RememberPlacement();
  FCResourceWindow::CloseWindow();
}

void FCMainWindow::OnInit() {
  FCResourceWindow::OnInit();
  // The popup is rebuilt from the table, so its item index equals the kind index and the stored
  // mode.
  mKinds->Clear();
  for (int32_t kind = 0; kind < kBoundaryKindCount; ++kind) {
    FCString text(kBoundaryKinds[kind].text);
    mKinds->AddItem(&text);
  }
  // A stored mode outside the table shows the first kind.
  mKinds->SetSelectedItem(mMode >= 0 && mMode < kBoundaryKindCount ? mMode : 0);
  // The window opens with the buttons disabled and the hint shown; OnActivate puts in the real
  // selection.
  UpdateRegionDisplay(false, nullptr, true);
  ClearBoundaryLabels();
  RestorePlacement();
}

void FCMainWindow::OnOK() { Expand(true, true); }

bool FCMainWindow::OnCommand(FCControl* control) {
  if (control == mExpandLeft) {
    Expand(true, false);
    return true;
  }
  if (control == mExpandRight) {
    Expand(false, true);
    return true;
  }
  // The kind counts only from the next expansion.
  return false;
}

void FCMainWindow::OnActivate(bool active) {
  if (active) {
    // A new region on every activation, so its cached systems and pages are read again.
    FCCustomizedRegion region(mUI);
    const bool hasRegion = region.SetCurrentSelection();
    UpdateRegionDisplay(hasRegion, &region, true);
    return;
  }
  // On deactivation the buttons are disabled and the hint is hidden (showHint false).
  UpdateRegionDisplay(false, nullptr, false);
  ClearBoundaryLabels();
}

void FCMainWindow::Expand(bool left, bool right) {
  // Every record both sides read comes from the document in view.
  FCCurrentDocumentHold document;
  FCCustomizedRegion region(mUI);
  // Without a selection nothing changes, not even the labels of the last expansion.
  if (!region.SetCurrentSelection()) return;
  FCString leftLabel;
  FCString rightLabel;
  if (left) region.ExpandToBoundary(mKinds->GetSelectedItem(), true, &leftLabel);
  // Read again: the right side runs the kind chosen now, from the region the left side left.
  if (right) region.ExpandToBoundary(mKinds->GetSelectedItem(), false, &rightLabel);
  // The mode changes only when an expansion runs, so the saved mode is the kind used last.
  mMode = mKinds->GetSelectedItem();
  UpdateRegionDisplay(true, &region, true);
  mLeftLabel->SetText(&leftLabel);
  mRightLabel->SetText(&rightLabel);
  RedrawSelectedRegion();
}

void FCMainWindow::UpdateRegionDisplay(bool hasRegion, FCCustomizedRegion* region, bool showHint) {
  // The expand buttons can be used only while a region is shown.
  for (FCCtrlButton* button : {mExpandBoth, mExpandLeft, mExpandRight}) button->SetEnabled(hasRegion);
  if (hasRegion && region) {
    FCMeasureNumberRegions regions;
    regions.LoadAll();
    ShowMeasure(mFrom, regions, region->GetStartMeasure());
    ShowMeasure(mTo, regions, region->GetEndMeasure());
    mHint->SetVisible(false);
    return;
  }
  mFrom->ClearText();
  mTo->ClearText();
  mHint->SetVisible(showHint);
}

void FCMainWindow::ClearBoundaryLabels() {
  mLeftLabel->ClearText();
  mRightLabel->ClearText();
}

void LoadSettings(FCMainWindow* window) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  // Without a file the constructor's defaults stay; the pairs object is owned here and deleted.
  if (!pairs) return;
  LoadWindowPlacement(pairs, window, kHarvoxPlacementKeys);
  // The current mode is passed in as the default, so a missing key leaves it unchanged.
  int32_t mode = window->GetMode();
  pairs->GetInt(kHarvoxModeKey, &mode);
  window->SetMode(mode);
  delete pairs;
}

void SaveSettings(const __FCUserWindow* window) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  if (!pairs) return;
  SaveWindowPlacement(pairs, window, kHarvoxPlacementKeys);
  const auto* harvox = static_cast<const FCMainWindow*>(window);
  // A null window writes mode 0.
  pairs->SetInt(kHarvoxModeKey, harvox ? harvox->GetMode() : 0);
  pairs->SaveToPrefsFile();
  delete pairs;
}

}  // namespace harvox
