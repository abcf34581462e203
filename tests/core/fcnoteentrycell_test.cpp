// Cells of note entries: the layers of one measure of one staff.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "documents.h"
#include "fcentryframe.h"
#include "fcnoteentrylayer.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/entries.h"

namespace {

// Six entries in all, in layer order: entries 0-1 are layer index 0 (two half notes), 2 is index
// 1, 3-4 are index 2 (half note and half rest), and 5 is index 3.
constexpr char kFourLayers[] = R"(
measure 1 time 4/4 key C
staff 1
  m1: h C4  h D4
  m1 L2: w C3
  m1 L3: h E5  h r
  m1 L4: w G2
)";

using NoteEntryCells = HostTest;

// Probes every slot up to kFrameSlots, not just the document's four layers, so a frame loaded into
// a slot past the fourth would also show up in the set.
std::set<int> LoadedLayers(const FCNoteEntryCell& cell) {
  std::set<int> layers;
  for (int i = 0; i < FCNoteEntryCell::kFrameSlots; ++i) {
    if (cell.GetFrame(i)) layers.insert(i);
  }
  return layers;
}

// Mode 0 skips the hidden layer, -1 takes all four, and -2 takes only the hidden one. A positive
// count picks one layer by its one-based number (2 gives index 1). Bits from 0x100 up pick
// zero-based layers (0x300 is bits 8 and 9, giving {0, 1}). Mode 5 and bit 0x1000 load nothing
// from this four-layer document.
TEST_F(NoteEntryCells, TheLayerModeChoosesTheLayers) {
  ASSERT_TRUE(DocumentLoads(kFourLayers));
  // Hides zero-based layer 2, which the modes that depend on visibility must leave out or pick
  // out.
  testhost::SetShowLayer(2, false);
  const struct {
    int32_t mode;
    std::set<int> layers;
  } cases[] = {
      {0, {0, 1, 3}}, {-1, {0, 1, 2, 3}}, {-2, {2}}, {-3, {}}, {2, {1}}, {4, {3}}, {0x300, {0, 1}},
      {0xC00, {2, 3}}, {5, {}}, {0x1000, {}},
  };
  for (const auto& c : cases) {
    FCNoteEntryCell cell(1, 1);
    cell.SetLayerMode(c.mode);
    // Every mode, including those that select no layer, must still report a successful load.
    ASSERT_TRUE(cell.Load()) << c.mode;
    EXPECT_EQ(LoadedLayers(cell), c.layers) << c.mode;
    int expectedEntries = 0;
    // The expected count is the sum of the host's records over exactly the chosen layers. For mode
    // 0 that is 2 + 1 + 1 = 4, with the hidden layer's two entries left out.
    for (int layer : c.layers) expectedEntries += static_cast<int>(testhost::CellEntries(1, 1, layer).size());
    EXPECT_EQ(cell.GetCount(), expectedEntries) << c.mode;
  }
}

// The previous and next arrays show links only from entry 0 to 1 and from 3 to 4. The last entry
// of one layer is never linked to the first entry of the next, and single-entry layers have no
// neighbours.
TEST_F(NoteEntryCells, EntriesLinkWithinTheirLayerOnly) {
  ASSERT_TRUE(DocumentLoads(kFourLayers));
  FCNoteEntryCell cell(1, 1);
  cell.SetLayerMode(-1);
  ASSERT_TRUE(cell.Load());
  ASSERT_EQ(cell.GetCount(), 6);
  const int previous[] = {-1, 0, -1, -1, 3, -1};
  const int next[] = {1, -1, -1, 4, -1, -1};
  for (int i = 0; i < 6; ++i) {
    const FCNoteEntry* e = cell.GetItemAt(i);
    EXPECT_EQ(e->GetPrevious(), previous[i] < 0 ? nullptr : cell.GetItemAt(previous[i])) << i;
    EXPECT_EQ(e->GetNext(), next[i] < 0 ? nullptr : cell.GetItemAt(next[i])) << i;
    EXPECT_EQ(e->GetMeasure(), 1);
    EXPECT_EQ(e->GetStaff(), 1);
  }
  // Item 3 is the first entry of the third layer, so its zero-based layer index is 2.
  EXPECT_EQ(cell.GetItemAt(3)->GetLayerIndex(), 2);
}

