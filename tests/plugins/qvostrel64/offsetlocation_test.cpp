// Offset Location at the far end of the measures a document can have: a region's measures are
// signed 16-bit words, and its end word is one past its last measure.
#include <gtest/gtest.h>

#include <string>

#include "documents.h"
#include "fcmeasurenumberregion.h"
#include "fcmusicregion.h"
#include "fcregionsblockhandler.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "ostrelsettings.h"
#include "ostreltasks.h"

namespace {

constexpr int32_t kMeasures = 32767;
constexpr int32_t kRegionStart = 32700;

// Every measure a document can have; region 2 runs from measure 32700 to the latest a region
// can end at, 32766.
std::string LongestScore() {
  std::string text = "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= kMeasures; ++m) text += "measure " + std::to_string(m) + "\n";
  text += "part 0 staves 1\nstaff 1\n";
  text += "numberregion 1 m1-m32699 region=1 numeric base=10 start='0'\n";
  text += "numberregion 2 m32700-m32766 region=2 numeric base=10 start='0'\n";
  return text;
}

class OffsetLocationTest : public HostTest {
 public:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }
};

TEST_F(OffsetLocationTest, AStartPastTheLatestMeasureIsRefusedAndAnEndIsHeldThere) {
  struct Row {
    int32_t offset;
    bool moved;
    int32_t first;
  };
  for (const Row& row : {Row{50, true, 32750}, Row{70, false, kRegionStart}}) {
    SCOPED_TRACE(row.offset);
    ASSERT_TRUE(DocumentLoads(LongestScore()));
    FCMusicRegion selection;
    selection.SetFullDocument();
    selection.SetStartMeasure(static_cast<int16_t>(kRegionStart));
    selection.SetAsHostSelection();
    SetLocationOffset(row.offset);
    FCRegionsBlockHandler handler(kTaskOffsetLocation, nullptr, FCOstrelTaskControls());
    const FCString name("Offset Location");
    EXPECT_EQ(RunInEditBlock(&handler, &name), row.moved);
    FCMeasureNumberRegion region;
    ASSERT_TRUE(region.LoadItem(2));
    EXPECT_EQ(region.GetStartMeasure(), row.first);
    EXPECT_EQ(region.GetEndMeasure(), FCMeasureNumberRegion::kLatestLastMeasure);
  }
}

}  // namespace
