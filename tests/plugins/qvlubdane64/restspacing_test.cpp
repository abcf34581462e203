// The rest spacing engine over documents: empty measures and multimeasure rests shared out by
// duration (mode 0), given new widths (mode 1), the music measures respaced system by system
// (mode 2), over the selection or every linked part, and what a refused write leaves.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "fclubdaneblockhandler.h"
#include "fcmeasure.h"
#include "fcmultimeasurerest.h"
#include "fcprefs.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "lubdanesettings.h"
#include "startup.h"
#include "testhost/menus.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "writerefusal.h"

namespace {

constexpr char kRestSpacingPrefs[] = R"(
spacing scaling ratio=1.5 refduration=1024 refwidth=100 minwidth=0 maxwidth=1440
mmrestprefs width=300 adjustment=0 autoupdate=1
)";

// Three selected systems of music measures, one with an empty measure, and a fourth with one
// music measure.
constexpr char kNonRestDocument[] = R"(measure 1 time 4/4 key C +0=300
measure 2 +0=500
measure 3 +0=200
measure 4 +0=200
measure 5 +0=400
measure 6 +0=100
measure 7 +0=333
measure 8 +0=250
measure 9 +0=250
select slots 1-1 m1-m9

part 0 staves 1

staff 1
  m1: q C4  q D4  h E4
  m2: e C4  e D4  q E4  h F4
  m3: w C4
  m4: q C4  q D4  h E4
  m5: h C4  h D4
  m6: q C4  q D4  q E4  q F4
  m8: w C4

system 1 m1-m2 staves 1
system 2 m3-m4 staves 1
system 3 m5-m7 staves 1
system 4 m8-m9 staves 1
)";

// The score's second staff holds music in every measure; part 1 shows only the empty first
// staff. Both have rests of two and four measures.
constexpr char kPartsDocument[] = R"(measure 1 time 4/4 key C +0=240
measure 2 +0=240
measure 3 +0=240
measure 4 +0=240
measure 5 +0=240
measure 6 +0=240

part 0 staves 1 2
part 1 staves 1

staff 1
staff 2
  m1: w C4
  m2: w C4
  m3: w C4
  m4: w C4
  m5: w C4
  m6: w C4

system 1 m1-m6 staves 1 2
system 1 part 1 m1-m6 staves 1
mmrest m1-m2 width=300
mmrest m3-m6 width=300
mmrest m1-m2 part 1 width=300
mmrest m3-m6 part 1 width=300
)";

class RestSpacing : public SettingsHostTest<InitSettings> {
 protected:
  static bool Run(int32_t mode, int32_t scope = lubdane::kScopeRegion) {
    gLubdaneOptions.spacingMode = mode;
    gLubdaneOptions.scope = scope;
    FCLubdaneBlockHandler handler(nullptr);
    FCString name("Lubdane");
    return RunInEditBlock(&handler, &name);
  }

  // Word 0 of measures 1 to last as the part in view sees them.
  static std::vector<int> Widths(int last, int16_t part = 0) {
    testhost::SetCurrentPart(part);
    std::vector<int> widths;
    for (int m = 1; m <= last; ++m) {
      FCMeasure measure;
      widths.push_back(measure.LoadItem(static_cast<uint16_t>(m)) ? measure.GetWidth() : -1);
    }
    testhost::SetCurrentPart(0);
    return widths;
  }

  struct RestWords {
    int width;
    int adjustment;
  };
  // The width and adjustment of the rest that starts at the measure in the part.
  static RestWords Rest(int16_t first, int16_t part = 0) {
    testhost::SetCurrentPart(part);
    FCMultiMeasureRest rest;
    EXPECT_TRUE(rest.LoadItem(static_cast<uint16_t>(first))) << "rest at " << first;
    testhost::SetCurrentPart(0);
    return {rest.GetWidth(), rest.GetAdjustment()};
  }

  static bool AutoUpdate() {
    FCMultiMeasureRestPrefs prefs;
    prefs.LoadPrefs(1);
    return prefs.GetAutoUpdate();
  }
};

