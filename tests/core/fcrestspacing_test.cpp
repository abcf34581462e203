// The records and helpers of the rest spacing: the spacing and multimeasure rest preferences
// through their option records, multimeasure rests of each part, clef lists and clef changes,
// the walk over parts that shows each in turn, and the string and settings helpers.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "documents.h"
#include "fccell.h"
#include "fccellclefchange.h"
#include "fccellframehold.h"
#include "fcmultimeasurerest.h"
#include "fcnoteentrylayer.h"
#include "fcpart.h"
#include "fcprefs.h"
#include "fcsettings.h"
#include "fcstring.h"
#include "hostfixture.h"
#include "testhost/score.h"

namespace {

using RestSpacing = HostTest;

// Drives the rest spacing types against documents that the test host loads from text. Most tests
// load a document with DocumentLoads, change the library's objects, save them, and compare the
// host's text with DocumentIs. The order is always load, change, save, compare. HostTest supplies
// the host. The testhost helpers switch the part in view, count open frames, and remove functions
// from the host's binding table so that a binding reset falls back.
constexpr char kPreferences[] = R"(
spacing scaling ratio=1.5 refduration=1024 refwidth=84 minwidth=100 maxwidth=900
mmrestprefs width=300 adjustment=-12 autoupdate=1
)";

