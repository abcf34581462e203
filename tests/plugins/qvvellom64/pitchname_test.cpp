// Pitch names of notes, as stored and as written on transposing staves, read back into notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents.h"
#include "fcnote.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcstring.h"
#include "hostfixture.h"

namespace {

using PitchName = HostTest;

constexpr const char* kPitchNameLetters = "CDEFGAB";  // steps from C
constexpr int kPitchNameSemitones[] = {0, 2, 4, 5, 7, 9, 11};

struct PitchNameParts {
  int step;  // from C
  int accidentals;
  int octave;
};

std::string PitchNameText(const PitchNameParts& name) {
  std::string text(1, kPitchNameLetters[name.step]);
  for (int i = 0; i < std::abs(name.accidentals); ++i) text += name.accidentals < 0 ? "b" : "#";
  return text + std::to_string(name.octave);
}

int PitchNameFloorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The name interval steps and semitones higher.
PitchNameParts TransposePitchName(const PitchNameParts& name, int interval, int semitones) {
  const int steps = 7 * name.octave + name.step + interval;
  PitchNameParts up{steps - 7 * PitchNameFloorDiv(steps, 7), 0, PitchNameFloorDiv(steps, 7)};
  const int midi = 12 * name.octave + kPitchNameSemitones[name.step] + name.accidentals + semitones;
  up.accidentals = midi - (12 * up.octave + kPitchNameSemitones[up.step]);
  return up;
}

// A staff's transposition word, with the steps and semitones written pitch lies above stored
// pitch (the second form and a document written at sounding pitch: none).
struct PitchNameStaff {
  const char* what;
  const char* word;
  int interval;
  int semitones;
  bool soundingScope;
};

// Every letter with up to two sharps or flats at the edges of the octaves, in keys of up to seven
// sharps or flats, in keys beyond them (whose signatures sharpen or flatten a letter twice) and
// in a key of another kind (named as C major, as the host reads it), on a plain staff, a staff a
// major second down, one a major second up, one two octaves down, one transposing in the second
// form and a transposing staff of a document written at sounding pitch: each note is named as
// stored and as written, and each name read back gives the note again.
TEST_F(PitchName, NamesRoundTripOnEveryTransposition) {
  const PitchNameStaff staves[] = {{"plain", "0", 0, 0, false},
                          {"major second down", "0x0042", 1, 2, false},
                          {"major second up", "0x0FFE", -1, -2, false},
                          {"two octaves down", "0x0380", 14, 24, false},
                          {"second form", "0x2005", 0, 0, false},
                          {"sounding-pitch score", "0x0042", 0, 0, true}};
  std::vector<PitchNameParts> names;
  for (int octave : {-4, -1, 0, 4, 13}) {
    for (int step = 0; step < 7; ++step) {
      for (int accidentals = -2; accidentals <= 2; ++accidentals) names.push_back({step, accidentals, octave});
    }
  }
  // Ten sharps and ten flats, and seven of each, which the staves a major second away write
  // in nine.
  for (const char* key : {"C", "Ab", "E", "C#", "Cb", "0x000A", "0x00F6", "0x4000"}) {
    for (const PitchNameStaff& staff : staves) {
      std::string text = "measure 1 time " + std::to_string(names.size()) + "/4 key " + key + "\nstaff 1 +20=" +
                         staff.word + "\n  m1:";
      for (const PitchNameParts& name : names) text += " q " + PitchNameText(name);
      text += "\n";
      if (staff.soundingScope) text += "record otPG 65534,0 = 1 0 0 0 0 0\n";
      ASSERT_TRUE(DocumentLoads(text)) << text;
      FCNoteEntryCell cell(1, 1);
      ASSERT_TRUE(cell.Load());
      ASSERT_EQ(cell.GetCount(), static_cast<int32_t>(names.size()));
      for (size_t i = 0; i < names.size(); ++i) {
        FCNote* note = cell.GetItemAt(static_cast<int32_t>(i))->GetItemAt(0);
        const int16_t displacement = note->GetDisplacement();
        const int16_t alteration = note->GetRaiseLower();
        const std::string stored = PitchNameText(names[i]);
        const std::string written = PitchNameText(TransposePitchName(names[i], staff.interval, staff.semitones));
        const std::string where = std::string(key) + ", " + staff.what + ", " + stored;
        for (bool asWritten : {false, true}) {
          FCString name;
          note->GetPitchName(&name, nullptr, asWritten);
          EXPECT_EQ(name.GetCStr(), asWritten ? written : stored) << where;
          note->SetDisplacement(0);
          note->SetRaiseLower(0);
          EXPECT_TRUE(note->SetPitchFromName(&name, nullptr, asWritten)) << where;
          EXPECT_EQ(note->GetDisplacement(), displacement) << where << (asWritten ? " written" : "");
          EXPECT_EQ(note->GetRaiseLower(), alteration) << where << (asWritten ? " written" : "");
        }
      }
    }
  }
}

// Names the reader refuses leave the note as it was; one without an octave is octave 0; "x"
// and "X" are double sharps and "B" a flat.
TEST_F(PitchName, ReadingNames) {
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nstaff 1\n  m1: w E4\n"));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  FCNote* note = cell.GetItemAt(0)->GetItemAt(0);
  for (const char* refused : {"", "c4", "H4", "#4", "C#16", "C#-6"}) {
    FCString name(refused);
    EXPECT_FALSE(note->SetPitchFromName(&name, nullptr, false)) << refused;
    EXPECT_EQ(note->GetDisplacement(), 2) << refused;
    EXPECT_EQ(note->GetRaiseLower(), 0) << refused;
  }
  const struct {
    const char* name;
    const char* reads;
  } rows[] = {{"C#", "C#0"}, {"Cx15", "C##15"}, {"CX-5", "C##-5"}, {"DBB3", "Dbb3"}, {"G4 and more", "G4"}};
  for (const auto& row : rows) {
    FCString name(row.name);
    ASSERT_TRUE(note->SetPitchFromName(&name, nullptr, false)) << row.name;
    FCString back;
    note->GetPitchName(&back, nullptr, false);
    EXPECT_STREQ(back.GetCStr(), row.reads) << row.name;
  }
}

}  // namespace
