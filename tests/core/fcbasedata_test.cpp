// Keyed records of every family against the test host's record store.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "fcstring.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testrecords.h"

namespace {

using testhost::RecordBytes;
using testhost::RecordCall;
using testhost::RecordKey;
using testhost::Tag;
using namespace testrecords;

// The entry and the cell that the detail families are bound to.
constexpr uint32_t kDetailEntry = 70000;
// Backing bytes for gEntry. Each fixture's SetUp zeroes them and stores kDetailEntry as a long at
// offset 0, which the entry tests expect GetEntryNumber to return. The long at offset 8 is where
// SaveNew's flag is checked.
uint8_t gEntryRecord[146];
// Shared by every entry-bound detail. It is global so it outlives each detail that SetNoteEntry
// points at it.
FCNoteEntry gEntry(gEntryRecord, nullptr, nullptr);
// The cell-bound cases walk only keys that begin {2, 3}, so a record under {2, 4, 0} belongs to
// another cell and is never reached.
FCCell gCell(3, 2);  // measure 3, staff 2

// Gives six distinct bytes per seed index, so loaded bytes show which record came back. For
// example, Seeded(0) is 10..15 and Seeded(7) is 80..85.
RecordBytes Seeded(size_t i) {
  const auto b = static_cast<uint8_t>(10 * (i + 1));
  return {b, uint8_t(b + 1), uint8_t(b + 2), uint8_t(b + 3), uint8_t(b + 4), uint8_t(b + 5)};
}

// Both read a 16-bit word at a byte offset of the record's key. Incident reinterprets it as
// signed, so a stored 0xFFFF reads back as -1, as in the refusedCreate keys.
int64_t Word(const __FCBaseData* r, size_t offset) { return GetRecordWord(r->GetKey(), offset); }
int64_t Incident(const __FCBaseData* r, size_t offset) { return static_cast<int16_t>(Word(r, offset)); }

// Key load for families without a keyed load method. Element i of the key is narrowed to 16 bits
// and written at byte offset 2*i (0, 2, 4), then a plain Load() fetches the record.
bool LoadCellKey(__FCBaseData* r, const RecordKey& k) {
  for (size_t i = 0; i < k.size(); ++i) SetRecordWord(r->GetKey(), 2 * i, static_cast<uint16_t>(k[i]));
  return r->Load();
}

// Unchecked downcast. It is valid only because each case's loadAt and saveNew receive records
// built by that same case's make.
template <typename T>
T* As(__FCBaseData* r) {
  return static_cast<T*>(r);
}

// One record family as the parameterized tests see it. It holds how to build and load one, how to
// read its key back in the same shape as the seeded keys, and the keys that walks and creates are
// expected to produce.
struct FamilyCase {
  const char* name;
  uint32_t tag;
  std::function<__FCBaseData*()> make;
  std::function<bool(__FCBaseData*, const RecordKey&)> loadAt;  // the family's load of a key
  // Must return the key in the same element order and signedness as seeded, walk, created and
  // refusedCreate, since the tests compare them with ==.
  std::function<RecordKey(const __FCBaseData*)> keyOf;
  std::vector<RecordKey> seeded;  // host records, in host order
  std::vector<RecordKey> walk;    // LoadFirst, then LoadNext until it fails
  std::function<bool(__FCBaseData*)> saveNew;  // null: the family creates nothing
  RecordKey created;                           // key after saveNew of the record at seeded[0]
  RecordKey refusedCreate;                     // key after a saveNew the host refused
};

// The walk lists show where families differ. The item family walks every seeded record, and the
// item-incident family walks none. Entry and cell details stop at the records of the bound entry
// or cell, and the unbound no-incident detail walks nothing.
std::vector<FamilyCase> FamilyCases() {
  // Item keys are a single unsigned word at key offset 0.
  const auto itemKey = [](const __FCBaseData* r) { return RecordKey{Word(r, 0)}; };
  // Two unsigned words and a signed incident word at offset 4. An incident of -1 therefore
  // compares equal to a stored 0xFFFF.
  const auto cellKey = [](const __FCBaseData* r) { return RecordKey{Word(r, 0), Word(r, 2), Incident(r, 4)}; };
  return {
      {"NoInciOther", Tag("SOSS"), [] { return new Record<__FCNoInciOther>(Tag("SOSS")); },
       [](__FCBaseData* r, const RecordKey& k) { return As<__FCNoInciOther>(r)->LoadItem(k[0]); }, itemKey,
       {{1}, {2}, {4}}, {{1}, {2}, {4}}, [](__FCBaseData* r) { return As<__FCNoInciOther>(r)->SaveNew(); }, {5},
       {0xFFFF}},
      {"InciOther", Tag("SODY"), [] { return new Record<__FCInciOther>(Tag("SODY")); },
       [](__FCBaseData* r, const RecordKey& k) {
         // The incident travels as int16, so the key's second element must fit in 16 signed bits.
         return As<__FCInciOther>(r)->LoadItemInci(k[0], static_cast<int16_t>(k[1]));
       },
       [](const __FCBaseData* r) { return RecordKey{Word(r, 0), Incident(r, 2)}; }, {{3, 0}, {3, 1}, {5, 0}}, {},
       [](__FCBaseData* r) { return As<__FCInciOther>(r)->SaveNewInci(3); }, {3, 2}, {3, -1}},
      {"EntryDetail", Tag("edIM"),
       [] {
         // Bound to gEntry before any load, so LoadFirst, the walk and SaveNew all work under
         // kDetailEntry. The seeded record at kDetailEntry + 1 lies outside its walk.
         auto* detail = new EntryDetail(Tag("edIM"));
         detail->SetNoteEntry(&gEntry);
         return detail;
       },
       [](__FCBaseData* r, const RecordKey& k) {
         // The entry number is a 32-bit long at key offset 0, and the incident is the word at
         // offset 4, matching this case's keyOf.
         return As<__FCEntryDetail>(r)->LoadEntryInci(static_cast<uint32_t>(k[0]), static_cast<int16_t>(k[1]));
       },
       [](const __FCBaseData* r) { return RecordKey{GetRecordLong(r->GetKey(), 0), Incident(r, 4)}; },
       {{kDetailEntry, 0}, {kDetailEntry, 1}, {kDetailEntry + 1, 0}}, {{kDetailEntry, 0}, {kDetailEntry, 1}},
       [](__FCBaseData* r) { return As<__FCEntryDetail>(r)->SaveNew(); }, {kDetailEntry, 2}, {kDetailEntry, 0}},
      {"CellDetail", Tag("SDCh"),
       [] {
         // Bound to gCell, so its walk covers {2, 3, 0} and {2, 3, 1} but not {2, 4, 0}.
         auto* detail = new CellDetail(Tag("SDCh"));
         detail->SetCell(&gCell);
         return detail;
       },
       LoadCellKey, cellKey, {{2, 3, 0}, {2, 3, 1}, {2, 4, 0}}, {{2, 3, 0}, {2, 3, 1}},
       [](__FCBaseData* r) { return As<__FCCellDetail>(r)->SaveNew(); }, {2, 3, 2}, {2, 3, -1}},
      {"NoInciCellDetail", Tag("SDFL"),
       [] {
         // Also bound to gCell, but it has no incidents: its walk yields only {2, 3, 0}, and it
         // has no saveNew.
         auto* detail = new Record<__FCNoInciCellDetail>(Tag("SDFL"));
         detail->SetCell(&gCell);
         return detail;
       },
       LoadCellKey, cellKey, {{2, 3, 0}, {2, 4, 0}}, {{2, 3, 0}}, nullptr, {}, {}},
      {"NoInciDetail", 0x44034378, [] { return new Record<__FCNoInciDetail>(0x44034378); }, LoadCellKey,
       [](const __FCBaseData* r) { return RecordKey{Word(r, 0), Word(r, 2), Word(r, 4)}; },
       {{7, 1, 0}, {7, 2, 0}}, {}, nullptr, {}, {}},
      {"PrefsBase", Tag("pfgp"), [] { return new Record<__FCPrefsBase>(Tag("pfgp")); },
       [](__FCBaseData* r, const RecordKey& k) { return As<__FCPrefsBase>(r)->LoadPrefs(k[0]); }, itemKey,
       {{1}, {2}}, {{1}, {2}}, nullptr, {}, {}},
  };
}

// Parameterized over FamilyCases(). Every test starts from a host holding only that family's
// seeded records.
class Families : public HostTest, public ::testing::WithParamInterface<FamilyCase> {
 protected:
  // gEntryRecord is cleared again here because SaveNew tests write its flag long. Setting the
  // current document to 2 is what makes GetDocumentID() read 2 after a load.
  void SetUp() override {
    HostTest::SetUp();
    std::memset(gEntryRecord, 0, sizeof gEntryRecord);
    SetRecordLong(gEntryRecord, 0, kDetailEntry);
    testhost::SetCurrentDocument(2);
    // Record i gets Seeded(i), so a test can tell from the bytes alone which seeded key was
    // loaded. A failed ASSERT here aborts the test before its body runs.
    for (size_t i = 0; i < GetParam().seeded.size(); ++i) {
      ASSERT_TRUE(testhost::PutRecord(GetParam().tag, GetParam().seeded[i], Seeded(i)));
    }
  }
  // Each call builds a new record owned by the caller, so tests never share load state between
  // objects.
  std::unique_ptr<__FCBaseData> Make() const { return std::unique_ptr<__FCBaseData>(GetParam().make()); }
};

// Besides key and bytes, the test checks that the loaded size equals the buffer size and that the
// document is 2. The final check requires the last host load to carry the class version word
// shown.
TEST_P(Families, LoadsEachRecordByItsKey) {
  const FamilyCase& c = GetParam();
  for (size_t i = 0; i < c.seeded.size(); ++i) {
    auto r = Make();
    ASSERT_TRUE(c.loadAt(r.get(), c.seeded[i])) << i;
    EXPECT_EQ(c.keyOf(r.get()), c.seeded[i]);
    EXPECT_EQ(BytesOf(r.get()), Seeded(i));
    EXPECT_EQ(r->GetLoadedSize(), kRecordSize);
    EXPECT_EQ(r->GetDocumentID(), 2);
  }
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").back().version, 0x19000000u);
}

// The missing key bumps the last element of the final seeded key by 10. For example, {4} becomes
// {14} and {2, 4, 0} becomes {2, 4, 10}.
TEST_P(Families, AFailedLoadKeepsTheKeyAndLeavesNothingToSave) {
  const FamilyCase& c = GetParam();
  RecordKey missing = c.seeded.back();
  missing.back() += 10;
  auto r = Make();
  EXPECT_FALSE(c.loadAt(r.get(), missing));
  EXPECT_EQ(c.keyOf(r.get()), missing);
  EXPECT_FALSE(r->IsLoaded());

  // Both a record whose load failed and one never loaded must refuse Save and Reload. The call log
  // is cleared first, so only these four calls can count.
  auto fresh = Make();
  testhost::ClearCalls();
  for (__FCBaseData* unloaded : {r.get(), fresh.get()}) {
    EXPECT_FALSE(unloaded->Save());
    EXPECT_FALSE(unloaded->Reload());
  }
  EXPECT_TRUE(testhost::Calls().empty()) << "nothing loaded, so the host is not asked";
}

// Only the first data byte is changed, so the host copy must read 99 followed by bytes 11..15 of
// Seeded(0). The host save's fourth argument must be the buffer size.
TEST_P(Families, SaveWritesTheLoadedBytesBackUnderTheKey) {
  const FamilyCase& c = GetParam();
  auto r = Make();
  ASSERT_TRUE(c.loadAt(r.get(), c.seeded[0]));
  DataOf(r.get())[0] = 99;
  EXPECT_TRUE(r->Save());
  RecordBytes expected = Seeded(0);
  expected[0] = 99;
  EXPECT_EQ(testhost::GetRecord(c.tag, c.seeded[0]), expected);
  EXPECT_EQ(testhost::CallsOf("FX_SaveEData").back().args[3], kRecordSize);

  // Once the host refuses saves for this tag, Save must report false instead of success.
  testhost::RefuseRecordCall(RecordCall::kSave, c.tag);
  EXPECT_FALSE(r->Save());
}

// LoadFirst, then LoadNext until it fails. Each loaded key is collected and compared with the
// case's walk, which may be empty even though records exist.
TEST_P(Families, FirstAndNextWalkTheFamilysRecords) {
  const FamilyCase& c = GetParam();
  auto r = Make();
  std::vector<RecordKey> walked;
  if (r->LoadFirst()) {
    do {
      walked.push_back(c.keyOf(r.get()));
    } while (r->LoadNext());
  }
  EXPECT_EQ(walked, c.walk);
}

// A host that reports a record's whole size, or answers every load and every step with
// success: the loaded size stays the buffer's, and every walk ends.
TEST_P(Families, HostAnswersAreBoundedByTheBufferAndTheLastIncident) {
  // First half: the host record is 30 bytes longer than the buffer, padded with 0xEE, and the host
  // reports that whole size. The loaded size and the saved size must still be the buffer's.
  const FamilyCase& c = GetParam();
  RecordBytes longer = Seeded(0);
  longer.resize(kRecordSize + 30, 0xEE);
  ASSERT_TRUE(testhost::PutRecord(c.tag, c.seeded[0], longer));
  testhost::SetLoadReportsRecordSize(true);
  auto r = Make();
  ASSERT_TRUE(c.loadAt(r.get(), c.seeded[0]));
  EXPECT_EQ(r->GetLoadedSize(), kRecordSize);
  ASSERT_TRUE(r->Save());
  EXPECT_EQ(testhost::CallsOf("FX_SaveEData").back().args[3], kRecordSize);

  // Second half: after Reset, every load and step succeeds. The loop is capped just above 0x10000
  // steps, so a walk that never ends fails the EXPECT_LT rather than hanging.
  testhost::Reset();
  testhost::ForceResult("FX_LoadEData", 1);
  testhost::ForceResult("FX_NextEData", 1);
  auto walker = Make();
  size_t steps = 0;
  if (walker->LoadFirst()) {
    while (walker->LoadNext() && steps <= 0x10000) ++steps;
  }
  EXPECT_LT(steps, 0xFFFFu);
  // Only entry details have FindLastInci. With a host that reports success without advancing, the
  // last incident must stay 0.
  if (auto* detail = dynamic_cast<__FCEntryDetail*>(walker.get())) {
    EXPECT_EQ(detail->FindLastInci(), 0) << "the host never moves to a later incident";
  }
}

// Examples from the table: items 1, 2 and 4 give new item 5, and incidents {3, 0}, {3, 1} give {3,
// 2}. The created record must hold the source's bytes, and the object stays loaded.
TEST_P(Families, SaveNewWritesTheAssignedKeyBack) {
  const FamilyCase& c = GetParam();
  if (!c.saveNew) return;  // the family creates nothing
  auto r = Make();
  ASSERT_TRUE(c.loadAt(r.get(), c.seeded[0]));
  EXPECT_TRUE(c.saveNew(r.get()));
  EXPECT_EQ(c.keyOf(r.get()), c.created);
  EXPECT_EQ(testhost::GetRecord(c.tag, c.created), Seeded(0));
  EXPECT_TRUE(r->IsLoaded());

  // A second record is used so the refusal is tested from a clean load. After a refused create,
  // the key is left as refusedCreate: 0xFFFF or incident -1 for most families, but the unchanged
  // {kDetailEntry, 0} for entry details.
  auto refused = Make();
  ASSERT_TRUE(c.loadAt(refused.get(), c.seeded[0]));
  testhost::RefuseRecordCall(RecordCall::kCreate, c.tag);
  EXPECT_FALSE(c.saveNew(refused.get()));
  EXPECT_EQ(c.keyOf(refused.get()), c.refusedCreate);
}

// DeleteData removes exactly one host record but leaves the object loaded with its old bytes.
TEST_P(Families, DeleteRemovesTheRecordAndLeavesTheObjectAsItWas) {
  const FamilyCase& c = GetParam();
  auto r = Make();
  ASSERT_TRUE(c.loadAt(r.get(), c.seeded[0]));
  EXPECT_TRUE(r->DeleteData());
  EXPECT_EQ(testhost::RecordKeys(c.tag).size(), c.seeded.size() - 1);
  EXPECT_TRUE(r->IsLoaded());
  EXPECT_EQ(BytesOf(r.get()), Seeded(0));
}

// The custom tag is set before loading seeded[1], and the clone must carry it along with the key,
// the document and a copy of the bytes.
TEST_P(Families, CloneCopiesKeyTagDocumentAndData) {
  const FamilyCase& c = GetParam();
  auto r = Make();
  r->SetCustomTag(c.tag);
  ASSERT_TRUE(c.loadAt(r.get(), c.seeded[1]));
  std::unique_ptr<__FCBaseData> copy(r->Clone());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsSameClass(r.get()));
  EXPECT_EQ(c.keyOf(copy.get()), c.seeded[1]);
  EXPECT_EQ(copy->GetCustomTag(), c.tag);
  EXPECT_EQ(copy->GetDocumentID(), 2);
  EXPECT_EQ(BytesOf(copy.get()), Seeded(1));
  // The clone's data must live in its own buffer. Zeroing the original's first byte afterwards
  // must leave the clone at Seeded(1).
  EXPECT_EQ(DataOf(copy.get()), copy->GetDataPtr()) << "copied into the copy's own record";
  DataOf(r.get())[0] = 0;
  EXPECT_EQ(BytesOf(copy.get()), Seeded(1)) << "the copy has its own bytes";
}

