// Stem directions kept over a voice split: the recorded directions freeze the stems of the
// beam-group starts that turned, and only theirs.
#include "fcsplitvoicesprocessor.h"

#include <gtest/gtest.h>

#include "documents.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcstemdirection.h"
#include "hostfixture.h"
#include "testhost/entries.h"

namespace {

using SplitVoices = HostTest;

// The stems are recorded from one loaded layer, turned by the test host, then restored through a
// second layer that is loaded after the turns. In the expected document only C4, which starts the
// beamed group of four eighths, and G4, a quarter standing alone, are frozen with stemup. D4, E4
// and F4 turned too but stay free. C6 never turned and is left unmarked.
TEST_F(SplitVoices, RestoredStemsFreezeTheTurnedBeamGroupStarts) {
  const char* const kStart =
      "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: e C4  e D4  e E4  e F4  q G4  q C6\n";
  ASSERT_TRUE(DocumentLoads(kStart));
  FCMusicRegion region;
  region.SetCurrentSelection();
  FCSplitVoicesProcessor processor(&region);
  FCStemDirections directions;
  {
    // The scope ends this layer before the second one loads, so the second load reads the stems as
    // the host turned them.
    FCNoteEntryLayer layer(0, 1, 1, 1);
    ASSERT_TRUE(layer.Load());
    processor.RecordStemDirections(&directions, &layer, true);
    ASSERT_EQ(directions.GetCount(), 6);
    EXPECT_TRUE(directions.GetItemAt(0)->IsStemUp());
    EXPECT_FALSE(directions.GetItemAt(5)->IsStemUp());
    // Every stem but the last turns; the four eighths are one beam group.
    for (int32_t i = 0; i < 5; ++i) testhost::SetStemUp(layer.GetItemAt(i)->GetEntryNumber(), false);
  }
  FCNoteEntryLayer layer(0, 1, 1, 1);
  ASSERT_TRUE(layer.Load());
  processor.RestoreStemDirections(&directions, &layer);
  layer.FreeFrames();
  EXPECT_FALSE(processor.Failed());
  EXPECT_TRUE(DocumentIs(
      "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: e C4 stemup  e D4  e E4  e F4  q G4 stemup  q C6\n"));
}

// There is no select line, and the region is never set to a selection. The entries flagged
// 0x10000000 are the ones the call with false collects, while the flagged half C5 is recorded with
// the first call's entries.
TEST_F(SplitVoices, OnlyTheRecordedVoiceIsRecorded) {
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: h C5 flags=0x20000000  q E4 flags=0x10000000  q r flags=0x10000000  h G5\n"));
  FCMusicRegion region;
  FCSplitVoicesProcessor processor(&region);
  FCNoteEntryLayer layer(0, 1, 1, 1);
  ASSERT_TRUE(layer.Load());
  FCStemDirections first;
  FCStemDirections second;
  processor.RecordStemDirections(&first, &layer, true);
  processor.RecordStemDirections(&second, &layer, false);
  ASSERT_EQ(first.GetCount(), 2);
  // C5 sits at 0 and G5 follows at 2048, because the quarter E4 and the rest beside C5 do not
  // advance the first voice's time.
  EXPECT_EQ(first.GetItemAt(1)->GetPosition(), 2048) << "the second voice takes no time of the first";
  ASSERT_EQ(second.GetCount(), 1) << "rests have no stem to keep";
  EXPECT_EQ(second.GetItemAt(0)->GetDuration(), 1024);
  // A lookup with 512 in place of 1024 finds nothing, so the third value must match the recorded
  // 1024.
  EXPECT_EQ(second.Find(1, 0, 1024), second.GetItemAt(0)) << "beside the half note";
  EXPECT_EQ(second.Find(1, 0, 512), nullptr);
}

}  // namespace
