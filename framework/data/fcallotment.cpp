#include "fcallotment.h"

#include <cstring>

bool FCAllotment::LoadFirst() {
  if (LoadItem(0)) return true;
  return LoadNext();
}

// The host's record walk finds the next duration in one step where trying each duration in
// turn would take thousands; it ends before the host's reserved items.
bool FCAllotment::LoadNext() {
  if (GetItemNo() >= kLastItem) return false;
  uint8_t key[kKeySize];
  std::memcpy(key, GetKey(), kKeySize);
  if (__FCNoInciOther::LoadNext() && GetItemNo() <= kLastItem) return true;
  std::memcpy(GetKey(), key, kKeySize);
  return false;
}

void FCAllotment::SetDuration(uint16_t duration) {
  SetRecordWord(GetKey(), 0, duration);
  SetRecordWord(GetKey(), 2, 0);
}

bool FCAllotment::IsSameAllotment(const FCAllotment* other) const {
  return other && GetDuration() == other->GetDuration() && std::memcmp(mRecord, other->mRecord, kRecordSize) == 0;
}

FCAllotment* FCAllotments::FindDuration(uint16_t duration) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetItemAt(i)->GetDuration() == duration) return GetItemAt(i);
  }
  return nullptr;
}
