// Note entries and notes: what an entry does to its own record, checked in the document after
// the cell's frames are saved.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "documents.h"
#include "fccell.h"
#include "fcentryframe.h"
#include "fcentrymetrics.h"
#include "fcmeasure.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/entries.h"

namespace {

using namespace tgf;

// Each test loads a document written in the text format, works on its entries, saves frame 0 and
// compares the document text.
class NoteEntries : public HostTest {
 protected:
  // The first layer of measure 1 of staff 1.
  std::unique_ptr<FCNoteEntryCell> LoadCell(const char* document) {
    // EXPECT rather than ASSERT, so a document that fails to load is reported and the test still
    // gets a cell to fail on.
    EXPECT_TRUE(DocumentLoads(document));
    auto cell = std::make_unique<FCNoteEntryCell>(1, 1);
    cell->SetLayerMode(1);
    EXPECT_TRUE(cell->Load());
    return cell;
  }
  // FX_SaveTGF returns nonzero on success. An ASSERT failing here leaves only this helper, not the
  // calling test.
  static void Save(FCNoteEntryCell* cell) { ASSERT_NE(FX_SaveTGF(cell->GetFrame(0)), 0); }
};

// Every Document call starts with one 4/4 measure in C and staff 1.
constexpr char kHead[] = "measure 1 time 4/4 key C\nstaff 1\n";

// Puts the given entries on measure 1 of staff 1, so expected documents differ from the input only
// in that one line.
std::string Document(const std::string& cell) { return kHead + ("  m1: " + cell + "\n"); }

// Copies the kEntrySize bytes of the entry's record, so a later comparison shows whether a call
// changed it.
std::vector<uint8_t> RecordOf(const FCNoteEntry* entry) {
  return {entry->GetEntryRecord(), entry->GetEntryRecord() + kEntrySize};
}

TEST_F(NoteEntries, AddNewNoteTakesTheLowestFreeIdUpToTwelveNotes) {
  auto cell = LoadCell(
      Document("q [C4 E4{id=3}]  q [D4{id=2} F4{id=3}]  q r  q [C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5]").c_str());
  FCNote* added = cell->GetItemAt(0)->AddNewNote();
  ASSERT_NE(added, nullptr);
  // The new note is appended after the existing ones, at index 2.
  EXPECT_EQ(added, cell->GetItemAt(0)->GetItemAt(2));
  // E4 holds id 3, and the result shows the unnamed C4 holds id 1, so 2 is the lowest free id.
  EXPECT_EQ(added->GetNoteID(), 2);
  EXPECT_EQ(added->GetNoteFlags(), kNoteCreated);
  EXPECT_EQ(added->GetDisplacement(), 0);
  // Displacements count steps up from C4, so 4 saves as G4 and 5 as A4.
  added->SetDisplacement(4);
  added = cell->GetItemAt(1)->AddNewNote();
  ASSERT_NE(added, nullptr);
  // This entry's notes hold ids 2 and 3, so 1 is free.
  EXPECT_EQ(added->GetNoteID(), 1);
  added->SetDisplacement(5);
  for (int i : {2, 3}) {
    const std::vector<uint8_t> before = RecordOf(cell->GetItemAt(i));
    // A rest, and an entry that already has twelve notes, get no note, and their records stay byte
    // for byte the same.
    EXPECT_EQ(cell->GetItemAt(i)->AddNewNote(), nullptr) << i;
    EXPECT_EQ(RecordOf(cell->GetItemAt(i)), before) << i;
  }
  Save(cell.get());
  EXPECT_TRUE(DocumentIs(Document(
      "q [C4 E4{id=3} G4{id=2}]  q [D4{id=2} F4{id=3} A4{id=1}]  q r  q [C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5]")));
}

TEST_F(NoteEntries, MakeNoteReusesTheFirstNoteRecordAndMakeRestDropsTheNotes) {
  auto cell =
      LoadCell(Document("q r  q r[@-4{id=31}]  q r[]  q [C4~ E4] notedetails articulations dotdetails beam").c_str());
  // Entry 0 is a rest with no note record, entry 1 has one (id 31) and entry 2 an empty list.
  // After MakeNote each has a single note with id 0 at displacement 0, which is C4.
  for (int i : {0, 1, 2}) {
    FCNoteEntry* entry = cell->GetItemAt(i);
    entry->MakeNote();
    ASSERT_EQ(entry->GetCount(), 1) << i;
    EXPECT_EQ(entry->GetItemAt(0)->GetNoteID(), 0) << i;
    EXPECT_EQ(entry->GetItemAt(0)->GetDisplacement(), 0) << i;
  }
  FCNoteEntry* chord = cell->GetItemAt(3);
  // MakeRest removes all notes from the chord.
  chord->MakeRest();
  EXPECT_EQ(chord->GetCount(), 0);
  EXPECT_EQ(chord->GetNoteCount(), 0);
  Save(cell.get());
  // The chord is saved as a plain rest: its note details, articulations and dot details are gone,
  // and only its beam stays.
  EXPECT_TRUE(DocumentIs(Document("q C4 placeholder  q C4  q C4  q r beam")));
}

TEST_F(NoteEntries, CopyEntryFromTakesTheDurationAndTheNotesThatCount) {
  auto cell = LoadCell(
      Document("h [C4 E4~]  q r  e r[@-4{id=31}]  s r[]  q D4  q D4 beam  q D4  q D4").c_str());
  // Entries 0 to 3 are copied onto entries 4 to 7, in order.
  for (int i = 0; i < 4; ++i) cell->GetItemAt(4 + i)->CopyEntryFrom(cell->GetItemAt(i));
  EXPECT_EQ(cell->GetItemAt(7)->GetNoteCount(), 0);
  // The sixteenth rest gives 256 EDUs and no notes to entry 7.
  EXPECT_EQ(cell->GetItemAt(7)->GetDuration(), 256);
  Save(cell.get());
  // Each copy is marked rewritten, but entry 5 keeps its own beam, so CopyEntryFrom does not take
  // the beam mark.
  EXPECT_TRUE(DocumentIs(Document(
      "h [C4 E4~]  q r  e r[@-4{id=31}]  s r  h [C4 E4~] rewritten  q r rewritten beam  "
      "e r[@-4{id=31}] rewritten  s r rewritten")));
}

TEST_F(NoteEntries, TiesStartOnNotesAndAreSeenFromTheNextEntry) {
  auto cell = LoadCell(Document("q [C4 E4~]  q E4  q C4  q r[@0~]  q C4").c_str());
  FCNoteEntry* e[5];
  for (int i = 0; i < 5; ++i) e[i] = cell->GetItemAt(i);
  EXPECT_TRUE(e[0]->HasTieStart());
  // The rest's note carries a tie mark, yet HasTieStart is false for a rest.
  EXPECT_FALSE(e[3]->HasTieStart()) << "a rest ties nothing";
  EXPECT_FALSE(e[0]->CalcTiedFromPrevious());
  EXPECT_TRUE(e[1]->CalcTiedFromPrevious());
  // C4 follows an E4 that is not tied, so nothing ties into it.
  EXPECT_FALSE(e[2]->CalcTiedFromPrevious());
  EXPECT_FALSE(e[4]->CalcTiedFromPrevious()) << "the entry before is a rest";
  e[0]->ClearTieStarts();
  e[3]->ClearTieStarts();
  // Clearing E4's tie in entry 0 removes the tie into entry 1.
  EXPECT_FALSE(e[1]->CalcTiedFromPrevious());
  Save(cell.get());
  // ClearTieStarts on the rest leaves its tie mark in the saved document.
  EXPECT_TRUE(DocumentIs(Document("q [C4 E4]  q E4  q C4  q r[@0~]  q C4")));
}

TEST_F(NoteEntries, CopyNotesFromAndNotePitchesCarryTheNoteRecords) {
  auto cell = LoadCell(Document("q [C4 E4~ G4]  q D4  q r").c_str());
  // CreateNotePitches returns an object the caller owns, hence the unique_ptr. A rest gives an
  // empty set.
  std::unique_ptr<FCNotePitches> pitches(cell->GetItemAt(0)->CreateNotePitches());
  std::unique_ptr<FCNotePitches> none(cell->GetItemAt(2)->CreateNotePitches());
  EXPECT_EQ(none->GetCount(), 0);
  EXPECT_STREQ(pitches->ClassName(), "FCNotePitches");
  EXPECT_STREQ(cell->GetItemAt(0)->GetItemAt(0)->ClassName(), "FCNote");
  EXPECT_STREQ(cell->GetItemAt(0)->ClassName(), "FCNoteEntry");
  // The three notes of entry 0 replace entry 1's D4.
  cell->GetItemAt(1)->CopyNotesFrom(cell->GetItemAt(0));
  EXPECT_EQ(cell->GetItemAt(1)->GetCount(), 3);
  Save(cell.get());
  // Destroying the cell first shows that the pitches keep their own copies of the note records.
  cell.reset();
  ASSERT_EQ(pitches->GetCount(), 3);
  EXPECT_STREQ(pitches->GetItemAt(1)->ClassName(), "FCNotePitch");
  // E4 is two steps above C4.
  EXPECT_EQ(pitches->GetItemAt(1)->GetDisplacement(), 2);
  EXPECT_TRUE(pitches->GetItemAt(1)->IsTieStart());
  // The pitches were taken out of the entry, so none refers back to it.
  EXPECT_EQ(pitches->GetItemAt(2)->GetEntry(), nullptr);
  EXPECT_TRUE(DocumentIs(Document("q [C4 E4~ G4]  q [C4 E4~ G4]  q r")));
}

TEST_F(NoteEntries, FindTheirRecordAndTupletGroupOnlyInsideTheFrame) {
  auto cell = LoadCell(Document("3e:1q e C4  e D4  e E4  h. F4").c_str());
  void* frame = cell->GetFrame(0);
  // GetIndexInFrame returns the entry's position among the frame's entries.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cell->GetItemAt(i)->GetIndexInFrame(), i);
  uint8_t record[kEntrySize] = {};
  // A record that is not part of the frame gives -1, and so does an entry with no frame.
  EXPECT_EQ(FCNoteEntry(record, frame, nullptr).GetIndexInFrame(), -1);
  EXPECT_EQ(FCNoteEntry(record, nullptr, nullptr).GetIndexInFrame(), -1);

  // The frame's first tuplet group. Each case overwrites its first and last entry indexes in
  // place.
  uint8_t* group = TupletAt(frame, 0);
  struct Case {
    int16_t first, last;
    bool in[4];
  };
  // The indexes are inclusive and clipped to the four entries. The range -2 to 1 takes entries 0
  // and 1, and 3 to 40 takes only entry 3.
  const Case cases[] = {
      {0, 2, {true, true, true, false}},    // as the host gave it
      {4, 6, {false, false, false, false}}, // starts past the entries
      {-2, 1, {true, true, false, false}},
      {3, 40, {false, false, false, true}}, // ends past the entries
  };
  for (const Case& c : cases) {
    SetSigned(group, kGroupFirst, c.first);
    SetSigned(group, kGroupLast, c.last);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(cell->GetItemAt(i)->IsInFrameGroup(), c.in[i]) << c.first << ".." << c.last << ", " << i;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Pitches, stems and beams: the parts that ask the host and the document.

namespace {

// Returns a new cell the caller owns. Each test wraps it in a unique_ptr. EXPECT reports which
// measure and staff failed to load.
FCNoteEntryCell* NewCell(int16_t measure, int16_t staff) {
  auto* cell = new FCNoteEntryCell(measure, staff);
  cell->SetLayerMode(1);
  EXPECT_TRUE(cell->Load()) << "measure " << measure << ", staff " << staff;
  return cell;
}

TEST_F(NoteEntries, MidiKeysFollowTheKeyOfTheCellUnlessTheStaffIgnoresIt) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key F
measure 2 key D
staff 1
  m1: q Bb3  q F4
  m2: q F#4  q C5
staff 2 +22=0x1
  m1: q Bb3
staff 3 +22=0x8000
  m2: q Bb3  q Eb4
record SDFL 3,2,0 = 0 0 0 0 2048 0 0 254 0 0
)"));
  const struct {
    int16_t measure, staff;
    std::vector<int16_t> midi;
  } cases[] = {{1, 1, {58, 65}}, {2, 1, {66, 72}}, {1, 2, {53}}, {2, 3, {58, 63}}};
  for (const auto& c : cases) {
    std::unique_ptr<FCNoteEntryCell> cell(NewCell(c.measure, c.staff));
    ASSERT_EQ(cell->GetCount(), static_cast<int32_t>(c.midi.size()));
    for (size_t i = 0; i < c.midi.size(); ++i) {
      EXPECT_EQ(cell->GetItemAt(i)->GetItemAt(0)->CalcMIDIKey(), c.midi[i]) << c.measure << "/" << c.staff << " " << i;
    }
  }
  const std::vector<testhost::EntryBytes> stored = testhost::CellEntries(1, 1, 0);
  ASSERT_FALSE(stored.empty());
  // The first note record of the stored entry, wrapped with no entry around it.
  FCNotePitch detached(NoteAt(stored[0].data(), 0));
  EXPECT_EQ(detached.CalcMIDIKey(), 0) << "a pitch without an entry has no key";
}

TEST_F(NoteEntries, IdenticalPitchesCompareMidiKeysOnlyAcrossDifferentKeys) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2 key G
measure 3 key C
staff 1
  m1: q F#4
  m2: q F#4  q Gb4
  m3: q Gb4
)"));
  std::unique_ptr<FCNoteEntryCell> c1(NewCell(1, 1)), c2(NewCell(2, 1)), c3(NewCell(3, 1));
  FCNote* sharpInC = c1->GetItemAt(0)->GetItemAt(0);
  FCNote* sharpInG = c2->GetItemAt(0)->GetItemAt(0);
  FCNote* flatInG = c2->GetItemAt(1)->GetItemAt(0);
  FCNote* flatInC = c3->GetItemAt(0)->GetItemAt(0);
  // F#4 in C and F#4 in G lie under different key signatures, so their MIDI keys are compared.
  EXPECT_TRUE(sharpInC->IsIdenticalPitch(sharpInG));
  EXPECT_TRUE(sharpInC->IsIdenticalPitch(flatInG)) << "the same key on the keyboard";
  EXPECT_FALSE(sharpInG->IsIdenticalPitch(flatInG)) << "same key signature: spelled differently";
  // Both notes are in C, so F#4 and Gb4 differ by spelling even though they sound the same.
  EXPECT_FALSE(sharpInC->IsIdenticalPitch(flatInC));
  EXPECT_FALSE(sharpInC->IsIdenticalPitch(nullptr));
  FCNotePitch a(sharpInC->GetNoteRecord()), b(sharpInG->GetNoteRecord()), c(sharpInC->GetNoteRecord());
  // Without entries there is no key, so only the note records are compared. The records of F#4 in
  // C and F#4 in G differ, while a record compared with itself matches.
  EXPECT_FALSE(a.IsIdenticalPitch(&b)) << "detached pitches compare the records only";
  EXPECT_TRUE(a.IsIdenticalPitch(&c));
}

