/*
 * Reads, writes and filters the marks that tie smart shapes to measures and note entries. A mark
 * names its shape only by number, so CreateSmartShape and each filter load the named FCSmartShape
 * to judge it. The filters and LoadAllInsideRegion walk from the last item down, so DeleteItemAt
 * never shifts one still to be visited. A mark whose shape does not load is dropped by
 * KeepOnlyHairpins and KeepOnlyStaff but kept by FilterShapeTypes and LoadAllInsideRegion.
 */
#include "fcsmartshapemark.h"

#include <memory>

#include "fcbytes.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcsmartshape.h"
#include "hostbinding.h"

namespace {

// The shape of the number, loaded; null for 0 or a shape that does not load.
FCSmartShape* LoadShape(uint16_t number, bool withCenterShapes) {
  if (number == 0) return nullptr;
  // Freed here when the load fails; the caller owns it only on success.
  auto shape = std::make_unique<FCSmartShape>();
  if (!shape->LoadItem(number)) return nullptr;
  if (withCenterShapes) shape->LoadCenterShapes();
  return shape.release();
}

// The segment's position in its measure: a shape attached to entries names its entry by
// number there, and the entry's position counts; the word itself when no such entry is found.
int32_t SegmentPosition(const FCSmartShapeSegment* segment, bool onEntries) {
  if (!onEntries) return segment->GetMeasurePos();
  // The entry is looked up by number in the segment's measure and staff; when the cell does not
  // load or lacks it, the field is read as a position.
  FCNoteEntryCell cell(static_cast<int16_t>(segment->GetMeasure()), static_cast<int16_t>(segment->GetStaff()));
  cell.SetLayerMode(-1);
  const FCNoteEntry* entry = cell.Load() ? cell.FindEntry(segment->GetEntryNumber()) : nullptr;
  return entry ? entry->GetMeasurePos() : segment->GetMeasurePos();
}

// The segment's staff, measure and position lie inside the region.
bool SegmentInRegion(const FCSmartShapeSegment* segment, bool onEntries, const FCMusicRegion* region) {
  return region->IsStaffInRegion(segment->GetStaff()) &&
         region->IsMeasurePosInRegion(segment->GetMeasure(), SegmentPosition(segment, onEntries));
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
  FCCurrentDocumentHold document;
  FCMeasure measure;
  int32_t count = 0;
  // Measures are counted from 1 until LoadNext fails, and marks are then read for 1 through the
  // count; example: 40 loads give measures 1-40.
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
  // Null gives an empty collection and 0; a start below 1 or after the end appends nothing.
  if (!region) return 0;
  if (region->GetStartMeasure() >= 1 && region->GetStartMeasure() <= region->GetEndMeasure()) {
    AppendAllForItems(static_cast<uint16_t>(region->GetStartMeasure()), static_cast<uint16_t>(region->GetEndMeasure()));
  }
  // Done before the loads, so each shape is loaded once.
  RemoveDuplicateShapes();
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    std::unique_ptr<FCSmartShape> shape(GetItemAt(i)->CreateSmartShape(false));
    if (!shape) continue;
    const bool onEntries = shape->IsEntryAttached();
    if (!SegmentInRegion(shape->GetStartSegment(), onEntries, region) ||
        !SegmentInRegion(shape->GetEndSegment(), onEntries, region)) {
      DeleteItemAt(i);
    }
  }
  return GetCount();
}

void FCSmartShapeMeasureMarks::RemoveDuplicateShapes() {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const uint16_t shape = GetItemAt(i)->GetShapeNumber();
    // Later marks of the same shape go from the end down to i+1, so the first stays and none is
    // skipped. Example: shapes 7, 3, 7, 7 become 7, 3.
    for (int32_t j = GetCount() - 1; j > i; --j) {
      if (GetItemAt(j)->GetShapeNumber() == shape) DeleteItemAt(j);
    }
  }
}

void FCSmartShapeMeasureMarks::KeepOnlyHairpins() {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    const uint16_t number = GetItemAt(i)->GetShapeNumber();
    FCSmartShape shape;
    // Shape 0 and failed loads are removed too.
    if (number == 0 || !shape.LoadItem(number) || !shape.IsHairpin()) DeleteItemAt(i);
  }
}

void FCSmartShapeMeasureMarks::FilterShapeTypes() {
  static constexpr uint16_t kKept[] = {0, 1, 8, 9, 15, 16};
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    const uint16_t number = GetItemAt(i)->GetShapeNumber();
    FCSmartShape shape;
    if (number == 0 || !shape.LoadItem(number)) continue;
    bool kept = false;
    for (uint16_t type : kKept) kept |= shape.GetShapeType() == type;
    if (!kept) DeleteItemAt(i);
  }
}

void FCSmartShapeMeasureMarks::KeepOnlyStaff(uint16_t staff) {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    FCSmartShape shape;
    // Either end on the staff keeps the mark; a failed load removes it.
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
