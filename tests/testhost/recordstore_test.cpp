// The test host's record store, through the framework's binding as plug-ins reach it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fcbytes.h"
#include "hostfixture.h"
#include "testhost/records.h"

namespace {

using testhost::RecordBytes;
using testhost::RecordKey;
using testhost::Tag;

// Builds the 8-byte key buffer the FX record calls read and rewrite, and reads it back. Words are
// 16 bits and longs 32 bits, stored by the fcbytes helpers.
struct Key {
  // Zeroed, so any word not set is 0.
  unsigned char bytes[8] = {};
  // Returns itself so that setters chain, as in Key().Word(0, 3).Word(2, 0xFFFF).
  Key& Word(int offset, int value) {
    SetRecordWord(bytes, offset, static_cast<uint16_t>(value));
    return *this;
  }
  Key& Long(int offset, int64_t value) {
    // Truncates to 32 bits, so 0x1FFFF keeps its high word across the two key words.
    SetRecordLong(bytes, offset, static_cast<uint32_t>(value));
    return *this;
  }
  int64_t WordAt(int offset) const { return GetRecordWord(bytes, offset); }
  // Reads the word as signed: 0xFFFF comes back as -1, as in a key that a create left as given.
  int64_t IncidentAt(int offset) const { return static_cast<int16_t>(WordAt(offset)); }
  int64_t LongAt(int offset) const { return GetRecordLong(bytes, offset); }
};

// The six-byte payload shared by the tests; the calls below pass its size, 6, along with it.
const RecordBytes kBytes = {1, 2, 3, 4, 5, 6};
// The FX calls take a non-const pointer, so the shared constant is passed through this cast.
uint8_t* Data(const RecordBytes& bytes) { return const_cast<uint8_t*>(bytes.data()); }

// Each reader below turns the key buffer back into a RecordKey for one layout: plain words where
// the field is unsigned, IncidentAt where the field is an incident, and LongAt at offset 0 where
// the entry is 32 bits.
RecordKey ItemOf(const Key& k) { return {k.WordAt(0)}; }
RecordKey ItemIncidentOf(const Key& k) { return {k.WordAt(0), k.IncidentAt(2)}; }
RecordKey EntryIncidentOf(const Key& k) { return {k.LongAt(0), k.IncidentAt(4)}; }
RecordKey CellIncidentOf(const Key& k) { return {k.WordAt(0), k.WordAt(2), k.IncidentAt(4)}; }
RecordKey CentreOf(const Key& k) { return {k.WordAt(0), k.WordAt(2), k.WordAt(4)}; }

using RecordStore = HostTest;

// Each layout orders the records of its tag for FX_NextEData and decides which key word a
// create assigns.
TEST_F(RecordStore, EachKeyLayoutOrdersItsTagAndAssignsItsOwnWord) {
  // A tag with its key layout, the reader for that layout, the seeded keys in the order
  // FX_NextEData must visit them, the key handed to FX_CreateEData with 0xFFFF in each word to be
  // assigned, and the key expected after it.
  struct Case {
    const char* what;
    uint32_t tag;
    RecordKey (*read)(const Key&);
    std::vector<RecordKey> seeded;  // in walking order
    Key create;
    RecordKey created;
  };
  // Worked values: seeds 1, 2 and 5 give a new item 6. Among {8,1,0}, {8,2,0} and {8,5,1}, only
  // the first two share the third word 0, so the new centre is 3. Item 0xFFFE is left out, so the
  // options 1 and 4 give 5.
  const std::vector<Case> cases = {
      {"item", Tag("SOMS"), ItemOf, {{1}, {2}, {5}}, Key().Word(0, 0xFFFF).Word(2, 0xFFFF), {6}},
      {"item, incident", Tag("SODY"), ItemIncidentOf, {{3, 0}, {3, 1}, {4, 0}}, Key().Word(0, 3).Word(2, 0xFFFF),
       {3, 2}},
      // Entry numbers are 32 bits: 0x1FFFF comes after 0x10000 and keeps its high word.
      {"entry, incident", Tag("edIM"), EntryIncidentOf, {{0x10000, 0}, {0x1FFFF, 0}, {0x1FFFF, 1}},
       Key().Long(0, 0x1FFFF).Word(4, 0xFFFF), {0x1FFFF, 2}},
      {"staff, measure, incident", Tag("SDCh"), CellIncidentOf, {{1, 2, 0}, {1, 2, 1}, {2, 1, 0}},
       Key().Word(0, 1).Word(2, 2).Word(4, 0xFFFF), {1, 2, 2}},
      {"a new cell starts at incident 0", Tag("SDCh"), CellIncidentOf, {{1, 2, 0}},
       Key().Word(0, 9).Word(2, 9).Word(4, 0xFFFF), {9, 9, 0}},
      {"centre shapes count from 1", 0x44034378, CentreOf, {{7, 1, 0}, {7, 2, 0}},
       Key().Word(0, 8).Word(2, 0xFFFF), {8, 1, 0}},
      // The highest number counts only among records that share the owner's other words.
      {"a centre after the owner's last of the same word", 0x44034378, CentreOf, {{8, 1, 0}, {8, 2, 0}, {8, 5, 1}},
       Key().Word(0, 8).Word(2, 0xFFFF), {8, 3, 0}},
      // Option records are numbered items: (-1, -1) asks for a new one; item -2 is reserved.
      {"a new option item", Tag("otTU"), ItemIncidentOf, {{1, 0}, {1, 1}, {4, 0}, {0xFFFE, 0}},
       Key().Word(0, 0xFFFF).Word(2, 0xFFFF), {5, 0}},
      {"the first option item", Tag("otSS"), ItemIncidentOf, {{0xFFFE, 0}}, Key().Word(0, 0xFFFF).Word(2, 0xFFFF),
       {1, 0}},
      {"a measure's expressions take incidents", Tag("SODY"), ItemIncidentOf, {{0xFFFF, 0}},
       Key().Word(0, 0xFFFF).Word(2, 0xFFFF), {0xFFFF, 1}},
  };
  for (const Case& c : cases) {
    // Clears the store before each case, so one case's seeds never show up in another's walk.
    testhost::Reset();
    for (const RecordKey& key : c.seeded) ASSERT_TRUE(testhost::PutRecord(c.tag, key, kBytes)) << c.what;

    // The walk starts from an all-zero key; each FX_NextEData rewrites it to the next record's key
    // and answers 0 past the last. The null data and size pointers walk keys alone. Item 0xFFFE
    // comes after item 4.
    Key walk;
    std::vector<RecordKey> walked;
    while (FX_NextEData(c.tag, walk.bytes, nullptr, nullptr, 0x19000000)) walked.push_back(c.read(walk));
    EXPECT_EQ(walked, c.seeded) << c.what;

    // The create rewrites its key in place, so a copy is handed over and the assigned key is read
    // back from it.
    Key key = c.create;
    ASSERT_EQ(FX_CreateEData(c.tag, key.bytes, Data(kBytes), 6, 0x19000000), 1) << c.what;
    EXPECT_EQ(c.read(key), c.created) << c.what;
    // The record must sit under the assigned key with exactly the six bytes given.
    EXPECT_EQ(testhost::GetRecord(c.tag, c.created), kBytes) << c.what;
  }
}

// With no otTU records, each create with (-1, -1) takes the next item, 1 then 2, each at incident
// 0, and the store then holds those two keys alone.
TEST_F(RecordStore, EachOptionCreateGetsANewItem) {
  std::vector<RecordKey> created;
  for (int i = 0; i < 2; ++i) {
    Key key = Key().Word(0, 0xFFFF).Word(2, 0xFFFF);
    ASSERT_EQ(FX_CreateEData(Tag("otTU"), key.bytes, Data(kBytes), 6, 0x19000000), 1);
    created.push_back(ItemIncidentOf(key));
  }
  EXPECT_EQ(created, (std::vector<RecordKey>{{1, 0}, {2, 0}}));
  EXPECT_EQ(testhost::RecordKeys(Tag("otTU")), created);
}

TEST_F(RecordStore, RecordsAreOpaqueBytesOfTheSavedSize) {
  const uint32_t tag = Tag("SOSS");
  Key key = Key().Word(0, 4);
  // A save under a key that has no record creates one and answers 1.
  EXPECT_EQ(FX_SaveEData(tag, key.bytes, Data(kBytes), 6, 0x19000000), 1) << "a save creates";

  // A null buffer with size 0 asks only for the record's size, which comes back through size.
  uint32_t size = 0;
  EXPECT_EQ(FX_LoadEData(tag, key.bytes, nullptr, &size, 0x19000000), 1);
  EXPECT_EQ(size, 6u) << "a null buffer asks for the size";

  unsigned char buffer[10];
  // Filled with 0xEE so that a write past the record's six bytes would show at buffer[6].
  std::memset(buffer, 0xEE, sizeof buffer);
  size = sizeof buffer;
  EXPECT_EQ(FX_LoadEData(tag, key.bytes, buffer, &size, 0x19000000), 1);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(RecordBytes(buffer, buffer + 6), kBytes);
  EXPECT_EQ(buffer[6], 0xEE);

  // A buffer of 4 bytes, smaller than the record: the load still answers 1 and reports the 4 bytes
  // it fills.
  size = 4;
  EXPECT_EQ(FX_LoadEData(tag, key.bytes, buffer, &size, 0x19000000), 1);
  EXPECT_EQ(size, 4u) << "no more than the buffer holds";

  Key missing = Key().Word(0, 5);
  // Item 5 was never saved, so both load and delete answer 0.
  EXPECT_EQ(FX_LoadEData(tag, missing.bytes, buffer, &size, 0x19000000), 0);
  EXPECT_EQ(FX_DeleteEData(tag, missing.bytes, 0x19000000), 0);
  // Item 4 is the tag's last record: the walk answers 0 and leaves the key at 4, as the next line
  // checks.
  EXPECT_EQ(FX_NextEData(tag, key.bytes, nullptr, nullptr, 0x19000000), 0) << "nothing after item 4";
  EXPECT_EQ(key.WordAt(0), 4);
  EXPECT_EQ(FX_DeleteEData(tag, key.bytes, 0x19000000), 1);
  EXPECT_FALSE(testhost::GetRecord(tag, {4}));

  // A tag the store has no key layout for is refused, so the save answers 0.
  EXPECT_EQ(FX_SaveEData(Tag("QQQQ"), key.bytes, Data(kBytes), 6, 0x19000000), 0) << "a tag without a layout";
  // SOSS keys have one field; PutRecord refuses a key with two.
  EXPECT_FALSE(testhost::PutRecord(tag, {1, 2}, kBytes)) << "too many key fields";
}

TEST_F(RecordStore, EachDocumentKeepsItsOwnRecords) {
  const uint32_t tag = Tag("SOMS");
  // Put while document 1 is current; document 2 must not see it, and switching back must find it
  // again.
  testhost::PutRecord(tag, {1}, kBytes);
  testhost::SetCurrentDocument(2);
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 2);
  Key key = Key().Word(0, 1);
  uint32_t size = 0;
  EXPECT_EQ(FX_LoadEData(tag, key.bytes, nullptr, &size, 0x19000000), 0);
  EXPECT_TRUE(testhost::RecordKeys(tag).empty());
  testhost::SetCurrentDocument(1);
  EXPECT_EQ(FX_LoadEData(tag, key.bytes, nullptr, &size, 0x19000000), 1);
}

