// Layer operations over several measures, checked in the document: a layer copied to another
// staff, layer and measure with its tuplets, entries inserted, rest-only measures cleared;
// with a hidden layer and a locked frame, and under both ways a host numbers incidents.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "documents.h"
#include "fcentryframe.h"
#include "fcnoteentrylayer.h"
#include "fcnoteentrylayers.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/entries.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

using namespace tgf;
using ::testing::HasSubstr;

// Entry 4 starts two tuplets: a plain one and a triplet.
constexpr char kLayersScore[] = R"(
measure 1 time 4/4 key C
measure 2
measure 3
measure 4
staff 1
  m1: q C4  q D4  h E4
  m2: 1q:1q 3e:1q e C5  e D5  e E5  q F5~  h F5
  m3: w r
  m3 L2: h C3  h D3
  m4: h r  h r
  m4 L2: w G3
staff 2
  m1 L2: w C3
  m3 L2: w E3
)";

// The parameter: whether the host leaves gaps where incidents were deleted.
class LayerOperations : public HostTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    testhost::SetIncidentGaps(GetParam());
    ASSERT_TRUE(DocumentLoads(kLayersScore));
  }
};

TEST_P(LayerOperations, CopyToAnotherStaffLayerAndMeasureWithTheTuplets) {
  // The plain tuplet goes: the triplet is incident 0 now, or 1 after a gap.
  uint8_t key[8] = {};
  SetRecordLong(key, 0, 4);
  ASSERT_NE(FX_DeleteEData(kTupletTag, key, 0x19000000), 0);
  testhost::SetCellLocked(2, 4, 1, true);

  FCNoteEntryLayer source(0, 1, 1, 3);
  ASSERT_TRUE(source.Load());
  std::unique_ptr<FCNoteEntryLayer> copy(source.CreateCopyAt(1, 2, 2));
  EXPECT_EQ(copy->GetStaff(), 2);
  EXPECT_EQ(copy->GetLayerIndex(), 1);
  EXPECT_EQ(copy->GetFirstMeasure(), 2);
  EXPECT_EQ(copy->GetLastMeasure(), 4);
  ASSERT_EQ(copy->GetCount(), source.GetCount());
  EXPECT_EQ(copy->GetItemAt(3)->GetEntryFlags() & kTupletStart, 0u) << "details are copied apart";
  EXPECT_EQ(copy->FindEntry(0), copy->GetItemAt(0)) << "copies are unnumbered until saved";
  EXPECT_TRUE(copy->CopyTupletsFrom(&source));
  EXPECT_FALSE(testhost::GetRecord(kTupletTag, {0, 0})) << "no tuplet for an entry without a number";
  EXPECT_EQ(copy->GetItemAt(3)->GetEntryFlags() & kTupletStart, 0u);
  EXPECT_TRUE(copy->Save());
  EXPECT_TRUE(copy->CopyTupletsFrom(&source));
  EXPECT_NE(copy->GetItemAt(3)->GetEntryFlags() & kTupletStart, 0u);
  EXPECT_EQ(copy->GetItemAt(8)->GetEntryFlags() & kTupletStart, 0u) << "the locked frame's rest";
  EXPECT_TRUE(copy->Save());
  EXPECT_EQ(copy->FindEntry(20), copy->GetItemAt(3));
  EXPECT_EQ(copy->FindEntry(99), nullptr);

  // Measure 4 of the target is locked: the copied rest stays out.
  const std::string document = testhost::WriteDocument();
  EXPECT_THAT(document, HasSubstr(R"(
staff 2
  m1 L2: w C3
  m2 L2: q C4 #17  q D4  h E4
  m3 L2: 3e:1q e C5  e D5  e E5  q F5~  h F5
)"));
  EXPECT_THAT(document, HasSubstr("  m1: q C4  q D4  h E4\n")) << "the source stays";
}

TEST_P(LayerOperations, AHiddenLayerCopiesNothingWhileOnlyVisibleLayersCount) {
  testhost::SetShowLayer(0, false);
  FCNoteEntryLayer layer(0, 1, 1, 2);
  EXPECT_TRUE(layer.CopyToLocation(1, 2, 1));
  EXPECT_EQ(layer.GetCount(), 0);
  EXPECT_EQ(layer.GetStaff(), 2);
  EXPECT_TRUE(layer.Save());
  EXPECT_TRUE(DocumentIs(kLayersScore));
}

TEST_P(LayerOperations, ACopyThatCannotLoadOrFillAFrameLeavesNothing) {
  // A host that makes no room for the records gets none written past its frame.
  testhost::SetFunctionPresent("FX_InsertEXENTRY", false);
  FCNoteEntryLayer other(0, 1, 1, 2);
  EXPECT_FALSE(other.CopyToLocation(1, 2, 1));
  EXPECT_EQ(other.GetFrameCount(), 0);
  testhost::SetFunctionPresent("FX_InsertEXENTRY", true);
  FXBindingResetForTests(&testhost::Lookup);

  FCNoteEntryLayer layer(0, 1, 2, 4);
  EXPECT_FALSE(layer.CopyToLocation(0, 2, 3)) << "measure 5 does not exist";
  EXPECT_EQ(layer.GetFrameCount(), 0);
  EXPECT_EQ(layer.GetCount(), 0);
  EXPECT_FALSE(layer.CopyToLocation(0, 9, 1)) << "no staff 9";
  EXPECT_TRUE(DocumentIs(kLayersScore));
}

TEST_P(LayerOperations, InsertEntriesAfterAnEntryOfItsFrame) {
  FCNoteEntryLayer layer(0, 1, 1, 2);
  ASSERT_TRUE(layer.Load());
  EXPECT_EQ(layer.InsertEntries(nullptr, 1), nullptr) << "the layer has entries";
  EXPECT_EQ(layer.InsertEntries(layer.GetItemAt(1), 0), nullptr);
  FCNoteEntry* added = layer.InsertEntries(layer.GetItemAt(1), 2);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetPrevious(), layer.GetItemAt(1));
  EXPECT_EQ(added->GetNext()->GetNext(), layer.GetItemAt(4));
  for (FCNoteEntry* e : {added, added->GetNext()}) {
    e->SetDuration(512);
    e->MakeNote();
  }
  layer.GetItemAt(4)->SetDuration(1024);
  EXPECT_TRUE(layer.Save());
  EXPECT_THAT(testhost::WriteDocument(), HasSubstr("  m1: q C4  q D4  e C4 #17  e C4  q E4 #3\n"));
}

