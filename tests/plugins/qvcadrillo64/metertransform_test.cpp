// The meter transform in-process: tempo texts as each task rewrites them, the failure reasons'
// text, beat tuplets by their note count, and a check-only run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cadrillosettings.h"
#include "fccadrillowindow.h"
#include "documents.h"
#include "fccell.h"
#include "fcnoteentrylayer.h"
#include "fcstring.h"
#include "fctransformmeterblockhandler.h"
#include "fcui.h"
#include "hostfixture.h"
#include "testhost/score.h"
#include "meterentryhandlers.h"

namespace {

using namespace cadrillo;

// One row of the tempo-text table. It holds the task number, the part of the time signature that
// task works on (handed over through gCadrilloOptions.transformTimeSigPart, not through the
// handler), and the tempo text before and after CreateTransformedTempoText.
struct TempoTextCase {
  int32_t task;
  int32_t timeSigPart;  // 0 top, 1 bottom
  const char* before;
  const char* after;
};

// These are the two values that transformTimeSigPart takes in these tests. The handler's
// constructor gets no part, so each case sets the global before it builds its handler.
constexpr int32_t kTop = 0;
constexpr int32_t kBottom = 1;

class MeterTransform : public SettingsHostTest<InitSettings> {};

// A check-only run of the task over the document's selection; what Execute answered.
bool CheckOnly(FCTransformMeterBlockHandler* handler) {
  // The flag is set before Execute, so the run only fills the counters and reasons. The tests that
  // use this helper then confirm that the document still reads as it was loaded.
  handler->SetCheckOnly(true);
  return handler->Execute();
}

TEST_F(MeterTransform, TempoTextsTakeTheNewNoteValueOrTheNewNumbers) {
  // Bottom-part rows change the note letter of the mark, and top-part rows scale the numbers. For
  // example, kDoubleMeter on the top turns "q = 60-90" into "q = 120-180", and kHalfMeter on the
  // top turns "q = 100-180" into "q = 50-90". Some marks have no longer or shorter letter, such as
  // "w = 30" on the bottom. For those the letter stays and the number is scaled instead, giving "w
  // = 60".
  const TempoTextCase cases[] = {
      {kDoubleMeter, kBottom, "q = 120", "h = 120"},
      {kDoubleMeter, kBottom, "h = 60", "w = 60"},
      {kDoubleMeter, kBottom, "w = 30", "w = 60"},  // no code for 8192: the number changes
      {kDoubleMeter, kBottom, "e = 132", "q = 132"},
      {kDoubleMeter, kBottom, "Allegro (q = 132)", "Allegro (h = 132)"},
      {kDoubleMeter, kBottom, "Presto [e=144]", "Presto [q=144]"},
      {kDoubleMeter, kBottom, "^font(Maestro,0)q^font(Times,0) = 120", "^font(Maestro,0)h^font(Times,0) = 120"},
      {kDoubleMeter, kTop, "q = 60-90", "q = 120-180"},
      {kDoubleMeter, kTop, "q = 80", "q = 160"},
      {kDoubleMeter, kTop, "q = 60-90 ^^ 1999", "q = 120-180 ^^ 1999"},
      {kHalfMeter, kBottom, "q = 120", "e = 120"},
      {kHalfMeter, kBottom, "x = 120", "x = 60"},  // no code for 128
      {kHalfMeter, kTop, "q = 120", "q = 60"},
      {kHalfMeter, kTop, "q = 100-180", "q = 50-90"},  // the second number follows the shorter first
      {kCompoundToTriplet, kTop, "qd = 60", "q = 60"},
      {kCompoundToTriplet, kTop, "q = 120", "q = 80"},  // no code for 682
      {kTripletToCompound, kTop, "q = 60", "qd = 60"},
      {kTripletToCompound, kTop, "e = 132", "ed = 132"},
      // No tempo number (a year, a number below 26), or no mark: the text stays.
      {kDoubleMeter, kTop, "q = 1999", "q = 1999"},
      {kDoubleMeter, kTop, "q = 20", "q = 20"},
      {kDoubleMeter, kBottom, "Allegro 120", "Allegro 120"},
      {kCreateCompound, kTop, "q = 120", "q = 120"},
  };
  for (const TempoTextCase& c : cases) {
    gCadrilloOptions.transformTimeSigPart = c.timeSigPart;
    // The handler is built with no UI and default controls, so the result of a row depends only on
    // its task, the global part and the text.
    FCTransformMeterBlockHandler handler(c.task, nullptr, FCMeterTaskControls());
    FCString text(c.before);
    // The returned string is owned here and freed by unique_ptr. The next line dereferences it for
    // every row, so a new string is expected even where the text stays the same.
    std::unique_ptr<FCString> after(handler.CreateTransformedTempoText(&text));
    // The message names the task, the part and the original text, so a failing row can be found in
    // the table.
    EXPECT_STREQ(after->GetCStr(), c.after) << c.task << " part " << c.timeSigPart << ": " << c.before;
  }
}

TEST_F(MeterTransform, FailureReasonsAreListedInBitOrderWithTheirTexts) {
  // Every reason raised, the later bits first: the text follows the bits.
  const char* document = R"(measure 1 time 3/4 key C
measure 2 time 2/4.
select slots 1-1 m1-m2

part 0 staves 1

staff 1
  m1: 8192 C4
  m2: 3e:1q e C4  e D4  e E4  q. F4
)";
  // Between them the two measures raise two different reasons, and both are tried. That makes
  // GetMeasuresTried 2, and the mask is the OR of both bits.
  ASSERT_TRUE(DocumentLoads(document));
  FCTransformMeterBlockHandler check(kTripletToCompound, nullptr, FCMeterTaskControls());
  // In the next test one of two measures passes and Execute answers true. Here no measure passes,
  // and the check-only run answers false.
  EXPECT_FALSE(CheckOnly(&check));
  EXPECT_EQ(check.GetMeasuresTried(), 2);
  EXPECT_EQ(check.GetFailureReasons(), static_cast<uint32_t>(kAlreadyCompound | kContentsMismatch));
  FCString text;
  // The text has one "* " line per raised bit. The lines are joined by a newline with none after
  // the last, in the order the expected string shows.
  check.GetFailureText(&text);
  EXPECT_STREQ(text.GetCStr(),
               "* Time signature already is a compound meter.\n"
               "* Total duration of entries in measure don't match time signature.");
  // The document is unchanged even though both measures were tried, because this was a check-only
  // run.
  EXPECT_TRUE(DocumentIs(document));
}