// The host record is overwritten with Seeded(7), which is 80..85, after the load. Reload must
// return those bytes without moving the key.
TEST_P(Families, ReloadReadsTheHostAgain) {
  const FamilyCase& c = GetParam();
  auto r = Make();
  ASSERT_TRUE(c.loadAt(r.get(), c.seeded[0]));
  testhost::PutRecord(c.tag, c.seeded[0], Seeded(7));
  EXPECT_TRUE(r->Reload());
  EXPECT_EQ(BytesOf(r.get()), Seeded(7));
  EXPECT_EQ(c.keyOf(r.get()), c.seeded[0]);
}

// The record is loaded first, then the binding is reset and four host functions are marked absent.
// Every operation that needs one of them, the keyed load included, must then fail.
TEST_P(Families, WithoutTheHostFunctionsNothingLoadsOrSaves) {
  const FamilyCase& c = GetParam();
  auto r = Make();
  ASSERT_TRUE(c.loadAt(r.get(), c.seeded[0]));
  FXBindingResetForTests(&testhost::Lookup);
  for (const char* name : {"FX_LoadEData", "FX_SaveEData", "FX_DeleteEData", "FX_NextEData"}) {
    testhost::SetFunctionPresent(name, false);
  }
  EXPECT_FALSE(r->Save());
  EXPECT_FALSE(r->DeleteData());
  EXPECT_FALSE(r->LoadNext());
  EXPECT_FALSE(c.loadAt(r.get(), c.seeded[0]));
}

