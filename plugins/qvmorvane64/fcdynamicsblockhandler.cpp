/*
 * Drives the Dynamics task group's shared window controls and runs its three tasks. Each task has
 * its own layout (RegisterControls), captions and values read from the settings (SetupControls),
 * enabled and visible states taken from the current choices (UpdateControlStates), and a
 * write-back of control values into the settings (StoreControls). Validate checks the current
 * selection before a run and may ask the user. Execute then takes the selection as a region and
 * dispatches by task ID. CarbonCopy picks a source staff from the stored setting and runs delete
 * and copy steps that each record failure in one shared flag.
 */
#include "fcdynamicsblockhandler.h"

#include <algorithm>

#include "dynamicscarboncopy.h"
#include "dynamicshairpins.h"
#include "dynamicsscore.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fcui.h"
#include "hostbinding.h"
#include "morvanesettings.h"

namespace {

constexpr int32_t kDynamicsNext = FCTaskControlInfo::kNextRow;
constexpr int32_t kDynamicsSame = FCTaskControlInfo::kSameRow;
// Only an AskYesNoC result equal to this value lets a run continue; any other answer stops it.
constexpr int32_t kAnswerYes = 2;
// The value of the last position row, "Custom (from baseline)"; only that choice shows the custom
// offset edit.
constexpr int32_t kCustomDynamicsPosition = 6;
// A region of this many measures or more makes Hairpins ask before running: measures 5 to 14 count
// 10 and ask, while 5 to 13 count 9 and pass.
constexpr int32_t kWideRegionMeasures = 10;

// Each row pairs the integer kept in the settings with its caption; GetPopupTableValue turns the
// popup's choice back into that integer when storing.
constexpr FCPopupTableRow kSourceRows[] = {{0, "Staff with the most dynamics"},
                                           {1, "Top staff in selection"},
                                           {2, "Bottom staff in selection"},
                                           {3, "First selected staff with dynamics"},
                                           {4, "Last selected staff with dynamics"}};
constexpr FCPopupTableRow kShapeRows[] = {{0, "<   (crescendo)"},
                                          {1, ">   (diminuendo)"},
                                          {2, "< >   (cresc+dim)"},
                                          {3, "> <   (dim+cresc)"}};
constexpr FCPopupTableRow kPaddingRows[] = {{0, "None"},
                                            {1, "32nd length"},
                                            {2, "Dotted 32nd length"},
                                            {3, "16th length"},
                                            {4, "Dotted 16th length"},
                                            {5, "8th length"},
                                            {6, "Dotted 8th length"},
                                            {7, "2 %"},
                                            {8, "4 %"},
                                            {9, "6 %"}};
// Row 6 is the only one for which IsCustomPosition shows the offset edit.
constexpr FCPopupTableRow kPositionRows[] = {{0, "Below Staff (Near)"}, {1, "Above Staff (Near)"},
                                             {2, "Below Staff"},        {3, "Above Staff"},
                                             {4, "Below Staff (Far)"},  {5, "Above Staff (Far)"},
                                             {6, "Custom (from baseline)"}};
constexpr FCPopupTableRow kScopeRows[] = {{0, "Exact duration of"}, {1, "Longer than"}, {2, "Equal or longer than"}};
constexpr FCPopupTableRow kDurationRows[] = {{0, "Dotted Quarter"},    {1, "Half Note"}, {2, "Dotted Half Note"},
                                             {3, "Whole Note"},        {4, "Dotted Whole Note"}, {5, "Breve"}};

// The Carbon Copy source values that get their own handling; 0, 3 and 4 go to
// FindCarbonCopySource, and kLastSourceChoice bounds the accepted range.
enum DynamicsSource : int32_t { kTopStaff = 1, kBottomStaff = 2, kLastSourceChoice = 4 };

// The row count comes from the array size N, so a table is never passed with a wrong count; the
// stored integer setting goes along as the current value.
template <size_t N>
void Fill(FCCtrlPopup* popup, const FCPopupTableRow (&rows)[N], MorvaneSetting setting) {
  FillPopupFromTable(popup, static_cast<int32_t>(N), rows, GetSettingInt(setting));
}

// Sets a check box's caption, and its state from a boolean setting: 1 for true, 0 for false.
void Check(FCCtrlCheckbox* box, const char* text, MorvaneSetting setting) {
  FCString caption(text);
  box->SetText(&caption);
  box->SetCheck(GetSettingBool(setting) ? 1 : 0);
}

// Any nonzero check state is stored as true.
void StoreCheck(FCCtrlCheckbox* box, MorvaneSetting setting) { SetSettingBool(setting, box->GetCheck() != 0); }

// A custom offset in EVPUs, limited and truncated toward zero.
void StoreOffset(FCCtrlEdit* edit, MorvaneSetting setting) {
  // The clamp comes before the cast, so a large entry cannot overflow int32_t: 450.5 becomes 300,
  // and -12.7 becomes -12.
  SetSettingInt(setting, static_cast<int32_t>(std::clamp(edit->GetMeasurement(), -300.0, 300.0)));
}

// Compares the stored table value, not the popup index, with the value of the custom row.
bool IsCustomPosition(FCCtrlPopup* popup) { return GetPopupTableValue(popup, kPositionRows) == kCustomDynamicsPosition; }

}  // namespace