TEST_F(MeterTransform, ACheckOnlyRunCountsTheMeasuresAndChangesNothing) {
  const char* document = R"(measure 1 time 4/4 key C
measure 2 time 3/4
select slots 1-1 m1-m2

part 0 staves 1

staff 1
  m1: q C4  q D4  h E4
  m2: h. C4
)";
  ASSERT_TRUE(DocumentLoads(document));
  gCadrilloOptions.transformTimeSigPart = kTop;
  FCTransformMeterBlockHandler check(kHalfMeter, nullptr, FCMeterTaskControls());
  // With kHalfMeter on the top, the 4/4 measure can halve its top from 4 to 2, but the top of 3/4
  // is odd. One measure passes, kOddTop is the only reason, and Execute still answers true.
  EXPECT_TRUE(CheckOnly(&check));
  EXPECT_EQ(check.GetMeasuresTried(), 2);
  EXPECT_EQ(check.GetMeasuresPassed(), 1);
  EXPECT_EQ(check.GetFailureReasons(), static_cast<uint32_t>(kOddTop));
  EXPECT_TRUE(DocumentIs(document));

  // The selection is emptied and the same handler runs again. Its counters drop from 2 to 0 and
  // its reasons from kOddTop to 0, so each Execute starts its counts afresh rather than adding to
  // the last run.
  testhost::Region none;
  testhost::SetSelection(none);
  EXPECT_FALSE(check.Execute());
  EXPECT_EQ(check.GetMeasuresTried(), 0);
  EXPECT_EQ(check.GetFailureReasons(), 0u);
}

