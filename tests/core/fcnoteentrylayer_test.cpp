// Layers of note entries over several measures: loading, saving with new entries, deleting
// and inserting while the host moves the records, checked in the document afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "documents.h"
#include "fcentryframe.h"
#include "fcnoteentrylayer.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/entries.h"

namespace {

using namespace tgf;

// Numbers follow text order: layer 1 of measure 1 holds 1-4, the L2 whole note is 5, measure 2
// holds 6-7 and measure 3 holds 8. A new entry therefore gets 9.
constexpr char kThreeMeasures[] = R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4  q D4  q E4  q F4
  m1 L2: w C3
  m2: h G4  h A4
  m3: w B4
)";

class NoteEntryLayers : public HostTest {
 protected:
  // Layer 1 of staff 1 over the whole document.
  std::unique_ptr<FCNoteEntryLayer> LoadLayer(const char* document, int16_t layer = 0, int16_t first = 1,
                                              int16_t last = -1) {
    EXPECT_TRUE(DocumentLoads(document));
    // The arguments are layer index, staff, first measure and last measure. A last measure of -1
    // runs to the document's end.
    auto loaded = std::make_unique<FCNoteEntryLayer>(layer, 1, first, last);
    EXPECT_TRUE(loaded->Load());
    return loaded;
  }
};

// Collects the host entry numbers in item order, which is how the tests check which records
// survive a deletion.
std::vector<uint32_t> Numbers(const FCNoteEntryLayer& layer) {
  std::vector<uint32_t> numbers;
  for (int32_t i = 0; i < layer.GetCount(); ++i) numbers.push_back(layer.GetItemAt(i)->GetEntryNumber());
  return numbers;
}

// Every entry still sits on its own record of its frame, and the links follow the items.
void ExpectConsistent(const FCNoteEntryLayer& layer) {
  // At the last item, the expected next is GetItemAt(count), which this check needs to be null.
  for (int32_t i = 0; i < layer.GetCount(); ++i) {
    const FCNoteEntry* e = layer.GetItemAt(i);
    EXPECT_GE(e->GetIndexInFrame(), 0) << "entry " << i << " points outside its frame";
    EXPECT_EQ(e->GetPrevious(), i ? layer.GetItemAt(i - 1) : nullptr) << i;
    EXPECT_EQ(e->GetNext(), layer.GetItemAt(i + 1)) << i;
  }
}

// A first measure of 0 becomes 1, and a last of -1 or beyond the end is cut to 3. A first after
// the last keeps both values but fails to load. For example, {2, 10} becomes 2..3.
TEST_F(NoteEntryLayers, CoverTheirMeasuresUpToTheDocumentsEnd) {
  ASSERT_TRUE(DocumentLoads(kThreeMeasures));
  const struct {
    int16_t first, last;
    int16_t expectedFirst, expectedLast;
    bool loads;
  } cases[] = {{0, -1, 1, 3, true}, {2, 10, 2, 3, true}, {2, 2, 2, 2, true}, {3, 2, 3, 2, false}};
  for (const auto& c : cases) {
    FCNoteEntryLayer layer(0, 1, c.first, c.last);
    EXPECT_EQ(layer.GetFirstMeasure(), c.expectedFirst);
    EXPECT_EQ(layer.GetLastMeasure(), c.expectedLast);
    EXPECT_EQ(layer.Load(), c.loads) << c.first << ".." << c.last;
  }
  FCNoteEntryLayer layer(0, 1, 0, -1);
  ASSERT_TRUE(layer.Load());
  EXPECT_EQ(layer.GetFrameCount(), 3);
  // Number 5 is missing because it belongs to layer index 1, not to this layer.
  EXPECT_EQ(Numbers(layer), (std::vector<uint32_t>{1, 2, 3, 4, 6, 7, 8}));
  ExpectConsistent(layer);
  EXPECT_EQ(layer.GetItemAt(4)->GetMeasure(), 2);
  // A layer over one of its measures takes the measure from it, without the host.
  testhost::ClearCalls();
  // The measure layer is built from the loaded layer with no host calls, so the empty call log
  // must stay empty.
  std::unique_ptr<FCNoteEntryLayer> second(layer.CreateMeasureLayer(2));
  EXPECT_TRUE(testhost::Calls().empty());
  ASSERT_TRUE(second->Load());
  EXPECT_EQ(Numbers(*second), (std::vector<uint32_t>{6, 7}));
  // Measure 4 lies outside the parent's range of 1..3, so loading it fails.
  std::unique_ptr<FCNoteEntryLayer> outside(layer.CreateMeasureLayer(4));
  EXPECT_FALSE(outside->Load());

  // In an empty document the last measure works out to 0, which leaves nothing to load.
  ASSERT_TRUE(DocumentLoads(""));
  FCNoteEntryLayer empty(0, 1, 0, -1);
  EXPECT_EQ(empty.GetLastMeasure(), 0);
  EXPECT_FALSE(empty.Load());
}

