// Pitch and staff position: the key's tonic step and altered letters, a note's staff position
// over clefs, keys, transpositions and percussion layouts, and pitches set from note names and
// MIDI keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcclefdef.h"
#include "fckeysignature.h"
#include "fcnote.h"
#include "fcnoteentrylayer.h"
#include "fcstaff.h"
#include "fcstring.h"
#include "fctimesignature.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/records.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;

TEST(KeySignatures, TonicStepsAndAlteredLetters) {
  // Letters: 0 A, 1 B, 2 C, 3 D, 4 E, 5 F, 6 G; a letter altered twice is listed twice (keys
  // beyond seven sharps or flats).
  const struct {
    uint16_t code;
    int32_t tonic;
    const char* sharpened;
    const char* flattened;
  } cases[] = {
      {0x0000, 0, "", ""},          {0x0001, 4, "F", ""},          {0x00FF, 3, "", "B"},
      {0x0100, 5, "", ""},          {0x01FF, 1, "", "B"},          {0x0007, 0, "FCGDAEB", ""},
      {0x00F9, 0, "", "BEADGCF"},   {0x0004, 2, "FCGD", ""},       {0x00FD, 2, "", "BEA"},
      {0x0103, 3, "FCG", ""},       {0x01F9, 5, "", "BEADGCF"},    {0x4000, -1, "", ""},
      {0x0008, 4, "FCGDAEBF", ""},  {0x00F6, 2, "", "BEADGCFBEA"}, {0x000E, 0, "FCGDAEBFCGDAEB", ""},
  };
  for (const auto& c : cases) {
    FCKeySignature key;
    key.SetKeyCode(c.code);
    EXPECT_EQ(key.CalcTonicStep(), c.tonic) << std::hex << c.code;
    for (int letter = -1; letter <= 7; ++letter) {
      const bool inRange = letter >= 0 && letter <= 6;
      const char name = static_cast<char>('A' + letter);
      const std::string sharps = c.sharpened;
      const std::string flats = c.flattened;
      const auto times = [&](const std::string& letters) {
        return inRange ? static_cast<int32_t>(std::count(letters.begin(), letters.end(), name)) : 0;
      };
      EXPECT_EQ(key.CalcAlterationOnStep(letter), times(sharps) - times(flats)) << std::hex << c.code << " " << letter;
      EXPECT_EQ(key.HasSharpOnStep(letter), times(sharps) > 0) << std::hex << c.code << " " << letter;
      EXPECT_EQ(key.HasFlatOnStep(letter), times(flats) > 0) << std::hex << c.code << " " << letter;
    }
  }
}

// Measures 1-7 in C, G, seven sharps, seven flats, A minor, F and a key of another kind; staves
// 2-6 transpose; staff 7 is a percussion staff with a layout, staff 8 one without a percussion
// record. Clef 1 sits 6 steps lower, clef 2 5 steps higher.
constexpr char kStaves[] = R"(
measure 1 time 4/4 key C
measure 2 key G
measure 3 key 0x0007
measure 4 key 0x00F9
measure 5 key Am
measure 6 key F
measure 7 key 0x4000

staff 1
  m1: q @0  q @3 clef=1  h @-2 clef=2
  m2: w @1
  m3: w @1
  m4: w @1
  m5: w @1
  m6: w @1
  m7: w @1
staff 2 +20=0x2003
  m1: w @0
staff 3 +20=0x20FE
  m1: w @0
staff 4 +20=0x00C0
  m1: w @0
staff 5 +20=0x0FC0
  m1: w @0
staff 6 +20=0x4000
  m1: w @0
staff 7 +10=0x2000 +90=0x4453 +92=1
  m1: q @1 notedetails  q @1 notedetails  q @2 clef=2  q [@0 @4 @-3] notedetails
  m2: q @2  q [@0 @4] notedetails  q [@0 @0] notedetails  q r
staff 8 +10=0x2000
  m1: w @3 notedetails