// While a signature hold lives, comparing notes of two cells note by note reads each cell's
// key once; a key changed after it is read afresh.
TEST_F(NoteEntries, ASignatureHoldReadsEachCellsKeyOnce) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2 key G
staff 1
  m1: q F#4
  m2: q Gb4
)"));
  std::unique_ptr<FCNoteEntryCell> c1(NewCell(1, 1)), c2(NewCell(2, 1));
  FCNote* sharpInC = c1->GetItemAt(0)->GetItemAt(0);
  FCNote* flatInG = c2->GetItemAt(0)->GetItemAt(0);
  {
    FCCellSignatureHold keys;
    // Calls are cleared after the hold is made, so the count covers only the three comparisons.
    testhost::ClearCalls();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sharpInC->IsIdenticalPitch(flatInG));
    int measureLoads = 0;
    for (const testhost::Call& call : testhost::CallsOf("FX_LoadEData")) {
      // Counts only loads of the SOMS record, the measure data that holds the key.
      measureLoads += static_cast<uint32_t>(call.args[0]) == MakeEDataTag('S', 'O', 'M', 'S');
    }
    EXPECT_EQ(measureLoads, 2) << "one key read per cell";
  }
  FCMeasure second;
  ASSERT_TRUE(second.LoadItem(2));
  // Saving measure 2 with key code 0 after the hold has ended makes the next comparison read the
  // new key.
  second.GetKeySignature()->SetKeyCode(0);
  ASSERT_TRUE(second.Save());
  EXPECT_FALSE(sharpInC->IsIdenticalPitch(flatInG)) << "both in C now: spelled apart";
}

