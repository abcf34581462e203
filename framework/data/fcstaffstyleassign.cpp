/*
 * Decides whether a staff style assignment overlaps a music region: first by measure range, then
 * by positions in a shared boundary measure, and last by staff.
 */
#include "fcstaffstyleassign.h"

#include "fcmusicregion.h"

bool FCStaffStyleAssign::IsInRegion(const FCMusicRegion* region) const {
  if (!region) return false;
  const int16_t first = region->GetStartMeasure();
  const int16_t last = region->GetEndMeasure();
  if (GetEndMeasure() < first || GetStartMeasure() > last) return false;
  // Sharing only the boundary measure is not enough: the positions inside it must overlap as well.
  if (GetEndMeasure() == first && GetEndMeasurePos() < region->GetStartMeasurePos()) return false;
  if (GetStartMeasure() == last && GetStartMeasurePos() > region->GetEndMeasurePos()) return false;
  return region->IsStaffInRegion(GetItemNo());
}
