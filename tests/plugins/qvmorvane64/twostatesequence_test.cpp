// The two-state pattern engine over documents of the test host: the note-count parser, the
// checks with their messages, and the documents a run leaves behind.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "documents.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcnumbercollection.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "fctimesignature.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "testhost/entries.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "testhost/testhost.h"
#include "fcbytes.h"
#include "restregrouping.h"
#include "twostatesequence.h"
#include "twostatesequencehandler.h"

namespace {

// The four two-state settings a test writes through Use: the note-count text, then the type,
// grouping and rest constants, stored as one text setting and three integer settings.
struct Options {
  const char* counts;
  int32_t type;
  int32_t grouping;
  int32_t rests;
};

// The changing run's verdict; it never sets a message.
bool Change(FCMusicRegion* region) {
  FCTwoStateSequenceHandler handler(nullptr);
  // The message is seeded with a non-empty text so the expectation below can tell whether the run
  // wrote to it at all. Passing false as the second argument makes this the changing run, which
  // these tests require to leave the message as it was.
  FCString untouched("unchanged");
  const bool changed = handler.Run(region, false, &untouched);
  EXPECT_STREQ(untouched.GetCStr(), "unchanged") << "a changing run sets no message";
  return changed;
}

// Every test in this fixture starts from initialised settings with counts "3 3", the first-note
// type, beat grouping and kept rests. The helpers below select a region, run the check and the
// change through fresh handlers, and capture the document so refused runs can be compared against
// it.
class TwoStateSequence : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Use follows InitSettings, so the four two-state settings hold the defaults below while every
    // other setting keeps its initial value. A test that calls Use again overwrites only these
    // four.
    InitSettings();
    Use({"3 3", kTypeOnFirst, kGroupingBeats, kRestsKeep});
  }

  static void Use(const Options& options) {
    FCString counts(options.counts);
    SetSettingText(MorvaneSetting::SequencesTwoStatesNumberString, counts);
    SetSettingInt(MorvaneSetting::SequencesTwoStatesType, options.type);
    SetSettingInt(MorvaneSetting::SequencesTwoStatesGrouping, options.grouping);
    SetSettingInt(MorvaneSetting::SequencesTwoStatesRest, options.rests);
  }

  // The staves slots first to last and the measures first to last, from the start position in
  // the first measure to the end of the last, made the host's selection as well.
  static void Select(FCMusicRegion* region, int16_t firstSlot, int16_t lastSlot, int16_t firstMeasure,
                     int16_t lastMeasure, int32_t startPos = 0) {
    // The whole document is taken first and then narrowed to the requested slots and measures, so
    // any bound not set below keeps its full-document value.
    region->SetFullDocument();
    region->SetStartSlot(firstSlot);
    region->SetEndSlot(lastSlot);
    region->SetStartMeasure(firstMeasure);
    region->SetStartMeasurePos(startPos);
    region->SetEndMeasure(lastMeasure);
    // The end position is the end-of-measure marker, so the last selected measure is taken to its
    // barline whatever its length.
    region->SetEndMeasurePos(FCMusicRegion::kEndOfMeasure);
    // The region also becomes the host's selection, so the selection and the region passed to the
    // handlers describe the same area; tests remove it again before comparing documents.
    region->SetAsHostSelection();
  }

  // The checking run's verdict and message.
  static bool Check(FCMusicRegion* region, std::string* message) {
    // Each run gets a fresh handler, so counts parsed by an earlier handler cannot reach this run.
    // Passing true as the second argument asks for the checking run, which reports its verdict
    // through the message text.
    FCTwoStateSequenceHandler handler(nullptr);
    FCString text;
    const bool result = handler.Run(region, true, &text);
    *message = text.GetCStr();
    return result;
  }

  // Both runs as the task makes them: the change only after a passing check.
  static bool CheckAndRun(FCMusicRegion* region) {
    std::string message;
    // A refused check is recorded as a test failure, quoting its message, and the change is
    // skipped. This keeps the order the task uses: the change only follows a passing check.
    if (!Check(region, &message)) {
      ADD_FAILURE() << "the check refused: " << message;
      return false;
    }
    const bool changed = Change(region);
    // The selection is removed only after the change has run, so the document compared after a
    // successful run shows no selection.
    ClearHostSelection();
    return changed;
  }

  // The documents compared carry no selection: the one a test made goes after its run.
  static void ClearHostSelection() { testhost::SetSelection(std::nullopt); }

  // The document and its records as they stood when made, for a run that must leave them so.
  struct Untouched {
    // Both members are captured by their initialisers at the point where an Untouched is declared.
    // Tests therefore declare it after loading and configuring but before running; Expect later
    // compares the written document text and the record snapshot with those captures.
    std::string document = testhost::WriteDocument();
    testhost::RecordSnapshot records = testhost::SnapshotRecords();
    void Expect() const {
      EXPECT_EQ(testhost::WriteDocument(), document);
      EXPECT_TRUE(testhost::SnapshotRecords() == records);
    }
  };
};

