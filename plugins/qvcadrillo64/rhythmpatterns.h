// The rhythm tasks that rewrite pairs of note values in the selection: notated swing (a
// triplet of a double value and a single value) and dotted patterns. Each reads its options
// from the settings record and answers true when it changed a layer and the host took every
// write.
#ifndef QV_RHYTHMPATTERNS_H
#define QV_RHYTHMPATTERNS_H

#include <cstdint>

class FCMusicRegion;
class FCNoteEntry;

namespace rhythm {

bool CreateNotatedSwing();
bool RemoveNotatedSwing();
bool CreateDottedPattern();
bool ReshapeDottedPattern();

// Whether the entries after the entry add up to exactly target EDUs: one entry, or several
// with multiple end notes allowed; each in the entry's measure and the region, unscaled by a
// tuplet, and a note unless rests may end a pattern. count gets the number of entries taken.
bool MatchDottedPatternTail(FCNoteEntry* entry, int32_t target, const FCMusicRegion* region, int32_t* count);

}  // namespace rhythm

#endif
