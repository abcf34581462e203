// FCNote: one note record of a note entry; FCNotePitch: a detached copy of a note's record;
// FCNotePitches: a list of such copies.
#ifndef QV_FCNOTE_H
#define QV_FCNOTE_H

#include <cstdint>

#include "fccollection.h"
#include "fcentryframe.h"

class FCNoteEntry;
class FCString;

class FCNote : public __FCBase {
 public:
  // record: the 10-byte note record; entry: the owning entry, null for a detached copy.
  FCNote(int32_t index, uint8_t* record, FCNoteEntry* entry) : mIndex(index), mRecord(record), mEntry(entry) {}

  const char* ClassName() const override { return "FCNote"; }

  // The host's MIDI key for the note in the key of its cell; 0 without an owning entry.
  int16_t CalcMIDIKey();
  // Same pitch: by MIDI key when the two entries' cells have different keys, else by
  // displacement and raise/lower.
  bool IsIdenticalPitch(FCNote* other);
  // Steps on the staff, in the origin and direction of the clef definitions: from the
  // percussion layout for a note with a percussion note type, else from the clef, the key's
  // tonic and the staff's transposition.
  int16_t CalcStaffPosition();
  // Displacement and alteration from a note name: a letter A to G, "#"s, "b"s or one "x", and
  // an octave from -5 to 15 ("C#4", "Bb3"); in C major on a percussion staff, else in the
  // key of the cell. False, with the note unchanged, for another text or without a staff.
  bool SetPitchFromString(FCString* text);
  // The pitch of the host's name for the MIDI key; false, unchanged, when the host names none.
  bool SetPitchFromMidiKey(int16_t key);

  int32_t GetIndex() const { return mIndex; }
  uint8_t* GetNoteRecord() const { return mRecord; }
  // Follows the record after the host moved it.
  void SetNoteRecord(uint8_t* record) { mRecord = record; }
  FCNoteEntry* GetEntry() const { return mEntry; }
  bool IsDeleted() const { return mDeleted; }
  void SetDeleted(bool deleted) { mDeleted = deleted; }

  int16_t GetDisplacement() const { return tgf::GetSigned(mRecord, tgf::kDisplacement); }
  void SetDisplacement(int16_t value) { tgf::SetSigned(mRecord, tgf::kDisplacement, value); }
  int16_t GetRaiseLower() const { return tgf::GetSigned(mRecord, tgf::kRaiseLower); }
  void SetRaiseLower(int16_t value) { tgf::SetSigned(mRecord, tgf::kRaiseLower, value); }
  int16_t GetNoteID() const { return tgf::GetSigned(mRecord, tgf::kNoteID); }
  void SetNoteID(int16_t value) { tgf::SetSigned(mRecord, tgf::kNoteID, value); }
  uint32_t GetNoteFlags() const { return GetRecordLong(mRecord, tgf::kNoteFlags); }
  void SetNoteFlags(uint32_t flags) { SetRecordLong(mRecord, tgf::kNoteFlags, flags); }
  bool IsTieStart() const { return (GetNoteFlags() & tgf::kTieStart) != 0; }
  void SetTieStart(bool on);

 private:
  bool mDeleted = false;
  int32_t mIndex;
  uint8_t* mRecord;
  FCNoteEntry* mEntry;
};

class FCNotePitch : public FCNote {
 public:
  // Keeps its own copy of the 10-byte record.
  explicit FCNotePitch(const uint8_t* record);

  const char* ClassName() const override { return "FCNotePitch"; }

 private:
  uint8_t mCopy[tgf::kNoteSize];
};

class FCNotePitches : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCNotePitches"; }
  FCNotePitch* GetItemAt(int32_t index) const;
};

#endif
