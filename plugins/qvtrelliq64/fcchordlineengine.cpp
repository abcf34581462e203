/*
 * Applies one chord-lines task to the note entries handed to Iterate, with every option read from
 * the settings once, at construction. The custom line list is also parsed there, from text pieces
 * into numbers. Iterate skips entries that must stay untouched and passes the rest to RunTask,
 * which picks one operation from the task id and its mode setting. Each operation moves note
 * displacements, copies flags or marks notes deleted, and returns true only on a change, which
 * sets mChanged. Lines are counted by walks from the top with FindNoteBelow or from the bottom
 * with FindNoteAbove.
 */
#include "fcchordlineengine.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include "fcentryframe.h"
#include "fcnoteentry.h"
#include "fcstaff.h"
#include "fcstring.h"
#include "hostbinding.h"
#include "trelliqsettings.h"

namespace trelliq {

namespace {

// Displacement steps in an octave. An interval popup row r stands for r + 1 steps, so row 6
// ("Octave") gives 7.
constexpr int16_t kOctave = 7;
// Intervals are popup rows 0 to 6: a second to an octave.
constexpr int32_t kLastIntervalRow = 6;
// Staves whose entries the engine never touches: percussion staves and notation flag 0x200.
constexpr uint16_t kSkippedNotation = 0x2000 | 0x0200;
// Note flags that travel with octave copies and unison splits.
constexpr uint32_t kOctaveFlagA = 0x01000000;
constexpr uint32_t kOctaveFlagB = 0x00800000;
constexpr uint32_t kOctaveFlagC = 0x00000002;

// "Add": where the new note goes from which reference, and whether an existing pitch stops it.
struct AddReferenceRow {
  // Picks TopNote or BottomNote as the reference note.
  bool top;
  // The sign applied to the interval's steps: 1 puts the new note above the reference, -1 below
  // it.
  int32_t direction;
  // When true, a note that already has the new displacement and alteration cancels the add.
  bool duplicateTest;
};
// Indexed by the Reference popup's value, so the order must match that popup's rows.
constexpr AddReferenceRow kAddReferences[] = {
    {true, 1, false},   // "Top note (add above)"
    {false, -1, false}, // "Bottom note (add below)"
    {true, -1, true},   // "Top note (add below)"
    {false, 1, true},   // "Bottom note (add above)"
};

FCNote* TopNote(FCNoteEntry* entry) { return entry->FindNoteBelow(nullptr); }
FCNote* BottomNote(FCNoteEntry* entry) { return entry->FindNoteAbove(nullptr); }
FCNote* NextLine(FCNoteEntry* entry, FCNote* line, bool fromTop) {
  return fromTop ? entry->FindNoteBelow(line) : entry->FindNoteAbove(line);
}

// Line n (from 1) from the top; null when the chord has fewer lines.
FCNote* LineFromTop(FCNoteEntry* entry, int32_t n) {
  FCNote* note = TopNote(entry);
  // For n = 3 the loop steps below the top note twice. A null note ends the walk early.
  for (int32_t i = 1; i < n && note; ++i) note = entry->FindNoteBelow(note);
  return note;
}

// Only displacement and raise/lower are compared. Any other note data may differ.
bool SamePitch(const FCNote* a, const FCNote* b) {
  return a->GetDisplacement() == b->GetDisplacement() && a->GetRaiseLower() == b->GetRaiseLower();
}

// Positive steps move up and negative steps move down. The sum is narrowed to int16_t.
void Move(FCNote* note, int32_t steps) { note->SetDisplacement(static_cast<int16_t>(note->GetDisplacement() + steps)); }

// Returns false for null so callers can OR the results into one "changed" flag.
bool Mark(FCNote* note) {
  if (!note) return false;
  note->SetDeleted(true);
  return true;
}

}  // namespace

// Options are read only here, so a settings change made later does not reach a handler that
// already exists.
FCNoteEntryProcessingHandler::FCNoteEntryProcessingHandler(int32_t taskId, int32_t filter, const FCStrings* pieces)
    : mTaskID(taskId),
      mFilter(filter),
      mWorkingLayers(GetSettingInt(TrelliqSetting::ChordLinesWorkingLayers)),
      mAddInterval(GetSettingInt(TrelliqSetting::ChordLinesAddInterval)),
      mAddReference(GetSettingInt(TrelliqSetting::ChordLinesAddReference)),
      mDeleteMode(GetSettingInt(TrelliqSetting::ChordLinesDeleteMode)),
      mDropMode(GetSettingInt(TrelliqSetting::ChordLinesDropMode)),
      mDropRequire4(GetSettingBool(TrelliqSetting::ChordLinesDropRequire4)),
      mKeepLine(GetSettingInt(TrelliqSetting::ChordLinesKeepLine)),
      mRotateDirection(GetSettingInt(TrelliqSetting::ChordLinesRotateDirection)),
      mTransposeMode(GetSettingInt(TrelliqSetting::ChordLinesTransposeMode)),
      mTransposeInterval(GetSettingInt(TrelliqSetting::ChordLinesTransposeInterval)),
      mTransposeDirection(GetSettingInt(TrelliqSetting::ChordLinesTransposeDirection)),
      mSplitDirection(GetSettingInt(TrelliqSetting::ChordLinesSplitDirection)) {
  SetSaveFrames(true);
  // Each piece as 8-bit text read as a decimal number.
  for (int32_t i = 0; pieces && i < pieces->GetCount(); ++i) {
    const FCString* piece = pieces->GetItemAt(i);
    std::string text;
    // Each character is cut to its low byte before parsing.
    for (uint64_t k = 0; k < piece->GetLength(); ++k) {
      text.push_back(static_cast<char>(piece->GetCharacterAt(static_cast<int64_t>(k)) & 0xFF));
    }
    // strtol stops at the first non-digit: "12" gives 12 and "x" gives 0. Because lines count from
    // 1, a piece that reads as 0 never matches a line.
    mListed.push_back(std::strtol(text.c_str(), nullptr, 10));
  }
}

bool FCNoteEntryProcessingHandler::IsListed(int32_t line) const {
  for (long listed : mListed) {
    if (listed == line) return true;
  }
  return false;
}

bool FCNoteEntryProcessingHandler::Iterate(__FCBase* item) {
  auto* entry = static_cast<FCNoteEntry*>(item);
  // A locked frame is never saved: its chords stay as they are.
  if (!entry || entry->IsRest() || entry->IsInLockedFrame()) return true;
  const int16_t layer = entry->GetLayerIndex();
  // Bit n of the working-layer mask enables layer n. For example, mask 5 (binary 101) processes
  // layers 0 and 2.
  if (layer < 0 || layer > 30 || (mWorkingLayers >> layer & 1) == 0) return true;
  if (!entry->MatchesProcessNotesFilter(mFilter)) return true;
  FCCurrentStaffSpec staff;
  // An entry whose staff spec fails to load is skipped as well.
  if (!staff.LoadForEntry(entry) || (*staff.GetNotationFlagsPtr() & kSkippedNotation) != 0) return true;
  if (!RunTask(entry)) return true;
  mChanged = true;
  if (gHostVersion < 0x12000000) entry->SetEntryFlags2(entry->GetEntryFlags2() | tgf::kNotesAdded);
  return true;
}

// Each sub-mode is the value of a popup row. An unknown value returns false, so the entry counts
// as unchanged.
bool FCNoteEntryProcessingHandler::RunTask(FCNoteEntry* entry) {
  switch (mTaskID) {
    case ChordLinesTask::kAdd:
      return AddChordLine(entry);
    case ChordLinesTask::kDelete:
      return DeleteChordLine(entry);
    case ChordLinesTask::kDrop:
      switch (mDropMode) {
        case 0: return DropSecond(entry, mDropRequire4);
        case 1: return DropThird(entry, mDropRequire4);
        case 2: return DropFourth(entry, mDropRequire4);
        case 3: return DropSecondAndFourth(entry, mDropRequire4);
        default: return false;
      }
    case ChordLinesTask::kKeep:
      switch (mKeepLine) {
        case 0: return KeepOuterLine(entry, true);
        case 1: return KeepOuterLine(entry, false);
        case 2: return KeepTopAndBottom(entry);
        case 3: return KeepCustomLines(entry, true);
        case 4: return KeepCustomLines(entry, false);
        default: return false;
      }
    case ChordLinesTask::kRotate:
      return RotateChord(entry);
    case ChordLinesTask::kTranspose:
      return TransposeChordLine(entry);
    case ChordLinesTask::kSplitUnisons:
      return SplitUnisons(entry);
    default:
      return false;
  }
}

// Example: interval row 2 (a fourth) gives 3 steps. With reference row 1, a bottom note at
// displacement -2 yields a new note at -5 with the same raise/lower.
bool FCNoteEntryProcessingHandler::AddChordLine(FCNoteEntry* entry) {
  // Options out of range add nothing.
  if (mAddInterval < 0 || mAddInterval > kLastIntervalRow || mAddReference < 0 ||
      mAddReference >= static_cast<int32_t>(std::size(kAddReferences))) {
    return false;
  }
  const int32_t steps = mAddInterval + 1;
  const AddReferenceRow& row = kAddReferences[mAddReference];
  const FCNote* reference = row.top ? TopNote(entry) : BottomNote(entry);
  if (!reference) return false;
  const auto displacement = static_cast<int16_t>(reference->GetDisplacement() + row.direction * steps);
  const int16_t alteration = reference->GetRaiseLower();
  // Only the tie start is carried (plus the three octave flags for an octave), and only where the
  // reference note has them.
  uint32_t carried = tgf::kTieStart;
  if (steps == kOctave) carried |= kOctaveFlagA | kOctaveFlagB | kOctaveFlagC;
  carried &= reference->GetNoteFlags();
  // The reference note can never match here, because the direction is never zero.
  if (row.duplicateTest) {
    for (int32_t i = 0; i < entry->GetCount(); ++i) {
      const FCNote* note = entry->GetItemAt(i);
      if (note->GetDisplacement() == displacement && note->GetRaiseLower() == alteration) return false;
    }
  }
  FCNote* note = entry->AddNewNote();
  if (!note) return false;
  note->SetDisplacement(displacement);
  note->SetRaiseLower(alteration);
  note->SetNoteFlags(note->GetNoteFlags() | carried);
  return true;
}

bool FCNoteEntryProcessingHandler::DeleteChordLine(FCNoteEntry* entry) {
  switch (mDeleteMode) {
    case 0: return DeleteOctaveDoublings(entry, true);
    case 1: return DeleteOctaveDoublings(entry, false);
    case 2: return DeleteOuterLine(entry, true);
    case 3: return DeleteOuterLine(entry, false);
    case 4: {
      if (entry->GetCount() < 3) return false;
      FCNote* top = TopNote(entry);
      FCNote* bottom = BottomNote(entry);
      // A plain | rather than || makes both outer notes get marked. The three-note minimum leaves
      // at least one line.
      return Mark(top) | Mark(bottom);
    }
    case 5: return DeleteUnisons(entry);
    case 6: return DeleteCustomLines(entry, true);
    case 7: return DeleteCustomLines(entry, false);
    default: return false;
  }
}

// Example for upper: three notes at 0, 7 and 14 with the same alteration. Notes 7 and 14 are
// marked and 0 is kept; for lower, 0 and 7 are marked. Indexes stay valid during the loops because
// notes are only marked.
bool FCNoteEntryProcessingHandler::DeleteOctaveDoublings(FCNoteEntry* entry, bool upper) {
  const int32_t offset = upper ? kOctave : -kOctave;
  bool marked = false;
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    const FCNote* a = entry->GetItemAt(i);
    for (int32_t j = 0; j < entry->GetCount(); ++j) {
      FCNote* b = entry->GetItemAt(j);
      if (i != j && b->GetDisplacement() == a->GetDisplacement() + offset && b->GetRaiseLower() == a->GetRaiseLower())
        marked |= Mark(b);
    }
  }
  return marked;
}

