// FX_AnalyzeChord over the test host's note entries.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "chordanalysis.h"
#include "entrystore.h"
#include "fcentryframe.h"
#include "fcregionrecord.h"
#include "hoststate.h"
#include "pitch.h"
#include "scoremodel.h"
#include "testhost/chords.h"
#include "testhost/entries.h"

using testhost::Answer;
using testhost::LogCall;

namespace testhost {

namespace {

// The chord record is 30 bytes. All of it is cleared before the fields are set.
constexpr size_t kChordRecordSize = 30;

struct ChordShape {
  ChordKind kind;
  int intervals[4];  // semitones above the root; -1 past the last
};

constexpr ChordShape kChordShapes[] = {
    {ChordKind::kMajor, {0, 4, 7, -1}},
    {ChordKind::kMinor, {0, 3, 7, -1}},
    {ChordKind::kDominantSeventh, {0, 4, 7, 10}},
    {ChordKind::kMajorSeventh, {0, 4, 7, 11}},
    {ChordKind::kMinorSeventh, {0, 3, 7, 10}},
};

// While set, every analysis answers 0. ResetChords clears it.
bool gFails = false;

// The MIDI keys of every note of the entries of every layer that start at the position.
std::vector<int> NotesAt(int16_t staff, int16_t measure, int32_t position) {
  // Keys come from every layer and may repeat, for example an octave doubling or the same note in
  // two layers.
  std::vector<int> keys;
  const uint16_t keyCode = KeyCodeAt(staff, measure);
  for (int16_t layer = 0; layer < MaxLayers(); ++layer) {
    for (const EntryBytes& entry : CellEntries(staff, measure, layer)) {
      const uint8_t* record = entry.data();
      // Entries without the note flag and entries at another position are skipped.
      if (!(GetRecordLong(record, tgf::kEntryFlags) & tgf::kNoteEntry)) continue;
      if (static_cast<int32_t>(GetRecordLong(record, tgf::kPosition)) != position) continue;
      for (int32_t n = 0; n < tgf::NoteCount(record); ++n) {
        const uint8_t* note = tgf::NoteAt(record, n);
        keys.push_back(MidiKey(tgf::GetSigned(note, tgf::kDisplacement), tgf::GetSigned(note, tgf::kRaiseLower), keyCode));
      }
    }
  }
  return keys;
}

// The shape whose intervals above root are exactly the pitch classes; null when none is.
const ChordShape* ShapeOver(int root, const std::set<int>& classes) {
  for (const ChordShape& shape : kChordShapes) {
    std::set<int> wanted;
    for (int interval : shape.intervals) {
      // The root is already in 0..11, so the plain % never goes negative.
      if (interval >= 0) wanted.insert((root + interval) % 12);
    }
    // The match must be exact, so an added or missing pitch class matches no shape.
    if (wanted == classes) return &shape;
  }
  return nullptr;
}

}  // namespace

void ResetChords() { gFails = false; }

void SetChordAnalysisFails(bool fails) { gFails = fails; }

int16_t AnalyzeChord(const void* region, void* chord) {
  // A null region answers 0 and leaves the chord untouched.
  if (!region) return 0;
  const int16_t staff = SlotToStaff(tgf::GetSigned(region, regionrecord::kStartSlot));
  const int16_t measure = tgf::GetSigned(region, regionrecord::kStartMeasure);
  const auto position = static_cast<int32_t>(GetRecordLong(region, regionrecord::kStartPos));
  return AnalyzeChordAt(staff, measure, position, chord);
}

int16_t AnalyzeChordAt(int16_t staff, int16_t measure, int32_t position, void* chord) {
  // Failing and null-chord cases return before anything is written.
  if (gFails || !chord) return 0;
  const std::vector<int> keys = NotesAt(staff, measure, position);
  if (keys.empty()) return 0;
  std::set<int> classes;
  // FloorMod folds negative keys into 0..11, so -1 becomes 11.
  for (int key : keys) classes.insert(FloorMod(key, 12));
  // Roots are tried in ascending pitch-class order, and the first root with a matching shape wins.
  for (int root : classes) {
    const ChordShape* shape = ShapeOver(root, classes);
    if (!shape) continue;
    auto* record = static_cast<uint8_t*>(chord);
    std::memset(record, 0, kChordRecordSize);
    SetRecordWord(record, kChordRoot, static_cast<uint16_t>(root));
    SetRecordWord(record, kChordKind, static_cast<uint16_t>(shape->kind));
    // The bass is the pitch class of the lowest key and may differ from the root. For E G C (64,
    // 67, 72) the classes {0,4,7} give root 0 and major, but the bass is 64 % 12 = 4.
    SetRecordWord(record, kChordBass, static_cast<uint16_t>(FloorMod(*std::min_element(keys.begin(), keys.end()), 12)));
    // The note count includes duplicated keys, not just distinct pitch classes.
    SetRecordWord(record, kChordNotes, static_cast<uint16_t>(keys.size()));
    SetRecordLong(record, kChordPosition, static_cast<uint32_t>(position));
    return 1;
  }
  // When no root yields a shape, the chord buffer is left as it was.
  return 0;
}

}  // namespace testhost

// The call is logged with its version and pointers, and the analysis result is passed through
// Answer under the call's name.
TH_EXPORT int16_t FX_AnalyzeChord(void* region, void* chord, void* work, uint32_t version) {
  LogCall("FX_AnalyzeChord", version, region, chord, work);
  return Answer<int16_t>("FX_AnalyzeChord", testhost::AnalyzeChord(region, chord));
}
