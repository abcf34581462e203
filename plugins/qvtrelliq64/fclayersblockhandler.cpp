/*
 * Turns each Layers task into dialog controls, checks on the selection and a run over the current
 * selection. RegisterControls places the controls each task uses. SetupControls fills them from
 * the saved settings, and StoreControls writes them back to the same settings. Execute reads only
 * those settings, so a choice takes effect once it has been stored. Validate rejects a partial or
 * empty selection and wrong layer marks before anything runs. Execute hands the region to
 * FCLayerToolkit or to a merge or split processor; a move that keeps only non-conflicting measures
 * is cut into runs of free measures, each sent through the toolkit on its own.
 */
#include "fclayersblockhandler.h"

#include <utility>
#include <vector>

#include "fcbytes.h"
#include "fccell.h"
#include "fcclefdef.h"
#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcentryframe.h"
#include "fcframeloadhold.h"
#include "fcmergelayersprocessor.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcsplitlayerprocessor.h"
#include "fcsplitvoicesprocessor.h"
#include "fcstaff.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fctaskwindow.h"
#include "fcui.h"
#include "hostbinding.h"
#include "trelliqsettings.h"

namespace {

// The task IDs that every method matches mTaskID against. kExpressionMerge has no case in the
// control methods, so it shows no controls. An ID outside this list registers and fills nothing
// and makes Execute return false.
enum LayersTask : int32_t {
  kCopy = 1001,
  kMove = 1002,
  kSwapLayers = 1003,
  kRemove = 1004,
  kMergeLayers = 1005,
  kSplitLayers = 1006,
  kExpressionMerge = 1007,
  kKeep = 1009,
  kSplitLayersFromVoices = 1010,
};

// Rows for layers 1 to 4. The stored setting is the row's value, which is the layer number itself,
// not the row's position in the popup.
constexpr FCPopupTableRow kLayerRows[] = {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}};

// The popup lists kNonConflicting first, so row order and values differ. The value, not the row
// index, is what gets stored and later read by Execute.
enum ExistingContents : int32_t { kDontMove = 0, kAlwaysOverwrite = 1, kNonConflicting = 2 };
constexpr FCPopupTableRow kExistingContentsRows[] = {
    {kNonConflicting, "Move only non-conflicting measures"},
    {kDontMove, "Don't move anything on conflict"},
    {kAlwaysOverwrite, "Always overwrite"},
};

// The row below the previous control.
constexpr int32_t kLayersBelow = -1;
// Layers 1 to 4, which Keep removes unless they are kept.
constexpr int32_t kFirstFourLayersMask = 15;

}  // namespace

// Passing kLayersBelow as the row puts a popup or list under the control registered just before
// it. Copy and Move share the two layer popups and differ only in the controls below them.
void FCLayersBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  const FCTrelliqTaskControls& c = mControls;
  switch (mTaskID) {
    case kCopy:
    case kMove:
      infos->AddInfo(c.label1, 0, 30, 10);
      infos->AddInfo(c.popup1, 0, 30, kLayersBelow);
      infos->AddInfo(c.label2, 40, 30, 10);
      infos->AddInfo(c.popup2, 40, 30, kLayersBelow);
      if (mTaskID == kCopy) {
        infos->AddInfo(c.check1, 0, 70, 40);
        infos->AddInfo(c.check2, 0, 70, 50);
      } else {
        infos->AddInfo(c.label3, 0, 80, 40);
        infos->AddInfo(c.popup3, 0, 80, kLayersBelow);
      }
      break;
    case kSwapLayers:
      infos->AddInfo(c.label1, 0, 60, 10);
      infos->AddInfo(c.layerList, 0, 50, kLayersBelow);
      break;
    case kRemove:
    case kKeep:
      infos->AddInfo(c.label1, 0, 50, 10);
      infos->AddInfo(c.layerList, 0, 50, kLayersBelow);
      infos->AddInfo(c.check1, 0, 80, 70);
      break;
    case kMergeLayers:
      infos->AddInfo(c.check1, 0, 80, 5);
      infos->AddInfo(c.check2, 0, 80, 15);
      break;
    case kSplitLayers:
      infos->AddInfo(c.check1, 0, 80, 10);
      infos->AddInfo(c.check2, 0, 80, 20);
      infos->AddInfo(c.check3, 0, 80, 30);
      break;
    case kSplitLayersFromVoices:
      infos->AddInfo(c.check1, 0, 80, 10);
      break;
    default:
      break;
  }
}