// Two empty measures of 2/4 and 4/4 share their 600 EVPUs 1 : 1.5 (240 and 360); the measure
// whose only entry is in a hidden layer of the second staff holds music and keeps its width,
// and the document stops updating its multimeasure rests by itself.
TEST_F(RestSpacing, RedistributingSharesTheEmptyMeasuresWidthByDuration) {
  ASSERT_TRUE(DocumentLoads(std::string(R"(measure 1 time 2/4 key C +0=300
measure 2 time 4/4 +0=300
measure 3 +0=300
layers 4 hidden 2
select slots 1-2 m1-m3

part 0 staves 1 2

staff 1
staff 2
  m3 L2: w C4

system 1 m1-m3 staves 1 2
)") + kRestSpacingPrefs));
  gLubdaneOptions.useMMRestSpacing = false;
  ASSERT_TRUE(Run(lubdane::kModeRedistribute));
  EXPECT_EQ(Widths(3), (std::vector<int>{240, 360, 300}));
  EXPECT_FALSE(AutoUpdate());
}

// Rests of two and four measures share their 600 EVPUs 1 : 1.3 by their durations; the rest
// followed by a clef change gets the adjustment that makes room for the clef, the other keeps
// the default. A lone empty measure has nothing to share with and keeps its width.
TEST_F(RestSpacing, RedistributingRestsMakesRoomForAFollowingClef) {
  ASSERT_TRUE(DocumentLoads(std::string(R"(measure 1 time 4/4 key C +0=240
measure 2 +0=240
measure 3 +0=240
measure 4 +0=240
measure 5 +0=240
measure 6 +0=240
measure 7 +0=240
measure 8 +0=240
select slots 1-1 m1-m8

part 0 staves 1

staff 1
  m7: w C4
  m8: w C4

record SDGF 1,7,0 = 3 0 100 0 0 0 0
record ot13 65534,0 = 0 0 75 0 0 0

system 1 m1-m8 staves 1 +14=10000
mmrest m1-m2 width=300
mmrest m3-m6 width=300
)") + kRestSpacingPrefs));
  ASSERT_TRUE(Run(lubdane::kModeRedistribute));
  EXPECT_EQ(Rest(1).width, 260);
  EXPECT_EQ(Rest(3).width, 340);
  EXPECT_EQ(Rest(1).adjustment, 0);
  // need = 44 x 75% = 33 EVPUs; -3000000 x 33 / 340 / 10000
  EXPECT_EQ(Rest(3).adjustment, -29);
}

// New widths: single measures by duration against the 4-quarter reference of 480 EVPUs under
// the ratio 1.5, then within the document's limits (the minimum winning when they cross); a
// multimeasure rest by its measure count or by its duration.
TEST_F(RestSpacing, NewValuesFollowDurationsWithinTheLimits) {
  const std::string measures = R"(measure 1 time 2/4 key C +0=100
measure 2 time 4/4 +0=100
measure 3 time 8/4 +0=100
measure 4 time 2/4 +0=100
measure 5 +0=100
measure 6 +0=100
measure 7 +0=100
select slots 1-1 m1-m7

part 0 staves 1

staff 1

system 1 m1-m7 staves 1
mmrest m4-m7 width=100
mmrestprefs width=300 adjustment=0 autoupdate=0
)";
  const struct {
    const char* limits;
    bool durations;
    std::vector<int> widths;
    int rest;
  } cases[] = {
      {"minwidth=0 maxwidth=1440", false, {320, 480, 720, 320, 320, 320, 320}, 390},
      {"minwidth=0 maxwidth=1440", true, {320, 480, 720, 320, 320, 320, 320}, 300},
      {"minwidth=400 maxwidth=350", false, {400, 400, 400, 400, 400, 400, 400}, 400},
      // A limit of 0 is none.
      {"minwidth=0 maxwidth=0", false, {320, 480, 720, 320, 320, 320, 320}, 390},
      {"minwidth=350 maxwidth=0", false, {350, 480, 720, 350, 350, 350, 350}, 390},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(measures + "spacing scaling ratio=1.5 refduration=1024 refwidth=100 " + c.limits + "\n"));
    gLubdaneOptions.useMMDurationSpacing = c.durations;
    ASSERT_TRUE(Run(lubdane::kModeNewValues));
    EXPECT_EQ(Widths(7), c.widths) << c.limits;
    EXPECT_EQ(Rest(4).width, c.rest) << c.limits << (c.durations ? " by durations" : " by measures");
  }
}

// The clef gap of a rest alone in its system, before a clef change on the measure after it:
// drawn while the rest's threshold flag is clear or its measure count is at most the threshold,
// skipped for a rest of width 0 and where the change has no gap or its clef is hidden, sized by
// the change's own percent where it has one, and reckoned past 32 bits, where a rest that has
// room enough keeps its word.
TEST_F(RestSpacing, TheClefGapFollowsTheThresholdAndTheClefsFlags) {
  const struct {
    const char* rest;    // width and words of the rest over measures 1 and 2
    const char* change;  // the clef change at measure 3: clef, flags, percent
    int adjustment;
  } cases[] = {
      // 75% of 44 EVPUs is 33: -3000000 x 33 / 300 / 10000.
      {"width=300", "3 0 0", -33},
      {"width=300 +10=2 +22=1", "3 0 0", -33},  // two measures, threshold 2
      {"width=300 +10=1 +22=1", "3 0 0", 0},    // two measures, threshold 1
      {"width=300 +10=1", "3 0 0", -33},        // threshold 1 without the flag
      {"width=0", "3 0 0", 0},
      {"width=300", "3 0x10 0", 0},
      {"width=300", "3 1 0", 0},
      {"width=300", "3 0x20 200", -88},  // 88 EVPUs at 200%
      // 3000 x -2000 x 10000 passes 32 bits: 20000 EVPUs are room enough.
      {"width=3000 +18=-2000", "3 0 0", -2000},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(std::string(R"(measure 1 time 4/4 key C +0=240
measure 2 +0=240
measure 3 +0=240
select slots 1-1 m1-m3

part 0 staves 1

staff 1
  m3: w C4

record SDGF 1,3,0 = )") + c.change + R"( 0 0 0 0
record ot13 65534,0 = 0 0 75 0 0 0

system 1 m1-m3 staves 1 +14=10000
mmrest m1-m2 )" + c.rest + "\n" + kRestSpacingPrefs));
    Run(lubdane::kModeRedistribute);
    EXPECT_EQ(Rest(1).adjustment, c.adjustment) << c.rest << ", clef change " << c.change;
  }
}

// The empty measure right after a multimeasure rest is no part of it: it shares its width with
// the next empty measure.
TEST_F(RestSpacing, TheMeasureAfterARestIsNotInIt) {
  ASSERT_TRUE(DocumentLoads(std::string(R"(measure 1 time 4/4 key C +0=240
measure 2 +0=240
measure 3 time 2/4 +0=300
measure 4 time 4/4 +0=300
select slots 1-1 m1-m4

part 0 staves 1

staff 1

system 1 m1-m4 staves 1
mmrest m1-m2 width=300
)") + kRestSpacingPrefs));
  ASSERT_TRUE(Run(lubdane::kModeRedistribute));
  EXPECT_EQ(Widths(4), (std::vector<int>{240, 240, 240, 360}));
}

// A selection of the middle two measures of a system: only they are respaced, by the host's
// spacing of those two alone, and keep the width they had together.
TEST_F(RestSpacing, NonRestMeasuresKeepToTheSelection) {
  ASSERT_TRUE(DocumentLoads(std::string(R"(measure 1 time 4/4 key C +0=300
measure 2 +0=500
measure 3 +0=200
measure 4 +0=400
select slots 1-1 m2-m3

part 0 staves 1

staff 1
  m1: q C4  q D4  h E4
  m2: e C4  e D4  q E4  h F4
  m3: w C4
  m4: h C4  h D4

system 1 m1-m4 staves 1
)") + kRestSpacingPrefs));
  ASSERT_TRUE(Run(lubdane::kModeNonRestMeasures));
  const std::vector<int> widths = Widths(4);
  EXPECT_EQ(widths[0], 300);
  EXPECT_EQ(widths[1] + widths[2], 700);
  EXPECT_NE(widths[1], 500) << "the selected measures were respaced";
  EXPECT_EQ(widths[3], 400);
  EXPECT_EQ(testhost::MenuCommands(), (std::vector<int32_t>{12106}));
}

// Three selected systems: each system's music measures are respaced alone and scaled back to
// the width they had together; its empty measure keeps its width; the fourth system has one
// music measure only and is left as it was, without the host's respacing. The selection
// stays.
TEST_F(RestSpacing, NonRestMeasuresKeepEachSystemsWidth) {
  ASSERT_TRUE(DocumentLoads(std::string(kNonRestDocument) + kRestSpacingPrefs));
  const auto selection = testhost::Selection();
  ASSERT_TRUE(Run(lubdane::kModeNonRestMeasures));
  const std::vector<int> widths = Widths(9);
  EXPECT_EQ(widths[0] + widths[1], 800);
  EXPECT_EQ(widths[2] + widths[3], 400);
  EXPECT_EQ(widths[4] + widths[5], 500);
  EXPECT_NE(widths[0], 300) << "the first system was respaced";
  EXPECT_EQ(widths[6], 333);
  EXPECT_EQ(widths[7], 250);
  EXPECT_EQ(widths[8], 250);
  EXPECT_EQ(testhost::MenuCommands(), (std::vector<int32_t>{12106, 12106, 12106}));
  EXPECT_EQ(testhost::Selection(), selection);
}

// Scope 2 leaves the score alone and spaces the part's own rests; scope 1 spaces both. The
// part shows only the empty first staff, so its measures are empty where the score's are not.
// The part in view is the score again afterwards.
TEST_F(RestSpacing, PartScopesSpaceEachLinkedPartsOwnRests) {
  const std::string document = std::string(kPartsDocument) + kRestSpacingPrefs;
  gLubdaneOptions.useMMDurationSpacing = false;
  for (const int32_t scope : {lubdane::kScopePartsOnly, lubdane::kScopeScoreAndParts}) {
    ASSERT_TRUE(DocumentLoads(document));
    ASSERT_TRUE(Run(lubdane::kModeRedistribute, scope));
    EXPECT_EQ(Rest(1, 1).width, 260) << scope;
    EXPECT_EQ(Rest(3, 1).width, 340) << scope;
    const bool score = scope == lubdane::kScopeScoreAndParts;
    EXPECT_EQ(Rest(1).width, score ? 260 : 300) << scope;
    EXPECT_EQ(Rest(3).width, score ? 340 : 300) << scope;
    EXPECT_EQ(FX_GetCurrentPartID(), 0);
  }

  gLubdaneOptions.useMMRestSpacing = false;
  ASSERT_TRUE(DocumentLoads(document));
  ASSERT_TRUE(Run(lubdane::kModeNewValues, lubdane::kScopeScoreAndParts));
  EXPECT_EQ(Widths(6), (std::vector<int>(6, 240))) << "the score's second staff holds music";
  EXPECT_EQ(Widths(6, 1), (std::vector<int>(6, 480)));
}

// A refused save of a measure, a rest or the preferences undoes the whole run.
TEST_F(RestSpacing, ARefusedSaveLeavesTheDocumentAsItWas) {
  const std::string document = std::string(R"(measure 1 time 2/4 key C +0=300
measure 2 time 4/4 +0=300
measure 3 +0=300
measure 4 +0=300
select slots 1-1 m1-m4

part 0 staves 1

staff 1

system 1 m1-m4 staves 1
mmrest m3-m4 width=300
)") + kRestSpacingPrefs;
  for (const uint32_t tag : {testhost::Tag("SOMS"), FCMultiMeasureRest::kTag, testhost::Tag("ot83")}) {
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(document));
    testhost::RefuseRecordCall(testhost::RecordCall::kSave, tag);
    EXPECT_FALSE(Run(lubdane::kModeNewValues)) << std::hex << tag;
    EXPECT_TRUE(DocumentIs(document)) << std::hex << tag;
  }
}

// Measures without duration give the weights nothing to divide by, and a system without a
// scale gives the clef gap nothing to divide by: nothing is stored.
TEST_F(RestSpacing, ZeroDurationsAndScalesChangeNothing) {
  const std::string document = std::string(R"(measure 1 time 4:0 key C +0=300
measure 2 time 4/4 +0=300
measure 3 +0=300
measure 4 +0=300
measure 5 +0=300
select slots 1-1 m1-m5

part 0 staves 1

staff 1
  m4: w C4

record SDGF 1,4,0 = 3 0 100 0 0 0 0
record ot13 65534,0 = 0 0 75 0 0 0

system 1 m1-m5 staves 1
mmrest m2-m3 width=300
)") + kRestSpacingPrefs;
  ASSERT_TRUE(DocumentLoads(document));
  EXPECT_FALSE(Run(lubdane::kModeRedistribute));
  EXPECT_TRUE(DocumentIs(document));
}

// Each write of a run refused alone: with an edit block the cancelled block, without one the
// run itself, putting back every record it changed, leaves the document as it was.
TEST_F(RestSpacing, ARefusedWriteAnywhereLeavesTheDocumentAsItWas) {
  const struct {
    const char* name;
    const char* document;
    int32_t mode;
    int32_t scope;
  } runs[] = {
      {"redistributed over the parts", kPartsDocument, lubdane::kModeRedistribute, lubdane::kScopeScoreAndParts},
      {"new values over the parts", kPartsDocument, lubdane::kModeNewValues, lubdane::kScopeScoreAndParts},
      {"non-rest measures", kNonRestDocument, lubdane::kModeNonRestMeasures, lubdane::kScopeRegion},
  };
  gLubdaneOptions.useMMDurationSpacing = false;
  for (const auto& run : runs) {
    const std::string document = std::string(run.document) + kRestSpacingPrefs;
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(document));
    RefuseWrite(0);
    ASSERT_TRUE(Run(run.mode, run.scope)) << run.name;
    const int writes = WritesMade();
    for (int refused = 1; refused <= writes; ++refused) {
      for (const bool block : {true, false}) {
        SCOPED_TRACE(std::string(run.name) + ", refused write " + std::to_string(refused) +
                     (block ? "" : " without an edit block"));
        testhost::Reset();
        ASSERT_TRUE(DocumentLoads(document));
        testhost::SetRefuseEditBlocks(!block);
        RefuseWrite(refused);
        EXPECT_FALSE(Run(run.mode, run.scope));
        EXPECT_TRUE(DocumentIs(document));
      }
    }
  }
}

// A host that goes on refusing while the run puts its changes back: the user is told what stays
// changed.
TEST_F(RestSpacing, WithoutAnEditBlockWhatCannotBePutBackIsTold) {
#ifndef _WIN32
  GTEST_SKIP() << "the native build links no resources";
#endif
  // The test program carries the plug-in's string table.
  FCSetLibraryModule(GetModuleHandleA(nullptr));
  const std::string document = std::string(R"(measure 1 time 2/4 key C +0=300
measure 2 time 4/4 +0=300
select slots 1-1 m1-m2

part 0 staves 1

staff 1

system 1 m1-m2 staves 1
)") + kRestSpacingPrefs;
  ASSERT_TRUE(DocumentLoads(document));
  RefuseWrite(0);
  ASSERT_TRUE(Run(lubdane::kModeNewValues));
  const int writes = WritesMade();
  // Measure 2's width is refused, and so is every write after it.
  ASSERT_TRUE(DocumentLoads(document));
  testhost::SetRefuseEditBlocks(true);
  RefuseWrite(writes, true);
  gLubdaneOptions.spacingMode = lubdane::kModeNewValues;
  FCLubdaneBlockHandler handler(nullptr);
  const FCString name("Lubdane");
  EXPECT_FALSE(RunInEditBlock(&handler, &name));
  FCString told;
  told.SetString(&handler.GetLeftChanges());
  EXPECT_EQ(std::string(told.GetCStr()),
            "The spacing stopped at a change the document did not accept. The host had opened no edit block to undo "
            "the run, and these stay changed: the multi-measure rest options, measure 1.");
}

}  // namespace
