// What the dynamics tasks read of the score: which expressions are dynamics, which smart shapes
// of a region are hairpins, where the notes of a staff are, and removing a region's hairpins.
#ifndef QV_DYNAMICSSCORE_H
#define QV_DYNAMICSSCORE_H

#include <cstdint>

class FCExpression;
class FCMusicRegion;
class FCSmartShapeMeasureMarks;

// Entries that count as music here: notes that are neither grace notes nor flagged 0x8000.
constexpr uint32_t kDynamicsSkippedEntry = 0x8000;

// The one mark of every hairpin that has a mark in the region's measures, in measure order.
void LoadRegionHairpins(FCMusicRegion* region, FCSmartShapeMeasureMarks* marks);
// The same bytes (not the document) as from.
void CopyRegion(FCMusicRegion* from, FCMusicRegion* to);

bool IsDynamicExpression(FCExpression* expression);

// While one lives, the notes of each cell are read from the host once, for a task that changes
// no note entries; nested ones share the outermost one's notes.
class NoteCellMemo {
 public:
  NoteCellMemo();
  ~NoteCellMemo();
  NoteCellMemo(const NoteCellMemo&) = delete;
  NoteCellMemo& operator=(const NoteCellMemo&) = delete;

 private:
  bool mOwner = false;
};

// The 1-based layer of the first qualifying note at the position (within 512 EDUs of it unless
// exact), only of the given layer when layer is not 0; 0 when there is none.
int32_t FindNoteLayerAt(int32_t measure, uint16_t staff, int32_t position, bool exact, int32_t layer);
// The first note start at or after the point, on to later measures; false, leaving the point,
// when the staff has none.
bool MoveToNextNoteStart(uint16_t staff, int32_t* measure, int32_t* position);
// The last note end at or before the point, back to earlier measures; false, leaving the point,
// when the staff has none.
bool MoveToPreviousNoteEnd(uint16_t staff, int32_t* measure, int32_t* position);

// Deletes, with their marks and centre shapes, the hairpins whose two ends lie on staves of the
// region and one end of which lies in it, but none that touches the spared staff (0: none).
// True when it deleted anything (or tried to); *failed is set when a deletion was refused.
bool DeleteHairpinsInRegion(uint16_t sparedStaff, FCMusicRegion* region, bool* failed);

#endif
