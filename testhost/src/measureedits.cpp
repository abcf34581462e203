// Edits of whole measures: rebeaming a region by its beats, deleting measures with what lies
// in them.
#include "measureedits.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "documentrecords.h"
#include "entrystore.h"
#include "recordstore.h"
#include "scorelayout.h"
#include "scoremodel.h"

namespace testhost {

namespace {

using namespace documents;
using score::kMeasureSize;
using score::kMeasureTag;

// Bit that MarkOwners sets in an entry's second flags word while the entry still has entry marks
// of a smart shape, and clears when it has none.
constexpr uint16_t kSmartShapeEndFlag = 0x0020;   // entry flags word 2

// Linear search of a tag list. The array overload below takes the count from the array's type, so
// a named tag table needs no separate length.
bool Contains(const uint32_t* tags, size_t count, uint32_t tag) { return std::find(tags, tags + count, tag) != tags + count; }
template <size_t N>
bool Contains(const uint32_t (&tags)[N], uint32_t tag) {
  return Contains(tags, N, tag);
}

// Keys whose first field is a 32-bit entry number.
bool IsKeyedByEntry(uint32_t tag) {
  // Needs a known key layout whose first field starts at byte 0 and is 4 bytes wide. A tag with no
  // layout counts as not keyed by entry, so Edit passes it on to its later tests.
  const KeyLayout* layout = FindKeyLayout(tag);
  return layout && layout->count >= 1 && layout->fields[0].offset == 0 && layout->fields[0].width == 4;
}

// Measure numbers sit in 16-bit words. Reading them signed keeps comparisons with mFirst and mLast
// right, so 0xFFFF reads as -1, not 65535.
int16_t SignedWord(const RecordBytes& bytes, size_t offset) { return static_cast<int16_t>(WordAt(bytes, offset)); }

// The deletion of measures first to last.
class MeasureDeletion {
 public:
  // The range is inclusive: first 3 and last 5 give an mCount of 3. DeleteMeasures has already
  // clamped last to the final measure.
  MeasureDeletion(int16_t first, int16_t last) : mFirst(first), mLast(last), mCount(last - first + 1) {}

  // Order matters here. The cells go first and yield the removed entry numbers. SortShapes must
  // judge shapes by their old measures before Edit renumbers them. Queued records are deleted
  // before RemakeMarks, so the old marks of shortened shapes are absent from its snapshot.
  // MarkOwners runs last because it asks which marks remain.
  void Run() {
    mEntries = RemoveMeasureCells(mFirst, static_cast<int16_t>(mCount));
    SortShapes();
    // Edit returns false for records of deleted measures, removed entries and gone shapes. It
    // returns true for the rest, whose key and bytes it may rewrite in place.
    EditDocumentRecords([this](uint32_t tag, RecordKey& key, RecordBytes& bytes) { return Edit(tag, key, bytes); });
    // One at a time and from the highest incident down, so that the host closes the gaps.
    std::sort(mSingles.rbegin(), mSingles.rend());
    // Pairs compare by tag and then by key, so the descending order holds within each tag.
    for (const auto& [tag, key] : mSingles) DeleteRecordKey(tag, key);
    RemakeMarks();
    MarkOwners();
  }

 private:
  // Moved assumes the measure is not deleted. Later measures shift down by the count, so deleting
  // 3 to 5 turns 8 into 5 and leaves 2 as 2. Callers test Deleted first.
  bool Deleted(int32_t measure) const { return measure >= mFirst && measure <= mLast; }
  int32_t Moved(int32_t measure) const { return measure > mLast ? measure - mCount : measure; }

  // Shapes with an end in the deleted measures, or on a deleted entry, go; shapes around them
  // stay, shortened, and get their marks anew.
  void SortShapes() {
    for (const RecordKey& key : RecordKeys(kSmartShapeTag)) {
      const RecordBytes bytes = *GetRecord(kSmartShapeTag, key);
      // Records too short for both segments are neither gone nor across. Edit still moves
      // whichever segment words they hold.
      if (bytes.size() < kSmartShapeSize) continue;
      // Each segment keeps its measure as a word 2 bytes in. For shapes on entries, it also keeps
      // an entry number as a long 4 bytes in.
      const int32_t start = SignedWord(bytes, kSegments[0] + 2);
      const int32_t end = SignedWord(bytes, kSegments[1] + 2);
      bool gone = Deleted(start) || Deleted(end);
      if (LongAt(bytes, kShapeFlags) & kShapeOnEntries) {
        for (size_t segment : kSegments) gone = gone || mEntries.count(LongAt(bytes, segment + 4)) != 0;
      }
      if (gone) {
        mGoneShapes.insert(key[0]);
      } else if (start < mFirst && end > mLast) {
        mAcross.insert(key[0]);
      }
    }
  }

