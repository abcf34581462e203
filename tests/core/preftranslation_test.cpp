// Preference records answered from option records: the tables, the gather and scatter of
// fields, whole-record maps and the bindings that route preference tags through them.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fcbytes.h"
#include "fcprefs.h"
#include "hostfixture.h"
#include "optionrecords.h"
#include "preftranslation.h"
#include "testhost/records.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;

using namespace optionrecords;

// Packs four characters with the first in the top byte: TagOf("pfSS") puts 'p' in bits 24 to 31
// and the last 'S' in bits 0 to 7.
uint32_t TagOf(const char* text) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
         uint8_t(text[3]);
}

// The 8-byte key the translation reads, with the number in the word at byte 0 and zeros after it;
// Key(5) holds 5 in bytes 0 and 1.
std::vector<uint8_t> Key(uint16_t number) {
  std::vector<uint8_t> key(8, 0);
  SetRecordWord(key.data(), 0, number);
  return key;
}

// The inverse of TagOf, used to name a table in failure messages.
std::string TagText(uint32_t tag) {
  return {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
}

// Option-record calls the translation made of a kind.
size_t OptionCalls(const char* function) {
  size_t n = 0;
  // A call counts only when the upper 16 bits of its first argument, the tag, are 0x6F74; calls
  // for preference tags are left out.
  for (const auto& call : testhost::CallsOf(function)) n += (call.args[0] >> 16) == 0x6F74;
  return n;
}

class PrefTranslation : public HostTest {};

TEST_F(PrefTranslation, EveryTableIsWhatItClaims) {
  // Every table in both sets must pass CheckPrefTable; the message names the tag and the variant.
  for (PrefTableList list : {PrefHostCallTables(), PrefClassTables()}) {
    for (size_t i = 0; i < list.count; ++i) {
      const PrefTable& t = list.tables[i];
      EXPECT_EQ(CheckPrefTable(t), PrefTableProblem::kNone) << TagText(t.tag) << " variant " << int(t.numbers);
    }
  }
  EXPECT_EQ(CheckPrefTable(PrefTupletExtraTable()), PrefTableProblem::kNone);
  EXPECT_EQ(PrefTableExtent(PrefTupletExtraTable()), FCTupletPrefs::kExtraSize);
  // The table of the one class that is gathered fits its record.
  FCMiscDocPrefs misc;
  // The misc class table must reach exactly the size of the record the class holds.
  EXPECT_EQ(PrefTableExtent(*FindPrefClassTable(misc.GetEDataTag(), 1)), misc.GetDataSize());
  // Records reaching past the sum of their fields report the extent.
  EXPECT_EQ(PrefTableExtent(*FindPrefHostCallTable(Tag("pfSS"), 0)), 108u);
  EXPECT_EQ(FindPrefHostCallTable(Tag("pfSS"), 0)->claimedSize, 96u);
  EXPECT_EQ(PrefTableExtent(*FindPrefClassTable(Tag("pfSp"), 3)), 12u);
}

// Every tag of both sets with its field count and the sum of its field sizes, written out
// here rather than read from the tables, so that a missing or changed table fails.
TEST_F(PrefTranslation, BothSetsHaveEveryTagWithItsFieldsAndSize) {
  struct Row {
    const char* tag;
    uint16_t number;
    size_t fields;
    uint32_t size;
  };
  const Row hostCall[] = {
      {"pf05", 1, 11, 22}, {"pfDP", 1, 36, 76}, {"pfEX", 1, 25, 50}, {"pfMS", 1, 49, 104}, {"pfPB", 1, 11, 44},
      {"pfPF", 0, 22, 48}, {"pfPL", 1, 7, 14},  {"pfRP", 1, 20, 40}, {"pfSI", 1, 23, 54},  {"pfSS", 1, 43, 96},
  };
  const Row prefClass[] = {
      {"pfDP", 1, 36, 76}, {"pfEX", 1, 25, 50}, {"pfGp", 0, 3, 6},   {"pfGp", 2, 3, 6},   {"pfMI", 1, 46, 98},
      {"pfMS", 1, 17, 34}, {"pfPB", 1, 11, 44}, {"pfPF", 0, 22, 48}, {"pfPL", 1, 7, 14},  {"pfRP", 1, 22, 44},
      {"pfSI", 1, 21, 48}, {"pfSS", 1, 37, 84}, {"pfSp", 0, 3, 6},   {"pfSp", 2, 3, 6},   {"pfTI", 1, 26, 54},
      {"pfly", 1, 16, 32}, {"pfmm", 1, 13, 26}, {"pfpS", 1, 1, 2},
  };
  // Compares the set's table count with the row count, so an extra table fails too; each row is
  // found through the set's own find function.
  const auto check = [](PrefTableList list, const Row* rows, size_t count,
                        const PrefTable* (*find)(uint32_t, uint16_t)) {
    EXPECT_EQ(list.count, count) << "tables in the set";
    for (size_t i = 0; i < count; ++i) {
      const Row& r = rows[i];
      const PrefTable* table = find(TagOf(r.tag), r.number);
      ASSERT_NE(table, nullptr) << r.tag << " " << r.number;
      uint32_t size = 0;
      // This sums the field sizes rather than taking the extent, so 'pfSS' of the host-call set is
      // 96 here but 108 in PrefTableExtent.
      for (size_t f = 0; f < table->count; ++f) size += table->fields[f].Size();
      EXPECT_EQ(table->count, r.fields) << r.tag << " " << r.number;
      EXPECT_EQ(size, r.size) << r.tag << " " << r.number;
    }
  };
  check(PrefHostCallTables(), hostCall, std::size(hostCall), FindPrefHostCallTable);
  check(PrefClassTables(), prefClass, std::size(prefClass), FindPrefClassTable);
  // Variants serve only their own numbers.
  EXPECT_EQ(FindPrefHostCallTable(TagOf("pfPF"), 1), nullptr);
  EXPECT_NE(FindPrefClassTable(TagOf("pfGp"), 0), FindPrefClassTable(TagOf("pfGp"), 1));
}

// The three tables later plug-ins read reach their option records.
TEST_F(PrefTranslation, LayoutMeasureNumberAndPageTablesGatherTheirOptionRecords) {
  // Each record holds a single nonzero word, so finding that value at the expected record offset
  // shows which field was gathered.
  PutOption("87", 1, {0, 0, 0, 0, 0, 0x8751});
  PutOption("83", 0, {0, 0, 0, 0, 0x8304});
  PutOption("PG", 0, {0x5047});
  struct Case {
    const char* tag;
    uint32_t offset;
    uint16_t value;
  };
  for (const Case& c : {Case{"pfly", 30, 0x8751}, Case{"pfmm", 24, 0x8304}, Case{"pfpS", 0, 0x5047}}) {
    const PrefTable* table = FindPrefClassTable(TagOf(c.tag), 1);
    ASSERT_NE(table, nullptr) << c.tag;
    // 32 bytes is large enough for all three tables: 'pfly' needs 32, 'pfmm' 26 and 'pfpS' 2.
    uint8_t record[32] = {};
    uint32_t size = sizeof record;
    ASSERT_TRUE(GatherPrefs(*table, record, &size)) << c.tag;
    EXPECT_EQ(GetRecordWord(record, c.offset), c.value) << c.tag;
  }
}

TEST_F(PrefTranslation, ACheckFindsTablesThatAreNotWhatTheyClaim) {
  // The first member of each field is its offset in the record: kOverlap puts a 4-byte long at
  // offset 0 and a word at offset 2, so the two share bytes 2 and 3.
  static constexpr PrefField kTwoWords[] = {{0, 0x3132, 0, PrefTransform::kWord, 0, 0, 0},
                                            {2, 0x3132, 1, PrefTransform::kWord, 0, 0, 0}};
  static constexpr PrefField kOverlap[] = {{0, 0x3132, 0, PrefTransform::kLongHighFirst, 0, 0, 0},
                                           {2, 0x3132, 2, PrefTransform::kWord, 0, 0, 0}};
  static constexpr PrefField kPastWord5[] = {{0, 0x3132, 5, PrefTransform::kLongLowFirst, 0, 0, 0}};
  static constexpr PrefField kGap[] = {{0, 0x3132, 0, PrefTransform::kWord, 0, 0, 0},
                                       {10, 0x3132, 1, PrefTransform::kWord, 0, 0, 0}};
  struct Case {
    PrefTable table;
    PrefTableProblem problem;
  };
  // The last three numbers of each table are checked against the field count, the sum of the field
  // sizes and the furthest byte reached. kGap sums to 4 but reaches byte 12, so only the entry
  // claiming 12 passes. kPastWord5 puts a long at word 5 and is refused as kWord.
  const Case cases[] = {
      {{1, PrefNumbers::kAny, kTwoWords, 2, 2, 4, 4}, PrefTableProblem::kNone},
      {{1, PrefNumbers::kAny, kTwoWords, 2, 3, 4, 4}, PrefTableProblem::kCount},
      {{1, PrefNumbers::kAny, kTwoWords, 2, 2, 6, 6}, PrefTableProblem::kSize},
      {{1, PrefNumbers::kAny, kGap, 2, 2, 4, 4}, PrefTableProblem::kExtent},
      {{1, PrefNumbers::kAny, kGap, 2, 2, 4, 12}, PrefTableProblem::kNone},
      {{1, PrefNumbers::kAny, kOverlap, 2, 2, 6, 4}, PrefTableProblem::kOverlap},
      {{1, PrefNumbers::kAny, kPastWord5, 1, 1, 4, 4}, PrefTableProblem::kWord},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckPrefTable(c.table), c.problem) << int(c.problem);
}

TEST_F(PrefTranslation, SizeQueriesAnswerTheExtentWithoutReadingOptionRecords) {
  struct Case {
    const char* tag;
    uint16_t number;
    uint32_t size;
  };
  // 'pfSS' answers 108, its extent, rather than the 96 its fields sum to. 'pfPF' answers 48 for
  // number 0, its field table, and also 48 for number 1, its map of four 12-byte records.
  const Case cases[] = {{"pfSS", 0, 108}, {"pf05", 7, 22}, {"pfTX", 1, 108}, {"pfGG", 3, 132}, {"pfPF", 0, 48},
                        {"pfPF", 1, 48}};
  for (const Case& c : cases) {
    uint32_t size = 0;
    EXPECT_EQ(FX_LoadEData(TagOf(c.tag), Key(c.number).data(), nullptr, &size, 0x19000000), 1) << c.tag;
    EXPECT_EQ(size, c.size) << c.tag;
    // Without a size argument there is nothing to answer.
    EXPECT_EQ(FX_LoadEData(TagOf(c.tag), Key(c.number).data(), nullptr, nullptr, 0x19000000), 0) << c.tag;
  }
  // No FX_LoadEData call at all reaches the host, so a size query is answered from the tables
  // alone.
  EXPECT_TRUE(testhost::CallsOf("FX_LoadEData").empty());
}

TEST_F(PrefTranslation, AGatherNeverWritesPastTheCallersBuffer) {
  PutOption("53", 1, {1, 2, 3, 4, 5, 6});
  PutOption("97", 1, {7, 8, 9, 10, 0, 0});
  uint8_t buffer[120];
  // 0xCC marks every byte the gather must leave alone.
  std::memset(buffer, 0xCC, sizeof buffer);
  uint32_t size = 96;  // the fields' sum, short of the 108 bytes they reach
  // Because the size check comes before any option read, a short buffer fails with no bytes
  // written and no host calls made.
  EXPECT_EQ(FX_LoadEData(Tag("pfSS"), Key(0).data(), buffer, &size, 0x19000000), 0);
  for (uint8_t b : buffer) ASSERT_EQ(b, 0xCC);
  EXPECT_EQ(OptionCalls("FX_LoadEData"), 0u);

  size = 108;
  EXPECT_EQ(FX_LoadEData(Tag("pfSS"), Key(0).data(), buffer, &size, 0x19000000), 1);
  EXPECT_EQ(size, 108u);
  EXPECT_EQ(GetRecordWord(buffer, 62), 1);
  EXPECT_EQ(GetRecordWord(buffer, 106), 10) << "the last field, at bytes 106-107";
  // Nothing is written past the 108 bytes of the extent.
  for (size_t i = 108; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xCC) << i;
}

TEST_F(PrefTranslation, GatherAndScatterThroughEachTransform) {
  // 'pfMS' of the host-call set: 12 is 36.1 inverted, 52 and 54 are 19.4 and 19.5 as low
  // bytes, 84 and 88 are 62.0 and 62.2 as 32-bit fields; 102 is item 10 of 'otFI'.
  PutOption("36", 0, {0, 3, 7, 8, 9, 0});
  // Only the low bytes, 0x85 and 0x02, land at offsets 52 and 54.
  PutOption("19", 0, {0, 0, 0, 0, 0xFF85, 0x0102});
  // Words 0 and 1 combine high word first into 0x12345678 at offset 84, and words 2 and 3 into
  // 0xFFFF0001 at offset 88.
  PutOption("62", 0, {0x1234, 0x5678, 0xFFFF, 0x0001, 0, 0});
  // Item 10 instead of the usual kItem, for the 'otFI' field.
  PutOption("FI", 0, {0, 0, 0x4242, 0, 0, 0}, 10);
  // 104 bytes is the size of 'pfMS' in the host-call set.
  uint8_t record[104];
  std::memset(record, 0xCC, sizeof record);
  uint32_t size = sizeof record;
  ASSERT_EQ(FX_LoadEData(Tag("pfMS"), Key(0).data(), record, &size, 0x19000000), 1);
  EXPECT_EQ(size, 104u);
  EXPECT_EQ(GetRecordWord(record, 0), 9);
  // The inverted field works as a logical not in both directions: 3 reads as 0, a saved 5 becomes
  // 0, and 0 reads back as 1.
  EXPECT_EQ(GetRecordWord(record, 12), 0) << "a word of 3 reads as 0";
  EXPECT_EQ(GetRecordWord(record, 52), 0x85);
  EXPECT_EQ(GetRecordWord(record, 54), 0x02);
  EXPECT_EQ(GetRecordLong(record, 84), 0x12345678u);
  EXPECT_EQ(GetRecordLong(record, 88), 0xFFFF0001u);
  EXPECT_EQ(GetRecordWord(record, 102), 0x4242);
  EXPECT_EQ(GetRecordWord(record, 14), 0) << "a record the host lacks reads as zero";
  EXPECT_EQ(OptionCalls("FX_LoadEData"), 23u) << "each option record is read once";

  // Fields in three option records change ('36', '19' and '62'), which accounts for the three
  // writes expected below.
  SetRecordWord(record, 12, 5);
  SetRecordWord(record, 52, 0x80);
  SetRecordLong(record, 84, 0xFFFE0001u);
  testhost::ClearCalls();
  ASSERT_EQ(FX_SaveEData(Tag("pfMS"), Key(0).data(), record, size, 0x19000000), 1);
  EXPECT_EQ(OptionWord("36", 0, 1), 0) << "a field of 5 is saved as 0";
  // Word 4 of '36' sits at record offset 0 and was not changed, so its 9 survives the rewrite of
  // that record.
  EXPECT_EQ(OptionWord("36", 0, 4), 9);
  EXPECT_EQ(OptionWord("19", 0, 4), 0xFF80) << "the low byte, sign-extended";
  EXPECT_EQ(OptionWord("62", 0, 0), 0xFFFE);
  EXPECT_EQ(OptionWord("62", 0, 1), 0x0001);
  EXPECT_EQ(OptionWord("62", 0, 2), 0xFFFF);
  EXPECT_EQ(OptionCalls("FX_SaveEData"), 3u) << "only the changed records are written";
  // Scattering writes only option records; no 'pfMS' record is ever created in the host.
  EXPECT_TRUE(testhost::RecordKeys(Tag("pfMS")).empty()) << "the host's own pf record is never touched";

  ASSERT_EQ(FX_LoadEData(Tag("pfMS"), Key(0).data(), record, &size, 0x19000000), 1);
  EXPECT_EQ(GetRecordWord(record, 12), 1) << "a word of 0 reads as 1";
}

TEST_F(PrefTranslation, AScatterOfUnchangedFieldsWritesNothing) {
  PutOption("70", 0, {1, 2, 3, 4, 5, 6});
  PutOption("71", 0, {7, 8, 9, 10, 11, 12});
  uint8_t record[40];
  uint32_t size = sizeof record;
  ASSERT_EQ(FX_LoadEData(Tag("pfRP"), Key(1).data(), record, &size, 0x19000000), 1);
  // The snapshot of every host record shows that an unchanged save leaves all of them as they
  // were.
  const auto before = testhost::SnapshotRecords();
  testhost::ClearCalls();
  EXPECT_EQ(FX_SaveEData(Tag("pfRP"), Key(1).data(), record, size, 0x19000000), 1);
  EXPECT_EQ(OptionCalls("FX_SaveEData"), 0u);
  EXPECT_EQ(testhost::SnapshotRecords(), before);
}

TEST_F(PrefTranslation, AScatterRefusesDataShorterThanItsFieldsReach) {
  uint8_t record[108] = {};
  // Data shorter than the 108-byte extent, and null data, are both refused before any option
  // record is read.
  EXPECT_EQ(FX_SaveEData(Tag("pfSS"), Key(0).data(), record, 96, 0x19000000), 0);
  EXPECT_EQ(FX_SaveEData(Tag("pfSS"), Key(0).data(), nullptr, 108, 0x19000000), 0);
  EXPECT_EQ(OptionCalls("FX_LoadEData") + OptionCalls("FX_SaveEData"), 0u);
  EXPECT_EQ(FX_SaveEData(Tag("pfSS"), Key(0).data(), record, 108, 0x19000000), 1);
}

TEST_F(PrefTranslation, WholeRecordMapsReadConsecutiveOptionRecords) {
  // Incidents 0 to 3 of '89' hold 100 to 103 in word 0 and 200 to 203 in word 5.
  for (int i = 0; i < 4; ++i) PutOption("89", i, {uint16_t(100 + i), 0, 0, 0, 0, uint16_t(200 + i)});
  PutOption("04", 127, {128});
  for (int i = 0; i < 4; ++i) PutOption("77", i, {uint16_t(300 + i)});
  struct Case {
    const char* tag;
    uint16_t number;
    uint32_t bufferSize;
    int32_t result;
    std::vector<uint16_t> firstWords;  // word 0 of each record read
  };
  // 'pfGb' number n reads incident n-1 of '89', so number 2 gives 101, and only numbers 1 to 4 are
  // served. 'pfSN' 128 reads incident 127 of '04'. 'pfPF' 1 reads four '77' records, 48 bytes in
  // all.
  const Case cases[] = {
      {"pfGb", 2, 12, 1, {101}},          // incident number - 1
      {"pfGb", 4, 12, 1, {103}},
      {"pfGb", 5, 12, 0, {}},             // outside 1 to 4
      {"pfGb", 0, 12, 0, {}},
      {"pfSN", 128, 12, 1, {128}},
      {"pfPF", 1, 48, 1, {300, 301, 302, 303}},
      {"pfPF", 2, 48, 0, {}},             // number 1 only; 0 is the field table's
      {"pfPF", 1, 47, 0, {}},             // a buffer below count x 12
      {"pfGD", 9, 12, 1, {0}},            // a record the host lacks reads as zero
  };
  for (const Case& c : cases) {
    testhost::ClearCalls();
    // Four extra 0xCC bytes, so a write past the answered size shows up at buffer[size].
    std::vector<uint8_t> buffer(c.bufferSize + 4, 0xCC);
    uint32_t size = c.bufferSize;
    EXPECT_EQ(FX_LoadEData(TagOf(c.tag), Key(c.number).data(), buffer.data(), &size, 0x19000000), c.result)
        << c.tag << " " << c.number;
    if (!c.result) {
      EXPECT_EQ(OptionCalls("FX_LoadEData"), 0u) << c.tag << " " << c.number;
      continue;
    }
    EXPECT_EQ(size, 12 * c.firstWords.size());
    for (size_t i = 0; i < c.firstWords.size(); ++i) {
      EXPECT_EQ(GetRecordWord(buffer.data(), 12 * i), c.firstWords[i]) << c.tag << " " << i;
    }
    EXPECT_EQ(buffer[size], 0xCC);
  }
  uint8_t slice[12] = {};
  uint32_t size = sizeof slice;
  ASSERT_EQ(FX_LoadEData(Tag("pfGb"), Key(2).data(), slice, &size, 0x19000000), 1);
  // Byte 10 is word 5 of '89' incident 1, which holds 201.
  EXPECT_EQ(GetRecordWord(slice, 10), 201);
}

TEST_F(PrefTranslation, WholeRecordMapsSaveEachSlice) {
  uint8_t data[24];
  // Twelve words holding 1 to 12, two 12-byte slices.
  for (int i = 0; i < 12; ++i) SetRecordWord(data, 2 * i, uint16_t(i + 1));
  EXPECT_EQ(FX_SaveEData(Tag("pfMM"), Key(1).data(), data, 24, 0x19000000), 1);
  // 'pfMM' 1 writes its first slice to incident 0 of '52' and its second to incident 1, whose last
  // word is 12.
  EXPECT_EQ(OptionWord("52", 0, 0), 1);
  EXPECT_EQ(OptionWord("52", 1, 5), 12);
  // A length that is not a whole number of 12-byte slices is refused.
  EXPECT_EQ(FX_SaveEData(Tag("pfMM"), Key(1).data(), data, 23, 0x19000000), 0);
  EXPECT_EQ(FX_SaveEData(Tag("pfSl"), Key(16).data(), data, 12, 0x19000000), 0);
  // 'pfSl' 15 writes incident 14 of '62', while 16 is refused.
  EXPECT_EQ(FX_SaveEData(Tag("pfSl"), Key(15).data(), data, 12, 0x19000000), 1);
  EXPECT_EQ(OptionWord("62", 14, 0), 1);
  // A slice the host refuses fails the save.
  testhost::RefuseWriteAt(5);
  // Even one refused slice makes the whole save fail.
  EXPECT_EQ(FX_SaveEData(Tag("pfMM"), Key(1).data(), data, 24, 0x19000000), 0);
}

TEST_F(PrefTranslation, OldVersionWordsAndOtherTagsGoStraightToTheHost) {
  uint8_t record[104] = {1, 2, 3};
  // Version words up to 0x07FFFFFF bypass the translation, and the host stores the 'pfMS' record
  // as given.
  EXPECT_EQ(FX_SaveEData(Tag("pfMS"), Key(1).data(), record, 104, 0x07FFFFFF), 1);
  EXPECT_EQ(OptionCalls("FX_LoadEData") + OptionCalls("FX_SaveEData"), 0u);
  EXPECT_TRUE(testhost::GetRecord(Tag("pfMS"), {1}).has_value()) << "the host keeps it as it is";

  testhost::ClearCalls();
  EXPECT_EQ(FX_SaveEData(Tag("pfMS"), Key(1).data(), record, 104, 0x08000000), 1);
  // From 0x08000000, option records are read before saving, and every FX_SaveEData call that
  // reaches the host is an option-record call.
  EXPECT_GT(OptionCalls("FX_LoadEData"), 0u);
  EXPECT_TRUE(testhost::CallsOf("FX_SaveEData").size() == OptionCalls("FX_SaveEData"));

  // A preference tag without a table, such as the general preferences, is the host's.
  ASSERT_TRUE(testhost::PutRecord(Tag("pfgp"), {1}, RecordBytes(66, 7)));
  uint8_t general[66];
  uint32_t size = sizeof general;
  // 'pfgp' has no table in either set, so the host answers it with its own 66 bytes.
  EXPECT_EQ(FX_LoadEData(Tag("pfgp"), Key(1).data(), general, &size, 0x0D000000), 1);
  EXPECT_EQ(general[65], 7);
}

TEST_F(PrefTranslation, TheProbeRecordTouchesOnlyTheCallersBuffer) {
  uint8_t buffer[64];
  std::memset(buffer, 0xCC, sizeof buffer);
  uint32_t size = 16;
  // The probe tag answers 0 but zeroes exactly the 16 bytes the caller's size allows.
  EXPECT_EQ(FX_LoadEData(kPrefsProbeTag, Key(0).data(), buffer, &size, 0x19000000), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], 0) << i;
  for (size_t i = 16; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xCC) << i;
}

}  // namespace
