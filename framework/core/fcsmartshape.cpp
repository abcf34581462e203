/*
 * Keeps a smart shape and the records tied to it in step. Each FCSmartShapeSegment is a view on
 * the shape's own record (start at bytes 6-35, end at 36-65), so its setters change the shape and
 * are saved with it. SaveNewWithMarks creates the shape first, since every mark and centre shape
 * it makes names the new shape number. DeleteWithMarks loads the centre shapes through the measure
 * marks before deleting those marks, then deletes the entry marks, the centre shapes and the
 * shape. Both go on past a refused step and report it in their result.
 */
#include "fcsmartshape.h"

#include <vector>

#include "fcbytes.h"
#include "fcmeasure.h"
#include "fcnoteentry.h"
#include "fcsmartshapemark.h"
#include "hostbinding.h"

namespace {

constexpr size_t kShapeTypeOffset = 0;
constexpr size_t kShapeFlagsOffset = 2;
constexpr size_t kCustomLineOffset = 80;
constexpr uint32_t kStartSegment = 6;
constexpr uint32_t kEndSegment = 36;
constexpr uint32_t kNewShapeFlags = 0x00000200;

// Segment fields.
constexpr size_t kShapeStaffOffset = 0;
constexpr size_t kMeasureOffset = 2;
// The 32-bit field at 4-7 is the entry number for a shape attached to entries and the measure
// position otherwise; both getters read the same bytes, so setting one overwrites the other.
constexpr size_t kEntryOffset = 4;
constexpr size_t kOffsetOffset = 10;
constexpr size_t kSegmentFlagsOffset = 12;

}  // namespace

// Null writes 0 and touches no entry; otherwise the flag is changed on the entry object only.
void FCSmartShapeSegment::SetNoteEntry(FCNoteEntry* entry) {
  SetRecordLong(mSegment, kEntryOffset, entry ? entry->GetEntryNumber() : 0);
  if (entry) __FCEntryDetail::ChangeEntryFlags2(entry, FCSmartShapeEntryMark::kEntryFlag2, true);
}

uint16_t FCSmartShapeSegment::GetStaff() const { return GetRecordWord(mSegment, kShapeStaffOffset); }
void FCSmartShapeSegment::SetStaff(uint16_t staff) { SetRecordWord(mSegment, kShapeStaffOffset, staff); }
uint16_t FCSmartShapeSegment::GetMeasure() const { return GetRecordWord(mSegment, kMeasureOffset); }
void FCSmartShapeSegment::SetMeasure(uint16_t measure) { SetRecordWord(mSegment, kMeasureOffset, measure); }
uint32_t FCSmartShapeSegment::GetEntryNumber() const { return GetRecordLong(mSegment, kEntryOffset); }
int32_t FCSmartShapeSegment::GetMeasurePos() const { return static_cast<int32_t>(GetRecordLong(mSegment, kEntryOffset)); }
void FCSmartShapeSegment::SetMeasurePos(int32_t position) {
  SetRecordLong(mSegment, kEntryOffset, static_cast<uint32_t>(position));
}
int16_t FCSmartShapeSegment::GetOffset() const { return static_cast<int16_t>(GetRecordWord(mSegment, kOffsetOffset)); }
void FCSmartShapeSegment::SetOffset(int16_t offset) {
  SetRecordWord(mSegment, kOffsetOffset, static_cast<uint16_t>(offset));
}
uint16_t FCSmartShapeSegment::GetFlags() const { return GetRecordWord(mSegment, kSegmentFlagsOffset); }
void FCSmartShapeSegment::SetFlags(uint16_t flags) { SetRecordWord(mSegment, kSegmentFlagsOffset, flags); }

// The base data is pointed at the object's own record, with the loaded size set to the whole
// record, so it can be created without a load first.
FCCenterSmartShape::FCCenterSmartShape() {
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
}

void FCCenterSmartShape::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

void FCCenterSmartShape::SetKey(uint16_t shape, uint16_t centre) {
  SetRecordWord(GetKey(), 0, shape);
  SetRecordWord(GetKey(), 2, centre);
  SetRecordWord(GetKey(), 4, 0);
}

uint16_t FCCenterSmartShape::GetShapeNumber() const { return GetRecordWord(GetKey(), 0); }
uint16_t FCCenterSmartShape::GetCentreNumber() const { return GetRecordWord(GetKey(), 2); }

