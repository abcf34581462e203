/*
 * Reads and writes the instrument record: staff ids in words 0 to 2, the group id in word 3, and
 * the other bytes as they are.
 */
#include "fcmultistaffinstrument.h"

#include "fcbytes.h"

namespace {
// Byte offset of the group id, just after the three staff words at 0, 2 and 4.
constexpr size_t kGroupWord = 6;
}

FCMultiStaffInstrument::FCMultiStaffInstrument() { SetDataPointer(mRecord, false); }

void FCMultiStaffInstrument::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

uint16_t FCMultiStaffInstrument::GetStaff(int32_t index) const {
  return index >= 0 && index < kMaxStaves ? GetRecordWord(mRecord, 2 * static_cast<size_t>(index)) : 0;
}

void FCMultiStaffInstrument::SetStaff(int32_t index, uint16_t staff) {
  if (index >= 0 && index < kMaxStaves) SetRecordWord(mRecord, 2 * static_cast<size_t>(index), staff);
}

uint16_t FCMultiStaffInstrument::GetGroupID() const { return GetRecordWord(mRecord, kGroupWord); }
void FCMultiStaffInstrument::SetGroupID(uint16_t group) { SetRecordWord(mRecord, kGroupWord, group); }
