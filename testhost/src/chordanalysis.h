// The chord analysis behind FX_AnalyzeChord (testhost/chords.h).
#ifndef QV_TESTHOST_CHORDANALYSIS_H
#define QV_TESTHOST_CHORDANALYSIS_H

#include <cstdint>

namespace testhost {

void ResetChords();
// Writes the chord record for the notes at the region's start; 0 when they make no chord.
int16_t AnalyzeChord(const void* region, void* chord);
// The same for a staff id, measure and position.
int16_t AnalyzeChordAt(int16_t staff, int16_t measure, int32_t position, void* chord);

}  // namespace testhost

#endif
