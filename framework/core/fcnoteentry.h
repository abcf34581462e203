// FCNoteEntry: the framework's view of one entry record (a note, chord or rest) inside a
// host entry frame; its items are its notes, one FCNote per note record in use.
#ifndef QV_FCNOTEENTRY_H
#define QV_FCNOTEENTRY_H

#include <cstdint>

#include "fccollection.h"
#include "fcentryframe.h"
#include "fcnote.h"

class __FCCollectionEntryDetail;
class FCTuplet;

class FCNoteEntry : public __FCCollection {
 public:
  // entryRecord: the 146-byte record inside frame; null for an entry without a record.
  // The caller links previous->next to the new entry.
  FCNoteEntry(uint8_t* entryRecord, void* frame, FCNoteEntry* previous);
  ~FCNoteEntry() override;

  const char* ClassName() const override { return "FCNoteEntry"; }
  FCNote* GetItemAt(int32_t index) const;

  // The host's number of the entry; 0 without a record.
  uint32_t GetEntryNumber() const;
  // Rebuilds one FCNote per note record in use.
  void CreateNotes();
  // A new note with the lowest free id; null on a rest or when the entry holds 12 notes.
  FCNote* AddNewNote();
  void ClearTieStarts();
  bool HasTieStart() const;
  bool CalcTiedFromPrevious() const;
  void CopyNotesFrom(FCNoteEntry* source);
  void CopyEntryFrom(FCNoteEntry* source);
  void MakeRest();
  void MakeNote();
  // Adds the pitches as new notes (skipping those the entry holds already when asked);
  // the number added.
  int32_t AddNotesFrom(FCNotePitches* pitches, bool skipIdentical);
  FCNote* FindPitch(FCNote* note);
  // Notes are deleted by marking them; PurgeDeletedNotes drops the marked ones from the record.
  // False when the note is not one of this entry's. Deleting the last note makes a rest.
  bool DeleteNote(FCNote* note);
  void PurgeDeletedNotes();
  // Adds each source note whose pitch this entry lacks, with the source's tie start when asked;
  // stops at the 12-note limit. The number added; 0 unless both entries are note entries.
  int32_t MergeNotesFrom(FCNoteEntry* source, bool copyTieStarts);
  // Gives the entry one zeroed note record with the rest note id, the one a rest keeps for its
  // vertical position; the note flag is left as it is.
  void ResetRestNote();
  // Sets or clears the tie start of every note; a rest is left alone.
  void SetTieStarts(bool on);

  // The next note below the reference (null: the top note), highest first; a note of the same
  // pitch after the reference counts only while nothing lies below. Null when none.
  FCNote* FindNoteBelow(FCNote* reference);
  // The mirror image: the next note above (null: the bottom note).
  FCNote* FindNoteAbove(FCNote* reference);
  // Among the grace notes right before it in its measure, how many come first; -1 for an entry
  // that is no grace note.
  int32_t GetGraceNoteIndex() const;

  // A copy of each note's pitch; the caller owns the result.
  FCNotePitches* CreateNotePitches();
  // Copies the source's articulations whose definitions this entry does not show yet, each as
  // a new articulation of this entry; the number saved, and refused (when given) set when the
  // host refused one. Nothing for an entry without a number.
  int32_t CopyArticulationsFrom(FCNoteEntry* source, bool* refused = nullptr);
  // Adds copies of the source's articulations, tuplets, alteration and dot modifiers to this
  // entry, and its notehead, accidental, playback and tie modifiers when both hold as many
  // notes and the source is a note entry. Note ids are kept: the notes are expected to carry
  // the source's ids. Nothing unless both entries have numbers. False when the host refused a
  // copy.
  bool CopyDetailsFrom(FCNoteEntry* source);
  // The part of CopyDetailsFrom without articulations and tuplets: the alteration and dot
  // modifiers, and the note modifiers when both hold as many notes.
  bool CopyModifiersFrom(FCNoteEntry* source);
  // Deletes every detail record its flags say the entry may have (articulations, tuplets, the
  // modifiers of its notes, stems and beams) and clears those flags; the marks of smart shapes
  // stay with their shapes. False when the host refused a delete.
  bool DeleteDetails();
  // After note records were deleted: takes the note-details flag off when no notehead,
  // accidental, percussion or alteration record of the entry is left. The caller saves the frame.
  void ClearUnusedNoteDetailsFlag();
  // Readies the entry for the zero-duration purge: its detail records and the entry-attached
  // smart shapes it anchors (with their marks and centre shapes) are deleted, which the host
  // keeps when an entry goes, and its duration becomes 0; the shapes' other ends left without
  // marks lose their shape-end flag (an end outside this entry's layer through a frame save of
  // its own, unless that frame is locked). An entry of a locked frame, and one with a shape
  // that ends in a locked frame, is left whole, as the purge leaves it. False when the host
  // refused a delete or a save.
  bool Release();
  // Whether an entry-attached smart shape of the entry ends on another entry that lies in a
  // locked frame (such an entry cannot go without changing that frame); that end's staff and
  // measure then.
  bool FindLockedShapeEnd(int16_t* staff, int16_t* measure);
  // Before the source entry goes (Release): the articulations this entry does not carry yet
  // are copied to it, and when both lie in one measure the ends of the entry-attached smart
  // shapes on the source move to this entry with their entry marks. The caller saves this
  // entry's frame. False when the host refused a change.
  bool TakeOverFrom(FCNoteEntry* source);
  // Adds copies of the source's percussion note modifiers when both entries lie on percussion
  // staves and hold as many notes; false when the host refused one.
  bool CopyPercussionNoteModsFrom(FCNoteEntry* source);
  // The note lowest on a percussion staff with a percussion record, by the layout position of
  // its note type (or its staff position less 8); the first of equal ones. Null elsewhere.
  FCNote* FindLowestPercussionNote();