// A case's name as a test name: its letters and digits.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // Only letters and digits are kept, because parameterised test names accept letters, digits and
  // underscores only; for example, "4/4 ABBBBBB beamed to beats" becomes "44ABBBBBBbeamedtobeats".
  // The character is cast to unsigned char since isalnum is undefined for negative values.
  std::string name;
  for (const char* c = info.param.name; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

// ---- The note-count parser ----

TEST_F(TwoStateSequence, ParsesNoteCountsAtEverySeparator) {
  struct Case {
    const char* text;
    std::vector<int32_t> counts;
  };
  // Any of space, '-', '+', ',', ';' and ':' separates counts, and runs of separators or leading
  // and trailing ones add no group. A token reads its leading digits, so "5x" gives 5 and "007"
  // gives 7. "50000 50000" shows that a total of exactly 100000 is still accepted.
  const Case cases[] = {
      {"3 3", {3, 3}},   {"3-3", {3, 3}},          {"3+3", {3, 3}},     {"3,3", {3, 3}},
      {"3;3", {3, 3}},   {"3:3", {3, 3}},          {"  2 -+ 4, ", {2, 4}}, {"12", {12}},
      {"5x 2", {5, 2}},  {"007 2", {7, 2}},        {"50000 50000", {50000, 50000}},
  };
  for (const Case& c : cases) {
    FCTwoStateSequenceHandler handler(nullptr);
    FCString text(c.text);
    // The message is seeded with "stale" so the expectation below proves that a successful parse
    // empties it rather than leaving it alone.
    FCString message("stale");
    ASSERT_TRUE(handler.ParseGroupCounts(&text, &message)) << c.text << ": " << message.GetCStr();
    EXPECT_STREQ(message.GetCStr(), "") << c.text;
    std::vector<int32_t> counts;
    // The parsed counts are read back from the handler's collection by index, so each case also
    // checks that groups keep the order in which they were written.
    for (int32_t i = 0; i < handler.GetGroupCounts()->GetCount(); ++i) {
      counts.push_back(handler.GetGroupCounts()->GetItemAt(i)->GetInt());
    }
    EXPECT_EQ(counts, c.counts) << c.text;
  }
}

TEST_F(TwoStateSequence, RefusesEmptyNonNumericSmallAndHugeCounts) {
  const std::string noCounts =
      "1 or more note count numbers must be present in the edit field. Separate each number with a separator, for "
      "example space or '-' or '+'.";
  // The limit applies to the sum of all counts: "50000 50001" totals 100001 and "2 100000" totals
  // 100002, one and two past the 100000 that the passing parser case reached.
  const std::string tooMany = "The note count numbers ask for more than 100000 notes in all. Please enter smaller numbers.";
  // Groups are numbered from 1 in the message: in "3 1" the second count fails, so the text names
  // group 2, and in "4 4 1" it names group 3.
  auto small = [](int group) {
    return "Group " + std::to_string(group) + " has a note count number less than 2. Please enter a larger number.";
  };
  struct Case {
    const char* text;
    std::string message;
  };
  // A token without leading digits reads as less than 2, so "3 x" fails at group 2 and "x3 3" at
  // group 1. Text holding only separators counts as no numbers at all and gets the first message.
  const Case cases[] = {
      {"", noCounts},
      {" -+,;: ", noCounts},
      {"3 1", small(2)},
      {"3 x", small(2)},
      {"0", small(1)},
      {"4 4 1", small(3)},
      {"x3 3", small(1)},
      {"99999999999999999999", tooMany},
      {"50000 50001", tooMany},
      {"2 100000", tooMany},
  };
  for (const Case& c : cases) {
    FCTwoStateSequenceHandler handler(nullptr);
    FCString text(c.text);
    FCString message;
    EXPECT_FALSE(handler.ParseGroupCounts(&text, &message)) << c.text;
    EXPECT_EQ(std::string(message.GetCStr()), c.message) << c.text;
    // A refused parse leaves the collection empty, so no partial list survives from the groups
    // read before the failing one.
    EXPECT_EQ(handler.GetGroupCounts()->GetCount(), 0) << c.text;
  }
}

}  // namespace

