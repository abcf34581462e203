// Layers and voices of one staff spread over the staves beside it; hidden music stays on the
// source staff.
#include <gtest/gtest.h>

#include <string>

#include "documents.h"
#include "fcmusicregion.h"
#include "fcstavesfromlayershandler.h"
#include "fcstavesfromvoiceshandler.h"
#include "stavesfixture.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

// Selection reads the document's current selection into mRegion again on every call. Each handler
// step therefore sees the selection as the earlier steps left it.
class StavesFromLayers : public StavesTest {
 protected:
  const FCMusicRegion* Selection() {
    mRegion.SetCurrentSelection();
    return &mRegion;
  }
  FCMusicRegion mRegion;
};

// Staff 2 uses layers 1 and 3, and the hidden layer 4.
const std::string kLayersHead = "measure 1 time 4/4 key C\nlayers 4 hidden 4\n";
const std::string kLayered = "staff 1\nstaff 2\n  m1: w C5\n  m1 L3: h E4  h F4\n  m1 L4: w G3\nstaff 3\nstaff 4\n";

TEST_F(StavesFromLayers, EachLayerTakesAStaff) {
  const struct {
    int32_t direction;
    const char* select;
    const char* after;
  } cases[] = {
      // Down: the source keeps layer 1, the staff below the empty layer 2, the next layer 3.
      {0, "select slots 2-2 m1-m1\n",
       "staff 1\nstaff 2\n  m1: w C5\n  m1 L4: w G3 #4\nstaff 3\nstaff 4\n  m1: h E4 #10  h F4\n"},
      // Down, keep original: the source keeps everything.
      {2, "select slots 1-1 m1-m1\n", nullptr},
  };
  for (const auto& c : cases) {
    // The text is built for each case because the select line differs from case to case.
    const std::string before = kLayersHead + c.select + "\npart 0 staves 1 2 3 4\n\n" + kLayered;
    ASSERT_TRUE(DocumentLoads(before));
    SetSettingInt(TrelliqSetting::StavesFromLayerDirection, c.direction);
    FCStavesFromLayersHandler handler;
    // A null result marks the case where the selected staff 1 is empty: Run still succeeds and the
    // document must stay byte for byte as loaded.
    if (!c.after) {
      EXPECT_TRUE(handler.Run(Selection())) << "nothing to spread on staff 1";
      EXPECT_TRUE(DocumentIs(before));
      continue;
    }
    EXPECT_TRUE(handler.Run(Selection()));
    // This returns 3 even though the hidden layer 4 holds G3, which stays on staff 2 in the
    // expected text.
    EXPECT_EQ(handler.GetHighestUsedLayer(), 3);
    EXPECT_TRUE(DocumentIs(kLayersHead + c.select + "\npart 0 staves 1 2 3 4\n\n" + c.after)) << c.direction;
  }
}

TEST_F(StavesFromLayers, RefusalsNameTheMissingRoom) {
  const struct {
    int32_t direction;
    const char* staves;
    const char* message;
  } cases[] = {
      {1, "staff 1\n  m1: w C5\n  m1 L2: w C4\nstaff 2\n",
       "There are not enough destination staves above the selected source staff."},
      {0, "staff 1\nstaff 2\n  m1: w C5\n  m1 L2: w C4\n",
       "There are not enough destination staves below the selected source staff."},
      // Music in a hidden layer counts.
      {0, "staff 1\n  m1: w C5\n  m1 L2: w C4\nstaff 2\n  m1 L4: w C3\n", "Destination staves are not empty."},
  };
  for (const auto& c : cases) {
    // Up and "Destination" cases select staff 1. The down case selects staff 2, the last staff of
    // the part, so nothing lies below it. In the third case staff 2 is below staff 1 but holds C3
    // in its hidden layer 4.
    const std::string select = c.direction == 1 || c.message[0] == 'D' ? "select slots 1-1 m1-m1\n" : "select slots 2-2 m1-m1\n";
    ASSERT_TRUE(DocumentLoads(kLayersHead + select + "\npart 0 staves 1 2\n\n" + c.staves));
    SetSettingInt(TrelliqSetting::StavesFromLayerDirection, c.direction);
    FCStavesFromLayersHandler handler;
    EXPECT_FALSE(handler.Run(Selection()));
    EXPECT_EQ(std::string(handler.GetMessageText()->GetCStr()), c.message);
    EXPECT_EQ(std::string(handler.GetCaption()->GetCStr()), "Layer to Staves Error");
  }
}

// Staff 1: voice 1 with a voice-2 entry beside its first half, a measure without voice 2, and
// a hidden layer.
const std::string kVoices = "measure 1 time 4/4 key C\nmeasure 2\nlayers 4 hidden 4\nselect slots 1-1 m1-m2\n\n"
                            "part 0 staves 1 2\n\n";

// The steps run in a fixed order: Check, CopyToPartner, then KeepVoiceOne and KeepVoiceTwo. Staff
// 1 keeps the voice-1 C5 and D5 and loses the flagged G4, and its hidden layer 4 stays. Staff 2
// keeps G4. Without single unisons, the places of voice-1-only music become rests (h r, w r). With
// single unisons, D5 and E5 are copied there instead.
TEST_F(StavesFromLayers, VoicesEndOnTwoStaves) {
  const std::string source =
      "staff 1\n  m1: h C5 flags=0x20000000  h G4 flags=0x10000000  h D5\n  m2: w E5\n  m1 L4: w C3\nstaff 2\n";
  const struct {
    bool unisons;
    const char* lower;
  } cases[] = {
      {false, "staff 2\n  m1: h G4 #7  h r\n  m2: w r #10\n"},
      {true, "staff 2\n  m1: h G4 #7  h D5\n  m2: w E5 #10\n"},
  };
  for (const auto& c : cases) {
    // The document is reloaded for each case because the previous case has rewritten both staves.
    ASSERT_TRUE(DocumentLoads(kVoices + source));
    SetSettingBool(TrelliqSetting::StavesFromVoicesSingleUnisons, c.unisons);
    FCStavesFromVoicesHandler handler;
    ASSERT_TRUE(handler.Check(Selection()));
    EXPECT_TRUE(handler.CopyToPartner(Selection()));
    EXPECT_TRUE(handler.KeepVoiceOne(Selection()));
    EXPECT_TRUE(handler.KeepVoiceTwo(Selection()));
    EXPECT_TRUE(DocumentIs(kVoices + "staff 1\n  m1: h C5  h D5 #3\n  m2: w E5 #4\n  m1 L4: w C3\n" + c.lower)) << c.unisons;
  }
}

// Check alone refuses: music in layer 2, a source with no flagged voice-2 entry, and staff 2
// holding C4 in measure 2, which lies inside the m1-m2 selection.
TEST_F(StavesFromLayers, VoicesAreRefusedWithoutThem) {
  const struct {
    const char* staves;
    const char* message;
  } cases[] = {
      {"staff 1\n  m1: w C5\n  m1 L2: w C4\nstaff 2\n", "Source layers above layer 2 contain note entries."},
      {"staff 1\n  m1: w C5\nstaff 2\n", "Source staff doesn't contain voices."},
      {"staff 1\n  m1: w C5 flags=0x10000000\nstaff 2\n  m2: w C4\n", "Destination staves are not empty."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(kVoices + c.staves));
    FCStavesFromVoicesHandler handler;
    EXPECT_FALSE(handler.Check(Selection()));
    EXPECT_EQ(std::string(handler.GetMessageText()->GetCStr()), c.message);
    EXPECT_EQ(std::string(handler.GetCaption()->GetCStr()), "Voices to Staves Error");
  }
}

}  // namespace
