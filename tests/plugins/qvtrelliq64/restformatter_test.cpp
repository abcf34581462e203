// The rest formatter over one measure of layer 1: runs of rests in several meters and the rests
// it leaves, and the rests it must not touch; which measures it would change, asked beforehand.
#include "fcrestformatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "hostfixture.h"
#include "testhost/entries.h"

namespace {

class RestFormatter : public HostTest {
 protected:
  // Loads one measure of the meter with the music in layer 1, selected whole.
  void LoadMeasure(const std::string& time, const std::string& music) {
    ASSERT_TRUE(DocumentLoads("measure 1 time " + time + " key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\n"
                              "articulation 1 '>'\n\nstaff 1\n  m1: " + music + "\n"));
    mRegion.SetCurrentSelection();
  }
  // The entries of layer 1 as "<duration><r or n>" words.
  static std::string Layer1() {
    FCNoteEntryLayer layer(0, 1, 1, 1);
    layer.Load();
    std::string words;
    for (int32_t i = 0; i < layer.GetCount(); ++i) {
      const FCNoteEntry* entry = layer.GetItemAt(i);
      words += (i ? " " : "") + std::to_string(entry->GetDuration()) + (entry->IsRest() ? "r" : "n");
    }
    return words;
  }
  FCMusicRegion mRegion;
};

const std::vector<int32_t> kMeasure1{1};
const std::vector<int32_t> kNoMeasure;

struct RestRun {
  const char* time;
  const char* music;
  bool halfMeasureRests;
  const char* rests;
};

// Rests are cut at beats, joined within a beat (the last beat to the end of the measure), and
// joined into a whole measure of four quarters or, with half-measure rests, into a half of a
// measure of four beats.
constexpr RestRun kRestRuns[] = {
    {"4/4", "q r  q r  q r  q r", false, "4096r"},
    {"4/4", "h. r  q C4", false, "1024r 1024r 1024r 1024n"},
    {"4/4", "h. r  q C4", true, "2048r 1024r 1024n"},
    {"4/4", "q C4  q r  q r  q r", true, "1024n 1024r 2048r"},
    {"4/4", "e r  e r  q C4  h r", true, "1024r 1024n 2048r"},
    {"4/4", "e r  s r  s r  h. C4", false, "1024r 3072n"},
    {"2/2", "q r  q r  q r  q r", true, "4096r"},
    {"2/2", "h r  q r  q C4", true, "2048r 1024r 1024n"},
    {"3/4", "q r  q r  q r", true, "1024r 1024r 1024r"},
    {"3/4", "q C4  h r", true, "1024n 1024r 1024r"},
    {"3/4", "e r  e r  h C4", true, "1024r 2048n"},
    {"6/8", "q. r  q. C4", true, "512r 512r 512r 1536n"},
    {"2:1536", "q. r  e r  q C4", true, "1536r 512r 1024n"},
    {"2:1536", "q. C4  e r  e r  e r", true, "1536n 1536r"},
    {"3+2/8", "h r  e r", true, "1536r 1024r"},
    {"3+2/8", "q r  e r  q C4", true, "1536r 1024n"},
};

TEST_F(RestFormatter, SimplifiesRunsOfRestsByMeter) {
  for (const RestRun& run : kRestRuns) {
    SCOPED_TRACE(std::string(run.time) + ": " + run.music);
    LoadMeasure(run.time, run.music);
    FCNoteEntryLayer layer(0, 1, 1, 1);
    ASSERT_TRUE(layer.Load());
    FCRestFormatter formatter(run.halfMeasureRests);
    const std::string before = Layer1();
    EXPECT_EQ(formatter.MeasuresToSimplify(&layer, &mRegion), before != run.rests ? kMeasure1 : kNoMeasure);
    EXPECT_EQ(formatter.Simplify(&layer, &mRegion), before != run.rests);
    EXPECT_FALSE(formatter.Failed());
    layer.FreeFrames();
    EXPECT_EQ(Layer1(), run.rests);
  }
}

TEST_F(RestFormatter, LeavesGraceArticulatedAndUnselectedRestsAlone) {
  constexpr RestRun kKept[] = {
      {"4/4", "h. r art='>'  q C4", true, "3072r 1024n"},
      {"4/4", "q r  q r art='>'  q r  q r", true, "1024r 1024r 2048r"},
      {"4/4", "e r grace  q r  q r  q r  q r", true, "512r 4096r"},
  };
  for (const RestRun& run : kKept) {
    SCOPED_TRACE(run.music);
    LoadMeasure(run.time, run.music);
    FCNoteEntryLayer layer(0, 1, 1, 1);
    ASSERT_TRUE(layer.Load());
    FCRestFormatter formatter(run.halfMeasureRests);
    EXPECT_EQ(formatter.MeasuresToSimplify(&layer, &mRegion), Layer1() != run.rests ? kMeasure1 : kNoMeasure);
    formatter.Simplify(&layer, &mRegion);
    layer.FreeFrames();
    EXPECT_EQ(Layer1(), run.rests);
  }
  // Outside a partial selection nothing is joined.
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nselect slots 1-1 m1@2048-m1\n\npart 0 staves 1\n\n"
                            "staff 1\n  m1: q r  q r  q r  q r\n"));
  mRegion.SetCurrentSelection();
  FCNoteEntryLayer layer(0, 1, 1, 1);
  ASSERT_TRUE(layer.Load());
  FCRestFormatter formatter(true);
  EXPECT_EQ(formatter.MeasuresToSimplify(&layer, &mRegion), kMeasure1);
  EXPECT_TRUE(formatter.Simplify(&layer, &mRegion));
  layer.FreeFrames();
  EXPECT_EQ(Layer1(), "1024r 1024r 2048r");
}

