// Note entries and notes: what an entry does to its own record, checked in the document after
// the cell's frames are saved.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "documents.h"
#include "fcentryframe.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "hostbinding.h"
#include "hostfixture.h"

namespace {

using namespace tgf;

class NoteEntries : public HostTest {
 protected:
  // The first layer of measure 1 of staff 1.
  std::unique_ptr<FCNoteEntryCell> LoadCell(const char* document) {
    EXPECT_TRUE(DocumentLoads(document));
    auto cell = std::make_unique<FCNoteEntryCell>(1, 1);
    cell->SetLayerMode(1);
    EXPECT_TRUE(cell->Load());
    return cell;
  }
  static void Save(FCNoteEntryCell* cell) { ASSERT_NE(FX_SaveTGF(cell->GetFrame(0)), 0); }
};

constexpr char kHead[] = "measure 1 time 4/4 key C\nstaff 1\n";

std::string Document(const std::string& cell) { return kHead + ("  m1: " + cell + "\n"); }

std::vector<uint8_t> RecordOf(const FCNoteEntry* entry) {
  return {entry->GetEntryRecord(), entry->GetEntryRecord() + kEntrySize};
}

TEST_F(NoteEntries, AddNewNoteTakesTheLowestFreeIdUpToTwelveNotes) {
  auto cell = LoadCell(Document("q [C4 E4{id=3}]  q [D4{id=2} F4{id=3}]  q r  q [C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5]").c_str());
  FCNote* added = cell->GetItemAt(0)->AddNewNote();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added, cell->GetItemAt(0)->GetItemAt(2));
  EXPECT_EQ(added->GetNoteID(), 2);
  EXPECT_EQ(added->GetNoteFlags(), kNoteCreated);
  EXPECT_EQ(added->GetDisplacement(), 0);
  added->SetDisplacement(4);
  added = cell->GetItemAt(1)->AddNewNote();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetNoteID(), 1);
  added->SetDisplacement(5);
  for (int i : {2, 3}) {
    const std::vector<uint8_t> before = RecordOf(cell->GetItemAt(i));
    EXPECT_EQ(cell->GetItemAt(i)->AddNewNote(), nullptr) << i;
    EXPECT_EQ(RecordOf(cell->GetItemAt(i)), before) << i;
  }
  Save(cell.get());
  EXPECT_TRUE(DocumentIs(Document(
      "q [C4 E4{id=3} G4{id=2}]  q [D4{id=2} F4{id=3} A4{id=1}]  q r  q [C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5]")));
}

TEST_F(NoteEntries, MakeNoteReusesTheFirstNoteRecordAndMakeRestDropsTheNotes) {
  auto cell = LoadCell(Document("q r  q r[@-4{id=31}]  q r[]  q [C4~ E4] notedetails articulations dotdetails beam").c_str());
  for (int i : {0, 1, 2}) {
    FCNoteEntry* entry = cell->GetItemAt(i);
    entry->MakeNote();
    ASSERT_EQ(entry->GetCount(), 1) << i;
    EXPECT_EQ(entry->GetItemAt(0)->GetNoteID(), 0) << i;
    EXPECT_EQ(entry->GetItemAt(0)->GetDisplacement(), 0) << i;
  }
  FCNoteEntry* chord = cell->GetItemAt(3);
  chord->MakeRest();
  EXPECT_EQ(chord->GetCount(), 0);
  EXPECT_EQ(chord->GetNoteCount(), 0);
  Save(cell.get());
  EXPECT_TRUE(DocumentIs(Document("q C4 placeholder  q C4  q C4  q r beam")));
}

TEST_F(NoteEntries, CopyEntryFromTakesTheDurationAndTheNotesThatCount) {
  auto cell = LoadCell(
      Document("h [C4 E4~]  q r  e r[@-4{id=31}]  s r[]  q D4  q D4 beam  q D4  q D4").c_str());
  for (int i = 0; i < 4; ++i) cell->GetItemAt(4 + i)->CopyEntryFrom(cell->GetItemAt(i));
  EXPECT_EQ(cell->GetItemAt(7)->GetNoteCount(), 0);
  EXPECT_EQ(cell->GetItemAt(7)->GetDuration(), 256);
  Save(cell.get());
  EXPECT_TRUE(DocumentIs(Document(
      "h [C4 E4~]  q r  e r[@-4{id=31}]  s r  h [C4 E4~] rewritten  q r rewritten beam  "
      "e r[@-4{id=31}] rewritten  s r rewritten")));
}