TEST_F(NoteEntryCells, AListOfGatheredEntriesLeavesThemToTheirCell) {
  ASSERT_TRUE(DocumentLoads(kFourLayers));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  {
    FCNoteEntries gathered;
    // The list holds the cell's own entry pointers, as the identity check on the next line
    // requires.
    for (int32_t i = 0; i < cell.GetCount(); ++i) gathered.Add(cell.GetItemAt(i));
    EXPECT_EQ(gathered.GetItemAt(1), cell.GetItemAt(1));
    EXPECT_STREQ(gathered.ClassName(), "FCNoteEntries");
    // Removing entries from the list leaves them to the cell.
    EXPECT_TRUE(gathered.DeleteItemAt(0));
    // Deleting index 0 shifts the remaining items down, so the cell's second entry is now first.
    EXPECT_EQ(gathered.GetItemAt(0), cell.GetItemAt(1));
    // The list now holds one fewer item than the cell, so an index equal to the cell's count is
    // past its end and the delete fails.
    EXPECT_FALSE(gathered.DeleteItemAt(cell.GetCount()));
    // The entry removed from the list is still alive and readable through the cell.
    EXPECT_EQ(cell.GetItemAt(0)->GetMeasure(), 1);
    gathered.ClearAll();
    EXPECT_EQ(gathered.GetCount(), 0);
    gathered.Add(cell.GetItemAt(2));
  }
  EXPECT_EQ(cell.GetItemAt(0)->GetMeasure(), 1);
  EXPECT_EQ(cell.GetItemAt(2)->GetMeasure(), 1);
  // 2048 is a half note in these tests, where a quarter is 1024.
  EXPECT_EQ(cell.GetItemAt(1)->GetDuration(), 2048);
  EXPECT_STREQ(cell.ClassName(), "FCNoteEntryCell");
  EXPECT_STREQ(FCNoteEntryLayer(0, 1, 1, 1).ClassName(), "FCNoteEntryLayer");
  // Built from two null pointers and zero, this object still reports the base class name.
  EXPECT_STREQ(_FCNoteEntryErase(nullptr, nullptr, 0).ClassName(), "__FCBase");
}

TEST_F(NoteEntryCells, AMissingFrameFailsTheLoadAndKeepsNothing) {
  ASSERT_TRUE(DocumentLoads(kFourLayers));
  // With only two layer frames available, loading all layers must fail at the third frame.
  testhost::SetMaxLayers(2);              // the host has frames for two layers
  testhost::ForceResult("FX_GetMaxLayers", 4);  // but reports four
  FCNoteEntryCell cell(1, 1);
  cell.SetLayerMode(-1);
  // A failed load must let go of the frames it had already opened for layers 0 and 1, as the zero
  // open-frame count below shows.
  EXPECT_FALSE(cell.Load());
  EXPECT_EQ(cell.GetCount(), 0);
  EXPECT_TRUE(LoadedLayers(cell).empty());
  EXPECT_EQ(testhost::OpenFrames(), 0);
  // Measure 2 is not in the document, so there is no frame to load.
  FCNoteEntryCell missing(2, 1);
  EXPECT_FALSE(missing.Load()) << "measure 2 does not exist";
}

// A host reporting 30 layers still gets exactly 20 frames, one per slot. Slot 20 stays null.
TEST_F(NoteEntryCells, HoldFramesForTwentyLayersWhateverTheHostReports) {
  ASSERT_TRUE(DocumentLoads(kFourLayers));
  testhost::SetMaxLayers(30);
  EXPECT_EQ(FX_GetMaxLayers(), 30);
  FCNoteEntryCell cell(1, 1);
  cell.SetLayerMode(-1);
  ASSERT_TRUE(cell.Load());
  // Sixteen of these frames belong to layers with no entries, yet they are held all the same.
  EXPECT_EQ(LoadedLayers(cell).size(), 20u);
  EXPECT_EQ(testhost::OpenFrames(), 20);
  EXPECT_EQ(cell.GetFrame(20), nullptr);
  // With the host now reporting -1 layers, rebuilding from the frames already held still finds the
  // six entries.
  testhost::ForceResult("FX_GetMaxLayers", -1);
  cell.RebuildEntries();
  EXPECT_EQ(cell.GetCount(), 6);
}