TEST_P(LayerOperations, ATupletSaveTheHostRefusesFailsTheCopy) {
  FCNoteEntryLayer source(0, 1, 1, 3);
  ASSERT_TRUE(source.Load());
  std::unique_ptr<FCNoteEntryLayer> copy(source.CreateCopyAt(1, 2, 2));
  ASSERT_TRUE(copy->Save());
  testhost::RefuseRecordCall(testhost::RecordCall::kSave, kTupletTag);
  EXPECT_FALSE(copy->CopyTupletsFrom(&source));
  EXPECT_EQ(copy->GetItemAt(3)->GetEntryFlags() & kTupletStart, 0u) << "no tuplet stands: no flag";
}

TEST_P(LayerOperations, ClearRestOnlyMeasuresOutsideLockedFrames) {
  testhost::SetCellLocked(1, 4, 0, true);
  FCNoteEntryLayer layer(0, 1, 1, 4);
  ASSERT_TRUE(layer.Load());
  // An unnumbered entry refuses the whole clearing, without a duration changed.
  FCNoteEntry* blank = layer.InsertEntries(layer.GetItemAt(8), 1);
  ASSERT_NE(blank, nullptr);
  EXPECT_FALSE(layer.ClearRestOnlyMeasures());
  EXPECT_EQ(layer.GetItemAt(8)->GetDuration(), 4096);
  ASSERT_TRUE(layer.Load());

  // A frame save the host refuses fails the clearing.
  testhost::SetRefuseFrameSaves(true);
  EXPECT_FALSE(layer.ClearRestOnlyMeasures());
  testhost::SetRefuseFrameSaves(false);
  ASSERT_TRUE(layer.Load());

  EXPECT_TRUE(layer.ClearRestOnlyMeasures());
  EXPECT_EQ(layer.GetCount(), 10) << "measure 3's rest removed, measure 4's locked";
  const std::string document = testhost::WriteDocument();
  EXPECT_THAT(document, HasSubstr("  m3 L2: h C3 #10  h D3\n  m4 locked: h r  h r\n"));
  EXPECT_THAT(document, ::testing::Not(HasSubstr("m3: w r")));
  ASSERT_TRUE(layer.Load());
  EXPECT_TRUE(layer.ClearRestOnlyMeasures()) << "no measure of rests alone is left: nothing to clear";
  EXPECT_EQ(layer.GetCount(), 10);
}

TEST_P(LayerOperations, CopyTupletsBetweenLayersOfDifferentSizesChangesNothing) {
  FCNoteEntryLayer first(0, 1, 1, 2);
  FCNoteEntryLayer second(0, 1, 1, 1);
  ASSERT_TRUE(first.Load());
  ASSERT_TRUE(second.Load());
  EXPECT_FALSE(second.CopyTupletsFrom(&first));
  EXPECT_FALSE(second.CopyTupletsFrom(nullptr));
  EXPECT_TRUE(DocumentIs(kLayersScore));
}