TEST_F(RestSpacing, PreferencesComeAndGoThroughTheirOptionRecords) {
  ASSERT_TRUE(DocumentLoads(kPreferences));
  FCMusicSpacingPrefs spacing;
  ASSERT_TRUE(spacing.LoadPrefs(1));
  EXPECT_EQ(spacing.GetMinMeasureWidth(), 100);
  EXPECT_EQ(spacing.GetMaxMeasureWidth(), 900);
  EXPECT_EQ(spacing.GetSpacingMethod(), FCMusicSpacingPrefs::kUseScaling);
  EXPECT_EQ(spacing.GetReferenceDuration(), 1024);
  EXPECT_EQ(spacing.GetReferenceWidth(), 84);
  // The scaling value is read straight from ratio=1.5 in the document and is the same ratio in the
  // host's unit. The loop at the end of this test checks the same conversion after a set.
  EXPECT_EQ(spacing.GetScalingValue(), 15000);
  EXPECT_DOUBLE_EQ(spacing.GetScalingRatio(), 1.5);
  FCMultiMeasureRestPrefs rests;
  ASSERT_TRUE(rests.LoadPrefs(1));
  EXPECT_EQ(rests.GetWidth(), 300);
  EXPECT_EQ(rests.GetDefaultAdjustment(), -12);
  EXPECT_TRUE(rests.GetAutoUpdate());

  spacing.SetScalingRatio(1.61803399);
  spacing.SetSpacingMethod(FCMusicSpacingPrefs::kUseAllotments);
  spacing.SetReferenceWidth(70000);
  ASSERT_TRUE(spacing.Save());
  rests.SetAutoUpdate(false);
  rests.SetWidth(250);
  ASSERT_TRUE(rests.Save());
  // The ratio 1.61803399 is written back cut to three places as 1.618. The reference width 70000
  // is kept whole even though it exceeds 65535.
  EXPECT_TRUE(DocumentIs(R"(
spacing allotments ratio=1.618 refduration=1024 refwidth=70000 minwidth=100 maxwidth=900
mmrestprefs width=250 adjustment=-12 autoupdate=0
)"));
  // The ratio in the host's unit: the ratio times 10000, truncated.
  for (const auto& [ratio, value] : {std::pair{1.41421356, 14142}, std::pair{1.35, 13500}, std::pair{1.0, 10000}}) {
    spacing.SetScalingRatio(ratio);
    // 1.41421356 × 10000 = 14142.1356, which truncates to 14142. 1.35 has no exact binary form,
    // yet it must still come out as 13500 and not 13499.
    EXPECT_EQ(spacing.GetScalingValue(), value) << ratio;
  }
}

TEST_F(RestSpacing, EachPartKeepsItsOwnMultimeasureRests) {
  // Part 0 owns one rest and part 1 owns two. The +10 and +22 entries on the first rest are read
  // back below as threshold 2 and flags 1.
  ASSERT_TRUE(DocumentLoads(R"(measure 1
measure 9

part 0
part 1

mmrest m5-m8 width=400 +10=2 +22=1
mmrest m2-m3 part 1 width=250
mmrest m6-m9 part 1 width=300
)"));
  FCMultiMeasureRest rest;
  ASSERT_TRUE(rest.LoadFirst());
  EXPECT_EQ(rest.GetStartMeasure(), 5);
  EXPECT_EQ(rest.GetWidth(), 400);
  // The end measure word is one past the last measure, so m5-m8 stores 9. The measure count is 9 −
  // 5 = 4.
  EXPECT_EQ(rest.GetEndMeasureWord(), 9);
  EXPECT_EQ(rest.GetMeasureCount(), 4);
  EXPECT_EQ(rest.GetThreshold(), 2);
  EXPECT_EQ(rest.GetFlags(), 1);
  // With part 0 in view, LoadNext does not reach part 1's rests.
  EXPECT_FALSE(rest.LoadNext());

  // Switching the part in view changes which rests LoadFirst and LoadNext walk: here m2-m3 and
  // then m6-m9.
  testhost::SetCurrentPart(1);
  std::vector<uint16_t> starts;
  for (bool loaded = rest.LoadFirst(); loaded; loaded = rest.LoadNext()) starts.push_back(rest.GetStartMeasure());
  EXPECT_EQ(starts, (std::vector<uint16_t>{2, 6}));
  // The rest saved is the last one the loop loaded, m6-m9.
  rest.SetWidth(320);
  rest.SetAdjustment(-40);
  ASSERT_TRUE(rest.Save());
  // A fresh, unloaded rest already reports width 300, so its width does not start at zero.
  FCMultiMeasureRest fresh;
  EXPECT_EQ(fresh.GetWidth(), 300);
  // The save adds a view line for part 1. It writes the adjustment −40 in its 16-bit form, 65536 −
  // 40 = 0xFFD8. The other rests keep their lines unchanged.
  EXPECT_TRUE(DocumentIs(R"(measure 1
measure 9

view part 1

part 0
part 1

mmrest m5-m8 width=400 +10=2 +22=1
mmrest m2-m3 part 1 width=250
mmrest m6-m9 part 1 width=320 +18=0xFFD8
)"));
}

constexpr char kClefs[] = R"(measure 1
measure 2
measure 3
measure 4
measure 5

staff 1
staff 2 +12=3
staff 3
staff 4

clefchange 5 clef=0
clefchange 5 clef=3

record SDGF 1,2,0 = 5 0x400 100 0 0 0 0
record SDGF 1,4,0 = 3 0 100 0 0 0 0
record SDGF 2,3,0 = 1 0 100 0 0 0 0
record SDGF 3,2,0 = 6 0x400 100 0 0 0 0
record SDGF 3,5,0 = 6 0 100 0 0 0 0
record SDGF 4,1,0 = 2 0 100 0 0 0 0
)";

// A hold record with 0x400 in its second number names a clef list, and one without it names a
// clef. The cases below bear this out: staff 1's hold at measure 2 names list 5, and staff 3's
// names the empty list 6.
TEST_F(RestSpacing, AClefChangesWhereItDiffersFromTheClefInForceBefore) {
  ASSERT_TRUE(DocumentLoads(kClefs));
  FCCellClefChanges changes;
  // List 5 holds two changes. Item 1, the second, has clef 3, which is the clef in force after
  // staff 1's measure 2 hold.
  ASSERT_EQ(changes.LoadAllForItem(5), 2);
  EXPECT_EQ(changes.GetItemAt(1)->GetClefIndex(), 3);
  // staff, measure, the cell's clef, whether it is a change
  for (const auto& [staff, measure, clef, change] :
       {std::tuple{1, 4, 3, false}, std::tuple{1, 4, 0, true},    // after a clef list: its last change
        std::tuple{2, 3, 3, false}, std::tuple{2, 3, 1, true},    // no hold before: the staff's clef
        std::tuple{3, 5, 6, false}, std::tuple{3, 5, 2, true},    // an empty clef list: the list's word
        std::tuple{4, 1, 2, false}, std::tuple{4, 1, 7, false}}) {  // measure 1
    // Each case loads the hold at its cell and sets the cell's clef, so IsClefChange compares that
    // clef with the one in force before. For staff 1, list 5 ends in clef 3, so clef 3 at measure
    // 4 is no change and clef 0 is.
    FCCell cell(measure, staff);
    FCCellFrameHold hold;
    hold.SetCell(&cell);
    ASSERT_TRUE(hold.LoadFirst()) << staff << "/" << measure;
    hold.SetClefIndex(static_cast<int16_t>(clef));
    // At measure 1 nothing precedes, so neither clef 2 nor clef 7 counts as a change.
    EXPECT_EQ(hold.IsClefChange(), change) << "staff " << staff << ", measure " << measure << ", clef " << clef;
  }

  FCCellClefChange added;
  added.SetClefIndex(1);
  // SaveNewInci appends to list 5 after its two changes. The new change gets incident 2, and its
  // line follows the others.
  ASSERT_TRUE(added.SaveNewInci(5));
  EXPECT_EQ(added.GetIncident(), 2);
  EXPECT_TRUE(DocumentIs(std::string(kClefs) + "clefchange 5 clef=1\n"));
}

// Records which part is in view each time it is asked, and stops at a given part.
class PartRecorder : public FCIteratorHandler {
 public:
  explicit PartRecorder(int16_t stopAt) : mStopAt(stopAt) {}
  bool Iterate(__FCBase* item) override {
    seen.push_back(testhost::CurrentPart());
    // Returning false when the part's ID equals mStopAt ends the walk after that part has been
    // recorded. A stopAt of −1 matches none of the IDs 0 to 2.
    return static_cast<FCPart*>(item)->GetID() != mStopAt;
  }
  // Counted so that the test can check EndIteration runs once, even when the walk stops early.
  void EndIteration() override { ++ended; }
  std::vector<int16_t> seen;
  int ended = 0;

 private:
  int16_t mStopAt;
};

TEST_F(RestSpacing, EachPartIsShownWhileItsTurnLastsAndTheViewComesBack) {
  ASSERT_TRUE(DocumentLoads("view part 2\n\npart 0\npart 1\npart 2\n"));
  FCParts parts;
  ASSERT_EQ(parts.LoadAll(), 3);
  // stop at, parts accepted, parts shown
  for (const auto& [stopAt, count, shown] :
       {std::tuple{-1, 3, std::vector<int16_t>{0, 1, 2}}, std::tuple{1, 1, std::vector<int16_t>{0, 1}}}) {
    PartRecorder recorder(static_cast<int16_t>(stopAt));
    // The count is the number of parts accepted. It is 3 when none stops. With stopAt 1, parts 0
    // and 1 are shown but only part 0 counts.
    EXPECT_EQ(parts.ForEachSwitchingPart(&recorder), count);
    EXPECT_EQ(recorder.seen, shown);
    EXPECT_EQ(recorder.ended, 1);
    // After each walk, part 2, the part in view before it, is back in view.
    EXPECT_EQ(testhost::CurrentPart(), 2) << "the part in view before";
  }
}

TEST_F(RestSpacing, StringsFormatAndFloats) {
  FCString text;
  // FormatC returns the formatted length: "7-ab" gives 4.
  EXPECT_EQ(text.FormatC("%d-%s", 7, "ab"), 4);
  EXPECT_STREQ(text.GetCStr(), "7-ab");
  const std::string longer(3000, 'x');
  // 3000 characters plus '!' exceed the limit, so FormatC returns kFormatLimit and the text is cut
  // to 2047 characters.
  EXPECT_EQ(text.FormatC("%s!", longer.c_str()), FCString::kFormatLimit);
  EXPECT_EQ(text.GetLength(), 2047u);
  text.SetFloat(2.5f);
  // SetFloat writes six decimal places.
  EXPECT_STREQ(text.GetCStr(), "2.500000");
  // The library's own string table: none here.
  EXPECT_FALSE(text.LoadFromStringTable(101));
  // A failed lookup leaves the fixed error text in the string, not its former contents.
  EXPECT_STREQ(text.GetCStr(), "Resource String Error");

  FCSettingsPairs pairs;
  const FCString key("QVTRELQ_MMRESTSCALINGFACTOR");
  const FCString comma("2,5");
  pairs.SetValue(&key, &comma);
  float factor = 0;
  // The key is matched without regard to case. The comma in "2,5" is read as the decimal
  // separator, giving 2.5.
  EXPECT_TRUE(pairs.GetFloat("qvtrelq_mmrestscalingfactor", &factor));
  EXPECT_FLOAT_EQ(factor, 2.5f);
  pairs.SetFloat("QVTRELQ_MMRESTSCALINGFACTOR", 1.25f);
  // SetFloat on a key already present replaces the value of item 0 in place, in the six-decimal
  // form.
  EXPECT_STREQ(pairs.GetItemAt(0)->GetValue()->GetCStr(), "1.250000");
  EXPECT_FALSE(pairs.GetFloat("QVTRELQ_OTHER", &factor));
  // A missing key returns false and leaves the output at its earlier 2.5.
  EXPECT_FLOAT_EQ(factor, 2.5f);
}

TEST_F(RestSpacing, CellsFreeTheirFramesOnUnloadAndSlotsNeedOnlyTheStaff) {
  ASSERT_TRUE(DocumentLoads("measure 1\n\nstaff 1\n  m1: w r\n"));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  EXPECT_EQ(cell.GetCount(), 1);
  // Unload empties the cell and releases the frames it loaded, so the host then reports none open.
  cell.Unload();
  EXPECT_EQ(cell.GetCount(), 0);
  EXPECT_EQ(testhost::OpenFrames(), 0);

  ASSERT_TRUE(DocumentLoads("part 0 staves 3 1\n"));
  // The staff list "3 1" puts staff 1 in slot 2. The call passes the staff and 0 as its second
  // argument.
  EXPECT_EQ(FX_InstToSlot(1), 2);
  EXPECT_EQ(testhost::CallsOf("FX_InstToSlot").back().args, (std::vector<int64_t>{1, 0}));
  testhost::SetFunctionPresent("FX_InstToSlot", false);
  // Resetting the binding after removing the function makes FX_InstToSlot fall back to 0.
  FXBindingResetForTests(&testhost::Lookup);
  EXPECT_EQ(FX_InstToSlot(1), 0);
}

}  // namespace
