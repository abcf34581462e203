// Operations on single note entries: neighbouring notes, deleting, purging and merging notes,
// tie starts, the rest note and grace positions; and the compound-meter test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "documents.h"
#include "fcentryframe.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fctimesignature.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "scorebuilder.h"

namespace {

using namespace tgf;

class NoteEntryOperations : public HostTest {
 protected:
  // Every layer of measure 1 of staff 1.
  std::unique_ptr<FCNoteEntryCell> LoadCell(const std::string& cells) {
    // Measure 2 exists only so that measure 1 is not the document's last.
    EXPECT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nmeasure 2\nstaff 1\n" + cells));
    auto cell = std::make_unique<FCNoteEntryCell>(1, 1);
    cell->SetLayerMode(FCNoteEntryCell::kAllLayers);
    EXPECT_TRUE(cell->Load());
    return cell;
  }
  // Writes a layer's frame through the host directly, outside any layer object.
  static void SaveLayer(FCNoteEntryCell* cell, int layer = 0) { ASSERT_NE(FX_SaveTGF(cell->GetFrame(layer)), 0); }
};

// Returns -1 for a note not in the entry, including null, which matches the cases' -1 for null.
int IndexOf(const FCNoteEntry* entry, const FCNote* note) {
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    if (entry->GetItemAt(i) == note) return i;
  }
  return -1;
}

TEST_F(NoteEntryOperations, FindNoteBelowAndAboveWalkTheChordWithTheUnisonRule) {
  const struct {
    const char* chord;
    bool below;
    int reference;  // index of the reference note; -1 null
    int expected;   // index of the result; -1 null
  } cases[] = {
      {"[C4 E4 G4]", true, -1, 2},   // the top note
      {"[C4 E4 G4]", false, -1, 0},  // the bottom note
      {"[C4 E4 G4]", true, 1, 0},
      {"[C4 E4 G4]", false, 1, 2},
      {"[C4 E4 G4]", true, 0, -1},
      {"[C4 E4 G4]", false, 2, -1},
      {"[G4 E4 C4 E4]", true, 1, 2},   // a note below wins over the unison after the reference
      {"[G4 E4 E4]", true, 1, 2},      // the unison partner after the reference
      {"[E4 G4 E4]", true, 2, -1},     // the partner before it does not count
      {"[E4 G4 E4]", false, 0, 1},
      {"[E4 E4 C4]", true, 0, 2},      // a lower note found later replaces the partner
      {"[C#4 C4 Cb4]", true, 0, 1},    // same step: the alteration decides
      {"[C#4 C4 Cb4]", false, 2, 1},
      {"[C#4 C4 Cb4]", false, -1, 2},
      {"[G4 D4 G4]", true, -1, 0},     // first of equals
      {"[G4 D4 G4]", false, 1, 0},
  };
  for (const auto& c : cases) {
    // Each case loads a fresh document with the chord as a whole note. For example, below E4 at
    // index 1 in [G4 E4 C4 E4], C4 at index 2 wins over the unison E4 at index 3.
    auto cell = LoadCell(std::string("  m1: w ") + c.chord + "\n");
    FCNoteEntry* entry = cell->GetItemAt(0);
    FCNote* reference = c.reference < 0 ? nullptr : entry->GetItemAt(c.reference);
    FCNote* found = c.below ? entry->FindNoteBelow(reference) : entry->FindNoteAbove(reference);
    EXPECT_EQ(IndexOf(entry, found), c.expected)
        << c.chord << (c.below ? " below " : " above ") << c.reference << (found ? "" : " (null)");
  }
}

TEST_F(NoteEntryOperations, DeletedNotesLeaveTheRecordAndTheLastOneMakesARest) {
  auto cell = LoadCell("  m1: q [C4 E4 G4 B4]  q [D4~ F4]  q A4  q [C5 E5]\n");
  FCNoteEntry* chord = cell->GetItemAt(0);
  FCNoteEntry* stranger = cell->GetItemAt(3);
  // A note from another entry, or null, is rejected and leaves the chord unchanged.
  EXPECT_FALSE(chord->DeleteNote(stranger->GetItemAt(0)));
  EXPECT_FALSE(chord->DeleteNote(nullptr));
  // Deleting E4 removes it from the chord at once, leaving C4, G4 and B4.
  EXPECT_TRUE(chord->DeleteNote(chord->GetItemAt(1)));
  EXPECT_EQ(chord->GetCount(), 3) << "purged at once";

  // Marked notes stay until the purge, which keeps the others in order.
  FCNoteEntry* second = cell->GetItemAt(1);
  second->PurgeDeletedNotes();
  EXPECT_EQ(second->GetCount(), 2) << "nothing marked, nothing changed";
  second->GetItemAt(1)->SetDeleted(true);
  // Marking C4 and B4 of the remaining chord leaves only G4, which keeps its note id through the
  // purge.
  chord->GetItemAt(0)->SetDeleted(true);
  chord->GetItemAt(2)->SetDeleted(true);
  chord->PurgeDeletedNotes();
  second->PurgeDeletedNotes();

  FCNoteEntry* single = cell->GetItemAt(2);
  // Deleting a single entry's only note turns the entry into a rest with no notes.
  EXPECT_TRUE(single->DeleteNote(single->GetItemAt(0)));
  EXPECT_TRUE(single->IsRest());
  EXPECT_EQ(single->GetNoteCount(), 0);
  stranger->GetItemAt(0)->SetDeleted(true);
  stranger->GetItemAt(1)->SetDeleted(true);
  // Purging every note of a chord likewise leaves a rest.
  stranger->PurgeDeletedNotes();
  EXPECT_TRUE(stranger->IsRest());
  SaveLayer(cell.get());
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q G4{id=3}  q D4~  q r  q r
)"));
}

