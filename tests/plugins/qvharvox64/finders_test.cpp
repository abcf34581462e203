// The boundary finders over one score: each kind grown left and right from inside, at and
// across its boundaries and at the document's edges, the label each side writes, the beep
// of a side that cannot grow, and a document that only ever gains a new selection.
#include "fccustomizedregion.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "beeps.h"
#include "documents.h"
#include "fcstring.h"
#include "harvoxfixture.h"
#include "hostfixture.h"
#include "testhost/document.h"
#include "testhost/score.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

// The written document without its selection line.
std::string WithoutSelection(const std::string& document) {
  // Keeps every line that does not start with "select " (rfind at position 0 is a prefix test) and
  // gives each kept line a newline, so two written documents can be compared apart from the
  // selection the finders are meant to change.
  std::istringstream lines(document);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("select ", 0) != 0) kept += line + "\n";
  }
  return kept;
}

// Both staves of the fixture, slots 1-2. startPos keeps its default and endPos is the end of the
// measure, so the region covers whole measures first through last.
void SelectMeasures(int16_t first, int16_t last) {
  testhost::Region region;
  region.startSlot = 1;
  region.endSlot = 2;
  region.startMeasure = first;
  region.endMeasure = last;
  region.endPos = testhost::kEndOfMeasure;
  testhost::SetSelection(region);
}

// Each test starts from a fresh load of the fixture score, whose own selection is 6-8.
class HarvoxFinders : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(harvoxfixture::kDocument));
    laidOut = WithoutSelection(testhost::WriteDocument());
#ifndef _WIN32
    qvplatform::ClearBeeps();
#endif
  }

  // The document as written right after loading, minus its selection line; the last check of the
  // table test compares against it.
  std::string laidOut;
};

TEST_F(HarvoxFinders, EachKindGrowsOneSideToItsNextBoundary) {
  // Values 0 to 9 are the kind numbers that ExpandToBoundary takes, and they also index
  // kBoundaryKinds for the trace, so this order must match both.
  enum Kind { kDouble, kFinal, kDoubleOrFinal, kKey, kTime, kDocument, kMarks, kRegions, kSystems, kPages };
  struct FinderRow {
    int kind;
    bool left;
    int16_t from, to;
    int16_t newFrom, newTo;
    const char* label;
    bool beeps;
  };
  // Each row sets its own selection, so rows do not depend on earlier results. In the fixture,
  // region 1 is 1-10 and region 2 is 13-30, so growing right from 3-10 stops at 12, the last
  // measure before region 2. Page 2 begins with system 3 (13-18), so growing left from 14-15 stops
  // at 13. A row with an empty label and a beep is a side that cannot grow, and its selection
  // stays as it was.
  const FinderRow rows[] = {
      {kDouble, true, 6, 8, 5, 8, "Double barline", false},
      {kDouble, false, 6, 8, 6, 12, "Double barline", false},
      {kDouble, true, 5, 8, 5, 8, "Double barline", true},  // the barline right before stops at once
      {kDouble, false, 6, 12, 6, 30, "End of document", false},
      {kDouble, true, 3, 4, 1, 4, "Start of document", false},
      {kDouble, false, 6, 30, 6, 30, "End of document", true},
      {kFinal, false, 6, 8, 6, 20, "Final barline", false},
      {kFinal, true, 25, 26, 21, 26, "Final barline", false},
      {kDoubleOrFinal, false, 13, 14, 13, 20, "Final barline", false},
      {kDoubleOrFinal, true, 15, 16, 13, 16, "Double barline", false},
      {kKey, true, 12, 14, 11, 14, "Start of G major", false},
      {kKey, false, 12, 14, 12, 20, "End of G major", false},
      {kKey, false, 12, 20, 12, 26, "End of f sharp minor", false},
      {kKey, false, 12, 26, 12, 30, "End of document", false},
      {kKey, false, 12, 28, 12, 28, "", false},  // the same key up to the end: nothing to do
      {kKey, true, 22, 28, 21, 28, "Start of f sharp minor", false},
      {kKey, true, 1, 3, 1, 3, "", true},
      {kKey, true, 3, 5, 3, 5, "", false},
      {kKey, true, 28, 30, 27, 30, "Start of E flat major", false},
      {kTime, true, 10, 12, 9, 12, "Start of 6/8", false},
      {kTime, false, 16, 18, 16, 22, "End of 3+2/8", false},
      {kTime, true, 24, 25, 23, 25, "Start of (2/4)+(3/8)", false},
      {kTime, false, 20, 22, 20, 30, "End of document", false},
      {kTime, false, 5, 30, 5, 30, "", true},
      {kDocument, true, 5, 8, 1, 8, "Start of document", false},
      {kDocument, false, 5, 8, 5, 30, "End of document", false},
      {kDocument, true, 1, 8, 1, 8, "Start of document", true},
      {kMarks, true, 10, 12, 9, 12, "At Rehearsal Mark 'A'", false},
      {kMarks, false, 10, 12, 10, 16, "At Rehearsal Mark 'B'", false},
      {kMarks, false, 10, 16, 10, 24, "At Rehearsal Mark 'C'", false},  // passes the mark at 17
      {kMarks, true, 9, 12, 1, 12, "Start of document", false},
      {kMarks, true, 1, 4, 1, 4, "", true},
      {kMarks, false, 26, 28, 26, 30, "End of document", false},
      {kMarks, false, 10, 30, 10, 30, "", true},
      {kRegions, false, 3, 5, 3, 10, "End of region 1", false},
      {kRegions, true, 3, 5, 1, 5, "Start of region 1", false},
      {kRegions, false, 3, 10, 3, 12, "Before start of region 2", false},
      {kRegions, true, 13, 14, 11, 14, "Before end of region 1", false},
      {kRegions, true, 14, 15, 13, 15, "Start of region 2", false},
      {kRegions, false, 20, 30, 20, 30, "", true},
      {kSystems, true, 8, 9, 7, 9, "Beginning of staff system 2", false},
      {kSystems, false, 8, 9, 8, 12, "End of staff system 2", false},
      {kSystems, true, 7, 9, 1, 9, "Beginning of staff system 1", false},
      {kSystems, false, 8, 12, 8, 18, "End of staff system 3", false},
      {kSystems, true, 1, 3, 1, 3, "", true},
      {kSystems, false, 26, 30, 26, 30, "", true},
      {kPages, true, 14, 15, 13, 15, "Page 2", false},
      {kPages, false, 14, 15, 14, 24, "Page 2", false},
      {kPages, true, 13, 15, 1, 15, "Page 1", false},
      {kPages, false, 14, 24, 14, 30, "Page 3", false},
      {kPages, false, 14, 30, 14, 30, "", true},
      {kPages, true, 2, 5, 1, 5, "Page 1", false},
      {kPages, true, 1, 5, 1, 5, "", true},
  };
  for (const FinderRow& row : rows) {
    SCOPED_TRACE(std::string(kBoundaryKinds[row.kind].text) + (row.left ? " left from " : " right from ") +
                 std::to_string(row.from) + "-" + std::to_string(row.to));
    SelectMeasures(row.from, row.to);
    // Read before the region is built, so the difference counts only the beep of this one
    // expansion.
    const int beepsBefore = BeepCount();
    FCCustomizedRegion region(nullptr);
    // ExpandToBoundary must return true even on rows that leave the selection unchanged, so true
    // means the call ran, not that the selection grew.
    ASSERT_TRUE(region.SetCurrentSelection());
    FCString label;
    ASSERT_TRUE(region.ExpandToBoundary(row.kind, row.left, &label));
    EXPECT_STREQ(label.GetCStr(), row.label);
    const std::optional<testhost::Region> selection = testhost::Selection();
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->startMeasure, row.newFrom);
    EXPECT_EQ(selection->endMeasure, row.newTo);
    // Only the measures may change; the staves of the selection stay 1-2.
    EXPECT_EQ(selection->startSlot, 1);
    EXPECT_EQ(selection->endSlot, 2);
#ifndef _WIN32
    // Beeps are checked only off Windows; there beepsBefore is cast to void so it is not an unused
    // variable.
    EXPECT_EQ(BeepCount() - beepsBefore, row.beeps ? 1 : 0);
#else
    (void)beepsBefore;
#endif
  }
  // Checked once, after all the rows, so any finder that wrote more than the selection makes this
  // fail.
  EXPECT_EQ(WithoutSelection(testhost::WriteDocument()), laidOut) << "a finder changed the document";
}