// Deleting an incident moves the later ones down, unless the host leaves gaps.
TEST_F(RecordStore, DeletingAnIncidentClosesUpOrLeavesAGap) {
  // edIM keys are a 32-bit entry and an incident; entry 70000 does not fit in 16 bits, so the long
  // field is used. The loop runs the same deletion with and without gaps.
  const uint32_t tag = Tag("edIM");
  for (const bool gaps : {false, true}) {
    testhost::Reset();
    testhost::SetIncidentGaps(gaps);
    // Incidents 0 to 3 each hold one byte equal to their incident, so moved records can be told
    // apart. Entry 70001 must stay put whatever entry 70000 does.
    for (int i = 0; i < 4; ++i) testhost::PutRecord(tag, {70000, i}, {static_cast<uint8_t>(i)});
    testhost::PutRecord(tag, {70001, 0}, {9});
    // Deletes incident 1 of entry 70000.
    Key key = Key().Long(0, 70000).Word(4, 1);
    ASSERT_EQ(FX_DeleteEData(tag, key.bytes, 0x19000000), 1);
    if (gaps) {
      EXPECT_EQ(testhost::RecordKeys(tag), (std::vector<RecordKey>{{70000, 0}, {70000, 2}, {70000, 3}, {70001, 0}}));
    } else {
      EXPECT_EQ(testhost::RecordKeys(tag), (std::vector<RecordKey>{{70000, 0}, {70000, 1}, {70000, 2}, {70001, 0}}));
      // Closing up moved old incidents 2 and 3 down to 1 and 2, as their bytes show.
      EXPECT_EQ(testhost::GetRecord(tag, {70000, 1}), RecordBytes{2});
      EXPECT_EQ(testhost::GetRecord(tag, {70000, 2}), RecordBytes{3});
    }
    Key create = Key().Long(0, 70000).Word(4, 0xFFFF);
    ASSERT_EQ(FX_CreateEData(tag, create.bytes, Data(kBytes), 6, 0x19000000), 1);
    // A create takes the highest incident plus one: 3 + 1 = 4 with gaps, 2 + 1 = 3 after closing
    // up.
    EXPECT_EQ(EntryIncidentOf(create), (RecordKey{70000, gaps ? 4 : 3})) << "after the highest incident";
  }
}