namespace {

// ---- Runs over documents ----

struct RunCase {
  const char* name;
  Options options;
  // lastSlot and lastMeasure end the selection, which always starts at slot 1 and measure 1.
  int16_t lastSlot;
  int16_t lastMeasure;
  const char* before;
  const char* after;
  // The selection's start within measure 1, in EDUs; 0 is the start of the measure. The last case
  // uses 1024, which starts one quarter in, past q C4, so q D4 and e E4 become the reference pair
  // for "2 2".
  int32_t startPos = 0;
};

// Each case: the document, the settings, the selection from slot 1 and measure 1 (from its
// start unless the case says where), and the document after the check passed and the change ran.
const RunCase kRunCases[] = {
    {"4/4 ABBBBBB beamed to beats",
     {"3 3", kTypeOnFirst, kGroupingBeats, kRestsKeep}, 1, 2,
     R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  e E4
)",
     R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4 beam  e E4 beam  e E4 rewritten  q C4 rewritten beam  e E4 rewritten beam  e E4 rewritten
)"},
    {"4/4 AAAAAAB over two measures and two staves",
     {"3-3-3-3", kTypeOffLast, kGroupingBeats, kRestsKeep}, 2, 3,
     R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4  q r
staff 2
  m1: q C3  q [E3 G3]
)",
     R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4 beam  q C4 rewritten placeholder beam  q r #5 rewritten beam  q C4 rewritten beam
  m2: q C4 rewritten beam  q r rewritten beam  q C4 rewritten beam  q C4 rewritten beam
  m3: q r rewritten beam  q C4 rewritten beam  q C4 rewritten beam  q r rewritten beam
staff 2
  m1: q C3 #3 beam  q C3 rewritten beam  q [E3 G3] #15 rewritten beam  q C3 rewritten beam
  m2: q C3 rewritten beam  q [E3 G3] rewritten beam  q C3 rewritten beam  q C3 rewritten beam
  m3: q [E3 G3] rewritten beam  q C3 rewritten beam  q C3 rewritten beam  q [E3 G3] rewritten beam
)"},
    {"3/4 AAAAAAB beamed to groups",
     {"3 3", kTypeOffLast, kGroupingBeamGroups, kRestsKeep}, 1, 1,
     R"(
measure 1 time 3/4 key C
staff 1
  m1: e C5  e D5
)",
     R"(
measure 1 time 3/4 key C
staff 1
  m1: e C5 beam  e C5 rewritten  e D5 rewritten  e C5 rewritten beam  e C5 rewritten  e D5 rewritten
)"},
    {"6/8 ABBBBBA 2 4 beamed to beats",
     {"2 4", kTypeOnBothEnds, kGroupingBeats, kRestsKeep}, 1, 2,
     R"(
measure 1 time 2/4. key C
measure 2
staff 1
  m1: e C5  e E5
)",
     R"(
measure 1 time 2/4. key C
measure 2
staff 1
  m1: e C5 beam  e C5 rewritten  e C5 rewritten  e E5 rewritten beam  e E5 rewritten  e C5 rewritten
)"},
    {"composite 3+2 over 8 beamed to beats",
     {"3 2 3 2", kTypeOnFirst, kGroupingBeats, kRestsKeep}, 1, 2,
     R"(
measure 1 time 1:512 key C +12=0x0080
measure 2 +12=0x0080
staff 1
  m1: e C5  e D5
record otTU 1,0 = 3 0 1 2 0 1
)",
     R"(
measure 1 time 1/8 key C +12=0x80
measure 2 +12=0x80
staff 1
  m1: e C5 beam  e D5  e D5 rewritten  e C5 rewritten beam  e D5 rewritten
  m2: e C5 rewritten beam  e D5 rewritten  e D5 rewritten  e C5 rewritten beam  e D5 rewritten
record otTU 1,0 = 3 0 1 2 0 1
)"},
    {"rebar 3 2 over two staves",
     {"3 2", kTypeOnFirst, kGroupingRebar, kRestsKeep}, 2, 3,
     R"(
measure 1 time 4/4 key C
measure 2
measure 3
part 0 staves 1 2
staff 1
  m1: q C4  q D4
staff 2
  m1: q C3  q D3
)",
     R"(
measure 1 time 3/4 key C
measure 2 time 2/4
measure 3 time 4/4
part 0 staves 1 2
staff 1
  m1: q C4  q D4  q D4 #5 rewritten
  m2: q C4 rewritten  q D4 rewritten
staff 2
  m1: q C3 #3  q D3  q D3 #8 rewritten
  m2: q C3 rewritten  q D3 rewritten
)"},
    {"rebar 5 7 with eighths",
     {"5 7", kTypeOnFirst, kGroupingRebar, kRestsKeep}, 1, 2,
     R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: e C4  e D4
)",
     R"(