// Each task places only the controls it uses; the others get no placement, and the window hides
// them. In Hairpins, mEdit1 is registered right after the position popup mPopup3, because
// UpdateControlStates shows it only for the custom position.
void FCDynamicsBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  switch (mTaskID) {
    case kCarbonCopy:
      infos->AddInfo(mLabel1, 0, 60, 5);
      infos->AddInfo(mPopup1, 0, 60, kDynamicsNext);
      infos->AddInfo(mCheck1, 0, 60, 30);
      infos->AddInfo(mCheck2, 10, 60, 40);
      infos->AddInfo(mCheck3, 0, 80, 50);
      break;
    case kHairpins:
      infos->AddInfo(mLabel1, 0, 35, 5);
      infos->AddInfo(mPopup1, 0, 35, kDynamicsNext);
      infos->AddInfo(mLabel2, 50, 45, 5);
      infos->AddInfo(mPopup2, 50, 45, kDynamicsNext);
      infos->AddInfo(mLabel3, 0, 50, 30);
      infos->AddInfo(mPopup3, 0, 50, kDynamicsNext);
      infos->AddInfo(mEdit1, 55, 25, kDynamicsSame);
      infos->AddInfo(mCheck1, 0, 60, 55);
      infos->AddInfo(mCheck2, 10, 60, 65);
      break;
    // Swells reuses mLabel1 and mLabel2 for scope and duration, and adds mLabel4, mLabel5, mEdit2
    // and mEdit3, matching the captions SetupControls gives them.
    case kHairpinSwells:
      infos->AddInfo(mCheck1, 0, 60, 10);
      infos->AddInfo(mLabel3, 0, 50, 20);
      infos->AddInfo(mEdit1, 0, 15, kDynamicsNext);
      infos->AddInfo(mLabel4, 50, 50, 20);
      infos->AddInfo(mEdit2, 50, 15, kDynamicsNext);
      infos->AddInfo(mLabel1, 0, 45, 40);
      infos->AddInfo(mPopup1, 0, 45, kDynamicsNext);
      infos->AddInfo(mLabel2, 47, 40, 40);
      infos->AddInfo(mPopup2, 47, 40, kDynamicsNext);
      infos->AddInfo(mLabel5, 0, 50, 60);
      infos->AddInfo(mPopup3, 0, 50, kDynamicsNext);
      infos->AddInfo(mEdit3, 55, 25, kDynamicsSame);
      break;
    default:
      break;
  }
}