record gbcf 1 = 0xFFFA 0 0 0 0 0 0 0 0 0
record gbcf 2 = 5 0 0 0 0 0 0 0 0 0
record otDS 1,0 = 5 0 0 0 0 0
record SODi 5,0 = 3 4 0 0 0 0 0 0 0 0
record SODi 5,1 = 5 0xFFFE 0 0 0 0 0 0 0 0
record SODi 5,2 = 0x1005 0xFFF0 0 0 0 0 0 0 0 0
record ednC s7m1.1,0 = 1 3 0 0 0
record ednC s7m1.2,0 = 1 9 0 0 0
record ednC s7m1.4,0 = 1 3 0 0 0
record ednC s7m1.4,1 = 2 5 0 0 0
record ednC s7m2.2,0 = 1 3 0 0 0
record ednC s7m2.2,1 = 2 5 0 0 0
record ednC s7m2.3,0 = 1 0x1005 0 0 0
record ednC s8m1.1,0 = 1 3 0 0 0
)";

class Pitch : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(kStaves));
  }
  void TearDown() override {
    cells.clear();
    HostTest::TearDown();
  }
  // The note of the entry (1-based, layer 1) of the cell, in a cell kept until the test ends.
  FCNote* Note(int16_t staff, int16_t measure, int entry, int note = 0) {
    cells.emplace_back(new FCNoteEntryCell(measure, staff));
    EXPECT_TRUE(cells.back()->Load());
    FCNoteEntry* found = cells.back()->GetItemAt(entry - 1);
    EXPECT_NE(found, nullptr) << "s" << staff << "m" << measure << "." << entry;
    return found ? found->GetItemAt(note) : &missing;
  }
  uint8_t missingRecord[10] = {};
  FCNote missing{0, missingRecord, nullptr};
  std::vector<std::unique_ptr<FCNoteEntryCell>> cells;
};

TEST_F(Pitch, StaffPositionAddsClefKeyAndTransposition) {
  const struct {
    int16_t staff;
    int16_t measure;
    int entry;
    int note;
    int16_t position;
  } cases[] = {
      {1, 1, 1, 0, 0},       // C major, clef 0 without a definition
      {1, 1, 2, 0, -3},      // clef 1
      {1, 1, 3, 0, 3},       // clef 2
      {1, 2, 1, 0, 5},       // G major: tonic step 4
      {1, 3, 1, 0, 1},       // seven sharps: C sharp major
      {1, 4, 1, 0, 1},       // seven flats: C flat major
      {1, 5, 1, 0, 6},       // A minor: tonic step 5
      {1, 7, 1, 0, 1},       // a key of another kind counts from C
      {2, 1, 1, 0, 4},       // transposition by its low byte + 1
      {3, 1, 1, 0, -2},      // its low byte, negative
      {4, 1, 1, 0, 3},       // bits 6-11
      {5, 1, 1, 0, -1},      // bits 6-11, negative
      {6, 1, 1, 0, 0},       // bit 14 alone
      {7, 1, 1, 0, -6},      // the layout's note type 3 at 4
      {7, 1, 2, 0, -10010},  // a note type the layout lacks
      {7, 2, 3, 0, -12},     // 0x1005, a copy of type 5, sits where type 5 does: -2
      {7, 1, 3, 0, 7},       // no modifier: clef and displacement, no key
      {7, 2, 1, 0, 2},       // no modifier in G major either
      {8, 1, 1, 0, 3},       // no percussion record
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Note(c.staff, c.measure, c.entry, c.note)->CalcStaffPosition(), c.position)
        << "s" << c.staff << "m" << c.measure << "." << c.entry;
  }
  // A note type found only through a modifier of the flagged entry.
  FCNoteEntryCell cell(1, 7);
  ASSERT_TRUE(cell.Load());
  cell.GetItemAt(0)->SetEntryFlags(cell.GetItemAt(0)->GetEntryFlags() & ~0x400000u);
  EXPECT_EQ(cell.GetItemAt(0)->GetItemAt(0)->CalcStaffPosition(), 1);
}