// Each case reads the same settings that StoreControls writes for that task, so the dialog reopens
// with the last stored choices. Swap, Remove and Keep keep their layer marks as a bit mask in one
// integer setting, with bit 0 standing for layer 1.
void FCLayersBlockHandler::SetupControls() {
  const FCTrelliqTaskControls& c = mControls;
  switch (mTaskID) {
    case kCopy:
      SetControlCaption(c.label1, "From layer:");
      FillPopupFromTable(c.popup1, kLayerRows, GetSettingInt(TrelliqSetting::LayersCopySource));
      SetControlCaption(c.label2, "To layer:");
      FillPopupFromTable(c.popup2, kLayerRows, GetSettingInt(TrelliqSetting::LayersCopyDestination));
      SetControlCaption(c.check1, "Overwrite existing contents");
      SetBoxChecked(c.check1, GetSettingBool(TrelliqSetting::LayersCopyOverwrite));
      SetControlCaption(c.check2, "Copy layer-assigned expressions");
      SetBoxChecked(c.check2, GetSettingBool(TrelliqSetting::LayersCopyExpressions));
      break;
    case kMove:
      SetControlCaption(c.label1, "From layer:");
      FillPopupFromTable(c.popup1, kLayerRows, GetSettingInt(TrelliqSetting::LayersMoveSource));
      SetControlCaption(c.label2, "To layer:");
      FillPopupFromTable(c.popup2, kLayerRows, GetSettingInt(TrelliqSetting::LayersMoveDestination));
      SetControlCaption(c.label3, "Existing contents:");
      FillPopupFromTable(c.popup3, kExistingContentsRows, GetSettingInt(TrelliqSetting::LayersMoveExistingContents));
      break;
    case kSwapLayers:
      SetControlCaption(c.label1, "Swap contents between:");
      SetLayerChecks(GetSettingInt(TrelliqSetting::LayersSwapLayerList));
      break;
    case kRemove:
      SetControlCaption(c.label1, "Remove:");
      SetLayerChecks(GetSettingInt(TrelliqSetting::LayersRemoveLayerList));
      SetControlCaption(c.check1, "Delete layer-assigned expressions");
      SetBoxChecked(c.check1, GetSettingBool(TrelliqSetting::LayersRemoveExpression));
      break;
    case kKeep:
      SetControlCaption(c.label1, "Keep:");
      SetLayerChecks(GetSettingInt(TrelliqSetting::LayersKeepLayerList));
      SetControlCaption(c.check1, "Delete layer-assigned expressions");
      SetBoxChecked(c.check1, GetSettingBool(TrelliqSetting::LayersKeepExpression));
      break;
    case kMergeLayers:
      SetControlCaption(c.check1, "Remove Unisons");
      SetBoxChecked(c.check1, GetSettingBool(TrelliqSetting::LayersMergeRemoveUnisons));
      SetControlCaption(c.check2, "Center One-Layered Rests");
      SetBoxChecked(c.check2, GetSettingBool(TrelliqSetting::LayersMergeCenter1LayerRests));
      break;
    case kSplitLayers:
      SetControlCaption(c.check1, "Duplicate Unisons");
      SetBoxChecked(c.check1, GetSettingBool(TrelliqSetting::LayersSplitDuplicateUnisons));
      SetControlCaption(c.check2, "Centered Rests");
      SetBoxChecked(c.check2, GetSettingBool(TrelliqSetting::LayersSplitCenterRests));
      SetControlCaption(c.check3, "Simplify Rests");
      SetBoxChecked(c.check3, GetSettingBool(TrelliqSetting::LayersSplitSimplifyRests));
      break;
    case kSplitLayersFromVoices:
      SetControlCaption(c.check1, "Keep Stem Direction");
      SetBoxChecked(c.check1, GetSettingBool(TrelliqSetting::LayersSplitVoicesKeepStemDir));
      break;
    default:
      break;
  }
}