// Fills only the controls its task places, each from that task's own settings, so switching tasks
// rewrites the shared controls.
void FCDynamicsBlockHandler::SetupControls() {
  switch (mTaskID) {
    case kCarbonCopy:
      SetCaption(mLabel1, "Source staff:");
      Fill(mPopup1, kSourceRows, MorvaneSetting::DynamicsCarbonCopySource);
      Check(mCheck1, "Only copy to music", MorvaneSetting::DynamicsCarbonCopyMusic);
      Check(mCheck2, "Shrink smart shapes at rests", MorvaneSetting::DynamicsCarbonCopyShrinkSmartShapes);
      Check(mCheck3, "Auto-adjust expression layer assignment", MorvaneSetting::DynamicsCarbonCopyLayerAssign);
      break;
    case kHairpins:
      SetCaption(mLabel1, "Shape type:");
      Fill(mPopup1, kShapeRows, MorvaneSetting::DynamicsHairpinsType);
      SetCaption(mLabel2, "Padding:");
      Fill(mPopup2, kPaddingRows, MorvaneSetting::DynamicsHairpinsPadding);
      SetCaption(mLabel3, "Vertical Position:");
      Fill(mPopup3, kPositionRows, MorvaneSetting::DynamicsHairpinsVertPos);
      // The custom offsets go through SetMeasurement and GetMeasurement, while the swell
      // percentages use plain integers, matching how StoreControls reads each back.
      mEdit1->SetMeasurement(GetSettingInt(MorvaneSetting::DynamicsHairpinsCustomPos));
      Check(mCheck1, "Only copy to music", MorvaneSetting::DynamicsHairpinsMusic);
      Check(mCheck2, "Shrink hairpins at rests", MorvaneSetting::DynamicsHairpinsShrink);
      break;
    case kHairpinSwells:
      Check(mCheck1, "Inverse Hairpin Direction", MorvaneSetting::DynamicsSwellsInverse);
      SetCaption(mLabel3, "Focal Point (percent):");
      mEdit1->SetInteger(GetSettingInt(MorvaneSetting::DynamicsSwellsFocalPoint));
      SetCaption(mLabel4, "Padding (percent):");
      mEdit2->SetInteger(GetSettingInt(MorvaneSetting::DynamicsSwellsPadding));
      SetCaption(mLabel1, "Scope:");
      Fill(mPopup1, kScopeRows, MorvaneSetting::DynamicsSwellsScope);
      SetCaption(mLabel2, "Duration:");
      Fill(mPopup2, kDurationRows, MorvaneSetting::DynamicsSwellsDuration);
      SetCaption(mLabel5, "Vertical Position:");
      Fill(mPopup3, kPositionRows, MorvaneSetting::DynamicsSwellsVertPos);
      mEdit3->SetMeasurement(GetSettingInt(MorvaneSetting::DynamicsSwellsCustomPos));
      break;
    default:
      break;
  }
}

// Shrinking is offered only while the first check box is on. The custom edit's visibility is set
// on every call, so it follows the position popup in both directions.
void FCDynamicsBlockHandler::UpdateControlStates() {
  switch (mTaskID) {
    case kCarbonCopy:
      mCheck2->SetEnabled(mCheck1->GetCheck() != 0);
      break;
    case kHairpins:
      mCheck2->SetEnabled(mCheck1->GetCheck() != 0);
      mEdit1->SetVisible(IsCustomPosition(mPopup3));
      break;
    case kHairpinSwells:
      mEdit3->SetVisible(IsCustomPosition(mPopup3));
      break;
    default:
      break;
  }
}

// Mirrors SetupControls for each task: popups store their table value, check boxes a boolean, and
// edits a clamped number.
void FCDynamicsBlockHandler::StoreControls() {
  switch (mTaskID) {
    case kCarbonCopy:
      SetSettingInt(MorvaneSetting::DynamicsCarbonCopySource, GetPopupTableValue(mPopup1, kSourceRows));
      StoreCheck(mCheck1, MorvaneSetting::DynamicsCarbonCopyMusic);
      StoreCheck(mCheck2, MorvaneSetting::DynamicsCarbonCopyShrinkSmartShapes);
      StoreCheck(mCheck3, MorvaneSetting::DynamicsCarbonCopyLayerAssign);
      break;
    case kHairpins:
      SetSettingInt(MorvaneSetting::DynamicsHairpinsType, GetPopupTableValue(mPopup1, kShapeRows));
      SetSettingInt(MorvaneSetting::DynamicsHairpinsPadding, GetPopupTableValue(mPopup2, kPaddingRows));
      SetSettingInt(MorvaneSetting::DynamicsHairpinsVertPos, GetPopupTableValue(mPopup3, kPositionRows));
      StoreOffset(mEdit1, MorvaneSetting::DynamicsHairpinsCustomPos);
      StoreCheck(mCheck1, MorvaneSetting::DynamicsHairpinsMusic);
      StoreCheck(mCheck2, MorvaneSetting::DynamicsHairpinsShrink);
      break;
    case kHairpinSwells:
      StoreCheck(mCheck1, MorvaneSetting::DynamicsSwellsInverse);
      // Out-of-range entries are pulled to the nearest bound before storing: a focal point of 95
      // is kept as 90, and a padding of -3 as 0.
      SetSettingInt(MorvaneSetting::DynamicsSwellsFocalPoint, std::clamp(mEdit1->GetInteger(), 10, 90));
      SetSettingInt(MorvaneSetting::DynamicsSwellsPadding, std::clamp(mEdit2->GetInteger(), 0, 15));
      SetSettingInt(MorvaneSetting::DynamicsSwellsScope, GetPopupTableValue(mPopup1, kScopeRows));
      SetSettingInt(MorvaneSetting::DynamicsSwellsDuration, GetPopupTableValue(mPopup2, kDurationRows));
      SetSettingInt(MorvaneSetting::DynamicsSwellsVertPos, GetPopupTableValue(mPopup3, kPositionRows));
      StoreOffset(mEdit3, MorvaneSetting::DynamicsSwellsCustomPos);
      break;
    default:
      break;
  }
}