TEST_F(NoteEntryOperations, MergeAddsTheMissingPitchesUpToTwelveNotes) {
  auto cell = LoadCell(
      "  m1: q [C4 E4~ G4]  q E4  q r  q [C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5]\n"
      "  m1 L2: q [C4 E4~ G4]  q [A3~ B3]  q [C4 D4]  q [A4 B3 C3]\n");
  // The source is layer 2's [C4 E4~ G4]. Its pitches are compared with each target's, and only
  // missing ones are added.
  FCNoteEntry* source = cell->GetItemAt(4);
  // E4 is already present, so only C4 and G4 are added.
  EXPECT_EQ(cell->GetItemAt(1)->MergeNotesFrom(source, true), 2);
  EXPECT_EQ(cell->GetItemAt(2)->MergeNotesFrom(source, true), 0) << "a rest takes no notes";
  EXPECT_EQ(source->MergeNotesFrom(cell->GetItemAt(2), true), 0) << "nor gives any";
  // With the flag false, A3 is added without its tie, as the expected document shows.
  EXPECT_EQ(cell->GetItemAt(0)->MergeNotesFrom(cell->GetItemAt(5), false), 2) << "tie starts left out";
  // The eleven-note chord takes B3, A4 is already there, and C3 cannot fit once the chord holds
  // twelve.
  EXPECT_EQ(cell->GetItemAt(3)->MergeNotesFrom(cell->GetItemAt(7), true), 1) << "full at twelve";
  EXPECT_EQ(cell->GetItemAt(3)->GetNoteCount(), kMaxNotes);
  // None of the merges above set kNotesAdded.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cell->GetItemAt(i)->GetEntryFlags2() & kNotesAdded, 0) << i;

  // With gHostVersion at 0x11000000, a merge that adds notes also sets kNotesAdded.
  gHostVersion = 0x11000000;
  EXPECT_EQ(cell->GetItemAt(6)->MergeNotesFrom(source, false), 2);
  EXPECT_NE(cell->GetItemAt(6)->GetEntryFlags2() & kNotesAdded, 0);
  // [A4 B3 C3] has room for 9. Of the source's ten missing pitches, F5 is left out.
  EXPECT_EQ(cell->GetItemAt(7)->MergeNotesFrom(cell->GetItemAt(3), false), 9) << "cut short at twelve";
  EXPECT_NE(cell->GetItemAt(7)->GetEntryFlags2() & kNotesAdded, 0) << "the notes added still count";
  gHostVersion = 0x19000000;
  SaveLayer(cell.get());
  SaveLayer(cell.get(), 1);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q [C4 E4~ G4 A3 B3]  q [E4 C4 G4]  q r  q [C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 B3]
  m1 L2: q [C4 E4~ G4]  q [A3~ B3]  q [C4 D4 E4 G4] flags2=0x4  q [A4 B3 C3 C4 D4 E4 F4 G4 B4 C5 D5 E5] flags2=0x4
)"));
}