// Must run before Execute, which takes every choice from the settings and never from the controls.
void FCLayersBlockHandler::StoreControls() {
  const FCTrelliqTaskControls& c = mControls;
  switch (mTaskID) {
    case kCopy:
      SetSettingInt(TrelliqSetting::LayersCopySource, GetPopupTableValue(c.popup1, kLayerRows));
      SetSettingInt(TrelliqSetting::LayersCopyDestination, GetPopupTableValue(c.popup2, kLayerRows));
      SetSettingBool(TrelliqSetting::LayersCopyOverwrite, IsBoxChecked(c.check1));
      SetSettingBool(TrelliqSetting::LayersCopyExpressions, IsBoxChecked(c.check2));
      break;
    case kMove:
      SetSettingInt(TrelliqSetting::LayersMoveSource, GetPopupTableValue(c.popup1, kLayerRows));
      SetSettingInt(TrelliqSetting::LayersMoveDestination, GetPopupTableValue(c.popup2, kLayerRows));
      SetSettingInt(TrelliqSetting::LayersMoveExistingContents, GetPopupTableValue(c.popup3, kExistingContentsRows));
      break;
    case kSwapLayers:
      SetSettingInt(TrelliqSetting::LayersSwapLayerList, GetLayerChecks());
      break;
    case kRemove:
      SetSettingInt(TrelliqSetting::LayersRemoveLayerList, GetLayerChecks());
      SetSettingBool(TrelliqSetting::LayersRemoveExpression, IsBoxChecked(c.check1));
      break;
    case kKeep:
      SetSettingInt(TrelliqSetting::LayersKeepLayerList, GetLayerChecks());
      SetSettingBool(TrelliqSetting::LayersKeepExpression, IsBoxChecked(c.check1));
      break;
    case kMergeLayers:
      SetSettingBool(TrelliqSetting::LayersMergeRemoveUnisons, IsBoxChecked(c.check1));
      SetSettingBool(TrelliqSetting::LayersMergeCenter1LayerRests, IsBoxChecked(c.check2));
      break;
    case kSplitLayers:
      SetSettingBool(TrelliqSetting::LayersSplitDuplicateUnisons, IsBoxChecked(c.check1));
      SetSettingBool(TrelliqSetting::LayersSplitCenterRests, IsBoxChecked(c.check2));
      SetSettingBool(TrelliqSetting::LayersSplitSimplifyRests, IsBoxChecked(c.check3));
      break;
    case kSplitLayersFromVoices:
      SetSettingBool(TrelliqSetting::LayersSplitVoicesKeepStemDir, IsBoxChecked(c.check1));
      break;
    default:
      break;
  }
}

