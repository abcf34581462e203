// The entry, tuplet, cell-signature and region operations that the meter and rhythm tasks
// build on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "documents.h"
#include "fcbrowserregion.h"
#include "fccell.h"
#include "fcentryframe.h"
#include "fckeysignature.h"
#include "fcmeasure.h"
#include "fcmeasuretext.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fctimesignature.h"
#include "fctuplet.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "regions.h"
#include "scorebuilder.h"
#include "testhost/entries.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

using testhost::EntryBytes;
using testhost::RecordBytes;
using testhost::Tag;
using namespace tgf;

constexpr char kTwoLayers[] = R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  q D4  h E4
  m1 L2: w C3
  m2: w r
)";

// A triplet, a quarter, then a triplet of one quarter's worth in the second half.
constexpr char kTuplets[] = R"(
measure 1 time 4/4 key C
staff 1
  m1: 3e:1q e C4  e D4  e E4  q F4  3e:1q e G4  e A4  e B4  q r
)";

using MeterOps = HostTest;

uint32_t NumberOf(const EntryBytes& e) { return GetRecordLong(e.data(), kEntryNumber); }

// Layer mode 1 loads only the first layer, so layer 2 has no frame to append to here and layer 0
// is refused. The new entry goes at the end of the loaded layer. It keeps number 0 and duration 0
// until a save gives it more.
TEST_F(MeterOps, AppendEntryAddsABlankLastEntryToALoadedLayerOnly) {
  ASSERT_TRUE(DocumentLoads(kTwoLayers));
  FCNoteEntryCell cell(1, 1);
  cell.SetLayerMode(1);
  ASSERT_TRUE(cell.Load());
  // The second layer holds the whole note C3, but the cell loaded only layer 1, so nothing can be
  // appended to layer 2.
  EXPECT_EQ(cell.AppendEntry(2), nullptr) << "layer 2 not loaded";
  EXPECT_EQ(cell.AppendEntry(0), nullptr);

  // Layer 1 of measure 1 holds q C4, q D4, h E4. The appended entry therefore becomes index 3, and
  // its previous link is the half note at index 2.
  FCNoteEntry* added = cell.AppendEntry(1);
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(cell.GetCount(), 4);
  EXPECT_EQ(cell.GetItemAt(3), added) << "the fourth entry of the layer";
  EXPECT_EQ(added->GetEntryNumber(), 0u);
  EXPECT_EQ(added->GetDuration(), 0);
  EXPECT_EQ(added->GetPrevious(), cell.GetItemAt(2));
  // After the append, the entries are pointed at the frame's records again. The first entry's
  // record must equal the frame's first record, not an older buffer.
  EXPECT_EQ(cell.GetItemAt(0)->GetEntryRecord(), EntryAt(cell.GetFrame(0), 0)) << "entries rebuilt";

  // With the frame locked, the append fails and the stored frame still holds its three entries.
  testhost::SetCellLocked(1, 1, 0, true);
  ASSERT_TRUE(cell.Load());
  EXPECT_EQ(cell.AppendEntry(1), nullptr) << "a locked frame is never changed";
  EXPECT_EQ(EntryCount(cell.GetFrame(0)), 3);
  testhost::SetCellLocked(1, 1, 0, false);
  // An insert the host refuses also returns null, and the cell's count stays at three.
  testhost::SetRefuseEntryInserts(true);
  ASSERT_TRUE(cell.Load());
  EXPECT_EQ(cell.AppendEntry(1), nullptr);
  EXPECT_EQ(cell.GetCount(), 3);
}

// With empty frames turned off, layers 3 and 4 of measure 1 have no frame. The load flag decides
// whether that fails the whole cell or just leaves those layers out.
TEST_F(MeterOps, WithoutTheLoadFlagALayerWithoutAFrameIsAbsent) {
  ASSERT_TRUE(DocumentLoads(kTwoLayers));
  testhost::SetEmptyFrames(false);
  FCNoteEntryCell cell(1, 1);
  cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
  EXPECT_FALSE(cell.Load()) << "layers 3 and 4 hold nothing: the flag fails the cell";
  EXPECT_EQ(cell.GetCount(), 0);
  cell.SetLoadFlag(false);
  ASSERT_TRUE(cell.Load());
  // The three entries of layer 1 plus the whole note of layer 2 make four. Layer 2's frame exists,
  // and layer 3's frame is null.
  EXPECT_EQ(cell.GetCount(), 4);
  EXPECT_NE(cell.GetFrame(1), nullptr);
  EXPECT_EQ(cell.GetFrame(2), nullptr);
}