bool FCCenterSmartShape::SaveNewForShape(uint16_t shape) {
  // The centre word goes in as 0xFFFF for the create call; SaveMeasureMark reads GetCentreNumber
  // afterwards for the number its mark stores.
  SetKey(shape, 0xFFFF);
  return FX_CreateEData(GetEDataTag(), GetKey(), mRecord, kSize, GetEDataVersion()) != 0;
}

FCSmartShape::FCSmartShape() {
  SetRecordLong(mRecord, kShapeFlagsOffset, kNewShapeFlags);
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
}

// The segments point into mRecord, so they are owned here and go with the shape.
FCSmartShape::~FCSmartShape() {
  delete mStartSegment;
  delete mEndSegment;
}

void FCSmartShape::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

uint16_t FCSmartShape::GetShapeType() const { return GetRecordWord(mRecord, kShapeTypeOffset); }
void FCSmartShape::SetShapeType(uint16_t type) { SetRecordWord(mRecord, kShapeTypeOffset, type); }
uint32_t FCSmartShape::GetFlags() const { return GetRecordLong(mRecord, kShapeFlagsOffset); }
void FCSmartShape::SetFlags(uint32_t flags) { SetRecordLong(mRecord, kShapeFlagsOffset, flags); }
uint16_t FCSmartShape::GetCustomLineID() const { return GetRecordWord(mRecord, kCustomLineOffset); }

FCSmartShapeSegment* FCSmartShape::Segment(FCSmartShapeSegment** segment, uint32_t offset, bool start) {
  if (!*segment) *segment = new FCSmartShapeSegment(this, mRecord + offset, start);
  return *segment;
}

FCSmartShapeSegment* FCSmartShape::GetStartSegment() { return Segment(&mStartSegment, kStartSegment, true); }
FCSmartShapeSegment* FCSmartShape::GetEndSegment() { return Segment(&mEndSegment, kEndSegment, false); }

bool FCSmartShape::SaveNew() {
  if (!IsLoaded()) return false;
  // The key becomes (0xFFFF, 0) for the create call; SaveNewWithMarks then reads the new number
  // with GetItemNo.
  SetRecordWord(GetKey(), 0, 0xFFFF);
  SetRecordWord(GetKey(), 2, 0);
  return FX_CreateEData(GetEDataTag(), GetKey(), mRecord, static_cast<uint32_t>(GetLoadedSize()),
                        GetEDataVersion()) != 0;
}

bool FCSmartShape::SaveMeasureMark(uint16_t shape, uint16_t measure, bool centre,
                                   std::set<int32_t>* flaggedMeasures) {
  // The centre shape is created before the mark because the mark stores its number. Example: with
  // flaggedMeasures holding 5, a mark saved in measure 5 returns true at once, without loading
  // measure 5.
  FCCenterSmartShape centreShape;
  if (centre && !centreShape.SaveNewForShape(shape)) return false;
  FCSmartShapeMeasureMark mark;
  mark.SetShapeNumber(shape);
  mark.SetCentreNumber(centre ? centreShape.GetCentreNumber() : 0);
  if (!mark.SaveNewInci(measure)) {
    // A centre shape that no mark names could never be found again.
    if (centre) centreShape.DeleteData();
    return false;
  }
  // The measure is saved only to gain the flag; a refused save fails the mark.
  if (flaggedMeasures && flaggedMeasures->count(measure)) return true;
  FCMeasure record;
  // Measure 0, or a measure that does not load, keeps the saved mark and succeeds, and does not
  // join the set.
  if (measure == 0 || !record.LoadItem(measure)) return true;
  if (!record.GetHasSmartShapes()) {
    record.SetHasSmartShapes(true);
    if (!record.Save()) return false;
  }
  if (flaggedMeasures) flaggedMeasures->insert(measure);
  return true;
}

bool FCSmartShape::ClearMeasureFlag(uint16_t measure) {
  FCMeasure record;
  // A measure that does not load or is already clear needs no save and succeeds.
  if (!record.LoadItem(measure) || !record.GetHasSmartShapes()) return true;
  record.SetHasSmartShapes(false);
  return record.Save();
}

bool FCSmartShape::SaveNewWithMarks(FCNoteEntry* start, FCNoteEntry* end, std::set<int32_t>* flaggedMeasures) {
  if (start) GetStartSegment()->SetNoteEntry(start);
  if (end) GetEndSegment()->SetNoteEntry(end);
  if (!SaveNew()) return false;
  const uint16_t shape = GetItemNo();
  const int32_t first = GetStartSegment()->GetMeasure();
  const int32_t last = GetEndSegment()->GetMeasure();
  bool complete = true;
  // Example: a shape from measure 3 to 6 gets marks in 3, 4, 5 and 6, with centre shapes only in 4
  // and 5. A refused measure does not stop the loop; first > last makes no measure marks.
  for (int32_t m = first; m <= last; ++m) {
    complete &= SaveMeasureMark(shape, static_cast<uint16_t>(m), m > first && m < last, flaggedMeasures);
  }
  for (FCNoteEntry* entry : {start, end}) {
    if (!entry) continue;
    FCSmartShapeEntryMark mark;
    mark.SetShapeNumber(shape);
    mark.SetNoteEntry(entry);
    complete &= mark.SaveNew();
  }
  return complete;
}

