#include "fctuplet.h"

#include "fcbytes.h"

FCTuplet::FCTuplet() { SetDataPointer(mRecord, false); }

void FCTuplet::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

void FCTuplet::SetRatio(int16_t number, int16_t unit, int16_t referenceNumber, int16_t referenceUnit) {
  SetRecordWord(mRecord, 0, static_cast<uint16_t>(number));
  SetRecordWord(mRecord, 2, static_cast<uint16_t>(unit));
  SetRecordWord(mRecord, 4, static_cast<uint16_t>(referenceNumber));
  SetRecordWord(mRecord, 6, static_cast<uint16_t>(referenceUnit));
}

int16_t FCTuplet::GetNumber() const { return static_cast<int16_t>(GetRecordWord(mRecord, 0)); }
int16_t FCTuplet::GetUnit() const { return static_cast<int16_t>(GetRecordWord(mRecord, 2)); }
int16_t FCTuplet::GetReferenceNumber() const { return static_cast<int16_t>(GetRecordWord(mRecord, 4)); }
int16_t FCTuplet::GetReferenceUnit() const { return static_cast<int16_t>(GetRecordWord(mRecord, 6)); }
