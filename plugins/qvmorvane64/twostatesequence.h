// The expanded two-state sequence: one FCTwoStateSequenceNode per member, in sequence order,
// owned by an FCTwoStateSequenceCollection, which places the members as entries of a layer
// and then beams, rebars and tidies their rests.
#ifndef QV_TWOSTATESEQUENCE_H
#define QV_TWOSTATESEQUENCE_H

#include <cstdint>
#include <vector>

#include "fccollection.h"

class FCNoteEntry;
class FCNoteEntryLayer;

class FCTwoStateSequenceNode : public __FCBase {
 public:
  FCTwoStateSequenceNode(int32_t duration, bool isReference, bool isOn, FCNoteEntry* referenceEntry,
                         bool groupStart)
      : mDuration(duration),
        mIsReference(isReference),
        mIsOn(isOn),
        mReferenceEntry(referenceEntry),
        mGroupStart(groupStart) {}

  const char* ClassName() const override { return "FCTwoStateSequenceNode"; }

  int32_t GetDuration() const { return mDuration; }
  bool GetIsReference() const { return mIsReference; }
  void SetIsReference(bool on) { mIsReference = on; }
  bool GetIsOn() const { return mIsOn; }
  FCNoteEntry* GetReferenceEntry() const { return mReferenceEntry; }
  FCNoteEntry* GetEntry() const { return mEntry; }
  void SetEntry(FCNoteEntry* entry) { mEntry = entry; }
  bool GetGroupStart() const { return mGroupStart; }
  // The entry that holds the member: the user's own for a reference member, else the placed
  // one (null until placed).
  FCNoteEntry* GetMemberEntry() const { return mIsReference ? mReferenceEntry : mEntry; }

 private:
  int32_t mDuration;
  bool mIsReference;
  bool mIsOn;
  FCNoteEntry* mReferenceEntry;  // not owned
  FCNoteEntry* mEntry = nullptr;  // not owned
  bool mGroupStart;
};

// A run of members that PlaceEntries puts into one measure: the members first to end - 1, at
// the start of the measure or right after the members placed before them.
struct FCTwoStateSequenceRun {
  int32_t first;
  int32_t end;
  int32_t measure;
  bool atMeasureStart;
};

class FCTwoStateSequenceCollection : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCTwoStateSequenceCollection"; }
  FCTwoStateSequenceNode* GetItemAt(int32_t index) const {
    return static_cast<FCTwoStateSequenceNode*>(__FCCollection::GetItemAt(index));
  }

  // The durations of every member.
  int64_t CalcTotalDuration() const;
  int32_t GetGroupCount() const;

  // Where the members after the references A and B go in the staff: measure by measure, each
  // measure filled up to its barline before the next one starts (rebarring: every later group in
  // a measure of its own). False when a member would cross a barline, or find a measure without
  // room, with that measure in crossed.
  bool PlanPlacement(int16_t staff, FCNoteEntry* a, FCNoteEntry* b, std::vector<FCTwoStateSequenceRun>* runs,
                     int32_t* crossed) const;
  // Inserts and fills the entries of the members where PlanPlacement puts them; false when the
  // plan fails (nothing inserted) or the layer refused an insertion (the members left have no
  // entry).
  bool PlaceEntries(FCNoteEntryLayer* layer, FCNoteEntry* a, FCNoteEntry* b);
  // Makes B a copy of A where the sequence type needs the first group's second member on;
  // false when the type never changes it.
  bool FixSecondReference(FCNoteEntry* a, FCNoteEntry* b, int32_t firstGroupCount);
  // Beam starts at the beat starts of each member's measure.
  void BeamToBeats();
  // With the document's common-time option: four eighth notes on beats 1-2 or 3-4 of a 4/4
  // measure beam as one group.
  void BeamFourEighths(FCNoteEntryLayer* layer);
  // Beam starts at the group starts.
  void BeamToGroups();
  // Each group's measure gets the time signature of the group's duration.
  void RebarToGroups();
  // Members in measures that hold no note of the sequence get duration 0.
  void RemoveRestOnlyMeasures();
  // Rests that follow one another inside a group and a measure join while they add up to a
  // plain or dotted value; the joined ones get duration 0.
  void MergeGroupRests();

 private:
  // The first and last measure that a member's entry lies in; false when no member has one.
  bool MemberMeasures(int16_t* first, int16_t* last) const;
};

#endif