// Copies the loaded layer to the layer, staff and first measure, saves it with the source's
// tuplets and answers the document.
std::string CopyWithTuplets(FCNoteEntryLayer* source, int16_t layer, int16_t staff, int16_t firstMeasure) {
  std::unique_ptr<FCNoteEntryLayer> copy(source->CreateCopyAt(layer, staff, firstMeasure));
  EXPECT_TRUE(copy->Save());
  EXPECT_TRUE(copy->CopyTupletsFrom(source));
  EXPECT_TRUE(copy->Save());
  return testhost::WriteDocument();
}

TEST_P(LayerOperations, ACopyKeepsBothTupletsOfAnEntry) {
  FCNoteEntryLayer source(0, 1, 2, 2);
  ASSERT_TRUE(source.Load());
  EXPECT_THAT(CopyWithTuplets(&source, 1, 2, 3), HasSubstr("  m3 L2: 1q:1q 3e:1q e C5 #17  e D5  e E5  q F5~  h F5\n"));
}

// Entries deleted by either purge take the frame's tuplet groups along: the groups stay on
// their entries, and one whose first entry went goes too.
TEST_P(LayerOperations, PurgedEntriesTakeTheTupletGroupsAlong) {
  const char* const triplet = "measure 1 time 4/4 key C\nstaff 1\n  m1: q C4  3e:1q e D4  e E4  e F4  h G4\n";
  const auto grouped = [](const __FCNoteEntryCollection& entries) {
    std::vector<bool> in;
    for (int32_t i = 0; i < entries.GetCount(); ++i) in.push_back(entries.GetItemAt(i)->IsInFrameGroup());
    return in;
  };
  const struct {
    bool layer;  // else the cell's purge
    int32_t deleted;  // entries from the first
    std::vector<bool> grouped;
  } cases[] = {
      {false, 1, {true, true, true, false}},
      {false, 2, {false, false, false}},
      {true, 1, {true, true, true, false}},
      {true, 2, {false, false, false}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(triplet));
    FCNoteEntryCell cell(1, 1);
    FCNoteEntryLayer layer(0, 1, 1, 1);
    __FCNoteEntryCollection& entries = c.layer ? static_cast<__FCNoteEntryCollection&>(layer) : cell;
    ASSERT_TRUE(c.layer ? layer.Load() : cell.Load());
    for (int32_t i = 0; i < c.deleted; ++i) entries.GetItemAt(i)->SetDuration(0);
    EXPECT_TRUE(c.layer ? layer.DeleteZeroDurationEntries() : cell.DeleteZeroDurationEntries());
    EXPECT_EQ(grouped(entries), c.grouped) << (c.layer ? "layer, " : "cell, ") << c.deleted;
  }
  // A copy of the purged layer finds the tuplet on its entry.
  ASSERT_TRUE(DocumentLoads(triplet));
  FCNoteEntryLayer layer(0, 1, 1, 1);
  ASSERT_TRUE(layer.Load());
  layer.GetItemAt(0)->SetDuration(0);
  ASSERT_TRUE(layer.DeleteZeroDurationEntries());
  EXPECT_THAT(CopyWithTuplets(&layer, 1, 1, 1), HasSubstr("  m1 L2: 3e:1q e D4  e E4  e F4  h G4\n"));
}

TEST_P(LayerOperations, AllLayersOfAStaff) {
  testhost::SetShowLayer(2, false);
  FCNoteEntryLayers layers(1, 3, -1, true);
  EXPECT_TRUE(layers.LoadAll());
  ASSERT_EQ(layers.GetCount(), 4);
  EXPECT_EQ(layers.GetItemAt(0)->GetCount(), 3);
  EXPECT_EQ(layers.GetItemAt(1)->GetCount(), 3);
  EXPECT_EQ(layers.GetItemAt(1)->GetLastMeasure(), 4);
  EXPECT_EQ(layers.GetItemAt(2)->GetFrameCount(), 2) << "hidden: loaded without frames";
  EXPECT_EQ(layers.GetItemAt(2)->GetCount(), 0);

  testhost::SetMaxLayers(2);
  FCNoteEntryLayers two(1, 1, -1, false);
  EXPECT_TRUE(two.LoadAll());
  EXPECT_EQ(two.GetCount(), 2);

  ASSERT_TRUE(DocumentLoads(""));
  FCNoteEntryLayers none(1, 1, -1, true);
  EXPECT_FALSE(none.LoadAll());
  EXPECT_EQ(none.GetCount(), 2) << "layers that did not load stay";
}

INSTANTIATE_TEST_SUITE_P(Incidents, LayerOperations, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Gaps" : "Dense"; });

}  // namespace
