// Record collections and browsers against the test host's record store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fcbrowser.h"
#include "fccollectiondata.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testrecords.h"

namespace {

using testhost::RecordBytes;
using testhost::RecordCall;
using testhost::RecordKey;
using testhost::Tag;
using namespace testrecords;

// Six consecutive bytes starting at first, so records put with different first values can be told
// apart: Bytes(10) is 10 through 15.
RecordBytes Bytes(uint8_t first) {
  return {first, uint8_t(first + 1), uint8_t(first + 2), uint8_t(first + 3), uint8_t(first + 4), uint8_t(first + 5)};
}

template <typename Kind, typename Element>
class Collection : public Kind {
 public:
  // mTag is handed to every element NewElement builds.
  explicit Collection(uint32_t tag) : mTag(tag) {}
  __FCBaseData* NewElement() override { return new Element(mTag); }
  // Hands back null for a null slot or an out-of-range index, as GetItemAt does.
  Element* At(int32_t index) const { return static_cast<Element*>(this->GetItemAt(index)); }

 private:
  uint32_t mTag;
};

using Items = Collection<__FCCollectionNoInciOther, Record<__FCNoInciOther>>;
using Incidents = Collection<__FCCollectionInciOther, Record<__FCInciOther>>;
using CellCollection = Collection<__FCCollectionCellDetail, CellDetail>;

class TestEntryDetails : public __FCCollectionEntryDetail {
 public:
  using __FCCollectionEntryDetail::__FCCollectionEntryDetail;
  // Every detail element is made with the fixed "edIM" tag.
  __FCBaseData* NewElement() override { return new EntryDetail(Tag("edIM")); }
  EntryDetail* At(int32_t index) const { return static_cast<EntryDetail*>(GetItemAt(index)); }
};

// Collects (item, incident) pairs in collection order and skips null slots.
std::vector<RecordKey> IncidentKeys(const Incidents& c) {
  std::vector<RecordKey> keys;
  for (int32_t i = 0; i < c.GetCount(); ++i) {
    if (c.At(i)) keys.push_back({c.At(i)->GetItemNo(), c.At(i)->GetIncident()});
  }
  return keys;
}

using RecordCollections = HostTest;

TEST_F(RecordCollections, LoadAllOfItemsStartsAtItemOneAndSaveAllStopsAtTheFirstFailure) {
  const uint32_t tag = Tag("SOMS");
  // Records sit at items 0, 1, 2 and 5. LoadAll gives 3 because its walk starts at item 1 and
  // never reads item 0.
  for (const int item : {0, 1, 2, 5}) testhost::PutRecord(tag, {item}, Bytes(static_cast<uint8_t>(10 * item)));
  Items items(Tag("SOSS"));
  // The custom tag replaces the elements' own "SOSS" for the walk, and each loaded element carries
  // it.
  items.SetCustomTag(tag);
  ASSERT_EQ(items.LoadAll(), 3);
  EXPECT_EQ(items.At(0)->GetItemNo(), 1);
  EXPECT_EQ(items.At(2)->GetItemNo(), 5);
  EXPECT_EQ(BytesOf(items.At(2)), Bytes(50));
  EXPECT_EQ(items.At(0)->GetCustomTag(), tag);

  // 99 marks every loaded record, so the saves below show which records were written back.
  for (int32_t i = 0; i < 3; ++i) DataOf(items.At(i))[0] = 99;
  items.InsertItemAt(nullptr, 1);
  EXPECT_TRUE(items.SaveAll()) << "null items are passed over";
  EXPECT_EQ(StoredRecord(tag, {5}).at(0), 99);

  // Slots are now item 1, null, this unloaded element, item 2 and item 5.
  items.InsertItemAt(new Record<__FCNoInciOther>(tag), 2);  // nothing loaded: its save fails
  DataOf(items.At(3))[0] = 7;
  EXPECT_FALSE(items.SaveAll());
  // Item 2 keeps the 99 of the first save, not 7, because saving stopped at the unloaded element
  // before it.
  EXPECT_EQ(StoredRecord(tag, {2}).at(0), 99) << "items after the failure are not saved";

  Items empty(tag);
  EXPECT_TRUE(empty.SaveAll());
}

TEST_F(RecordCollections, AWalkIsOneCallPerRecordAndOneQuestionForTheDocument) {
  testhost::SetCurrentDocument(2);
  for (int item = 1; item <= 5; ++item) {
    testhost::PutRecord(Tag("SOSS"), {item}, Bytes(static_cast<uint8_t>(10 * item)));
  }
  Items items(Tag("SOSS"));
  ASSERT_EQ(items.LoadAll(), 5);
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").size(), 1u) << "the first record";
  // Five records need one load and five next calls: four steps, then the call that finds no more.
  EXPECT_EQ(testhost::CallsOf("FX_NextEData").size(), 5u) << "each next one comes with its step, then the end";
  EXPECT_EQ(BytesOf(items.At(4)), Bytes(50));
  EXPECT_EQ(items.At(4)->GetLoadedSize(), Bytes(50).size());
  // The document is asked once per walk and stamped on every element, as the loop below checks.
  EXPECT_EQ(testhost::CallsOf("FX_GetCurrentEnigmaDocument").size(), 1u);
  for (int32_t i = 0; i < items.GetCount(); ++i) EXPECT_EQ(items.At(i)->GetDocumentID(), 2) << i;
  // The next walk asks again: the user may have switched documents between the two.
  testhost::SetCurrentDocument(1);
  for (int item = 1; item <= 2; ++item) testhost::PutRecord(Tag("SOSS"), {item}, Bytes(1));
  // The host now gives document 1's two records, and this walk asks for the document a second
  // time.
  ASSERT_EQ(items.LoadAll(), 2);
  EXPECT_EQ(items.At(1)->GetDocumentID(), 1);
  EXPECT_EQ(testhost::CallsOf("FX_GetCurrentEnigmaDocument").size(), 2u);
}

// Incident walks and deletes hold whether the host closes up deleted incidents or not.
class IncidentCollections : public HostTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Item 3 gets incidents 0 to 3 with bytes 0, 10, 20 and 30; item 4 gets one incident.
  static constexpr uint32_t kTag = Tag("SODY");
  void SetUp() override {
    HostTest::SetUp();
    // GetParam() true makes the host leave gaps at deleted incidents. False makes it move the
    // later incidents down.
    testhost::SetIncidentGaps(GetParam());
    for (int i = 0; i < 4; ++i) testhost::PutRecord(kTag, {3, i}, Bytes(static_cast<uint8_t>(10 * i)));
    testhost::PutRecord(kTag, {4, 0}, Bytes(100));
    // A deleted incident: a gap, or the later ones moved down.
    Record<__FCInciOther> second(kTag);
    // The incident must be loaded first so DeleteData knows which record to remove.
    second.LoadItemInci(3, 1);
    second.DeleteData();
  }
  std::vector<RecordKey> ExpectedKeysOfItem3() const {
    // After deleting incident 1, a gapped host keeps 0, 2 and 3, while a dense host renumbers to
    // 0, 1 and 2.
    return GetParam() ? std::vector<RecordKey>{{3, 0}, {3, 2}, {3, 3}} : std::vector<RecordKey>{{3, 0}, {3, 1}, {3, 2}};
  }
};

