#include "fcallotment.h"

#include <cstring>

// The host's record walk finds the next duration in one call where trying each duration in
// turn would take thousands; durations past kLastDuration end the walk all the same.
bool FCAllotment::LoadFirst() {
  if (LoadItem(0)) return true;
  return LoadNext();
}

bool FCAllotment::LoadNext() {
  uint8_t key[kKeySize];
  std::memcpy(key, GetKey(), kKeySize);
  if (GetItemNo() < kLastDuration && StepToNextKey() && GetItemNo() <= kLastDuration && Load()) return true;
  std::memcpy(GetKey(), key, kKeySize);
  return false;
}
