// Instrument change expressions over documents: where they go, what they say, what a second
// run leaves, and the staff style records and helpers they read.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>

#include "documents.h"
#include "fcexpression.h"
#include "fcfontinfo.h"
#include "fcinstrumentchanges.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcstaffstyledef.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"
#include "fcview.h"
#include "fozzicktexts.h"
#include "hostfixture.h"
#include "regions.h"
#include "testhost/records.h"

namespace {

class InstrumentChanges : public SettingsHostTest<ResetFozzickTexts> {
 protected:
  // The engine over whole measures of the slots with the category id.
  bool Run(int16_t firstSlot, int16_t lastSlot, int16_t first, int16_t last, int16_t category = 1) {
    FCMusicRegion region;
    SetRegionMeasures(&region, firstSlot, lastSlot, first, last);
    FCInstrumentChanges changes(&region, category);
    const bool changed = changes.ProcessInstrumentChanges();
    EXPECT_FALSE(changes.IsRefused());
    return changed;
  }
};

// Ten measures, a staff named Flute whose style 1 (named Oboe) changes its instrument over 5-8,
// and a category whose text font is font 1 at 14 points, italic.
constexpr const char* kOneStaff = R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4
measure 5
measure 6
measure 7
measure 8
measure 9
measure 10
font 1 "Arial"

category 1 "Technique Text" +260=1 +262=14 +264=2

staff 1 +30=1

textblock 1 "^font(Arial)Flute"
textblock 2 "^fontTxt(Times,4096)Oboe"
staffstyledef 1 name=2 instrumentchange
staffstyle s1 m5@0-m8@end +0=1
)";

constexpr const char* kOneStaffChanged = R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4
measure 5
measure 6
measure 7
measure 8
measure 9
measure 10
font 1 "Arial"

category 1 "Technique Text" +260=1 +262=14 +264=2

textexpression 1 "^font(Arial)^size(14)^nfx(2)To Oboe:" category=1 description="Change to Oboe [QV Fozzick]" block=3 raw=1 +10=0x400
textexpression 2 "^font(Arial)^size(14)^nfx(2)To Flute:" category=1 description="Change to Flute [QV Fozzick]" block=4 raw=2 +10=0x400

staff 1 +30=1

expression m5 staff 1 at 0 text=1
expression m9 staff 1 at 0 text=2

textblock 1 "^font(Arial)Flute"
textblock 2 "^fontTxt(Times,4096)Oboe"
staffstyledef 1 name=2 instrumentchange
staffstyle s1 m5@0-m8@end +0=1
)";

TEST_F(InstrumentChanges, StyleStartAndTheMeasureAfterItsEndNameTheInstruments) {
  ASSERT_TRUE(DocumentLoads(kOneStaff));
  EXPECT_TRUE(Run(1, 1, 1, 10));
  EXPECT_TRUE(DocumentIs(kOneStaffChanged)) << testhost::WriteDocument();
}

// A second run rewrites the expressions: no definition, text block or raw text more, and the
// measure after the style, whose expression goes and comes again, keeps its flag unsaved.
TEST_F(InstrumentChanges, SecondRunLeavesAsManyRecords) {
  ASSERT_TRUE(DocumentLoads(kOneStaff));
  ASSERT_TRUE(Run(1, 1, 1, 10));
  const auto count = [] {
    size_t n = 0;
    for (const auto& [id, bytes] : testhost::SnapshotRecords()) n += bytes.size() > 0;
    return n;
  };
  const size_t afterFirst = count();
  testhost::ClearCalls();
  EXPECT_TRUE(Run(1, 1, 1, 10));
  EXPECT_EQ(count(), afterFirst);
  for (const testhost::Call& call : testhost::Calls()) {
    EXPECT_FALSE(call.function == "FX_SaveEData" && call.args[0] == testhost::Tag("SOMS"));
  }
  FCMeasure after;
  ASSERT_TRUE(after.LoadItem(9));
  EXPECT_TRUE(after.GetHasExpressions());
  EXPECT_TRUE(Run(1, 1, 1, 10));
  EXPECT_EQ(count(), afterFirst);
}

// Which measures get expressions, by the style's span and the region's measures.
struct SpanCase {
  const char* style;
  int16_t first, last;
  const char* expected;  // the measures with an expression, in order
};