TEST_F(RecordStore, RefusedCallsAndAKeyLeftAsGiven) {
  const uint32_t tag = Tag("SODY");
  testhost::PutRecord(tag, {1, 0}, kBytes);
  // Save and delete are refused for SODY alone: both answer 0 and leave the record, while a save
  // under SOMS still goes through and creates SOMS item 1.
  testhost::RefuseRecordCall(testhost::RecordCall::kSave, tag);
  testhost::RefuseRecordCall(testhost::RecordCall::kDelete, tag);
  Key key = Key().Word(0, 1);
  const RecordBytes other = {7};
  EXPECT_EQ(FX_SaveEData(tag, key.bytes, Data(other), 1, 0x19000000), 0);
  EXPECT_EQ(FX_DeleteEData(tag, key.bytes, 0x19000000), 0);
  EXPECT_EQ(testhost::GetRecord(tag, {1, 0}), kBytes);
  EXPECT_EQ(FX_SaveEData(Tag("SOMS"), key.bytes, Data(other), 1, 0x19000000), 1) << "other tags are kept";

  // The create still stores its record at the next incident, {1, 1}, but leaves the caller's key
  // bytes as they were, so the incident reads -1.
  testhost::SetCreateLeavesKey(true);
  Key create = Key().Word(0, 1).Word(2, 0xFFFF);
  EXPECT_EQ(FX_CreateEData(tag, create.bytes, Data(other), 1, 0x19000000), 1);
  EXPECT_EQ(ItemIncidentOf(create), (RecordKey{1, -1}));
  EXPECT_EQ(testhost::GetRecord(tag, {1, 1}), other);
  testhost::RefuseRecordCall(testhost::RecordCall::kCreate, tag);
  // Creates refused as well: the answer is 0 and the tag keeps its two records, {1, 0} and {1, 1}.
  EXPECT_EQ(FX_CreateEData(tag, create.bytes, Data(other), 1, 0x19000000), 0);
  EXPECT_EQ(testhost::RecordKeys(tag).size(), 2u);

  // Refused for every tag: saves, and saves under a new key, change nothing anywhere.
  testhost::RefuseRecordCall(testhost::RecordCall::kSave);
  EXPECT_EQ(FX_SaveEData(Tag("SOMS"), key.bytes, Data(kBytes), 1, 0x19000000), 0);
  EXPECT_EQ(testhost::GetRecord(Tag("SOMS"), {1}), other);
  Key fresh = Key().Word(0, 9);
  EXPECT_EQ(FX_SaveEData(Tag("SOMS"), fresh.bytes, Data(other), 1, 0x19000000), 0);
  EXPECT_FALSE(testhost::GetRecord(Tag("SOMS"), {9}));
  // A save refusal does not reach creates.
  EXPECT_EQ(FX_CreateEData(Tag("SOMS"), fresh.bytes, Data(other), 1, 0x19000000), 1) << "creates are kept";
}