// A hold asks the host once for what a walk of many cells needs again and again, and forgets
// it with the last hold: a layer shown after the run is loaded by the next one.
TEST_F(NoteEntryCells, AHoldAsksTheHostOncePerRun) {
  ASSERT_TRUE(DocumentLoads(kFourLayers));
  testhost::SetShowLayer(2, false);
  const int16_t document = FX_GetCurrentEnigmaDocument();
  {
    // The test nests two holds, and the single calls counted below show that the inner one asks
    // the host nothing more.
    FCFrameLoadHold hold;
    FCFrameLoadHold inner;
    // Calls made while the holds were set up are not counted, so the counts cover only the three
    // loads.
    testhost::ClearCalls();
    for (int run = 0; run < 3; ++run) {
      FCNoteEntryCell cell(1, 1);
      ASSERT_TRUE(cell.Load());
      EXPECT_EQ(LoadedLayers(cell), (std::set<int>{0, 1, 3}));
      EXPECT_EQ(FX_GetCurrentEnigmaDocument(), document);
    }
    for (const char* function : {"FX_GetMaxLayers", "FX_InstToSlot", "FX_GetCurrentEnigmaDocument"}) {
      EXPECT_EQ(testhost::CallsOf(function).size(), 1u) << function;
    }
    // Four layers over three runs come to four queries, not twelve, so the shown state is asked
    // once per layer for the whole run.
    EXPECT_EQ(testhost::CallsOf("FX_GetShowLayer").size(), 4u) << "each layer once";
  }
  // The holds are gone by this point, so the next load must ask again and see layer 2 as shown.
  testhost::SetShowLayer(2, true);
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  EXPECT_EQ(LoadedLayers(cell), (std::set<int>{0, 1, 2, 3}));
}

TEST_F(NoteEntryCells, DeleteZeroDurationEntriesOneByOneAndLeaveLockedLayers) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: q C4  q D4  q E4  q F4
  m1 L2: h C3  h D3
)"));
  // Locks layer index 1, shown as L2, so its zero-duration entry must stay.
  testhost::SetCellLocked(1, 1, 1, true);
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  // Entries 1 and 2 are D4 and E4 of the first layer, and entry 5 is D3 of the locked layer.
  for (int i : {1, 2, 5}) cell.GetItemAt(i)->SetDuration(0);
  testhost::ClearCalls();
  EXPECT_TRUE(cell.DeleteZeroDurationEntries());
  // The cell deletes one record per call, taking the later one first. E4 at frame index 2 goes
  // first, then D4 at index 1, each with a count of 1, so the earlier index stays valid.
  const std::vector<testhost::Call> deletes = testhost::CallsOf("FX_DeleteEXENTRY");
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_EQ(deletes[0].args[1], 2);
  EXPECT_EQ(deletes[0].args[2], 1);
  EXPECT_EQ(deletes[1].args[1], 1);
  EXPECT_EQ(deletes[1].args[2], 1);
  ASSERT_EQ(cell.GetCount(), 4);
  // After the rebuild, item 1 is F4, whose record moved up two places in the frame.
  EXPECT_EQ(cell.GetItemAt(1)->GetDuration(), 1024) << "entries are rebuilt over the moved records";
  EXPECT_EQ(cell.GetItemAt(3)->GetDuration(), 0) << "the locked layer keeps its entry";
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
staff 1
  m1: q C4  q F4 #4
  m1 L2 locked: h C3  h D3
)"));

  // A refused save is reported, not taken for a removal.
  testhost::SetRefuseFrameSaves(true);
  cell.GetItemAt(0)->SetDuration(0);
  // With saves refused, the deletion reports failure instead of counting the entry as removed.
  EXPECT_FALSE(cell.DeleteZeroDurationEntries());
}

// Reloading layers reads only those layers again, as the host has them after a save by another
// load, and keeps the other frames the cell holds.
TEST_F(NoteEntryCells, ReloadLayersReadsTheChosenLayersAgain) {
  ASSERT_TRUE(DocumentLoads(kFourLayers));
  FCNoteEntryCell cell(1, 1);
  cell.SetLayerMode(-1);
  ASSERT_TRUE(cell.Load());
  // The test keeps this pointer to prove that reloading layer 0 leaves layer 1's frame object in
  // place.
  void* kept = cell.GetFrame(1);
  // Loads a second frame for the first layer of the same cell, separate from the cell, then
  // removes one record from it and saves it back to the host.
  void* other = FX_LoadTGF(0, 1, 1, 0, 1);
  ASSERT_TRUE(other);
  FX_DeleteEXENTRY(other, 1, 1);
  ASSERT_TRUE(FX_SaveTGF(other));
  FX_FreeTGF(other);
  // Mask bit 0 selects only layer 0 for rereading.
  ASSERT_TRUE(cell.ReloadLayers(0x1));
  EXPECT_EQ(cell.GetFrame(1), kept);
  EXPECT_EQ(tgf::EntryCount(cell.GetFrame(0)), 1);
  // Per layer: 1 left in layer 0 after the host-side delete, then 1, 2 and 1 as before.
  EXPECT_EQ(cell.GetCount(), 1 + 1 + 2 + 1);
  EXPECT_EQ(LoadedLayers(cell), (std::set<int>{0, 1, 2, 3}));
}

}  // namespace