TEST_F(NoteEntries, AddNotesFromSkipsPitchesTheEntryHoldsAndStopsAtTwelve) {
  auto cell = LoadCell(
      Document("q [C4 E4]  q [C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5]  q D4  q r  q G4").c_str());
  FCNotePitches pitches;
  for (int i : {0, 1}) pitches.Add(new FCNotePitch(cell->GetItemAt(0)->GetItemAt(i)->GetNoteRecord()));
  // The set holds C4 and E4 from entry 0, and D4 from entry 2.
  pitches.Add(new FCNotePitch(cell->GetItemAt(2)->GetItemAt(0)->GetNoteRecord()));  // C4 E4 D4
  gHostVersion = 0x11000000;
  // With true, the C4 and E4 that entry 0 already holds are skipped, and only D4 is added.
  EXPECT_EQ(cell->GetItemAt(0)->AddNotesFrom(&pitches, true), 1);
  // With false, entry 1 adds C4 even though it already holds one. That is its twelfth note, so
  // adding ends there.
  EXPECT_EQ(cell->GetItemAt(1)->AddNotesFrom(&pitches, false), 1) << "the twelfth note ends it";
  EXPECT_EQ(cell->GetItemAt(3)->AddNotesFrom(&pitches, false), 0);
  gHostVersion = 0x12000000;
  // G4 holds none of the three pitches, so all are appended after it, and D4 ends up at index 3.
  EXPECT_EQ(cell->GetItemAt(4)->AddNotesFrom(&pitches, false), 3);
  FCNotePitches none;
  EXPECT_EQ(cell->GetItemAt(4)->AddNotesFrom(&none, false), 0);
  EXPECT_EQ(cell->GetItemAt(4)->FindPitch(pitches.GetItemAt(2))->GetIndex(), 3);
  Save(cell.get());
  EXPECT_TRUE(DocumentIs(Document("q [C4 E4 D4] flags2=0x4  q [C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 C4]  q D4  q r  "
                                  "q [G4 C4 E4 D4]")));
}

