// The document windows of the test host: a view per document, scrolls, and the page in view.
#include <gtest/gtest.h>

#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "fcview.h"
#include "hostfixture.h"
#include "testhost/view.h"

namespace {

using HostViewTest = HostTest;

// Systems 1 (measures 1-4), 2 (5-8) and 3 (9-12); page 1 from system 1, page 2 from system 3.
constexpr const char* kLaidOut = R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4
measure 5
measure 6
measure 7
measure 8
measure 9
measure 10
measure 11
measure 12
staff 1
record SOSS 1 = 0 0 0 0 1 0 5 0 0 0 0 0 0 0
record SOSS 2 = 0 0 0 0 5 0 9 0 0 0 0 0 0 0
record SOSS 3 = 0 0 0 0 9 0 13 0 0 0 0 0 0 0
record SOPS 1 = 0 0 0 0 1 0 0 0 0 0 0
record SOPS 2 = 0 0 0 0 3 0 0 0 0 0 0
)";

// In page view a scroll follows the SOPS records. Page 2 starts at system 3 (measure 9), so
// measures 6 and 3 land on page 1 and measure 10 on page 2. Measure 40 changes nothing, so page 1
// and measure 3 from the previous row remain.
TEST_F(HostViewTest, InPageViewTheScrolledMeasureBringsItsPage) {
  ASSERT_TRUE(DocumentLoads(kLaidOut));
  // Page view at 100 percent, on page 1 at measure 1.
  testhost::SetCurrentView({true, 100, 1, 1});
  struct Row {
    int16_t measure;
    uint16_t page;
    uint16_t shown;
  };
  // A measure the document lacks moves nothing.
  const Row rows[] = {{6, 1, 6}, {10, 2, 10}, {3, 1, 3}, {40, 1, 3}};
  for (const Row& row : rows) {
    FX_ScrollTo(row.measure, 1);
    EXPECT_EQ(testhost::CurrentView().page, row.page) << "measure " << row.measure;
    EXPECT_EQ(testhost::CurrentView().measure, row.shown) << "measure " << row.measure;
  }
  // In scroll view the page stays.
  testhost::SetCurrentView({false, 100, 1, 1});
  FX_ScrollTo(10, 1);
  EXPECT_EQ(testhost::CurrentView().page, 1);
  EXPECT_EQ(testhost::CurrentView().measure, 10);
  EXPECT_EQ(testhost::Scrolls().size(), 5u) << "every scroll is recorded";
}

// View settings belong to each document. Document 2 starts in scroll view at 100 percent.
// Switching back to document 1 restores page view and measure 9, and only document 2's scroll is
// recorded.
TEST_F(HostViewTest, EachDocumentHasItsOwnWindow) {
  ASSERT_TRUE(DocumentLoads(kLaidOut));
  testhost::SetCurrentView({true, 200, 2, 9});
  testhost::SetCurrentDocument(2);
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nmeasure 2\nstaff 1\n"));
  EXPECT_FALSE(IsPageView());
  EXPECT_EQ(GetViewPercent(), 100);
  FX_ScrollTo(2, 1);
  uint8_t record[windowinfo::kSize];
  // The window info record of the current window reports document 2 and the measure it now shows.
  ASSERT_TRUE(LoadCurrentWindowInfo(record));
  EXPECT_EQ(GetRecordWord(record, windowinfo::kDocument), 2);
  EXPECT_EQ(GetRecordWord(record, windowinfo::kViewMeasure), 2);
  testhost::SetCurrentDocument(1);
  EXPECT_TRUE(IsPageView());
  EXPECT_EQ(testhost::CurrentView().measure, 9);
  ASSERT_EQ(testhost::Scrolls().size(), 1u);
  EXPECT_EQ(testhost::Scrolls()[0].document, 2);
}

}  // namespace
