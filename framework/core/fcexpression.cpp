/*
 * Reads and writes the fields of a 24-byte expression record at fixed offsets, and keeps the
 * measure's has-expressions flag in step as expressions are placed and deleted. Placing runs
 * through SaveNewInCell, which flags the measure, and then SaveNewInMarkedCell, which zeros the
 * placed word, sets the staff and saves a new incident. Deleting removes the incident first, then
 * clears the flag when no incident 0 loads. Definition lookups build an FCTextExpressionDef that
 * the caller owns, and FCExpressions narrows a measure's expressions to one cell's staff.
 */
#include "fcexpression.h"

#include "fcbytes.h"
#include "fccell.h"
#include "fcmeasure.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"

namespace {
constexpr size_t kExpressionDefOffset = 0;
constexpr size_t kPositionLowOffset = 2;
constexpr size_t kExpressionStaffOffset = 8;
constexpr size_t kExpressionFlagsOffset = 10;
constexpr size_t kCellPlacedOffset = 14;
constexpr size_t kPositionHighOffset = 16;
}  // namespace

FCExpression::FCExpression() {
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
}

void FCExpression::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

uint16_t FCExpression::GetDefinitionNumber() const { return GetRecordWord(mRecord, kExpressionDefOffset); }
void FCExpression::SetDefinitionNumber(uint16_t number) { SetRecordWord(mRecord, kExpressionDefOffset, number); }

// The position is split into two words at offsets 2 and 16: 0x00012345 is stored as low 0x2345 and
// high 0x0001 and is put back together as the same value, and negative positions come back whole
// through the uint32_t cast.
int32_t FCExpression::GetMeasurePos() const {
  return static_cast<int32_t>(GetRecordWord(mRecord, kPositionLowOffset) |
                              static_cast<uint32_t>(GetRecordWord(mRecord, kPositionHighOffset)) << 16);
}

void FCExpression::SetMeasurePos(int32_t position) {
  SetRecordWord(mRecord, kPositionLowOffset, static_cast<uint16_t>(position));
  SetRecordWord(mRecord, kPositionHighOffset, static_cast<uint16_t>(static_cast<uint32_t>(position) >> 16));
}

uint16_t FCExpression::GetStaff() const { return GetRecordWord(mRecord, kExpressionStaffOffset); }
void FCExpression::SetStaff(uint16_t staff) { SetRecordWord(mRecord, kExpressionStaffOffset, staff); }
uint16_t FCExpression::GetFlags() const { return GetRecordWord(mRecord, kExpressionFlagsOffset); }
void FCExpression::SetFlags(uint16_t flags) { SetRecordWord(mRecord, kExpressionFlagsOffset, flags); }

bool FCExpression::IsInstrumentChangeMarked() {
  FCTextExpressionDef* definition = CreateInstrumentChangeDef();
  // Only whether a marked definition came back matters, so the definition is deleted straight
  // away.
  delete definition;
  return definition != nullptr;
}

FCTextExpressionDef* FCExpression::CreateInstrumentChangeDef() {
  FCTextExpressionDef* definition = CreateTextExpressionDef();
  if (!definition) return nullptr;
  FCString description;
  definition->GetDescription(&description);
  if (description.ContainsInstrumentChangeMarker()) return definition;
  delete definition;
  return nullptr;
}

FCTextExpressionDef* FCExpression::CreateTextExpressionDef() {
  if (IsShape()) return nullptr;
  auto* definition = new FCTextExpressionDef;
  if (definition->LoadItem(GetDefinitionNumber())) return definition;
  delete definition;
  return nullptr;
}

bool FCExpression::SaveNewInCell(FCCell* cell) {
  if (!cell || cell->GetMeasure() == 0) return false;
  FCMeasure measure;
  if (!measure.LoadItem(static_cast<uint16_t>(cell->GetMeasure()))) return false;
  // The measure is saved only to gain the flag; a refused save fails the placing.
  if (!measure.GetHasExpressions()) {
    measure.SetHasExpressions(true);
    if (!measure.Save()) return false;
  }
  return SaveNewInMarkedCell(cell);
}

bool FCExpression::DeleteData() {
  // The item number is taken first because UnflagMeasureIfEmpty needs it once the expression is
  // gone; a failed delete skips the unflag.
  const uint16_t measure = GetItemNo();
  return DeleteLeavingMeasureFlag() && UnflagMeasureIfEmpty(measure);
}

bool FCExpression::DeleteLeavingMeasureFlag() { return __FCInciOther::DeleteData(); }

bool FCExpression::UnflagMeasureIfEmpty(uint16_t measure) {
  FCExpression left;
  // An expression still at incident 0 of the measure keeps the flag, and a measure that does not
  // load or is already unflagged needs no save.
  if (left.LoadItemInciFrom(measure, 0)) return true;
  FCMeasure record;
  if (!record.LoadItem(measure) || !record.GetHasExpressions()) return true;
  record.SetHasExpressions(false);
  return record.Save();
}

bool FCExpression::SaveNewInMarkedCell(FCCell* cell) {
  if (!cell || cell->GetMeasure() == 0) return false;
  SetRecordWord(mRecord, kCellPlacedOffset, 0);
  SetStaff(static_cast<uint16_t>(cell->GetStaff()));
  return SaveNewInci(static_cast<uint16_t>(cell->GetMeasure()));
}

int32_t FCExpressions::LoadAllForCell(FCCell* cell) {
  ClearAll();
  if (!cell) return 0;
  LoadAllForItem(static_cast<uint16_t>(cell->GetMeasure()));
  // Walks from the end so that deleting an item does not shift the indexes still to be visited.
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    if (GetItemAt(i)->GetStaff() != static_cast<uint16_t>(cell->GetStaff())) DeleteItemAt(i);
  }
  return GetCount();
}
