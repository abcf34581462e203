/*
 * Adapts measures and multimeasure rests to one interface of width, weight, width setter and save,
 * so the rest spacing can share widths without knowing the item type. Items are held as base
 * pointers and cast back on each access.
 */
#include "fcrestdistributecollection.h"

#include "fcmeasure.h"
#include "fcmultimeasurerest.h"
#include "hostbinding.h"

FCMeasure* FCSingleMeasRestDistributeCollection::GetMeasureAt(int32_t index) const {
  // The cast assumes every item added to this collection is an FCMeasure.
  return static_cast<FCMeasure*>(GetItemAt(index));
}

int32_t FCSingleMeasRestDistributeCollection::GetItemWidth(int32_t index) { return GetMeasureAt(index)->GetWidth(); }

int32_t FCSingleMeasRestDistributeCollection::GetItemDuration(int32_t index) {
  // The weight is the measure's duration on the collection's staff, found by the measure's item
  // number.
  return FX_GetMeasureDuration(GetStaff(), static_cast<int16_t>(GetMeasureAt(index)->GetItemNo()));
}

void FCSingleMeasRestDistributeCollection::SetItemWidth(int32_t index, int32_t width) {
  GetMeasureAt(index)->SetWidth(static_cast<uint16_t>(width));
}

bool FCSingleMeasRestDistributeCollection::SaveItem(int32_t index) { return GetMeasureAt(index)->Save(); }

FCMultiMeasureRest* FCMultiMeasureRestDistributeCollection::GetRestAt(int32_t index) const {
  return static_cast<FCMultiMeasureRest*>(GetItemAt(index));
}

int32_t FCMultiMeasureRestDistributeCollection::GetItemWidth(int32_t index) { return GetRestAt(index)->GetWidth(); }

int32_t FCMultiMeasureRestDistributeCollection::GetItemDuration(int32_t index) {
  const FCMultiMeasureRest* rest = GetRestAt(index);
  // With durations on, three covered measures of 4096 EDUs each weigh 12288; with them off, the
  // same rest weighs its measure count, 3.
  return mUseDurations ? SumRestMeasureDurations(rest, GetStaff()) : static_cast<int16_t>(rest->GetMeasureCount());
}

void FCMultiMeasureRestDistributeCollection::SetItemWidth(int32_t index, int32_t width) {
  GetRestAt(index)->SetWidth(static_cast<int16_t>(width));
}

bool FCMultiMeasureRestDistributeCollection::SaveItem(int32_t index) { return GetRestAt(index)->Save(); }

int32_t SumRestMeasureDurations(const FCMultiMeasureRest* rest, int16_t staff) {
  int32_t sum = 0;
  // The end measure is exclusive: start 5 and end 8 sum measures 5, 6 and 7. An end at or before
  // the start gives 0.
  for (int32_t m = rest->GetStartMeasure(); m < rest->GetEndMeasureWord(); ++m) {
    sum += FX_GetMeasureDuration(staff, static_cast<int16_t>(m));
  }
  return sum;
}
