// Each part's staff systems and pages as the host lays them out, their document lines, and
// the host's menu commands: the respacing of the selection and the staff sets shown.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "fcpage.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/menus.h"
#include "testhost/records.h"
#include "testhost/score.h"

namespace {

using PageLayout = HostTest;

std::string Measures(int count, const char* first) {
  std::string lines = std::string("measure 1 ") + first + "\n";
  for (int m = 2; m <= count; ++m) lines += "measure " + std::to_string(m) + " +0=360\n";
  return lines;
}

// The score shows two staves, part 1 the first with a multimeasure rest, part 2 the second
// with narrower first measures and a locked last system. None is laid out as it should be.
const std::string kLinkedParts = Measures(12, "time 4/4 key C +0=360") + R"(measure 1 part 2 +0=180
measure 2 part 2 +0=180

staff 1
staff 2

part 0 staves 1 2
part 1 staves 1
part 2 staves 2

system 1 m1-m12 staves 1 2
system 1 part 2
page 1 part 2 system 1
page 2 part 2 system 2
freeze m9-m12 part 2
mmrest m5-m10 part 1 width=300
)";

TEST_F(PageLayout, EachPartBreaksItsOwnSystemsAndPages) {
  ASSERT_TRUE(DocumentLoads(kLinkedParts));
  for (const int16_t part : {0, 1, 2}) {
    FX_SetCurrentPartID(part);
    FX_UpdateLayout(1, 0);
  }
  FX_SetCurrentPartID(0);
  EXPECT_TRUE(DocumentIs(Measures(12, "time 4/4 key C +0=360") + R"(measure 1 part 2 +0=180
measure 2 part 2 +0=180

staff 1
staff 2

part 0 staves 1 2
part 1 staves 1
part 2 staves 2

system 1 m1-m4 staves 1 2
system 2 m5-m8 staves 1 2
system 3 m9-m12 staves 1 2
system 1 part 1 m1-m4 staves 1
system 2 part 1 m5-m12 staves 1
system 1 part 2 m1-m5 staves 2
system 2 part 2 m6-m8 staves 2
system 3 part 2 m9-m12 staves 2
page 1 system 1
page 2 system 3
page 1 part 1 system 1
page 1 part 2 system 1
freeze m9-m12 part 2
mmrest m5-m10 part 1 width=300
)"));

  // The framework reads each part's pages.
  for (const auto& [part, pageNumber, first, last] :
       {std::tuple{0, 2, 9, 12}, std::tuple{1, 1, 1, 12}, std::tuple{2, 1, 1, 12}}) {
    FX_SetCurrentPartID(static_cast<int16_t>(part));
    FCPage page;
    ASSERT_TRUE(page.LoadItem(static_cast<uint16_t>(pageNumber))) << "part " << part;
    EXPECT_EQ(page.GetFirstMeasure(), first) << "part " << part;
    EXPECT_EQ(page.GetLastMeasure(), last) << "part " << part;
  }
}

TEST_F(PageLayout, LinesAreWrittenBackAsTheyWereRead) {
  const std::string text = R"(measure 1 time 4/4 key C
measure 2
measure 2 part 1 +0=200 +20=2048

part 0 staves 1
part 1 staves 1

staff 1

clefchange 3 clef=0
clefchange 3 clef=2 +2=512

customline 1 start="rit." centre=4:"a \"tempo\"" +0=29

spacing allotments ratio=1.6 refduration=1024 refwidth=84 minwidth=-10 maxwidth=900 +30=7

mmrestprefs width=300 adjustment=-12 autoupdate=1 +24=3

allotment 0 width=72
allotment 1024 width=-84 +4=3

system 1 m1-m2 staves 1 +14=10000
system 2 +10=16384
system 1 part 1 m1-m1
system 2 part 1 m2-m2 staves 1

page 1 system 1
page 1 part 1 system 1
page 2 part 1 system -1 +20=4

freeze m1-m1 part 1 +4=2

mmrest m1-m2 part 1 width=360 +10=3
)";
  ASSERT_TRUE(DocumentLoads(text));
  EXPECT_EQ(testhost::WriteDocument(), text);
}

