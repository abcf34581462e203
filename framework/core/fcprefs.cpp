/*
 * Implements the out-of-line parts of several preference records. FCTupletPrefs keeps its 30-byte
 * host record followed by 8 extra bytes in one buffer. LoadPrefs and Save first run the base
 * record step, and only when it succeeds do they gather or scatter the extra bytes through
 * PrefTupletExtraTable. CopyToTuplet then moves chosen words and flag bits from that record into a
 * tuplet's record. The general and font preferences read and write 16-bit words at fixed byte
 * offsets of their records.
 */
#include "fcprefs.h"

#include <cstring>

#include "fcbytes.h"
#include "fcfontinfo.h"
#include "fctuplet.h"
#include "preftranslation.h"

void FCTupletPrefs::CopyDataFrom(__FCBaseData* other) {
  if (!other || other->ClassID() != ClassID()) return;
  // The copy fills the whole 38-byte buffer, so the extra bytes come along. The loaded size is
  // then set to the 30 bytes of the host record alone.
  CopyRecordInto(mRecord, sizeof mRecord, other);
  SetLoadedSize(kRecordSize);
}

bool FCTupletPrefs::LoadPrefs(uint16_t number) {
  if (!__FCPrefsBase::LoadPrefs(number)) return false;
  // size passes the 8 bytes of room that follow the record.
  uint32_t size = kExtraSize;
  GatherPrefs(PrefTupletExtraTable(), mRecord + kRecordSize, &size);
  return true;
}

bool FCTupletPrefs::Save() {
  if (!__FCPrefsBase::Save()) return false;
  // When the base save fails, the extra bytes are not scattered.
  return ScatterPrefs(PrefTupletExtraTable(), mRecord + kRecordSize, kExtraSize);
}

namespace {

// A bit field is copied only when it holds one of the values a tuplet knows; else cleared.
struct FlagField {
  // A value inside mask is kept only if it lies in lowest..highest and is a whole number of steps
  // from lowest. For mask 0x0070, 0x0030 is kept and 0x0050 is cleared.
  uint16_t mask;
  uint16_t lowest;
  uint16_t highest;
  uint16_t step;
};

constexpr FlagField kCheckedFlagFields[] = {
    {0x0070, 0x0000, 0x0040, 0x0010},  // 0x00 to 0x40
    {0x000F, 0x0001, 0x0004, 0x0001},  // 1 to 4
    {0x3000, 0x1000, 0x2000, 0x1000},  // 0x1000 or 0x2000
};
// Bits copied from the preferences exactly as they are.
constexpr uint16_t kCopiedFlags = 0x4000 | 0x0080 | 0x0800 | 0x0200 | 0x0100 | 0x0400 | 0x8000;
constexpr uint16_t kCopiedSecondFlags = 0x01 | 0x02 | 0x04 | 0x08;
constexpr uint16_t kSecondFlagsFollowing = 0x10;  // set when the flags word has 0x8000
// Byte offsets of words copied unchanged. Offset 18 is not among them, so the flags merged above
// are not overwritten.
constexpr size_t kCopiedWords[] = {10, 12, 14, 16, 20, 22, 24, 26, 28};

}  // namespace

bool FCTupletPrefs::CopyToTuplet(FCTuplet* tuplet) {
  if (!tuplet) return false;
  auto* record = static_cast<uint8_t*>(tuplet->GetDataPtr());

  const uint16_t flags = GetRecordWord(mRecord, 18);
  // Bits outside kCopiedFlags keep the tuplet's own value.
  uint16_t tupletFlags = GetRecordWord(record, 18) & static_cast<uint16_t>(~kCopiedFlags);
  tupletFlags |= flags & kCopiedFlags;
  for (const FlagField& field : kCheckedFlagFields) {
    const uint16_t value = flags & field.mask;
    // Each checked field is cleared before it is tested. For mask 0x000F, a value of 0 is below
    // lowest 1 and leaves the field 0. For mask 0x3000, 0x3000 is above highest 0x2000 and is
    // dropped.
    tupletFlags &= static_cast<uint16_t>(~field.mask);
    if (value >= field.lowest && value <= field.highest && (value - field.lowest) % field.step == 0) {
      tupletFlags |= value;
    }
  }
  SetRecordWord(record, 18, tupletFlags);

  // In word 8, bits 0x01 to 0x08 come from the preferences' word 8. Bit 0x10 is set only when the
  // flags word has 0x8000.
  uint16_t second = GetRecordWord(record, 8) & static_cast<uint16_t>(~(kCopiedSecondFlags | kSecondFlagsFollowing));
  second |= GetRecordWord(mRecord, 8) & kCopiedSecondFlags;
  if (flags & 0x8000) second |= kSecondFlagsFollowing;
  SetRecordWord(record, 8, second);

  for (size_t offset : kCopiedWords) SetRecordWord(record, offset, GetRecordWord(mRecord, offset));
  return true;
}

// The unit is the word at byte 30.
int16_t FCGeneralPrefs::GetMeasurementUnit() const { return static_cast<int16_t>(GetRecordWord(mRecord, 30)); }

int16_t FCFontPrefs::GetFontID() const { return static_cast<int16_t>(GetRecordWord(mRecord, 0)); }
void FCFontPrefs::SetFontID(int16_t font) { SetRecordWord(mRecord, 0, static_cast<uint16_t>(font)); }
int16_t FCFontPrefs::GetSize() const { return static_cast<int16_t>(GetRecordWord(mRecord, 2)); }
void FCFontPrefs::SetSize(int16_t size) { SetRecordWord(mRecord, 2, static_cast<uint16_t>(size)); }
uint16_t FCFontPrefs::GetEffects() const { return GetRecordWord(mRecord, 4); }
void FCFontPrefs::SetEffects(uint16_t effects) { SetRecordWord(mRecord, 4, effects); }

bool FCFontPrefs::GetFontInfo(FCFontInfo* info) const {
  if (!info) return false;
  // The name is looked up from the font id.
  info->SetNameByFontID(GetFontID());
  info->SetSize(GetSize());
  info->SetEffects(GetEffects());
  return true;
}