TEST_F(NoteEntryLayers, LoadWhatIsShownAndStopAtAMissingFrameWhenAsked) {
  ASSERT_TRUE(DocumentLoads(kThreeMeasures));
  // While layer 0 is hidden, the default visible-only load succeeds but opens no frames and finds
  // no entries.
  testhost::SetShowLayer(0, false);
  FCNoteEntryLayer hidden(0, 1, 1, -1);
  EXPECT_TRUE(hidden.Load());
  EXPECT_EQ(hidden.GetCount(), 0);
  EXPECT_EQ(testhost::OpenFrames(), 0);
  // With the visibility check off, all seven entries of layer 0 load despite it being hidden.
  hidden.SetVisibleOnly(false);
  EXPECT_TRUE(hidden.Load());
  EXPECT_EQ(hidden.GetCount(), 7);

  testhost::SetShowLayer(0, true);
  // Measure 2 is never declared, so staff 1 has frames only for measures 1 and 3.
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 3
staff 1
  m1: w C4
  m3: w E4
)"));
  FCNoteEntryLayer gap(0, 1, 1, -1);
  // The failed load keeps no frames. The three still open belong to `hidden`, which has held its
  // frames since the earlier document.
  EXPECT_FALSE(gap.Load()) << "measure 2 has no frame";
  EXPECT_EQ(gap.GetFrameCount(), 0);
  EXPECT_EQ(testhost::OpenFrames(), 3) << "only the hidden layer's frames";
  // With the load flag off, a missing frame is skipped as a null slot instead of failing the load.
  gap.SetLoadFlag(false);
  ASSERT_TRUE(gap.Load());
  EXPECT_EQ(gap.GetFrame(1), nullptr);
  EXPECT_EQ(Numbers(gap), (std::vector<uint32_t>{1, 2}));
  ExpectConsistent(gap);
}

TEST_F(NoteEntryLayers, SaveReloadsTheFramesThatHeldNewEntries) {
  ASSERT_TRUE(DocumentLoads(kThreeMeasures));
  testhost::SetCellLocked(1, 3, 0, true);  // the lock reaches frames loaded from now on
  auto layer = std::make_unique<FCNoteEntryLayer>(0, 1, 1, -1);
  ASSERT_TRUE(layer->Load());
  void* const second = layer->GetFrame(1);
  // D4 shrinks to an eighth (512) to make room for the new eighth inserted after it.
  layer->GetItemAt(1)->SetDuration(512);
  FCNoteEntry* added = layer->InsertEntriesAfter(layer->GetItemAt(1), 1, false);
  ASSERT_NE(added, nullptr);
  added->SetDuration(512);
  added->MakeNote();
  // A displacement of 2 comes out as E4 in this key of C, as the expected document shows.
  added->GetItemAt(0)->SetDisplacement(2);
  // This change to measure 3's whole note must not reach the document, because its cell is locked.
  layer->GetItemAt(7)->SetDuration(2048);  // measure 3 is locked
  EXPECT_TRUE(layer->Save());
  // The host numbers the new record on save, giving the next free number, 9.
  EXPECT_EQ(added->GetEntryNumber(), 9u);
  // Only measure 1's frame held a new entry, so only it is reloaded.
  EXPECT_EQ(layer->GetFrame(1), second) << "a frame without new entries is kept";
  ExpectConsistent(*layer);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4  e D4  e E4 #9  q E4 #3  q F4
  m1 L2: w C3
  m2: h G4  h A4
  m3 locked: w B4
)"));
}

