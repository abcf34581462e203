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

// The hand-placed numbers of one staff's selected measures, one collection a measure.
using StaffNumbers = std::vector<std::unique_ptr<FCSeparateMeasureNumbers>>;

StaffNumbers LoadStaffNumbers(const FCMusicRegion* selection, int32_t staff) {
  StaffNumbers cells;
  for (int32_t m = selection->GetStartMeasure(); m <= selection->GetEndMeasure(); ++m) {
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

// Each of the cells' numbers of the region takes the best vertical offset of them; false when
// a save is refused. found reports whether the region has any there.
bool AlignRegion(const StaffNumbers& cells, uint16_t region, bool toTop, bool* found) {
  int16_t best = toTop ? kLowestStart : kHighestStart;
  *found = false;
  for (const auto& cell : cells) {
    for (int32_t i = 0; i < cell->GetCount(); ++i) {
      const FCSeparateMeasureNumber* number = cell->GetItemAt(i);
      if (number->GetRegionNumber() != region) continue;
      *found = true;
      best = toTop ? std::max(best, number->GetVerticalOffset()) : std::min(best, number->GetVerticalOffset());
    }
  }
  if (!*found) return true;
  for (const auto& cell : cells) {
    for (int32_t i = 0; i < cell->GetCount(); ++i) {
      FCSeparateMeasureNumber* number = cell->GetItemAt(i);
      if (number->GetRegionNumber() != region) continue;
      number->SetVerticalOffset(best);
      if (!number->Save()) return false;
    }
  }
  return true;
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
  for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); ++slot) {
    const StaffNumbers cells = LoadStaffNumbers(selection, SlotStaff(selection, slot));
    for (int32_t r = 0; r < regions.GetCount(); ++r) {
      bool found = false;
      if (!AlignRegion(cells, regions.GetItemAt(r)->GetRegionNumber(), toTop, &found)) return false;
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
    for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); ++slot) {
      const int32_t staffId = SlotStaff(selection, slot);
      FCStaff staff;
      if (!staff.LoadItem(static_cast<uint16_t>(staffId))) continue;
      const bool takesPart = (*staff.GetStaffFlagsPtr() & kStaffHidesNumbers) == 0 ||
                             (slot == selection->GetStartSlot() && region->GetTopStaffFlag(parts)) ||
                             (slot == selection->GetEndSlot() && region->GetBottomStaffFlag(parts));
      if (!takesPart) continue;
      const StaffNumbers cells = LoadStaffNumbers(selection, staffId);
      if (std::none_of(cells.begin(), cells.end(), [regionNumber](const auto& cell) {
            return HasNumberOf(*cell, regionNumber);
          })) {
        continue;
      }
      for (int32_t m = selection->GetStartMeasure(); m <= selection->GetEndMeasure(); ++m) {
        if (HasNumberOf(*cells[static_cast<size_t>(m - selection->GetStartMeasure())], regionNumber)) continue;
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
