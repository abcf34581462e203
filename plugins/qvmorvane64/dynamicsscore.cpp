/*
 * Answers the dynamics tasks' questions about the score and removes hairpins. An expression counts
 * as a dynamic by its category or, for text, by what the text says. Note positions come from
 * per-cell lists of qualifying notes, which ReadCellNotes reads from the host and keeps in a
 * shared map while a NoteCellMemo lives. FindNoteLayerAt and the two move functions all read those
 * lists; the moves go through FindCellBound, walking measure by measure until a note is found or a
 * cell fails to load.
 */
#include "dynamicsscore.h"

#include <climits>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "fcexpression.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcshapeexpressiondef.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"
#include "hostbinding.h"

namespace {

constexpr uint16_t kDynamicsCategory = 1;
// Only these bits of a shape definition's category word hold the category ID that is compared with
// kDynamicsCategory.
constexpr uint16_t kCategoryIDBits = 0x3FFF;
// Distance, in EDUs, that FindNoteLayerAt allows on either side of a note when exact is false.
constexpr int32_t kNearMargin = 512;

// Character codes that are a dynamic when they stand alone: the letters F, P, R, Z, f and p
// and the music font's combined dynamic marks.
constexpr char16_t kDynamicCharacters[] = {70,  80,  82,  90,  102, 112, 130, 141, 150,
                                           167, 175, 182, 184, 185, 196, 234, 235, 236};

bool IsQualifyingNote(const FCNoteEntry* entry) {
  return entry->IsNote() && (entry->GetEntryFlags() & tgf::kGrace) == 0 &&
         (entry->GetEntryFlags() & kDynamicsSkippedEntry) == 0;
}

// Edits the text in place before testing it. A lone character from kDynamicCharacters counts; so
// does text starting with dim or cresc, containing a space followed by dim or cresc, or equal to
// molto or poco. All comparisons are case-sensitive, and poco cresc. matches through the space
// test.
bool IsDynamicText(FCString* text) {
  text->StripFontCommands();
  text->TrimWhitespace();
  const uint64_t length = text->GetLength();
  if (length == 1) {
    for (char16_t code : kDynamicCharacters) {
      if (text->GetCharacterAt(0) == code) return true;
    }
  }
  const char* narrow = text->GetCStr();
  if (!narrow) return false;
  if (length >= 3 && std::strncmp(narrow, "dim", 3) == 0) return true;
  if (length >= 5 && std::strncmp(narrow, "cresc", 5) == 0) return true;
  if (text->ContainsCStr(" dim") || text->ContainsCStr(" cresc")) return true;
  return std::strcmp(narrow, "molto") == 0 || std::strcmp(narrow, "poco") == 0;
}

// The qualifying notes of one cell, in the cell's order.
struct CellNotes {
  struct Note {
    int32_t layer;  // 1-based
    int32_t start;
    int32_t end;
  };
  bool loaded = false;
  std::vector<Note> notes;
};

// Set only while a NoteCellMemo owns it; while it is null, every read goes to the host.
std::map<std::pair<int32_t, uint16_t>, CellNotes>* gCellMemo = nullptr;

// Returns a copy. A cell that fails to load is stored too, with loaded false, so it is not asked
// again while the memo lives.
CellNotes ReadCellNotes(int32_t measure, uint16_t staff) {
  const std::pair<int32_t, uint16_t> key(measure, staff);
  if (gCellMemo) {
    const auto found = gCellMemo->find(key);
    if (found != gCellMemo->end()) return found->second;
  }
  CellNotes notes;
  FCNoteEntryCell cell(static_cast<int16_t>(measure), static_cast<int16_t>(staff));
  notes.loaded = cell.Load();
  for (int32_t i = 0; notes.loaded && i < cell.GetCount(); ++i) {
    const FCNoteEntry* entry = cell.GetItemAt(i);
    if (!entry || !IsQualifyingNote(entry)) continue;
    // The layer is stored 1-based so that 0 can mean any layer in FindNoteLayerAt.
    notes.notes.push_back({entry->GetLayerIndex() + 1, entry->GetMeasurePos(),
                           entry->GetMeasurePos() + entry->GetActualDuration()});
  }
  if (gCellMemo) gCellMemo->emplace(key, notes);
  return notes;
}

struct CellBound {
  enum Result { kNoCell, kNone, kFound } result;
  int32_t position;
};

// In one cell: the first note start at or after the limit (forward), or the last note end at
// or before it.
CellBound FindCellBound(int32_t measure, uint16_t staff, int32_t limit, bool forward) {
  const CellNotes cell = ReadCellNotes(measure, staff);
  if (!cell.loaded) return {CellBound::kNoCell, 0};
  CellBound bound{CellBound::kNone, 0};
  for (const CellNotes::Note& note : cell.notes) {
    const int32_t point = forward ? note.start : note.end;
    // Forward keeps the smallest start not below limit, and backward the largest end not above it.
    // Every note is compared, so order does not matter: starts 0, 1024 and 2048 with limit 1000
    // give 1024.
    if (forward ? point < limit : point > limit) continue;
    if (bound.result == CellBound::kNone || (forward ? point < bound.position : point > bound.position)) {
      bound = {CellBound::kFound, point};
    }
  }
  return bound;
}

}  // namespace