// Only the frames that differ from what the host last gave or took are written: changed
// records, new entries (which then learn their numbers) and frames moved to another cell.
TEST_F(NoteEntryLayers, SaveChangedFramesWritesOnlyWhatDiffersFromTheHost) {
  auto layer = LoadLayer(kThreeMeasures);
  // Counts host frame saves since the last ClearCalls.
  const auto saves = [] { return testhost::CallsOf("FX_SaveTGF").size(); };
  testhost::ClearCalls();
  EXPECT_TRUE(layer->SaveChangedFrames());
  EXPECT_EQ(saves(), 0u);
  layer->GetItemAt(4)->SetDuration(1024);
  // Setting A4's duration back to its loaded 2048 leaves the record equal to what the host gave.
  layer->GetItemAt(4)->SetDuration(2048);
  EXPECT_TRUE(layer->SaveChangedFrames());
  EXPECT_EQ(saves(), 0u) << "changed back before the save";
  layer->GetItemAt(5)->SetDuration(1024);
  // The entry is added after measure 3's B4, so measures 2 and 3 now differ while measure 1 does
  // not.
  FCNoteEntry* added = layer->InsertEntriesAfter(layer->GetItemAt(6), 1, false);
  ASSERT_NE(added, nullptr);
  added->SetDuration(1024);
  EXPECT_TRUE(layer->SaveChangedFrames());
  EXPECT_EQ(saves(), 2u) << "measures 2 and 3";
  EXPECT_EQ(added->GetEntryNumber(), 9u);
  EXPECT_TRUE(layer->SaveChangedFrames());
  EXPECT_EQ(saves(), 2u) << "nothing new since";
  // Moving the layer to index 2 makes all three frames belong to another cell, so all three are
  // written: 2 + 3 = 5 saves.
  layer->SetLayerIndex(2);
  EXPECT_TRUE(layer->SaveChangedFrames());
  EXPECT_EQ(saves(), 5u);
  layer.reset();
  // The entries end up in L3 with no layer-1 cells left. The new measure-3 entry appears as a
  // quarter rest, since it was given a duration but never made a note.
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
measure 3

staff 1
  m1 L2: w C3 #5
  m1 L3: q C4 #1  q D4  q E4  q F4
  m2 L3: h G4 #6  q A4
  m3 L3: w B4  q r
)"));
}

TEST_F(NoteEntryLayers, ANewEntryFirstInItsMeasureLearnsItsNumber) {
  auto layer = LoadLayer(kThreeMeasures);
  // Inserting after F4, the last entry of measure 1, with the flag set puts the new entry at index
  // 0 of measure 2's frame.
  FCNoteEntry* added = layer->InsertEntriesAfter(layer->GetItemAt(3), 1, true);
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(added->GetIndexInFrame(), 0);
  added->SetDuration(1024);
  // The new quarter and G4, now a quarter too, fill the first half of measure 2 alongside the
  // half-note A4.
  added->GetNext()->SetDuration(1024);
  EXPECT_TRUE(layer->Save());
  EXPECT_EQ(added->GetEntryNumber(), 9u);
  ExpectConsistent(*layer);
}

TEST_F(NoteEntryLayers, ASaveThatCannotReloadKeepsTheOldFrameAndFails) {
  auto layer = LoadLayer(kThreeMeasures);
  void* const first = layer->GetFrame(0);
  FCNoteEntry* added = layer->InsertEntriesAfter(layer->GetItemAt(3), 1, false);
  ASSERT_NE(added, nullptr);
  added->SetDuration(1024);
  // A failed reload after the save must leave the old frame and entries in place, with the new
  // entry still unnumbered.
  testhost::ForceResult("FX_LoadTGF", 0);
  EXPECT_FALSE(layer->Save());
  EXPECT_EQ(layer->GetFrame(0), first);
  EXPECT_EQ(added->GetEntryNumber(), 0u);
  EXPECT_EQ(added->GetDuration(), 1024);
  ExpectConsistent(*layer);
}

