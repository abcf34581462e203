// Pages and staff systems: the measures a page begins and ends with, a system's staff list, a
// system as a region, and whether two regions overlap.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "documents.h"
#include "fcmusicregion.h"
#include "fcpage.h"
#include "fcstaffsystem.h"
#include "hostfixture.h"
#include "testhost/records.h"

namespace {

using Pages = HostTest;

std::string PageMeasures(int count) {
  std::string lines;
  for (int m = 1; m <= count; ++m) lines += "measure " + std::to_string(m) + "\n";
  return lines;
}

// Systems 1 to 9 over 20 measures; page 3 without systems.
const std::string kPagesDocument = PageMeasures(20) + R"(
staff 1
staff 2

system 1 m1-m2 staves 1 2
system 2 m3-m4
system 3 m5-m6
system 4 m7-m9
system 5 m10-m11
system 6 m12-m13
system 7 m14-m15
system 8 m16-m17
system 9 m18-m20
page 1 system 1
page 2 system 4
page 3 system -1
page 4 system 7
)";

TEST_F(Pages, FirstAndLastSystemsAndMeasures) {
  ASSERT_TRUE(DocumentLoads(kPagesDocument));
  // The host's layout would put every page right; these pages are set up by hand.
  testhost::SetFunctionPresent("FX_UpdateLayout", false);
  // page, first measure, last system, last measure
  for (const auto& [number, first, lastSystem, last] :
       {std::tuple{1, 1, 3, 6}, std::tuple{2, 7, 6, 13}, std::tuple{4, 14, 9, 20}}) {
    FCPage page;
    ASSERT_TRUE(page.LoadItem(static_cast<uint16_t>(number)));
    EXPECT_EQ(page.GetFirstMeasure(), first) << "page " << number;
    EXPECT_EQ(page.GetLastSystem(), lastSystem) << "page " << number;
    EXPECT_EQ(page.GetLastMeasure(), last) << "page " << number;
  }
  FCPage blank;
  ASSERT_TRUE(blank.LoadItem(3));
  EXPECT_EQ(blank.GetFirstMeasure(), -1) << "no system -1";
  EXPECT_EQ(blank.GetLastSystem(), 0xFFFF) << "the word as it is, unsigned";
  EXPECT_EQ(blank.GetLastMeasure(), -1);

  FCPages pages;
  EXPECT_EQ(pages.LoadAll(), 4);
  EXPECT_EQ(pages.GetItemAt(3)->GetFirstSystem(), 7);
}

TEST_F(Pages, AFollowingPageAtSystemZeroEndsThePageAtZero) {
  ASSERT_TRUE(DocumentLoads(kPagesDocument + "page 5 system 0\n"));
  testhost::SetFunctionPresent("FX_UpdateLayout", false);
  FCPage page;
  ASSERT_TRUE(page.LoadItem(4));
  EXPECT_EQ(page.GetLastSystem(), 0);
  EXPECT_EQ(page.GetLastMeasure(), -1);
}

// The host brings the page up to date before its last system is counted, and the answer is
// that of the new layout.
TEST_F(Pages, TheLastSystemAsksTheHostForThePagesLayout) {
  ASSERT_TRUE(DocumentLoads(kPagesDocument));
  FCPage page;
  ASSERT_TRUE(page.LoadItem(2));
  // Twenty measures of 240 EVPUs, six a system; systems of two staves, two a page.
  EXPECT_EQ(page.GetLastSystem(), 4);
  EXPECT_EQ(page.GetFirstSystem(), 3) << "the page was loaded again";
  const auto calls = testhost::CallsOf("FX_UpdateLayout");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (std::vector<int64_t>{2, 0}));
}

// While a hold keeps the layout, only the first page asked for lays the pages out.
TEST_F(Pages, ALayoutHoldLaysThePagesOutOnce) {
  ASSERT_TRUE(DocumentLoads(kPagesDocument));
  FCPage first;
  FCPage second;
  ASSERT_TRUE(first.LoadItem(1));
  ASSERT_TRUE(second.LoadItem(2));
  {
    FCPageLayoutHold hold;
    testhost::ClearCalls();
    // Laid out anew: six measures a system, two systems a page.
    EXPECT_EQ(first.GetLastSystem(), 2);
    EXPECT_EQ(second.GetLastSystem(), 4);
    EXPECT_EQ(second.GetFirstSystem(), 3);
    EXPECT_EQ(testhost::CallsOf("FX_UpdateLayout").size(), 1u);
  }
  testhost::ClearCalls();
  EXPECT_EQ(first.GetLastSystem(), 2);
  EXPECT_EQ(testhost::CallsOf("FX_UpdateLayout").size(), 1u) << "asked again once the hold is gone";
}

TEST_F(Pages, SystemStavesComeFromTheSystemsOwnListOnNewerHosts) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1

staff 1
staff 2
staff 3

part 0 staves 1 2 3