void LoadRegionHairpins(FCMusicRegion* region, FCSmartShapeMeasureMarks* marks) {
  marks->ClearAll();
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    // Measures below 1 are skipped.
    if (m > 0) marks->AppendAllForItem(static_cast<uint16_t>(m));
  }
  // A hairpin over several measures has marks in each, so duplicates are dropped and each shape
  // appears once.
  marks->RemoveDuplicateShapes();
  marks->KeepOnlyHairpins();
}

void CopyRegion(FCMusicRegion* from, FCMusicRegion* to) {
  // Copies the raw record of kRecordSize bytes, so slots, measures, positions and contexts are all
  // duplicated at once.
  std::memcpy(to->GetRecord(), from->GetRecord(), FCMusicRegion::kRecordSize);
}

bool IsDynamicExpression(FCExpression* expression) {
  if (!expression) return false;
  if (expression->IsShape()) {
    FCShapeExpressionDef definition;
    if (!definition.LoadItem(expression->GetDefinitionNumber())) return false;
    return (definition.GetCategoryWord() & kCategoryIDBits) == kDynamicsCategory;
  }
  FCTextExpressionDef* definition = expression->CreateTextExpressionDef();
  if (!definition) return false;
  // A text expression outside the dynamics category still counts when its text reads as a dynamic.
  bool dynamic = definition->GetCategoryID() == kDynamicsCategory;
  if (!dynamic) {
    FCString* text = definition->CreateTextString();
    dynamic = IsDynamicText(text);
    delete text;
  }
  delete definition;
  return dynamic;
}

NoteCellMemo::NoteCellMemo() {
  // Only the outermost memo creates the map and later frees it; nested ones leave mOwner false, so
  // their destructor does nothing.
  if (!gCellMemo) {
    gCellMemo = new std::map<std::pair<int32_t, uint16_t>, CellNotes>;
    mOwner = true;
  }
}

NoteCellMemo::~NoteCellMemo() {
  if (!mOwner) return;
  delete gCellMemo;
  gCellMemo = nullptr;
}

int32_t FindNoteLayerAt(int32_t measure, uint16_t staff, int32_t position, bool exact, int32_t layer) {
  // The margin is 64-bit, so start - margin and end + margin are computed without 32-bit overflow.
  // Example: a note from 0 to 1024 matches position 1400 with the 512 margin, but not when exact.
  const int64_t margin = exact ? 0 : kNearMargin;
  for (const CellNotes::Note& note : ReadCellNotes(measure, staff).notes) {
    if (layer != 0 && note.layer != layer) continue;
    if (note.start - margin <= position && position <= note.end + margin) return note.layer;
  }
  return 0;
}

bool MoveToNextNoteStart(uint16_t staff, int32_t* measure, int32_t* position) {
  int32_t from = *position;
  // A measure the document lacks loads no cell: the staff has no later note.
  for (int32_t m = *measure; m > 0 && m <= SHRT_MAX; ++m, from = 0) {
    const CellBound bound = FindCellBound(m, staff, from, true);
    if (bound.result == CellBound::kFound) {
      *measure = m;
      *position = bound.position;
      return true;
    }
    if (bound.result == CellBound::kNoCell) return false;
  }
  return false;
}

bool MoveToPreviousNoteEnd(uint16_t staff, int32_t* measure, int32_t* position) {
  int32_t to = *position;
  // Earlier measures accept any end position.
  for (int32_t m = *measure; m > 0; --m, to = INT32_MAX) {
    const CellBound bound = FindCellBound(m, staff, to, false);
    if (bound.result == CellBound::kFound) {
      *measure = m;
      *position = bound.position;
      return true;
    }
    if (bound.result == CellBound::kNoCell) return false;
  }
  return false;
}

bool DeleteHairpinsInRegion(uint16_t sparedStaff, FCMusicRegion* region, bool* failed) {
  FCSmartShapeMeasureMarks marks;
  LoadRegionHairpins(region, &marks);
  bool deleted = false;
  // Walks the marks backwards while deleting.
  for (int32_t i = marks.GetCount() - 1; i >= 0; --i) {
    FCSmartShape shape;
    if (!shape.LoadItem(marks.GetItemAt(i)->GetShapeNumber())) continue;
    FCSmartShapeSegment* start = shape.GetStartSegment();
    FCSmartShapeSegment* end = shape.GetEndSegment();
    // A hairpin stays if either end touches the spared staff or lies on a staff outside the
    // region; otherwise it goes when its start or its end lies inside the region's span.
    if (sparedStaff != 0 && (start->GetStaff() == sparedStaff || end->GetStaff() == sparedStaff)) continue;
    if (!region->IsStaffInRegion(start->GetStaff()) || !region->IsStaffInRegion(end->GetStaff())) continue;
    if (region->IsMeasurePosInRegion(start->GetMeasure(), start->GetMeasurePos()) ||
        region->IsMeasurePosInRegion(end->GetMeasure(), end->GetMeasurePos())) {
      if (!shape.DeleteWithMarks()) *failed = true;
      // deleted is set even when the deletion is refused, alongside *failed.
      deleted = true;
    }
  }
  return deleted;
}