TEST_F(NoteEntryLayers, ReloadFrameTakesTheFramesPlaceOnlyWhenItHoldsTheSameRecords) {
  auto layer = LoadLayer(kThreeMeasures);
  void* old = layer->GetFrame(1);
  // Reloading an unchanged frame succeeds, and the layer and its entries point to the new frame.
  void* fresh = layer->ReloadFrame(old);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(layer->GetFrame(1), fresh);
  EXPECT_EQ(layer->GetItemAt(5)->GetFrame(), fresh);
  ExpectConsistent(*layer);

  std::vector<testhost::EntryBytes> more = testhost::CellEntries(1, 2, 0);
  // The host's cell now holds one record more than the frame the layer knows, so the reload is
  // refused.
  more.push_back(more.back());
  testhost::PutCellEntries(1, 2, 0, more);
  EXPECT_EQ(layer->ReloadFrame(fresh), nullptr);
  EXPECT_EQ(layer->GetFrame(1), fresh);
  // The refused frame is released, leaving one open frame per measure.
  EXPECT_EQ(testhost::OpenFrames(), 3);
  ExpectConsistent(*layer);
}

TEST_F(NoteEntryLayers, DeleteZeroDurationEntriesTakesRunsAtOnce) {
  auto layer = LoadLayer(kThreeMeasures);
  // Entries 1 and 2 form an adjacent run in measure 1, and entry 5 is alone in measure 2.
  for (int i : {1, 2, 5}) layer->GetItemAt(i)->SetDuration(0);
  testhost::ClearCalls();
  EXPECT_TRUE(layer->DeleteZeroDurationEntries());
  const std::vector<testhost::Call> deletes = testhost::CallsOf("FX_DeleteEXENTRY");
  ASSERT_EQ(deletes.size(), 2u) << "the second entry of the run is gone already";
  // The second and third arguments read as frame index and count. D4 and E4 go in one call
  // starting at index 1, then A4 alone at index 1 of measure 2.
  EXPECT_EQ(deletes[0].args, (std::vector<int64_t>{deletes[0].args[0], 1, 2}));
  EXPECT_EQ(deletes[1].args, (std::vector<int64_t>{deletes[1].args[0], 1, 1}));
  EXPECT_EQ(Numbers(*layer), (std::vector<uint32_t>{1, 4, 6, 8}));
  ExpectConsistent(*layer);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4  q F4 #4
  m1 L2: w C3
  m2: h G4 #6
  m3: w B4 #8
)"));
}

TEST_F(NoteEntryLayers, DeleteZeroDurationEntriesWaitsForNumbersAndSkipsLockedFrames) {
  auto layer = LoadLayer(kThreeMeasures);
  layer->GetItemAt(0)->SetDuration(0);
  // An entry inserted but not yet saved has no host number, so the deletion refuses and nothing is
  // removed.
  ASSERT_NE(layer->InsertEntriesAfter(layer->GetItemAt(6), 1, false), nullptr);
  EXPECT_FALSE(layer->DeleteZeroDurationEntries()) << "an entry without a number";
  EXPECT_EQ(layer->GetCount(), 8);

  ASSERT_TRUE(DocumentLoads(kThreeMeasures));
  // Measure 2 is locked for layer 0, so zeroing G4 there must leave it in place.
  testhost::SetCellLocked(1, 2, 0, true);
  layer = std::make_unique<FCNoteEntryLayer>(0, 1, 1, -1);
  ASSERT_TRUE(layer->Load());
  layer->GetItemAt(0)->SetDuration(0);
  layer->GetItemAt(4)->SetDuration(0);
  EXPECT_TRUE(layer->DeleteZeroDurationEntries());
  // C4 (number 1) is gone, while G4 (number 6) stays with zero duration.
  EXPECT_EQ(Numbers(*layer), (std::vector<uint32_t>{2, 3, 4, 6, 7, 8}));
  EXPECT_EQ(layer->GetItemAt(3)->GetDuration(), 0) << "left in the locked frame";

  testhost::SetRefuseFrameSaves(true);
  layer->GetItemAt(0)->SetDuration(0);
  EXPECT_FALSE(layer->DeleteZeroDurationEntries()) << "a refused save is reported";
  // Even though the save fails, the entries are rebuilt, and C4's removal leaves five.
  EXPECT_EQ(layer->GetCount(), 5) << "the entries are rebuilt all the same";
}