// Staff lists with positions, in the part lines and the staff sets of each part, come back as
// they were read; the sets are the 'SOIu' items -36 to -29, and a list with another word
// stays record lines.
TEST_F(PageLayout, StaffSetsAreTheStaffListsBelowTheScoresItems) {
  const std::string text = R"(measure 1 time 4/4 key C

part 0 staves 1 2@-300 3@-600
part 1 staves 2 3@-288

staffset 1 staves 3 1@-288
staffset 8 staves 2
staffset 2 part 1 staves 3

record SOIu 65502,0 part 0 = 2 0 0 0 0 0 7 0 0 0 0 0
)";
  ASSERT_TRUE(DocumentLoads(text));
  EXPECT_EQ(testhost::WriteDocument(), text);
  uint8_t key[8] = {};
  SetRecordWord(key, 0, static_cast<uint16_t>(-36));
  SetRecordWord(key, 2, 1);
  uint8_t staff[24] = {};
  uint32_t size = sizeof staff;
  ASSERT_NE(FX_LoadEData(testhost::Tag("SOIu"), key, staff, &size, 0x19000000), 0);
  EXPECT_EQ(GetRecordWord(staff, 0), 1);
  EXPECT_EQ(static_cast<int32_t>(GetRecordLong(staff, 8)), -288);
}

// A laid-out part keeps what its records hold beside the measures, and a system's copy starts
// from the one before it.
TEST_F(PageLayout, SystemsAndPagesKeepTheirOtherWords) {
  ASSERT_TRUE(DocumentLoads(Measures(8, "time 4/4 key C +0=360") + R"(
staff 1

system 1 m1-m8 staves 1 +10=0x4000 +14=9000
page 1 system 1 +2=7
)"));
  testhost::UpdateLayout();
  EXPECT_TRUE(DocumentIs(Measures(8, "time 4/4 key C +0=360") + R"(
staff 1

system 1 m1-m4 staves 1 +10=0x4000 +14=9000
system 2 m5-m8 staves 1 +14=9000
page 1 system 1 +2=7
)"));
}

// Lines that name a part the document lacks, or words they cannot hold, are refused.
TEST_F(PageLayout, LinesOfMissingPartsAreRefused) {
  for (const auto& [line, reason] :
       {std::pair{"system 1 part 3 m1-m1", "line 3: part 3 does not exist"},
        std::pair{"mmrest m2-m1 width=300", "line 3: the last measure comes before the first: m2-m1"},
        std::pair{"measure 1 part 3 +0=100", "line 3: part 3 does not exist"},
        std::pair{"page 1 system", "line 3: expected: page <number> [part <id>] system <first system>"},
        std::pair{"spacing ratio=1.23456", "line 3: expected a ratio with at most four decimals, found '1.23456'"}}) {
    std::string error;
    EXPECT_FALSE(testhost::LoadDocument(std::string("measure 1\n\n") + line + "\n", &error)) << line;
    EXPECT_EQ(error, reason) << line;
  }
}

// What no line makes again stays a record line: a text that two custom lines name, a clef
// list with a gap, a spacing block without its last record.
TEST_F(PageLayout, WhatNoLineMakesStaysRecords) {
  const std::string text = R"(
customline 1 start="rit."

record 0x4F066C73 1 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
record SOls 2 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
record ot94 65534,0 = 0 100 900 0 0 0
record otCE 2,1 = 4 0 0 75 0 0
)";
  ASSERT_TRUE(DocumentLoads(text));
  EXPECT_EQ(testhost::WriteDocument(), text);
}

constexpr char kMusic[] = R"(measure 1 time 4/4 key C
measure 2
measure 3

staff 1
  m1: q C4  e C4 grace  q D4  h E4
  m2: e C4  e D4  q E4  h F4

allotment 512 width=40
allotment 1024 width=60
allotment 2048 width=90
)";

