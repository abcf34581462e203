// The benchmarks' score and their count of host calls.
#ifndef QV_TESTS_BENCHMARKSCORE_H
#define QV_TESTS_BENCHMARKSCORE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "testhost/testhost.h"

// What the cells of a benchmark's score hold, as a user's score would: a few different measures
// over and over.
enum class BenchmarkMusic {
  // Chords of one to twelve notes (or to the most a task takes), single notes, rests, ties and
  // grace notes.
  kChords,
  // A second voice in the rhythm of kChords: single notes where it has notes, the top note of
  // its twelve-note chords (a unison), and rests where it rests.
  kSecondVoice,
  // Tuplets, dotted notes and rests in 4/4.
  kRhythms,
  // Dotted notes, tuplets and rests in 12/8.
  kCompoundRhythms,
  // Accidentals on notes and chords, an A sharp in every measure; the key changes every eight
  // measures.
  kAccidentals,
};

constexpr int32_t kBenchmarkMostNotes = 12;

namespace benchmarkscore {

// An entry of the chord music: its notes lowest first (none: a rest), and the second voice's
// note at the same place.
struct ChordEntry {
  const char* duration;
  std::vector<const char*> notes;
  const char* voice;
  bool grace;
  bool tie;  // the lowest note ties over to the same note of the next entry
};

// Four measures of 4/4 whose chords hold every count of notes from one to twelve.
inline const std::vector<std::vector<ChordEntry>>& ChordMeasures() {
  static const std::vector<std::vector<ChordEntry>> measures = {
      {{"e", {"G4"}, "B4", true, false},
       {"q", {"C3", "G3", "C4", "E4", "G4", "C5", "E5", "G5", "C6", "E6", "G6", "C7"}, "C7", false, true},
       {"e", {"C3", "E3", "G3", "C4"}, "E5", false, false},
       {"e", {}, "", false, false},
       {"e", {"D4"}, "F5", false, false},
       {"e", {"E4"}, "G5", false, true},
       {"q", {"E4"}, "G5", false, false}},
      {{"q", {"D3", "A3", "D4", "F4", "A4", "D5"}, "F5", false, false},
       {"q", {}, "", false, false},
       {"e", {"G3", "B3", "D4", "F4", "G4", "B4", "D5", "F5", "G5"}, "B5", false, false},
       {"e", {"A3", "C4", "E4"}, "A4", false, false},
       {"e", {"F4"}, "A4", true, false},
       {"q", {"B3", "D4", "F4", "G4", "B4"}, "D5", false, false}},
      {{"h", {"E3", "B3", "E4", "G4", "B4", "E5", "G5", "B5", "E6", "G6", "B6", "E7"}, "E7", false, false},
       {"q", {"G4"}, "B4", false, false},
       {"e", {"C4", "E4"}, "G4", false, false},
       {"e", {}, "", false, false}},
      {{"e", {"F3", "C4", "F4", "A4", "C5", "F5", "A5", "C6", "F6", "A6", "C7"}, "F7", false, false},
       {"e", {"G3", "D4", "G4", "B4", "D5", "G5", "B5", "D6", "G6", "B6"}, "D7", false, false},
       {"q", {"A3", "E4", "A4", "C5", "E5", "A5", "C6", "E6"}, "A6", false, false},
       {"h", {"F3", "C4", "F4", "A4", "C5", "F5", "A5"}, "C6", false, false}},
  };
  return measures;
}

// Four measures of 4/4 and four of 12/8 (4/4.), each filling its measure.
constexpr const char* kRhythmMeasures[] = {
    "3e:1q e C4  e D4  e E4  q. F4  e G4  q A4",
    "h. [C4 E4]  3e:1q e G4  e F4  e E4",
    "e. A4  s B4  q C5  5s:1q s D5  s E5  s F5  s G5  s A5  q r",
    "q. G4  e r  3q:1h q C5  q D5  q E5",
};
constexpr const char* kCompoundRhythmMeasures[] = {
    "q. C4  e D4  e E4  e F4  q. G4  q. A4",
    "q. [C4 E4]  2e:3e e D4  e E4  q C4  e r  q. G4",
    "h. G4  e. A4  s B4  e C5  q. D5",
    "q A4  e B4  3s:1e s C5  s D5  s E5  e F5  e G5  q. r  q. A4",
};
// Note names are written as they sound, whatever the key.
constexpr const char* kAccidentalMeasures[] = {
    "q F#4  q F4  q [C4 Eb4 G4]  q A#4",
    "e Bb4  e A#4  q [D4 F#4 A4]  q C#5  e C5  e r",
    "q A#4  e G#4  e G4  h [E4 G#4 B4]",
    "e Db5 grace  q C5  q [Ab3 C4 Eb4]  q A#4  q A4",
};
constexpr const char* kAccidentalKeys[] = {"C", "G", "Eb", "D", "F", "A", "Bb", "E"};
constexpr int32_t kMeasuresPerKey = 8;

template <typename T, size_t N>
const T& Cycle(const T (&items)[N], int32_t index) {
  return items[static_cast<size_t>(index) % N];
}

inline std::string ChordCell(int32_t measure, int32_t mostNotes, bool voice) {
  const auto& measures = ChordMeasures();
  const std::vector<ChordEntry>& entries = measures[static_cast<size_t>(measure - 1) % measures.size()];
  std::string cell;
  for (const ChordEntry& entry : entries) {
    if (!cell.empty()) cell += "  ";
    cell += std::string(entry.duration) + " ";
    const size_t count = std::min(entry.notes.size(), static_cast<size_t>(mostNotes));
    if (count == 0) {
      cell += "r";
    } else if (voice) {
      cell += entry.voice;
    } else {
      if (count > 1) cell += "[";
      for (size_t n = 0; n < count; ++n) {
        cell += std::string(n ? " " : "") + entry.notes[n] + (n == 0 && entry.tie ? "~" : "");
      }
      if (count > 1) cell += "]";
    }
    if (entry.grace) cell += " grace";
  }
  return cell;
}

}  // namespace benchmarkscore