// The cell loads with its default layer mode, giving four entries. The three of layer 1 come
// first, because deleting index 1 leaves two records in the layer-1 frame. A delete has to find
// the entry in this cell, remove only its record, and save the frame. Any failed step fails the
// call.
TEST_F(MeterOps, DeleteEntryRemovesExactlyItsRecordAndSaves) {
  ASSERT_TRUE(DocumentLoads(kTwoLayers));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  ASSERT_EQ(cell.GetCount(), 4);
  // The half note E4 is made zero-length so the test can show that the record after the deleted
  // one is not removed with it.
  cell.GetItemAt(2)->SetDuration(0);  // a zero-duration record right after is not taken along
  FCNoteEntry* first = cell.GetItemAt(1);
  const uint32_t kept = cell.GetItemAt(2)->GetEntryNumber();

  FCNoteEntryCell other(2, 1);
  ASSERT_TRUE(other.Load());
  EXPECT_FALSE(cell.DeleteEntry(nullptr));
  // An entry from measure 2 is not one of this cell's entries, so the delete is refused.
  EXPECT_FALSE(cell.DeleteEntry(other.GetItemAt(0))) << "not the cell's";

  // Deleting D4 leaves C4 and the zero-length E4, and E4 keeps its entry number in the saved
  // frame.
  ASSERT_TRUE(cell.DeleteEntry(first));
  ASSERT_EQ(cell.GetCount(), 3);
  const std::vector<EntryBytes> stored = testhost::CellEntries(1, 1, 0);
  ASSERT_EQ(stored.size(), 2u) << "saved";
  EXPECT_EQ(NumberOf(stored[1]), kept);

  // A save the host refuses fails the delete.
  testhost::SetRefuseFrameSaves(true);
  EXPECT_FALSE(cell.DeleteEntry(cell.GetItemAt(0)));
  // The host's records still hold the two entries from the earlier successful delete.
  EXPECT_EQ(testhost::CellEntries(1, 1, 0).size(), 2u);
  testhost::SetRefuseFrameSaves(false);

  // Once locked and reloaded, the frame refuses the delete, and the cell keeps its three entries.
  testhost::SetCellLocked(1, 1, 0, true);
  ASSERT_TRUE(cell.Load());
  EXPECT_FALSE(cell.DeleteEntry(cell.GetItemAt(0)));
  EXPECT_EQ(cell.GetCount(), 3);
}

// The measure holds a half note, then a triplet of eighths at indices 1 to 3. The frame's group
// record lists those indices, so an insert must shift them when it lands before the group.
TEST_F(MeterOps, InsertEntryAfterTheLastOfAMeasureKeepsRecordsAndGroups) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: h C4  3e:1q e C4  e D4  e E4
)"));
  FCNoteEntryLayer layer(0, 1, 1, 1);
  ASSERT_TRUE(layer.Load());
  ASSERT_EQ(layer.GetCount(), 4);
  FCNoteEntry* last = layer.GetItemAt(3);
  EXPECT_EQ(layer.InsertEntryAfter(nullptr), nullptr) << "a layer with entries needs an entry";

  FCNoteEntry* added = layer.InsertEntryAfter(last);
  ASSERT_NE(added, nullptr);
  void* frame = added->GetFrame();
  ASSERT_EQ(layer.GetCount(), 5);
  // After the insert, each of the five entries points at the frame record with its own index.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(layer.GetItemAt(i)->GetEntryRecord(), EntryAt(frame, i)) << i;
  EXPECT_EQ(last->GetNext(), added);
  EXPECT_EQ(added->GetPrevious(), last);
  // The triplet's group runs from index 1 to 3. The new entry takes index 4, past the group's last
  // entry, so the bounds stay unchanged.
  ASSERT_EQ(TupletCount(frame), 1);
  EXPECT_EQ(GetSigned(TupletAt(frame, 0), kGroupFirst), 1);
  EXPECT_EQ(GetSigned(TupletAt(frame, 0), kGroupLast), 3) << "a group ending before the new entry stays";

  // Inserting after the half note puts the new entry at index 1. Every later entry moves up one,
  // so the group becomes 2 to 4, and index 2, the first triplet eighth, matches its record again.
  FCNoteEntry* front = layer.InsertEntryAfter(layer.GetItemAt(0));
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(GetSigned(TupletAt(front->GetFrame(), 0), kGroupFirst), 2);
  EXPECT_EQ(GetSigned(TupletAt(front->GetFrame(), 0), kGroupLast), 4);
  EXPECT_EQ(layer.GetItemAt(2)->GetEntryRecord(), EntryAt(front->GetFrame(), 2));
}

