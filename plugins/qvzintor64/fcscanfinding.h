// FCScanFinding: one note for which the scan proposes to add an accidental, with everything the
// findings list shows and Change Checked and View read; one findings-list row carries it.
#ifndef QV_FCSCANFINDING_H
#define QV_FCSCANFINDING_H

#include <cstdint>

#include "fcstring.h"

// The kinds of finding: what the note conflicts with.
enum class FindingKind : int32_t {
  kSameBeat = 0,
  kPitchDiffSameOctave = 1,
  kPitchDiffOtherOctave = 2,
  kAfterGraceNote = 3,
  kLayerMissing = 4,
  kMissing = 5,
  kChordLineMissing = 6,
  kKeyChange = 7,
  kSystemBreakTie = 8,
  kMismatchedSystemBreakTie = 9,
};

class FCScanFinding {
 public:
  bool Parenthesize = false;
  // Change Checked also sets note flag 0x2 with the accidental.
  bool SetFlag2 = false;
  uint32_t EntryNumber = 0;
  uint16_t Staff = 0;
  int32_t Measure = 0;
  int32_t Position = 0;
  int32_t ActualDuration = 0;
  int32_t Layer = 0;
  // -1 when the note is not in its entry's list.
  int32_t NoteIndex = 0;
  // -1 when the entry was not found in its frame.
  int32_t EntryIndex = 0;

  bool HasReference = false;
  FCString ReferenceNoteText;
  uint16_t RefStaff = 0;
  int32_t RefMeasure = 0;
  int32_t RefLayer = 0;
  int32_t RefNoteIndex = 0;
  int32_t RefPosition = 0;
  int32_t RefActualDuration = 0;
  // The reference entry's index in its frame, for the reference text.
  int32_t RefEntryIndex = 0;

  FCString NoteText;
  FCString InfoText;
  FCString LocationText;
  FCString ReferenceText;
  FCString StaffName;
  bool Applied = false;
};

// "M 12: L 1: #3": measure, layer and the entry's place in its frame from 1.
void FormatFindingLocation(const FCScanFinding* finding, FCString* out);
// The accidental Change Checked would write: the note text without letter and octave ("n" when
// nothing is left), in parentheses when asked, with " *" when flag 2 is set.
void FormatFindingAccidental(const FCScanFinding* finding, FCString* out);

#endif