TEST_F(NoteEntries, StemsComeFromTheHostsMetricsInTheHostsLayout) {
  auto cell = LoadCell(Document("q C4  q A5  q r  q C4 stemdown").c_str());
  // C4 is expected stem up, A5 stem down. The rest is never up, and stemdown forces C4's stem
  // down.
  const bool up[] = {true, false, false, false};
  for (const uint32_t version : {0x11000000u, 0x19000000u}) {
    gHostVersion = version;
    testhost::ClearCalls();
    for (int i = 0; i < 4; ++i) {
      // ForgetStem drops the kept answer, so the first CalcStemUp asks the host again for each
      // version.
      cell->GetItemAt(i)->ForgetStem();
      EXPECT_EQ(cell->GetItemAt(i)->CalcStemUp(), up[i]) << version << " " << i;
      EXPECT_EQ(cell->GetItemAt(i)->CalcStemUp(), up[i]) << "kept: " << version << " " << i;
    }
    const char* used = version < 0x12000000 ? "FX_GetEntryMetrics2009a" : "FX_GetEntryMetrics2014";
    const char* unused = version < 0x12000000 ? "FX_GetEntryMetrics2014" : "FX_GetEntryMetrics2009a";
    // The host version picks which metrics function is called, and the other one must never be
    // called.
    EXPECT_EQ(testhost::CallsOf(used).size(), 3u) << "a rest asks nothing; a note asks once";
    EXPECT_TRUE(testhost::CallsOf(unused).empty());
    EXPECT_EQ(testhost::CallsOf(used).back().args[5], 0) << "after a success the first-call flag is clear";
    // Each successful metrics call is matched by one FX_FreeEntryMetrics.
    EXPECT_EQ(testhost::CallsOf("FX_FreeEntryMetrics").size(), 3u);
  }
  FCEntryMetrics metrics;
  EXPECT_STREQ(metrics.ClassName(), "FCEntryMetrics");
  ASSERT_TRUE(metrics.Load(cell->GetItemAt(0)));
  EXPECT_TRUE(metrics.IsStemUp());
  FCNoteEntry stranger(nullptr, nullptr, nullptr);
  // A failed load for an entry without a staff keeps the metrics loaded before.
  EXPECT_FALSE(metrics.Load(&stranger)) << "no staff settings for staff 0";
  EXPECT_TRUE(metrics.IsLoaded()) << "what was loaded stays";
  // gHostVersion is still 0x19000000 from the loop, so this forced result hits the function Load
  // uses. A failing host call leaves nothing loaded.
  testhost::ForceResult("FX_GetEntryMetrics2014", 0);
  EXPECT_FALSE(metrics.Load(cell->GetItemAt(1)));
  EXPECT_FALSE(metrics.IsLoaded());
}