// Each family's own operations and failure paths.
class RecordFamily : public HostTest {
 protected:
  // Unlike Families, nothing is seeded and no current document is set; each test puts what it
  // needs.
  void SetUp() override {
    HostTest::SetUp();
    std::memset(gEntryRecord, 0, sizeof gEntryRecord);
    SetRecordLong(gEntryRecord, 0, kDetailEntry);
  }
};

// Items 0, 1 and 0xFFFE are stored. Before any load, SaveNew and SaveAs must fail without touching
// the host.
TEST_F(RecordFamily, ItemNumberedRecordsStartAtItemOneAndCreateUnderANewNumber) {
  const uint32_t tag = Tag("SOSS");
  testhost::PutRecord(tag, {0}, Seeded(0));
  testhost::PutRecord(tag, {1}, Seeded(1));
  testhost::PutRecord(tag, {0xFFFE}, Seeded(2));
  Record<__FCNoInciOther> r(tag);
  testhost::ClearCalls();
  EXPECT_FALSE(r.SaveNew());
  EXPECT_FALSE(r.SaveAs(3));
  EXPECT_TRUE(testhost::Calls().empty()) << "nothing loaded";

  // The walk skips item 0 and starts at item 1. Its next item, 0xFFFE, must come back as an
  // unsigned number.
  ASSERT_TRUE(r.LoadFirst());
  EXPECT_EQ(r.GetItemNo(), 1);
  EXPECT_EQ(BytesOf(&r), Seeded(1));
  ASSERT_TRUE(r.LoadNext());
  EXPECT_EQ(r.GetItemNo(), 0xFFFE) << "read back unsigned";

  // DeepSaveAs(9) writes the currently loaded bytes, Seeded(2), under item 9. The key word at
  // offset 2 then reads 0.
  EXPECT_TRUE(r.DeepSaveAs(9));
  EXPECT_EQ(testhost::GetRecord(tag, {9}), Seeded(2));
  EXPECT_EQ(GetRecordWord(r.GetKey(), 2), 0);

  // A refused create leaves both key words at 0xFFFF.
  testhost::RefuseRecordCall(RecordCall::kCreate, tag);
  EXPECT_FALSE(r.SaveNew());
  EXPECT_EQ(GetRecordWord(r.GetKey(), 0), 0xFFFF);
  EXPECT_EQ(GetRecordWord(r.GetKey(), 2), 0xFFFF);
}