// The layer spans measures 1 and 2: C4, D4 and E4, then the rest of measure 2. Index 2 is
// therefore E4, and the new entry lands fourth in measure 1's frame.
TEST_F(MeterOps, SaveFramesNumbersNewEntriesAndGoesOnPastAFailedSave) {
  ASSERT_TRUE(DocumentLoads(kTwoLayers));
  // This layer is never loaded, so it has no frames. SaveFrames has nothing to fail on, while Save
  // reports false.
  FCNoteEntryLayer none(0, 1, 1, 2);
  EXPECT_TRUE(none.SaveFrames()) << "no frames";
  EXPECT_FALSE(none.Save());

  FCNoteEntryLayer layer(0, 1, 1, 2);
  ASSERT_TRUE(layer.Load());
  FCNoteEntry* added = layer.InsertEntryAfter(layer.GetItemAt(2));
  added->SetDuration(1024);
  // The save stores the new entry and reloads it. It then has a nonzero number from the host and a
  // record at index 3 of its frame.
  ASSERT_TRUE(layer.SaveFrames());
  EXPECT_NE(added->GetEntryNumber(), 0u) << "reloaded with the host's number";
  EXPECT_EQ(added->GetEntryRecord(), EntryAt(added->GetFrame(), 3));
  EXPECT_EQ(testhost::CellEntries(1, 1, 0).size(), 4u);

  testhost::SetRefuseFrameSaves(true);
  testhost::ClearCalls();
  // With saves refused, SaveFrames returns false. It still calls the host save for the second
  // frame after the first one fails.
  EXPECT_FALSE(layer.SaveFrames());
  EXPECT_EQ(testhost::CallsOf("FX_SaveTGF").size(), 2u) << "both frames tried";
}

// In kTuplets, entries 0 to 2 and 4 to 6 are the two triplets, entry 3 is the quarter F4 and entry
// 7 is the closing rest.
TEST_F(MeterOps, FrameGroupsAndTupletEnds) {
  ASSERT_TRUE(DocumentLoads(kTuplets));
  FCNoteEntryLayer layer(0, 1, 1, 1);
  ASSERT_TRUE(layer.Load());
  ASSERT_EQ(layer.GetCount(), 8);
  FCNoteEntry* first = layer.GetItemAt(0);

  uint8_t group[kTupletGroupSize] = {};
  // FindFrameGroup copies the group holding the entry into the buffer. For entry 1 that is the
  // frame's first group, byte for byte.
  ASSERT_TRUE(layer.GetItemAt(1)->FindFrameGroup(group));
  EXPECT_EQ(0, std::memcmp(group, TupletAt(first->GetFrame(), 0), kTupletGroupSize));
  // A null buffer only asks whether the entry lies in a group. Entry 6 is the last note of the
  // second triplet.
  EXPECT_TRUE(layer.GetItemAt(6)->FindFrameGroup(nullptr));
  EXPECT_FALSE(layer.GetItemAt(3)->FindFrameGroup(group)) << "the quarter between";
  EXPECT_FALSE(layer.GetItemAt(7)->IsInFrameGroup());

  FCTuplet tuplet;
  tuplet.SetNoteEntry(first);
  // The tuplet record is loaded for the first entry's number at incident 0, so it belongs to the
  // first triplet only.
  ASSERT_TRUE(tuplet.LoadEntryInci(first->GetEntryNumber(), 0));
  // The first triplet covers entries 0 to 2, so its end entry is the one at index 2.
  EXPECT_EQ(first->FindTupletEndEntry(&tuplet), layer.GetItemAt(2));
  EXPECT_EQ(layer.GetItemAt(4)->FindTupletEndEntry(&tuplet), nullptr) << "another entry's tuplet";
  EXPECT_EQ(layer.GetItemAt(3)->FindTupletEndEntry(&tuplet), nullptr) << "no tuplet starts there";
  EXPECT_EQ(first->FindTupletEndEntry(nullptr), nullptr);
}