// Under the holds a task keeps over its run, staff positions come out as without them while
// the staff's settings are read once for each stretch between the points where its style
// starts and ends, each clef definition once and each measure once.
TEST_F(Pitch, HeldReadsGiveTheSamePositionsReadingEachRecordOnce) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2 key G
measure 3
staff 1
  m1: q @0  q @1 clef=1  q @2  q @3 clef=1
  m2: q @0  q @1 clef=1  q @2  q @3
  m3: q @0  q @1  q @2  q @3 clef=1
staffstyle s1 m2@1024-m2@end
record gbcf 1 = 0xFFFA 0 0 0 0 0 0 0 0 0
)"));
  // The style transposes the staff a step up from where it starts until its measure ends.
  RecordBytes styled(136, 0);
  SetRecordWord(styled.data(), 20, 0x0040);
  ASSERT_TRUE(testhost::PutRecord(Tag("SOSC"), {1, 2, 1024}, styled));
  ASSERT_TRUE(testhost::PutRecord(Tag("SOSC"), {1, 3, 0}, RecordBytes(136, 0)));
  const auto positions = [this] {
    std::vector<int16_t> all;
    for (int16_t measure = 1; measure <= 3; ++measure) {
      for (int entry = 1; entry <= 4; ++entry) all.push_back(Note(1, measure, entry)->CalcStaffPosition());
      FCCell cell(measure, 1);
      all.push_back(cell.GetTimeSignature()->GetBeats());
    }
    return all;
  };
  const std::vector<int16_t> plain = positions();
  // Each measure's four positions and its beats: in G from measure 2, a step higher in the style.
  EXPECT_EQ(plain, (std::vector<int16_t>{0, -5, 2, -3, 4, 4, 0, 7, 8, 4, 4, 5, 6, 1, 4}));
  FCStaffSpecHold specs;
  FCClefDefHold clefs;
  FCCellSignatureHold signatures;
  testhost::ClearCalls();
  EXPECT_EQ(positions(), plain);
  EXPECT_EQ(positions(), plain);
  std::map<uint32_t, int> loads;
  for (const testhost::Call& call : testhost::CallsOf("FX_LoadEData")) ++loads[static_cast<uint32_t>(call.args[0])];
  EXPECT_EQ(loads[Tag("SOSC")], 3) << "before the style, in it, after it";
  EXPECT_EQ(loads[Tag("gbcf")], 2) << "clefs 0 and 1";
  EXPECT_EQ(loads[Tag("SOMS")], 3);
}

TEST_F(Pitch, TheLowestPercussionNoteGoesByItsLayout) {
  const struct {
    int16_t staff;
    int16_t measure;
    int entry;
    int lowest;  // index of the note; -1 none
  } cases[] = {
      {7, 1, 4, 2},   // no modifier: -3 - 8 lies below the layout's 4 and -2
      {7, 2, 2, 1},   // type 5 at -2 below type 3 at 4
      {7, 2, 3, 1},   // 0x1005 is a copy of type 5 at -2: the other note's 0 - 8 lies below
      {1, 1, 1, -1},  // an ordinary staff
      {8, 1, 1, -1},  // no percussion record
  };
  for (const auto& c : cases) {
    FCNoteEntryCell cell(c.measure, c.staff);
    ASSERT_TRUE(cell.Load());
    FCNoteEntry* entry = cell.GetItemAt(c.entry - 1);
    FCNote* lowest = entry->FindLowestPercussionNote();
    EXPECT_EQ(lowest, c.lowest < 0 ? nullptr : entry->GetItemAt(c.lowest)) << "s" << c.staff << "m" << c.measure;
  }
}