// Deleted items leave gaps, also at item 1: the walk starts at the first item after it (item 0
// is none of the walk's).
TEST_F(RecordFamily, AWalkOfItemsStartsAfterAMissingItemOne) {
  // Each item gets Seeded(item), so after the walk the bytes identify the item last loaded.
  const uint32_t tag = Tag("SOSS");
  for (const int64_t item : {0, 3, 5}) testhost::PutRecord(tag, {item}, Seeded(static_cast<size_t>(item)));
  Record<__FCNoInciOther> r(tag);
  std::vector<uint16_t> walked;
  // With items 0, 3 and 5, the walk yields 3 and 5. When LoadNext fails, the object keeps item 5's
  // bytes.
  for (bool found = r.LoadFirst(); found; found = r.LoadNext()) walked.push_back(r.GetItemNo());
  EXPECT_EQ(walked, (std::vector<uint16_t>{3, 5}));
  EXPECT_EQ(BytesOf(&r), Seeded(5));
}

// Entry kDetailEntry has only incident 0. LoadNext must not cross to kDetailEntry + 1 and must
// leave the key at incident 0.
TEST_F(RecordFamily, EntryDetailNextPastTheLastIncidentKeepsTheKey) {
  const uint32_t tag = Tag("edIM");
  testhost::PutRecord(tag, {kDetailEntry, 0}, Seeded(0));
  testhost::PutRecord(tag, {kDetailEntry + 1, 0}, Seeded(1));
  EntryDetail r(tag);
  r.SetNoteEntry(&gEntry);
  ASSERT_TRUE(r.LoadFirst());
  EXPECT_FALSE(r.LoadNext()) << "the next record belongs to another entry";
  EXPECT_EQ(r.GetEntryNumber(), kDetailEntry);
  EXPECT_EQ(r.GetIncident(), 0);

  // An entry without a record reads as entry 0 but leaves the incident alone. With no entry at
  // all, LoadFirst fails and FindLastInci reports -1.
  FCNoteEntry withoutRecord(nullptr, nullptr, nullptr);
  r.SetNoteEntry(&withoutRecord);
  EXPECT_EQ(r.GetEntryNumber(), 0u);
  EXPECT_EQ(r.GetIncident(), 0) << "the incident is kept";
  r.SetNoteEntry(nullptr);
  EXPECT_FALSE(r.LoadFirst());
  EXPECT_EQ(r.FindLastInci(), -1);
}

