#include "fcsmartshapemark.h"

#include <memory>

#include "fcbytes.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcsmartshape.h"
#include "hostbinding.h"

namespace {

// The shape of the number, loaded; null for 0 or a shape that does not load.
FCSmartShape* LoadShape(uint16_t number, bool withCenterShapes) {
  if (number == 0) return nullptr;
  auto shape = std::make_unique<FCSmartShape>();
  if (!shape->LoadItem(number)) return nullptr;
  if (withCenterShapes) shape->LoadCenterShapes();
  return shape.release();
}

// The segment's staff, measure and position lie inside the region.
bool SegmentInRegion(const FCSmartShapeSegment* segment, const FCMusicRegion* region) {
  const int32_t slot = FX_InstToSlot(static_cast<int16_t>(segment->GetStaff()), region->GetStartContext());
  if (slot < 1 || slot < region->GetStartSlot() || slot > region->GetEndSlot()) return false;
  return region->IsMeasurePosInRegion(segment->GetMeasure(), segment->GetMeasurePos());
}

}  // namespace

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

FCSmartShape* FCSmartShapeMeasureMark::CreateSmartShape(bool withCenterShapes) {
  return LoadShape(GetShapeNumber(), withCenterShapes);
}

FCSmartShape* FCSmartShapeEntryMark::CreateSmartShape() { return LoadShape(GetShapeNumber(), false); }

int32_t FCSmartShapeMeasureMarks::LoadAllInsideRegion(FCMusicRegion* region) {
  ClearAll();
  if (!region) return 0;
  for (int32_t m = region->GetStartMeasure(); m >= 1 && m <= region->GetEndMeasure(); ++m) {
    AppendAllForItem(static_cast<uint16_t>(m));
  }
  RemoveDuplicateShapes();
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    std::unique_ptr<FCSmartShape> shape(GetItemAt(i)->CreateSmartShape(true));
    if (!shape) continue;
    if (!SegmentInRegion(shape->GetStartSegment(), region) || !SegmentInRegion(shape->GetEndSegment(), region)) {
      DeleteItemAt(i);
    }
  }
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

FCSmartShapeEntryMark::FCSmartShapeEntryMark() {
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
}

void FCSmartShapeEntryMark::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

uint16_t FCSmartShapeEntryMark::GetShapeNumber() const { return GetRecordWord(mRecord, 0); }
void FCSmartShapeEntryMark::SetShapeNumber(uint16_t shape) { SetRecordWord(mRecord, 0, shape); }
