// Shape lines and metrics lines of the document text, and the metrics the host answers.
#include <gtest/gtest.h>

#include <string>

#include "documents.h"
#include "fcbytes.h"
#include "fcentryframe.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/entries.h"
#include "testhost/records.h"

namespace {

class ShapeLines : public HostTest {};

// Writing must give back exactly this text, so it has to be in the form WriteDocument produces.
// Shape 2 is given as items; shape 3 is a single raw item followed by "nu".
constexpr char kShapes[] = R"(measure 1 time 4/4 key C

shape 2 so(0,0,-4,4,40,-4,1000,1000,0,0,0) rm(0,0) lw(3) sd(18,0) rl(36,-18) st end
shape 3 0x1234(-1) nu end
)";

TEST_F(ShapeLines, ReadAndWriteInTheLayoutOfTheHostVersion) {
  // Each tuple holds a host version, the expected header size of the SOSD record and the expected
  // size of one item. The layout grows from 66/9 to 66/13 to 132/14 bytes.
  for (const auto& [version, header, item] : {std::tuple{0x11000000u, 66u, 9u}, std::tuple{0x12000000u, 66u, 13u},
                                               std::tuple{0x12020000u, 132u, 14u}}) {
    SCOPED_TRACE(version);
    testhost::SetHostVersion(version);
    ASSERT_TRUE(DocumentLoads(kShapes));
    EXPECT_EQ(testhost::WriteDocument(), kShapes);
    const auto shape = testhost::GetRecord(testhost::Tag("SOSD"), {2});
    ASSERT_TRUE(shape);
    // Example for 0x12020000: 132 + 7 * 8 + 18 * 14 = 132 + 56 + 252 = 440 bytes.
    EXPECT_EQ(shape->size(), header + 7 * 8 + 18 * item);
    const auto storage = testhost::GetRecord(testhost::Tag("otSD"), {2, 0});
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->size(), 66u);
    // The companion otSD record keeps the shape record's size as a long at offset 6. The two
    // records must agree in every layout.
    EXPECT_EQ(GetRecordLong(storage->data(), 6), shape->size());
  }
}

// A record that the line would not make again, or a companion other than the host's, stays
// records, so that nothing is lost in writing.
TEST_F(ShapeLines, AnythingElseStaysRecords) {
  ASSERT_TRUE(DocumentLoads(kShapes));
  testhost::RecordBytes shape = *testhost::GetRecord(testhost::Tag("SOSD"), {2});
  // The offset 132 + 56 + 13 = 201 assumes the 132-byte header layout. It only hits the intended
  // byte when the document was loaded in that layout.
  shape[132 + 7 * 8 + 13] = 1;  // the first item's kind
  ASSERT_TRUE(testhost::PutRecord(testhost::Tag("SOSD"), {2}, shape));
  testhost::RecordBytes storage = *testhost::GetRecord(testhost::Tag("otSD"), {3, 0});
  // Changing the first byte makes shape 3's storage differ from what the host writes. It must then
  // be kept verbatim, and its record line starts "1 0 0".
  storage[0] = 1;
  ASSERT_TRUE(testhost::PutRecord(testhost::Tag("otSD"), {3, 0}, storage));
  const std::string written = testhost::WriteDocument();
  EXPECT_EQ(written.find("shape "), std::string::npos) << written;
  EXPECT_NE(written.find("record SOSD 2 = "), std::string::npos) << written;
  EXPECT_NE(written.find("record otSD 3,0 = 1 0 0 "), std::string::npos) << written;
  // Canonicalising the fallback output changes nothing, so record lines are already in canonical
  // form.
  EXPECT_EQ(testhost::CanonicalDocument(written), written);

  std::string error;
  // These three loads are refused in turn: an unclosed argument list, a shape with no "end", and
  // the same shape number made twice. The duplicate's error names the line that made the shape
  // first.
  EXPECT_FALSE(testhost::LoadDocument("shape 1 so(1,2", &error));
  EXPECT_FALSE(testhost::LoadDocument("shape 1", &error));
  EXPECT_FALSE(testhost::LoadDocument("shape 1 end\nshape 1 end", &error));
  EXPECT_NE(error.find("also made by line 1"), std::string::npos) << error;
}

