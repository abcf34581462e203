// FCTimeSignature: beats and beat duration as the measure and cell records keep them, with
// the beat arithmetic of plain and composite signatures; and the composite signature's beat
// groups, stored by the host as 'otTU' (top) and 'otTL' (bottom) records.
#ifndef QV_FCTIMESIGNATURE_H
#define QV_FCTIMESIGNATURE_H

#include <cstdint>
#include <vector>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCCompositeTimeSigTop;
class FCString;
class FCCompositeTimeSigBottom;

class FCTimeSignature : public __FCBaseData {
 public:
  // 4 beats of 1024, not composite.
  FCTimeSignature();

  int ClassID() const override { return 112; }
  const char* ClassName() const override { return "FCTimeSignature"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCTimeSignature; }
  // Never stored through the record functions itself.
  uint32_t GetEDataTag() override { return 0; }
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  bool LoadFirst() override { return false; }

  // With the composite-top flag, the item number of the 'otTU' records.
  int16_t GetBeats() const;
  void SetBeats(int16_t beats);
  // EDUs; with the composite-bottom flag, the item number of the 'otTL' records.
  int16_t GetBeatDuration() const;
  void SetBeatDuration(int16_t duration);
  bool GetCompositeTop() const { return mRecord[4] != 0; }
  void SetCompositeTop(bool on) { mRecord[4] = on ? 1 : 0; }
  bool GetCompositeBottom() const { return mRecord[5] != 0; }
  void SetCompositeBottom(bool on) { mRecord[5] = on ? 1 : 0; }
  // Carried for a measure's displayed signature.
  uint8_t GetFifthField() const { return mRecord[6]; }
  void SetFifthField(uint8_t value) { mRecord[6] = value; }

  // Positions are EDUs from the start of the measure. A signature whose beats have no
  // duration has no beats: no position starts one.
  bool IsBeatStart(int32_t position);
  // The number of the beat that starts at the position, from 0; -1 when none does.
  int32_t GetBeatIndex(int32_t position);
  // The start of the beat before a plain beat start, or of the composite beat that holds it.
  int32_t GetBeatStart(int32_t position);
  // The next beat start after the position; the position itself in the last beat.
  int32_t GetNextBeatStart(int32_t position);
  // The number of beats: the beats word, or the composite beats that last; 0 when the beats
  // have no duration.
  int32_t CountBeats();

  // A compound meter: every beat (of every composite group) lasts a dotted value. A composite
  // beat list without entries counts as compound.
  bool IsCompound();
  // A dotted value from a dotted 64th to a dotted whole: a beat of a compound meter.
  static bool IsCompoundBeatDuration(int32_t duration);
  // The same signature group by group: the same composite flags, beat counts and durations,
  // composite groups compared entry by entry. False for null.
  bool IsIdentical(FCTimeSignature* other);

  // The signature as it is written: "6/8", "2+3/8", "(3/4)+(2/8)"; a dotted beat unit is
  // written as its three parts ("6/8" for two dotted quarters). "???" for a plain signature
  // without beats or beat duration; a composite group without a unit ends in "/?".
  void GetText(FCString* out);

  // New collections the caller owns, loaded and packed when the signature is composite.
  FCCompositeTimeSigTop* CreateCompositeTop();
  FCCompositeTimeSigBottom* CreateCompositeBottom();

  // Extreme values, each compared as a signed 16-bit number: the beats word, or the largest
  // composite beat count (0 without groups); the beat duration, or the shortest composite
  // duration (the search's start value 100000 cut to 16 bits without groups) and the longest
  // (0 without groups).
  int16_t GetLargestBeatCount();
  int16_t GetShortestBeatDuration();
  int16_t GetLongestBeatDuration();

  // Saves the packed groups under a number the host assigns, then makes this signature's top
  // (bottom) composite with that number. A failed save leaves the signature and the document
  // as they were.
  bool SaveNewCompositeTop(FCCompositeTimeSigTop* top);
  bool SaveNewCompositeBottom(FCCompositeTimeSigBottom* bottom);

  static constexpr uint32_t kRecordSize = 7;

 private:
  // The starts of the composite beats that have a duration, group by group, and the end of
  // the last; empty when there are none.
  std::vector<int32_t> CompositeBeatStarts();

  uint8_t mRecord[kRecordSize] = {};
};

// 'otTU': two pairs of a 32-bit beat count and a group-start word (nonzero: a group begins).
class __FCCompositeTimeSigTopElement : public __FCInciOther {
 public:
  __FCCompositeTimeSigTopElement();

  int ClassID() const override { return 20; }
  const char* ClassName() const override { return "__FCCompositeTimeSigTopElement"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new __FCCompositeTimeSigTopElement; }
  uint32_t GetEDataTag() override;
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  // pair: 0 or 1. A count of 0 leaves the pair unused.
  int32_t GetBeatCount(int pair) const;
  uint16_t GetGroupStart(int pair) const;
  // Sets the pair and makes the record one that can be saved.
  void SetPair(int pair, int32_t count, uint16_t groupStart);

  static constexpr uint32_t kRecordSize = 12;
  static constexpr int kPairs = 2;

 private:
  uint8_t mRecord[kRecordSize] = {};
};

