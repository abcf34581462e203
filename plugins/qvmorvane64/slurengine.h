// The slur work that the pattern tasks share: fitting the slurs of a run of entries to it.
#ifndef QV_SLURENGINE_H
#define QV_SLURENGINE_H

class FCNoteEntry;

// Over the entries first..last (following the next links): a slur that lies wholly inside is
// deleted with its marks when its start's grace-note state equals grace; with reattach on, a
// slur that enters or leaves the range is moved onto first, its entry mark with it. True when
// any slur changed.
bool AdjustSlursToRange(FCNoteEntry* first, FCNoteEntry* last, bool reattach, bool grace);

#endif