bool FCNoteEntryProcessingHandler::DeleteOuterLine(FCNoteEntry* entry, bool top) {
  // A single-note chord keeps its only note.
  if (entry->GetCount() < 2) return false;
  return Mark(top ? TopNote(entry) : BottomNote(entry));
}

// The lowest-index note of each unison group survives. A note matched by several earlier ones is
// simply marked again.
bool FCNoteEntryProcessingHandler::DeleteUnisons(FCNoteEntry* entry) {
  bool marked = false;
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    for (int32_t j = i + 1; j < entry->GetCount(); ++j) {
      if (SamePitch(entry->GetItemAt(i), entry->GetItemAt(j))) marked |= Mark(entry->GetItemAt(j));
    }
  }
  return marked;
}

bool FCNoteEntryProcessingHandler::MarkCustomLines(FCNoteEntry* entry, bool fromTop, bool listed) {
  bool marked = false;
  int32_t line = 1;
  for (FCNote* note = NextLine(entry, nullptr, fromTop); note; note = NextLine(entry, note, fromTop), ++line) {
    if (IsListed(line) == listed) marked |= Mark(note);
  }
  return marked;
}

bool FCNoteEntryProcessingHandler::DeleteCustomLines(FCNoteEntry* entry, bool fromTop) {
  return MarkCustomLines(entry, fromTop, true);
}

