// The layer toolkit's steps that no layers task shows on its own: the staves tasks' layer
// queries and layer-1 clean-ups, Remove over a partial region, and what a removed entry takes
// with it.
#include "fclayertoolkit.h"

#include <gtest/gtest.h>

#include <string>

#include "documents.h"
#include "fcmusicregion.h"
#include "hostfixture.h"
#include "testhost/entries.h"
#include "testhost/records.h"

namespace {

class LayerToolkit : public HostTest {
 protected:
  // The document's selection.
  const FCMusicRegion* Selection() {
    mRegion.SetCurrentSelection();
    return &mRegion;
  }
  FCMusicRegion mRegion;
};

const char* const kLayers =
    "measure 1 time 4/4 key C\nmeasure 2\nlayers 4 hidden 3\nselect slots 1-2 m1-m2\n\npart 0 staves 1 2\n\n"
    "staff 1\n  m1: w C4\n  m2: w D4\n  m2 L3: w E4\n\nstaff 2\n  m1: w C3\n  m1 L2: h r  h D3\n";

TEST_F(LayerToolkit, LayerQueriesCountHiddenLayers) {
  ASSERT_TRUE(DocumentLoads(kLayers));
  EXPECT_TRUE(FCLayerToolkit::HasOnlyLayer1Contents(1, 1, 1));
  EXPECT_FALSE(FCLayerToolkit::HasOnlyLayer1Contents(1, 1, 2)) << "the hidden layer 3 holds music in measure 2";
  EXPECT_FALSE(FCLayerToolkit::HasOnlyLayer1Contents(2, 1, 2));
  EXPECT_EQ(FCLayerToolkit::GetUsedLayerMask(1, 1), 1);
  EXPECT_EQ(FCLayerToolkit::GetUsedLayerMask(2, 1), 5);
  EXPECT_EQ(FCLayerToolkit::GetUsedLayerMask(1, 2), 3);
  EXPECT_EQ(FCLayerToolkit::GetUsedLayerMask(2, 2), 0);
}

TEST_F(LayerToolkit, Layer1CleanUpsChangeOnlyLayer1Notes) {
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: q C4 stemup w6=7  q D4 flags=0x2000  h r w6=3\n  m1 L2: w E4 stemdown w6=9\n"));
  const FCMusicRegion* region = Selection();
  EXPECT_TRUE(FCLayerToolkit::ReleaseLayer1Stems(region));
  EXPECT_FALSE(FCLayerToolkit::ReleaseLayer1Stems(region)) << "nothing left to release";
  EXPECT_TRUE(FCLayerToolkit::ClearLayer1EntryWord6(region));
  EXPECT_FALSE(FCLayerToolkit::ClearLayer1EntryWord6(region));
  EXPECT_TRUE(DocumentIs(
      "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: q C4 flags=0x1  q D4  h r w6=3\n  m1 L2: w E4 stemdown w6=9\n"));
}

TEST_F(LayerToolkit, RemoveTakesOnlyTheEntriesInsideAPartialRegion) {
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\nselect slots 1-1 m1@1024-m1@2048\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: q C4  q D4  q E4  q F4\n"));
  EXPECT_TRUE(FCLayerToolkit::RemoveLayers(Selection(), 1, false));
  EXPECT_TRUE(DocumentIs(
      "measure 1 time 4/4 key C\nselect slots 1-1 m1@1024-m1@2048\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: q C4  q F4 #4\n"));
}

// Layer 1 carries an articulation, a stem modifier, a tuplet and a slur; layer 2 an articulation
// of its own.
const char* const kDetailed =
    "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\narticulation 1 '>'\n\nstaff 1\n"
    "  m1: q C5 art='>' stemdetails  3e:1q e D5  e E5  e F5  h G5\n  m1 L2: w C4 art='>'\n\n"
    "slur s1m1.2 s1m1.4\n\nrecord edST s1m1.1,0 = 10 20 30 0 0\n";

TEST_F(LayerToolkit, RemovedEntriesTakeTheirDetailsAndShapes) {
  ASSERT_TRUE(DocumentLoads(kDetailed));
  EXPECT_TRUE(FCLayerToolkit::RemoveLayers(Selection(), 1, false));
  // The measure lost its last mark, and with it its has-smart-shapes flag.
  EXPECT_TRUE(DocumentIs(
      "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\narticulation 1 '>'\n\n"
      "staff 1\n  m1 L2: w C4 #6 art='>'\n"));
}

TEST_F(LayerToolkit, ARefusedDetailDeleteFailsTheRemove) {
  ASSERT_TRUE(DocumentLoads(kDetailed));
  testhost::RefuseRecordCall(testhost::RecordCall::kDelete, 0x6564494D);  // 'edIM' articulations
  bool refused = false;
  EXPECT_FALSE(FCLayerToolkit::RemoveLayers(Selection(), 1, false, &refused));
  EXPECT_TRUE(refused) << "told apart from a removal that found nothing";
  refused = false;
  EXPECT_FALSE(FCLayerToolkit::RemoveLayers(Selection(), 4, false, &refused));
  EXPECT_FALSE(refused);
}

// A copied beam modifier is filed under the stem direction of the entry it lands on.
TEST_F(LayerToolkit, CopiedBeamModifiersFollowTheDestinationStem) {
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\nstaff 1\n"
      "  m1: w C5 stemdetails\n\nrecord 0x4502424C s1m1.1,0 = 0 0 0 0 0 2 0xFFFF 0 0 0\n"));
  testhost::SetStemUp(2, true);  // the copy's number
  FCLayerToolkit toolkit;
  ASSERT_TRUE(toolkit.CopyOrMoveLayer(Selection(), false, 1, 2, false, false, 0));
  EXPECT_TRUE(testhost::GetRecord(0x45024248, {2, 0}).has_value()) << "up";
  EXPECT_FALSE(testhost::GetRecord(0x4502424C, {2, 0}).has_value());
  EXPECT_TRUE(testhost::GetRecord(0x4502424C, {1, 0}).has_value()) << "the source keeps its own";
}

}  // namespace