// A detail whose saved size is fixed, so that it is created without a load.
class FixedEntryDetail : public EntryDetail {
 public:
  using EntryDetail::EntryDetail;
  // A fixed size lets SaveNew create a record from data written straight into the buffer, without
  // a prior load.
  uint64_t GetLoadedSize() override { return kRecordSize; }
};

// Runs once with the host writing the new key and once with the host leaving it. In both rounds
// the detail must end at incident 1 of kDetailEntry.
TEST_F(RecordFamily, EntryDetailSaveNewCreatesAnIncidentOfTheBoundEntryAndFlagsIt) {
  const uint32_t tag = Tag("edIM");
  for (const bool hostWritesKey : {true, false}) {
    testhost::Reset();
    testhost::SetCreateLeavesKey(!hostWritesKey);
    testhost::PutRecord(tag, {kDetailEntry, 0}, Seeded(0));
    testhost::PutRecord(tag, {kDetailEntry + 1, 0}, Seeded(1));
    // Cleared each round because the previous round's SaveNew set the flag.
    SetRecordLong(gEntryRecord, 8, 0);

    FixedEntryDetail r(tag);
    std::memcpy(r.GetDataPtr(), Seeded(5).data(), kRecordSize);
    testhost::ClearCalls();
    // With no entry bound, SaveNew fails before any host call.
    EXPECT_FALSE(r.SaveNew()) << "no entry bound";
    EXPECT_TRUE(testhost::Calls().empty());

    r.SetNoteEntry(&gEntry);
    ASSERT_TRUE(r.SaveNew()) << hostWritesKey;
    EXPECT_EQ(r.GetEntryNumber(), kDetailEntry);
    EXPECT_EQ(r.GetIncident(), 1) << (hostWritesKey ? "from the host" : "found after the create");
    EXPECT_EQ(testhost::GetRecord(tag, {kDetailEntry, 1}), Seeded(5));
    // The entry's long at offset 8 must hold the flag value after the create.
    EXPECT_EQ(GetRecordLong(gEntryRecord, 8), 0x00200000u) << "the entry is flagged";
    EXPECT_EQ(r.FindLastInci(), 1);
  }
}

