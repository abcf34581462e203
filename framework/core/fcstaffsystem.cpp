/*
 * Reads and writes staff systems and the staff records of each system, and keeps each staff's size
 * in a system in a separate 'dtLP' record keyed by system, staff and 0. FCSystemStaff loads its
 * record through the base class, then looks for the size record and falls back to 100 without one.
 * Saving writes the staff record first and the size record after it, and deletes the size record
 * once the size is back at 100. FCStaffSystem chooses which staff list its staves come from, and
 * FCSystemStaves can cut a loaded list down to the staves of a region.
 */
#include "fcstaffsystem.h"

#include "fcbytes.h"
#include "fcmusicregion.h"
#include "hostbinding.h"

namespace {

constexpr uint32_t kPercentTag = MakeEDataTag('d', 't', 'L', 'P');
// Percent of a staff at full size; a staff at this value keeps no 'dtLP' record.
constexpr int32_t kFullSize = 100;

}  // namespace

uint32_t FCStaffSystem::GetEDataTag() { return MakeEDataTag('S', 'O', 'S', 'S'); }

void FCStaffSystem::CopyDataFrom(__FCBaseData* other) {
  if (IsSameClass(other)) CopyRecordInto(mRecord, kRecordSize, other);
}

uint16_t FCStaffSystem::GetFirstMeasure() const { return GetRecordWord(mRecord, 8); }
uint16_t FCStaffSystem::GetNextSysMeasure() const { return GetRecordWord(mRecord, 12); }
uint16_t FCStaffSystem::GetFlags() const { return GetRecordWord(mRecord, 10); }
int32_t FCStaffSystem::GetScaleValue() const { return static_cast<int32_t>(GetRecordLong(mRecord, 14)); }

uint16_t FCStaffSystem::GetStaffListNumber() const {
  // From host 0x10000000 on, a system's own item number always names its staff list; before that
  // only flag 0x4000 selects it, else 0 picks the score's list.
  return gHostVersion >= 0x10000000 || HasOwnStaffList() ? GetItemNo() : 0;
}

FCSystemStaves* FCStaffSystem::CreateSystemStaves() {
  auto* staves = new FCSystemStaves;
  staves->LoadAllForItem(GetStaffListNumber());
  return staves;
}

FCSystemStaff::FCSystemStaff(uint16_t staff) {
  SetStaff(staff);
  SetDataPointer(mRecord, false);
  SetLoadedSize(kRecordSize);
}

uint32_t FCSystemStaff::GetEDataTag() { return MakeEDataTag('S', 'O', 'I', 'u'); }

void FCSystemStaff::CopyDataFrom(__FCBaseData* other) {
  if (!IsSameClass(other)) return;
  auto* staff = static_cast<FCSystemStaff*>(other);
  CopyRecordInto(mRecord, kRecordSize, staff);
  // A staff taken from system 0 has no size record, so full size is used instead of the percent it
  // holds.
  mPercent = staff->GetItemNo() != 0 ? staff->mPercent : kFullSize;
}

uint16_t FCSystemStaff::GetStaff() const { return GetRecordWord(mRecord, 0); }
void FCSystemStaff::SetStaff(uint16_t staff) { SetRecordWord(mRecord, 0, staff); }
int32_t FCSystemStaff::GetVerticalPos() const { return static_cast<int32_t>(GetRecordLong(mRecord, 8)); }
void FCSystemStaff::SetVerticalPos(int32_t position) { SetRecordLong(mRecord, 8, static_cast<uint32_t>(position)); }

void FCSystemStaff::PercentKey(uint8_t* key) const {
  SetRecordWord(key, 0, GetItemNo());
  SetRecordWord(key, 2, GetStaff());
  SetRecordWord(key, 4, 0);
}

bool FCSystemStaff::LoadItemInci(uint16_t system, int16_t incident) {
  if (!__FCInciOther::LoadItemInci(system, incident)) return false;
  // Set before the lookup, so system 0 or a missing size record leaves the staff at 100.
  mPercent = kFullSize;
  if (system == 0) return true;
  uint8_t key[kKeySize] = {};
  PercentKey(key);
  uint8_t percent[kPercentSize] = {};
  uint32_t size = kPercentSize;
  // A nonzero answer means the record was found; its first word is the percent, read as signed.
  if (FX_LoadEData(kPercentTag, key, percent, &size, GetEDataVersion()) != 0) {
    mPercent = static_cast<int16_t>(GetRecordWord(percent, 0));
  }
  return true;
}

bool FCSystemStaff::SavePercent() {
  uint8_t key[kKeySize] = {};
  PercentKey(key);
  if (mPercent == kFullSize) {
    // A staff of full size has no size record: one that is there goes, and a refused delete
    // fails the save.
    uint32_t size = 0;
    if (GetItemNo() == 0 || FX_LoadEData(kPercentTag, key, nullptr, &size, GetEDataVersion()) == 0) return true;
    return FX_DeleteEData(kPercentTag, key, GetEDataVersion()) != 0;
  }
  uint8_t percent[kPercentSize] = {};
  SetRecordWord(percent, 0, static_cast<uint16_t>(mPercent));
  return FX_SaveEData(kPercentTag, key, percent, kPercentSize, GetEDataVersion()) != 0;
}

// The size record is written only when the staff record saved, so a refused save leaves the old
// size in place.
bool FCSystemStaff::Save() { return __FCInciOther::Save() && SavePercent(); }

bool FCSystemStaff::SaveNewInci(uint16_t system) { return __FCInciOther::SaveNewInci(system) && SavePercent(); }

bool FCSystemStaff::DeleteStaffPercent() {
  if (!IsLoaded() || GetItemNo() == 0) return false;
  uint8_t key[kKeySize] = {};
  PercentKey(key);
  return FX_DeleteEData(kPercentTag, key, GetEDataVersion()) != 0;
}

int32_t FCSystemStaves::LoadInRegion(const FCMusicRegion* region) {
  ClearAll();
  if (!region) return 0;
  LoadAllForItem(static_cast<uint16_t>(region->GetStartContext()));
  // Walking from the end means a deletion at i never shifts items that are still to be checked.
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    if (!region->IsStaffInRegion(GetItemAt(i)->GetStaff())) DeleteItemAt(i);
  }
  return GetCount();
}