  // Marks carry their shape's number in their first word, and that word is compared against shape
  // keys here.
  bool ShapeChanges(int64_t shape) const { return mGoneShapes.count(shape) || mAcross.count(shape); }

  bool Edit(uint32_t tag, RecordKey& key, RecordBytes& bytes) {
    if (Contains(kMeasureItemTags, tag) || Contains(kCellTags, tag)) {
      // The reference binds to the key field itself, so the renumbering below changes the key
      // handed back to EditDocumentRecords.
      int64_t& measure = Contains(kMeasureItemTags, tag) ? key[0] : key[1];
      if (Deleted(static_cast<int32_t>(measure))) return false;
      measure = Moved(static_cast<int32_t>(measure));
      // The key queued is the already moved one, so the later DeleteRecordKey finds the mark under
      // its new measure. Marks of gone shapes and of shortened shapes are both queued; RemakeMarks
      // makes the latter anew.
      if (tag == kMeasureMarkTag && bytes.size() >= 2 && ShapeChanges(WordAt(bytes, 0))) mSingles.push_back({tag, key});
      return true;
    }
    if (IsKeyedByEntry(tag)) {
      // Entry numbers are not renumbered, so kept entry records pass through unchanged.
      if (mEntries.count(static_cast<uint32_t>(key[0]))) return false;
      if (tag == kEntryMarkTag && bytes.size() >= 2 && ShapeChanges(WordAt(bytes, 0))) mSingles.push_back({tag, key});
      return true;
    }
    if (tag == kSmartShapeTag) {
      // For a shortened shape only the end moves: a shape over 2 to 7, with 3 to 5 deleted,
      // becomes 2 to 4.
      if (mGoneShapes.count(key[0])) return false;
      for (size_t segment : kSegments) {
        if (bytes.size() >= segment + 4) PutWord(bytes, segment + 2, static_cast<uint16_t>(Moved(SignedWord(bytes, segment + 2))));
      }
      return true;
    }
    // Centre shapes of changed shapes are dropped; those of shortened shapes come back through
    // RemakeMarks.
    if (tag == kCentreShapeTag) return !ShapeChanges(key[0]);
    if (tag == kNumberRegionTag) return EditNumberRegion(bytes);
    // A style assignment lying wholly in the deleted measures is kept here and queued for single
    // deletion instead. Records shorter than kStyleSize pass through untouched.
    if (tag == kStaffStyleTag && bytes.size() >= kStyleSize && !EditStaffStyle(bytes)) mSingles.push_back({tag, key});
    return true;
  }

  // The region keeps the measures that stay; it goes when none does.
  bool EditNumberRegion(RecordBytes& bytes) const {
    // The record's size picks its layout, and a record that matches no layout is kept unchanged.
    // The end word is one past the last measure. With 3 to 5 deleted, 1..10 (end 11) becomes 1..7
    // (end 8) and 4..8 becomes 3..5. For 3..4, newLast 2 falls below newStart 3, so the region
    // goes.
    for (const NumberRegionLayout& layout : kNumberRegionLayouts) {
      if (bytes.size() != layout.size) continue;
      const int32_t start = SignedWord(bytes, layout.start);
      const int32_t last = SignedWord(bytes, layout.end) - 1;
      const int32_t newStart = Deleted(start) ? mFirst : Moved(start);
      const int32_t newLast = Deleted(last) ? mFirst - 1 : Moved(last);
      if (newLast < newStart) return false;
      PutWord(bytes, layout.start, static_cast<uint16_t>(newStart));
      PutWord(bytes, layout.end, static_cast<uint16_t>(newLast + 1));
    }
    return true;
  }

  // False when the assignment lay in the deleted measures only.
  bool EditStaffStyle(RecordBytes& bytes) const {
    // A start in the range snaps to the first measure that follows it, at position 0. An end in
    // the range snaps to the measure before it, at the end of that measure. With 3 to 5 deleted,
    // 4..9 becomes 3..6 starting at 0, and 1..4 becomes 1..2 ending at the end of measure 2.
    const int32_t start = SignedWord(bytes, kStyleStart);
    const int32_t end = SignedWord(bytes, kStyleEnd);
    if (Deleted(start) && Deleted(end)) return false;
    if (Deleted(start)) {
      PutWord(bytes, kStyleStart, static_cast<uint16_t>(mFirst));
      PutLong(bytes, kStyleStartPos, 0);
    } else {
      PutWord(bytes, kStyleStart, static_cast<uint16_t>(Moved(start)));
    }
    if (Deleted(end)) {
      PutWord(bytes, kStyleEnd, static_cast<uint16_t>(mFirst - 1));
      PutLong(bytes, kStyleEndPos, static_cast<uint32_t>(kEndOfMeasure));
    } else {
      PutWord(bytes, kStyleEnd, static_cast<uint16_t>(Moved(end)));
    }
    return true;
  }

