// The tie scan over system breaks: an altered note tied into a new system in the score only, in
// a part only and in both, under each tie mode; its edit block is always cancelled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanfixture.h"

namespace {

using Rows = std::vector<std::string>;

// One staff in the score and in part 1; the F sharp of measure 2 is tied into measure 3. The
// systems of each part: a line of (first measure, measure after the last) pairs.
std::string TiedScore(const std::string& scoreSystems, const std::string& partSystems) {
  std::string document =
      "measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\nmeasure 4\n\npart 0 staves 1\npart 1 staves 1\n\nstaff 1\n"
      "  m1: w C4\n  m2: h r  h F#4!~\n  m3: h F#4{flags=0xA0010000}  h r\n  m4: w C4\n\n";
  auto systems = [&](const std::string& pairs, int part) {
    int number = 1;
    for (size_t at = 0; at < pairs.size(); at += 4) {
      const std::string first = pairs.substr(at, 1);
      const std::string next = pairs.substr(at + 2, 1);
      document += "record SOSS " + std::to_string(number++) + " part " + std::to_string(part) + " = 0 0 0 0 " + first +
                  " 0 " + next + " 0 0 0 0 0 0 0\n";
    }
  };
  systems(scoreSystems, 0);
  systems(partSystems, 1);
  return document;
}

const std::string kTie = "Staff #1 | M 3: L 1: #1 | F#4 | Tie with accidental over system break. | # * | checked";
const std::string kMismatched =
    "Staff #1 | M 3: L 1: #1 | F#4 | Tie with accidental over (mismatched) system breaks. | # * | unchecked";

using SystemTies = ScanTest;

TEST_F(SystemTies, EachModeOverBreaksInTheScoreThePartOrBoth) {
  // Breaks at measure 3: "1-3 3-5" breaks there, "1-5" does not.
  const std::string scoreOnly = TiedScore("1-3 3-5", "1-5");
  const std::string partOnly = TiedScore("1-5", "1-3 3-5");
  const std::string both = TiedScore("1-3 3-5", "1-3 3-5");
  struct Case {
    const std::string* document;
    const char* which;
    int32_t mode;
    Rows rows;
  };
  const Case cases[] = {
      {&scoreOnly, "score", 0, {}},
      {&scoreOnly, "score", 1, {kTie}},  // the score is in view
      {&scoreOnly, "score", 2, {kTie}},
      {&scoreOnly, "score", 3, {kTie}},
      {&scoreOnly, "score", 4, {}},
      {&scoreOnly, "score", 5, {}},  // the document has a linked part
      {&scoreOnly, "score", 6, {}},
      {&scoreOnly, "score", 7, {kMismatched}},
      {&partOnly, "part", 1, {}},
      {&partOnly, "part", 3, {}},
      {&partOnly, "part", 4, {kTie}},
      {&partOnly, "part", 7, {kMismatched}},
      {&both, "both", 2, {kTie}},  // seen twice, reported once
      {&both, "both", 6, {kTie}},
      {&both, "both", 7, {kTie}},
  };
  for (const Case& c : cases) {
    ScanOptions options;
    options.ties = c.mode;
    const int cancelled = testhost::CancelledEditBlocks();
    EXPECT_EQ(ScanMeasures(*c.document, 1, 1, 1, 4, options), c.rows) << c.which << " breaks, mode " << c.mode;
    const bool scans = c.mode != 0 && !(c.mode == 5);
    EXPECT_EQ(testhost::CancelledEditBlocks() - cancelled, scans ? 1 : 0) << c.which << " breaks, mode " << c.mode;
  }
}

TEST_F(SystemTies, DocumentsWithoutPartsAndRegionsThatMissTheBreak) {
  const std::string alone =
      "measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\n\npart 0 staves 1\n\nstaff 1\n  m1: h r  h F#4!~\n  m2: h F#4{flags=0xA0010000}  h r\n"
      "  m3: w C4\n\nrecord SOSS 1 part 0 = 0 0 0 0 1 0 2 0 0 0 0 0 0 0\nrecord SOSS 2 part 0 = 0 0 0 0 2 0 4 0 0 0 0 0 0 0\n";
  ScanOptions options;
  options.ties = 5;
  EXPECT_EQ(ScanMeasures(alone, 1, 1, 1, 3, options),
            Rows({"Staff #1 | M 2: L 1: #1 | F#4 | Tie with accidental over system break. | # * | checked"}));
  EXPECT_EQ(ScanMeasures(alone, 1, 1, 3, 3, options), Rows()) << "the system starts before the selection";
  // A tied note in the key (no alteration), and one that shows its accidental, are not reported.
  const std::string inKey =
      "measure 1 time 4/4 key G\nmeasure 2\n\npart 0 staves 1\n\nstaff 1\n  m1: h r  h F#4~\n  m2: h F#4{flags=0xA0010000}  h r\n\n"
      "record SOSS 1 part 0 = 0 0 0 0 1 0 2 0 0 0 0 0 0 0\nrecord SOSS 2 part 0 = 0 0 0 0 2 0 3 0 0 0 0 0 0 0\n";
  EXPECT_EQ(ScanMeasures(inKey, 1, 1, 1, 2, options), Rows());
  const std::string shown =
      "measure 1 time 4/4 key C\nmeasure 2\n\npart 0 staves 1\n\nstaff 1\n  m1: h r  h F#4!~\n  m2: h F#4!{flags=0xA1010000}  h r\n\n"
      "record SOSS 1 part 0 = 0 0 0 0 1 0 2 0 0 0 0 0 0 0\nrecord SOSS 2 part 0 = 0 0 0 0 2 0 3 0 0 0 0 0 0 0\n";
  EXPECT_EQ(ScanMeasures(shown, 1, 1, 1, 2, options), Rows());
}

}  // namespace
