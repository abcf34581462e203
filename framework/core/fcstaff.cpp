#include "fcstaff.h"

#include "fcbytes.h"
#include "fcnoteentry.h"
#include "fcstring.h"
#include "fctextblock.h"
#include "hostbinding.h"

namespace {

// The word of the staff record that holds the number of a newly created attached record.
constexpr size_t kAttachedItemWord = 96;

// Layout by host version: 0 below 0x11000000, 1 below 0x12000000, else 2.
int StaffLayout() { return gHostVersion < 0x11000000 ? 0 : gHostVersion < 0x12000000 ? 1 : 2; }

constexpr uint32_t kVersions[] = {0x0F000000, 0x11000000, 0x12000000};

}  // namespace

FCString* FCStaff::CreateDisplayNameString() {
  return FCTextBlock::CreateDisplayNameStringOf(GetFullNameID(), GetItemNo());
}

FCStaff::~FCStaff() {
  for (__FCNoInciOther* record : mAttached) delete record;
}

void* FCStaff::GetDataPtr() {
  uint8_t* const areas[] = {mRecord114, mRecord132, mRecord136};
  return areas[StaffLayout()];
}

uint32_t FCStaff::GetEDataTag() { return MakeEDataTag('S', 'O', 'I', 'S'); }
uint32_t FCStaff::GetEDataVersion() { return kVersions[StaffLayout()]; }
uint32_t FCStaff::GetDataSize() { return kSizes[StaffLayout()]; }

void FCStaff::CopyDataFrom(__FCBaseData* other) {
  if (IsSameClass(other)) CopyRecordInto(GetDataPtr(), GetDataSize(), other);
}

uint16_t* FCStaff::WordPtr(size_t offset) {
  return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(GetDataPtr()) + offset);
}

bool FCStaff::LoadFirst() {
  SetRecordLong(GetKey(), 0, 0);
  return LoadNext();
}

void FCStaff::AttachRecord(int index, __FCNoInciOther* record) {
  if (index < 0 || index >= kAttachedRecords || mAttached[index] == record) return;
  delete mAttached[index];
  mAttached[index] = record;
}

__FCNoInciOther* FCStaff::GetAttachedRecord(int index) const {
  return index >= 0 && index < kAttachedRecords ? mAttached[index] : nullptr;
}

bool FCStaff::Save() {
  for (__FCNoInciOther* record : mAttached) {
    if (!record) continue;
    if (record->GetItemNo() >= 1) {
      if (!record->Save()) return false;
      continue;
    }
    if (!record->SaveNew()) return false;
    SetRecordWord(GetDataPtr(), kAttachedItemWord, record->GetItemNo());
  }
  return __FCStaffBase::Save();
}

namespace {

// A signed 6-bit field of the transposition word.
int32_t SignedSixBits(uint16_t word, int shift) {
  const int32_t value = (word >> shift) & 0x3F;
  return value >= 32 ? value - 64 : value;
}

}  // namespace

int32_t __FCStaffBase::GetTranspositionKeyAlteration() {
  if (!IsTransposed() || IsSecondTranspositionForm()) return 0;
  return SignedSixBits(*GetTranspositionPtr(), 0);
}

int32_t __FCStaffBase::GetTranspositionInterval() {
  if (!IsTransposed() || IsSecondTranspositionForm()) return 0;
  return SignedSixBits(*GetTranspositionPtr(), 6);
}

FCString* __FCStaffBase::CreateFullNameString() {
  FCString* name = FCTextBlock::CreateRawTextStringOf(*GetFullNameIDPtr());
  name->StripFontCommands();
  return name;
}

uint32_t FCCurrentStaffSpec::GetEDataTag() { return MakeEDataTag('S', 'O', 'S', 'C'); }

bool FCCurrentStaffSpec::LoadAt(uint16_t staff, uint16_t measure, int32_t position) {
  SetRecordWord(GetKey(), 0, staff);
  SetRecordWord(GetKey(), 2, measure);
  SetRecordLong(GetKey(), 4, static_cast<uint32_t>(position));
  return Load();
}

bool FCCurrentStaffSpec::LoadForEntry(const FCNoteEntry* entry) {
  return LoadAt(static_cast<uint16_t>(entry->GetStaff()), static_cast<uint16_t>(entry->GetMeasure()),
                entry->GetMeasurePos());
}
