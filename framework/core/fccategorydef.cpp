/*
 * Reads expression category definitions from one of two record arrays chosen by host version:
 * below 0x11000000 the 104-byte record with an 8-bit name, from it the 296-byte one with a UTF-16
 * name. Getters take offsets of the older layout, and FieldWord moves those from the text font on
 * by 192 bytes in the newer one. FCCategoryDefs searches its items by name.
 */
#include "fccategorydef.h"

#include "fcbytes.h"
#include "fcstring.h"
#include "hostbinding.h"

namespace {
constexpr uint32_t kNameOffset = 2;
// From the text font on, the newer layout lies this much further into the record (the
// UTF-16 name takes the room).
constexpr uint32_t kNewLayoutShift = 192;
constexpr uint32_t kTextFontOffset = 68;
constexpr uint32_t kValuesOffset = 86;
constexpr uint32_t kFlagsOffset = 102;
}  // namespace

FCCategoryDef::FCCategoryDef() {
  // The record points at the object's own array for the current layout, not owned, and counts as
  // loaded at full size, so getters read zeros before any load.
  SetDataPointer(GetDataPtr(), false);
  SetLoadedSize(GetDataSize());
}

bool FCCategoryDef::IsNewLayout() { return gHostVersion >= 0x11000000; }

void* FCCategoryDef::GetDataPtr() { return IsNewLayout() ? mRecord : mOldRecord; }

uint32_t FCCategoryDef::GetEDataVersion() { return IsNewLayout() ? 0x11000000 : 0x0F000000; }

uint32_t FCCategoryDef::GetDataSize() { return IsNewLayout() ? kSize : kOldSize; }

void FCCategoryDef::CopyDataFrom(__FCBaseData* other) {
  if (!other || other->ClassID() != ClassID()) return;
  CopyRecordInto(GetDataPtr(), GetDataSize(), other);
}

uint16_t FCCategoryDef::FieldWord(uint32_t oldOffset) const {
  // Example: the text font size, old offset 70, is read at 262 in the newer layout; the id at 0
  // stays at 0.
  const bool moved = IsNewLayout() && oldOffset >= kTextFontOffset;
  return GetRecordWord(IsNewLayout() ? mRecord : mOldRecord, oldOffset + (moved ? kNewLayoutShift : 0));
}

void FCCategoryDef::GetName(FCString* name) const {
  // When nothing is loaded the name is set empty rather than left as it was.
  if (name && !GetRecordText(kNameOffset, IsNewLayout(), name)) name->SetCStr("");
}

int16_t FCCategoryDef::GetID() const { return static_cast<int16_t>(FieldWord(0)); }
void FCCategoryDef::SetID(int16_t id) { SetRecordWord(GetDataPtr(), 0, static_cast<uint16_t>(id)); }
uint16_t FCCategoryDef::GetFlags() const { return FieldWord(kFlagsOffset); }
int16_t FCCategoryDef::GetTextFontID() const { return static_cast<int16_t>(FieldWord(kTextFontOffset)); }
int16_t FCCategoryDef::GetTextFontSize() const { return static_cast<int16_t>(FieldWord(kTextFontOffset + 2)); }
uint16_t FCCategoryDef::GetTextFontEffects() const { return FieldWord(kTextFontOffset + 4); }

int16_t FCCategoryDef::GetCategoryValue(int index) const {
  // Any index outside 0-5 gives 0; index 1 reads old offset 88.
  if (index < 0 || index > 5) return 0;
  return static_cast<int16_t>(FieldWord(kValuesOffset + 2 * static_cast<uint32_t>(index)));
}

bool FCCategoryDef::IsSameClass(const __FCBase* other) const {
  if (!other || other->ClassID() != ClassID()) return false;
  const auto* def = static_cast<const FCCategoryDef*>(other);
  if (def->GetID() != GetID() || def->GetFlags() != GetFlags()) return false;
  FCString name;
  FCString otherName;
  GetName(&name);
  def->GetName(&otherName);
  // Lengths first, then unit by unit, so names that differ only in letter case count as different.
  if (name.GetLength() != otherName.GetLength()) return false;
  for (uint64_t i = 0; i < name.GetLength(); ++i) {
    if (name.GetCharacterAt(static_cast<int64_t>(i)) != otherName.GetCharacterAt(static_cast<int64_t>(i))) return false;
  }
  return true;
}

FCCategoryDef* FCCategoryDefs::FindByName(const FCString* name) const {
  if (!name) return nullptr;
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCString candidate;
    GetItemAt(i)->GetName(&candidate);
    // A linear search: when two categories share a name, the earlier item is returned.
    if (candidate.IsEqual(name)) return GetItemAt(i);
  }
  return nullptr;
}
