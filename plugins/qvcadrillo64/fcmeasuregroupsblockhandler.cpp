/*
 * Handles the three measure-group tasks: merging the selection into one measure, merging it
 * repeatedly in groups of a fixed size, and setting time signatures from a typed pattern. Per
 * task, matching switches lay out the generic controls, fill them from gCadrilloOptions and store
 * them back. Validate reads the controls and the host selection to stop a run with an error box,
 * and Execute then does the work on the selection. CheckMergeRegion is the gate both merges share:
 * composite signatures, overfilled layers and differing key signatures each stop a group.
 * RepeatedMerge walks its groups from the end of the region back to its start.
 */
#include "fcmeasuregroupsblockhandler.h"

#include <vector>

#include "cadrillosettings.h"
#include "fccell.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcframeloadhold.h"
#include "fckeysignature.h"
#include "fcmeasure.h"
#include "fcmeasuremerger.h"
#include "fcmusicregion.h"
#include "fcrespace.h"
#include "fctaskcontrolinfo.h"
#include "fctimesignature.h"
#include "fctimesigsetter.h"
#include "fcui.h"
#include "hostbinding.h"

namespace {

enum MeasureGroupsTask : int32_t { kMerge = 1401, kRepeatedMerge = 1402, kSetTimeSignature = 1403 };

// Each row pairs the value stored in the options with its caption; the option holds the value, so
// choosing "4 measures" stores 4 in measGroupRepeatedMergeCount.
constexpr FCPopupTableRow kTimeSigStyleRows[] = {
    {0, "Traditional"}, {1, "Composite (grouped)"}, {2, "Composite (ungrouped)"}};
constexpr FCPopupTableRow kGroupSizeRows[] = {{2, "2 measures"}, {3, "3 measures"}, {4, "4 measures"}, {5, "5 measures"}};
constexpr FCPopupTableRow kMismatchRows[] = {
    {0, "No Processing"}, {1, "Process Valid Groups Only"}, {2, "Process Valid Groups (silent)"}};
constexpr FCPopupTableRow kDenominatorRows[] = {{2, "2"}, {4, "4"}, {8, "8"}, {16, "16"}, {32, "32"}};

// Only modes 0 and 1 are named; mode 2 ("silent") is neither, so it skips bad groups like mode 1
// but never shows the skipped-groups report.
enum MismatchMode : int32_t { kNoProcessing = 0, kReportSkipped = 1 };

constexpr int32_t kGroupsBelow = FCTaskControlInfo::kNextRow;
constexpr int32_t kSameRow = FCTaskControlInfo::kSameRow;

// A validation pattern is read with these, whatever the options say.
constexpr int32_t kValidationDenominator = 4;

void SetCaption(FCControl* control, const char* text) {
  FCString string;
  string.SetCStr(text);
  control->SetText(&string);
}

// A labelled popup filled from its table, the option's row selected.
template <size_t N>
void SetupPopup(FCControl* label, const char* caption, FCCtrlPopup* popup, const FCPopupTableRow (&rows)[N],
                int32_t current) {
  SetCaption(label, caption);
  FillPopupFromTable(popup, rows, current);
}

void SetupCheck(FCCtrlCheckbox* check, const char* caption, bool on) {
  SetCaption(check, caption);
  check->SetCheck(on ? 1 : 0);
}

// The copy becomes the region over every staff of the document.
void WidenedCopy(const FCMusicRegion* region, FCMusicRegion* copy) {
  copy->SetRegion(region);
  // The merge and the rebeam therefore act on every staff, whatever staves the user selected.
  WidenToAllStaves(copy);
}

void ShowErrorIf(FCUI* ui, const char* message, const char* caption) {
  // RepeatedMerge checks its groups with a null UI, so a failing group is then only counted as
  // skipped, with no error box.
  if (ui) ui->ShowErrorC(message, caption);
}

// The longest layer of the staff in the measure, in EDUs.
int32_t LongestLayer(int16_t staff, int32_t measure) {
  int32_t longest = 0;
  const int16_t slot = static_cast<int16_t>(FX_InstToSlot(staff, 0));
  const int32_t layers = FX_GetMaxLayers();
  for (int32_t layer = 0; layer < layers; ++layer) {
    // A layer that yields no frame is passed over; each frame that loads is freed right after its
    // duration is read, e.g. layers of 3072 and 4096 give 4096.
    void* frame = FX_LoadTGF(0, slot, static_cast<int16_t>(measure), static_cast<int16_t>(layer), 1);
    if (!frame) continue;
    const int32_t duration = FX_GetTGFDuration(frame);
    FX_FreeTGF(frame);
    if (duration > longest) longest = duration;
  }
  return longest;
}

bool IsComposite(const FCTimeSignature* signature) {
  // Either a composite top or a composite bottom makes the signature composite.
  return signature && (signature->GetCompositeBottom() || signature->GetCompositeTop());
}

bool IsCurrentDocument(const FCMusicRegion* region) {
  // Host selection is moved only when the region belongs to the document the host has current.
  return region->GetDocumentID() == FX_GetCurrentEnigmaDocument();
}

}  // namespace