TEST_F(NoteEntries, TiesStartOnNotesAndAreSeenFromTheNextEntry) {
  auto cell = LoadCell(Document("q [C4 E4~]  q E4  q C4  q r[@0~]  q C4").c_str());
  FCNoteEntry* e[5];
  for (int i = 0; i < 5; ++i) e[i] = cell->GetItemAt(i);
  EXPECT_TRUE(e[0]->HasTieStart());
  EXPECT_FALSE(e[3]->HasTieStart()) << "a rest ties nothing";
  EXPECT_FALSE(e[0]->CalcTiedFromPrevious());
  EXPECT_TRUE(e[1]->CalcTiedFromPrevious());
  EXPECT_FALSE(e[2]->CalcTiedFromPrevious());
  EXPECT_FALSE(e[4]->CalcTiedFromPrevious()) << "the entry before is a rest";
  e[0]->ClearTieStarts();
  e[3]->ClearTieStarts();
  EXPECT_FALSE(e[1]->CalcTiedFromPrevious());
  Save(cell.get());
  EXPECT_TRUE(DocumentIs(Document("q [C4 E4]  q E4  q C4  q r[@0~]  q C4")));
}

TEST_F(NoteEntries, CopyNotesFromAndNotePitchesCarryTheNoteRecords) {
  auto cell = LoadCell(Document("q [C4 E4~ G4]  q D4  q r").c_str());
  std::unique_ptr<FCNotePitches> pitches(cell->GetItemAt(0)->CreateNotePitches());
  std::unique_ptr<FCNotePitches> none(cell->GetItemAt(2)->CreateNotePitches());
  EXPECT_EQ(none->GetCount(), 0);
  cell->GetItemAt(1)->CopyNotesFrom(cell->GetItemAt(0));
  EXPECT_EQ(cell->GetItemAt(1)->GetCount(), 3);
  Save(cell.get());
  cell.reset();
  ASSERT_EQ(pitches->GetCount(), 3);
  EXPECT_STREQ(pitches->GetItemAt(1)->ClassName(), "FCNotePitch");
  EXPECT_EQ(pitches->GetItemAt(1)->GetDisplacement(), 2);
  EXPECT_TRUE(pitches->GetItemAt(1)->IsTieStart());
  EXPECT_EQ(pitches->GetItemAt(2)->GetEntry(), nullptr);
  EXPECT_TRUE(DocumentIs(Document("q [C4 E4~ G4]  q [C4 E4~ G4]  q r")));
}

TEST_F(NoteEntries, FindTheirRecordAndTupletGroupOnlyInsideTheFrame) {
  auto cell = LoadCell(Document("3e:1q e C4  e D4  e E4  h. F4").c_str());
  void* frame = cell->GetFrame(0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cell->GetItemAt(i)->GetIndexInFrame(), i);
  uint8_t record[kEntrySize] = {};
  EXPECT_EQ(FCNoteEntry(record, frame, nullptr).GetIndexInFrame(), -1);
  EXPECT_EQ(FCNoteEntry(record, nullptr, nullptr).GetIndexInFrame(), -1);

  uint8_t* group = TupletAt(frame, 0);
  struct Case {
    int16_t first, last;
    bool in[4];
  };
  const Case cases[] = {
      {0, 2, {true, true, true, false}},    // as the host gave it
      {4, 6, {false, false, false, false}}, // starts past the entries
      {-2, 1, {true, true, false, false}},
      {3, 40, {false, false, false, true}}, // ends past the entries
  };
  for (const Case& c : cases) {
    SetSigned(group, kGroupFirst, c.first);
    SetSigned(group, kGroupLast, c.last);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cell->GetItemAt(i)->IsInFrameGroup(), c.in[i]) << c.first << ".." << c.last << ", " << i;
  }
}

}  // namespace
