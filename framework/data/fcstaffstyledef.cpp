/*
 * Chooses the staff style record's layout and buffer by host version, loads a style only when its
 * 'otSY' record exists, and tests the instrument-change override bits. Each layout has its own
 * zeroed buffer, so GetDataPtr and GetDataSize pick the same layout for the running host.
 */
#include "fcstaffstyledef.h"

#include "fcbytes.h"
#include "hostbinding.h"

namespace {

// Layout by host version: 0 below 0x11000000, 1 below 0x12000000, else 2.
int StaffStyleLayout() { return gHostVersion < 0x11000000 ? 0 : gHostVersion < 0x12000000 ? 1 : 2; }

constexpr uint32_t kDefinedTag = 0x6F745359;  // 'otSY'
constexpr uint32_t kDefinedSize = 12;

// Where the instrument-change override words sit: the 144-byte layout keeps them further on.
struct FCStaffStyleMask {
  size_t firstWord, secondWord, byte;
};
// Indexed by StaffStyleLayout: entry 0 is for the 144-byte layout, and the 292- and 296-byte
// layouts share the same offsets.
constexpr FCStaffStyleMask kMaskOffsets[] = {{84, 86, 88}, {74, 76, 78}, {74, 76, 78}};
constexpr uint16_t kFirstWordBits = 0x01C4;
constexpr uint16_t kSecondWordBits = 0x0003;
constexpr uint8_t kByteBit = 0x20;

}  // namespace

FCStaffStyleDef::FCStaffStyleDef() {
  // Points the base at the running host's buffer with its size, so reads made before any load see
  // zeros.
  SetDataPointer(GetDataPtr(), false);
  SetLoadedSize(GetDataSize());
}

void* FCStaffStyleDef::GetDataPtr() {
  uint8_t* const areas[] = {mRecord144, mRecord292, mRecord296};
  return areas[StaffStyleLayout()];
}

uint32_t FCStaffStyleDef::GetDataSize() { return kSizes[StaffStyleLayout()]; }

void FCStaffStyleDef::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(GetDataPtr(), GetDataSize(), other);
}

uint16_t* FCStaffStyleDef::WordPtr(size_t offset) {
  return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(GetDataPtr()) + offset);
}

bool FCStaffStyleDef::LoadItemIfDefined(uint16_t style) {
  uint8_t key[8] = {};
  SetRecordWord(key, 0, style);
  uint8_t probe[kDefinedSize] = {};
  uint32_t size = kDefinedSize;
  // The probe only checks that the record exists and then discards its content. When the probe
  // fails, LoadItem is not called and the previous record stays.
  if (!FX_LoadEData(kDefinedTag, key, probe, &size, GetEDataVersion())) return false;
  return LoadItem(style);
}

bool FCStaffStyleDef::IsInstrumentChange() {
  const FCStaffStyleMask& at = kMaskOffsets[StaffStyleLayout()];
  const auto* record = static_cast<const uint8_t*>(GetDataPtr());
  // Every bit of all three masks must be set; one missing bit gives false.
  return (GetRecordWord(record, at.firstWord) & kFirstWordBits) == kFirstWordBits &&
         (GetRecordWord(record, at.secondWord) & kSecondWordBits) == kSecondWordBits &&
         (record[at.byte] & kByteBit) != 0;
}