// Each info gives x, width and y; kSameRow puts a popup to the right of its label, e.g. Repeated
// Merge's "Group by:" at x 0 width 40 and its popup at x 40.
void FCMeasureGroupsBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  const FCMeterTaskControls& c = mControls;
  switch (GetTaskID()) {
    case kMerge:
      infos->AddInfo(c.static103, 0, 80, 5);
      infos->AddInfo(c.popup104, 0, 80, kGroupsBelow);
      infos->AddInfo(c.check106, 0, 100, 40);
      break;
    case kRepeatedMerge:
      infos->AddInfo(c.static103, 0, 40, 5);
      infos->AddInfo(c.popup104, 40, 40, kSameRow);
      infos->AddInfo(c.static105, 0, 80, 25);
      infos->AddInfo(c.popup110, 0, 80, kGroupsBelow);
      infos->AddInfo(c.static111, 0, 100, 55);
      infos->AddInfo(c.popup112, 0, 100, kGroupsBelow);
      infos->AddInfo(c.check106, 0, 100, 90);
      break;
    case kSetTimeSignature:
      infos->AddInfo(c.static103, 0, 55, 10);
      infos->AddInfo(c.popup104, 55, 30, kSameRow);
      infos->AddInfo(c.check106, 0, 100, 34);
      infos->AddInfo(c.check107, 0, 100, 48);
      infos->AddInfo(c.check108, 0, 100, 62);
      infos->AddInfo(c.static105, 0, 80, 80);
      infos->AddInfo(c.edit115, 0, 100, kGroupsBelow);
      break;
    default:
      break;
  }
}

void FCMeasureGroupsBlockHandler::SetupControls() {
  const FCMeterTaskControls& c = mControls;
  const CadrilloOptions& o = gCadrilloOptions;
  switch (GetTaskID()) {
    case kMerge:
      SetupPopup(c.static103, "Time Signature Style:", c.popup104, kTimeSigStyleRows, o.measGroupMergeTimeSig);
      SetupCheck(c.check106, "Preserve Stem Directions", o.measGroupMergePreserveStems);
      break;
    case kRepeatedMerge:
      SetupPopup(c.static103, "Group by:", c.popup104, kGroupSizeRows, o.measGroupRepeatedMergeCount);
      // Both merge tasks share measGroupMergeTimeSig and measGroupMergePreserveStems, so a style
      // chosen for one shows up in the other.
      SetupPopup(c.static105, "Time Signature Style:", c.popup110, kTimeSigStyleRows, o.measGroupMergeTimeSig);
      SetupPopup(c.static111, "Mismatched Groups:", c.popup112, kMismatchRows, o.measGroupRepeatedMergeMismatchActions);
      SetupCheck(c.check106, "Preserve Stem Directions", o.measGroupMergePreserveStems);
      break;
    case kSetTimeSignature:
      SetupPopup(c.static103, "Default Denominator:", c.popup104, kDenominatorRows, o.measGroupSetDefaultDenominator);
      SetupCheck(c.check106, "Composite = Beaming", o.measGroupSetCompositeBeaming);
      SetupCheck(c.check107, "Rebeam Existing Notes", o.measGroupSetRebeam);
      SetupCheck(c.check108, "Process Only if Region is Wide Enough", o.measGroupSetOnlyOnFit);
      SetCaption(c.static105, "Time Signature Pattern:");
      c.edit115->SetText(&o.measGroupSetPattern);
      break;
    default:
      break;
  }
}

