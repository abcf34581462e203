// The host's view of the current document: page view, zoom, and scrolling to a measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "fcbytes.h"
#include "fcview.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/view.h"

namespace {

using ViewTest = HostTest;

TEST_F(ViewTest, TheWindowInfoTellsPageViewZoomAndPlace) {
  // Before any view is set the host reports scroll view at 100 percent.
  EXPECT_FALSE(IsPageView());
  EXPECT_EQ(GetViewPercent(), 100);
  // The view fields here are page view, percent, page and measure. A page is answered only in page
  // view, and a measure only in scroll view.
  testhost::SetCurrentView({false, 100, 2, 7});
  EXPECT_EQ(GetViewMeasure(), 7);
  EXPECT_EQ(GetViewPage(), 0) << "no page in scroll view";
  testhost::SetCurrentView({true, 150, 2, 7});
  EXPECT_TRUE(IsPageView());
  EXPECT_EQ(GetViewPercent(), 150);
  EXPECT_EQ(GetViewPage(), 2);
  EXPECT_EQ(GetViewMeasure(), 0) << "no measure in page view";

  uint8_t record[windowinfo::kSize];
  // Every byte is set to 0xA5 first, so the bytes the load did not write can be seen.
  std::memset(record, 0xA5, sizeof record);
  ASSERT_TRUE(LoadCurrentWindowInfo(record));
  EXPECT_TRUE(std::all_of(record, record + windowinfo::kZeroed, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(GetRecordWord(record, windowinfo::kDocument), 1);
  EXPECT_EQ(GetRecordWord(record, windowinfo::kViewPage), 2);
  EXPECT_EQ(GetRecordWord(record, windowinfo::kViewMeasure), 7);
  EXPECT_EQ(record[windowinfo::kViewEnd], 0xA5) << "nothing past the view words";
  EXPECT_EQ(testhost::CallsOf("FX_GetCurrentWindowInfo").back().version, 0x19000000u);
}

TEST_F(ViewTest, AHostThatCannotTellShowsScrollViewAtFullSize) {
  testhost::SetCurrentView({true, 150, 2, 7});
  // A failing call and a missing function both give the same answer: scroll view at 100 percent.
  testhost::ForceResult("FX_GetCurrentWindowInfo", 0);
  EXPECT_FALSE(IsPageView());
  EXPECT_EQ(GetViewPercent(), 100);
  EXPECT_EQ(GetViewPage(), 0);
  testhost::SetFunctionPresent("FX_GetCurrentWindowInfo", false);
  // Rebinding is needed so the missing function is really looked up again.
  FXBindingResetForTests(&testhost::Lookup);
  EXPECT_FALSE(IsPageView());
  EXPECT_EQ(GetViewPercent(), 100);
}

TEST_F(ViewTest, ScrollingToAnyStaffTakesTheFirstStaffThatExists) {
  struct Row {
    std::vector<int16_t> staves;
    int32_t asked;
    int64_t scrolled;  // 0: no scroll
  };
  // An asked staff of 0 means any staff: the first staff that exists is scrolled to, so {3, 5}
  // gives 3. With {102, 103} there is no scroll at all. An asked staff of 4 is passed on as it is,
  // even though only staff 2 exists.
  const Row rows[] = {
      {{1, 2}, 0, 1}, {{3, 5}, 0, 3}, {{101, 102}, 0, 101}, {{102, 103}, 0, 0}, {{2}, 4, 4},
  };
  for (const Row& row : rows) {
    testhost::Reset();
    // The reset clears the host's functions, so the binding is built again for each row.
    FXBindingResetForTests(&testhost::Lookup);
    scorebuilder::PutMeasures(8);
    for (const int16_t staff : row.staves) testhost::PutRecord(testhost::Tag("SOIS"), {staff}, scorebuilder::StaffRecord(0));
    ScrollToMeasure(6, row.asked);
    const auto scrolls = testhost::CallsOf("FX_ScrollTo");
    if (!row.scrolled) {
      EXPECT_TRUE(scrolls.empty()) << "staff " << row.staves[0];
      // Without a scroll the view stays at measure 1.
      EXPECT_EQ(testhost::CurrentView().measure, 1);
      continue;
    }
    ASSERT_EQ(scrolls.size(), 1u) << "staff " << row.staves[0];
    EXPECT_EQ(scrolls[0].args, (std::vector<int64_t>{6, row.scrolled}));
    EXPECT_EQ(scrolls[0].version, 0x19000000u);
    EXPECT_EQ(testhost::CurrentView().measure, 6);
  }
}

}  // namespace