// Builds a one-measure document. With overRests it appends the record these tests treat as beaming
// over rests.
std::string Beats(const std::string& cell, bool overRests) {
  return std::string("measure 1 time 4/4 key C\nstaff 1\n  m1: ") + cell + "\n" +
         (overRests ? "record ot41 65534,0 = 0 1 0 0 0 0\n" : "");
}

TEST_F(NoteEntries, BeamGroupsStartAtEntriesThatFollowLongerOnesOrRestsOrAFlag) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
measure 3
measure 4
staff 1
  m1: e C4  e D4  q E4  e r  e F4  e G4 beam  e A4
  m2: e B4
  m3: e C5  q D5
  m4: e E5
)"));
  // The layer runs through all four measures, so its 11 entries are numbered across barlines.
  FCNoteEntryLayer layer(0, 1, 1, -1);
  ASSERT_TRUE(layer.Load());
  // The first C4 starts a group, and so do E4 (a quarter), F4 after the rest, G4 with its beam
  // mark, D5 and E5. B4 and C5 continue the eighths before them across the barlines.
  const bool starts[] = {true, false, true, false, true, true, false, false, false, true, true};
  ASSERT_EQ(layer.GetCount(), 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(layer.GetItemAt(i)->CalcBeamStart(), starts[i]) << "entry " << i + 1;
}

