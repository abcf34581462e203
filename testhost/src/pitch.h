// Keys and pitches as the host reads them: a note's displacement counts diatonic steps from the
// tonic of the key in force (0 = the tonic between C4 and B4), and its raise/lower is the
// alteration against the key signature.
#ifndef QV_TESTHOST_PITCH_H
#define QV_TESTHOST_PITCH_H

#include <cstdint>

namespace testhost {

struct KeyInfo {
  bool standard;
  int accidentals;  // sharps positive, flats negative
  bool minor;
};

// A key code: 0-255 major, 256-511 minor, the low byte the signed count of sharps or flats;
// anything else is a key the host treats as C major.
KeyInfo DecodeKey(uint16_t keyCode);
// The tonic's letter counted from C: 0 = C ... 6 = B.
int TonicStep(const KeyInfo& key);
// What the key signature does to a letter (0 = C ... 6 = B): +1 per sharp, -1 per flat.
int KeyAlteration(const KeyInfo& key, int letter);
// Diatonic steps from C4 of a note with this displacement in the key.
int StepFromC4(const KeyInfo& key, int displacement);
// The MIDI key (C4 = 60) of a note record's displacement and raise/lower in the key.
int MidiKey(int displacement, int raiseLower, uint16_t keyCode);

// Floor division and modulo for negative steps.
inline int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
inline int FloorMod(int a, int b) { return a - b * FloorDiv(a, b); }

}  // namespace testhost

#endif