// 'otTL': three entries of a 16-bit beat duration (0: unused) and a group-start word.
class __FCCompositeTimeSigBottomElement : public __FCInciOther {
 public:
  __FCCompositeTimeSigBottomElement();

  int ClassID() const override { return 19; }
  const char* ClassName() const override { return "__FCCompositeTimeSigBottomElement"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new __FCCompositeTimeSigBottomElement; }
  uint32_t GetEDataTag() override;
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  // entry: 0 to 2.
  uint16_t GetBeatDuration(int entry) const;
  uint16_t GetGroupStart(int entry) const;
  void SetEntry(int entry, uint16_t duration, uint16_t groupStart);

  static constexpr uint32_t kRecordSize = 12;
  static constexpr int kEntries = 3;

 private:
  uint8_t mRecord[kRecordSize] = {};
};

// The elements of one composite item and their packed form: the entries in element order,
// an entry with a group-start word opening the next group (numbered from 0). The host keeps
// the elements; the beat walk and the saves use the packed entries.
class __FCCompositeTimeSigGroups : public __FCCollectionInciOther {
 public:
  // Rebuilds the packed entries: every element whose first entry is in use, with its entries
  // up to the first unused one.
  void PackGroups();
  // Replaces the elements by the packed entries, as incidents 0, 1, ... of the item (0: the
  // first element's item); the number of elements, 0 when there were none to take the item
  // from.
  int32_t UnpackGroups(uint16_t item);
  // The number of packed entries that open a group.
  int32_t GetGroupCount() const;
  // The number of packed entries of a group (from 0); 0 for a group the entries lack.
  int32_t GetGroupElementCount(int32_t group) const;
  // The same groups with the same entries, value by value.
  bool HasSameGroups(const __FCCompositeTimeSigGroups& other) const;

  int32_t GetPackedCount() const { return static_cast<int32_t>(mPacked.size()); }
  // The value of a packed entry (a beat count, or a duration); 0 outside the entries.
  int32_t GetPackedValue(int32_t index) const;
  bool IsPackedGroupStart(int32_t index) const;

  // Store the packed entries in place of the item's records: false when there are none, no
  // elements to take the item from, or the host refused a delete or a save.
  bool SaveAll() override;
  bool SaveAllForItem(uint16_t item) override;

  // A packed entry: a beat count (its upper half the top's second word) or a duration.
  struct Entry {
    int32_t value;
    uint16_t groupStart;
  };
  // The index-th entry of a group (both from 0), for reading or writing in place; null when
  // the group has no such entry. Appending entries may move them.
  Entry* GetGroupEntry(int32_t group, int32_t index);
  const Entry* GetGroupEntry(int32_t group, int32_t index) const;

 protected:
  void AppendPacked(const Entry& entry) { mPacked.push_back(entry); }
  // The index-th packed entry; null outside the entries.
  Entry* GetPackedEntry(int32_t index) { return index >= 0 && index < GetPackedCount() ? &mPacked[index] : nullptr; }
  void RemoveLastPacked() { mPacked.pop_back(); }

 private:
  virtual int EntriesPerElement() const = 0;
  virtual Entry ReadEntry(__FCInciOther* element, int index) const = 0;
  virtual void WriteEntry(__FCInciOther* element, int index, const Entry& entry) const = 0;

  std::vector<Entry> mPacked;
};

class FCCompositeTimeSigTop : public __FCCompositeTimeSigGroups {
 public:
  static constexpr int32_t kMaxGroupEntries = 10;

  const char* ClassName() const override { return "FCCompositeTimeSigTop"; }
  __FCBaseData* NewElement() override { return new __FCCompositeTimeSigTopElement; }

  // Appends a group of count beat counts of 1; the new group's index, or -1 for a count
  // outside 1 to kMaxGroupEntries.
  int32_t AddGroup(int32_t count);
  // The sum of the group's beat counts (each read as its signed low 16 bits); 0 for a group
  // without entries.
  int32_t CalcGroupTotal(int32_t group) const;

 private:
  int EntriesPerElement() const override { return __FCCompositeTimeSigTopElement::kPairs; }
  Entry ReadEntry(__FCInciOther* element, int index) const override;
  void WriteEntry(__FCInciOther* element, int index, const Entry& entry) const override;
};

class FCCompositeTimeSigBottom : public __FCCompositeTimeSigGroups {
 public:
  const char* ClassName() const override { return "FCCompositeTimeSigBottom"; }
  __FCBaseData* NewElement() override { return new __FCCompositeTimeSigBottomElement; }

  // Appends a group of one entry of 1024 EDUs; the new group's index.
  int32_t AddGroup();

  // The duration of the index-th entry of a group (both from 0); 0 when there is none.
  int32_t GetBeatDuration(int32_t group, int32_t index) const {
    const Entry* entry = GetGroupEntry(group, index);
    return entry ? entry->value : 0;
  }
  // For a bottom of one entry per group: removes the group, the later groups' durations moving
  // one group down; false for an index outside the entries.
  bool RemoveGroup(int32_t group);

 private:
  int EntriesPerElement() const override { return __FCCompositeTimeSigBottomElement::kEntries; }
  Entry ReadEntry(__FCInciOther* element, int index) const override;
  void WriteEntry(__FCInciOther* element, int index, const Entry& entry) const override;
};

#endif