constexpr SpanCase kSpanCases[] = {
    {"m5@0-m8@end", 1, 10, "5 9"},
    {"m5@0-m10@end", 1, 10, "5"},   // no measure after the style
    {"m5@0-open", 1, 10, "5"},      // no end
    {"m5@0-m8@end", 6, 10, "9"},    // the start lies before the region
    {"m5@0-m8@end", 1, 7, "5"},     // the end lies after it
    {"m5@1024-m8@end", 5, 5, "5"},  // a start inside the region's only measure
};

std::string ExpressionMeasures() {
  std::string measures;
  for (int16_t m = 1; m <= 10; ++m) {
    FCExpressions expressions;
    if (expressions.LoadAllForItem(static_cast<uint16_t>(m)) > 0) {
      measures += (measures.empty() ? "" : " ") + std::to_string(m);
    }
  }
  return measures;
}

TEST_F(InstrumentChanges, ExpressionsGoWhereTheStyleMeetsTheRegion) {
  for (const SpanCase& c : kSpanCases) {
    std::string document = kOneStaff;
    document.replace(document.find("m5@0-m8@end"), 11, c.style);
    ASSERT_TRUE(DocumentLoads(document)) << c.style;
    EXPECT_TRUE(Run(1, 1, c.first, c.last)) << c.style;
    EXPECT_EQ(ExpressionMeasures(), c.expected) << c.style << " in " << c.first << "-" << c.last;
  }
}

// A style without the override bits, or one whose 'otSY' record is missing, changes nothing.
TEST_F(InstrumentChanges, OtherStylesAndRegionsWithoutStylesChangeNothing) {
  std::string plain = kOneStaff;
  plain.replace(plain.find(" instrumentchange"), 17, "");
  ASSERT_TRUE(DocumentLoads(plain));
  EXPECT_FALSE(Run(1, 1, 1, 10));
  ASSERT_TRUE(DocumentLoads(kOneStaff));
  EXPECT_FALSE(Run(1, 1, 1, 4));
  EXPECT_TRUE(DocumentIs(kOneStaff));
}

// Marked expressions where no instrument-changing style starts go with their definitions and
// text blocks; unmarked ones stay, and so does a marked one that a style explains.
TEST_F(InstrumentChanges, StaleMarkedExpressionsGoWithTheirDefinitions) {
  const std::string before = std::string(kOneStaff) + R"(
textexpression 1 "To Horn:" description="Change to Horn [QV Fozzick]" block=11
textexpression 2 "dolce" block=12
textexpression 3 "To Oboe:" description="Change to Oboe [QV Fozzick]" block=13
expression m2 staff 1 at 0 "To Horn:"
expression m3 staff 1 at 0 "dolce"
expression m3 staff 1 at 0 "To Horn:"
expression m5 staff 1 at 0 "To Oboe:"
)";
  ASSERT_TRUE(DocumentLoads(before));
  EXPECT_TRUE(Run(1, 1, 1, 4));
  // The measure left with no expression loses its flag; the one with "dolce" keeps it.
  for (const auto& [number, flagged] : {std::pair{2, false}, std::pair{3, true}}) {
    FCMeasure measure;
    ASSERT_TRUE(measure.LoadItem(static_cast<uint16_t>(number)));
    EXPECT_EQ(measure.GetHasExpressions(), flagged) << "measure " << number;
  }
  FCExpressions third;
  ASSERT_EQ(third.LoadAllForItem(3), 1);
  EXPECT_EQ(third.GetItemAt(0)->GetDefinitionNumber(), 2);
  FCTextExpressionDef gone;
  EXPECT_FALSE(gone.LoadItem(1));
  EXPECT_FALSE(testhost::GetRecord(testhost::Tag("SOTX"), {11}));
  FCExpressions fifth;
  EXPECT_EQ(fifth.LoadAllForItem(5), 1);
}