void FCSmartShape::LoadCenterShapes() {
  // Cleared first, so a repeated call does not add twice. Marks of other shapes and marks with
  // centre number 0 (first and last measure) are skipped.
  mCenterShapes.ClearAll();
  const uint16_t shape = GetItemNo();
  FCSmartShapeMeasureMarks marks;
  for (int32_t m = GetStartSegment()->GetMeasure(); m <= GetEndSegment()->GetMeasure(); ++m) {
    marks.LoadAllForItem(static_cast<uint16_t>(m));
    for (int32_t i = 0; i < marks.GetCount(); ++i) {
      const FCSmartShapeMeasureMark* mark = marks.GetItemAt(i);
      if (mark->GetShapeNumber() != shape || mark->GetCentreNumber() == 0) continue;
      auto* centre = new FCCenterSmartShape;
      centre->SetKey(shape, mark->GetCentreNumber());
      centre->Load();
      mCenterShapes.Add(centre);
    }
  }
}

bool FCSmartShape::DeleteEntryMarks(uint32_t entry) {
  if (entry == 0) return true;
  FCSmartShapeEntryMark mark;
  std::vector<int16_t> incidents;
  // Incidents are gathered in one scan before any deletion, so LoadNext never walks over records
  // removed under it; other shapes' marks on the entry stay.
  for (bool loaded = mark.LoadEntryInciFrom(entry, 0); loaded; loaded = mark.LoadNext()) {
    if (mark.GetShapeNumber() == GetItemNo()) incidents.push_back(mark.GetIncident());
  }
  bool deleted = true;
  // Deleted from the highest incident down; one that no longer loads is passed over without
  // failing the result.
  for (auto it = incidents.rbegin(); it != incidents.rend(); ++it) {
    if (mark.LoadEntryInci(entry, *it) && !mark.DeleteData()) deleted = false;
  }
  return deleted;
}

bool FCSmartShape::DeleteWithMarks() {
  if (!IsLoaded()) return false;
  // The centre numbers are found through the measure marks, which go first.
  LoadCenterShapes();
  const uint16_t shape = GetItemNo();
  // Every part is deleted that can be; a refused deletion fails the whole.
  bool deleted = true;
  FCSmartShapeMeasureMarks marks;
  for (int32_t m = GetStartSegment()->GetMeasure(); m <= GetEndSegment()->GetMeasure(); ++m) {
    // left starts at the measure's mark count and drops with each of this shape's marks deleted.
    // Example: 3 marks, 2 of this shape, both deleted: left 1, flag stays; 2 marks, both this
    // shape's, both deleted: left 0, flag cleared. A refused deletion keeps left above 0.
    int32_t left = marks.LoadAllForItem(static_cast<uint16_t>(m));
    const int32_t held = left;
    for (int32_t i = marks.GetCount() - 1; i >= 0; --i) {
      if (marks.GetItemAt(i)->GetShapeNumber() != shape) continue;
      if (marks.GetItemAt(i)->DeleteData()) {
        --left;
      } else {
        deleted = false;
      }
    }
    // A measure that lost its last mark no longer says it has smart shapes.
    if (left == 0 && held > 0 && !ClearMeasureFlag(static_cast<uint16_t>(m))) deleted = false;
  }
  // Only then do the segments hold entry numbers; otherwise those bytes are measure positions.
  if (IsEntryAttached()) {
    if (!DeleteEntryMarks(GetStartSegment()->GetEntryNumber())) deleted = false;
    if (!DeleteEntryMarks(GetEndSegment()->GetEntryNumber())) deleted = false;
  }
  for (int32_t i = mCenterShapes.GetCount() - 1; i >= 0; --i) {
    if (!static_cast<FCCenterSmartShape*>(mCenterShapes.GetItemAt(i))->DeleteData()) deleted = false;
  }
  mCenterShapes.ClearAll();
  // DeleteData runs first, so the shape is deleted even when a part was refused; the result is
  // false then.
  return DeleteData() && deleted;
}