// Only Carbon Copy and Hairpins look at the selection here; Hairpin Swells and any other task pass
// without checking.
bool FCDynamicsBlockHandler::Validate() {
  FCMusicRegion region;
  switch (mTaskID) {
    case kCarbonCopy:
      region.SetCurrentSelection();
      // An empty selection stops the run without any message.
      if (region.IsEmpty()) return false;
      // Slots count inclusively, so a selection of slot 3 alone counts 3 - 3 + 1 = 1 staff and is
      // refused.
      if (region.GetEndSlot() - region.GetStartSlot() + 1 < 2) {
        if (mUI) {
          mUI->ShowInfoC(
              "The selected area contains less than 2 staves. To copy dynamics, please select multiple staves. One of "
              "the selected staves will serve as the source staff.",
              "Too Few Selected Staves");
        }
        return false;
      }
      return true;
    case kHairpins: {
      region.SetCurrentSelection();
      // An empty selection counts as one measure and so never prompts.
      const int32_t measures = region.IsEmpty() ? 1 : region.GetEndMeasure() - region.GetStartMeasure() + 1;
      if (measures < kWideRegionMeasures) return true;
      // Without a UI, a wide region cannot be confirmed, so the run stops.
      return mUI && mUI->AskYesNoC("The selected region is very wide. Do you really want to create hairpins that "
                                   "span the full region?",
                                   "Wide Selected Region") == kAnswerYes;
    }
    default:
      return true;
  }
}

// Every task works on the current selection as read here, separately from the region Validate
// read.
bool FCDynamicsBlockHandler::Execute() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  switch (mTaskID) {
    case kCarbonCopy: return CarbonCopy(&region);
    case kHairpins: return CreateRegionHairpins(&region);
    case kHairpinSwells: return CreateHairpinSwells(&region);
    default: return false;
  }
}

// Returns false before changing anything when no source can be chosen or the user declines to
// clear the destinations. Past that point, all four edit steps run, and any failure among them
// makes the result false.
bool FCDynamicsBlockHandler::CarbonCopy(FCMusicRegion* region) {
  // The copy reads the destinations' notes many times and changes none, nor their layers,
  // slots or staves.
  NoteCellMemo memo;
  // The memo and the hold live until the function returns, so they cover every step below.
  FCFrameLoadHold frameLoadHold;
  const int32_t choice = GetSettingInt(MorvaneSetting::DynamicsCarbonCopySource);
  uint16_t source = 0;
  // Setting 1 takes the instrument of the first selected slot and setting 2 that of the last, each
  // converted with its own end's context.
  if (choice == kTopStaff) {
    source = static_cast<uint16_t>(FX_SlotToInst(region->GetStartSlot(), region->GetStartContext()));
  } else if (choice == kBottomStaff) {
    source = static_cast<uint16_t>(FX_SlotToInst(region->GetEndSlot(), region->GetEndContext()));
  } else if (choice >= 0 && choice <= kLastSourceChoice) {
    source = FindCarbonCopySource(region);
  }
  // A source of 0 means no staff was found.
  if (source == 0) return false;
  // Dynamics are counted only inside the region. With none, going on would only erase the
  // destinations' dynamics, so the user must agree; without a UI the run stops.
  if (CountStaffDynamics(source, region, true) < 1) {
    if (!mUI || mUI->AskYesNoC("The source staff doesn't have any dynamics in the selected region. Do you really "
                               "want to erase the dynamics of all the destination staves?",
                               "No Source Dynamics") != kAnswerYes) {
      return false;
    }
  }
  // Failure is collected instead of returning early, so a failing step does not keep the later
  // steps from running.
  bool failed = false;
  DeleteHairpinsInRegion(source, region, &failed);
  failed |= !CopyHairpinsFromStaff(source, region);
  DeleteOtherStavesDynamics(source, region, &failed);
  CopyDynamicExpressions(source, region, &failed);
  // Reaching the copy steps is a success even when there was nothing to copy.
  return !failed;
}