TEST_F(MeterOps, ATupletOfOneEntryHasNoEndEntry) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: 1h:1h h C4  h r
)"));
  FCNoteEntryLayer layer(0, 1, 1, 1);
  ASSERT_TRUE(layer.Load());
  FCNoteEntry* first = layer.GetItemAt(0);
  FCTuplet tuplet;
  tuplet.SetNoteEntry(first);
  ASSERT_TRUE(tuplet.LoadEntryInci(first->GetEntryNumber(), 0));
  // The tuplet's only entry is its own start, so no other entry is returned as its end.
  EXPECT_EQ(first->FindTupletEndEntry(&tuplet), nullptr);
}

// Collects the entry number of each tuplet the browser visits. It answers false once stopAfter
// numbers are gathered, which ends the walk.
struct TupletStarts : FCIteratorHandler {
  std::vector<uint32_t> entries;
  size_t stopAfter = 100;
  bool Iterate(__FCBase* item) override {
    entries.push_back(static_cast<FCTuplet*>(item)->GetEntryNumber());
    return entries.size() < stopAfter;
  }
};

// A quarter is 1024 here. The first triplet starts at 0, and after it and the quarter the second
// starts at 2048. Their first entries are stored records 0 and 4. A tuplet is reported only when
// its start lies within the region's positions, so 1024 to the end leaves out the first one.
TEST_F(MeterOps, BrowsingTupletsKeepsToTheRegionsPositions) {
  ASSERT_TRUE(DocumentLoads(kTuplets));
  const std::vector<EntryBytes> stored = testhost::CellEntries(1, 1, 0);
  FCBrowserTuplets browser;
  const struct {
    int32_t start, end;
    std::vector<uint32_t> seen;
  } cases[] = {
      {0, FCMusicRegion::kEndOfMeasure, {NumberOf(stored[0]), NumberOf(stored[4])}},
      {1024, FCMusicRegion::kEndOfMeasure, {NumberOf(stored[4])}},  // the first triplet starts before
      {0, 1024, {NumberOf(stored[0])}},
  };
  for (const auto& c : cases) {
    FCMusicRegion region;
    SetRegionBounds(&region, 1, 1, 1, c.start, 1, c.end);
    TupletStarts seen;
    // The browser answers 1 when the walk runs through the single cell without being stopped.
    EXPECT_EQ(browser.ForEachCellInRegion(&seen, &region), 1);
    EXPECT_EQ(seen.entries, c.seen) << c.start << "-" << c.end;
  }
  FCMusicRegion region;
  SetRegionMeasures(&region, 1, 1, 1, 1);
  TupletStarts stopping;
  stopping.stopAfter = 1;
  EXPECT_EQ(browser.ForEachCellInRegion(&stopping, &region), 0) << "a false answer ends the walk";
  EXPECT_EQ(stopping.entries.size(), 1u);
}