TEST_P(IncidentCollections, LoadAllLoadsNothingAndLoadAllForItemEveryIncident) {
  Incidents c(kTag);
  EXPECT_EQ(c.LoadAll(), 0);
  ASSERT_EQ(c.LoadAllForItem(3), 3);
  EXPECT_EQ(IncidentKeys(c), ExpectedKeysOfItem3());
  // In both numberings, the second element holds the record first put as incident 2.
  EXPECT_EQ(BytesOf(c.At(1)), Bytes(20));
  // The result is the collection's total, 3 + 1, not the number appended.
  EXPECT_EQ(c.AppendAllForItem(4), 4) << "appended without clearing";
  // LoadAllForItem empties the collection first, so the count falls back to 3.
  EXPECT_EQ(c.LoadAllForItem(3), 3);
  EXPECT_EQ(c.LoadAllForItem(9), 0);
}

TEST_P(IncidentCollections, AppendAllForItemsGivesEachItemsIncidentsAndPassesEmptyItemsForFree) {
  // Item 7's only incident is 2, and item 12 lies outside the range walked below.
  testhost::PutRecord(kTag, {7, 2}, Bytes(70));  // an item whose first incident is not 0
  testhost::PutRecord(kTag, {12, 0}, Bytes(120));
  // Counts the host's walk calls, loads and nexts together.
  const auto walkCalls = [] { return testhost::CallsOf("FX_LoadEData").size() + testhost::CallsOf("FX_NextEData").size(); };
  Incidents each(kTag);
  testhost::ClearCalls();
  for (uint16_t item = 1; item <= 10; ++item) each.AppendAllForItem(item);
  const size_t itemByItem = walkCalls();
  Incidents range(kTag);
  testhost::ClearCalls();
  // Items 3, 4 and 7 give 3 + 1 + 1 = 5 incidents; item 12 is outside 1 to 10.
  EXPECT_EQ(range.AppendAllForItems(1, 10), 5);
  EXPECT_EQ(IncidentKeys(range), IncidentKeys(each));
  // Items 1, 2, 5, 6, 8, 9 and 10 have no records. Walked one by one they cost two calls each,
  // which the range walk does not spend.
  EXPECT_EQ(walkCalls(), itemByItem - 2 * 7) << "nothing for the seven items without records";
  Incidents none(kTag);
  testhost::ClearCalls();
  EXPECT_EQ(none.AppendAllForItems(13, 500), 0);
  // Even a range of nearly 500 empty items costs only two calls.
  EXPECT_EQ(walkCalls(), 2u);
  EXPECT_EQ(none.AppendAllForItems(8, 11), 0) << "the next record lies past the last item";
}