measure 1 time 5/8 key C
measure 2 time 7/8
staff 1
  m1: e C4  e D4  e D4 rewritten  e D4 rewritten  e D4 rewritten
  m2: e C4 rewritten  e D4 rewritten  e D4 rewritten  e D4 rewritten  e D4 rewritten  e D4 rewritten  e D4 rewritten
)"},
    {"rests grouped to the time signature",
     {"4 4", kTypeOnFirst, kGroupingBeats, kRestsToTimeSignature}, 1, 4,
     R"(
measure 1 time 4/4 key C
measure 2
measure 3
measure 4
staff 1
  m1: q C4  q r
  m3: q D4  h. r
  m4: q r  h. r
)",
     R"(
measure 1 time 4/4 key C
measure 2
measure 3
measure 4
staff 1
  m1: q C4 beam  q r beam  h r #7 rewritten beam
  m2: q C4 #9 rewritten beam  q r rewritten beam  h r rewritten beam
  m3: q D4 #3  q r  h r #13 rewritten
  m4: w r #5
)"},
    {"rest-only measures removed",
     {"2 6 4", kTypeOnFirst, kGroupingBeats, kRestsToTimeSignature}, 1, 3,
     R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4  q r
)",
     R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4 beam  q r beam  q C4 rewritten beam  q r rewritten beam
  m3: q C4 #9 rewritten beam  q r rewritten beam  h r rewritten beam
)"},
    {"rests grouped to the groups",
     {"4 4 3", kTypeOnFirst, kGroupingBeats, kRestsToGroups}, 1, 3,
     R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4  q r
)",
     R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4 beam  h. r beam
  m2: q C4 #5 rewritten beam  h. r rewritten beam
  m3: q C4 #9 rewritten beam  h r rewritten beam
)"},
    // A is a rest: the last rest of one group and the first of the next stay apart.
    {"rests of neighbouring groups stay apart",
     {"3 3", kTypeOnBothEnds, kGroupingBeamGroups, kRestsToGroups}, 1, 1,
     R"(
measure 1 time 4/4 key C
staff 1
  m1: e r  e C4
)",
     R"(
measure 1 time 4/4 key C
staff 1
  m1: e r beam  e C4  e r rewritten  e r rewritten beam  e C4 rewritten  e r rewritten
)"},
    {"references up to the barline go on in the next measure",
     {"2 2", kTypeOnFirst, kGroupingBeamGroups, kRestsKeep}, 1, 2,
     R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: h C4  h D4
)",
     R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: h C4 beam  h D4
  m2: h C4 rewritten beam  h D4 rewritten
)"},
    // A carries definition 5, B definition 7; the type makes B a copy of A. The off members
    // keep B's own articulation only, though B itself took A's as well.
    {"each state copies its own articulations",
     {"3 3", kTypeOffLast, kGroupingBeamGroups, kRestsKeep}, 1, 1,
     R"(
measure 1 time 4/4 key C
staff 1
  m1: e C4 articulations  e D4 articulations
record edIM 1,0 = 5 0 0 0 0 0
record edIM 2,0 = 7 0 0 0 0 0
)",
     R"(
measure 1 time 4/4 key C
staff 1
  m1: e C4 articulations beam  e C4 rewritten articulations  e D4 rewritten articulations  e C4 rewritten articulations beam  e C4 rewritten articulations  e D4 rewritten articulations
record edIM 1,0 = 5 0 0 0 0 0
record edIM 2,0 = 7 0 0 0 0 0
record edIM 2,1 = 5 0 0 0 0 0
record edIM 3,0 = 7 0 0 0 0 0
record edIM 4,0 = 5 0 0 0 0 0
record edIM 5,0 = 5 0 0 0 0 0
record edIM 6,0 = 7 0 0 0 0 0
)"},
    {"a selection from mid-measure takes the pair at its start",
     {"2 2", kTypeOnFirst, kGroupingBeamGroups, kRestsKeep}, 1, 1,
     R"(
measure 1 time 4/4 key C
staff 1
  m1: q C4  q D4  e E4
)",
     R"(
measure 1 time 4/4 key C
staff 1
  m1: q C4  q D4 beam  e E4  q D4 rewritten beam  e E4 rewritten
)",
     1024},
};

class TwoStateRuns : public TwoStateSequence, public ::testing::WithParamInterface<RunCase> {};

// Each case loads its document, replaces the fixture's default options with its own, and selects
// from slot 1 and measure 1. It then requires that the check passes and that the change reports a
// change, and finally compares the whole document with the expected text.
TEST_P(TwoStateRuns, FillTheRegion) {
  const RunCase& c = GetParam();
  // ASSERT ends the case before any run if the document fails to load.
  ASSERT_TRUE(DocumentLoads(c.before));
  Use(c.options);
  FCMusicRegion region;
  Select(&region, 1, c.lastSlot, 1, c.lastMeasure, c.startPos);
  EXPECT_TRUE(CheckAndRun(&region));
  EXPECT_TRUE(DocumentIs(c.after));
}