// A grown selection covers whole measures of the same staves, its slots given in context 0.
TEST_F(HarvoxFinders, TheNewSelectionIsWholeMeasuresOfTheSameStaves) {
  // Only staff slot 2, starting at position 512 in measure 6 and ending at 1024 in measure 8. The
  // grown selection must round both ends out to whole measures, even on the left side, which was
  // not expanded.
  testhost::Region partial;
  partial.startSlot = 2;
  partial.endSlot = 2;
  partial.startMeasure = 6;
  partial.startPos = 512;
  partial.endMeasure = 8;
  partial.endPos = 1024;
  testhost::SetSelection(partial);
  FCCustomizedRegion region(nullptr);
  ASSERT_TRUE(region.SetCurrentSelection());
  FCString label;
  // Here false grows the right side, as left=false does in ExpandToBoundary.
  region.ExpandToDocumentEnd(false, &label);
  const std::optional<testhost::Region> selection = testhost::Selection();
  ASSERT_TRUE(selection);
  EXPECT_EQ(selection->startMeasure, 6);
  EXPECT_EQ(selection->startPos, 0);
  EXPECT_EQ(selection->endMeasure, 30);
  EXPECT_EQ(selection->endPos, testhost::kEndOfMeasure);
  EXPECT_EQ(selection->startSlot, 2);
  EXPECT_EQ(selection->endSlot, 2);
  EXPECT_EQ(selection->startContext, 0);
}

TEST_F(HarvoxFinders, RehearsalMarkTextsAndSystemEdges) {
  FCString text;
  // The fixture's expressions at 17 and 25 are both written "A", yet they read "B" and "C": the
  // letter follows the mark's order among the marks at 9, 17 and 25. Measure 13 holds only "mf",
  // and 0 and 31 lie outside the score.
  EXPECT_TRUE(GetAutoRehearsalMarkText(17, &text));
  EXPECT_STREQ(text.GetCStr(), "B");
  EXPECT_TRUE(GetAutoRehearsalMarkText(25, &text)) << "a mark on another staff counts";
  EXPECT_STREQ(text.GetCStr(), "C");
  for (int32_t measure : {0, 13, 16, 31}) EXPECT_FALSE(GetAutoRehearsalMarkText(measure, &text)) << measure;
  // System 2 spans measures 7-12; systems 0 and 6 do not exist, and they give 0.
  EXPECT_EQ(GetSystemEdgeMeasure(true, 2), 7);
  EXPECT_EQ(GetSystemEdgeMeasure(false, 2), 12);
  EXPECT_EQ(GetSystemEdgeMeasure(true, 0), 0);
  EXPECT_EQ(GetSystemEdgeMeasure(false, 6), 0);
}

}  // namespace