// A host whose next record of an item is its first incident again: a walk that followed it
// would never end.
int16_t NextGoesBack(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version) {
  using Next = int16_t (*)(uint32_t, void*, void*, uint32_t*, uint32_t);
  // Forwards to the host's own next call, then on success writes 0 into the key word at byte 2,
  // the incident.
  const int16_t result = reinterpret_cast<Next>(testhost::Lookup("FX_NextEData"))(tag, key, data, size, version);
  if (result) SetRecordWord(key, 2, 0);
  return result;
}
// Substitutes only the next call; every other name resolves as the test host does.
void* HostWhoseNextGoesBack(const char* name) {
  return std::string(name) == "FX_NextEData" ? reinterpret_cast<void*>(&NextGoesBack) : testhost::Lookup(name);
}

TEST_F(RecordCollections, AnIncidentWalkThatMakesNoProgressEnds) {
  constexpr uint32_t kTag = Tag("SODY");
  testhost::SetIncidentGaps(true);
  testhost::PutRecord(kTag, {3, 0}, Bytes(1));
  testhost::PutRecord(kTag, {3, 2}, Bytes(2));
  FXBindingResetForTests(&HostWhoseNextGoesBack);
  Incidents c(kTag);
  // Next hands back (3, 0) again instead of (3, 2). The walk stops there, keeping only the first
  // incident.
  EXPECT_EQ(c.LoadAllForItem(3), 1);
  // The total is 2: the one already held plus the one appended.
  EXPECT_EQ(c.AppendAllForItems(3, 4), 2);
  EXPECT_TRUE(c.DeleteAllForItem(3));
  // The binding is global, so the test host's lookup is put back for the tests that follow.
  FXBindingResetForTests(&testhost::Lookup);
}

// A host that answers every load with success: the item's walk ends at the last incident a
// key can name.
TEST_F(RecordCollections, AnIncidentWalkOnAHostThatAnswersEveryLoadEnds) {
  testhost::ForceResult("FX_LoadEData", 1);
  testhost::ForceResult("FX_NextEData", 1);
  Incidents c(Tag("SODY"));
  // With every load and next answering success, the walk stops at 0xFFFF elements.
  EXPECT_EQ(c.LoadAllForItem(3), 0xFFFF) << "incidents 0 to 0xFFFE";
  // AppendAllForItems keeps what is held, so the collection is emptied to count the range walk
  // alone.
  c.ClearAll();
  EXPECT_EQ(c.AppendAllForItems(3, 3), 0xFFFF);
}

TEST_P(IncidentCollections, DeleteAllForItemDeletesEveryIncidentOfTheItemOnly) {
  Incidents c(kTag);
  testhost::ClearCalls();
  // An item without records counts as deleted and makes no delete call.
  EXPECT_TRUE(c.DeleteAllForItem(9)) << "nothing to delete";
  EXPECT_TRUE(testhost::CallsOf("FX_DeleteEData").empty());

  testhost::RecordSnapshot before = testhost::SnapshotRecords();
  testhost::RefuseRecordCall(RecordCall::kDelete, kTag);
  EXPECT_FALSE(c.DeleteAllForItem(3));
  // With deletes refused, the call fails and the store is exactly as before.
  EXPECT_EQ(testhost::SnapshotRecords(), before);

  // Reset drops the refusal and the records, and the numbering mode has to be set again.
  testhost::Reset();
  testhost::SetIncidentGaps(GetParam());
  // Item 3 gets incidents 0, 2 and 4; the delete must reach each one in either numbering.
  for (int i = 0; i < 3; ++i) testhost::PutRecord(kTag, {3, 2 * i}, Bytes(1));
  testhost::PutRecord(kTag, {4, 0}, Bytes(2));
  EXPECT_TRUE(c.DeleteAllForItem(3));
  EXPECT_EQ(testhost::RecordKeys(kTag), (std::vector<RecordKey>{{4, 0}}));
}