  // Measures and entries whose marks of a smart shape went or came say whether they still
  // hold any.
  void MarkOwners() const {
    // Only owners of queued marks are revisited, and staff style records in the queue are skipped.
    // The key already holds the moved measure. A measure record's flags word is at byte 12, or at
    // byte 8 when the record is shorter than kMeasureSize.
    for (const auto& [tag, key] : mSingles) {
      if (tag == kMeasureMarkTag) {
        std::optional<RecordBytes> measure = GetRecord(kMeasureTag, {key[0]});
        if (!measure) continue;
        const size_t flagsA = measure->size() < kMeasureSize ? 8 : 12;
        const bool marked = !RecordKeys(kMeasureMarkTag, key[0]).empty();
        const uint16_t flags = WordAt(*measure, flagsA);
        PutWord(*measure, flagsA, marked ? flags | kHasSmartShapes : flags & static_cast<uint16_t>(~kHasSmartShapes));
        PutRecord(kMeasureTag, {key[0]}, *measure);
      } else if (tag == kEntryMarkTag) {
        SetEntryFlags2(static_cast<uint32_t>(key[0]), kSmartShapeEndFlag, !RecordKeys(kEntryMarkTag, key[0]).empty());
      }
    }
  }

  // The shortened shapes get the marks and centre shapes that a new shape of their ends has.
  void RemakeMarks() {
    // The snapshot holds only the keys of existing marks, with empty bytes. AddShapeMarks adds
    // what each shortened shape needs to the copy. Only ids absent from the snapshot are written,
    // so existing marks are neither rewritten nor doubled.
    RecordSet held;
    for (uint32_t tag : {kMeasureMarkTag, kEntryMarkTag}) {
      for (const RecordKey& key : RecordKeys(tag)) held[{kWholeDocument, tag, key}] = {};
    }
    RecordSet made = held;
    for (int64_t shape : mAcross) {
      if (const std::optional<RecordBytes> bytes = GetRecord(kSmartShapeTag, {shape})) AddShapeMarks(shape, *bytes, &made);
    }
    for (const auto& [id, bytes] : made) {
      if (!held.count(id)) PutRecord(id.tag, id.key, bytes);
    }
  }

  int16_t mFirst;
  int16_t mLast;
  int32_t mCount;
  // Entry numbers removed along with the deleted cells.
  std::set<uint32_t> mEntries;
  // Keys of shapes to drop, and below them keys of shapes that span the range and survive
  // shortened.
  std::set<int64_t> mGoneShapes;
  std::set<int64_t> mAcross;
  // Records to delete one by one after Edit, held under their renumbered keys.
  std::vector<std::pair<uint32_t, RecordKey>> mSingles;
};

}  // namespace

// A null record, or a region with no valid measure and slot span, gives 0; otherwise the result is
// 1, even when no slot maps to a staff. Each staff's measures are rebeamed in every layer, using
// that measure's own beat starts. Only the first and last measures are cut at the region's
// positions. For measures 2 to 3 from 512 to 1024, measure 2 runs from 512 to its end and measure
// 3 from 0 to 1024. A one-measure region gets both limits.
int16_t RebeamRegion(const void* record) {
  if (!record) return 0;
  const Region region = DecodeRegion(static_cast<const uint8_t*>(record));
  if (region.startMeasure < 1 || region.endMeasure < region.startMeasure || region.startSlot < 1 ||
      region.endSlot < region.startSlot) {
    return 0;
  }
  for (int32_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
    const int16_t staff = SlotToStaff(slot);
    if (staff == 0) continue;
    for (int32_t measure = region.startMeasure; measure <= region.endMeasure; ++measure) {
      const std::vector<int32_t> beats = BeatStarts(staff, measure);
      const int32_t from = measure == region.startMeasure ? region.startPos : 0;
      const int32_t to = measure == region.endMeasure ? region.endPos : kEndOfMeasure;
      for (int16_t layer = 0; layer < MaxLayers(); ++layer) RebeamCell({staff, measure, layer}, beats, from, to);
    }
  }
  return 1;
}

void DeleteMeasures(int16_t first, int16_t count) {
  const std::optional<RecordKey> lastKey = LastRecordKey(kMeasureTag);
  // Nothing happens when there are no measures, when first or count is below 1, or when first lies
  // past the last measure.
  if (!lastKey || first < 1 || count < 1 || first > (*lastKey)[0]) return;
  // The end is computed in 64 bits and clamped to the last measure: with 20 measures, first 18 and
  // count 10 delete 18 to 20.
  const auto last = static_cast<int16_t>(std::min<int64_t>((*lastKey)[0], int64_t{first} + count - 1));
  MeasureDeletion(first, last).Run();
}

}  // namespace testhost
