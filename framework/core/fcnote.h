// FCNote: one note record of a note entry; FCNotePitch: a detached copy of a note's record;
// FCNotePitches: a list of such copies.
#ifndef QV_FCNOTE_H
#define QV_FCNOTE_H

#include <cstdint>

#include "fccollection.h"
#include "fcentryframe.h"

class FCKeySignature;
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

  // The note's letter, 'A' to 'G', in the key of its cell; 0 for a rest and without an entry.
  char CalcLetter();
  // The written note's semitones from its letter: the alteration word plus the key
  // signature's sharps or flats on the letter; 0 for a rest and in a key of another kind.
  int16_t CalcAlteration();
  // The octave number of the note (4 from middle C up, moved by the general preferences'
  // octave word) in the key, offset steps higher; 0 without a key.
  int16_t CalcOctave(const FCKeySignature* key, int16_t offset);
  // Letter, accidentals and octave in the key: "F#4", "Bb3", "Gx5", "Ebb2", "C-1"; the staff's
  // transposition does not enter it. A null key is the key of the note's cell, which callers
  // that have it at hand pass instead.
  void CalcPitchText(FCString* out, const FCKeySignature* key);
  // The note's letter as written on its staff: in the written key of a staff that transposes
  // in the first form; 0 for a rest and without an entry.
  char CalcWrittenLetter();
  // Half steps of the note's accidentals (1 one sharp, -2 a double flat) in the key of its
  // cell, or as written on a staff that transposes in the first form when transposed; 0 for a
  // rest. A key of another kind counts as C major, as the host reads it.
  int16_t CalcAccidentals(bool transposed);
  // The pitch name, letter, accidentals ("#"s or "b"s) and octave ("A#4", "Dbb-1"), in the key
  // (null: the key of the note's cell; a key of another kind is named as C major). Written asks
  // for the pitch as written on a staff that transposes in the first form, unless the document
  // writes notes at sounding pitch; empty when the staff's settings cannot be read for it.
  void GetPitchName(FCString* out, FCKeySignature* key, bool written);
  // Sets displacement and raise/lower from such a name (one "x" or "X" also a double sharp; no
  // octave reads as octave 0), read as GetPitchName writes it; false, with the note unchanged,
  // for a name that does not begin with "A" to "G" or names an octave outside -5 to 15, and
  // for written pitch whose staff settings cannot be read.
  bool SetPitchFromName(FCString* name, FCKeySignature* key, bool written);
  // Whether the host shows the note's accidental: from host 0x12000000 the host's own answer
  // (its entry metrics draw it; false when it gives none), below it the note's shown flag.
  bool IsAccidentalShown();

  int32_t GetIndex() const { return mIndex; }
  uint8_t* GetNoteRecord() const { return mRecord; }
  // Follows the record after the host moved it.
  void SetNoteRecord(uint8_t* record) { mRecord = record; }
  FCNoteEntry* GetEntry() const { return mEntry; }
  bool IsDeleted() const { return mDeleted; }
  void SetDeleted(bool deleted) { mDeleted = deleted; }

  // CalcAlteration in the key; 0 for a rest and for no key or a key of another kind.
  int16_t AlterationIn(const FCKeySignature* key) const;
  // CalcAccidentals in the key, with the staff's key alteration when transposed.
  int16_t AccidentalsIn(const FCKeySignature* key, bool transposed, int32_t keyAlteration);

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
  // Whether written pitch differs from stored pitch at the note (transposed): written asked
  // for, the document not written at sounding pitch, the staff transposed in the first form;
  // then its key alteration and interval (else both 0). False when written pitch is asked for
  // and the staff's settings at the note cannot be read.
  bool WrittenTransposition(bool written, bool* transposed, int32_t* keyAlteration, int32_t* interval);

  bool mDeleted = false;
  int32_t mIndex;
  uint8_t* mRecord;
  FCNoteEntry* mEntry;
};

// While one is alive, note octaves read the general preferences' octave word once and keep
// it: a walk over many notes that changes no preferences holds one around its work.
class FCOctaveBaseHold {
 public:
  FCOctaveBaseHold();
  ~FCOctaveBaseHold();
  FCOctaveBaseHold(const FCOctaveBaseHold&) = delete;
  FCOctaveBaseHold& operator=(const FCOctaveBaseHold&) = delete;
};

class FCNotePitch : public FCNote {
 public:
  // Keeps its own copy of the 10-byte record.
  explicit FCNotePitch(const uint8_t* record);

  const char* ClassName() const override { return "FCNotePitch"; }

  // The pitch text a scan gave the pitch, an FCString its owner keeps in the first user value,
  // copied into out; empty when it has none.
  void GetPitchText(FCString* out) const;

 private:
  uint8_t mCopy[tgf::kNoteSize];
};

// The pitches of one entry and, once SetEntryInfo filled it, where and what the entry is.
class FCNotePitches : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCNotePitches"; }
  FCNotePitch* GetItemAt(int32_t index) const;

  // Appends a copy of each note of a note entry (nothing for a rest); from host 0x12000000 each
  // copy's shown-accidental flag says whether the host shows its accidental.
  void LoadFromEntry(FCNoteEntry* entry);
  void SetEntryInfo(FCNoteEntry* entry);

  int32_t GetMeasure() const { return mMeasure; }
  int32_t GetStaff() const { return mStaff; }
  // 1 to 4.
  int32_t GetLayer() const { return mLayer; }
  bool IsGrace() const { return mGrace; }
  // Of a grace note, how many grace notes come right before it in its measure; -1 for an
  // entry that is no grace note.
  int32_t GetGraceIndex() const { return mGraceIndex; }
  // The entry's record in its frame; -1 when it is not there.
  int32_t GetEntryIndex() const { return mEntryIndex; }
  int32_t GetPosition() const { return mPosition; }
  int32_t GetEntryNumber() const { return mEntryNumber; }
  int32_t GetDuration() const { return mDuration; }
  int32_t GetActualDuration() const { return mActualDuration; }

 private:
  int32_t mMeasure = 0;
  int32_t mStaff = 0;
  int32_t mLayer = 0;
  bool mGrace = false;
  int32_t mGraceIndex = 0;
  int32_t mEntryIndex = 0;
  int32_t mPosition = 0;
  int32_t mEntryNumber = 0;
  int32_t mDuration = 0;
  int32_t mActualDuration = 0;
};

#endif