// Example, from the top: 9, 7, 4, 0. The second line, 7, moves to 0. requireFour limits the drop
// to chords of exactly four notes.
bool FCNoteEntryProcessingHandler::DropSecond(FCNoteEntry* entry, bool requireFour) {
  const int32_t count = entry->GetCount();
  if (count < 2 || (requireFour && count != 4)) return false;
  Move(LineFromTop(entry, 2), -kOctave);
  return true;
}

bool FCNoteEntryProcessingHandler::DropThird(FCNoteEntry* entry, bool requireFour) {
  const int32_t count = entry->GetCount();
  if (count < 3 || (requireFour && count != 4)) return false;
  Move(LineFromTop(entry, 3), -kOctave);
  return true;
}

bool FCNoteEntryProcessingHandler::DropFourth(FCNoteEntry* entry, bool requireFour) {
  const int32_t count = entry->GetCount();
  if (count < 4 || (requireFour && count != 4)) return false;
  Move(BottomNote(entry), -kOctave);
  return true;
}

bool FCNoteEntryProcessingHandler::DropSecondAndFourth(FCNoteEntry* entry, bool requireFour) {
  const int32_t count = entry->GetCount();
  if (count < 4 || (requireFour && count != 4)) return false;
  // Both are chosen before either moves.
  FCNote* second = LineFromTop(entry, 2);
  FCNote* bottom = BottomNote(entry);
  Move(second, -kOctave);
  Move(bottom, -kOctave);
  return true;
}