TEST_P(IncidentCollections, SaveAllForItemReplacesTheIncidentsInCollectionOrder) {
  Incidents c(kTag);
  c.LoadAllForItem(3);
  // Dropping the first element and adding a null slot leaves the records first put as incidents 2
  // and 3.
  c.DeleteItemAt(0);
  c.Add(nullptr);
  ASSERT_TRUE(c.SaveAllForItem(3));
  // The two remaining elements become incidents 0 and 1 in collection order, the null slot is
  // passed over, and item 4 is untouched.
  EXPECT_EQ(testhost::RecordKeys(kTag), (std::vector<RecordKey>{{3, 0}, {3, 1}, {4, 0}}));
  EXPECT_EQ(testhost::GetRecord(kTag, {3, 0}), Bytes(20));
  EXPECT_EQ(testhost::GetRecord(kTag, {3, 1}), Bytes(30));
  EXPECT_EQ(IncidentKeys(c)[1], (RecordKey{3, 1})) << "each element took its new incident";

  Incidents empty(kTag);
  // Saving an empty collection removes every incident of item 3.
  EXPECT_TRUE(empty.SaveAllForItem(3));
  EXPECT_EQ(testhost::RecordKeys(kTag), (std::vector<RecordKey>{{4, 0}}));
}

TEST_P(IncidentCollections, EntryDetailsLoadEveryIncidentOfTheEntryAndSaveNewOnes) {
  const uint32_t tag = Tag("edIM");
  uint8_t record[146] = {};
  // The entry's number, 70000, is written at the start of its record.
  SetRecordLong(record, 0, 70000);
  FCNoteEntry entry(record, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) testhost::PutRecord(tag, {70000, i}, Bytes(static_cast<uint8_t>(10 * i)));
  testhost::PutRecord(tag, {70001, 0}, Bytes(100));
  EntryDetail first(tag);
  first.LoadEntryInci(70000, 0);
  // Incident 0 is deleted, so two details of the entry remain.
  first.DeleteData();

  TestEntryDetails details(&entry);
  ASSERT_EQ(details.LoadAll(), 2);
  EXPECT_EQ(BytesOf(details.At(0)), Bytes(10));
  EXPECT_EQ(BytesOf(details.At(1)), Bytes(20));
  EXPECT_EQ(details.At(1)->GetNoteEntry(), &entry);

  details.SaveAllNew();
  // The two loaded details are saved again as new records: 2 + 2 + item 70001's one make 5.
  EXPECT_EQ(testhost::RecordKeys(tag).size(), 5u);
  // A gapped host has incidents 1 and 2 left, so the new ones are 3 and 4. A dense host has 0 and
  // 1, so they are 2 and 3.
  EXPECT_EQ(details.At(1)->GetIncident(), GetParam() ? 4 : 3);
  EXPECT_EQ(GetRecordLong(record, 8), 0x00200000u);

  // An entry without a record has no number to key its details by.
  FCNoteEntry unsaved(nullptr, nullptr, nullptr);
  TestEntryDetails none(&unsaved);
  testhost::ClearCalls();
  EXPECT_EQ(none.LoadAll(), 0);
  none.Add(new EntryDetail(tag));
  none.SaveAllNew();
  EXPECT_TRUE(testhost::Calls().empty()) << "an entry without a number has no details";
}

INSTANTIATE_TEST_SUITE_P(HostNumbering, IncidentCollections, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Names the instances "Dense" for false and "Gaps" for true.
                           return std::string(info.param ? "Gaps" : "Dense");
                         });

TEST_F(RecordCollections, CellDetailsLoadTheIncidentsOfOneCell) {
  const uint32_t tag = Tag("SDCh");
  // Keys are two cell numbers followed by the incident.
  testhost::PutRecord(tag, {2, 3, 0}, Bytes(1));
  testhost::PutRecord(tag, {2, 3, 1}, Bytes(2));
  testhost::PutRecord(tag, {2, 4, 0}, Bytes(3));
  FCCell cell(3, 2);
  CellCollection cells(tag);
  // The cell built as (3, 2) matches the two records keyed 2, 3; the one keyed 2, 4 is skipped.
  ASSERT_EQ(cells.LoadAllInCell(&cell), 2);
  EXPECT_EQ(BytesOf(cells.At(1)), Bytes(2));
  EXPECT_EQ(cells.At(1)->GetCell(), nullptr) << "copies are not bound to the cell";
  // A null cell loads nothing.
  EXPECT_EQ(cells.LoadAllInCell(nullptr), 0);
}

