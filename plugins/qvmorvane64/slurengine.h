// The slur work that the pattern tasks share: fitting the slurs of a run of entries to it.
#ifndef QV_SLURENGINE_H
#define QV_SLURENGINE_H

#include <cstdint>
#include <unordered_map>
#include <vector>

class FCNoteEntry;
class FCSmartShape;

// The entries first..last (following the next links) in order, found by entry number (the first
// entry of a number counts), so that the ends of many shapes are found in one walk.
class EntryRangeIndex {
 public:
  EntryRangeIndex(FCNoteEntry* first, FCNoteEntry* last);
  const std::vector<FCNoteEntry*>& Entries() const { return mEntries; }
  // The entry's place in Entries(); -1 when no entry of the range has the number.
  int32_t Position(uint32_t entryNumber) const;
  FCNoteEntry* Find(uint32_t entryNumber) const;

 private:
  std::vector<FCNoteEntry*> mEntries;
  std::unordered_map<uint32_t, int32_t> mPositions;
};

// A shape the slur work treats as a slur: a slur or curve type attached to entries.
bool IsEntrySlur(const FCSmartShape* shape);

// Over the entries first..last (following the next links): a slur that lies wholly inside is
// deleted with its marks when its start's grace-note state equals grace; with reattach on, a
// slur that enters or leaves the range is moved onto first, its entry mark with it. True when
// any slur changed.
// A refused save, create or delete sets *failed.
bool AdjustSlursToRange(FCNoteEntry* first, FCNoteEntry* last, bool reattach, bool grace, bool* failed = nullptr);

// A slur (solid) or dashed curve from first to last, with its marks; false when such a shape
// already joins the two entries or the host refused it (which sets *failed).
bool AddSlur(FCNoteEntry* first, FCNoteEntry* last, bool solid, bool* failed = nullptr);

#endif