// Every note except the chosen outer one is marked.
bool FCNoteEntryProcessingHandler::KeepOuterLine(FCNoteEntry* entry, bool top) {
  if (entry->GetCount() < 2) return false;
  const FCNote* kept = top ? TopNote(entry) : BottomNote(entry);
  bool marked = false;
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    if (entry->GetItemAt(i) != kept) marked |= Mark(entry->GetItemAt(i));
  }
  return marked;
}

bool FCNoteEntryProcessingHandler::KeepTopAndBottom(FCNoteEntry* entry) {
  // Needs three notes, so at least one note is marked.
  if (entry->GetCount() < 3) return false;
  const FCNote* top = TopNote(entry);
  const FCNote* bottom = BottomNote(entry);
  bool marked = false;
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    FCNote* note = entry->GetItemAt(i);
    if (note != top && note != bottom) marked |= Mark(note);
  }
  return marked;
}

bool FCNoteEntryProcessingHandler::KeepCustomLines(FCNoteEntry* entry, bool fromTop) {
  return MarkCustomLines(entry, fromTop, false);
}

bool FCNoteEntryProcessingHandler::RotateChord(FCNoteEntry* entry) {
  if (entry->GetCount() < 2) return false;
  FCNote* top = TopNote(entry);
  FCNote* bottom = BottomNote(entry);
  // Only chords spanning at most 6 steps rotate. With bottom 0 and top 6, direction 0 ("Up") moves
  // the bottom note to 7, above the top. A span of 7 is refused.
  if (top->GetDisplacement() - bottom->GetDisplacement() > kOctave - 1) return false;
  if (mRotateDirection == 0) {
    Move(bottom, kOctave);
  } else {
    Move(top, -kOctave);
  }
  return true;
}