TEST_F(NoteEntryLayers, InsertTwoEntriesBeforeRepointsTheWholeMeasure) {
  auto layer = LoadLayer(kThreeMeasures);
  FCNoteEntry* e = layer->GetItemAt(2);
  // The two new entries take items 2 and 3 ahead of E4, and every later entry of measure 1 is
  // repointed past them.
  FCNoteEntry* first = layer->InsertTwoEntriesBefore(e);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, layer->GetItemAt(2));
  EXPECT_EQ(first->GetNext()->GetNext(), e);
  ExpectConsistent(*layer);
  for (FCNoteEntry* added : {first, first->GetNext()}) {
    added->SetDuration(256);
    added->MakeNote();
  }
  // Two sixteenths and an eighth take the place of the quarter E4: 256 + 256 + 512 = 1024.
  e->SetDuration(512);
  EXPECT_TRUE(layer->Save());
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4  q D4  s C4 #9  s C4  e E4 #3  q F4
  m1 L2: w C3
  m2: h G4 #6  h A4
  m3: w B4
)"));
  // An entry built from null pointers does not belong to the layer, so nothing is inserted before
  // it.
  FCNoteEntry stranger(nullptr, nullptr, nullptr);
  EXPECT_EQ(layer->InsertTwoEntriesBefore(&stranger), nullptr);
  EXPECT_EQ(layer->InsertTwoEntriesBefore(nullptr), nullptr);
}

TEST_F(NoteEntryLayers, InsertEntriesAfterShiftsTheNeighboursAndTheTupletGroups) {
  // Measure 2 holds two tuplet groups, one over C5 at frame index 0 and one over the three eighths
  // at indices 2-4.
  auto layer = LoadLayer(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  q D4  h E4
  m2: 1q:1q q C5  q D5  3e:1q e E5  e F5  e G5  q A5
)");
  void* frame = layer->GetFrame(1);
  ASSERT_EQ(TupletCount(frame), 2);
  // Two entries go after C5, at frame indices 1 and 2. The first group, which ends at C5, stays at
  // 0..0, while the eighths' group moves from 2..4 to 4..6.
  FCNoteEntry* added = layer->InsertEntriesAfter(layer->GetItemAt(3), 2, false);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetIndexInFrame(), 1);
  ExpectConsistent(*layer);
  EXPECT_EQ(GetSigned(TupletAt(frame, 0), kGroupFirst), 0);
  EXPECT_EQ(GetSigned(TupletAt(frame, 0), kGroupLast), 0);
  EXPECT_EQ(GetSigned(TupletAt(frame, 1), kGroupFirst), 4);
  EXPECT_EQ(GetSigned(TupletAt(frame, 1), kGroupLast), 6);
  // Item 7 is E5, now at frame index 4 and still inside its moved group.
  EXPECT_TRUE(layer->GetItemAt(7)->IsInFrameGroup());

  // Inserting after measure 1's last entry with the flag set starts measure 2 instead, still
  // linked back to that entry.
  FCNoteEntry* atNext = layer->InsertEntriesAfter(layer->GetItemAt(2), 1, true);
  ASSERT_NE(atNext, nullptr);
  EXPECT_EQ(atNext->GetMeasure(), 2);
  EXPECT_EQ(atNext->GetIndexInFrame(), 0);
  EXPECT_EQ(atNext->GetPrevious(), layer->GetItemAt(2));
  ExpectConsistent(*layer);

  void* firstFrame = layer->GetFrame(0);
  uint8_t* records = GetPointer(firstFrame, kEntries);
  // Each of these three calls must fail without touching the frame: the record block pointer
  // checked below is unchanged.
  EXPECT_EQ(layer->InsertEntriesAfter(layer->GetItemAt(0), 1, true), nullptr) << "not the last of its measure";
  EXPECT_EQ(layer->InsertEntriesAfter(layer->GetItemAt(0), 0, false), nullptr);
  EXPECT_EQ(layer->InsertEntriesAfter(nullptr, 1, false), nullptr) << "the layer has entries";
  EXPECT_EQ(GetPointer(firstFrame, kEntries), records);
  // The count is 9 loaded, plus 2, plus 1.
  EXPECT_EQ(layer->GetCount(), 12);
}