// Staff 1 may have signatures of its own; its cell in measure 1 has a record of them.
class CellSignatures : public HostTest {
 protected:
  // Measure 1 gets four beats of 1024, and the staff list holds staves 1 and 2. Only staff 1 gets
  // flag 0x4000, which marks a staff with signatures of its own.
  void SetUp() override {
    HostTest::SetUp();
    scorebuilder::PutMeasure(1, 4, 1024, 0, 0);
    scorebuilder::PutStaffList({1, 2});
    testhost::PutRecord(Tag("SOIS"), {1}, scorebuilder::StaffRecord(0x4000));
  }
  // Writes staff 1's cell detail for measure 1, with the flags word at offset 8, the key at 14,
  // the beats at 2 and the beat duration at 4. Every other byte is zero.
  static void PutDetail(uint16_t flags, uint16_t key, int16_t beats, int16_t duration) {
    RecordBytes bytes(FCIndependentCellDetail::kRecordSize, 0);
    SetRecordWord(bytes.data(), 8, flags);
    SetRecordWord(bytes.data(), 14, key);
    SetRecordWord(bytes.data(), 2, static_cast<uint16_t>(beats));
    SetRecordWord(bytes.data(), 4, static_cast<uint16_t>(duration));
    testhost::PutRecord(Tag("SDFL"), {1, 1, 0}, bytes);
  }
  // Reads back the detail of staff 1 in measure 1. The record has to exist, because the result is
  // dereferenced.
  static RecordBytes Detail() { return *testhost::GetRecord(Tag("SDFL"), {1, 1, 0}); }
};

TEST_F(CellSignatures, AStaffWithoutItsOwnSignaturesShowsTheMeasures) {
  PutDetail(0x0400, 0, 3, 512);
  FCCell cell(1, 2);
  EXPECT_FALSE(cell.HasIndependentSignatureDetail()) << "staff 2 has no flag 0x4000";
  FCTimeSignature* time = cell.GetCachedTimeSignature();
  EXPECT_EQ(time->GetBeats(), 4);
  EXPECT_EQ(time->GetBeatDuration(), 1024);
  // Staff 2 is not independent, so the save has nothing to write and creates no detail record for
  // it.
  EXPECT_TRUE(cell.SaveIndependentSignatures()) << "nothing to write";
  EXPECT_FALSE(testhost::GetRecord(Tag("SDFL"), {2, 1, 0}));
}

TEST_F(CellSignatures, TheCachedSignatureIsTheOneFoundFirst) {
  PutDetail(0x0400, 0, 3, 512);
  FCCell cell(1, 1);
  EXPECT_TRUE(cell.HasIndependentSignatureDetail());
  FCTimeSignature* time = cell.GetCachedTimeSignature();
  EXPECT_EQ(time->GetBeats(), 3);
  // Rewriting the detail with 5 beats of 256 shows the cached signature stays as first read, while
  // GetTimeSignature reads the record again.
  PutDetail(0x0400, 0, 5, 256);
  EXPECT_EQ(cell.GetCachedTimeSignature(), time);
  EXPECT_EQ(time->GetBeats(), 3) << "not read again";
  EXPECT_EQ(cell.GetTimeSignature()->GetBeats(), 5) << "the refreshing signature is another object";

  FCCell measureCell(1, 2);
  FCTimeSignature* measures = measureCell.GetCachedTimeSignature();
  // The measure-driven signature is also cached. Changing the measure to 6 beats of 512 afterward
  // leaves it at 4 beats of 1024.
  scorebuilder::PutMeasure(1, 6, 512);
  EXPECT_EQ(measureCell.GetCachedTimeSignature()->GetBeats(), 4) << "made before the change";
  EXPECT_EQ(measures->GetBeatDuration(), 1024);
}