// Walks and incident lookups hold whether the host closes up deleted incidents or not.
TEST_F(RecordFamily, EntryDetailWalksSkipIncidentsAHostLeftOut) {
  // Four incidents, 0 to 3, are stored, then 2 and 0 are deleted. The walk must yield the bytes of
  // incidents 1 and 3 in both rounds. FindLastInci is 3 when the host keeps the numbers with gaps,
  // and 1 when it closes them up into incidents 0 and 1.
  const uint32_t tag = Tag("edIM");
  for (const bool gaps : {false, true}) {
    testhost::Reset();
    testhost::SetIncidentGaps(gaps);
    for (int i = 0; i < 4; ++i) testhost::PutRecord(tag, {kDetailEntry, i}, Seeded(i));
    EntryDetail r(tag);
    r.SetNoteEntry(&gEntry);
    ASSERT_TRUE(r.LoadEntryInci(kDetailEntry, 2));
    ASSERT_TRUE(r.DeleteData());
    ASSERT_TRUE(r.LoadEntryInci(kDetailEntry, 0));
    ASSERT_TRUE(r.DeleteData());

    std::vector<RecordBytes> walked;
    if (r.LoadFirst()) {
      do {
        walked.push_back(BytesOf(&r));
      } while (r.LoadNext());
    }
    EXPECT_EQ(walked, (std::vector<RecordBytes>{Seeded(1), Seeded(3)})) << gaps;
    EXPECT_EQ(r.FindLastInci(), gaps ? 3 : 1);
  }
}