void FCMeasureGroupsBlockHandler::StoreControls() {
  const FCMeterTaskControls& c = mControls;
  CadrilloOptions& o = gCadrilloOptions;
  switch (GetTaskID()) {
    case kMerge:
      o.measGroupMergeTimeSig = GetPopupTableValue(c.popup104, kTimeSigStyleRows);
      o.measGroupMergePreserveStems = c.check106->GetCheck() != 0;
      break;
    case kRepeatedMerge:
      o.measGroupRepeatedMergeCount = GetPopupTableValue(c.popup104, kGroupSizeRows);
      o.measGroupMergeTimeSig = GetPopupTableValue(c.popup110, kTimeSigStyleRows);
      o.measGroupRepeatedMergeMismatchActions = GetPopupTableValue(c.popup112, kMismatchRows);
      o.measGroupMergePreserveStems = c.check106->GetCheck() != 0;
      break;
    case kSetTimeSignature:
      o.measGroupSetDefaultDenominator = GetPopupTableValue(c.popup104, kDenominatorRows);
      o.measGroupSetCompositeBeaming = c.check106->GetCheck() != 0;
      o.measGroupSetRebeam = c.check107->GetCheck() != 0;
      o.measGroupSetOnlyOnFit = c.check108->GetCheck() != 0;
      c.edit115->GetText(&o.measGroupSetPattern);
      break;
    default:
      break;
  }
}

bool FCMeasureGroupsBlockHandler::CheckMergeRegion(const FCMusicRegion* region, FCUI* ui, FCMeasureMerger* merger) {
  FCMusicRegion copy;
  WidenedCopy(region, &copy);
  std::vector<int16_t> staves;
  for (int32_t slot = copy.GetStartSlot(); slot <= copy.GetEndSlot(); ++slot) {
    // The staff list is built once from the widened copy's slots and reused for every measure of
    // the region.
    staves.push_back(FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(slot), copy.GetStartContext()));
  }
  uint16_t key = 0;
  for (int32_t m = copy.GetStartMeasure(); m <= copy.GetEndMeasure(); ++m) {
    FCMeasure measure;
    measure.LoadItem(static_cast<uint16_t>(m));
    bool composite = IsComposite(measure.GetTimeSignature());
    // The staff loop ends at the first composite it finds, and a measure whose own signature is
    // composite skips it entirely.
    for (size_t i = 0; i < staves.size() && !composite; ++i) {
      // A staff's own signature joins the merge too.
      FCCell cell(m, staves[i]);
      FCTimeSignature own;
      // With a merger, MayHoldRecords rules out cells that cannot hold an independent detail
      // before any load; without one, every cell is loaded.
      composite = (!merger || merger->MayHoldRecords(FCIndependentCellDetail(), m, staves[i])) &&
                  cell.HasIndependentSignatureDetail() && cell.LoadIndependentTimeSignature(&own) && IsComposite(&own);
    }
    if (composite) {
      ShowErrorIf(ui, "The selected region contains measures with composite time signatures. They can't be merged.",
                  "Composite Measures");
      return false;
    }
    for (const int16_t staff : staves) {
      // The merger that is to merge the run keeps the cells it reads here.
      int32_t longest = merger ? merger->GetLongestLayer(m, staff) : -1;
      // A negative answer from the merger, or having no merger, falls back to reading each layer's
      // frame directly.
      if (longest < 0) longest = LongestLayer(staff, m);
      // A staff with its own time signature is measured by it.
      const int32_t duration =
          merger ? merger->GetStaffDuration(m, staff) : FX_GetMeasureDuration(staff, static_cast<int16_t>(m));
      // Only overfilling fails: a longest layer shorter than the staff's duration passes.
      if (longest > duration) {
        ShowErrorIf(ui, "The contents is overfilled in a measure within the region span. Please correct and try again.",
                    "Overfilled Measure");
        return false;
      }
    }
    // A measure with no key signature counts as key 0; the first measure sets the key every later
    // one must match.
    const uint16_t measureKey = measure.GetKeySignature() ? measure.GetKeySignature()->GetKeyCode() : 0;
    if (m == copy.GetStartMeasure()) {
      key = measureKey;
    } else if (measureKey != key) {
      ShowErrorIf(ui, "The key signature is different within the region that should be merged. Please correct and try again.",
                  "Key Signature Mismatch");
      return false;
    }
  }
  return true;
}

