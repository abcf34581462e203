#include "slurengine.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "fcnoteentry.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"

namespace {

// The shape types that draw a slur or a curve between two entries.
constexpr uint16_t kSlurTypes[] = {0, 1, 8, 9, 15, 16};
constexpr uint16_t kSlur = 15;
constexpr uint16_t kDashedCurve = 16;
// A new slur: attached to entries, with the bits the host gives a slur it makes.
constexpr uint32_t kNewSlurFlags = 0x60008201;
// The key of a shape the host did not create.
constexpr uint16_t kNoShape = 0xFFFF;

// Clears the shape-end flag of an entry that no longer ends any shape.
void ClearShapeEndFlagIfUnmarked(FCNoteEntry* entry) {
  FCSmartShapeEntryMarks marks(entry);
  if (marks.LoadAll() == 0) entry->SetEntryFlags2(entry->GetEntryFlags2() & ~tgf::kSmartShapeEnd);
}

// Moves the shape's entry mark from one end entry to another, so that the shape, its marks and
// its entries agree; false when the host refused the old mark's delete (no new mark is made)
// or the new one.
bool MoveEntryMark(uint16_t shape, FCNoteEntry* from, FCNoteEntry* to) {
  FCSmartShapeEntryMark mark;
  for (bool loaded = mark.LoadEntryInciFrom(from->GetEntryNumber(), 0); loaded; loaded = mark.LoadNext()) {
    if (mark.GetShapeNumber() != shape) continue;
    if (!mark.DeleteData()) return false;
    break;
  }
  ClearShapeEndFlagIfUnmarked(from);
  FCSmartShapeEntryMark moved;
  moved.SetShapeNumber(shape);
  moved.SetNoteEntry(to);
  return moved.SaveNew();
}

// An entry that ends a shape carries the shape-end flag: without it, no slur is attached there
// and the measure's shapes need not be loaded to find out.
bool EndsAShape(const FCNoteEntry* entry) { return (entry->GetEntryFlags2() & tgf::kSmartShapeEnd) != 0; }

}  // namespace

EntryRangeIndex::EntryRangeIndex(FCNoteEntry* first, FCNoteEntry* last) {
  for (FCNoteEntry* e = first; e; e = e->GetNext()) {
    mPositions.emplace(e->GetEntryNumber(), static_cast<int32_t>(mEntries.size()));
    mEntries.push_back(e);
    if (e == last) break;
  }
}

int32_t EntryRangeIndex::Position(uint32_t entryNumber) const {
  const auto it = mPositions.find(entryNumber);
  return it == mPositions.end() ? -1 : it->second;
}

FCNoteEntry* EntryRangeIndex::Find(uint32_t entryNumber) const {
  const int32_t position = Position(entryNumber);
  return position < 0 ? nullptr : mEntries[static_cast<size_t>(position)];
}

bool IsEntrySlur(const FCSmartShape* shape) {
  return shape && shape->IsEntryAttached() &&
         std::find(std::begin(kSlurTypes), std::end(kSlurTypes), shape->GetShapeType()) != std::end(kSlurTypes);
}

bool AdjustSlursToRange(FCNoteEntry* first, FCNoteEntry* last, bool reattach, bool grace, bool* failed) {
  if (!first || !last) return false;
  bool changed = false;
  bool reattached = false;
  const EntryRangeIndex range(first, last);
  if (std::none_of(range.Entries().begin(), range.Entries().end(), EndsAShape)) return false;
  for (int32_t m = first->GetMeasure(); m <= last->GetMeasure(); ++m) {
    FCSmartShapeMeasureMarks marks;
    marks.LoadAllForItem(static_cast<uint16_t>(m));
    for (int32_t i = marks.GetCount() - 1; i >= 0; --i) {
      const uint16_t number = marks.GetItemAt(i)->GetShapeNumber();
      if (number == 0) continue;
      FCSmartShape shape;
      if (!shape.LoadItem(number) || !IsEntrySlur(&shape)) continue;
      FCNoteEntry* s = range.Find(shape.GetStartSegment()->GetEntryNumber());
      FCNoteEntry* e = range.Find(shape.GetEndSegment()->GetEntryNumber());
      // An end in a locked frame keeps its mark and flag: the shape stays as it is.
      if ((s && s->IsInLockedFrame()) || (e && e->IsInLockedFrame())) continue;
      if (s && e) {
        if (s->IsGraceNote() != grace) continue;
        if (shape.DeleteWithMarks()) {
          ClearShapeEndFlagIfUnmarked(s);
          if (e != s) ClearShapeEndFlagIfUnmarked(e);
          changed = true;
        } else if (failed) {
          *failed = true;
        }
      } else if (e && e != first && reattach) {
        if (!MoveEntryMark(number, e, first) && failed) *failed = true;
        shape.GetEndSegment()->SetNoteEntry(first);
        if (!shape.Save() && failed) *failed = true;
        changed = reattached = true;
      } else if (s && s != first && reattach) {
        if (!MoveEntryMark(number, s, first) && failed) *failed = true;
        shape.GetStartSegment()->SetNoteEntry(first);
        if (!shape.Save() && failed) *failed = true;
        changed = reattached = true;
      }
    }
  }
  if (reattached) first->SetEntryFlags2(first->GetEntryFlags2() | tgf::kSmartShapeEnd);
  return changed;
}

bool AddSlur(FCNoteEntry* first, FCNoteEntry* last, bool solid, bool* failed) {
  if (!first || !last) return false;
  FCSmartShapeMeasureMarks marks;
  // Only an entry that ends a shape can start the same slur already.
  if (EndsAShape(first)) marks.LoadAllForItem(static_cast<uint16_t>(first->GetMeasure()));
  for (int32_t i = 0; i < marks.GetCount(); ++i) {
    FCSmartShape shape;
    if (shape.LoadItem(marks.GetItemAt(i)->GetShapeNumber()) && IsEntrySlur(&shape) &&
        shape.GetStartSegment()->GetEntryNumber() == first->GetEntryNumber() &&
        shape.GetEndSegment()->GetEntryNumber() == last->GetEntryNumber()) {
      return false;
    }
  }
  FCSmartShape slur;
  slur.SetShapeType(solid ? kSlur : kDashedCurve);
  slur.SetFlags(kNewSlurFlags);
  const auto staff = static_cast<uint16_t>(first->GetStaff());
  slur.GetStartSegment()->SetStaff(staff);
  slur.GetStartSegment()->SetMeasure(static_cast<uint16_t>(first->GetMeasure()));
  slur.GetEndSegment()->SetStaff(staff);
  slur.GetEndSegment()->SetMeasure(static_cast<uint16_t>(last->GetMeasure()));
  // The ends take their entry numbers, and the entries their marks and shape-end flags.
  if (slur.SaveNewWithMarks(first, last)) return true;
  // What the host did make of a refused slur goes again.
  if (slur.GetItemNo() != kNoShape) slur.DeleteWithMarks();
  ClearShapeEndFlagIfUnmarked(first);
  ClearShapeEndFlagIfUnmarked(last);
  if (failed) *failed = true;
  return false;
}