TEST_F(MeterTransform, ThePreCheckLeavesNoEditBlockBehindWhenEveryMeasureConverts) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
select slots 1-1 m1-m1

part 0 staves 1

staff 1
  m1: w C4
)"));
  FCUI ui(nullptr);
  FCCadrilloWindow window(&ui);
  window.CreateWindowControls();
  // A single whole-note measure converts under kDoubleMeter, so the confirmation answers true
  // without asking.
  EXPECT_TRUE(window.ConfirmMeterConversion(*kCadrilloTasks.FindTask(kDoubleMeter)));
  // The edit block opened for the pre-check is cancelled once and never ended, so the check leaves
  // no undo entry behind.
  EXPECT_EQ(testhost::EndedEditBlocks(), 0);
  EXPECT_EQ(testhost::CancelledEditBlocks(), 1);
}

// One row of the beat-tuplet table. total and unit go to CreateBeatTuplet with the direction flag,
// and after is the staff's entry line expected once the tuplet is saved.
struct BeatTupletCase {
  const char* entries;  // the cell's entries; the tuplet goes on the first
  int32_t total;
  int32_t unit;
  bool triplet;
  const char* after;
};

TEST_F(MeterTransform, ABeatTupletIsMadeUnlessTheOtherMeterGroupsItsCountAlready) {
  // The note count is total divided by unit. For example, 1536/512 gives 3, which makes "3e:1q"
  // towards triplets but nothing the other way, and 1024/512 gives 2, which makes "2e:1q." only
  // away from triplets. Likewise 1280/256 gives 5 in both directions, while 1536/256 gives 6 only
  // towards triplets. A unit of 0 gives no count, and the entries stay as loaded.
  const BeatTupletCase cases[] = {
      {"e C4  e D4  e E4  q. F4", 1536, 512, true, "3e:1q e C4  e D4  e E4  q. F4"},
      {"e C4  e D4  e E4  q. F4", 1536, 512, false, "e C4  e D4  e E4  q. F4"},
      {"e C4  e D4  h. E4", 1024, 512, false, "2e:1q. e C4  e D4  h. E4"},
      {"e C4  e D4  h. E4", 1024, 512, true, "e C4  e D4  h. E4"},
      // Five or seven notes make a tuplet in either direction; six only towards triplets.
      {"s C4  s D4  s E4  s F4  s G4  h. A4", 1280, 256, true, "5s:1(853) s C4  s D4  s E4  s F4  s G4  h. A4"},
      {"s C4  s D4  s E4  s F4  s G4  h. A4", 1280, 256, false, "5s:1(1920) s C4  s D4  s E4  s F4  s G4  h. A4"},
      {"s C4  s D4  s E4  s F4  s G4  s A4  h B4  q C5", 1536, 256, true,
       "6s:1q s C4  s D4  s E4  s F4  s G4  s A4  h B4  q C5"},
      // An entry without a duration makes no count.
      {"0 C4  w D4", 1024, 0, true, "0 C4  w D4"},
  };
  for (const BeatTupletCase& c : cases) {
    // The head declares one measure, one part and one staff, so cell 1,1 below is the only cell
    // the row fills.
    const std::string head = "measure 1 time 4/4 key C\n\npart 0 staves 1\n\nstaff 1\n  m1: ";
    ASSERT_TRUE(DocumentLoads(head + c.entries + "\n")) << c.entries;
    {
      FCCell cell(1, 1);
      // The braces end the lifetimes of the cell and its entries before the document is compared.
      std::unique_ptr<FCNoteEntryCell> entries(cell.CreateNoteEntryCell(1));
      CreateBeatTuplet(entries->GetItemAt(0), c.total, c.unit, c.triplet);
      // The frame is saved explicitly after the tuplet is made. The comparison below reads the
      // document, not the entries held in memory.
      FX_SaveTGF(entries->GetFrame(0));
    }
    EXPECT_TRUE(DocumentIs(head + c.after + "\n")) << c.entries << " " << c.total << "/" << c.unit;
  }
}

}  // namespace