// The widths the respacing gives measures 1 to 3 under each rule: the notes, the notes, a
// whole-measure rest; without a rule the widths stay.
TEST_F(PageLayout, RespacingGivesTheSelectedMeasuresTheWidthsOfTheirMusic) {
  for (const auto& [rule, widths] :
       {std::pair{"", std::vector<int>{0, 0, 0}},
        std::pair{"spacing scaling ratio=1.5 refduration=1024 refwidth=100 minwidth=0 maxwidth=0",
                  std::vector<int>{350, 384, 225}},
        std::pair{"spacing scaling ratio=1.5 refduration=1024 refwidth=100 minwidth=250 maxwidth=360",
                  std::vector<int>{350, 360, 250}},
        std::pair{"spacing allotments ratio=1.5 refduration=1024 refwidth=100 minwidth=0 maxwidth=0",
                  std::vector<int>{210, 230, 90}}}) {
    ASSERT_TRUE(DocumentLoads(std::string(kMusic) + "\n" + rule + "\n"));
    testhost::SetSelection(testhost::Region{0, 1, 1, 0, 0, 1, 3, testhost::kEndOfMeasure});
    FX_ExecuteMenuItem(12106);
    for (int16_t m = 1; m <= 3; ++m) {
      EXPECT_EQ(GetRecordWord(testhost::GetRecord(testhost::Tag("SOMS"), {m})->data(), 0), widths[m - 1])
          << "measure " << m << " by '" << rule << "'";
    }
  }
}

constexpr char kGolden[] = "spacing scaling ratio=1.618 refduration=1024 refwidth=84 minwidth=0 maxwidth=0\n";

TEST_F(PageLayout, APartRespacesItsOwnMeasuresAndNothingWithoutASelection) {
  const std::string before = std::string(kMusic) + kGolden + "\npart 0 staves 1\npart 1 staves 1\n";
  ASSERT_TRUE(DocumentLoads(before));
  FX_ExecuteMenuItem(12106);
  EXPECT_TRUE(DocumentIs(before)) << "nothing selected";
  testhost::SetCurrentPart(1);
  testhost::SetSelection(testhost::Region{0, 1, 2, 0, 0, 1, 2, testhost::kEndOfMeasure});
  FX_ExecuteMenuItem(12106);
  EXPECT_TRUE(DocumentIs(R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 2 part 1 +0=324

view part 1
select slots 1-1 m2-m2

part 0 staves 1
part 1 staves 1

staff 1
  m1: q C4  e C4 grace  q D4  h E4
  m2: e C4  e D4  q E4  h F4

spacing scaling ratio=1.618 refduration=1024 refwidth=84 minwidth=0 maxwidth=0

allotment 512 width=40
allotment 1024 width=60
allotment 2048 width=90
)"));
}

TEST_F(PageLayout, MenuCommandsAreRecordedAndShowStaffSets) {
  for (const int32_t command : {10602, 35622, 10613, 10611}) FX_ExecuteMenuItem(command);
  EXPECT_EQ(testhost::MenuCommands(), (std::vector<int32_t>{10602, 35622, 10613, 10611}));
  EXPECT_EQ(testhost::ShownStaffSet(), 0);
  FX_ExecuteMenuItem(10619);
  EXPECT_EQ(testhost::ShownStaffSet(), 8);
  EXPECT_EQ(testhost::DescribeMenuCommand(10613), "menu command 10613: staff set 2 shown");
  EXPECT_EQ(testhost::DescribeMenuCommand(10611), "menu command 10611: all staves shown");
  EXPECT_EQ(testhost::DescribeMenuCommand(12106), "menu command 12106");
}

}  // namespace