// FINALE.EXE run --refuse place=N: the N-th write alone answers 0 and changes nothing, whatever
// its kind; a load is no write, and a write is counted whatever it answers.
TEST_F(RecordStore, TheWriteAtAPlaceAloneIsRefused) {
  const uint32_t tag = Tag("SODY");
  testhost::PutRecord(tag, {1, 0}, kBytes);
  // The numbering the assertions use starts with the first FX call after this one; the seed above
  // is not among them.
  testhost::RefuseWriteAt(3);
  Key key = Key().Word(0, 1);
  Key missing = Key().Word(0, 9);
  const RecordBytes other = {7};
  uint8_t data[8] = {};
  uint32_t size = sizeof data;
  EXPECT_EQ(FX_LoadEData(tag, key.bytes, data, &size, 0x19000000), 1) << "a load is no write";
  // Deleting a missing key fails of itself, yet it is counted as write 1.
  EXPECT_EQ(FX_DeleteEData(tag, missing.bytes, 0x19000000), 0) << "write 1 fails of itself";
  EXPECT_EQ(FX_SaveEData(tag, key.bytes, Data(other), 1, 0x19000000), 1) << "write 2";
  EXPECT_EQ(FX_DeleteEData(tag, key.bytes, 0x19000000), 0) << "write 3 is refused";
  // Write 3 was refused, so the record still holds the bytes that write 2 saved.
  EXPECT_EQ(testhost::GetRecord(tag, {1, 0}), other);
  EXPECT_EQ(FX_DeleteEData(tag, key.bytes, 0x19000000), 1) << "write 4 goes through";
  EXPECT_FALSE(testhost::GetRecord(tag, {1, 0}));
  // IsWriteCall judges entry names: a save is a write, a load is not.
  EXPECT_TRUE(testhost::IsWriteCall("FX_SaveTGF"));
  EXPECT_FALSE(testhost::IsWriteCall("FX_LoadEData"));
}