// CaseName turns each case's name field into its test name, so a failure points to the case by its
// description.
INSTANTIATE_TEST_SUITE_P(Documents, TwoStateRuns, ::testing::ValuesIn(kRunCases), CaseName<RunCase>);

}  // namespace

namespace {

// ---- Refusals: the check gives the message, the change does nothing ----

struct RefusedCase {
  const char* name;
  Options options;
  int16_t lastSlot;
  int16_t lastMeasure;
  const char* document;
  std::string message;
  // Only the check compares staves and layers; a change after a failed check is never run.
  bool checkOnly = false;
};

// In "too few measures to rebar", the counts "3 2 2" ask for three groups, and each group becomes
// its own measure under rebarring. Only measures 1 and 2 are selected, so the message asks for 1
// more measure. The staff case puts an entry in measure 2 of an unselected staff.
const RefusedCase kRefusedCases[] = {
    {"area too short",
     {"3 3", kTypeOnFirst, kGroupingBeats, kRestsKeep}, 1, 1,
     R"(
measure 1 time 4/4 key C
staff 1
  m1: q C4  q D4  e E4
)",
     "The unfilled area in the selection is smaller than the duration required to create the full sequence. (The "
     "area must be 4096 EDUs wider)."},
    {"too few measures to rebar",
     {"3 2 2", kTypeOnFirst, kGroupingRebar, kRestsKeep}, 1, 2,
     R"(
measure 1 time 4/4 key C
measure 2
measure 3
staff 1
  m1: q C4  q D4
)",
     "The number of selected measures are too few to be able to contain all groups. The area needs to be 1 "
     "measure(s) wider."},
    {"rebar over a staff that is not selected",
     {"3 2", kTypeOnFirst, kGroupingRebar, kRestsKeep}, 1, 2,
     R"(
measure 1 time 4/4 key C
measure 2
part 0 staves 1 2
staff 1
  m1: q C4  q D4
staff 2
  m2 L3: w C3
)",
     "The measures must be empty in all staves (even in non-selected staves) when the 'Rebar to Sequence Groups' "
     "option is used."},
    {"first durations differ",
     {"3 3", kTypeOnFirst, kGroupingBeats, kRestsKeep}, 2, 2,
     R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  e D4
staff 2
  m1: h C3  e D3
)",
     "The duration of the first pattern note doesn't match across the selected staves/layers.", true},
    {"second durations differ",
     {"3 3", kTypeOnFirst, kGroupingBeats, kRestsKeep}, 1, 2,
     R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  e D4
  m1 L2: q C5  q D5
)",
     "The duration of the second pattern note doesn't match across the selected staves/layers.", true},
    {"tuplet reference",
     {"3 3", kTypeOnFirst, kGroupingBeats, kRestsKeep}, 1, 2,
     R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: 3e:1q e C4  e D4  e E4
)",
     "The reference notes that the sequence is based on cannot be part of a tuplet."},
    {"grace reference",
     {"3 3", kTypeOnFirst, kGroupingBeats, kRestsKeep}, 1, 2,
     R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  e D4 grace  q E4
)",
     "The reference notes that the sequence is based on cannot be a grace note."},
    {"bad note counts",
     {"3 1", kTypeOnFirst, kGroupingBeats, kRestsKeep}, 1, 2,
     R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  e D4
)",
     "Group 2 has a note count number less than 2. Please enter a larger number."},
};

class TwoStateRefusals : public TwoStateSequence, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(TwoStateRefusals, LeaveTheDocumentAsItWas) {
  const RefusedCase& c = GetParam();
  ASSERT_TRUE(DocumentLoads(c.document));
  Use(c.options);
  // The document is captured after the settings are written but before the selection is made; the
  // selection is cleared again before Expect, so only changes made by the runs can show.
  const Untouched untouched;
  FCMusicRegion region;
  Select(&region, 1, c.lastSlot, 1, c.lastMeasure);
  std::string message;
  // The message must match the expected text exactly, so any change of wording in a refusal fails
  // its case.
  EXPECT_FALSE(Check(&region, &message));
  EXPECT_EQ(message, c.message);
  // For most cases the change is also run without a passing check and must report no change.
  // checkOnly cases skip it, because only the check compares durations across staves and layers.
  if (!c.checkOnly) {
    EXPECT_FALSE(Change(&region));
  }
  ClearHostSelection();
  untouched.Expect();
}

INSTANTIATE_TEST_SUITE_P(Documents, TwoStateRefusals, ::testing::ValuesIn(kRefusedCases), CaseName<RefusedCase>);

