#include "fcmanualeditsblockhandler.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "fccell.h"
#include "fcmeasure.h"
#include "fcmeasurenumberregion.h"
#include "fcmusicregion.h"
#include "fcpart.h"
#include "fcseparatemeasurenumber.h"
#include "fcstaff.h"
#include "hostbinding.h"
#include "ostreltasks.h"

namespace {

// Where the search for the highest and the lowest offset starts.
constexpr int16_t kLowestStart = -10000;
constexpr int16_t kHighestStart = 10000;
// Staff flag: the staff shows no measure numbers of its own.
constexpr uint16_t kStaffHidesNumbers = 0x0400;
// Measure flag set where a hand-placed number was made.
constexpr uint16_t kMeasureHasPlacedNumber = 0x0400;

int32_t SlotStaff(const FCMusicRegion* selection, int32_t slot) {
  return FX_SlotToInst(static_cast<int16_t>(slot), selection->GetStartContext());
}

// The hand-placed numbers of one staff's measures first to last, one collection a measure.
using StaffNumbers = std::vector<std::unique_ptr<FCSeparateMeasureNumbers>>;

StaffNumbers LoadStaffNumbers(int32_t first, int32_t last, int32_t staff) {
  StaffNumbers cells;
  for (int32_t m = first; m <= last; ++m) {
    FCCell cell(m, staff);
    cells.push_back(std::make_unique<FCSeparateMeasureNumbers>());
    cells.back()->LoadAllInCell(&cell);
  }
  return cells;
}

bool HasNumberOf(const FCSeparateMeasureNumbers& cell, uint16_t region) {
  for (int32_t i = 0; i < cell.GetCount(); ++i) {
    if (cell.GetItemAt(i)->GetRegionNumber() == region) return true;
  }
  return false;
}

// Visits the region's numbers among the cells (of the measures from firstMeasure on) in the
// measures the region holds: one left in a measure its region no longer holds shows nothing.
// false from the visitor stops the walk and is the result.
template <typename Visit>
bool ForEachNumberOf(const StaffNumbers& cells, int32_t firstMeasure, const FCMeasureNumberRegion& region,
                     Visit visit) {
  for (size_t k = 0; k < cells.size(); ++k) {
    if (!region.IsMeasureIncluded(firstMeasure + static_cast<int32_t>(k))) continue;
    for (int32_t i = 0; i < cells[k]->GetCount(); ++i) {
      FCSeparateMeasureNumber* number = cells[k]->GetItemAt(i);
      if (number->GetRegionNumber() == region.GetRegionNumber() && !visit(number)) return false;
    }
  }
  return true;
}

// Each of the region's numbers among the cells takes the best vertical offset of them; false
// when a save is refused. found reports whether the region has any there.
bool AlignRegion(const StaffNumbers& cells, int32_t firstMeasure, const FCMeasureNumberRegion& region, bool toTop,
                 bool* found) {
  int16_t best = toTop ? kLowestStart : kHighestStart;
  *found = false;
  ForEachNumberOf(cells, firstMeasure, region, [&](const FCSeparateMeasureNumber* number) {
    *found = true;
    best = toTop ? std::max(best, number->GetVerticalOffset()) : std::min(best, number->GetVerticalOffset());
    return true;
  });
  if (!*found) return true;
  return ForEachNumberOf(cells, firstMeasure, region, [best](FCSeparateMeasureNumber* number) {
    number->SetVerticalOffset(best);
    return number->Save();
  });
}

// Visits every cell of the selection, staff slot by staff slot and measure by measure, with its
// hand-placed numbers loaded; false from the visitor stops the walk and is the result.
template <typename Visit>
bool ForEachSelectedCell(const FCMusicRegion* selection, Visit visit) {
  for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); ++slot) {
    const int32_t staff = SlotStaff(selection, slot);
    for (int32_t m = selection->GetStartMeasure(); m <= selection->GetEndMeasure(); ++m) {
      FCCell cell(m, staff);
      FCSeparateMeasureNumbers numbers;
      numbers.LoadAllInCell(&cell);
      if (!visit(&numbers)) return false;
    }
  }
  return true;
}

}  // namespace

bool FCManualEditsBlockHandler::Execute() {
  FCMusicRegion selection;
  if (!selection.SetCurrentSelection()) return false;
  switch (GetTaskID()) {
    case kTaskRemovePositioning: return RemovePositioning(&selection);
    case kTaskResetDefaults: return ResetDefaults(&selection);
    case kTaskAlignToTop: return AlignManualEdits(&selection, true);
    case kTaskAlignToBottom: return AlignManualEdits(&selection, false);
    default: return false;
  }
}