TEST_F(NoteEntryOperations, TieStartsTheRestNoteAndGracePositions) {
  auto cell = LoadCell("  m1: e C4 grace  e D4 grace  q [E4 G4]  q r placeholder  h r[@3 @5]\n");
  FCNoteEntry* chord = cell->GetItemAt(2);
  // Every note of the chord becomes a tie start.
  chord->SetTieStarts(true);
  EXPECT_TRUE(chord->GetItemAt(0)->IsTieStart() && chord->GetItemAt(1)->IsTieStart());
  FCNoteEntry* rest = cell->GetItemAt(3);
  rest->SetTieStarts(true);
  // Resetting replaces the rest's notes with a single note carrying kRestNoteID.
  rest->ResetRestNote();
  EXPECT_EQ(rest->GetCount(), 1);
  EXPECT_EQ(rest->GetItemAt(0)->GetNoteID(), kRestNoteID);
  // The two displaced rest notes also collapse to one, which is then displaced to -4.
  cell->GetItemAt(4)->ResetRestNote();
  cell->GetItemAt(4)->GetItemAt(0)->SetDisplacement(-4);

  const int expected[] = {0, 1, -1, -1, -1};
  // Grace entries are numbered from 0 in order, and every other entry gives -1.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cell->GetItemAt(i)->GetGraceNoteIndex(), expected[i]) << i;
  SaveLayer(cell.get());
  // Cleared after the save, so the ties stay in the document but the entry reports none.
  chord->SetTieStarts(false);
  EXPECT_FALSE(chord->HasTieStart());
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: e C4 grace  e D4 grace  q [E4~ G4~]  q r[@0{id=31}]  h r[@-4{id=31}]
)"));
}

TEST_F(NoteEntryOperations, GraceIndicesStartAgainInEachMeasure) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: h C4  e D4 grace  e E4 grace
  m2: e F4 grace  w G4
)"));
  FCNoteEntryLayer layer(0, 1, 1, 2);
  ASSERT_TRUE(layer.Load());
  const int expected[] = {-1, 0, 1, 0, -1};
  // Measure 2's grace note counts from 0 again.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(layer.GetItemAt(i)->GetGraceNoteIndex(), expected[i]) << i;
}

TEST_F(NoteEntryOperations, ProcessNotesFilterByBeatNoteValueAndNoteCount) {
  // Entries 0-3 in measure 1 at 0, 1024, 2560 and 3072; 4-9 in measure 2 at 0, 2048, 2560,
  // 2816, 2944 (a rest) and 3072 (a rest); 10 the whole note of measure 3.
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4  q. [C4 E4]  e [C4 E4 G4]  q [C4 E4 G4 B4 D5]
  m2: h [C4 E4 G4 B4]  e C4  s C4  t C4  t r  q r
  m3: w C4
)"));
  FCNoteEntryLayer layer(0, 1, 1, 3);
  ASSERT_TRUE(layer.Load());
  ASSERT_EQ(layer.GetCount(), 11);
  const struct {
    int32_t filter;
    const char* matched;
  } cases[] = {
      {0, "0 1 2 3 4 5 6 7 10"}, {1, "0 1 3 4 5 10"}, {2, "2 6 7"}, {3, "10"}, {4, "4"},
      {5, "0 3"},  // not the dotted quarter
      {6, "2 5"}, {7, "6"}, {8, "7"}, {9, "0 5 6 7 10"}, {10, "1"}, {11, "2"}, {12, "4"}, {13, "3"},
      {14, ""}, {-1, ""},
  };
  for (const auto& c : cases) {
    std::string matched;
    for (int32_t i = 0; i < layer.GetCount(); ++i) {
      if (!layer.GetItemAt(i)->MatchesProcessNotesFilter(c.filter)) continue;
      if (!matched.empty()) matched += ' ';
      matched += std::to_string(i);
    }
    EXPECT_EQ(matched, c.matched) << "filter " << c.filter;
  }
}

class CompoundMeters : public HostTest {};

TEST_F(CompoundMeters, EveryBeatMustBeADottedValue) {
  const struct {
    int16_t beatDuration;
    bool compound;
  } plain[] = {{1536, true}, {96, true}, {6144, true}, {1024, false}, {512, false}, {2048, false}, {0, false}};
  for (const auto& c : plain) {
    FCTimeSignature signature;
    signature.SetBeatDuration(c.beatDuration);
    EXPECT_EQ(signature.IsCompound(), c.compound) << c.beatDuration;
  }

  // Item 1 holds 1536 and 1024, and item 2 holds 1536, 768 and 3072.
  scorebuilder::PutBottomGroup(1, {1536});
  scorebuilder::PutBottomGroup(1, {1024}, 1);
  scorebuilder::PutBottomGroup(2, {1536, 768});
  scorebuilder::PutBottomGroup(2, {3072}, 1);
  const struct {
    int16_t item;
    bool compound;
  } composite[] = {{1, false}, {2, true}, {3, true}};  // item 3 has no elements
  for (const auto& c : composite) {
    FCTimeSignature signature;
    // With a composite bottom, the beat duration is taken as an item number. Item 1 fails on its
    // 1024, item 2 passes because every value is dotted, and item 3, with no values, counts as
    // compound.
    signature.SetCompositeBottom(true);
    signature.SetBeatDuration(c.item);
    EXPECT_EQ(signature.IsCompound(), c.compound) << "item " << c.item;
  }
}

}  // namespace