TEST_F(TwoStateSequence, LayersWithoutAPairArePassedOverSilently) {
  // Staff 1 starts later, staff 2 holds one entry only.
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: e C4 grace  q C4
  m2: q C4  q D4
staff 2
  m1: w C3
)"));
  // The document is captured right after loading. The check must pass with the seeded message
  // emptied, and the change must report that nothing changed, leaving document and records
  // identical.
  const Untouched untouched;
  FCMusicRegion region;
  Select(&region, 1, 2, 1, 1);
  std::string message = "stale";
  EXPECT_TRUE(Check(&region, &message));
  EXPECT_EQ(message, "");
  EXPECT_FALSE(Change(&region)) << "nothing changed";
  ClearHostSelection();
  untouched.Expect();
}

TEST_F(TwoStateSequence, HostRefusingTheSaveLeavesTheDocumentByteForByte) {
  // The test runs once for beat grouping and once for rebar grouping, each from a freshly loaded
  // document, so both paths of the change meet a host that refuses layer saves.
  for (const int32_t grouping : {kGroupingBeats, kGroupingRebar}) {
    SCOPED_TRACE(grouping);
    ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
part 0 staves 1
staff 1
  m1: q C4  q r
)"));
    Use({"3 3", kTypeOffLast, grouping, kRestsToTimeSignature});
    SetSettingBool(MorvaneSetting::RespaceIfNecessary, true);
    const Untouched untouched;
    FCMusicRegion region;
    Select(&region, 1, 1, 1, 2);
    // Refused saves are switched on only around the two runs and switched off before the next
    // iteration reloads the document.
    testhost::SetRefuseFrameSaves(true);
    std::string message;
    EXPECT_TRUE(Check(&region, &message)) << message;
    EXPECT_FALSE(Change(&region));
    testhost::SetRefuseFrameSaves(false);
    ClearHostSelection();
    untouched.Expect();
    // Respacing is enabled at the top of this loop, so the absence of any FX_ExecuteMenuItem call
    // shows that a failed change does not go on to respace.
    EXPECT_TRUE(testhost::CallsOf("FX_ExecuteMenuItem").empty());
  }
}

// The change as the task's Apply runs it: inside an edit block, undone when it fails.
class ChangeInEditBlock : public __FCUndoBlockHandler {
 public:
  // The changing run becomes the body of an edit block: Execute returns Change's result, and the
  // failed-call test expects a false result to end with the block cancelled.
  explicit ChangeInEditBlock(FCMusicRegion* region) : mRegion(region) {}
  bool Execute() override { return Change(mRegion); }

 private:
  // The pointer is borrowed, so the region must outlive the block; in the test it is a stack
  // object declared before the block.
  FCMusicRegion* mRegion;
};

// A host call failing in the middle of the change, over one staff of two 4/4 measures.
struct FailedCallCase {
  const char* name;
  Options options;
  const char* forced;  // a call the host does but answers as failed; null: none
  size_t frameSaves;   // the layer saves made before the run stopped
  const char* why;
};

// In the first case the host performs FX_SaveTGF but answers 0. In the second case nothing is
// forced, and the run stops at the host's own refusal of the insertion.
const FailedCallCase kFailedCallCases[] = {
    {"a save reported failed", {"3 3", kTypeOffLast, kGroupingRebar, kRestsToTimeSignature}, "FX_SaveTGF", 2u,
     "the first layer save (a frame per measure) only"},
    // The second group, rebarred into measure 2, asks for more entries than a frame holds.
    {"an insertion the host refuses", {"2 40000", kTypeOnFirst, kGroupingRebar, kRestsKeep}, nullptr, 0u,
     "no layer is saved after a refused insertion"},
};

class TwoStateFailedCalls : public TwoStateSequence, public ::testing::WithParamInterface<FailedCallCase> {};

TEST_P(TwoStateFailedCalls, EndTheRunSoThatItsEditBlockIsUndone) {
  const FailedCallCase& c = GetParam();
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
part 0 staves 1
staff 1
  m1: q C4  q r
)"));
  Use(c.options);
  const Untouched untouched;
  FCMusicRegion region;
  Select(&region, 1, 1, 1, 2);
  std::string message;
  EXPECT_TRUE(Check(&region, &message)) << message;
  // The failure is forced only after the check has passed, so the check runs against a host that
  // answers normally and only the change meets the failing call.
  if (c.forced) testhost::ForceResult(c.forced, 0);
  ChangeInEditBlock change(&region);
  FCString name("Two-state Pattern");
  // The run is named and placed in an edit block. It must return false with exactly one block
  // cancelled, which shows the failure travels out of Change; untouched.Expect then shows the
  // cancelled block left document and records as captured.
  EXPECT_FALSE(RunInEditBlock(&change, &name));
  EXPECT_EQ(testhost::CancelledEditBlocks(), 1);
  ClearHostSelection();
  untouched.Expect();
  // Counting the layer saves shows where the run stopped: after the failing save in one case, and
  // before any save in the other.
  EXPECT_EQ(testhost::CallsOf("FX_SaveTGF").size(), c.frameSaves) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Documents, TwoStateFailedCalls, ::testing::ValuesIn(kFailedCallCases),
                         CaseName<FailedCallCase>);