bool FCNoteEntryProcessingHandler::TransposeChordLine(FCNoteEntry* entry) {
  if (mTransposeInterval < 0 || mTransposeInterval > kLastIntervalRow) return false;
  const int32_t steps = mTransposeInterval + 1;
  // Row 0 of the Up/Down popup is "Up".
  const bool up = mTransposeDirection == 0;
  switch (mTransposeMode) {
    case 0: {
      // The full chord moves only when it has at least two notes.
      if (entry->GetCount() < 2) return false;
      for (int32_t i = 0; i < entry->GetCount(); ++i) Move(entry->GetItemAt(i), up ? steps : -steps);
      return true;
    }
    case 1: return TransposeOuterLines(entry, true, false, steps, up);
    case 2: return TransposeOuterLines(entry, false, true, steps, up);
    case 3: return TransposeOuterLines(entry, true, true, steps, up);
    case 4: return TransposeCustomLines(entry, true, steps, up);
    case 5: return TransposeCustomLines(entry, false, steps, up);
    default: return false;
  }
}

bool FCNoteEntryProcessingHandler::TransposeOuterLines(FCNoteEntry* entry, bool top, bool bottom, int32_t steps,
                                                       bool up) {
  if (entry->GetCount() < 2) return false;
  // Both are chosen before either moves; one note picked by both moves twice.
  FCNote* topNote = top ? TopNote(entry) : nullptr;
  FCNote* bottomNote = bottom ? BottomNote(entry) : nullptr;
  if (topNote) Move(topNote, up ? steps : -steps);
  if (bottomNote) Move(bottomNote, up ? steps : -steps);
  return topNote || bottomNote;
}

// All or nothing: the chord must reach the highest listed line. For example, list "1 3" on a
// two-line chord moves nothing and returns false. Notes are collected first and moved afterwards,
// so the moves cannot disturb the walk.
bool FCNoteEntryProcessingHandler::TransposeCustomLines(FCNoteEntry* entry, bool fromTop, int32_t steps, bool up) {
  long last = 0;
  for (long listed : mListed) {
    if (listed > last) last = listed;
  }
  // An empty list, or a top number above tgf::kMaxNotes, also stops the task, which keeps the
  // moving array in bounds.
  if (last < 1 || last > tgf::kMaxNotes) return false;
  FCNote* moving[tgf::kMaxNotes] = {};
  int32_t count = 0;
  FCNote* note = nullptr;
  for (int32_t line = 1; line <= last; ++line) {
    note = NextLine(entry, note, fromTop);
    if (!note) return false;
    if (IsListed(line)) moving[count++] = note;
  }
  for (int32_t i = 0; i < count; ++i) Move(moving[i], up ? steps : -steps);
  return count > 0;
}

// Each later duplicate moves an octave, and pairs are checked again after the move. Example with
// three unisons at 0, moving up: the pass for note 0 lifts notes 1 and 2 to 7, then the pass for
// note 1 lifts note 2 to 14, giving 0, 7 and 14.
bool FCNoteEntryProcessingHandler::SplitUnisons(FCNoteEntry* entry) {
  const int32_t steps = mSplitDirection == 0 ? kOctave : -kOctave;
  bool changed = false;
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    for (int32_t j = i + 1; j < entry->GetCount(); ++j) {
      FCNote* a = entry->GetItemAt(i);
      FCNote* b = entry->GetItemAt(j);
      if (!SamePitch(a, b)) continue;
      Move(b, steps);
      // After a split both notes hold kOctaveFlagB if either had it. If either had kOctaveFlagC,
      // both get C, and both get A if either had A; otherwise A is cleared from both.
      const uint32_t either = a->GetNoteFlags() | b->GetNoteFlags();
      uint32_t shared = 0;
      uint32_t cleared = 0;
      if (either & kOctaveFlagC) {
        shared |= kOctaveFlagC;
        if (either & kOctaveFlagA) {
          shared |= kOctaveFlagA;
        } else {
          cleared |= kOctaveFlagA;
        }
      }
      shared |= either & kOctaveFlagB;
      a->SetNoteFlags((a->GetNoteFlags() | shared) & ~cleared);
      b->SetNoteFlags((b->GetNoteFlags() | shared) & ~cleared);
      changed = true;
    }
  }
  return changed;
}

}  // namespace trelliq