TEST_F(NoteEntryLayers, InsertIntoAnEmptyLayerStartsItsFirstFrame) {
  // Layer index 1 over measures 2..3 has no entries at all.
  auto layer = LoadLayer(kThreeMeasures, 1, 2, -1);
  ASSERT_EQ(layer->GetCount(), 0);
  // Inserting after null into an empty layer starts its first frame, which is measure 2.
  FCNoteEntry* added = layer->InsertEntriesAfter(nullptr, 2, false);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetPrevious(), nullptr);
  for (FCNoteEntry* e : {added, added->GetNext()}) e->SetDuration(2048);
  added->GetNext()->MakeNote();
  EXPECT_TRUE(layer->Save());
  // The first new entry, never made a note, is saved as a half rest.
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4  q D4  q E4  q F4
  m1 L2: w C3
  m2: h G4  h A4
  m2 L2: h r #9  h C4
  m3: w B4 #8
)"));
}

// What a task does: several layers and staves over several measures, changed, shortened,
// lengthened and saved one after another.
TEST_F(NoteEntryLayers, ATaskAcrossMeasuresLayersAndStaves) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key G
measure 2
measure 3 time 3/4
staff 1
  m1: q G4  q A4  q B4  q D5
  m1 L2: w G3
  m2: h D5  h D5
  m2 L2: w D3
  m3: q. E5  e F#5  q G5
staff 2
  m1: w G2
)"));
  FCNoteEntryLayer melody(0, 1, 1, -1);
  ASSERT_TRUE(melody.Load());
  // The tie start goes on the last note of measure 1, which leads into measure 2's D5.
  melody.GetItemAt(3)->GetItemAt(0)->SetTieStart(true);
  melody.GetItemAt(4)->SetDuration(4096);
  // Lengthening the first D5 to a whole note leaves the second D5 at zero, so it is deleted.
  melody.GetItemAt(5)->SetDuration(0);
  ASSERT_TRUE(melody.DeleteZeroDurationEntries());
  // After the deletion, measure 3's entries are items 5-7, so G5 is item 7.
  FCNoteEntry* g5 = melody.GetItemAt(7);
  FCNoteEntry* added = melody.InsertTwoEntriesBefore(g5);
  ASSERT_NE(added, nullptr);
  for (const int16_t displacement : {8, 9}) {
    added->SetDuration(256);
    added->MakeNote();
    // Displacements 8 and 9 come out as A5 and B5 in this key of G.
    added->GetItemAt(0)->SetDisplacement(displacement);
    added = added->GetNext();
  }
  g5->SetDuration(512);
  ASSERT_TRUE(melody.Save());
  // The tie set on measure 1's D5 now ties into the whole note that begins measure 2.
  EXPECT_TRUE(melody.GetItemAt(4)->CalcTiedFromPrevious());

  FCNoteEntryLayer lower(1, 1, 1, 2);
  ASSERT_TRUE(lower.Load());
  // A displacement of -3 comes out as D4 added to the G3 whole note.
  lower.GetItemAt(0)->AddNewNote()->SetDisplacement(-3);
  lower.GetItemAt(1)->MakeRest();
  ASSERT_TRUE(lower.Save());

  FCNoteEntryLayer bass(0, 2, 1, 1);
  ASSERT_TRUE(bass.Load());
  bass.GetItemAt(0)->SetDuration(2048);
  // The whole G2 becomes a half, and a new half D3 (displacement -10) follows it in the same
  // measure.
  FCNoteEntry* d3 = bass.InsertEntriesAfter(bass.GetItemAt(0), 1, false);
  ASSERT_NE(d3, nullptr);
  d3->SetDuration(2048);
  d3->MakeNote();
  d3->GetItemAt(0)->SetDisplacement(-10);
  ASSERT_TRUE(bass.Save());

  // New entry numbers continue past the 12 loaded: 13 and 14 for the two sixteenths and 15 for D3.
  // G5 shows as 11 after the saves.
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key G
measure 2
measure 3 time 3/4
staff 1
  m1: q G4  q A4  q B4  q D5~
  m1 L2: w [G3 D4]
  m2: w D5
  m2 L2: w r #8
  m3: q. E5  e F#5  s A5 #13  s B5  e G5 #11
staff 2
  m1: h G2  h D3 #15
)"));
}

}  // namespace
