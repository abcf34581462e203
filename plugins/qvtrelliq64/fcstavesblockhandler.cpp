/*
 * Drives the staves tasks of a task window. For each task ID it places the dialog's controls,
 * fills them from the stored settings and writes them back. It then checks the selection and runs
 * the matching handler. RegisterControls, SetupControls and StoreControls give each task the same
 * control slots, so their three switches must stay in step. Validate works on the choices shown in
 * the dialog, while Execute reads the selection again and builds each handler from the stored
 * settings. A handler's failure is shown with that handler's own message when it left one.
 */
#include "fcstavesblockhandler.h"

#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcmergestaveshandler.h"
#include "fcmusicregion.h"
#include "fcrespace.h"
#include "fcsplitstaveshandler.h"
#include "fcstaffautosplitter.h"
#include "fcstavesfromlayershandler.h"
#include "fcstavesfromvoiceshandler.h"
#include "fcstavesswapper.h"
#include "fcstavestolayershandler.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fctaskwindow.h"
#include "fcui.h"
#include "hostbinding.h"
#include "stafftools.h"
#include "trelliqsettings.h"

namespace {

// The first field of each row is the value read from, and written back to, the setting, and
// GetPopupTableValue maps the chosen row back to it.
constexpr FCPopupTableRow kMergeDestinationRows[] = {{0, "Top Selected Staff"}, {1, "Bottom Selected Staff"}};
// UpdateControlStates and Execute both test for this value, so it must match the value of the
// "Tied notes" row.
constexpr int32_t kTiedNotesMode = 2;
constexpr FCPopupTableRow kMergeModeRows[] = {
    {0, "Full measure layers"}, {1, "Partial layers"}, {kTiedNotesMode, "Tied notes"}};
// These values go straight to FCSplitStavesHandler as its mode, and they match that class's Mode
// enum from 0 to 3.
constexpr FCPopupTableRow kSplitModeRows[] = {
    {0, "One line per staff"}, {1, "Pairs"}, {2, "Split pairs (1+3/2+4)"}, {3, "Wide/Close pairs (1+4/2+3)"}};
// The chord split and the layers split share these rows, and each stores the choice under its own
// setting.
constexpr FCPopupTableRow kSplitDirectionRows[] = {
    {0, "Down"}, {1, "Up"}, {2, "Down, keep original staff"}, {3, "Up, keep original staff"}};
// These values go to FCSplitStavesHandler as its simplification, and they match its Simplification
// enum from 0 to 4.
constexpr FCPopupTableRow kSimplificationRows[] = {{0, "None"},
                                                   {1, "Merge tied notes"},
                                                   {2, "Merge same pitch"},
                                                   {3, "Merge same pitch in measure"},
                                                   {4, "Tie same pitch"}};
constexpr FCPopupTableRow kToLayersDestinationRows[] = {{0, "Top staff in selection"},
                                                        {1, "Bottom staff in selection"}};
// The split from voices offers only two directions, so it has its own table instead of the
// four-row split table.
constexpr FCPopupTableRow kFromVoicesDirectionRows[] = {{0, "Downwards"}, {1, "Upwards"}};

// The row below the previous control.
constexpr int32_t kStavesBelow = -1;

// Asks whether to go on in the part in view; true in the score or on Yes.
bool ConfirmPartWork(FCUI* ui, const char* verb, const char* caption) {
  if (FX_GetCurrentPartID() == 0) return true;
  FCString question("You're currently working in a part and (not in the score). Do you want to ");
  question.AppendCStr(verb);
  question.AppendCStr(" the music in a part?");
  FCString title(caption);
  return ui->AskYesNo(&question, &title) == 2;
}

// The engine's failure in an error box, when it gave one.
void ShowFailure(FCUI* ui, FCString* message, FCString* caption) {
  // An empty message means no box is shown, but the task still fails.
  if (!message->IsEmpty()) ui->ShowError(message, caption);
}

}  // namespace

