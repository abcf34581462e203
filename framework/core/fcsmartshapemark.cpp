#include "fcsmartshapemark.h"

#include "fcbytes.h"
#include "fcmeasure.h"
#include "fcsmartshape.h"

FCSmartShapeMeasureMark::FCSmartShapeMeasureMark() {
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
}

void FCSmartShapeMeasureMark::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

uint16_t FCSmartShapeMeasureMark::GetShapeNumber() const { return GetRecordWord(mRecord, 0); }
void FCSmartShapeMeasureMark::SetShapeNumber(uint16_t shape) { SetRecordWord(mRecord, 0, shape); }
uint16_t FCSmartShapeMeasureMark::GetCentreNumber() const { return GetRecordWord(mRecord, 2); }
void FCSmartShapeMeasureMark::SetCentreNumber(uint16_t centre) { SetRecordWord(mRecord, 2, centre); }

int32_t FCSmartShapeMeasureMarks::LoadAll() {
  ClearAll();
  FCMeasure measure;
  int32_t count = 0;
  for (bool loaded = measure.LoadItem(1); loaded; loaded = measure.LoadNext()) ++count;
  for (int32_t m = 1; m <= count; ++m) AppendAllForItem(static_cast<uint16_t>(m));
  return GetCount();
}

void FCSmartShapeMeasureMarks::RemoveDuplicateShapes() {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const uint16_t shape = GetItemAt(i)->GetShapeNumber();
    for (int32_t j = GetCount() - 1; j > i; --j) {
      if (GetItemAt(j)->GetShapeNumber() == shape) DeleteItemAt(j);
    }
  }
}

void FCSmartShapeMeasureMarks::KeepOnlyHairpins() {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    const uint16_t number = GetItemAt(i)->GetShapeNumber();
    FCSmartShape shape;
    if (number == 0 || !shape.LoadItem(number) || !shape.IsHairpin()) DeleteItemAt(i);
  }
}

void FCSmartShapeMeasureMarks::KeepOnlyStaff(uint16_t staff) {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    FCSmartShape shape;
    if (!shape.LoadItem(GetItemAt(i)->GetShapeNumber()) ||
        (shape.GetStartSegment()->GetStaff() != staff && shape.GetEndSegment()->GetStaff() != staff)) {
      DeleteItemAt(i);
    }
  }
}

FCSmartShapeEntryMark::FCSmartShapeEntryMark() {
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
}

void FCSmartShapeEntryMark::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

uint16_t FCSmartShapeEntryMark::GetShapeNumber() const { return GetRecordWord(mRecord, 0); }
void FCSmartShapeEntryMark::SetShapeNumber(uint16_t shape) { SetRecordWord(mRecord, 0, shape); }
