// Splitting the chords of one staff over several staves: the lines each staff keeps in every
// mode and direction, the checks with their messages, simplification and the tidying of rests.
#include "fcsplitstaveshandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "documents.h"
#include "fcmusicregion.h"
#include "fcstaffautosplitter.h"
#include "stavesfixture.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

class StavesSplit : public StavesTest {
 protected:
  // Check without questions, then Split, on the selection.
  bool Split(int32_t mode, bool unisons, int32_t direction, int32_t simplification = 0) {
    FCMusicRegion region;
    region.SetCurrentSelection();
    FCSplitStavesHandler handler(mode, unisons, direction, simplification);
    const bool ok = handler.Check(&region, false, nullptr) && handler.Split(&region);
    mMessage = handler.GetMessageText()->GetCStr();
    mCaption = handler.GetCaption()->GetCStr();
    return ok;
  }
  std::string mMessage;
  std::string mCaption;
};

std::string Staves(int first, int count) {
  std::string text = "measure 1 time 4/4 key C\nselect slots " + std::to_string(first) + "-" + std::to_string(first) +
                     " m1-m1\n\npart 0 staves";
  for (int i = 1; i <= count; ++i) text += " " + std::to_string(i);
  return text + "\n\n";
}

TEST_F(StavesSplit, EachStaffKeepsItsLines) {
  const struct {
    const char* what;
    int32_t mode;
    bool unisons;
    int32_t direction;
    int first;  // the source slot
    const char* before;
    const char* after;
  } cases[] = {
      {"one line each, down: the source keeps line 1, the last note record", 0, true, 0, 1,
       "staff 1\n  m1: h [C4 E4 G4 C5]  q [D4 F4]  q A4\nstaff 2\nstaff 3\nstaff 4\n",
       "staff 1\n  m1: h C5{id=4}  q F4{id=2}  q A4\nstaff 2\n  m1: h G4{id=3}  q D4  q A4\n"
       "staff 3\n  m1: h E4{id=2}  q r  q A4\nstaff 4\n  m1: h C4  q r  q A4\n"},
      {"single notes not as unisons: only the first staff keeps them", 0, false, 0, 1,
       "staff 1\n  m1: h [C4 E4]  h A4\nstaff 2\n", "staff 1\n  m1: h E4{id=2}  h A4\nstaff 2\n  m1: h C4  h r\n"},
      {"pairs of a four-note chord: one extra staff", 1, true, 0, 1,
       "staff 1\n  m1: w [C4 E4 G4 C5]\nstaff 2\n", "staff 1\n  m1: w [G4{id=3} C5{id=4}]\nstaff 2\n  m1: w [C4 E4]\n"},
      {"wide pairs with three notes: line 1 alone, then lines 2 and 3", 3, true, 0, 1,
       "staff 1\n  m1: w [C4 E4 G4]\nstaff 2\n", "staff 1\n  m1: w G4{id=3}\nstaff 2\n  m1: w [C4 E4]\n"},
      {"up, keep original: the three staves above take lines 1 to 3", 0, true, 3, 4,
       "staff 1\nstaff 2\nstaff 3\nstaff 4\n  m1: w [C4 E4 G4]\n", "staff 1\n  m1: w G4{id=3} #2\nstaff 2\n  m1: w E4{id=2}\nstaff 3\n  m1: w C4\nstaff 4\n  m1: w [C4 E4 G4] #1\n"},
  };
  for (const auto& c : cases) {
    int count = 0;
    for (const char* p = c.before; (p = std::strstr(p, "staff ")); ++p) ++count;
    ASSERT_TRUE(DocumentLoads(Staves(c.first, count) + c.before)) << c.what;
    EXPECT_TRUE(Split(c.mode, c.unisons, c.direction)) << c.what << ": " << mMessage;
    EXPECT_TRUE(DocumentIs(Staves(c.first, count) + c.after)) << c.what;
  }
}

TEST_F(StavesSplit, ChecksRefuseWhatTheSplitCannotTake) {
  const struct {
    int32_t mode;
    bool unisons;
    int32_t direction;
    const char* before;
    const char* caption;
    const char* message;
  } cases[] = {
      {2, false, 0, "staff 1\n  m1: h [C4 E4 G4]  h C5\nstaff 2\n", "Too few/many notes",
       "The modes that splits voices require chords with either 3 or 4 notes in each chord.\n\nIn the selected "
       "region, there are smaller/larger chords than 3 or 4 notes."},
      {0, true, 0, "staff 1\n  m1: w [C4 E4 G4]\nstaff 2\n", "Not enough staves",
       "There are not enough extra staves to proceed with the music explode.\n\n2 staves below the current staff "
       "are required."},
      {0, true, 1, "staff 1\n  m1: w [C4 E4]\nstaff 2\n", "Not enough staves",
       "There are not enough extra staves to proceed with the music explode.\n\n1 staves above the current staff "
       "are required."},
      {0, true, 0, "staff 1\n  m1: w [C4 E4]\n  m1 L2: w G4\nstaff 2\n", "Layered Notes",
       "There are entries in other layers than layer 1. Remove these notes before explode the music."},
      {0, true, 0, "staff 1\n  m1: w [C4 E4] flags=0x10000000\nstaff 2\n", "Voice 2 notes",
       "There are note entries using Voice 2. Correct/remove these notes before explode the music."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(Staves(1, 2) + c.before));
    const std::string before = testhost::WriteDocument();
    EXPECT_FALSE(Split(c.mode, c.unisons, c.direction)) << c.caption;
    EXPECT_EQ(mCaption, c.caption);
    EXPECT_EQ(mMessage, c.message);
    EXPECT_EQ(testhost::WriteDocument(), before);
  }
}