bool FCManualEditsBlockHandler::RemovePositioning(FCMusicRegion* selection) {
  bool any = false;
  const bool written = ForEachSelectedCell(selection, [&any](FCSeparateMeasureNumbers* numbers) {
    any = any || numbers->GetCount() > 0;
    for (int32_t i = numbers->GetCount() - 1; i >= 0; --i) {
      FCSeparateMeasureNumber* number = numbers->GetItemAt(i);
      if (!number->ForcesVisibility()) {
        if (!number->DeleteData()) return false;
        continue;
      }
      number->SetHorizontalOffset(0);
      number->SetVerticalOffset(0);
      if (!number->Save()) return false;
    }
    return true;
  });
  return written && any;
}

bool FCManualEditsBlockHandler::ResetDefaults(FCMusicRegion* selection) {
  bool any = false;
  const bool written = ForEachSelectedCell(selection, [&any](FCSeparateMeasureNumbers* numbers) {
    any = any || numbers->GetCount() > 0;
    for (int32_t i = numbers->GetCount() - 1; i >= 0; --i) {
      if (!numbers->GetItemAt(i)->DeleteData()) return false;
    }
    return true;
  });
  return written && any;
}

bool FCManualEditsBlockHandler::AlignManualEdits(FCMusicRegion* selection, bool toTop) {
  FCMeasureNumberRegions regions;
  if (regions.LoadAll() == 0) return false;
  bool changed = false;
  // Each staff's cells are read once for all regions; regions and staves are aligned apart.
  const int32_t first = selection->GetStartMeasure();
  for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); ++slot) {
    const StaffNumbers cells = LoadStaffNumbers(first, selection->GetEndMeasure(), SlotStaff(selection, slot));
    for (int32_t r = 0; r < regions.GetCount(); ++r) {
      bool found = false;
      if (!AlignRegion(cells, first, *regions.GetItemAt(r), toTop, &found)) return false;
      changed = changed || found;
    }
  }
  return changed;
}

bool FCPositionsBlockHandler::Execute() {
  FCMusicRegion selection;
  if (!selection.SetCurrentSelection()) return false;
  switch (GetTaskID()) {
    case kTaskAlignAllToTop: return AlignAllNumbers(&selection, true);
    case kTaskAlignAllToBottom: return AlignAllNumbers(&selection, false);
    default: return false;
  }
}

bool FCPositionsBlockHandler::AlignAllNumbers(FCMusicRegion* selection, bool toTop) {
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  const bool partInView = FCPart(-1).GetID() != 0;
  for (int32_t r = 0; r < regions.GetCount(); ++r) {
    FCMeasureNumberRegion* region = regions.GetItemAt(r);
    const uint16_t regionNumber = region->GetRegionNumber();
    const bool parts = partInView && region->HasViewBlocks() &&
                       (region->GetRegionFlags() & FCMeasureNumberRegion::kPartsUseScoreView) == 0;
    // A region's numbers are only in the measures it holds: the selected measures outside it
    // are neither looked at nor given one.
    const int32_t first = std::max<int32_t>(selection->GetStartMeasure(), region->GetStartMeasure());
    const int32_t last = std::min<int32_t>(selection->GetEndMeasure(), region->GetEndMeasure());
    if (first > last) continue;
    for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); ++slot) {
      const int32_t staffId = SlotStaff(selection, slot);
      FCStaff staff;
      if (!staff.LoadItem(static_cast<uint16_t>(staffId))) continue;
      const bool takesPart = (*staff.GetStaffFlagsPtr() & kStaffHidesNumbers) == 0 ||
                             (slot == selection->GetStartSlot() && region->GetTopStaffFlag(parts)) ||
                             (slot == selection->GetEndSlot() && region->GetBottomStaffFlag(parts));
      if (!takesPart) continue;
      const StaffNumbers cells = LoadStaffNumbers(first, last, staffId);
      if (std::none_of(cells.begin(), cells.end(), [regionNumber](const auto& cell) {
            return HasNumberOf(*cell, regionNumber);
          })) {
        continue;
      }
      for (int32_t m = first; m <= last; ++m) {
        if (HasNumberOf(*cells[static_cast<size_t>(m - first)], regionNumber)) continue;
        FCCell cell(m, staffId);
        FCSeparateMeasureNumber number;
        number.SetCell(&cell);
        number.SetRegionNumber(regionNumber);
        FCMeasure measure;
        if (!number.SaveNew() || !measure.LoadItem(static_cast<uint16_t>(m))) return false;
        measure.SetFlagsA(measure.GetFlagsA() | kMeasureHasPlacedNumber);
        if (!measure.Save()) return false;
      }
    }
  }
  return AlignManualEdits(selection, toTop);
}