// The entries of one cell of the measure (from 1) in the music; chords hold at most mostNotes.
inline std::string BenchmarkCell(BenchmarkMusic music, int32_t measure, int32_t mostNotes = kBenchmarkMostNotes) {
  using namespace benchmarkscore;
  switch (music) {
    case BenchmarkMusic::kChords:
      return ChordCell(measure, mostNotes, false);
    case BenchmarkMusic::kSecondVoice:
      return ChordCell(measure, mostNotes, true);
    case BenchmarkMusic::kRhythms:
      return Cycle(kRhythmMeasures, measure - 1);
    case BenchmarkMusic::kCompoundRhythms:
      return Cycle(kCompoundRhythmMeasures, measure - 1);
    case BenchmarkMusic::kAccidentals:
      return Cycle(kAccidentalMeasures, measure - 1);
  }
  return "";
}

// The measure lines of the music: 4/4 (12/8 for compound rhythms) in C, or in the keys of the
// accidentals.
inline std::string BenchmarkMeasureLines(int32_t measures, BenchmarkMusic music) {
  using namespace benchmarkscore;
  std::string lines = music == BenchmarkMusic::kCompoundRhythms ? "measure 1 time 4/4. key C\n" : "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= measures; ++m) {
    lines += "measure " + std::to_string(m);
    if (music == BenchmarkMusic::kAccidentals && (m - 1) % kMeasuresPerKey == 0) {
      lines += std::string(" key ") + Cycle(kAccidentalKeys, (m - 1) / kMeasuresPerKey);
    }
    lines += "\n";
  }
  return lines;
}

// Measures of the music over staves; the first musicStaves of them (all when 0) are selected
// and hold the music in layer 1 (chords no larger than mostNotes), and in layer 2 its second
// voice when asked.
inline std::string BenchmarkScore(int32_t measures, int32_t staves, BenchmarkMusic music,
                                  int32_t mostNotes = kBenchmarkMostNotes, bool secondVoice = false,
                                  int32_t musicStaves = 0) {
  if (musicStaves == 0) musicStaves = staves;
  std::string document = BenchmarkMeasureLines(measures, music);
  document += "select slots 1-" + std::to_string(musicStaves) + " m1-m" + std::to_string(measures) + "\n\npart 0 staves";
  for (int32_t s = 1; s <= staves; ++s) document += " " + std::to_string(s);
  document += "\n";
  for (int32_t s = 1; s <= staves; ++s) {
    document += "\nstaff " + std::to_string(s) + "\n";
    for (int32_t m = 1; m <= measures && s <= musicStaves; ++m) {
      document += "  m" + std::to_string(m) + ": " + BenchmarkCell(music, m, mostNotes) + "\n";
      if (secondVoice) {
        document += "  m" + std::to_string(m) + " L2: " + BenchmarkCell(BenchmarkMusic::kSecondVoice, m, mostNotes) + "\n";
      }
    }
  }
  return document;
}

// The host calls since the last ClearCalls by function, after printing them one a line.
inline std::map<std::string, int> PrintHostCalls() {
  std::map<std::string, int> calls;
  for (const testhost::Call& call : testhost::Calls()) ++calls[call.function];
  for (const auto& [function, count] : calls) std::printf("  %-28s %d\n", function.c_str(), count);
  return calls;
}

#endif