// Each label sits on a fixed row, and each popup goes on the row under its label. The slot each
// task uses for a role must match SetupControls and StoreControls.
void FCStavesBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  const FCTrelliqTaskControls& c = mControls;
  switch (mTaskID) {
    case kMerge:
      infos->AddInfo(c.label2, 0, 50, 5);
      infos->AddInfo(c.popup2, 0, 50, kStavesBelow);
      infos->AddInfo(c.label1, 0, 50, 25);
      infos->AddInfo(c.popup1, 0, 50, kStavesBelow);
      infos->AddInfo(c.check1, 0, 80, 50);
      infos->AddInfo(c.check2, 0, 80, 60);
      infos->AddInfo(c.check3, 0, 80, 70);
      break;
    case kSplit:
      infos->AddInfo(c.label1, 0, 60, 5);
      infos->AddInfo(c.popup1, 0, 60, kStavesBelow);
      infos->AddInfo(c.check1, 0, 50, 25);
      infos->AddInfo(c.label2, 0, 60, 40);
      infos->AddInfo(c.popup2, 0, 60, kStavesBelow);
      infos->AddInfo(c.label3, 0, 60, 60);
      infos->AddInfo(c.popup3, 0, 60, kStavesBelow);
      break;
    // These two tasks share one label and popup layout, but they fill the popup from different
    // tables.
    case kSplitFromLayers:
    case kMergeToLayers:
      infos->AddInfo(c.label1, 0, 60, 5);
      infos->AddInfo(c.popup1, 0, 60, kStavesBelow);
      break;
    case kSwap:
      infos->AddInfo(c.check1, 0, 70, 5);
      break;
    case kSplitFromVoices:
      infos->AddInfo(c.label1, 0, 50, 5);
      infos->AddInfo(c.popup1, 0, 50, kStavesBelow);
      infos->AddInfo(c.check1, 0, 50, 25);
      break;
    // kAutoSplit lands here and registers nothing, because it runs on the stored chord-split
    // options.
    default:
      break;
  }
}

// Each control starts at the stored setting that StoreControls later writes it back to.
void FCStavesBlockHandler::SetupControls() {
  const FCTrelliqTaskControls& c = mControls;
  switch (mTaskID) {
    case kMerge:
      SetControlCaption(c.label2, "Destination:");
      FillPopupFromTable(c.popup2, kMergeDestinationRows, GetSettingInt(TrelliqSetting::StavesMergeDestination));
      SetControlCaption(c.label1, "Duration mismatch action:");
      FillPopupFromTable(c.popup1, kMergeModeRows, GetSettingInt(TrelliqSetting::StavesMergeMode));
      SetControlCaption(c.check1, "Remove sources");
      SetBoxChecked(c.check1, GetSettingBool(TrelliqSetting::StavesMergeRemoveSource));
      SetControlCaption(c.check2, "Sources from layer 1 only");
      SetBoxChecked(c.check2, GetSettingBool(TrelliqSetting::StavesMergeLayer1Source));
      SetControlCaption(c.check3, "Layers in pitch order");
      SetBoxChecked(c.check3, GetSettingBool(TrelliqSetting::StavesMergeSortLayers));
      break;
    case kSplit:
      SetControlCaption(c.label1, "Mode:");
      FillPopupFromTable(c.popup1, kSplitModeRows, GetSettingInt(TrelliqSetting::StavesSplitMode));
      SetControlCaption(c.check1, "Single notes as unisons");
      SetBoxChecked(c.check1, GetSettingBool(TrelliqSetting::StavesSplitSingleUnisons));
      SetControlCaption(c.label2, "Split direction:");
      FillPopupFromTable(c.popup2, kSplitDirectionRows, GetSettingInt(TrelliqSetting::StavesSplitDirection));
      SetControlCaption(c.label3, "Simplify adjacent notes:");
      FillPopupFromTable(c.popup3, kSimplificationRows, GetSettingInt(TrelliqSetting::StavesSplitSimplification));
      break;
    case kSplitFromLayers:
      SetControlCaption(c.label1, "Split direction:");
      // This reuses the chord split's direction rows but reads the layers split's own setting.
      FillPopupFromTable(c.popup1, kSplitDirectionRows, GetSettingInt(TrelliqSetting::StavesFromLayerDirection));
      break;
    case kMergeToLayers:
      SetControlCaption(c.label1, "Destination:");
      FillPopupFromTable(c.popup1, kToLayersDestinationRows, GetSettingInt(TrelliqSetting::StavesToLayerDestination));
      break;
    case kSwap:
      SetControlCaption(c.check1, "Retain original staff clefs");
      SetBoxChecked(c.check1, GetSettingBool(TrelliqSetting::StavesSwapRetainClefs));
      break;
    case kSplitFromVoices:
      SetControlCaption(c.label1, "Split direction:");
      FillPopupFromTable(c.popup1, kFromVoicesDirectionRows, GetSettingInt(TrelliqSetting::StavesFromVoicesDirection));
      SetControlCaption(c.check1, "Single notes as unisons");
      SetBoxChecked(c.check1, GetSettingBool(TrelliqSetting::StavesFromVoicesSingleUnisons));
      break;
    default:
      break;
  }
}

