#include "fcstaff.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "fcbytes.h"
#include "fcnoteentry.h"
#include "fcstaffstyleassign.h"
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

namespace {

// A point of a staff: measure, then position in it.
using StaffPoint = std::pair<int32_t, int32_t>;

// What the host answered while an FCStaffSpecHold is alive: where each staff's styles start
// and end, and the settings of each stretch between those points (nothing: they did not load).
int gStaffSpecHolds = 0;
std::map<uint16_t, std::vector<StaffPoint>> gStyleBounds;
std::map<std::pair<uint16_t, size_t>, __FCBaseData::KeptRecord> gHeldSpecs;

// The points of the staff where its settings may change: each style's start, and the point
// after its end (the next measure's start for a style that ends with its measure); an
// assignment without end changes them only where it starts.
const std::vector<StaffPoint>& StyleBounds(uint16_t staff) {
  const auto found = gStyleBounds.find(staff);
  if (found != gStyleBounds.end()) return found->second;
  std::vector<StaffPoint> bounds;
  FCStaffStyleAssigns assignments;
  assignments.LoadAllForItem(staff);
  for (int32_t i = 0; i < assignments.GetCount(); ++i) {
    const FCStaffStyleAssign* style = assignments.GetItemAt(i);
    bounds.emplace_back(style->GetStartMeasure(), style->GetStartMeasurePos());
    if (style->GetEndMeasure() < 0) continue;
    if (style->GetEndMeasurePos() == FCStaffStyleAssign::kEndOfMeasure) {
      bounds.emplace_back(style->GetEndMeasure() + 1, 0);
    } else {
      bounds.emplace_back(style->GetEndMeasure(), style->GetEndMeasurePos() + 1);
    }
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  return gStyleBounds.emplace(staff, std::move(bounds)).first->second;
}

}  // namespace

FCStaffSpecHold::FCStaffSpecHold() { ++gStaffSpecHolds; }

FCStaffSpecHold::~FCStaffSpecHold() {
  if (--gStaffSpecHolds > 0) return;
  gStyleBounds.clear();
  gHeldSpecs.clear();
}

bool FCCurrentStaffSpec::LoadAt(uint16_t staff, uint16_t measure, int32_t position) {
  SetRecordWord(GetKey(), 0, staff);
  SetRecordWord(GetKey(), 2, measure);
  SetRecordLong(GetKey(), 4, static_cast<uint32_t>(position));
  if (gStaffSpecHolds == 0) return Load();
  const std::vector<StaffPoint>& bounds = StyleBounds(staff);
  const auto stretch = static_cast<size_t>(
      std::upper_bound(bounds.begin(), bounds.end(), StaffPoint(measure, position)) - bounds.begin());
  const auto held = gHeldSpecs.find({staff, stretch});
  if (held != gHeldSpecs.end()) return LoadKeptRecord(held->second);
  const bool loaded = Load();
  gHeldSpecs.emplace(std::make_pair(staff, stretch), KeepLoadedRecord());
  return loaded;
}

bool FCCurrentStaffSpec::LoadForEntry(const FCNoteEntry* entry) {
  return LoadAt(static_cast<uint16_t>(entry->GetStaff()), static_cast<uint16_t>(entry->GetMeasure()),
                entry->GetMeasurePos());
}