// Flag 0x0400 marks the time signature independent and 0x0800 the key; a flags word of 0 marks
// neither. Only marked parts are written. For flags 0x0400, the key stays 0 while beats 5 and
// duration 7 replace 3 and 512. The composite top adds 0x0080, so the flags become 0x0480.
TEST_F(CellSignatures, SavingWritesOnlyWhatTheRecordMarksIndependent) {
  const struct {
    uint16_t flags;
    bool keyWritten, timeWritten;
  } cases[] = {{0x0400, false, true}, {0x0800, true, false}, {0x0C00, true, true}, {0, false, false}};
  for (const auto& c : cases) {
    PutDetail(c.flags, 0, 3, 512);
    FCCell cell(1, 1);
    cell.GetKeySignature()->SetKeyCode(2);
    FCTimeSignature* time = cell.GetCachedTimeSignature();
    time->SetBeats(5);
    time->SetBeatDuration(7);
    time->SetCompositeTop(true);
    ASSERT_TRUE(cell.SaveIndependentSignatures()) << c.flags;
    const RecordBytes stored = Detail();
    EXPECT_EQ(GetRecordWord(stored.data(), 14), c.keyWritten ? 2 : 0) << c.flags;
    EXPECT_EQ(GetRecordWord(stored.data(), 2), c.timeWritten ? 5 : 3) << c.flags;
    EXPECT_EQ(GetRecordWord(stored.data(), 4), c.timeWritten ? 7 : 512) << c.flags;
    EXPECT_EQ(GetRecordWord(stored.data(), 8), c.flags | (c.timeWritten ? 0x0080 : 0)) << c.flags;
  }
}

// For each of the two host versions, the detail copies beats, beat duration and the composite
// bottom from the signature. A composite top alone sets just flag 0x0080.
TEST_F(CellSignatures, TheDetailTakesATimeSignatureInEitherLayout) {
  for (uint32_t host : {0x11000000u, 0x19000000u}) {
    gHostVersion = host;
    FCIndependentCellDetail detail;
    FCTimeSignature time;
    time.SetBeats(12);
    time.SetBeatDuration(3);
    time.SetCompositeBottom(true);
    detail.SetTimeSignature(&time);
    EXPECT_EQ(detail.GetBeats(), 12);
    EXPECT_EQ(detail.GetBeatDuration(), 3);
    EXPECT_TRUE(detail.GetCompositeBottom());
    EXPECT_FALSE(detail.GetCompositeTop());
    time.SetCompositeBottom(false);
    time.SetCompositeTop(true);
    detail.SetTimeSignature(&time);
    EXPECT_EQ(detail.GetFlags(), 0x0080) << host;
  }
}

// The staff list puts staff 5 in slot 1 and staff 3 in slot 2. Texts are gathered slot by slot,
// and within a slot by measure and then incident.
TEST_F(MeterOps, CellDetailsLoadForTheCellsOfARegionSlotBySlot) {
  scorebuilder::PutMeasures(3);
  scorebuilder::PutStaffList({5, 3});
  auto put = [](int16_t staff, int16_t measure, int16_t incident, int16_t position) {
    RecordBytes bytes(FCMeasureText::kSize, 0);
    SetRecordWord(bytes.data(), 2, static_cast<uint16_t>(position));
    testhost::PutRecord(Tag("dtmt"), {staff, measure, incident}, bytes);
  };
  put(3, 2, 0, 10);
  put(3, 2, 1, 11);
  put(5, 3, 0, 20);
  put(5, 1, 0, 30);  // outside the measures
  put(5, 2, 0, 40);

  FCMusicRegion region;
  // The region covers slots 1 to 2 and measures 2 to 3, so the text staff 5 has in measure 1 is
  // left out.
  SetRegionMeasures(&region, 1, 2, 2, 3);
  FCMeasureTexts texts;
  ASSERT_EQ(texts.LoadAllInRegion(&region), 4);
  // Slot 1 (staff 5) gives 40 in measure 2 and 20 in measure 3. Slot 2 (staff 3) then gives
  // incidents 0 and 1 of measure 2, which hold 10 and 11.
  const int16_t positions[] = {40, 20, 10, 11};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(texts.GetItemAt(i)->GetMeasurePos(), positions[i]) << i;
  EXPECT_EQ(texts.GetItemAt(3)->GetIncident(), 1);
  EXPECT_EQ(texts.GetItemAt(3)->GetCell(), nullptr) << "bound to no cell";

  FCMusicRegion empty;
  // A default-constructed region loads no texts.
  EXPECT_EQ(texts.LoadAllInRegion(&empty), 0);
}

}  // namespace