// Cancelling a block puts back what changed since it opened; ending it hands its changes to
// the block around it.
TEST_F(RecordStore, EditBlocksNestAndCancelPutsRecordsBack) {
  const uint32_t tag = Tag("SODY");
  // Item 1 gets incidents 0, 1 and 2, each holding its own index as one byte.
  for (int i = 0; i < 3; ++i) testhost::PutRecord(tag, {1, i}, {static_cast<uint8_t>(i)});
  const testhost::RecordSnapshot before = testhost::SnapshotRecords();
  const RecordBytes changed = {42};

  // In the outer block, incident 0 is overwritten with 42; afterOuter records that state.
  FX_StartFinaleEdit("outer");
  Key first = Key().Word(0, 1);
  FX_SaveEData(tag, first.bytes, Data(changed), 1, 0x19000000);
  const testhost::RecordSnapshot afterOuter = testhost::SnapshotRecords();

  FX_StartFinaleEdit("inner");
  // In the inner block, the delete moves incidents down and the create gives item 2 incident 0.
  // Cancelling the inner block must bring back exactly afterOuter.
  FX_DeleteEData(tag, first.bytes, 0x19000000);  // the later incidents move down
  Key create = Key().Word(0, 2).Word(2, 0xFFFF);
  FX_CreateEData(tag, create.bytes, Data(changed), 1, 0x19000000);
  FX_CancelFinaleEdit();
  EXPECT_EQ(testhost::SnapshotRecords(), afterOuter);

  FX_StartFinaleEdit("inner again");
  FX_DeleteEData(tag, first.bytes, 0x19000000);
  // Ending the inner block keeps its delete, but only inside the outer block: cancelling the outer
  // block undoes it with the rest, back to before.
  FX_EndFinaleEdit();
  EXPECT_NE(testhost::SnapshotRecords(), afterOuter) << "an ended block keeps its changes";
  FX_CancelFinaleEdit();
  EXPECT_EQ(testhost::SnapshotRecords(), before) << "until the block around it is cancelled";
  // Every block started is named here in order, cancelled or ended.
  EXPECT_EQ(testhost::EditBlockNames(), (std::vector<std::string>{"outer", "inner", "inner again"}));

  // Ended at the top level, the delete stands: three incidents less one leaves two.
  FX_StartFinaleEdit("kept");
  FX_DeleteEData(tag, first.bytes, 0x19000000);
  FX_EndFinaleEdit();
  EXPECT_EQ(testhost::RecordKeys(tag).size(), 2u);
}

}  // namespace