TEST_F(TwoStateSequence, RespacesAfterAChangeWhenAsked) {
  const char* const document = R"(
measure 1 time 4/4 key C
staff 1
  m1: q C4  q D4
)";
  Use({"2 2", kTypeOnFirst, kGroupingBeats, kRestsKeep});
  // The same document runs with respacing off and then on, and ClearCalls keeps each iteration's
  // menu calls separate. The change issues exactly one FX_ExecuteMenuItem, with 12106 as its first
  // argument, only when RespaceIfNecessary is true.
  for (const bool respace : {false, true}) {
    ASSERT_TRUE(DocumentLoads(document));
    SetSettingBool(MorvaneSetting::RespaceIfNecessary, respace);
    testhost::ClearCalls();
    FCMusicRegion region;
    Select(&region, 1, 1, 1, 1);
    std::string message;
    EXPECT_TRUE(Check(&region, &message));
    EXPECT_TRUE(testhost::CallsOf("FX_ExecuteMenuItem").empty()) << "the check never respaces";
    EXPECT_TRUE(Change(&region));
    const std::vector<testhost::Call> calls = testhost::CallsOf("FX_ExecuteMenuItem");
    ASSERT_EQ(calls.size(), respace ? 1u : 0u);
    if (respace) {
      EXPECT_EQ(calls[0].args.at(0), 12106);
    }
  }
}

TEST_F(TwoStateSequence, FourEighthsBeamAsOneInCommonTimeWhenTheDocumentAsks) {
  const char* const document = R"(
measure 1 time 4/4 key C
staff 1
  m1: e C4  e D4
)";
  Use({"4 4", kTypeOnFirst, kGroupingBeats, kRestsKeep});
  for (const bool commonTime : {false, true}) {
    ASSERT_TRUE(DocumentLoads(document));
    // The record is 12 zero bytes with only the tested word set, and it is put before the run.
    // With the word set, each "4 4" group A B B B beams as one run of four eighths; without it,
    // beams restart every two eighths. In both cases the record itself is left as written.
    testhost::RecordBytes option(12, 0);
    SetRecordWord(option.data(), 2, commonTime ? 0x0008 : 0);
    testhost::PutRecord(testhost::Tag("ot41"), {0xFFFE, 0}, option);
    FCMusicRegion region;
    Select(&region, 1, 1, 1, 1);
    EXPECT_TRUE(CheckAndRun(&region));
    EXPECT_TRUE(DocumentIs(commonTime ? R"(
measure 1 time 4/4 key C
staff 1
  m1: e C4 beam  e D4  e D4 rewritten  e D4 rewritten  e C4 rewritten beam  e D4 rewritten  e D4 rewritten  e D4 rewritten
record ot41 65534,0 = 0 8 0 0 0 0
)"
                                      : R"(
measure 1 time 4/4 key C
staff 1
  m1: e C4 beam  e D4  e D4 rewritten beam  e D4 rewritten  e C4 rewritten beam  e D4 rewritten  e D4 rewritten beam  e D4 rewritten
record ot41 65534,0 = 0 0 0 0 0 0
)")) << commonTime;
  }
}

}  // namespace

namespace {

// ---- Rest regrouping of the selection ----

TEST_F(TwoStateSequence, RegroupingSplitsAtBeatsThenJoinsInBeatsAndHalves) {
  // Several splits and joins in every pass, each join reloading the layer under the walk.
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
measure 3 time 2/4.
measure 4 time 4/4
measure 5
staff 1
  m1: e r  e r  e r  e r  h r
  m2: q C4  e r  e r  e r  q. r
  m3: e r  e r  e r  e C4  e r  e r
  m4: e r  e r  e r articulations  e r  h r
  m5: e r  e r  h. r
record edIM 19,0 = 3 0 0 0 0 0
)"));
  FCMusicRegion region;
  Select(&region, 1, 1, 1, 4);
  // Layer index 0 of staff 1 is loaded over measures 1 to 5 while the selection ends at measure 4.
  // Regrouping must therefore keep to the selected measures and leave measure 5's three rests as
  // they are.
  FCNoteEntryLayer layer(0, 1, 1, 5);
  ASSERT_TRUE(layer.Load());
  // Traced from the expected result: in measure 1, the four eighth rests and the half rest join
  // into a whole rest. In measure 2, the three eighths and the dotted quarter after q C4 (1024 to
  // 4096) become a quarter rest from 1024 to 2048 and a half rest from 2048 to the barline.
  RegroupSelectionRests(&layer);
  ClearHostSelection();
  // Measure 4's rest with an articulation stays and parts the rests around it; measure 5 lies
  // outside the selection.
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
measure 3 time 2/4.
measure 4 time 4/4
measure 5
staff 1
  m1: w r
  m2: q C4 #6  q r  h r #9
  m3: q. r #11  e C4 #14  q r
  m4: q r #17  e r #19 articulations  e r  h r
  m5: e r  e r  h. r
record edIM 19,0 = 3 0 0 0 0 0
)"));
}

}  // namespace

