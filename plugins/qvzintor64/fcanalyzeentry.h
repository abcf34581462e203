// The scan's view of the music: an analysed entry (the pitches of one note entry with where and
// what the entry is, each pitch carrying its pitch text such as F#4) and the collection of the
// analysed entries of one scope, indexed by measure for the checks that look back.
#ifndef QV_FCANALYZEENTRY_H
#define QV_FCANALYZEENTRY_H

#include <cstdint>
#include <map>
#include <vector>

#include "fccollection.h"
#include "fcnote.h"

class FCKeySignature;
class FCNoteEntry;
class FCString;

// The pitch text a pitch carries in its first user word (FCNotePitch::GetPitchText copies it);
// null when it has none.
const FCString* PitchTextOf(const FCNotePitch* pitch);

// An analysed entry owns the pitch texts of its pitches, so they go with it wherever it is
// freed.
class FCAnalyzedEntry : public FCNotePitches {
 public:
  ~FCAnalyzedEntry() override;

  // The pitches and entry information of the entry, and their pitch texts in the key of its
  // cell (null: asked for each note).
  void Fill(FCNoteEntry* entry, const FCKeySignature* cellKey);
  // The index of the pitch among the entry's; -1 when it is not one of them.
  int32_t IndexOf(const FCNotePitch* pitch) const;
};

// Computes the pitch text of note i of the entry in the key of its cell (null: asked for each
// note) and gives it, as a new string, to pitch i of the analysed entry.
void AttachPitchTexts(FCNotePitches& pitches, FCNoteEntry* entry, const FCKeySignature* cellKey = nullptr);

// The analysed entries of one scope, in the order a pass appended them.
class FCAnalyzeEntryCollection : public __FCCollection {
 public:
  ~FCAnalyzeEntryCollection() override;

  // Off: the entries belong to someone else (the cells a scan keeps for all its passes), and
  // the collection only points at them.
  void SetOwnsEntries(bool owns) { mOwnsEntries = owns; }

  FCAnalyzedEntry* GetItemAt(int32_t index) const {
    return static_cast<FCAnalyzedEntry*>(__FCCollection::GetItemAt(index));
  }

  // Builds the measure index; the collection must not change afterwards.
  void IndexMeasures();
  // The indices of the entries of the measure, ascending; empty for a measure without any.
  const std::vector<int32_t>& EntriesOfMeasure(int32_t measure) const;
  // Every measure that holds entries, with the indices of its entries.
  const std::map<int32_t, std::vector<int32_t>>& Measures() const { return mByMeasure; }
  bool HasEntriesIn(int32_t measure) const { return mByMeasure.count(measure) != 0; }
  // The letters (bit n for 'A' + n) of the notes of the measure.
  uint32_t LettersOfMeasure(int32_t measure) const;

 private:
  std::map<int32_t, std::vector<int32_t>> mByMeasure;
  std::map<int32_t, uint32_t> mLetters;
  bool mOwnsEntries = true;
};

// A preceding note found, and the analysed entry that holds it; neither owned.
class FCNotePitchFoundInfo : public __FCBase {
 public:
  FCNotePitch* Note = nullptr;
  FCAnalyzedEntry* Entry = nullptr;
};

// Equal pitch texts: length and every unit.
bool IsSamePitchText(const FCNotePitch* a, const FCNotePitch* b);
// The same octave: the texts without their letter and accidental symbols are equal.
bool IsSameOctaveText(const FCNotePitch* a, const FCNotePitch* b);

#endif