system 1 m1-m1 staves 3 1
system 2 m1-m1 staves 2 +10=0x4000
)"));
  // host, system, the staves it shows
  for (const auto& [host, number, staves] :
       {std::tuple{0x10000000u, 1, std::vector<uint16_t>{3, 1}}, std::tuple{0x0F000000u, 1, std::vector<uint16_t>{1, 2, 3}},
        std::tuple{0x0F000000u, 2, std::vector<uint16_t>{2}}}) {
    gHostVersion = host;
    FCStaffSystem system;
    ASSERT_TRUE(system.LoadItem(static_cast<uint16_t>(number)));
    std::unique_ptr<FCSystemStaves> list(system.CreateSystemStaves());
    std::vector<uint16_t> ids;
    for (int32_t i = 0; i < list->GetCount(); ++i) ids.push_back(list->GetItemAt(i)->GetStaff());
    EXPECT_EQ(ids, staves) << std::hex << host << " system " << number;
  }
}

TEST_F(Pages, ASystemBecomesTheRegionOfItsMeasuresAndStaves) {
  ASSERT_TRUE(DocumentLoads(PageMeasures(9) + R"(
staff 1
staff 2

system 1 m1-m4 staves 1 2
system 2 m5-m9 staves 2
system 3
system 4 m5-m9
)"));
  FCMusicRegion region;
  FCStaffSystem system;
  ASSERT_TRUE(system.LoadItem(2));
  ASSERT_TRUE(FCMusicRegion::SetFromStaffSystem(&system, &region));
  EXPECT_EQ(region.GetStartContext(), 2);
  EXPECT_EQ(region.GetEndContext(), 2);
  EXPECT_EQ(region.GetStartSlot(), 1);
  EXPECT_EQ(region.GetEndSlot(), 1);
  EXPECT_EQ(region.GetStartMeasure(), 5);
  EXPECT_EQ(region.GetEndMeasure(), 9);
  EXPECT_EQ(region.GetStartMeasurePos(), 0);
  EXPECT_EQ(region.GetEndMeasurePos(), FCMusicRegion::kEndOfMeasure);
  EXPECT_EQ(region.GetDocumentID(), 1);

  // Not laid out, and no staves: the region stays as it was.
  for (const uint16_t number : {3, 4}) {
    ASSERT_TRUE(system.LoadItem(number));
    EXPECT_FALSE(FCMusicRegion::SetFromStaffSystem(&system, &region)) << number;
    EXPECT_EQ(region.GetStartMeasure(), 5) << number;
  }
}

struct RegionCase {
  const char* what;
  int16_t startMeasure, endMeasure;
  int32_t startPos, endPos;
  int16_t startSlot, endSlot;
  bool overlaps;
};

class Overlaps : public HostTest, public ::testing::WithParamInterface<RegionCase> {};

// The other region: measures 5 to 8, from position 2048 of measure 5 to 1024 of measure 8,
// slots 2 to 3.
TEST_P(Overlaps, AgainstMeasuresFiveToEight) {
  const RegionCase& c = GetParam();
  ASSERT_TRUE(DocumentLoads("measure 1\nmeasure 12\n\npart 0 staves 4 5 6\n"));
  FCMusicRegion other;
  other.SetStartSlot(2);
  other.SetEndSlot(3);
  other.SetStartMeasure(5);
  other.SetEndMeasure(8);
  other.SetStartMeasurePos(2048);
  other.SetEndMeasurePos(1024);
  FCMusicRegion region;
  region.SetStartSlot(c.startSlot);
  region.SetEndSlot(c.endSlot);
  region.SetStartMeasure(c.startMeasure);
  region.SetEndMeasure(c.endMeasure);
  region.SetStartMeasurePos(c.startPos);
  region.SetEndMeasurePos(c.endPos);
  EXPECT_EQ(region.Overlaps(&other), c.overlaps) << c.what;
  EXPECT_EQ(other.Overlaps(&region), c.overlaps) << c.what << ", the other way round";
}

INSTANTIATE_TEST_SUITE_P(
    Regions, Overlaps,
    ::testing::Values(RegionCase{"inside", 6, 7, 0, FCMusicRegion::kEndOfMeasure, 1, 3, true},
                      RegionCase{"ends at 1024 of measure 5", 1, 5, 0, 1024, 1, 3, false},
                      RegionCase{"ends at 2048 of measure 5", 1, 5, 0, 2048, 1, 3, true},
                      RegionCase{"starts after 1024 of measure 8", 8, 9, 1025, 0, 1, 3, false},
                      RegionCase{"starts at 1024 of measure 8", 8, 9, 1024, 0, 1, 3, true},
                      RegionCase{"before", 1, 4, 0, FCMusicRegion::kEndOfMeasure, 1, 3, false},
                      RegionCase{"after", 9, 12, 0, FCMusicRegion::kEndOfMeasure, 1, 3, false},
                      RegionCase{"other staves", 5, 8, 0, FCMusicRegion::kEndOfMeasure, 1, 1, false},
                      RegionCase{"one staff in common", 5, 8, 0, FCMusicRegion::kEndOfMeasure, 3, 3, true},
                      RegionCase{"slots without staves", 5, 8, 0, FCMusicRegion::kEndOfMeasure, 7, 9, false}));

}  // namespace