bool FCLayersBlockHandler::Validate() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  // Every task except Split Layers and Expression Merge needs whole measures. The region must
  // start at position 0 and end at the largest int32 position of its last measure.
  const bool wholeMeasuresOnly = mTaskID != kSplitLayers && mTaskID != kExpressionMerge;
  if (wholeMeasuresOnly && !region.IsEmpty() &&
      (region.GetStartMeasurePos() != 0 || region.GetEndMeasurePos() != 0x7FFFFFFF)) {
    mUI->ShowErrorC("Partial region selections are not allowed for this task. Please select full measures and try again.",
                    "Partial Measure Region");
    return false;
  }
  // The count is taken for every task, but only Swap, Remove and Keep look at it. These checks
  // come before the empty-region test, so with no selection a wrong layer mark is reported first.
  const int32_t checked = CountCheckedRows(mControls.layerList);
  // SwapLayers acts only on the lowest and highest marked layers, so any count other than two is
  // refused here.
  if (mTaskID == kSwapLayers && checked != 2) {
    mUI->ShowInfoC("Please mark exactly 2 layers that should be swapped.", "Two Layers Required");
    return false;
  }
  if (mTaskID == kRemove && checked == 0) {
    mUI->ShowInfoC("Please mark a layer that should be removed.", "Layer Input Required");
    return false;
  }
  if (mTaskID == kKeep && checked == 0) {
    mUI->ShowInfoC("Please mark at least one layer that should be kept.", "Layer Input Required");
    return false;
  }
  if (region.IsEmpty()) {
    mUI->ShowInfoC("This task requires a selected region. Please select a region in the document and try again.",
                   "No Selected Region");
    return false;
  }
  return true;
}

// Returns true when at least one run moved. It returns false when none moved, or when the toolkit
// reported a failure, which ends the whole move at once. Both layer numbers are checked against
// the host's layer count before anything is loaded.
bool FCLayersBlockHandler::MoveMeasureByMeasure(const FCMusicRegion& region, int32_t source, int32_t destination) {
  const int32_t layers = FCFrameLoadHold::LayerCount();
  if (source < 1 || source > layers || destination < 1 || destination > layers) return false;
  const int16_t first = region.GetStartMeasure();
  const int16_t last = region.GetEndMeasure();
  bool moved = false;
  for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
    const int16_t staff = FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(slot), region.GetStartContext());
    // A measure moves when its destination layer is empty, hidden or not, and neither cell is
    // locked. Runs of such measures move at once, so that a shape whose two ends move stays.
    FCNoteEntryLayer from(static_cast<int16_t>(source - 1), staff, first, last);
    FCNoteEntryLayer to(static_cast<int16_t>(destination - 1), staff, first, last);
    to.SetVisibleOnly(false);
    // A region ending before measure 1, or a layer that fails to load, skips this staff.
    if (last < 1 || !from.Load() || !to.Load()) continue;
    // Frame i stands for measure first + i. A missing destination frame counts as not free.
    auto free = [&](int32_t i) {
      const void* into = to.GetFrame(i);
      const void* out = from.GetFrame(i);
      return into && tgf::EntryCount(into) == 0 && GetRecordWord(into, tgf::kLock) == 0 &&
             !(out && GetRecordWord(out, tgf::kLock) != 0);
    };
    // Consecutive free measures join into one run. With first = 3 and free frames 0, 1 and 3, the
    // runs are (3,4) and (6,6).
    std::vector<std::pair<int16_t, int16_t>> runs;
    for (int32_t i = 0; i < to.GetFrameCount(); ++i) {
      if (!free(i)) continue;
      const auto measure = static_cast<int16_t>(first + i);
      if (!runs.empty() && runs.back().second == measure - 1) {
        runs.back().second = measure;
      } else {
        runs.emplace_back(measure, measure);
      }
    }
    // The frames are freed once the runs are known; for each run, CopyOrMoveStaff loads the layers
    // again.
    from.FreeFrames();
    to.FreeFrames();
    for (const auto& [start, end] : runs) {
      // A region of one slot and one run that takes its other settings from the selection. No
      // overwrite is asked, because each run's destination was found empty.
      FCMusicRegion run;
      run.SetRegion(&region);
      run.SetStartSlot(static_cast<int16_t>(slot));
      run.SetEndSlot(static_cast<int16_t>(slot));
      run.SetStartMeasure(start);
      run.SetEndMeasure(end);
      if (!mToolkit.CopyOrMoveLayer(&run, true, source, destination, false, false, 0)) {
        // A false result with no failure means the toolkit skipped the staff itself, for a
        // conflict or a lock, so the remaining runs still go.
        if (mToolkit.Failed()) return false;
        continue;
      }
      moved = true;
    }
  }
  return moved;
}

