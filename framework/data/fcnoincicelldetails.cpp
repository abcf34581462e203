/*
 * Loads the per-cell records for every cell of a region through one reused prototype, rebound to
 * each cell in turn.
 */
#include "fcnoincicelldetails.h"

#include "fccell.h"
#include "fcmusicregion.h"
#include "hostbinding.h"

int32_t __FCCollectionNoInciCellDetail::LoadAllInRegion(FCMusicRegion* region) {
  ClearAll();
  auto* prototype = static_cast<__FCCellDetail*>(NewTaggedElement());
  if (!prototype || !region) {
    delete prototype;
    return 0;
  }
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    // The slot maps to a staff in the region's start context, so every measure of that slot uses
    // the same staff.
    const int32_t staff = FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext());
    for (int32_t measure = region->GetStartMeasure(); measure <= region->GetEndMeasure(); ++measure) {
      FCCell cell(measure, staff);
      prototype->SetCell(&cell);
      if (prototype->LoadFirst()) AppendClone(prototype);
    }
  }
  // Unbinds the prototype from the cell before deleting it.
  prototype->SetCell(nullptr);
  delete prototype;
  return GetCount();
}