// marks must rise only on a create the host accepted. Without a bound cell, nothing loads or
// creates, and the no-incident cell detail refuses SaveNew even when bound and filled.
TEST_F(RecordFamily, CellDetailSaveNewMarksTheMeasureOnlyWhenCreated) {
  const uint32_t tag = Tag("SDCh");
  testhost::PutRecord(tag, {2, 3, 0}, Seeded(0));
  CellDetail r(tag);
  r.SetCell(&gCell);
  ASSERT_TRUE(r.LoadFirst());
  EXPECT_TRUE(r.SaveNew());
  EXPECT_EQ(r.marks, 1);
  testhost::RefuseRecordCall(RecordCall::kCreate, tag);
  EXPECT_FALSE(r.SaveNew());
  EXPECT_EQ(r.marks, 1);

  CellDetail unbound(tag);
  EXPECT_FALSE(unbound.LoadFirst());
  unbound.Fill(Seeded(1));
  EXPECT_FALSE(unbound.SaveNew());

  Record<__FCNoInciCellDetail> single(Tag("SDFL"));
  single.SetCell(&gCell);
  single.Fill(Seeded(1));
  EXPECT_FALSE(single.SaveNew());
}

// An unloaded clone keeps the key (item 5) but is not loaded. After loading item 4, the loaded
// size is the host's 8 bytes, and a clone copies all 8. Reload after the host shrinks the record
// to 2 bytes must give a 2-byte buffer.
TEST_F(RecordFamily, AVariableSizeRecordAsksTheHostForItsSize) {
  const uint32_t tag = 0x7478626C;
  testhost::PutRecord(tag, {4}, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
  testrecords::Text text;
  SetRecordWord(text.GetKey(), 0, 5);
  std::unique_ptr<__FCBaseData> unloaded(text.Clone());
  ASSERT_TRUE(unloaded);
  EXPECT_FALSE(unloaded->IsLoaded());
  EXPECT_EQ(GetRecordWord(unloaded->GetKey(), 0), 5);

  ASSERT_TRUE(text.LoadItem(4));
  EXPECT_EQ(text.GetLoadedSize(), 8u);
  std::unique_ptr<__FCBaseData> copy(text.Clone());
  EXPECT_EQ(BytesOf(copy.get()), (RecordBytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
  testhost::PutRecord(tag, {4}, {'x', 'y'});
  ASSERT_TRUE(text.Reload());
  EXPECT_EQ(BytesOf(&text), (RecordBytes{'x', 'y'})) << "a new buffer of the new size";
}

// Texts read from a record stop at the end of what was loaded, terminator or not.
TEST_F(RecordFamily, TextIsReadNoFurtherThanTheLoadedRecord) {
  // Offsets are in bytes. In UTF-16 mode reading stops at a zero unit or at the end. For example,
  // {'a', 0, 'b', 0, 'c'} gives "ab" because the lone trailing byte is not a full unit, and offset
  // 4 of a 1-byte record gives "" yet still succeeds.
  const uint32_t tag = 0x7478626C;
  struct Case {
    RecordBytes record;
    uint64_t offset;
    bool utf16;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{'a', 'b', 'c'}, 0, false, "abc"},
      {{'a', 'b', 0, 'c'}, 0, false, "ab"},
      {{'x', 'a', 'b'}, 1, false, "ab"},
      {{'a', 0, 'b', 0, 'c'}, 0, true, "ab"},
      {{'a', 0, 0, 0, 'c', 0}, 0, true, "a"},
      {{'a'}, 4, false, ""},
  };
  // Item 1 is overwritten each case and a new Text is made. Before it loads, GetRecordText must
  // fail and leave the output string as it was.
  for (const Case& c : cases) {
    testhost::PutRecord(tag, {1}, c.record);
    testrecords::Text text;
    FCString out("unchanged");
    EXPECT_FALSE(text.GetRecordText(0, false, &out));
    EXPECT_STREQ(out.GetCStr(), "unchanged");
    ASSERT_TRUE(text.LoadItem(1));
    EXPECT_TRUE(text.GetRecordText(c.offset, c.utf16, &out));
    EXPECT_STREQ(out.GetCStr(), c.expected);
  }
}

// The two records differ in tag and data yet count as the same class. A null pointer or another
// family does not, and ClassID reads 0.
TEST_F(RecordFamily, SameClassIsTheSameClassNameWhateverTheData) {
  Record<__FCNoInciOther> a(Tag("SOSS")), b(Tag("SOMS"));
  b.Fill(Seeded(3));
  CellDetail other(Tag("SDCh"));
  EXPECT_TRUE(a.IsSameClass(&b));
  EXPECT_FALSE(a.IsSameClass(nullptr));
  EXPECT_FALSE(a.IsSameClass(&other));
  EXPECT_EQ(a.ClassID(), 0);
}

// Older overrides only the version word. The results of the last four calls are ignored; each host
// call just has to be made and carry 0x0F000000.
TEST_F(RecordFamily, TheClassVersionWordGoesWithEveryRecordCall) {
  struct Older : Record<__FCNoInciOther> {
    using Record::Record;
    uint32_t GetEDataVersion() override { return 0x0F000000; }
  };
  testhost::PutRecord(Tag("SOSS"), {1}, Seeded(0));
  Older r(Tag("SOSS"));
  ASSERT_TRUE(r.LoadFirst());
  r.Save();
  r.LoadNext();
  r.SaveNew();
  r.DeleteData();
  for (const char* name : {"FX_LoadEData", "FX_SaveEData", "FX_NextEData", "FX_CreateEData", "FX_DeleteEData"}) {
    ASSERT_FALSE(testhost::CallsOf(name).empty()) << name;
    EXPECT_EQ(testhost::CallsOf(name).back().version, 0x0F000000u) << name;
  }
}

// Without XML support the two XML operations are absent; the others keep their order.
template <typename T, typename = void>
struct HasXML : std::false_type {};
// Chosen only when both member pointers form, so HasXML is true exactly when SaveToXML and
// LoadFromXML both exist.
template <typename T>
struct HasXML<T, std::void_t<decltype(&T::SaveToXML), decltype(&T::LoadFromXML)>> : std::true_type {};
// Each class must have the two XML methods when QV_WITH_XML is nonzero, and must lack them when it
// is zero.
static_assert(HasXML<__FCBaseData>::value == (QV_WITH_XML != 0));
static_assert(HasXML<FCNoteEntry>::value == (QV_WITH_XML != 0));

// Names each instance after its case, so results read Record/Families.<test>/NoInciOther and so
// on.
INSTANTIATE_TEST_SUITE_P(Record, Families, ::testing::ValuesIn(FamilyCases()),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) { return info.param.name; });

}  // namespace