bool FCLayersBlockHandler::Merge(FCMusicRegion* region) {
  FCMergeLayersProcessor processor(region);
  if (processor.Process()) return true;
  // The error box shows only when the processor names an overfull measure and a UI exists; every
  // other failure returns false without a message.
  if (processor.GetOverfullMeasure() != 0 && mUI) {
    FCString message;
    message.SetCStr("The layers cannot be merged: a chord in measure ");
    message.AppendInteger(processor.GetOverfullMeasure());
    message.AppendCStr(" would hold more than 12 notes.");
    mUI->ShowErrorC(message.GetCStr(), "Too Many Notes");
  }
  return false;
}

bool FCLayersBlockHandler::Execute() {
  // No layers task changes the host's layers, what it shows or its staves' slots, nor a staff's
  // settings, a clef definition, a key or a time signature.
  FCFrameLoadHold hold;
  FCStaffSpecHold specs;
  FCClefDefHold clefs;
  FCCellSignatureHold signatures;
  FCMusicRegion region;
  region.SetCurrentSelection();
  switch (mTaskID) {
    case kCopy:
      // A destination staff of 0 keeps each slot's own staff, so the copy stays on the same
      // staves.
      return mToolkit.CopyOrMoveLayer(&region, false, GetSettingInt(TrelliqSetting::LayersCopySource),
                                      GetSettingInt(TrelliqSetting::LayersCopyDestination),
                                      GetSettingBool(TrelliqSetting::LayersCopyOverwrite),
                                      GetSettingBool(TrelliqSetting::LayersCopyExpressions), 0);
    case kMove: {
      const int32_t source = GetSettingInt(TrelliqSetting::LayersMoveSource);
      const int32_t destination = GetSettingInt(TrelliqSetting::LayersMoveDestination);
      const int32_t existing = GetSettingInt(TrelliqSetting::LayersMoveExistingContents);
      // Only the non-conflicting choice goes measure by measure. Always overwrite passes overwrite
      // = true. Don't move passes false, under which any staff whose destination holds an entry is
      // left whole.
      if (existing == kNonConflicting) return MoveMeasureByMeasure(region, source, destination);
      return mToolkit.CopyOrMoveLayer(&region, true, source, destination, existing != kDontMove, false, 0);
    }
    case kSwapLayers:
      return FCLayerToolkit::SwapLayers(&region, GetSettingInt(TrelliqSetting::LayersSwapLayerList));
    case kRemove:
      return FCLayerToolkit::RemoveLayers(&region, GetSettingInt(TrelliqSetting::LayersRemoveLayerList),
                                          GetSettingBool(TrelliqSetting::LayersRemoveExpression));
    case kKeep:
      // Keep removes the complement within layers 1 to 4. Keeping layers 1 and 3 (mask 5) gives 15
      // & ~5 = 10, so layers 2 and 4 are removed.
      return FCLayerToolkit::RemoveLayers(&region, kFirstFourLayersMask & ~GetSettingInt(TrelliqSetting::LayersKeepLayerList),
                                          GetSettingBool(TrelliqSetting::LayersKeepExpression));
    case kExpressionMerge:
      return FCLayerToolkit::MergeLayerExpressions(&region);
    case kMergeLayers:
      return Merge(&region);
    case kSplitLayers: {
      FCSplitLayerProcessor processor(&region);
      // Each slot's staff is split in turn. The result reports only whether the processor recorded
      // a failure, not whether any staff changed.
      for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
        processor.SplitStaff(FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(slot), region.GetStartContext()));
      }
      return !processor.Failed();
    }
    case kSplitLayersFromVoices: {
      FCSplitVoicesProcessor processor(&region);
      for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
        processor.SplitStaff(FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(slot), region.GetStartContext()));
      }
      return !processor.Failed();
    }
    default:
      return false;
  }
}