bool FCMeasureGroupsBlockHandler::MergeSelection(FCMusicRegion* region, FCMeasureMerger* merger) {
  // An empty region, or one longer than kMaxMeasures, fails before anything is read.
  if (region->IsEmpty() || region->GetMeasureCount() > FCMeasureMerger::kMaxMeasures) return false;
  FCMusicRegion copy;
  WidenedCopy(region, &copy);
  // A single measure leaves nothing to merge, so it fails too.
  if (copy.GetMeasureCount() < 2) return false;
  bool merged = false;
  {
    FCMeasureMerger local;
    // The local merger is used only when the caller passes none; its scope ends before the
    // selection is changed.
    merged = (merger ? merger : &local)->Merge(&copy);
  }
  if (merged) {
    // After a merge the region shrinks to its first measure, the one the merged contents now fill.
    region->SetEndMeasure(region->GetStartMeasure());
    if (IsCurrentDocument(region)) region->SetAsHostSelection();
  }
  return merged;
}

bool FCMeasureGroupsBlockHandler::RepeatedMerge(FCMusicRegion* region) {
  // Reset on every run; Execute reads the count afterwards for its report.
  mSkippedGroups = 0;
  if (region->IsEmpty()) return false;
  const int32_t size = gCadrilloOptions.measGroupRepeatedMergeCount;
  // A group size under 2 would merge nothing, so the run fails.
  if (size < 2) return false;
  const int32_t start = region->GetStartMeasure();
  bool mergedAny = false;
  // The groups merge from the last one back: the cells of a group keep the records the index
  // found in them until that group merges.
  cadrillo::CellRecordIndex records;
  // Only whole groups are taken: for measures 1 to 10 and size 3, k runs 2, 1, 0 giving groups
  // 7-9, 4-6 and 1-3, and measure 10 is left alone.
  for (int32_t k = region->GetMeasureCount() / size - 1; k >= 0; --k) {
    FCMusicRegion group;
    group.SetRegion(region);
    group.SetStartMeasure(static_cast<int16_t>(start + k * size));
    group.SetEndMeasure(static_cast<int16_t>(start + k * size + size - 1));
    // Guards a group that would reach past the region's current end, which shrinks as later groups
    // merge.
    if (group.GetEndMeasure() > region->GetEndMeasure()) continue;
    // One merger reads each cell of the group once, for the checks and for the merge.
    FCMeasureMerger merger;
    merger.SetRecordIndex(&records);
    if (!CheckMergeRegion(&group, nullptr, &merger)) {
      ++mSkippedGroups;
      continue;
    }
    // A group that passed the checks and still did not merge may have changed the document
    // part-way: the whole run fails, so that its edit block is cancelled.
    if (!MergeSelection(&group, &merger)) return false;
    // Each merged group turns size measures into one, so the end moves back by size - 1; in the
    // example above the end goes 10, 8, 6, 4.
    region->SetEndMeasure(static_cast<int16_t>(region->GetEndMeasure() - (size - 1)));
    mergedAny = true;
  }
  if (mergedAny && IsCurrentDocument(region)) region->SetAsHostSelection();
  return mergedAny;
}

bool FCMeasureGroupsBlockHandler::CheckRepeatedMerge(const FCMusicRegion* region, int32_t mismatchMode,
                                                     int32_t groupSize) {
  if (region->IsEmpty()) return false;
  // With any mode but No Processing, bad groups are skipped at run time, so nothing is checked
  // here.
  if (mismatchMode != kNoProcessing) return true;
  // Under No Processing every whole group is checked and the first failure stops the task with its
  // error box; a trailing partial group is never checked, just as RepeatedMerge never merges it.
  for (int32_t first = region->GetStartMeasure(); first + groupSize - 1 <= region->GetEndMeasure(); first += groupSize) {
    FCMusicRegion group;
    group.SetRegion(region);
    group.SetStartMeasure(static_cast<int16_t>(first));
    group.SetEndMeasure(static_cast<int16_t>(first + groupSize - 1));
    if (!CheckMergeRegion(&group, GetUI())) return false;
  }
  return true;
}

