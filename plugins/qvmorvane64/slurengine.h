// The slur work that the pattern tasks share: fitting the slurs of a run of entries to it.
#ifndef QV_SLURENGINE_H
#define QV_SLURENGINE_H

class FCNoteEntry;
class FCSmartShape;

// A shape the slur work treats as a slur: a slur or curve type attached to entries.
bool IsEntrySlur(const FCSmartShape* shape);

// Over the entries first..last (following the next links): a slur that lies wholly inside is
// deleted with its marks when its start's grace-note state equals grace; with reattach on, a
// slur that enters or leaves the range is moved onto first, its entry mark with it. True when
// any slur changed.
// A refused save or delete sets *failed.
bool AdjustSlursToRange(FCNoteEntry* first, FCNoteEntry* last, bool reattach, bool grace, bool* failed = nullptr);

// A slur (solid) or dashed curve from first to last, with its marks; false when such a shape
// already joins the two entries or the host refused it (which sets *failed).
bool AddSlur(FCNoteEntry* first, FCNoteEntry* last, bool solid, bool* failed = nullptr);

#endif
