/*
 * Holds a chord symbol in a zeroed 30-byte record owned by the object. The flags word at offset 2
 * and the signed position at offset 20 are read and written through the shared record helpers, and
 * CopyDataFrom copies only from an object with the same class ID.
 */
#include "fcchord.h"

#include "fcbytes.h"
#include "fccell.h"
#include "fcmeasure.h"

namespace {
constexpr size_t kChordFlagsOffset = 2;
constexpr size_t kPositionOffset = 20;
}  // namespace

FCChord::FCChord() {
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
}

void FCChord::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

bool FCChord::MarkMeasure() {
  FCCell* cell = GetCell();
  // No bound cell, measure 0, a measure that does not load, or a flag already set all return true;
  // only the Save result can be false.
  if (!cell || cell->GetMeasure() == 0) return true;
  FCMeasure measure;
  // A measure the host does not have has nothing to mark.
  if (!measure.LoadItem(static_cast<uint16_t>(cell->GetMeasure())) || measure.GetHasChords()) return true;
  measure.SetHasChords(true);
  return measure.Save();
}

uint16_t FCChord::GetFlags() const { return GetRecordWord(mRecord, kChordFlagsOffset); }
void FCChord::SetFlags(uint16_t flags) { SetRecordWord(mRecord, kChordFlagsOffset, flags); }
int32_t FCChord::GetMeasurePos() const { return static_cast<int32_t>(GetRecordLong(mRecord, kPositionOffset)); }
void FCChord::SetMeasurePos(int32_t position) {
  SetRecordLong(mRecord, kPositionOffset, static_cast<uint32_t>(position));
}
