/*
 * Holds a tuplet's ratio in the object's own kSize-byte record, which the constructor makes the
 * base class's data. Each of the four values is stored as one word at its tgf offset, and is cast
 * between signed and unsigned on the way in and out.
 */
#include "fctuplet.h"

#include "fcbytes.h"

FCTuplet::FCTuplet() { SetDataPointer(mRecord, false); }

void FCTuplet::CopyDataFrom(__FCBaseData* other) {
  // A null pointer or an object of another class leaves the record unchanged.
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

void FCTuplet::SetRatio(int16_t number, int16_t unit, int16_t referenceNumber, int16_t referenceUnit) {
  SetRecordWord(mRecord, tgf::kTupletNotes, static_cast<uint16_t>(number));
  SetRecordWord(mRecord, tgf::kTupletUnit, static_cast<uint16_t>(unit));
  SetRecordWord(mRecord, tgf::kTupletRefNotes, static_cast<uint16_t>(referenceNumber));
  SetRecordWord(mRecord, tgf::kTupletRefUnit, static_cast<uint16_t>(referenceUnit));
}

int16_t FCTuplet::GetNumber() const { return static_cast<int16_t>(GetRecordWord(mRecord, tgf::kTupletNotes)); }
int16_t FCTuplet::GetUnit() const { return static_cast<int16_t>(GetRecordWord(mRecord, tgf::kTupletUnit)); }
int16_t FCTuplet::GetReferenceNumber() const { return static_cast<int16_t>(GetRecordWord(mRecord, tgf::kTupletRefNotes)); }
int16_t FCTuplet::GetReferenceUnit() const { return static_cast<int16_t>(GetRecordWord(mRecord, tgf::kTupletRefUnit)); }