TEST_F(Pitch, NoteNamesSetDisplacementAndAlteration) {
  const struct {
    int16_t staff;
    int16_t measure;
    const char* name;
    bool ok;
    int16_t displacement;
    int16_t alteration;
  } cases[] = {
      {1, 1, "C4", true, 0, 0},     {1, 1, "A4", true, 5, 0},     {1, 1, "B3", true, -1, 0},
      {1, 1, "C#4", true, 0, 1},    {1, 1, "Cbb4", true, 0, -2},  {1, 1, "EB4", true, 2, -1},
      {1, 1, "Fx4", true, 3, 2},    {1, 1, "C", true, -28, 0},    {1, 1, "C-1", true, -35, 0},
      {1, 1, "G15", true, 81, 0},   {1, 1, "C-5", true, -63, 0},  {1, 1, "H4", false, 0, 0},
      {1, 1, "c4", false, 0, 0},    {1, 1, "C16", false, 0, 0},   {1, 1, "C-6", false, 0, 0},
      {1, 1, "", false, 0, 0},      {1, 1, "C99999999999", false, 0, 0},
      {1, 2, "F#4", true, -1, 0},   {1, 2, "F4", true, -1, -1},   {1, 6, "Bb3", true, -4, 0},
      {1, 6, "B3", true, -4, 1},    {1, 5, "A4", true, 0, 0},     {1, 4, "Cb4", true, 0, 0},
      {1, 3, "B#3", true, -1, 0},    {7, 2, "F#4", true, 3, 1},  // C major on a percussion staff
  };
  for (const auto& c : cases) {
    FCNote* note = Note(c.staff, c.measure, 1);
    note->SetDisplacement(99);
    note->SetRaiseLower(9);
    FCString text;
    text.SetCStr(c.name);
    EXPECT_EQ(note->SetPitchFromString(&text), c.ok) << c.name;
    EXPECT_EQ(note->GetDisplacement(), c.ok ? c.displacement : 99) << c.name;
    EXPECT_EQ(note->GetRaiseLower(), c.ok ? c.alteration : 9) << c.name;
  }
  EXPECT_FALSE(Note(1, 1, 1)->SetPitchFromString(nullptr));
  // The general preferences move the octave numbers.
  RecordBytes prefs(66, 0);
  SetRecordWord(prefs.data(), 40, 12);
  ASSERT_TRUE(testhost::PutRecord(Tag("pfgp"), {1}, prefs));
  FCNote* note = Note(1, 1, 1);
  FCString c5;
  c5.SetCStr("C5");
  ASSERT_TRUE(note->SetPitchFromString(&c5));
  EXPECT_EQ(note->GetDisplacement(), 0);
  // A note without a staff the host knows keeps its pitch.
  testhost::RefuseRecordCall(testhost::RecordCall::kLoad, Tag("SOSC"));
  EXPECT_FALSE(note->SetPitchFromString(&c5));
}

TEST_F(Pitch, EveryMidiKeyComesBackInEveryKey) {
  for (int16_t octaveWord : {0, 24, -12}) {
    RecordBytes prefs(66, 0);
    SetRecordWord(prefs.data(), 40, static_cast<uint16_t>(octaveWord));
    ASSERT_TRUE(testhost::PutRecord(Tag("pfgp"), {1}, prefs));
    for (int16_t measure = 1; measure <= 6; ++measure) {
      FCNote* note = Note(1, measure, 1);
      for (int16_t key = 0; key <= 127; ++key) {
        note->SetPitchFromMidiKey(key);
        EXPECT_EQ(note->CalcMIDIKey(), key) << "measure " << measure << " octave word " << octaveWord;
      }
    }
  }
  // A host that names no keys leaves the note alone.
  testhost::SetFunctionPresent("FX_MidiNoteToString", false);
  FXBindingResetForTests(&testhost::Lookup);
  FCNote* note = Note(1, 2, 1);
  note->SetDisplacement(7);
  note->SetPitchFromMidiKey(60);
  EXPECT_EQ(note->GetDisplacement(), 7);
}

}  // namespace
