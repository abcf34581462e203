/*
 * Applies the checked scan findings to the document, respaces the measures that changed, and
 * scrolls the view to a finding. Execute walks the findings list row by row. For each checked
 * finding it reloads the finding's cell and sets the accidental flags, but only on a note whose
 * current pitch text still equals the one recorded at scan time. Each saved cell is recorded once
 * in mChangedCells. A failed save stops the walk and clears every Applied mark and the changed
 * cells. After a successful run with respacing on, the cells are sorted by measure, and each part
 * gets one respace command for every changed measure whose staff it shows.
 */
#include "fcchangecheckedhandler.h"

#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcpart.h"
#include "fcresultdatalist.h"
#include "fcscanfinding.h"
#include "fcstaffsystem.h"
#include "fcstring.h"
#include "fcview.h"
#include "hostbinding.h"

namespace {

// Below this zoom the view shows the finding's whole system first.
constexpr uint16_t kWholeSystemPercent = 151;

// True when the finding lies inside the region. Its staff's slot, taken in the region's start
// context, must be at least 1 and within the region's slots, and its measure must be within the
// region's measures. Its position must not fall before the start position in the start measure,
// nor after the end position in the end measure. Example: for a region of measures 3–5 ending at
// position 480, a finding in measure 5 at 600 is outside, and one in measure 4 at 600 is inside.
bool IsFindingInRegion(const FCScanFinding* finding, const FCMusicRegion* region) {
  const int32_t slot = FX_InstToSlot(static_cast<int16_t>(finding->Staff), region->GetStartContext());
  if (slot < 1 || slot < region->GetStartSlot() || slot > region->GetEndSlot()) return false;
  if (finding->Measure < region->GetStartMeasure() || finding->Measure > region->GetEndMeasure()) return false;
  if (finding->Measure == region->GetStartMeasure() && finding->Position < region->GetStartMeasurePos()) return false;
  return finding->Measure != region->GetEndMeasure() || finding->Position <= region->GetEndMeasurePos();
}

// Loads the systems of the part in view, laying them out once more when the layout is stale.
void LoadFreshSystems(FCStaffSystems* systems) {
  // A system whose first measure is 0 counts as a stale layout. The first such system triggers one
  // layout update and one reload, then the search stops.
  systems->LoadAll();
  for (int32_t i = 0; i < systems->GetCount(); ++i) {
    if (systems->GetItemAt(i)->GetFirstMeasure() != 0) continue;
    FX_UpdateLayout(1, 0);
    systems->LoadAll();
    return;
  }
}

}  // namespace

// Null rows and unchecked rows are not counted; ChangeChecked refuses to run when this gives 0.
int32_t FCChangeCheckedHandler::CountCheckedRows() {
  int32_t count = 0;
  for (int32_t i = 0; i < mFindings->GetRowCount(); ++i) {
    const FCDataListRow* row = mFindings->GetRow(i);
    if (row && row->GetChecked()) ++count;
  }
  return count;
}

// The linear search keeps duplicates out, so a cell holding several changed notes is respaced only
// once.
void FCChangeCheckedHandler::AddChangedCell(int32_t measure, int32_t staff) {
  for (int32_t i = 0; i < mChangedCells.GetCount(); ++i) {
    const FCCell* cell = mChangedCells.GetItemAt(i);
    if (cell->GetMeasure() == measure && cell->GetStaff() == staff) return;
  }
  mChangedCells.Add(new FCCell(measure, staff));
}

bool FCChangeCheckedHandler::Execute() {
  // Reset on each run, so the cells and the failure flag describe only this run.
  mChangedCells.ClearAll();
  mSaveFailed = false;
  bool changed = false;
  // The loop stops right after the first refused save, so no later note is touched.
  for (int32_t i = 0; i < mFindings->GetRowCount() && !mSaveFailed; ++i) {
    const FCDataListRow* row = mFindings->GetRow(i);
    FCScanFinding* finding = FindingOfRow(row);
    if (!row || !row->GetChecked() || !finding) continue;
    // A finding outside the region chosen for this run, or any finding when no region is set, is
    // skipped and keeps its check.
    if (!mRegion || !IsFindingInRegion(finding, mRegion)) continue;
    // Part 0 is made current before the cell is loaded. It is switched back only when SwitchTo
    // reported that it switched.
    FCPart score(0);
    const bool switched = score.SwitchTo();
    FCNoteEntryCell cell(static_cast<int16_t>(finding->Measure), static_cast<int16_t>(finding->Staff));
    cell.SetLayerMode(FCNoteEntryCell::kShownLayers);
    FCNoteEntry* entry = cell.Load() ? cell.FindEntry(finding->EntryNumber) : nullptr;
    // An entry in a locked frame is not edited.
    FCNote* note = entry && !entry->IsInLockedFrame() ? entry->GetItemAt(finding->NoteIndex) : nullptr;
    if (note) {
      FCString now;
      note->CalcPitchText(&now, nullptr);
      // A note edited since the scan is left alone.
      if (now.IsEqual(&finding->NoteText)) {
        // The OR keeps the note's other flags. The accidental is always shown, and the parentheses
        // and added flags follow the finding.
        uint32_t flags = note->GetNoteFlags() | tgf::kAccidentalShown;
        if (finding->Parenthesize) flags |= tgf::kAccidentalInParentheses;
        if (finding->SetFlag2) flags |= tgf::kAccidentalAdded;
        note->SetNoteFlags(flags);
        // A cell with two findings is saved twice but listed once.
        if (cell.Save()) {
          finding->Applied = true;
          AddChangedCell(finding->Measure, finding->Staff);
          changed = true;
        } else {
          mSaveFailed = true;
        }
      }
    }
    if (switched) score.SwitchBack();
  }
  if (mSaveFailed) {
    // The edit block is cancelled: nothing of this run was written (without a block the
    // findings stay listed all the same).
    for (int32_t i = 0; i < mFindings->GetRowCount(); ++i) {
      if (FCScanFinding* finding = FindingOfRow(mFindings->GetRow(i))) finding->Applied = false;
    }
    mChangedCells.ClearAll();
    return false;
  }
  // RespaceCellsOfPart skips runs of cells with equal measures, so it needs this measure order.
  if (changed && mRespace) {
    FCSpacingCellIteratorHandler byMeasure;
    mChangedCells.Sort(&byMeasure);
    RespaceChangedCells();
  }
  return changed;
}

