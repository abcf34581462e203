/*
 * Decides whether an entry is a non-grace note starting at the region's start measure position.
 */
#include "fcdurationstartfinder.h"

#include "fcmusicregion.h"
#include "fcnoteentry.h"

bool FCDurationStartFinder::IsMatch(__FCBase* item) {
  auto* entry = static_cast<FCNoteEntry*>(item);
  if (!entry || !mRegion || entry->IsGraceNote()) return false;
  return entry->GetMeasurePos() == mRegion->GetStartMeasurePos();
}
