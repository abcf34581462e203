/*
 * Builds the freeze record that locks a staff system's measures, either loading the stored one for
 * the system's first measure or making a new one from the system's bounds.
 */
#include "fcfreezesystem.h"

#include "fcmeasure.h"
#include "fcstaffsystem.h"

FCFreezeSystem::FCFreezeSystem() {
  SetRecordWord(mRecord, 2, 1);
  SetDataPointer(mRecord, false);
  SetLoadedSize(kRecordSize);
}

void FCFreezeSystem::CopyDataFrom(__FCBaseData* other) {
  if (IsSameClass(other)) CopyRecordInto(mRecord, kRecordSize, other);
}

void FCFreezeSystem::SetFirstMeasure(uint16_t measure) {
  SetRecordWord(GetKey(), 0, measure);
  SetRecordWord(GetKey(), 2, 0);
}

FCFreezeSystem* FCStaffSystem::CreateFreezeSystem() {
  const auto first = static_cast<int16_t>(GetFirstMeasure());
  auto* freeze = new FCFreezeSystem;
  if (freeze->LoadItem(static_cast<uint16_t>(first))) return freeze;
  delete freeze;
  if (first < 1) return nullptr;
  freeze = new FCFreezeSystem;
  freeze->SetFirstMeasure(static_cast<uint16_t>(first));
  const auto next = static_cast<int16_t>(GetNextSysMeasure());
  if (next >= 1) {
    freeze->SetNextSysMeasure(next);
    return freeze;
  }
  // A system the host has not ended: the lock reaches past the document's last measure.
  int32_t last = first - 1;
  for (FCMeasure measure; last < kLastItem && measure.LoadItem(static_cast<uint16_t>(last + 1));) ++last;
  freeze->SetNextSysMeasure(static_cast<int16_t>(last + 2));
  return freeze;
}