// Every successful FX_GetMeasureMetrics must be paired with FX_FreeMeasureMetrics, or TearDown
// fails on the open count.
class Metrics : public HostTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(testhost::OpenMeasureMetrics(), 0);
    HostTest::TearDown();
  }
};

// A metrics line names the staff, the measure and an optional entry number, then sets longs as
// offset=value pairs. Offsets that are not named keep the value the host works out.
constexpr char kMetrics[] = R"(measure 1 time 4/4 key C
measure 2

staff 1
  m1: h [C4 E4 G4]  h r
  m2: w D5

metrics s1m2 18=0 40=-3
metrics s1m1.2 34=60 42=-12
)";

TEST_F(Metrics, TheHostWorksThemOutAndTheDocumentSetsThem) {
  ASSERT_TRUE(DocumentLoads(kMetrics));
  EXPECT_EQ(testhost::WriteDocument(), kMetrics);
  uint8_t cell[84];
  // Measure 1 has no metrics line, so offset 18 holds the host's own value of 10000. Measure 2
  // takes 0 at offset 18 and -3 at offset 40 from its line.
  ASSERT_EQ(FX_GetMeasureMetrics(1, 1, cell, 1), 1);
  EXPECT_EQ(GetRecordLong(cell, 18), 10000u);
  FX_FreeMeasureMetrics(cell);
  ASSERT_EQ(FX_GetMeasureMetrics(1, 2, cell, 1), 1);
  EXPECT_EQ(GetRecordLong(cell, 18), 0u);
  EXPECT_EQ(static_cast<int32_t>(GetRecordLong(cell, 40)), -3);
  FX_FreeMeasureMetrics(cell);
  // Staff 2 and measure 3 do not exist, so the call returns 0 and there is nothing to free.
  EXPECT_EQ(FX_GetMeasureMetrics(2, 1, cell, 1), 0);
  EXPECT_EQ(FX_GetMeasureMetrics(1, 3, cell, 1), 0);

  uint8_t entry[tgf::kMetricsNewerSize] = {};
  for (const auto& [number, top, bottom] : {std::tuple{1, 48, 0}, std::tuple{2, 60, -12}, std::tuple{3, 96, 96}}) {
    SCOPED_TRACE(number);
    const int16_t measure = number == 3 ? 2 : 1;
    ASSERT_EQ(FX_GetEntryMetrics2014(1, measure, number, entry, 0, 1), 1);
    EXPECT_EQ(static_cast<int32_t>(GetRecordLong(entry, 34)), top);
    EXPECT_EQ(static_cast<int32_t>(GetRecordLong(entry, 42)), bottom);
    FX_FreeEntryMetrics(entry);
  }

  // Loading another document drops them.
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nstaff 1\n  m1: w C4\n"));
  // Loading a new document clears both the measure and the entry metrics that the previous
  // document set.
  EXPECT_TRUE(testhost::MeasureMetricsSet().empty());
  EXPECT_TRUE(testhost::EntryMetricsSet().empty());
}

TEST_F(Metrics, LinesThatReachNothingAreRefused) {
  std::string error;
  const std::string music = "measure 1 time 4/4 key C\nstaff 1\n  m1: w C4\n";
  for (const char* line : {"metrics s1m2 18=0", "metrics s2m1 18=0", "metrics s1m1 82=0", "metrics s1m1.2 34=0",
                           "metrics s1m1.1 54=0", "metrics s1m1 18"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(testhost::LoadDocument(music + line + "\n", &error));
  }
  EXPECT_TRUE(testhost::LoadDocument(music + "metrics s1m1 80=1\nmetrics s1m1.1 52=1\n", &error)) << error;
}

}  // namespace
