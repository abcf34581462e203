// The note checks of the scan over small documents: each kind of finding with its texts, the
// courtesy range, key changes, layers, grand staves, octaves, grace notes, chords and ties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanfixture.h"

namespace {

using Rows = std::vector<std::string>;

// Four measures of C major on one staff.
std::string OneStaff(const std::string& cells, const std::string& head = "") {
  return "measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\nmeasure 4\n" + head + "\nstaff 1\n" + cells;
}

using NoteChecks = ScanTest;

TEST_F(NoteChecks, EachKindWithItsTexts) {
  struct Case {
    const char* what;
    std::string document;
    ScanOptions options;
    Rows rows;
  };
  // Octaves count apart in both the instrument and the cross-staff pass, or in neither.
  ScanOptions noOctaves;
  noOctaves.checks &= ~(zcheck::kIndependentOctavesSame | zcheck::kIndependentOctavesCross);
  ScanOptions octaves;
  octaves.checks |= zcheck::kIndependentOctavesSame | zcheck::kIndependentOctavesCross;
  const Case cases[] = {
      {"a note of the chord shows C#, the other does not", OneStaff("  m1: q [C#4! C5]  h. r\n"), {},
       {"Staff #1 | M 1: L 1: #1 | C5 | Differ on beat with C#4. | (n) * | checked"}},
      {"an F after F# in the measure", OneStaff("  m1: q F#4!  q F4  h r\n"), {},
       {"Staff #1 | M 1: L 1: #2 | F4 | Pitch diff with F#4. | n * | checked"}},
      {"an F5 after F#4 without independent octaves", OneStaff("  m1: q F#4!  q F5  h r\n"), noOctaves,
       {"Staff #1 | M 1: L 1: #2 | F5 | Pitch diff with F#4. | n * | checked"}},
      {"an F5 after F#4 with independent octaves", OneStaff("  m1: q F#4!  q F5  h r\n"), octaves, {}},
      {"F# again after a grace note that shows it", OneStaff("  m1: e F#4! grace  q F#4  h. r\n"), {},
       {"Staff #1 | M 1: L 1: #2 | F#4 | Accidental on previous grace note. | (#) * | checked"}},
      {"F# in one measure, unmarked F# in the next", OneStaff("  m1: w F#4!\n  m2: w F#4\n"), {},
       {"Staff #1 | M 2: L 1: #1 | F#4 | Note is missing accidental. | # * | checked"}},
      {"an altered note with nothing before it", OneStaff("  m1: q Bb4  h. r\n"), {},
       {"Staff #1 | M 1: L 1: #1 | Bb4 | Note is missing accidental. | b * | checked"}},
      {"the same in a staff of two layers", OneStaff("  m1: q Bb4  h. r\n  m1 L2: w C4\n"), {},
       {"Staff #1 | M 1: L 1: #1 | Bb4 | Layer line is missing accidental. | b * | checked"}},
      {"F# on another chord line than the F# before it", OneStaff("  m1: q [C4 F#4!]  q [F#4 A4]  h r\n"), {},
       {"Staff #1 | M 1: L 1: #2 | F#4 | Voiced chord note is missing accidental. | # * | checked"}},
      {"a note tied from the one before, and notes showing theirs", OneStaff("  m1: h. r  q F#4~\n  m2: q F#4{flags=0xA0010000}  q F4!  h r\n"), {},
       {"Staff #1 | M 1: L 1: #2 | F#4 | Note is missing accidental. | # * | checked"}},
      {"a percussion staff", "measure 1 time 4/4 key C\n\nstaff 1 +10=0x2000\n  m1: q F#4  q F4  h r\n", {}, {}},
      // Named from C, as the host reads the key; such a key alters no note of its own.
      {"a key of another kind", "measure 1 time 4/4 key 0x4000\n\nstaff 1\n  m1: q Bb4  h. r\n", {},
       {"Staff #1 | M 1: L 1: #1 | B4 | Note is missing accidental. | n * | checked"}},
  };
  for (const Case& c : cases) {
    FCMusicRegion region;
    SetRegionMeasures(&region, 1, 1, 1, c.document.find("measure 2") == std::string::npos ? 1 : 4);
    EXPECT_EQ(Scan(c.document, &region, c.options), c.rows) << c.what;
  }
}

TEST_F(NoteChecks, ParenthesesFollowTheOptionOfTheKind) {
  // Kind 5 never asks for parentheses; kind 1 by the distance to its reference.
  const std::string missing = OneStaff("  m1: q Bb4  h. r\n");
  ScanOptions all;
  all.parens = 0x7F;
  EXPECT_EQ(ScanMeasures(missing, 1, 1, 1, 4, all),
            Rows({"Staff #1 | M 1: L 1: #1 | Bb4 | Note is missing accidental. | b * | checked"}));
  const std::string sameMeasure = OneStaff("  m1: q F#4!  q F4  h r\n");
  EXPECT_EQ(ScanMeasures(sameMeasure, 1, 1, 1, 4, all),
            Rows({"Staff #1 | M 1: L 1: #2 | F4 | Pitch diff with F#4. | (n) * | checked"}));
}

TEST_F(NoteChecks, TheCourtesyRangeAtItsEdges) {
  // F# in measure 1, notes in measures 2 and 3 (and 4), an F in measure 3 (or 4).
  struct Case {
    int32_t range;
    const char* fourth;
    bool noCourtesyAfterRest;
    Rows rows;
  };
  const std::string third = "Staff #1 | M 3: L 1: #1 | F4 | Pitch diff with F#4. | (n) * | checked";
  const std::string next = "Staff #1 | M 2: L 1: #1 | F4 | Pitch diff with F#4. | (n) * | checked";
  const Case cases[] = {
      {2, "  m2: w C4\n  m3: w F4\n", true, {third}},      // two measures on: "In 2nd Measure and Forward"
      {1, "  m2: w C4\n  m3: w F4\n", true, {}},
      {0, "  m2: w C4\n  m3: w F4\n", true, {}},
      {6, "  m2: w C4\n  m3: w F4\n", true, {third}},
      {1, "  m2: w F4\n", true, {next}},                   // "In Next Measure"
      {6, "  m2: w r\n  m3: w F4\n", true, {}},            // a measure of rests between
      {6, "  m2: w r\n  m3: w F4\n", false, {third}},
  };
  for (const Case& c : cases) {
    ScanOptions options;
    options.range = c.range;
    options.parens = zparen::kNextMeasure | zparen::kSecondMeasure;
    if (!c.noCourtesyAfterRest) options.checks &= ~zcheck::kNoCourtesyAfterMeasureRest;
    EXPECT_EQ(ScanMeasures(OneStaff(std::string("  m1: w F#4!\n") + c.fourth), 1, 1, 1, 4, options), c.rows)
        << "range " << c.range << ", " << c.fourth;
  }
}

TEST_F(NoteChecks, KeyChanges) {
  // G major to F major after measure 8: the B of measure 9 was B natural before, is Bb now.
  std::string document = "measure 1 time 4/4 key G\n";
  for (int m = 2; m <= 8; ++m) document += "measure " + std::to_string(m) + "\n";
  document += "measure 9 key F\n\nstaff 1\n  m9: q Bb4  q D5  h r\n";
  const Rows restated = {"Staff #1 | M 9: L 1: #1 | Bb4 | Note is different to preceeding key signature. | (b) * | checked"};
  EXPECT_EQ(ScanMeasures(document, 1, 1, 9, 9), restated) << "D is the same in both keys";
  ScanOptions off;
  off.checks &= ~zcheck::kKeySigRestate;
  EXPECT_EQ(ScanMeasures(document, 1, 1, 9, 9, off), Rows()) << "without the check";
  ScanOptions nearby;
  nearby.range = 1;
  EXPECT_EQ(ScanMeasures(document, 1, 1, 9, 9, nearby), restated) << "the change lies at the courtesy range's edge";
  nearby.range = 0;
  EXPECT_EQ(ScanMeasures(document, 1, 1, 9, 9, nearby), Rows()) << "the change lies outside the courtesy range";
}

TEST_F(NoteChecks, LayersHiddenLayersAndTheLayerMask) {
  // Layer 2 holds the F# that layer 1's F follows.
  const std::string document = OneStaff("  m1: h r  h F4\n  m1 L2: q F#4!  h. r\n");
  const std::string relation = "Staff #1 | M 1: L 1: #2 | F4 | Pitch diff with F#4 (Layer 2). | (n) * | checked";
  ScanOptions shown;
  shown.parens |= zparen::kSameMeasure;
  EXPECT_EQ(ScanMeasures(document, 1, 1, 1, 1, shown), Rows({relation})) << "layers read together";
  ScanOptions layerOne = shown;
  layerOne.layers = 1;
  EXPECT_EQ(ScanMeasures(document, 1, 1, 1, 1, layerOne), Rows()) << "layer 2 not checked";
  EXPECT_EQ(ScanMeasures("layers 4 hidden 2\n" + document, 1, 1, 1, 1, shown), Rows()) << "layer 2 hidden";
}

TEST_F(NoteChecks, AGrandStaffAsOneInstrumentOrTwoStaves) {
  const std::string document =
      "measure 1 time 4/4 key C\n\npart 0 staves 1 2\n\nstaff 1\n  m1: q F#4!  h. r\n\nstaff 2\n  m1: q r  q F4  h r\n\n"
      "textblock 3 \"Piano\"\ngroup 1 s1-s2 bracket=3 name=3\ninstrument 1 s1 s2 group=1\n";
  EXPECT_EQ(ScanMeasures(document, 1, 2, 1, 1),
            Rows({"Piano [Staff 2] | M 1: L 1: #2 | F4 | Pitch diff with F#4 (on grand staff). | n * | checked"}));
  ScanOptions apart;
  apart.checks &= ~zcheck::kGrandStaff;
  EXPECT_EQ(ScanMeasures(document, 1, 2, 1, 1, apart),
            Rows({"Staff #2 | M 1: L 1: #2 | F4 | Pitch diff with F#4 (on 'Staff #1'). | n * | checked"}))
      << "found by the cross-staff pass";
  apart.checks &= ~zcheck::kCrossStave;
  EXPECT_EQ(ScanMeasures(document, 1, 2, 1, 1, apart), Rows());
}

TEST_F(NoteChecks, OneFindingPerNoteTheFirstReportWins) {
  // The per-layer pass reports the B flat first; the other passes find it again. Without
  // layers as instruments the instrument pass is the first.
  const std::string document = OneStaff("  m1: q Bb4  h. r\n  m1 L2: w C4\n");
  EXPECT_EQ(ScanMeasures(document, 1, 1, 1, 1),
            Rows({"Staff #1 | M 1: L 1: #1 | Bb4 | Layer line is missing accidental. | b * | checked"}));
  ScanOptions together;
  together.checks &= ~zcheck::kLayeredInstruments;
  EXPECT_EQ(ScanMeasures(document, 1, 1, 1, 1, together),
            Rows({"Staff #1 | M 1: L 1: #1 | Bb4 | Note is missing accidental. | b * | checked"}));
}

TEST_F(NoteChecks, OlderHostsTakeANamedGrandStaffGroupAsTheInstrument) {
  // No instrument records below host 0x11000000: a named two-staff brace is one.
  const std::string staves =
      "measure 1 time 4/4 key C\n\npart 0 staves 1 2\n\nstaff 1\n  m1: q F#4!  h. r\n\nstaff 2\n"
      "  m1: q r  q F4  h r\n\n";
  ScanOptions noCross;
  noCross.checks &= ~zcheck::kCrossStave;
  gHostVersion = 0x10000000;
  // (The document's text blocks hold UTF-16 text, which an older host reads as 8-bit: the
  // group's name is not compared here.)
  const Rows inferred = ScanMeasures(staves + "textblock 3 \"Piano\"\ngroup 1 s1-s2 bracket=3 name=3\n", 1, 2, 1, 1, noCross);
  ASSERT_EQ(inferred.size(), 1u);
  EXPECT_NE(inferred[0].find(" [Staff 2] | M 1: L 1: #2 | F4 | Pitch diff with F#4 (on grand staff)."), std::string::npos)
      << inferred[0];
  EXPECT_EQ(ScanMeasures(staves + "group 1 s1-s2 bracket=3\n", 1, 2, 1, 1, noCross), Rows()) << "a brace without a name";
}

TEST_F(NoteChecks, NotesBeforeTheSelectionServeButAreNotReported) {
  const std::string document = OneStaff("  m1: q F#4  q F4  h r\n");
  FCMusicRegion region;
  SetRegionBounds(&region, 1, 1, 1, 1024, 1, FCMusicRegion::kEndOfMeasure);
  EXPECT_EQ(Scan(document, &region), Rows({"Staff #1 | M 1: L 1: #2 | F4 | Pitch diff with F#4. | n * | checked"}));
}

}  // namespace