// A two-staff instrument: only its upper staff gets expressions, named by the group that starts
// with the style and, after it, by the instrument's own group.
TEST_F(InstrumentChanges, MultiStaffInstrumentsUseTheirGroupNames) {
  const std::string document = R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4

category 1 "Technique Text"

staff 1 +30=1
staff 2

group 1 s1-s2 bracket=3 name=1
group 2 s1-s2 bracket=3 name=3 from=m2
instrument 1 s1 s2 group=1
textblock 1 "Piano"
textblock 2 "Celesta staff"
textblock 3 "^font(Arial)Celesta"
staffstyledef 1 name=2 instrumentchange
staffstyle s1 m2@0-m3@end +0=1
staffstyle s2 m2@0-m3@end +0=1
)";
  ASSERT_TRUE(DocumentLoads(document));
  EXPECT_TRUE(Run(1, 2, 1, 4));
  EXPECT_EQ(ExpressionMeasures(), "2 4");
  for (uint16_t m : {2, 4}) {
    FCExpressions expressions;
    ASSERT_EQ(expressions.LoadAllForItem(m), 1);
    EXPECT_EQ(expressions.GetItemAt(0)->GetStaff(), 1);
    std::unique_ptr<FCTextExpressionDef> definition(expressions.GetItemAt(0)->CreateTextExpressionDef());
    ASSERT_TRUE(definition);
    FCString description;
    definition->GetDescription(&description);
    EXPECT_STREQ(description.GetCStr(), m == 2 ? "Change to Celesta [QV Fozzick]" : "Change to Piano [QV Fozzick]");
  }
}

// The instrument-change bits by layout: all three parts needed, at the layout's own offsets.
struct MaskCase {
  uint32_t host;
  const char* extras;
  bool change;
};

constexpr MaskCase kMaskCases[] = {
    {0x19000000, "+74=0x1C4 +76=3 +78=0x20", true},
    {0x19000000, "+74=0x1C4 +76=3", false},          // the byte lacks 0x20
    {0x19000000, "+74=0x1C0 +76=3 +78=0x20", false},  // 0x4 missing
    {0x11000000, "+74=0xFFFF +76=3 +78=0x20", true},
    {0x10000000, "+84=0x1C4 +86=3 +88=0x20", true},
    {0x10000000, "+74=0x1C4 +76=3 +78=0x20", false},  // the older layout keeps them further on
};

TEST_F(InstrumentChanges, InstrumentChangeMaskFollowsTheLayout) {
  for (const MaskCase& c : kMaskCases) {
    testhost::SetHostVersion(c.host);
    gHostVersion = c.host;
    ASSERT_TRUE(DocumentLoads(std::string("staffstyledef 3 ") + c.extras + "\n")) << c.extras;
    FCStaffStyleDef style;
    ASSERT_TRUE(style.LoadItemIfDefined(3));
    EXPECT_EQ(style.GetDataSize(), c.host >= 0x12000000 ? 296u : c.host >= 0x11000000 ? 292u : 144u);
    EXPECT_EQ(style.IsInstrumentChange(), c.change) << std::hex << c.host << " " << c.extras;
  }
}

// A style whose 'otSY' record does not load does not exist, even when its record does.
TEST_F(InstrumentChanges, StyleWithoutItsProbeRecordDoesNotLoad) {
  ASSERT_TRUE(DocumentLoads("staffstyledef 1 name=4 instrumentchange\n"));
  testhost::RefuseRecordCall(testhost::RecordCall::kLoad, testhost::Tag("otSY"));
  FCStaffStyleDef style;
  EXPECT_FALSE(style.LoadItemIfDefined(1));
  EXPECT_EQ(*style.GetFullNameIDPtr(), 0);
  EXPECT_FALSE(style.LoadFirst());
}

TEST_F(InstrumentChanges, HelpersOfTheCommand) {
  FCString marked("Change to Oboe [QV Fozzick]");
  FCString lower("Change to Oboe [qv fozzick]");
  EXPECT_TRUE(marked.ContainsInstrumentChangeMarker());
  EXPECT_FALSE(lower.ContainsInstrumentChangeMarker());

  FCFontInfo font;
  FCString name("Arial");
  font.SetNameString(&name);
  font.SetSize(14);
  font.SetEffects(3);
  FCString command;
  font.BuildFontCommand(&command);
  EXPECT_STREQ(command.GetCStr(), "^font(Arial)^size(14)^nfx(3)");

  testhost::SetFunctionPresent("FX_GetCurrentWindowInfo", false);
  EXPECT_EQ(GetCurrentWindowHandle(), nullptr);
}

}  // namespace
