// The test host's chord analysis behind FX_AnalyzeChord: the notes that start at a position of
// one staff and measure, in every layer, named as a chord. docs/testhost.md gives the record it
// writes.
#ifndef QV_TESTHOST_CHORDS_H
#define QV_TESTHOST_CHORDS_H

#include <cstddef>
#include <cstdint>

namespace testhost {

// The chords the host recognises.
enum class ChordKind : uint16_t {
  kMajor = 1,
  kMinor = 2,
  kDominantSeventh = 3,
  kMajorSeventh = 4,
  kMinorSeventh = 5,
};

// The chord record's fields the host writes (the rest of its 30 bytes zero): 16-bit words.
constexpr size_t kChordRoot = 0;    // pitch class of the root, 0 = C ... 11 = B
constexpr size_t kChordKind = 4;    // a ChordKind
constexpr size_t kChordBass = 6;    // pitch class of the lowest note
constexpr size_t kChordNotes = 8;   // how many notes were read
constexpr size_t kChordPosition = 20;  // 32-bit: the position analysed

// When true, FX_AnalyzeChord recognises nothing.
void SetChordAnalysisFails(bool fails);

}  // namespace testhost

#endif