TEST_F(StavesSplit, AdjacentNotesAreSimplified) {
  const std::string head = "measure 1 time 4/4 key C\nmeasure 2\nselect slots 1-1 m1-m2\n\npart 0 staves 1 2\n\n";
  const std::string before = head + "staff 1\n  m1: h [C4 E4]  q [C4~ F4]  q [C4 G4~]\n  m2: w [D4 G4]\nstaff 2\n";
  // Staff 2 keeps C4 throughout: a half, a tied quarter and a quarter, then D4 over the barline.
  const struct {
    int32_t simplification;
    const char* after;
  } cases[] = {
      {1, "staff 1\n  m1: h E4{id=2}  q F4{id=2}  q G4~{id=2}\n  m2: w G4{id=2}\nstaff 2\n  m1: h C4  h C4\n  m2: w D4 #8\n"},
      {2, "staff 1\n  m1: h E4{id=2}  q F4{id=2}  q G4~{id=2}\n  m2: w G4{id=2}\nstaff 2\n  m1: w C4\n  m2: w D4 #8\n"},
      {3, "staff 1\n  m1: h E4{id=2}  q F4{id=2}  q G4~{id=2}\n  m2: w G4{id=2}\nstaff 2\n  m1: w C4\n  m2: w D4 #8\n"},
      {4, "staff 1\n  m1: h E4{id=2}  q F4{id=2}  q G4~{id=2}\n  m2: w G4{id=2}\nstaff 2\n  m1: h C4~  q C4~  q C4\n  m2: w D4\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(before));
    EXPECT_TRUE(Split(0, true, 0, c.simplification));
    EXPECT_TRUE(DocumentIs(head + c.after)) << c.simplification;
  }
}

// Staff 1's chords carry a slur from the top note of its first chord to the third entry, and
// an accent and a fermata on the second, which become rests on staff 2.
TEST_F(StavesSplit, RestsLeftBehindAreTidied) {
  const std::string head = "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1 2\n\n"
                           "articulation 1 '>'\narticulation 2 'U'\n\n";
  ASSERT_TRUE(DocumentLoads(head + "staff 1\n  m1: q [C4 E4]  q G4 art='>' art='U'  q [D4 F4]  q A4\nstaff 2\n\n"
                                   "slur s1m1.1 s1m1.3\nslur s1m1.2 s1m1.4\n"));
  EXPECT_TRUE(Split(0, false, 0));
  // On staff 2 the second slur lost both ends to rests and went; the fermata stays on its rest.
  EXPECT_TRUE(DocumentIs(head + "staff 1\n  m1: q E4{id=2}  q G4 art='>' art='U'  q F4{id=2}  q A4\n"
                                "staff 2\n  m1: q C4  q r art='U'  q D4  q r\n\n"
                                "slur s1m1.1 s1m1.3\nslur s1m1.2 s1m1.4\nslur s2m1.1 s2m1.3\n"));
}

// The automatic split takes a measure of two layers by its layers and a measure of chords by
// its chords.
TEST_F(StavesSplit, TheAutomaticSplitChoosesPerMeasure) {
  const std::string head = "measure 1 time 4/4 key C\nmeasure 2\nselect slots 1-1 m1-m2\n\npart 0 staves 1 2\n\n";
  ASSERT_TRUE(DocumentLoads(head + "staff 1\n  m1: w C5\n  m1 L2: h E4  h F4\n  m2: w [C4 G4]\nstaff 2\n"));
  FCMusicRegion region;
  region.SetCurrentSelection();
  FCStaffAutoSplitter splitter;
  EXPECT_TRUE(splitter.Run(&region));
  // The layer split gives the selection back as the one measure it worked on.
  EXPECT_TRUE(DocumentIs("measure 1 time 4/4 key C\nmeasure 2\nselect slots 1-1 m1-m1\n\npart 0 staves 1 2\n\n"
                         "staff 1\n  m1: w C5\n  m2: w G4{id=2} #4\nstaff 2\n  m1: h E4 #6  h F4\n  m2: w C4\n"));
  // A chord with no room below fails with the split's words.
  ASSERT_TRUE(DocumentLoads(head + "staff 1\n  m1: w [C4 E4 G4]\nstaff 2\n"));
  region.SetCurrentSelection();
  EXPECT_FALSE(splitter.Run(&region));
  EXPECT_EQ(std::string(splitter.GetCaption()->GetCStr()), "Not enough staves");
}

}  // namespace