  // The host's answer is kept for this object: after changed notes of the entry were stored,
  // ForgetStem makes the next call ask again.
  bool CalcStemUp();
  void ForgetStem() { mStemKnown = false; }
  bool CalcBeamStart();
  bool CalcRestBeamStart();
  bool CalcRestBeamEnd();
  bool CalcUnbeamed();

  // Part of a tuplet group of its frame.
  bool IsInFrameGroup() const;
  // The first tuplet group of its frame that holds the entry, copied whole into out (40
  // bytes) when out is given; false when none does.
  bool FindFrameGroup(void* out) const;
  // The entry that ends the tuplet, which must start at this entry: the entry with the number
  // of the group's last record, searched from the next entry on (null for a tuplet of one
  // entry, and when the chain ends first).
  FCNoteEntry* FindTupletEndEntry(FCTuplet* tuplet) const;
  // Its frame came from the host locked: the host keeps that frame as it is.
  bool IsInLockedFrame() const;
  // The index of the record in its frame; -1 when it is not there.
  int32_t GetIndexInFrame() const;

  uint8_t* GetEntryRecord() const { return mEntryRecord; }
  void* GetFrame() const { return mFrame; }
  // Follows the record after the host moved the frame's records; the notes follow too.
  void Repoint(void* frame, uint8_t* entryRecord);
  int16_t GetMeasure() const { return mMeasure; }
  int16_t GetStaff() const { return mStaff; }
  // The 0-based layer of the entry's frame.
  int16_t GetLayerIndex() const;
  FCNoteEntry* GetPrevious() const { return mPrevious; }
  void SetPrevious(FCNoteEntry* entry) { mPrevious = entry; }
  FCNoteEntry* GetNext() const { return mNext; }
  void SetNext(FCNoteEntry* entry) { mNext = entry; }
  // The entry's articulations when a caller keeps them here; the entry owns them.
  __FCCollectionEntryDetail* GetArticulations() const { return mArticulations; }
  void SetArticulations(__FCCollectionEntryDetail* articulations);

  int16_t GetDuration() const;
  void SetDuration(int16_t duration);
  uint32_t GetEntryFlags() const;
  void SetEntryFlags(uint32_t flags);
  uint16_t GetEntryFlags2() const;
  void SetEntryFlags2(uint16_t flags);
  // Its flags announce detail records or the end of a smart shape.
  bool HasDetailFlags() const {
    return (GetEntryFlags() & tgf::kDetailFlags) != 0 || (GetEntryFlags2() & tgf::kSmartShapeEnd) != 0;
  }
  bool IsNote() const { return (GetEntryFlags() & tgf::kNoteEntry) != 0; }
  bool IsRest() const { return !IsNote(); }
  bool IsGraceNote() const { return (GetEntryFlags() & tgf::kGrace) != 0; }
  bool IsBeamStart() const { return (GetEntryFlags() & tgf::kBeamStart) != 0; }
  // The note records in use, as many as the record can hold.
  int32_t GetNoteCount() const;
  // EDUs from the start of the measure; 0 without a record.
  int32_t GetMeasurePos() const;
  int32_t GetActualDuration() const;
  // The "Process Notes" choice of the task windows (0 to 13): any note, on or off a beat of
  // the measure's time signature, one exact note value, or a number of notes. Never a rest.
  bool MatchesProcessNotesFilter(int32_t filter);
  // The augmentation dots of the duration: the set bits right below its highest one.
  int16_t CalcDots() const;

 private:
  void SetNoteCount(int32_t count);
  FCNote* NewNoteAt(int32_t index);
  // FindNoteBelow with direction -1, FindNoteAbove with +1.
  FCNote* FindNextNote(FCNote* reference, int direction);

  uint8_t* mEntryRecord;
  void* mFrame;
  int16_t mMeasure = 0;
  int16_t mStaff = 0;
  FCNoteEntry* mPrevious;
  FCNoteEntry* mNext = nullptr;
  __FCCollectionEntryDetail* mArticulations = nullptr;
  bool mStemKnown = false;
  bool mStemUp = false;
};

// While one is alive, the beam rules of every entry read the document's beam-over-rests
// option once and keep it: a walk that changes no preferences holds one around its work.
class FCBeamOverRestsHold {
 public:
  FCBeamOverRestsHold();
  ~FCBeamOverRestsHold();
  FCBeamOverRestsHold(const FCBeamOverRestsHold&) = delete;
  FCBeamOverRestsHold& operator=(const FCBeamOverRestsHold&) = delete;
};

#endif
