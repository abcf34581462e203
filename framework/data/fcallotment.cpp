#include "fcallotment.h"

#include <cstring>

bool FCAllotment::LoadFirst() {
  if (LoadItem(0)) return true;
  return LoadNext();
}

// The host's record walk finds the next duration in one step where trying each duration in
// turn would take thousands; durations past kLastDuration end the walk all the same.
bool FCAllotment::LoadNext() {
  if (GetItemNo() >= kLastDuration) return false;
  uint8_t key[kKeySize];
  std::memcpy(key, GetKey(), kKeySize);
  if (__FCNoInciOther::LoadNext() && GetItemNo() <= kLastDuration) return true;
  std::memcpy(GetKey(), key, kKeySize);
  return false;
}