TEST_F(NoteEntries, RestsJoinBeamGroupsOnlyWhenTheDocumentBeamsOverRests) {
  const struct {
    const char* cell;
    int rest;
    bool start, end;
  } cases[] = {
      {"e r beam  s r  e C4", 0, true, false},
      {"e r beam  q C4", 0, false, false},
      {"e r beam  e D4 beam", 0, false, false},
      {"e C4  e r", 1, false, true},
      {"e C4  e r  e D4", 1, false, false},
      {"e C4  e r  e D4 beam", 1, false, true},
      {"q C4  e r", 1, false, false},
      {"e r beam  e r", 1, false, false},
  };
  for (const auto& c : cases) {
    // Each case is loaded with and without the over-rests record. Without it, a rest never starts
    // or ends a group.
    for (const bool overRests : {true, false}) {
      ASSERT_TRUE(DocumentLoads(Beats(c.cell, overRests)));
      std::unique_ptr<FCNoteEntryCell> cell(NewCell(1, 1));
      FCNoteEntry* rest = cell->GetItemAt(c.rest);
      ASSERT_NE(rest, nullptr) << c.cell;
      EXPECT_EQ(rest->CalcRestBeamStart(), overRests && c.start) << c.cell << (overRests ? "" : ", not over rests");
      EXPECT_EQ(rest->CalcRestBeamEnd(), overRests && c.end) << c.cell << (overRests ? "" : ", not over rests");
      // For a rest that starts a beam, the general CalcBeamStart must agree with the rest-specific
      // answer.
      if (rest->IsBeamStart()) {
        EXPECT_EQ(rest->CalcBeamStart(), rest->CalcRestBeamStart()) << c.cell;
      }
    }
  }
}

