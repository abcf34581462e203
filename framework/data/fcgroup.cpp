/*
 * Loads staff group records by a key of item, group number and a zero word, and reads their fields
 * at fixed offsets in the inline 36-byte record. Only the format version depends on the host
 * version. Questions about a group's staves are answered by walking the score's staff list (the
 * system staves of item 0) from the group's first staff to its last. FCGroups reuses one FCGroup
 * to load consecutive group numbers and appends a clone of each.
 */
#include "fcgroup.h"

#include "fcbytes.h"
#include "fcstaffsystem.h"
#include "fcstring.h"
#include "fctextblock.h"
#include "hostbinding.h"

namespace {

constexpr size_t kStartStaff = 0;
constexpr size_t kEndStaff = 2;
constexpr size_t kName = 4;
constexpr size_t kBracket = 10;
constexpr size_t kGroupStartMeasure = 32;
constexpr size_t kKeyItem = 0;
constexpr size_t kKeyGroup = 2;
constexpr size_t kKeyZero = 4;
// Hosts from this version get record version 0x19000000, the one with the start measure word.
constexpr uint32_t kStartMeasureHost = 0x10000000;

}  // namespace

FCGroup::FCGroup() {
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
}

uint32_t FCGroup::GetEDataVersion() { return gHostVersion < kStartMeasureHost ? 0x09000000 : 0x19000000; }

void FCGroup::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

// All three key words are zeroed, then LoadNext steps to whatever group follows that key.
bool FCGroup::LoadFirst() {
  SetRecordWord(GetKey(), kKeyItem, 0);
  SetRecordWord(GetKey(), kKeyGroup, 0);
  SetRecordWord(GetKey(), kKeyZero, 0);
  return LoadNext();
}

bool FCGroup::LoadGroup(uint16_t group, uint16_t item) {
  SetRecordWord(GetKey(), kKeyItem, item);
  SetRecordWord(GetKey(), kKeyGroup, group);
  SetRecordWord(GetKey(), kKeyZero, 0);
  return Load();
}

uint16_t FCGroup::GetItemNo() const { return GetRecordWord(GetKey(), kKeyItem); }
uint16_t FCGroup::GetGroupNumber() const { return GetRecordWord(GetKey(), kKeyGroup); }
uint16_t FCGroup::GetStartStaff() const { return GetRecordWord(mRecord, kStartStaff); }
uint16_t FCGroup::GetEndStaff() const { return GetRecordWord(mRecord, kEndStaff); }
uint16_t FCGroup::GetNameID() const { return GetRecordWord(mRecord, kName); }
uint16_t FCGroup::GetBracketStyle() const { return GetRecordWord(mRecord, kBracket); }
uint16_t FCGroup::GetStartMeasure() const { return GetRecordWord(mRecord, kGroupStartMeasure); }

FCString* FCGroup::CreateRawNameString() { return FCTextBlock::CreateRawTextStringOf(GetNameID()); }

FCString* FCGroup::CreateDisplayNameString() {
  return FCTextBlock::CreateDisplayNameStringOf(GetNameID(), GetStartStaff());
}

// Only the first listing of the first staff starts the count. For list 5, 7, 9, 11 with first 7
// and last 11, the result is 3 - 1 + 1 = 3. When first equals last, the result is 1 at that
// staff's own index.
int32_t FCGroup::CountStaves() {
  FCSystemStaves staves;
  staves.LoadAllForItem(0);
  int32_t first = -1;
  for (int32_t i = 0; i < staves.GetCount(); ++i) {
    const uint16_t staff = staves.GetItemAt(i)->GetStaff();
    if (first < 0 && staff == GetStartStaff()) first = i;
    if (first >= 0 && staff == GetEndStaff()) return i - first + 1;
  }
  return 0;
}

FCString* FCGroup::CreateNameString() {
  FCString* name = CreateRawNameString();
  name->StripFontCommands();
  return name;
}

// The count is 0 at the first staff and rises with each listed staff up to the last. For list 5,
// 7, 9, 11 with first 7 and last 11, staff 9 gives 1, and staff 5 gives -1 because it comes before
// the first.
int32_t FCGroup::GetStaffIndex(uint16_t staff) {
  FCSystemStaves staves;
  staves.LoadAllForItem(0);
  int32_t counted = -1;
  int32_t found = -1;
  for (int32_t i = 0; i < staves.GetCount(); ++i) {
    const uint16_t listed = staves.GetItemAt(i)->GetStaff();
    if (counted < 0 && listed != GetStartStaff()) continue;
    ++counted;
    if (listed == staff) found = counted;
    // A staff after the first counts only when the last follows too.
    if (listed == GetEndStaff()) return found;
  }
  return -1;
}

bool FCGroup::ContainsStaff(uint16_t staff) {
  if (staff == GetStartStaff() || staff == GetEndStaff()) return true;
  FCSystemStaves staves;
  staves.LoadAllForItem(0);
  bool inside = false;
  for (int32_t i = 0; i < staves.GetCount(); ++i) {
    const uint16_t listed = staves.GetItemAt(i)->GetStaff();
    if (!inside) {
      inside = listed == GetStartStaff();
      continue;
    }
    // Meeting the last staff ends the scan, so a staff listed after it is outside the group.
    if (listed == GetEndStaff()) return false;
    if (listed == staff) return true;
  }
  return false;
}

int32_t FCGroups::LoadAllForItem(uint16_t item, uint16_t first) {
  ClearAll();
  FCGroup group;
  // A 32-bit counter lets number reach 0xFFFF and still end the loop without wrapping. The first
  // group that fails to load stops the scan, so groups past a gap are not collected.
  for (uint32_t number = first; number <= 0xFFFF && group.LoadGroup(static_cast<uint16_t>(number), item); ++number) {
    AppendClone(&group);
  }
  return GetCount();
}