// Over a layer of several measures, only those whose rests would change are named, in order.
TEST_F(RestFormatter, NamesTheMeasuresItWouldChange) {
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\nmeasure 4\nselect slots 1-1 m1-m4\n\n"
                            "part 0 staves 1\n\nstaff 1\n  m1: h C4  h C4\n  m2: q r  q r  q r  q r\n"
                            "  m3: h C4  q r  q C4\n  m4: e r  e r  q C4  h r\n"));
  mRegion.SetCurrentSelection();
  FCNoteEntryLayer layer(0, 1, 1, 4);
  ASSERT_TRUE(layer.Load());
  EXPECT_EQ(FCRestFormatter(true).MeasuresToSimplify(&layer, &mRegion), (std::vector<int32_t>{2, 4}));
  layer.FreeFrames();
  FCNoteEntryLayer firstThree(0, 1, 1, 3);
  ASSERT_TRUE(firstThree.Load());
  EXPECT_EQ(FCRestFormatter(true).MeasuresToSimplify(&firstThree, &mRegion), (std::vector<int32_t>{2}));
  firstThree.FreeFrames();
}

TEST_F(RestFormatter, SimplifiesEveryShownLayerOfEverySelectedStaff) {
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\nlayers 4 hidden 3\nselect slots 1-2 m1-m1\n\npart 0 staves 1 2 3\n\n"
      "staff 1\n  m1: q r  q r  q r  q r\n  m1 L2: q C4  q r  q r  q r\n  m1 L3: q r  q r  q r  q r\n\n"
      "staff 2\n  m1: q r  q r  q r  q r\n\nstaff 3\n  m1: q r  q r  q r  q r\n"));
  mRegion.SetCurrentSelection();
  FCRestFormatter formatter(true);
  EXPECT_TRUE(formatter.SimplifyRegion(&mRegion));
  EXPECT_TRUE(DocumentIs(
      "measure 1 time 4/4 key C\nlayers 4 hidden 3\nselect slots 1-2 m1-m1\n\npart 0 staves 1 2 3\n\n"
      "staff 1\n  m1: w r\n  m1 L2: q C4 #5  q r  h r\n  m1 L3: q r #9  q r  q r  q r\n\n"
      "staff 2\n  m1: w r #13\n\nstaff 3\n  m1: q r #17  q r  q r  q r\n"));
}

TEST_F(RestFormatter, ARefusedInsertionFailsTheFormatter) {
  LoadMeasure("4/4", "h. r  q C4");
  testhost::SetRefuseEntryInserts(true);
  FCNoteEntryLayer layer(0, 1, 1, 1);
  ASSERT_TRUE(layer.Load());
  FCRestFormatter formatter(true);
  formatter.Simplify(&layer, &mRegion);
  EXPECT_TRUE(formatter.Failed());
}

}  // namespace