void FCStavesBlockHandler::UpdateControlStates() {
  // Only the merge task has controls that depend on one another.
  if (mTaskID != kMerge) return;
  // The tie merge takes every source layer as it comes: the layer choices mean nothing there.
  const bool layered = GetPopupTableValue(mControls.popup1, kMergeModeRows) != kTiedNotesMode;
  // The check boxes can be null here, so each one is tested before it is touched.
  if (mControls.check2) mControls.check2->SetEnabled(layered);
  if (mControls.check3) mControls.check3->SetEnabled(layered);
}

// Execute and FCStaffAutoSplitter read these settings and not the controls, so a choice takes
// effect only once it is stored here.
void FCStavesBlockHandler::StoreControls() {
  const FCTrelliqTaskControls& c = mControls;
  switch (mTaskID) {
    case kMerge:
      SetSettingInt(TrelliqSetting::StavesMergeDestination, GetPopupTableValue(c.popup2, kMergeDestinationRows));
      SetSettingInt(TrelliqSetting::StavesMergeMode, GetPopupTableValue(c.popup1, kMergeModeRows));
      SetSettingBool(TrelliqSetting::StavesMergeRemoveSource, IsBoxChecked(c.check1));
      SetSettingBool(TrelliqSetting::StavesMergeLayer1Source, IsBoxChecked(c.check2));
      SetSettingBool(TrelliqSetting::StavesMergeSortLayers, IsBoxChecked(c.check3));
      break;
    case kSplit:
      SetSettingInt(TrelliqSetting::StavesSplitMode, GetPopupTableValue(c.popup1, kSplitModeRows));
      SetSettingBool(TrelliqSetting::StavesSplitSingleUnisons, IsBoxChecked(c.check1));
      SetSettingInt(TrelliqSetting::StavesSplitDirection, GetPopupTableValue(c.popup2, kSplitDirectionRows));
      SetSettingInt(TrelliqSetting::StavesSplitSimplification, GetPopupTableValue(c.popup3, kSimplificationRows));
      break;
    case kSplitFromLayers:
      SetSettingInt(TrelliqSetting::StavesFromLayerDirection, GetPopupTableValue(c.popup1, kSplitDirectionRows));
      break;
    case kMergeToLayers:
      SetSettingInt(TrelliqSetting::StavesToLayerDestination, GetPopupTableValue(c.popup1, kToLayersDestinationRows));
      break;
    case kSwap:
      SetSettingBool(TrelliqSetting::StavesSwapRetainClefs, IsBoxChecked(c.check1));
      break;
    case kSplitFromVoices:
      SetSettingInt(TrelliqSetting::StavesFromVoicesDirection, GetPopupTableValue(c.popup1, kFromVoicesDirectionRows));
      SetSettingBool(TrelliqSetting::StavesFromVoicesSingleUnisons, IsBoxChecked(c.check1));
      break;
    default:
      break;
  }
}

// The checks run in order: a selection exists, it covers whole measures, it spans the staff count
// the task needs, and then any confirmation the task asks for. The first check that fails shows
// its box and stops.
bool FCStavesBlockHandler::Validate() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  if (region.IsEmpty()) {
    mUI->ShowInfoC("This task requires a selected region. Please select a region in the document and try again.",
                   "No Selected Region");
    return false;
  }
  // A selection is whole-measure only when it starts at position 0 and ends at the end-of-measure
  // mark.
  if (region.GetStartMeasurePos() != 0 || region.GetEndMeasurePos() != FCMusicRegion::kEndOfMeasure) {
    mUI->ShowErrorC("Partial region selections are not allowed for this task. Please select full measures and try again.",
                    "Partial Measure Region");
    return false;
  }
  // The splitting tasks take one source staff, and every other task needs at least two staves.
  const bool oneStaff =
      mTaskID == kSplit || mTaskID == kSplitFromLayers || mTaskID == kAutoSplit || mTaskID == kSplitFromVoices;
  // Slots 3 to 5, for example, give 5 - 3 + 1 = 3 staves.
  const int32_t staves = region.GetEndSlot() - region.GetStartSlot() + 1;
  if (oneStaff && staves != 1) {
    mUI->ShowErrorC("Please select only the source staff for this task.", "Single Staff Selection Required");
    return false;
  }
  if (!oneStaff && staves < 2) {
    mUI->ShowErrorC("Two or more staves must be selected for this task. Please select multiple staves and try again.",
                    "Multiple Staves Required");
    return false;
  }
  switch (mTaskID) {
    case kMerge:
      return ConfirmPartWork(mUI, "merge", "Merge in a Part?");
    case kSplit: {
      if (!ConfirmPartWork(mUI, "split", "Split in a Part?")) return false;
      // The choices shown, not yet stored.
      const FCTrelliqTaskControls& c = mControls;
      // This handler is built only to run the check with the shown options, and it is dropped
      // afterwards.
      FCSplitStavesHandler split(GetPopupTableValue(c.popup1, kSplitModeRows), IsBoxChecked(c.check1),
                                 GetPopupTableValue(c.popup2, kSplitDirectionRows),
                                 GetPopupTableValue(c.popup3, kSimplificationRows));
      // With ask on, the handler can put its questions through mUI. Its message is shown only when
      // it left one.
      if (split.Check(&region, true, mUI)) return true;
      ShowFailure(mUI, split.GetMessageText(), split.GetCaption());
      return false;
    }
    // The other tasks check nothing more here, and the swap checks its locked cells only in
    // Execute.
    default:
      return true;
  }
}

