// The document lines of records kept by measure: tempo changes, beat charts, measure texts,
// staff styles and measure number regions.
#include <gtest/gtest.h>

#include <string>

#include "documents.h"
#include "fcbytes.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;
using MeasureLines = HostTest;

// The document must be written back unchanged, so every line here is already in canonical form.
constexpr char kLines[] = R"(measure 1 time 4/4 key C
measure 2
measure 3

numberregion 1 m1-m2
numberregion 4 m3-m3 +18=288

tempo m1 at 0 60
tempo m1 at 1024 -96 fixed
tempo m3 at 512 90 +8=500

beatchart m2 4096 width=300 0:0-100 1024:100-200 2048:200-300

measuretext s1m2@512
measuretext s1m2@-20 +8=3

staffstyledef 1 name=4 instrumentchange
staffstyledef 2 +40=7

staffstyle s1 m1@0-m2@end
staffstyle s1 m3@1024-m3@2048 +0=7
staffstyle s2 m2@0-open +0=1
)";

TEST_F(MeasureLines, ReadAndWrittenBackAsTheyAre) {
  ASSERT_TRUE(DocumentLoads(kLines));
  EXPECT_EQ(testhost::WriteDocument(), kLines);

  // Tempo m1 at 1024 stores its position in word 0 and -96 as a long at offset 4. The beat chart
  // at key {2, 0} stores the length 4096 and the width 300. Beat 2048:200-300 lies under {2, 3}.
  // The measure text at -20 stores that value in word 2, and +8=3 sets byte 8.
  const auto record = [](uint32_t tag, const testhost::RecordKey& key) { return *testhost::GetRecord(tag, key); };
  EXPECT_EQ(record(Tag("otAC"), {1, 1}), RecordBytes({0, 4, 0, 0, 0xA0, 0xFF, 0xFF, 0xFF, 0xE8, 3, 1, 0}));
  EXPECT_EQ(record(Tag("otBC"), {2, 0}), RecordBytes({0, 0x10, 0, 0, 0x2C, 1, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(record(Tag("otBC"), {2, 3}), RecordBytes({0, 8, 0, 0, 200, 0, 0x2C, 1, 0, 0, 0, 0}));
  EXPECT_EQ(record(Tag("dtmt"), {1, 2, 1}), RecordBytes({0, 0, 0xEC, 0xFF, 0, 0, 0, 0, 3, 0}));
  // For a staff style, word 18 holds the last measure. @end is stored as 0x7FFFFFFF at offset 20,
  // and "open" is stored as 0xFFFF in word 18.
  const RecordBytes style = *testhost::GetRecord(0x4F025379, {1, 0});
  EXPECT_EQ(GetRecordWord(style.data(), 18), 2);
  EXPECT_EQ(GetRecordLong(style.data(), 20), 0x7FFFFFFFu) << "the end of the measure";
  EXPECT_EQ(GetRecordWord(testhost::GetRecord(0x4F025379, {2, 0})->data(), 18), 0xFFFF) << "no end";
  // Number region 4 is 350 bytes. Word 140 holds its first measure, 3, and word 142 holds one past
  // its last, 4.
  const RecordBytes region = record(Tag("SOMN"), {4});
  ASSERT_EQ(region.size(), 350u);
  EXPECT_EQ(GetRecordWord(region.data(), 140), 3);
  EXPECT_EQ(GetRecordWord(region.data(), 142), 4) << "one past the last measure";
}

// Each host version gives a different record size and end-word offset. For m1-m5 the end word is
// always 6. The document gains the default time and key on the measure line.
TEST_F(MeasureLines, NumberRegionsTakeTheLayoutOfTheHostVersion) {
  for (const auto& [version, size, end] : {std::tuple{0x11000000u, 350u, 142u}, std::tuple{0x10000000u, 196u, 134u},
                                           std::tuple{0x0E000000u, 88u, 8u}}) {
    testhost::SetHostVersion(version);
    ASSERT_TRUE(DocumentLoads("measure 1\n\nnumberregion 2 m1-m5\n"));
    const RecordBytes region = *testhost::GetRecord(Tag("SOMN"), {2});
    EXPECT_EQ(region.size(), size) << version;
    EXPECT_EQ(GetRecordWord(region.data(), end), 6) << version;
    EXPECT_EQ(testhost::WriteDocument(), "measure 1 time 4/4 key C\n\nnumberregion 2 m1-m5\n");
  }
}

// Staff style definitions in the three layouts, the instrument-change bits where each keeps them,
// with the record that says the style exists.
TEST_F(MeasureLines, StaffStyleDefinitionsTakeTheLayoutOfTheHostVersion) {
  // The size and the offset of the instrument-change words depend on the version, while word 30
  // always holds name=2. An otSY record of twelve zero bytes is made alongside.
  for (const auto& [version, size, bits] : {std::tuple{0x12000000u, 296u, 74u}, std::tuple{0x11000000u, 292u, 74u},
                                            std::tuple{0x10000000u, 144u, 84u}}) {
    testhost::SetHostVersion(version);
    ASSERT_TRUE(DocumentLoads("measure 1\n\nstaffstyledef 3 name=2 instrumentchange\n"));
    const RecordBytes style = *testhost::GetRecord(Tag("SOSY"), {3});
    ASSERT_EQ(style.size(), size) << version;
    EXPECT_EQ(GetRecordWord(style.data(), 30), 2);
    EXPECT_EQ(GetRecordWord(style.data(), bits), 0x1C4) << version;
    EXPECT_EQ(GetRecordWord(style.data(), bits + 2), 3) << version;
    EXPECT_EQ(style[bits + 4], 0x20) << version;
    EXPECT_EQ(testhost::GetRecord(Tag("otSY"), {3, 0}), RecordBytes(12, 0));
    EXPECT_EQ(testhost::WriteDocument(), "measure 1 time 4/4 key C\n\nstaffstyledef 3 name=2 instrumentchange\n");
  }
}

// What no line makes again stays a record line, and reads back as it was.
TEST_F(MeasureLines, AnythingElseStaysRecords) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
measure 2

record SOMN 1 = 1 2 3
record otAC 1,1 = 0 0 60 0 1000 0
record otBC 2,0 = 4096 0 400 0 0 0
record otBC 2,1 = 0 0 0 400 0 2
record dtmt 0,1,0 = 0 512 0 0 0
record 0x4F025379 1,0 = 0 0 0 0 0 0 0 0 0 1 0 0
)"));
  // Each record must still appear as a record line, and the written text is already canonical.
  const std::string written = testhost::WriteDocument();
  for (const char* kept : {"record SOMN 1 ", "record otAC 1,1 ", "record otBC 2,0 ", "record otBC 2,1 ",
                           "record dtmt 0,1,0 ", "record 0x4F025379 1,0 "}) {
    EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
  }
  EXPECT_EQ(testhost::CanonicalDocument(written), written);
}

TEST_F(MeasureLines, SayWhatTheyCannotRead) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"tempo m1 1024 60", "line 2: expected: tempo m<measure> at <position> <value> [fixed]"},
      {"tempo m0 at 0 60", "line 2: expected a measure number, found '0'"},
      {"tempo m1 at 0 60 +12=1", "line 2: expected a word's offset, found '12'"},
      {"beatchart m1 4096 300", "line 2: expected: beatchart m<measure> <length> width=<width> <time>:<from>-<to> ..."},
      {"beatchart m1 4096 width=300 0-300", "line 2: expected a beat <time>:<from>-<to>, found '0-300'"},
      {"measuretext s1m1", "line 2: expected s<staff>m<measure>@<position>, found 's1m1'"},
      {"measuretext s1m1@40000", "line 2: a measure text's position is a 16-bit word: s1m1@40000"},
      {"staffstyle s1 m1@0", "line 2: expected: staffstyle s<staff> m<first>@<position>-m<last>@<position>"},
      {"numberregion 0 m1-m2", "line 2: expected a region number, found '0'"},
      {"numberregion 1 m1-m2\nnumberregion 1 m3-m4", "line 3: record SOMN 1 is also made by line 2"},
  };
  for (const auto& c : cases) {
    std::string error;
    // LoadDocument returns false and fills error with the message that is compared below.
    EXPECT_FALSE(testhost::LoadDocument(std::string("measure 1\n") + c.line, &error)) << c.line;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
