/*
 * Keeps one articulation in a 12-byte array inside the object, which the constructor hands to the
 * base data unowned. The accessors read a definition-number word at byte 0 and two signed offset
 * words at bytes 2 and 6, and CreateArticulationDef loads the definition that number names.
 */
#include "fcarticulation.h"

#include "fcarticulationdef.h"
#include "fcbytes.h"

namespace {
constexpr size_t kDefinitionOffset = 0;
constexpr size_t kOffsets[] = {2, 6};
}  // namespace

FCArticulation::FCArticulation() { SetDataPointer(mRecord, false); }

void FCArticulation::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

uint16_t FCArticulation::GetDefinitionNumber() const { return GetRecordWord(mRecord, kDefinitionOffset); }
void FCArticulation::SetDefinitionNumber(uint16_t number) { SetRecordWord(mRecord, kDefinitionOffset, number); }

int16_t FCArticulation::GetOffset(int index) const {
  // Indices outside 0-1 read as 0 and SetOffset ignores them, so kOffsets is never read out of
  // range.
  return index == 0 || index == 1 ? static_cast<int16_t>(GetRecordWord(mRecord, kOffsets[index])) : 0;
}

void FCArticulation::SetOffset(int index, int16_t value) {
  if (index == 0 || index == 1) SetRecordWord(mRecord, kOffsets[index], static_cast<uint16_t>(value));
}

FCArticulationDef* FCArticulation::CreateArticulationDef() const {
  auto* definition = new FCArticulationDef;
  if (definition->LoadItem(GetDefinitionNumber())) return definition;
  delete definition;
  return nullptr;
}