// Logs each handler callback of a browser run.
struct Recorder : FCIteratorHandler {
  std::string log;
  bool prepare = true;
  bool start = true;
  // Items here are 1 to 3, so 0 never stops a run.
  int stopAt = 0;   // Iterate refuses this item
  int matchAt = 0;  // IsMatch accepts this item
  static int Item(__FCBase* item) { return static_cast<__FCNoInciOther*>(item)->GetItemNo(); }
  bool PrepareIteration(FCCell* cell) override {
    log += cell ? "P?" : "P";
    return prepare;
  }
  bool StartIteration() override {
    log += "S";
    return start;
  }
  bool Iterate(__FCBase* item) override {
    log += "I" + std::to_string(Item(item));
    return Item(item) != stopAt;
  }
  bool IsMatch(__FCBase* item) override {
    log += "M" + std::to_string(Item(item));
    return Item(item) == matchAt;
  }
  void IterationDone() override { log += "D"; }
  void EndIteration() override { log += "E"; }
};

class Browser : public __FCBrowserNoInciOther {
 public:
  __FCBaseData* NewElement() override { return new Record<__FCNoInciOther>(Tag("SOSS")); }
};

TEST_F(RecordCollections, BrowsersVisitOneRecordAtATime) {
  struct Case {
    const char* what;
    bool records, prepare, start;
    int stopAt;
    int32_t count;
    const char* log;
  };
  // In the log, Done follows only a run that reached its records, and End follows any run that
  // passed Prepare. Prepare refusing leaves just "P"; Start refusing ends with "E" and no "D"; no
  // records gives "PE" without Start.
  const std::vector<Case> cases = {
      {"every record", true, true, true, 0, 3, "PSI1I2I3DE"},
      {"Iterate refuses the second", true, true, true, 2, 1, "PSI1I2DE"},
      {"Prepare refuses", true, false, true, 0, 0, "P"},
      {"Start refuses", true, true, false, 0, 0, "PSE"},
      {"no records", false, true, true, 0, 0, "PE"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty store.
    testhost::Reset();
    if (c.records) {
      for (int item = 1; item <= 3; ++item) testhost::PutRecord(Tag("SOSS"), {item}, Bytes(1));
    }
    Browser browser;
    Recorder handler;
    handler.prepare = c.prepare;
    handler.start = c.start;
    handler.stopAt = c.stopAt;
    EXPECT_EQ(browser.ForEach(&handler), c.count) << c.what;
    EXPECT_EQ(handler.log, c.log) << c.what;
  }

  // The last case emptied the store, so the records are put again.
  for (int item = 1; item <= 3; ++item) testhost::PutRecord(Tag("SOSS"), {item}, Bytes(1));
  Browser browser;
  Recorder handler;
  handler.matchAt = 2;
  // FindFirst hands back an element the caller must delete, so it is held in a unique_ptr.
  std::unique_ptr<__FCBase> found(browser.FindFirst(&handler));
  ASSERT_TRUE(found);
  EXPECT_EQ(Recorder::Item(found.get()), 2);
  // The match gets Done but not End, while the failed search below ends with End and no Done.
  EXPECT_EQ(handler.log, "PSM1M2D") << "a find that succeeds does not end the run";
  Recorder none;
  none.matchAt = 7;
  EXPECT_EQ(browser.FindFirst(&none), nullptr);
  EXPECT_EQ(none.log, "PSM1M2M3E");
}

TEST(FCCollection, EmptyCollectionsAndNullItemsAreSafe) {
  FCIteratorHandler handler;
  __FCCollection c;
  // The base handler's own callbacks are used here, with no overrides.
  EXPECT_FALSE(c.Sort(&handler));
  EXPECT_EQ(c.FindFirst(&handler), nullptr);
  EXPECT_EQ(c.ForEach(&handler), 0);
  EXPECT_FALSE(c.DeleteItemAt(0));
  c.Add(nullptr);
  c.Add(nullptr);
  EXPECT_FALSE(c.Sort(&handler));
  EXPECT_EQ(c.FindFirst(&handler), nullptr);
  EXPECT_EQ(c.ForEachIndex(&handler), 0);
  // Deleting a null slot still succeeds and shrinks the count.
  EXPECT_TRUE(c.DeleteItemAt(1));
  EXPECT_EQ(c.GetCount(), 1);
}

}  // namespace