namespace {

TEST_F(TwoStateSequence, RebarredMeasuresTakeTheFirstUnitThatDividesTheirDuration) {
  struct Case {
    int32_t total;
    int16_t beats;
    int16_t unit;
  };
  // A total no unit divides, or 0, leaves the composite 3+2 eighths of the measure as it is.
  const Case cases[] = {{4096, 4, 1024}, {2560, 5, 512},  {1792, 7, 256}, {4608, 3, 1536},
                        {2304, 3, 768},  {96, 1, 96},     {100, 1, 512},  {0, 1, 512}};
  for (const Case& c : cases) {
    ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 1:512 key C +12=0x0080
record otTU 1,0 = 3 0 1 2 0 1
)"));
    // The loaded signature reads as 1 beat of 512, so a change is expected whenever a case differs
    // from that. For example, 4096 becomes four 1024 beats and 2304 three 768 beats, while 100 and
    // 0 keep the composite signature and SetMeasureToDuration reports false.
    const bool changes = c.beats != 1 || c.unit != 512;
    EXPECT_EQ(SetMeasureToDuration(1, c.total), changes) << c.total;
    FCMeasure measure;
    ASSERT_TRUE(measure.LoadItem(1));
    EXPECT_EQ(measure.GetTimeSignature()->GetBeats(), c.beats) << c.total;
    EXPECT_EQ(measure.GetTimeSignature()->GetBeatDuration(), c.unit) << c.total;
    // The composite flag survives only in the unchanged cases; any rewrite leaves a plain
    // signature of beats and unit.
    EXPECT_EQ(measure.GetTimeSignature()->GetCompositeTop(), !changes) << c.total;
  }
}

TEST_F(TwoStateSequence, OlderHostsFindFilledEntriesMarked) {
  const char* const document = R"(
measure 1 time 4/4 key C
staff 1
  m1: q C4  q D4
)";
  Use({"2 2", kTypeOnFirst, kGroupingBeamGroups, kRestsKeep});
  for (const uint32_t host : {0x11000000u, 0x12000000u}) {
    ASSERT_TRUE(DocumentLoads(document));
    // The version is set after loading and before the check and change, whose results the
    // expectations below inspect.
    gHostVersion = host;
    FCMusicRegion region;
    Select(&region, 1, 1, 1, 1);
    EXPECT_TRUE(CheckAndRun(&region));
    const std::vector<testhost::EntryBytes> entries = testhost::CellEntries(1, 1, 0);
    // "2 2" gives A B A B, so the cell holds the reference pair and then two filled entries. Bit
    // 0x0004 of the second flag word is expected only on the filled entries, and only under the
    // lower host version.
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < entries.size(); ++i) {
      const bool marked = (GetRecordWord(entries[i].data(), tgf::kEntryFlags2) & 0x0004) != 0;
      EXPECT_EQ(marked, i >= 2 && host < 0x12000000) << std::hex << host << " entry " << i;
    }
  }
}

}  // namespace

namespace {

// Part 1 is put in view first. Staff 1 belongs only to part 0, yet measure 1 is still found not
// empty, so emptiness is read from the score. The calls take a first measure and a count: (2,2)
// reaches measure 3's layer-4 entry, and a count of 0 reads as empty. The last line checks that
// part 1 is in view again afterwards.
TEST_F(TwoStateSequence, EmptinessIsJudgedInTheScoreAndThePartInViewComesBack) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
measure 3
part 0 staves 1 2
part 1 staves 2
staff 1
  m1: q C4
staff 2
  m3 L4: q C3
)"));
  testhost::SetCurrentPart(1);
  EXPECT_TRUE(AreMeasuresEmptyInAllStaves(2, 1));
  EXPECT_FALSE(AreMeasuresEmptyInAllStaves(2, 2)) << "staff 2 holds an entry in layer 4 of measure 3";
  EXPECT_FALSE(AreMeasuresEmptyInAllStaves(1, 1)) << "staff 1 lies only in the score";
  EXPECT_TRUE(AreMeasuresEmptyInAllStaves(1, 0));
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
}

}  // namespace