// Each respace replaces the host selection, so the user's selection is captured first and restored
// at the end.
void FCChangeCheckedHandler::RespaceChangedCells() {
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  FCParts parts;
  parts.LoadAll();
  for (int32_t i = 0; i < parts.GetCount(); ++i) {
    FCPart* part = parts.GetItemAt(i);
    const bool switched = part->SwitchTo();
    FCSystemStaves staves;
    staves.LoadAllForItem(0);
    RespaceCellsOfPart(&staves);
    if (switched) part->SwitchBack();
  }
  selection.SetAsHostSelection();
}

void FCChangeCheckedHandler::RespaceCellsOfPart(FCSystemStaves* staves) {
  // The index advances inside the body: by one for a cell whose staff the part does not show, or
  // past every following cell of the same measure after a respace. Example: cells (measure 4,
  // staff 1), (4, 2), (7, 1) in a part showing staff 1 give respaces of measures 4 and 7.
  for (int32_t i = 0; i < mChangedCells.GetCount();) {
    const FCCell* cell = mChangedCells.GetItemAt(i);
    bool shown = false;
    for (int32_t s = 0; s < staves->GetCount() && !shown; ++s) shown = staves->GetItemAt(s)->GetStaff() == cell->GetStaff();
    if (!shown) {
      ++i;
      continue;
    }
    FCMusicRegion region;
    // Starting from the current selection keeps its slots. Only the measure span is narrowed, to
    // the whole of one measure.
    region.SetCurrentSelection();
    region.SetStartMeasure(static_cast<int16_t>(cell->GetMeasure()));
    region.SetEndMeasure(static_cast<int16_t>(cell->GetMeasure()));
    region.SetStartMeasurePos(0);
    region.SetEndMeasurePos(FCMusicRegion::kEndOfMeasure);
    region.SetAsHostSelection();
    FX_ExecuteMenuItem(kRespaceMenuCommand);
    // Each measure once per part.
    const int32_t measure = cell->GetMeasure();
    while (i < mChangedCells.GetCount() && mChangedCells.GetItemAt(i)->GetMeasure() == measure) ++i;
  }
}

// Ties return 0, so the order of cells in one measure is left to the sort.
int32_t FCSpacingCellIteratorHandler::Compare(__FCBase* a, __FCBase* b) {
  const int32_t first = static_cast<FCCell*>(a)->GetMeasure();
  const int32_t second = static_cast<FCCell*>(b)->GetMeasure();
  return first < second ? -1 : first > second ? 1 : 0;
}

// In page view below 151%, the loop finds the system holding mMeasure and scrolls to that system's
// first and last measures, then to mMeasure. Example: with systems starting at 1, 5 and 9 and
// mMeasure 6, the system at 5 ends at 8, so the view scrolls to 5, then 8, then 6.
bool FCViewInDocHandler::Execute() {
  if (IsPageView()) {
    FCStaffSystems systems;
    LoadFreshSystems(&systems);
    if (GetViewPercent() < kWholeSystemPercent) {
      for (int32_t i = 0; i < systems.GetCount(); ++i) {
        FCStaffSystem* system = systems.GetItemAt(i);
        // The search stops at the first system that starts after mMeasure.
        if (system->GetFirstMeasure() > mMeasure) break;
        const int32_t last = system->GetNextSysMeasure() - 1;
        if (last < mMeasure) continue;
        ScrollToMeasure(static_cast<int16_t>(system->GetFirstMeasure()), mStaff);
        ScrollToMeasure(static_cast<int16_t>(last), mStaff);
        break;
      }
    }
  }
  ScrollToMeasure(static_cast<int16_t>(mMeasure), mStaff);
  // False keeps the edit block the view runs in from being kept.
  return false;
}
