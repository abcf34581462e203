// Key and time signatures: key-code decoding, plain and composite beat arithmetic, and the
// composite beat groups packed, unpacked and saved.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fckeysignature.h"
#include "fcstring.h"
#include "fctimesignature.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/records.h"
#include "testrecords.h"

namespace {

using testrecords::StoredRecord;

using testhost::RecordBytes;
using testhost::RecordKey;
using testhost::Tag;

// One row per key code: the code given to SetKeyCode and the answer each query should return.
// Codes that are not standard keys expect -1 for sharps, flats and tonic.
struct KeyCase {
  uint16_t code;
  bool standard, major, minor;
  int32_t sharps, flats, tonic;
};

// The rows follow the layout the naming test below builds. The low byte holds a signed count, so
// 0xFD is -3 and gives three flats, and 0x100 marks minor. Tonic letters count from A as 0, so C
// is 2 and B is 1.
TEST(FCKeySignature, DecodesTheKeyCode) {
  const KeyCase cases[] = {
      {0x0000, true, true, false, 0, 0, 2},     // C major
      {0x00FD, true, true, false, 0, 3, 4},     // E-flat major
      {0x00FF, true, true, false, 0, 1, 5},     // F major
      {0x00F9, true, true, false, 0, 7, 2},     // C-flat major
      {0x0007, true, true, false, 7, 0, 2},     // C-sharp major
      {0x0102, true, false, true, 2, 0, 1},     // B minor
      {0x0101, true, false, true, 1, 0, 4},     // E minor
      {0x01FC, true, false, true, 0, 4, 5},     // F minor
      {0x0200, false, false, false, -1, -1, -1},
      {0x4000, false, false, false, -1, -1, -1},
  };
  for (const KeyCase& c : cases) {
    FCKeySignature key;
    key.SetKeyCode(c.code);
    // GetKey hands back the whole code unchanged, even for the two codes that are no standard key.
    EXPECT_EQ(key.GetKey(), c.code) << std::hex << c.code;
    EXPECT_EQ(key.IsStandardKey(), c.standard) << std::hex << c.code;
    EXPECT_EQ(key.IsMajorKey(), c.major) << std::hex << c.code;
    EXPECT_EQ(key.IsMinorKey(), c.minor) << std::hex << c.code;
    EXPECT_EQ(key.CalcSharps(), c.sharps) << std::hex << c.code;
    EXPECT_EQ(key.CalcFlats(), c.flats) << std::hex << c.code;
    EXPECT_EQ(key.CalcTonicLetter(), c.tonic) << std::hex << c.code;
  }
}

TEST(FCKeySignature, IdenticalKeysAndCopies) {
  FCKeySignature eFlat, cMinor, copy;
  eFlat.SetKeyCode(0xFD);
  cMinor.SetKeyCode(0x1FD);
  // CopyDataFrom takes over the key code, so the copy then compares identical to its source.
  copy.CopyDataFrom(&eFlat);
  EXPECT_EQ(copy.GetKeyCode(), 0xFD);
  EXPECT_TRUE(copy.IsIdentical(&eFlat));
  EXPECT_FALSE(cMinor.IsIdentical(&eFlat)) << "same signature, other mode";
  // Comparing against a null signature gives false.
  EXPECT_FALSE(eFlat.IsIdentical(nullptr));
  EXPECT_EQ(eFlat.ClassID(), 46);
  // The key signature is expected to carry no record tag of its own, and LoadFirst to find nothing
  // to load.
  EXPECT_EQ(eFlat.GetEDataTag(), 0u);
  EXPECT_FALSE(eFlat.LoadFirst());
}

// Every standard key by its count of sharps (positive) or flats, major and minor.
TEST(FCKeySignature, NamesEveryStandardKey) {
  // Each row gives a signed count of sharps or flats and the names expected for the major and the
  // minor key with that count.
  struct KeyNameRow {
    int count;
    const char* major;
    const char* minor;
  };
  const KeyNameRow rows[] = {
      {-7, "C flat major", "a flat minor"}, {-6, "G flat major", "e flat minor"},
      {-5, "D flat major", "b flat minor"}, {-4, "A flat major", "f minor"},
      {-3, "E flat major", "c minor"},      {-2, "B flat major", "g minor"},
      {-1, "F major", "d minor"},           {0, "C major", "a minor"},
      {1, "G major", "e minor"},            {2, "D major", "b minor"},
      {3, "A major", "f sharp minor"},      {4, "E major", "c sharp minor"},
      {5, "B major", "g sharp minor"},      {6, "F sharp major", "d sharp minor"},
      {7, "C sharp major", "a sharp minor"},
  };
  for (const KeyNameRow& row : rows) {
    FCKeySignature key;
    FCString name;
    // The cast keeps the count's low byte: -3 becomes 0xFD, the E-flat code from the decoding
    // table above.
    key.SetKeyCode(static_cast<uint8_t>(row.count));
    key.GetKeyName(&name);
    EXPECT_EQ(std::string(name.GetCStr()), row.major) << row.count;
    // Casting to uint8_t before the OR keeps a negative count out of the high byte. -3 gives
    // 0x1FD, whereas the int -3 | 0x100 stays -3 and would become 0xFFFD.
    key.SetKeyCode(static_cast<uint16_t>(0x100 | static_cast<uint8_t>(row.count)));
    key.GetKeyName(&name);
    EXPECT_EQ(std::string(name.GetCStr()), row.minor) << row.count;
  }
  // Keys of another kind have no name; the text given is replaced.
  for (uint16_t code : {0x0200, 0x4000}) {
    FCKeySignature key;
    FCString name;
    // The string starts non-empty so the test shows that GetKeyName clears it rather than leaving
    // the earlier text.
    name.SetCStr("old");
    key.SetKeyCode(code);
    key.GetKeyName(&name);
    EXPECT_EQ(std::string(name.GetCStr()), "") << std::hex << code;
  }
}

TEST(FCTimeSignature, ANewSignatureIsFourBeatsOf1024) {
  FCTimeSignature signature;
  uint32_t words;
  // The first two 16-bit words are read as one 32-bit value. 0x04000004 holds 0x0004 in the low
  // half and 0x0400, which is 1024, in the high half: the two numbers the test name gives.
  std::memcpy(&words, signature.GetDataPtr(), 4);
  EXPECT_EQ(words, 0x04000004u);
  EXPECT_FALSE(signature.GetCompositeTop());
  EXPECT_FALSE(signature.GetCompositeBottom());
  EXPECT_EQ(signature.GetFifthField(), 0);
  EXPECT_EQ(signature.GetDataSize(), 7u);
}

// position -> expected answers of the four beat operations.
struct BeatCase {
  int32_t position;
  bool start;
  // index is -1 for any position that is no beat start. next is the first beat start after the
  // position, or the position itself when no beat starts after it: in 6/8, 1537 gives 1537.
  int32_t index, beatStart, next;
};

// Runs the four beat queries on one signature for every row and tags each failure with its
// position.
void ExpectBeats(FCTimeSignature& signature, const std::vector<BeatCase>& cases) {
  for (const BeatCase& c : cases) {
    EXPECT_EQ(signature.IsBeatStart(c.position), c.start) << c.position;
    EXPECT_EQ(signature.GetBeatIndex(c.position), c.index) << c.position;
    EXPECT_EQ(signature.GetBeatStart(c.position), c.beatStart) << c.position;
    EXPECT_EQ(signature.GetNextBeatStart(c.position), c.next) << c.position;
  }
}

TEST(FCTimeSignature, PlainBeats) {
  FCTimeSignature sixEight;  // 2 beats of a dotted quarter
  sixEight.SetBeats(2);
  sixEight.SetBeatDuration(1536);
  // Beats start at 0 and 1536. Position 0 is followed by 1536, while 1536 and later positions have
  // no beat after them and so return themselves from GetNextBeatStart.
  ExpectBeats(sixEight, {{0, true, 0, 0, 1536},
                         {100, false, -1, 0, 1536},
                         {1536, true, 1, 0, 1536},
                         {1537, false, -1, 1536, 1537},
                         {2000, false, -1, 1536, 2000}});
  EXPECT_EQ(sixEight.CountBeats(), 2);
}

TEST(FCTimeSignature, ABeatWithoutDurationGivesNoBeats) {
  // A zero or negative beat length gives no beat start at all, not even at 0, and GetNextBeatStart
  // returns each position unchanged.
  for (int16_t duration : {0, -512}) {
    FCTimeSignature signature;
    signature.SetBeatDuration(duration);
    ExpectBeats(signature, {{0, false, -1, 0, 0}, {700, false, -1, 0, 700}});
    EXPECT_EQ(signature.CountBeats(), 0) << duration;
  }
}

class CompositeSignature : public HostTest {};

TEST_F(CompositeSignature, BeatsFollowTheGroups) {
  // (2+3)/8: one top group of 2 and 3 beats, a bottom group of eighths.
  scorebuilder::PutTopGroup(7, {2, 3});
  scorebuilder::PutBottomGroup(8, {512});
  FCTimeSignature signature;
  // With the composite flags set, the beat count and beat duration fields hold item numbers: 7 and
  // 8 name the records put above, not a count of 7 and a length of 8.
  signature.SetBeats(7);
  signature.SetBeatDuration(8);
  signature.SetCompositeTop(true);
  signature.SetCompositeBottom(true);
  // Each count in the top group makes one beat of count × unit: 2 × 512 = 1024 and 3 × 512 = 1536.
  // Beats therefore start at 0 and 1024, the measure ends at 2560, and positions from 2560 on give
  // a beat start of 0.
  ExpectBeats(signature, {{0, true, 0, 0, 1024},
                          {500, false, -1, 0, 1024},
                          {1024, true, 1, 1024, 1024},
                          {1500, false, -1, 1024, 1500},
                          {2560, false, -1, 0, 2560},
                          {2600, false, -1, 0, 2600}});
  // The two counts of the single top group make two beats.
  EXPECT_EQ(signature.CountBeats(), 2);

  // The same top over a plain bottom of quarters: beats of 2048 and 3072.
  signature.SetCompositeBottom(false);
  // With the bottom no longer composite, 1024 is read as the unit itself rather than as an item
  // number.
  signature.SetBeatDuration(1024);
  ExpectBeats(signature, {{2048, true, 1, 2048, 2048}, {1000, false, -1, 0, 2048}});
}

TEST_F(CompositeSignature, SeveralGroupsTakeTheirOwnBottomGroup) {
  // (3/8 + 2/4): groups (3) and (2) over bottom groups (512) and (1024).
  scorebuilder::PutTopGroup(1, {3});
  // The last argument gives the incident, so item 1 gets a second top group and item 2 a second
  // bottom group.
  scorebuilder::PutTopGroup(1, {2}, 1);
  scorebuilder::PutBottomGroup(2, {512});
  scorebuilder::PutBottomGroup(2, {1024}, 1);
  FCTimeSignature signature;
  signature.SetBeats(1);
  signature.SetBeatDuration(2);
  signature.SetCompositeTop(true);
  signature.SetCompositeBottom(true);
  // Top group 0 takes bottom group 0 and group 1 takes group 1: 3 × 512 = 1536, then 2 × 1024 =
  // 2048. The second beat thus runs from 1536 to 3584, and both 2000 and 3000 fall inside it.
  ExpectBeats(signature, {{1536, true, 1, 1536, 1536},
                          {2000, false, -1, 1536, 2000},
                          {3000, false, -1, 1536, 3000},
                          {0, true, 0, 0, 1536}});
  EXPECT_EQ(signature.CountBeats(), 2);
}

TEST_F(CompositeSignature, AGroupWithoutDurationLosesOnlyItsOwnBeats) {
  // Groups (2) (-3) (1) over bottom groups (512) (512) (1024): the middle group has no time.
  scorebuilder::PutTopGroup(3, {2});
  scorebuilder::PutTopGroup(3, {-3}, 1);
  scorebuilder::PutTopGroup(3, {1}, 2);
  scorebuilder::PutBottomGroup(4, {512});
  scorebuilder::PutBottomGroup(4, {512}, 1);
  scorebuilder::PutBottomGroup(4, {1024}, 2);
  FCTimeSignature signature;
  signature.SetBeats(3);
  signature.SetBeatDuration(4);
  signature.SetCompositeTop(true);
  signature.SetCompositeBottom(true);
  // The negative count gives the middle group no time, so the third group's beat of 1 × 1024
  // starts at 1024, straight after the first group's 2 × 512.
  ExpectBeats(signature, {{0, true, 0, 0, 1024}, {1024, true, 1, 1024, 1024}, {1500, false, -1, 1024, 1500}});
  EXPECT_EQ(signature.CountBeats(), 2);
}

TEST_F(CompositeSignature, MissingOrTimelessGroupsGiveNoBeats) {
  FCTimeSignature missing;  // no records for item 4
  missing.SetBeats(4);
  missing.SetCompositeTop(true);
  ExpectBeats(missing, {{0, false, -1, 0, 0}, {300, false, -1, 0, 300}});
  EXPECT_EQ(missing.CountBeats(), 0);

  scorebuilder::PutTopGroup(5, {2, 3});
  FCTimeSignature timeless;  // plain bottom of 0
  timeless.SetBeats(5);
  // The counts exist, but every beat is count × 0, so none has any length.
  timeless.SetBeatDuration(0);
  timeless.SetCompositeTop(true);
  ExpectBeats(timeless, {{0, false, -1, 0, 0}});
  EXPECT_EQ(timeless.CountBeats(), 0);
}

TEST(FCTimeSignature, WritesPlainAndCompoundSignatures) {
  struct TimeTextRow {
    int16_t beats;
    int16_t duration;
    const char* text;
  };
  const TimeTextRow rows[] = {
      {4, 1024, "4/4"}, {3, 2048, "3/2"},  {2, 1536, "6/8"}, {3, 1536, "9/8"}, {5, 512, "5/8"},
      {1, 3072, "3/4"}, {4, 0, "???"},     {0, 1024, "???"}, {7, 256, "7/16"},
  };
  for (const TimeTextRow& row : rows) {
    FCTimeSignature signature;
    FCString text;
    signature.SetBeats(row.beats);
    signature.SetBeatDuration(row.duration);
    signature.GetText(&text);
    EXPECT_EQ(std::string(text.GetCStr()), row.text) << row.beats << " of " << row.duration;
  }
}

TEST_F(CompositeSignature, WritesEachGroupOverItsUnit) {
  scorebuilder::PutTopGroup(1, {2, 3});          // one group over a plain bottom
  scorebuilder::PutTopGroup(2, {3});             // two groups
  scorebuilder::PutTopGroup(2, {2}, 1);
  scorebuilder::PutBottomGroup(3, {1024});
  scorebuilder::PutBottomGroup(3, {512}, 1);
  scorebuilder::PutBottomGroup(4, {1536});       // dotted units
  scorebuilder::PutBottomGroup(4, {1024}, 1);
  scorebuilder::PutBottomGroup(5, {512});        // a bottom that lacks the second group
  struct CompositeTextRow {
    int16_t top;
    bool compositeBottom;
    int16_t bottom;
    const char* text;
  };
  // Each top group is paired with the bottom group of the same index, or with the plain duration
  // when the bottom is not composite. A single group is written without brackets. Group (3) over
  // 1536 becomes 9/8, and (2) over 1024 becomes 2/4.
  const CompositeTextRow rows[] = {
      {1, false, 512, "2+3/8"},
      {2, true, 3, "(3/4)+(2/8)"},
      {2, true, 4, "(9/8)+(2/4)"},
      {2, false, 1536, "(9/8)+(6/8)"},
      // The missing group's counts stay as they are: no unit, no tripling.
      {2, true, 5, "(3/8)+(2/?)"},
      {1, false, 0, "2+3/?"},
      {9, false, 1024, ""},  // a top without records
  };
  for (const CompositeTextRow& row : rows) {
    FCTimeSignature signature;
    FCString text;
    signature.SetBeats(row.top);
    signature.SetBeatDuration(row.bottom);
    signature.SetCompositeTop(true);
    signature.SetCompositeBottom(row.compositeBottom);
    signature.GetText(&text);
    EXPECT_EQ(std::string(text.GetCStr()), row.text) << row.top << "/" << row.bottom;
  }
}

TEST_F(CompositeSignature, PackingSkipsUnusedEntries) {
  RecordBytes dropped(12, 0);  // first pair 0: the whole element is skipped
  SetRecordLong(dropped.data(), 6, 3);
  testhost::PutRecord(Tag("otTU"), {3, 0}, dropped);
  scorebuilder::PutTopGroup(3, {2, 4}, 1);
  std::unique_ptr<FCCompositeTimeSigTop> top(new FCCompositeTimeSigTop);
  // Both records load, the skipped one included. Only packing drops it, leaving the 2 and 4 of
  // incident 1 as one group.
  ASSERT_EQ(top->LoadAllForItem(3), 2);
  top->PackGroups();
  ASSERT_EQ(top->GetPackedCount(), 2);
  EXPECT_EQ(top->GetPackedValue(0), 2);
  EXPECT_EQ(top->GetPackedValue(1), 4);
  EXPECT_EQ(top->GetGroupCount(), 1);

  // Bottom: the third entry counts only when the second is in use too.
  RecordBytes bottomRecord(12, 0);
  SetRecordWord(bottomRecord.data(), 0, 512);
  SetRecordWord(bottomRecord.data(), 2, 1);
  SetRecordWord(bottomRecord.data(), 8, 256);
  // Only offsets 0, 2 and 8 are set, and nothing is set at offset 4. The 256 is therefore not
  // packed, one value remains, and the other positions read back 0.
  testhost::PutRecord(Tag("otTL"), {3, 0}, bottomRecord);
  FCCompositeTimeSigBottom bottom;
  bottom.LoadAllForItem(3);
  bottom.PackGroups();
  EXPECT_EQ(bottom.GetPackedCount(), 1);
  EXPECT_EQ(bottom.GetBeatDuration(0, 0), 512);
  EXPECT_EQ(bottom.GetBeatDuration(0, 1), 0);
  EXPECT_EQ(bottom.GetBeatDuration(1, 0), 0);
}

TEST_F(CompositeSignature, UnpackFillsElementsInOrderAndSaveReplacesTheItem) {
  scorebuilder::PutTopGroup(6, {3, 2});
  scorebuilder::PutTopGroup(6, {2, 2, 1}, 1);  // incidents 1 and 2
  ASSERT_EQ(testhost::RecordKeys(Tag("otTU")).size(), 3u);
  FCCompositeTimeSigTop top;
  top.LoadAllForItem(6);
  top.PackGroups();
  // The 3 and 2 of incident 0 and the 2, 2 and 1 of incidents 1 and 2 make five values in two
  // groups.
  ASSERT_EQ(top.GetPackedCount(), 5);
  EXPECT_EQ(top.GetGroupCount(), 2);

  // Unpacking under item 9 fills three elements in order. The last holds only the final 1, with
  // its second count left at 0.
  EXPECT_EQ(top.UnpackGroups(9), 3);
  auto* last = static_cast<__FCCompositeTimeSigTopElement*>(top.GetItemAt(2));
  EXPECT_EQ(last->GetItemNo(), 9);
  EXPECT_EQ(last->GetIncident(), 2);
  EXPECT_EQ(last->GetBeatCount(0), 1);
  EXPECT_EQ(last->GetBeatCount(1), 0);

  // Item 6 had three records; saved under item 6 from a shorter packing, it keeps two.
  testhost::PutRecord(Tag("otTU"), {6, 3}, RecordBytes(12, 0));
  FCCompositeTimeSigTop shorter;
  scorebuilder::PutTopGroup(2, {5, 1});
  shorter.LoadAllForItem(2);
  shorter.PackGroups();
  // Saving item 2's packing under item 6 removes all of item 6's records, the extra one included,
  // and writes one new record. Item 2's own record stays.
  EXPECT_TRUE(shorter.SaveAllForItem(6));
  EXPECT_EQ(testhost::RecordKeys(Tag("otTU")),
            (std::vector<RecordKey>{{2, 0}, {6, 0}}));
  EXPECT_EQ(GetRecordLong(StoredRecord(Tag("otTU"), {6, 0}).data(), 6), 1u);

  // A delete the host refuses would leave the old records beyond the new ones: no save.
  testhost::PutRecord(Tag("otTU"), {6, 1}, RecordBytes(12, 0));
  testhost::RefuseRecordCall(RecordCall::kDelete, Tag("otTU"));
  // With the host refusing the delete, both saves report failure.
  EXPECT_FALSE(shorter.SaveAllForItem(6));
  EXPECT_FALSE(shorter.SaveAll());
}

TEST_F(CompositeSignature, NothingPackedIsNothingSaved) {
  FCCompositeTimeSigTop empty;
  // With nothing loaded or packed, neither save writes anything and unpacking makes no elements.
  EXPECT_FALSE(empty.SaveAll());
  EXPECT_FALSE(empty.SaveAllForItem(3));
  EXPECT_EQ(empty.UnpackGroups(0), 0);

  scorebuilder::PutBottomGroup(4, {1024, 512});
  FCCompositeTimeSigBottom bottom;
  bottom.LoadAllForItem(4);
  EXPECT_FALSE(bottom.SaveAll()) << "loaded but not packed";
  bottom.PackGroups();
  // The call log is cleared so that only the save's own host calls are counted.
  testhost::ClearCalls();
  EXPECT_TRUE(bottom.SaveAll());
  // The two values 1024 and 512 go out in one save call, as a single record under item 4.
  EXPECT_EQ(testhost::CallsOf("FX_SaveEData").size(), 1u);
  EXPECT_EQ(testhost::RecordKeys(Tag("otTL")), (std::vector<RecordKey>{{4, 0}}));
}

TEST_F(CompositeSignature, CreateLoadsOnlyTheCompositeHalves) {
  scorebuilder::PutTopGroup(3, {1, 1});
  FCTimeSignature signature;
  signature.SetBeats(3);
  signature.SetCompositeTop(true);
  // The caller owns both created objects; the unique_ptrs here delete them.
  std::unique_ptr<FCCompositeTimeSigTop> top(signature.CreateCompositeTop());
  std::unique_ptr<FCCompositeTimeSigBottom> bottom(signature.CreateCompositeBottom());
  // The top half comes back already packed, with 2 values and no PackGroups call. The bottom half,
  // not composite, comes back empty.
  EXPECT_EQ(top->GetPackedCount(), 2);
  EXPECT_EQ(bottom->GetCount(), 0);
  EXPECT_EQ(top->ClassName(), std::string("FCCompositeTimeSigTop"));
}

}  // namespace