bool FCMeasureGroupsBlockHandler::SetTimeSignatures(FCMusicRegion* region) {
  const CadrilloOptions& o = gCadrilloOptions;
  // The setter takes the stored pattern, default denominator and composite-beaming option.
  FCTimeSigSetter setter(&gCadrilloOptions.measGroupSetPattern, o.measGroupSetDefaultDenominator,
                         o.measGroupSetCompositeBeaming);
  const bool set = setter.ApplyToRegion(region);
  // Rebeaming runs only after the setter changed the region and only when "Rebeam Existing Notes"
  // is on.
  if (set && o.measGroupSetRebeam) {
    FCMusicRegion copy;
    WidenedCopy(region, &copy);
    FX_RebeamRegion(copy.GetRecord());
    if (IsCurrentDocument(region)) region->SetAsHostSelection();
  }
  return set;
}

bool FCMeasureGroupsBlockHandler::Validate() {
  const FCMeterTaskControls& c = mControls;
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  switch (GetTaskID()) {
    case kMerge: {
      // An empty selection counts as one measure, so it fails the too-few check below.
      const int32_t count = selection.IsEmpty() ? 1 : selection.GetMeasureCount();
      if (count > FCMeasureMerger::kMaxMeasures) {
        FCString message;
        message.SetCStr("A maximum of ");
        message.AppendInteger(FCMeasureMerger::kMaxMeasures);
        message.AppendCStr(" measures can be merged into one new measure. Please make a smaller selection and try again.");
        FCString caption;
        caption.SetCStr("Too Many Selected Measures");
        GetUI()->ShowError(&message, &caption);
        return false;
      }
      if (count < 2) {
        GetUI()->ShowErrorC("Please select at least 2 measures and try again.", "Too Few Selected Measures");
        return false;
      }
      return CheckMergeRegion(&selection, GetUI());
    }
    case kRepeatedMerge:
      // The mode and group size come from the popups as they stand, not from the stored options.
      return CheckRepeatedMerge(&selection, GetPopupTableValue(c.popup112, kMismatchRows),
                                GetPopupTableValue(c.popup104, kGroupSizeRows));
    case kSetTimeSignature: {
      FCString pattern;
      c.edit115->GetText(&pattern);
      FCTimeSigSetter setter(&pattern, kValidationDenominator, false);
      if (!setter.ValidatePattern(GetUI())) return false;
      const int32_t measures = selection.IsEmpty() ? 0 : selection.GetMeasureCount();
      // With "Process Only if Region is Wide Enough", a pattern of more signatures than selected
      // measures only beeps and stops, e.g. three signatures over two measures; an empty selection
      // counts as 0 measures.
      if (c.check108->GetCheck() != 0 && setter.GetTimeSignatures()->GetCount() > measures) {
        WarningBeep();
        return false;
      }
      return true;
    }
    default:
      return true;
  }
}

bool FCMeasureGroupsBlockHandler::Execute() {
  // The document, its staves and its layer count stay as they are over the run: the host is
  // asked for them once.
  FCFrameLoadHold frameLoadHold;
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  // A merge deletes measures, which only the host's edit block can give back.
  if ((GetTaskID() == kMerge || GetTaskID() == kRepeatedMerge) && LacksEditBlock()) return false;
  bool done = false;
  switch (GetTaskID()) {
    case kMerge:
      done = MergeSelection(&selection);
      break;
    case kRepeatedMerge:
      done = RepeatedMerge(&selection);
      break;
    case kSetTimeSignature:
      // Setting time signatures returns its own result, with no respace or report.
      return SetTimeSignatures(&selection);
    default:
      return false;
  }
  // Respacing covers the selection's own staves (allParts false), and only after a merge that
  // succeeded.
  if (done && gCadrilloOptions.respaceIfNecessary) RespaceRegion(false, &selection);
  // The report shows only in mode 1 and only when CheckMergeRegion rejected at least one group; it
  // is shown even when no group merged.
  if (GetTaskID() == kRepeatedMerge && mSkippedGroups >= 1 &&
      gCadrilloOptions.measGroupRepeatedMergeMismatchActions == kReportSkipped) {
    FCString message;
    message.AppendInteger(mSkippedGroups);
    message.AppendCStr(" group(s) contained contents that prevented them from being merges.");
    FCString caption;
    caption.SetCStr("Non-merged Groups");
    GetUI()->ShowInfo(&message, &caption);
  }
  return done;
}