TEST_F(NoteEntries, AnEntryIsUnbeamedWhenBothSidesBreak) {
  const struct {
    const char* cell;
    int entry;
    bool overRests;
    bool unbeamed;
  } cases[] = {
      {"q C4", 0, true, true},
      {"e C4  e D4  e E4", 1, true, false},
      {"q C4  e D4  q E4", 1, true, true},
      {"e C4  e A5", 0, true, true},        // the stems part
      {"e C4 beam  e D4", 0, true, false},
      {"e C4  e D4 beam", 0, true, false},  // a flag after it breaks only without beams over rests
      {"e C4  e D4 beam", 0, false, true},
      {"e A5  e r  e B5", 0, true, false},
      {"e A5  e r", 0, true, false},
      {"e A5  e r", 0, false, true},
      {"e r  e A5", 1, false, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(Beats(c.cell, c.overRests)));
    std::unique_ptr<FCNoteEntryCell> cell(NewCell(1, 1));
    // An entry is unbeamed only if it can join neither the entry before nor the one after.
    EXPECT_EQ(cell->GetItemAt(c.entry)->CalcUnbeamed(), c.unbeamed)
        << c.cell << (c.overRests ? "" : ", not over rests");
  }
}

TEST_F(NoteEntries, TiesReachIntoTheNextMeasureOfTheSameLayer) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: w C4~
  m2: w C4~
  m3: w C4
  m1 L2: w E4~
  m3 L2: w E4
)"));
  // Layer 1 holds C4 in all three measures, each tied to the next, so measures 2 and 3 are both
  // tied into.
  FCNoteEntryLayer first(0, 1, 1, -1);
  ASSERT_TRUE(first.Load());
  EXPECT_TRUE(first.GetItemAt(1)->CalcTiedFromPrevious());
  EXPECT_TRUE(first.GetItemAt(2)->CalcTiedFromPrevious());
  FCNoteEntryLayer second(1, 1, 1, -1);
  ASSERT_TRUE(second.Load());
  // Layer 2 has E4 in measures 1 and 3 but nothing in measure 2, so the tie from measure 1 does
  // not reach measure 3.
  EXPECT_FALSE(second.GetItemAt(1)->CalcTiedFromPrevious()) << "two measures apart";
}

}  // namespace