// Each case builds its handler from the stored settings and ends with that handler's success as
// the result.
bool FCStavesBlockHandler::Execute() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  switch (mTaskID) {
    case kMerge: {
      // Tied notes are merged by a host command that only the host's edit block can take back.
      if (GetSettingInt(TrelliqSetting::StavesMergeMode) == kTiedNotesMode && LacksEditBlock()) return false;
      FCMergeStavesHandler merge;
      if (!merge.Merge()) {
        ShowFailure(mUI, merge.GetMessageText(), merge.GetCaption());
        return false;
      }
      // Respacing follows only a successful merge, and only when the setting asks for it.
      if (GetSettingBool(TrelliqSetting::RespaceIfNecessary)) RespaceSelectedMeasures();
      return true;
    }
    case kSplit: {
      FCSplitStavesHandler split(GetSettingInt(TrelliqSetting::StavesSplitMode),
                                 GetSettingBool(TrelliqSetting::StavesSplitSingleUnisons),
                                 GetSettingInt(TrelliqSetting::StavesSplitDirection),
                                 GetSettingInt(TrelliqSetting::StavesSplitSimplification));
      // Check must run on this same object before Split, because it gathers the chord statistics
      // and the checked layers that Split uses. With ask off it shows no question and lets music
      // on the destination staves stand.
      return split.Check(&region, false, mUI) && split.Split(&region);
    }
    case kAutoSplit: {
      FCStaffAutoSplitter splitter;
      // The auto splitter reads its options from the stored chord-split settings, not from this
      // dialog.
      if (splitter.Run(&region)) return true;
      ShowFailure(mUI, splitter.GetMessageText(), splitter.GetCaption());
      return false;
    }
    case kSplitFromLayers: {
      FCStavesFromLayersHandler fromLayers;
      if (fromLayers.Run(&region)) return true;
      ShowFailure(mUI, fromLayers.GetMessageText(), fromLayers.GetCaption());
      return false;
    }
    case kSplitFromVoices: {
      FCStavesFromVoicesHandler fromVoices;
      // Nothing is changed unless the check passes.
      if (!fromVoices.Check(&region)) {
        ShowFailure(mUI, fromVoices.GetMessageText(), fromVoices.GetCaption());
        return false;
      }
      bool ok = fromVoices.CopyToPartner(&region);
      // Each step runs only when every step before it succeeded.
      ok = ok && fromVoices.KeepVoiceOne(&region);
      ok = ok && fromVoices.KeepVoiceTwo(&region);
      // The region is set back as the host's selection whether or not the steps succeeded.
      region.SetAsHostSelection();
      return ok;
    }
    case kMergeToLayers: {
      FCStavesToLayersHandler toLayers;
      if (toLayers.Run()) return true;
      ShowFailure(mUI, toLayers.GetMessageText(), toLayers.GetCaption());
      return false;
    }
    case kSwap: {
      FCString message;
      FCString caption;
      // A locked cell in any selected slot stops the swap before any edit is made.
      if (!CheckCellsUnlocked(&region, region.GetStartSlot(), region.GetEndSlot(), &message, &caption)) {
        ShowFailure(mUI, &message, &caption);
        return false;
      }
      // The swap inserts clips, which only the host's edit block can take back.
      if (LacksEditBlock()) return false;
      FCStavesSwapper swapper;
      return swapper.Swap();
    }
    default:
      // An unknown task ID does nothing and reports failure.
      return false;
  }
}
