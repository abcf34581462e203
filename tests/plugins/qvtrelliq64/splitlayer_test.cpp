// Centred rests of a layer split: placed at a fixed staff position, or left to the host where
// its preference says it places the rests of layers.
#include "fcsplitlayerprocessor.h"

#include <gtest/gtest.h>

#include <string>

#include "documents.h"
#include "fcmusicregion.h"
#include "hostfixture.h"

namespace {

using SplitLayer = HostTest;

TEST_F(SplitLayer, CentredRestsAreLeftToTheHostWhenItPlacesThem) {
  const std::string start =
      "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: h [C4 E4]  h r flags=0x40000\n";
  const struct {
    uint32_t hostVersion;
    const char* preference;  // the host places rests of layers
    const char* after;
  } cases[] = {
      {0x19000000, "record otFI 10,0 = 0 0 0 0 0 1\n",
       "  m1: h E4{id=2}  h r\n  m1 L2: h C4 #3  h r\n\nrecord otFI 10,0 = 0 0 0 0 0 1\n"},
      {0x19000000, "",
       "  m1: h E4{id=2}  h r[@-4{id=31}] flags=0x40000\n  m1 L2: h C4 #3  h r[@-4{id=31}] flags=0x40000\n"},
      // Hosts before 0x12000000 have no such preference.
      {0x11000000, "record otFI 10,0 = 0 0 0 0 0 1\n",
       "  m1: h E4{id=2}  h r[@-4{id=31}] flags=0x40000\n  m1 L2: h C4 #3  h r[@-4{id=31}] flags=0x40000\n\n"
       "record otFI 10,0 = 0 0 0 0 0 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preference);
    gHostVersion = c.hostVersion;
    ASSERT_TRUE(DocumentLoads(start + (*c.preference ? std::string("\n") + c.preference : "")));
    FCMusicRegion region;
    region.SetCurrentSelection();
    FCSplitLayerProcessor processor(&region);
    processor.SetDuplicateUnisons(false);
    processor.SetCenterRests(true);
    processor.SetSimplifyRests(false);
    processor.SplitStaff(1);
    EXPECT_FALSE(processor.Failed());
    EXPECT_TRUE(DocumentIs("measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\nstaff 1\n" +
                           std::string(c.after)));
  }
}

}  // namespace
