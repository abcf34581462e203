// The dynamics tasks over small documents: hairpins, hairpin swells and carbon copy, each run as
// Apply runs it (Validate, then the task inside one edit block).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "documents.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcmorvanewindow.h"
#include "dynamicshairpins.h"
#include "dynamicsscore.h"
#include "fcdynamicsblockhandler.h"
#include "fcexpression.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "testhost/records.h"
#include "testhost/testhost.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

using testhost::RecordCall;
constexpr uint32_t kSmartShapeTag = 0x4F085378;
constexpr uint32_t kExpressionTag = 0x534F4459;

class Dynamics : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }
  void TearDown() override {
    InitSettings();
#ifndef _WIN32
    qvplatform::SetMessageBoxHandler(nullptr);
    qvplatform::ClearMessageBoxes();
#endif
    HostTest::TearDown();
  }
  // Validate, then the task inside an edit block: whether the block was kept.
  bool Run(int32_t task) {
    FCDynamicsBlockHandler handler(task, &ui, nullptr);
    if (!handler.Validate()) return false;
    FCString name("Dynamics");
    return RunInEditBlock(&handler, &name);
  }
  FCUI ui{nullptr};
};

// The written document's hairpin, expression and leftover record lines.
std::vector<std::string> Marks() {
  std::vector<std::string> lines;
  std::istringstream text(testhost::WriteDocument());
  for (std::string line; std::getline(text, line);) {
    for (const char* start : {"cresc ", "dim ", "expression ", "record "}) {
      if (line.rfind(start, 0) == 0) lines.push_back(line);
    }
  }
  return lines;
}

// The words every hairpin of these tasks carries: its flags, the offset of "Below Staff" and the
// segment flag of newer hosts.
std::string Made(const std::string& shape) {
  return shape + " flags=0x8600 +16=0xFF58 +18=0x4000 +46=0xFF58 +48=0x4000";
}

// ---- which expressions are dynamics

TEST_F(Dynamics, DynamicsAreCategoryOneOrKnownTexts) {
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\n"
      "textexpression 1 \"mf\"\n"
      "textexpression 2 \"poco\"\n"
      "textexpression 3 \"poco a poco\"\n"
      "textexpression 4 \"pi\\u00f9 cresc.\"\n"
      "textexpression 5 \"f\"\n"
      "textexpression 6 \"dim.\"\n"
      "textexpression 7 \"crescendo\"\n"
      "textexpression 8 \"Allegro\"\n"
      "textexpression 9 \"Allegro\" category=1\n"
      "textexpression 10 \"  molto \"\n"
      "textexpression 11 \"cresc\"\n"
      "shapeexpression 1 category=1\n"
      "shapeexpression 2 category=2\n"
      "staff 1\n  m1: w C4\n"
      "expression m1 staff 1 at 0 text=1\nexpression m1 staff 1 at 0 text=2\n"
      "expression m1 staff 1 at 0 text=3\nexpression m1 staff 1 at 0 text=4\n"
      "expression m1 staff 1 at 0 text=5\nexpression m1 staff 1 at 0 text=6\n"
      "expression m1 staff 1 at 0 text=7\nexpression m1 staff 1 at 0 text=8\n"
      "expression m1 staff 1 at 0 text=9\nexpression m1 staff 1 at 0 text=10\n"
      "expression m1 staff 1 at 0 text=11\nexpression m1 staff 1 at 0 shape=1\n"
      "expression m1 staff 1 at 0 shape=2\nexpression m1 staff 1 at 0 text=12\n"));
  // The last names a definition the document lacks.
  const std::vector<bool> expected = {false, true, false, true, true, true, true,
                                      false, true, true,  true, true, false, false};
  FCExpressions expressions;
  ASSERT_EQ(expressions.LoadAllForItem(1), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(IsDynamicExpression(expressions.GetItemAt(static_cast<int32_t>(i))), expected[i]) << "expression " << i;
  }
}

// ---- hairpins

// Three staves: a whole note, a half rest and a half note, a rest; an old crescendo over three
// measures on staff 1 (a centre shape in measure 2) and a diminuendo after the selection.
std::string HairpinDocument(const std::string& selection) {
  return "measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\nselect slots 1-3 " + selection +
         "\npart 0 staves 1 2 3\n"
         "staff 1\n  m1: w C4\n  m2: w C4\n  m3: w C4\n"
         "staff 2\n  m1: h r  h D4\n  m2: w r\n  m3: w r\n"
         "staff 3\n  m1: w r\n  m2: w r\n  m3: w r\n"
         "cresc s1m1@1024 s1m3@1024\ndim s3m2@0 s3m2@2048\n";
}

TEST_F(Dynamics, PaddingOffsetAndDurationTables) {
  const int32_t paddings[] = {0, 128, 192, 256, 384, 512, 768, 200, 400, 600, 0, 0};
  for (int32_t choice = 0; choice < 12; ++choice) {
    SetSettingInt(MorvaneSetting::DynamicsHairpinsPadding, choice == 11 ? -1 : choice);
    EXPECT_EQ(GetHairpinPadding(10000), paddings[choice]) << "padding choice " << choice;
  }
  SetSettingInt(MorvaneSetting::DynamicsHairpinsPadding, 9);
  EXPECT_EQ(GetHairpinPadding(99), 5) << "percentages truncate";
  const int32_t offsets[] = {-120, 24, -168, 72, -216, 120, -40, 0};
  for (int32_t choice = 0; choice < 8; ++choice) {
    EXPECT_EQ(GetVerticalOffset(choice, -40), offsets[choice]) << "position choice " << choice;
  }
  EXPECT_EQ(GetVerticalOffset(6, 70000), 4464) << "the custom offset is a signed 16-bit value";
  const int32_t durations[] = {1536, 2048, 3072, 4096, 6144, 8192, 0};
  for (int32_t choice = 0; choice < 7; ++choice) {
    SetSettingInt(MorvaneSetting::DynamicsSwellsDuration, choice);
    EXPECT_EQ(GetSwellDuration(), durations[choice]) << "duration choice " << choice;
  }
}

TEST_F(Dynamics, HairpinsOverTheSelectionReplaceTheOldOnes) {
  const struct {
    const char* name;
    int32_t type;
    int32_t padding;
    bool music;
    bool shrink;
    const char* selection;
    std::vector<std::string> marks;
  } cases[] = {
      {"one crescendo to the measure's last EDU", 0, 0, false, true, "m1-m1",
       {Made("cresc s1m1@0 s1m1@4095"), Made("cresc s2m1@0 s2m1@4095"), Made("cresc s3m1@0 s3m1@4095")}},
      {"16th padding", 1, 3, false, true, "m1-m1",
       {Made("dim s1m1@256 s1m1@3840"), Made("dim s2m1@256 s2m1@3840"), Made("dim s3m1@256 s3m1@3840")}},
      {"cresc+dim with 16th padding", 2, 3, false, true, "m1-m1",
       {Made("cresc s1m1@256 s1m1@1920"), Made("dim s1m1@2176 s1m1@3840"), Made("cresc s2m1@256 s2m1@1920"),
        Made("dim s2m1@2176 s2m1@3840"), Made("cresc s3m1@256 s3m1@1920"), Made("dim s3m1@2176 s3m1@3840")}},
      {"dim+cresc with 2 % of 4096", 3, 7, false, true, "m1-m1",
       {Made("dim s1m1@81 s1m1@2007"), Made("cresc s1m1@2089 s1m1@4015"), Made("dim s2m1@81 s2m1@2007"),
        Made("cresc s2m1@2089 s2m1@4015"), Made("dim s3m1@81 s3m1@2007"), Made("cresc s3m1@2089 s3m1@4015")}},
      // Staff 2 starts in a rest and moves to its note; staff 3 is all rests and gets none.
      {"kept to the music", 0, 0, true, true, "m1@0-m1@3000",
       {Made("cresc s1m1@0 s1m1@3000"), Made("cresc s2m1@2048 s2m1@3000")}},
      {"on music without shrinking", 0, 0, true, false, "m1@0-m1@3000",
       {Made("cresc s1m1@0 s1m1@3000"), Made("cresc s2m1@0 s2m1@3000")}},
      // The end of the measure is no music: the hairpin ends with the last note; staff 2 starts
      // more than 512 EDUs before its note, so neither of its ends is on music.
      {"to the end of the last note", 0, 0, true, true, "m1-m1", {Made("cresc s1m1@0 s1m1@4096")}},
      {"over two measures", 0, 0, false, true, "m1-m2",
       {Made("cresc s1m1@0 s1m2@4095"), Made("cresc s2m1@0 s2m2@4095"), Made("cresc s3m1@0 s3m2@4095")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(DocumentLoads(HairpinDocument(c.selection)));
    SetSettingInt(MorvaneSetting::DynamicsHairpinsType, c.type);
    SetSettingInt(MorvaneSetting::DynamicsHairpinsPadding, c.padding);
    SetSettingBool(MorvaneSetting::DynamicsHairpinsMusic, c.music);
    SetSettingBool(MorvaneSetting::DynamicsHairpinsShrink, c.shrink);
    EXPECT_TRUE(Run(FCDynamicsBlockHandler::kHairpins));
    // The diminuendo of measure 2 lies in the selection only when measure 2 does.
    std::vector<std::string> expected;
    if (std::string(c.selection) != "m1-m2") expected.push_back("dim s3m2@0 s3m2@2048 #2");
    expected.insert(expected.end(), c.marks.begin(), c.marks.end());
    EXPECT_EQ(Marks(), expected);
  }
}

TEST_F(Dynamics, HairpinPositionsAndTheCustomOffset) {
  const struct {
    int32_t choice;
    int32_t custom;
    const char* words;
  } cases[] = {
      {0, 0, "+16=0xFF88 +18=0x4000 +46=0xFF88 +48=0x4000"}, {1, 0, "+16=0x18 +18=0x4000 +46=0x18 +48=0x4000"},
      {3, 0, "+16=0x48 +18=0x4000 +46=0x48 +48=0x4000"},         {4, 0, "+16=0xFF28 +18=0x4000 +46=0xFF28 +48=0x4000"},
      {5, 0, "+16=0x78 +18=0x4000 +46=0x78 +48=0x4000"},       {6, -40, "+16=0xFFD8 +18=0x4000 +46=0xFFD8 +48=0x4000"},
  };
  SetSettingInt(MorvaneSetting::DynamicsHairpinsPadding, 0);
  SetSettingBool(MorvaneSetting::DynamicsHairpinsMusic, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\nstaff 1\n  m1: w C4\n"));
    SetSettingInt(MorvaneSetting::DynamicsHairpinsVertPos, c.choice);
    SetSettingInt(MorvaneSetting::DynamicsHairpinsCustomPos, c.custom);
    EXPECT_TRUE(Run(FCDynamicsBlockHandler::kHairpins));
    EXPECT_EQ(Marks(), std::vector<std::string>{std::string("cresc s1m1@0 s1m1@4095 flags=0x8600 ") + c.words});
  }
  // Hosts before the segment flag get none.
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\nstaff 1\n  m1: w C4\n"));
  gHostVersion = 0x11000000;
  SetSettingInt(MorvaneSetting::DynamicsHairpinsVertPos, 2);
  EXPECT_TRUE(Run(FCDynamicsBlockHandler::kHairpins));
  EXPECT_EQ(Marks().at(0), "cresc s1m1@0 s1m1@4095 flags=0x8600 +16=0xFF58 +46=0xFF58");
}

TEST_F(Dynamics, ASelectionTooShortForItsPaddingChangesNothing) {
  // 700 EDUs are not more than twice an eighth of padding and a minimal hairpin.
  ASSERT_TRUE(DocumentLoads(HairpinDocument("m1@1000-m1@1699")));
  const std::string before = testhost::WriteDocument();
  SetSettingInt(MorvaneSetting::DynamicsHairpinsPadding, 5);
  EXPECT_FALSE(Run(FCDynamicsBlockHandler::kHairpins));
  EXPECT_EQ(testhost::WriteDocument(), before);
}

TEST_F(Dynamics, AHairpinNeedsMoreThanItsPaddingAndTheMinimumLength) {
  // 128 EDUs of padding: a single hairpin needs more than 2 x 128 + 512 EDUs, a pair more than
  // 3 x 128 + 512.
  const struct {
    int32_t type;
    const char* selection;
    bool runs;
  } cases[] = {{0, "m1@1000-m1@1767", false}, {0, "m1@1000-m1@1768", true}, {2, "m1@1000-m1@1895", false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(HairpinDocument(c.selection)));
    const std::string before = testhost::WriteDocument();
    SetSettingInt(MorvaneSetting::DynamicsHairpinsPadding, 1);
    SetSettingInt(MorvaneSetting::DynamicsHairpinsType, c.type);
    EXPECT_EQ(Run(FCDynamicsBlockHandler::kHairpins), c.runs) << c.selection;
    if (!c.runs) {
      EXPECT_EQ(testhost::WriteDocument(), before) << c.selection;
    }
  }
}

// ---- swells

// Default settings: "Equal or longer than" a whole note, padding 5 %, focal point 50 %. Region
// ends count as inside, so a whole note's stretch is 4097 EDUs: p = 204, crescendo 1742 from
// 204, diminuendo 1743 ending at 3892.
TEST_F(Dynamics, SwellsOnLongNotesAndTiedChains) {
  const struct {
    const char* name;
    const char* staff;
    const char* selection;
    std::vector<std::string> marks;
  } cases[] = {
      {"a whole note", "  m1: w C4\n  m2: h C4  h D4\n", "m1-m2",
       {Made("cresc s1m1@204 s1m1@1946"), Made("dim s1m1@2149 s1m1@3892")}},
      {"two tied halves across the barline, the second starting none", "  m1: h r  h C4~\n  m2: h C4  h r\n",
       "m1-m2", {Made("cresc s1m1@2252 s1m1@3994"), Made("dim s1m2@101 s1m2@1844")}},
      // The tie is followed into measure 2 but not on into measure 3: a stretch of 6145 EDUs.
      {"a tie across the selection's end", "  m1: h r  h C4~\n  m2: w C4~\n  m3: w C4\n", "m1-m1",
       {Made("cresc s1m1@2355 s1m2@871"), Made("dim s1m2@1177 s1m2@3789")}},
      // Layer 2 gets its own swell; neither deletes the other's.
      {"two layers", "  m1: w C4\n  m1 L2: w E4\n  m2: w r\n", "m1-m2",
       {Made("cresc s1m1@204 s1m1@1946"), Made("dim s1m1@2149 s1m1@3892"), Made("cresc s1m1@204 s1m1@1946"),
        Made("dim s1m1@2149 s1m1@3892")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(DocumentLoads(std::string("measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\nselect slots 1-1 ") +
                              c.selection + "\nstaff 1\n" + c.staff +
                              "cresc s1m1@0 s1m1@3000\n"));
    EXPECT_TRUE(Run(FCDynamicsBlockHandler::kHairpinSwells));
    EXPECT_EQ(Marks(), c.marks);
  }
}

TEST_F(Dynamics, SwellScopeFocalPointPaddingAndDirection) {
  const struct {
    const char* name;
    int32_t scope;
    int32_t duration;
    int32_t focal;
    int32_t padding;
    bool inverse;
    std::vector<std::string> marks;
  } cases[] = {
      // A whole note and a whole note tied to a half: only the first is exactly a whole note.
      {"exact duration", 0, 3, 50, 5, false, {Made("cresc s1m1@204 s1m1@1946"), Made("dim s1m1@2149 s1m1@3892")}},
      {"longer than", 1, 3, 50, 0, false, {Made("cresc s1m2@0 s1m2@3072"), Made("dim s1m2@3071 s1m3@2048")}},
      {"focal point 25 %, inverse", 0, 3, 25, 0, true, {Made("dim s1m1@0 s1m1@1024"), Made("cresc s1m1@1023 s1m1@4096")}},
      // Without padding a swell ends where the next note's begins, and the next one keeps it.
      {"half notes back to back", 0, 1, 50, 0, false,
       {Made("cresc s1m3@2048 s1m3@3072"), Made("dim s1m3@3071 s1m3@4096"), Made("cresc s1m4@0 s1m4@1024"),
        Made("dim s1m4@1023 s1m4@2048")}},
      {"an unknown scope", 3, 3, 50, 5, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(DocumentLoads(
        "measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\nmeasure 4\nselect slots 1-1 m1-m4\n"
        "staff 1\n  m1: w C4\n  m2: w C4~\n  m3: h C4  h D4\n  m4: h E4  h r\n"));
    SetSettingInt(MorvaneSetting::DynamicsSwellsScope, c.scope);
    SetSettingInt(MorvaneSetting::DynamicsSwellsDuration, c.duration);
    SetSettingInt(MorvaneSetting::DynamicsSwellsFocalPoint, c.focal);
    SetSettingInt(MorvaneSetting::DynamicsSwellsPadding, c.padding);
    SetSettingBool(MorvaneSetting::DynamicsSwellsInverse, c.inverse);
    EXPECT_EQ(Run(FCDynamicsBlockHandler::kHairpinSwells), !c.marks.empty());
    EXPECT_EQ(Marks(), c.marks);
  }
}

// ---- carbon copy

// Staff 2 has the most dynamics (mf, p and a crescendo); staff 1 a p; staff 3 only a diminuendo
// that starts in the selection and ends after it; "Allegro" is no dynamic.
std::string CopyDocument(const std::string& selection) {
  return "measure 1 time 4/4 key C\nmeasure 2\nselect slots " + selection +
         "\npart 0 staves 1 2 3\n"
         "textexpression 1 \"mf\" category=1\ntextexpression 2 \"p\" category=1\ntextexpression 3 \"Allegro\"\n"
         "staff 1\n  m1: q C4  q D4  h E4\n  m2: w C4\n"
         "staff 2\n  m1: q C4  q D4  h E4\n  m2: w C4\n"
         "staff 3\n  m1: h r  h E4\n  m2: w C4\n"
         "expression m1 staff 1 at 0 \"p\"\nexpression m1 staff 2 at 0 \"mf\"\n"
         "expression m1 staff 2 at 1024 \"Allegro\"\nexpression m1 staff 2 at 2048 \"p\"\n"
         "cresc s2m1@0 s2m1@2048\ndim s3m1@3000 s3m2@1024\n";
}

TEST_F(Dynamics, CarbonCopyMakesTheOtherStavesDynamicsThoseOfTheSource) {
  const struct {
    const char* name;
    int32_t source;
    bool music;
    std::vector<std::string> marks;
  } cases[] = {
      // Staff 3 gets no crescendo: its start moves to the note at 2048, too close to its end.
      {"the staff with the most dynamics, only to music", 0, true,
       {"expression m1 staff 2 at 0 \"mf\"", "expression m1 staff 2 at 1024 \"Allegro\"",
        "expression m1 staff 2 at 2048 \"p\"", "expression m1 staff 1 at 0 \"mf\"",
        "expression m1 staff 1 at 2048 \"p\"", "expression m1 staff 3 at 2048 \"p\"", "cresc s2m1@0 s2m1@2048",
        "cresc s1m1@0 s1m1@2048"}},
      {"the first staff with dynamics, everywhere", 3, false,
       {"expression m1 staff 1 at 0 \"p\"", "expression m1 staff 2 at 1024 \"Allegro\"",
        "expression m1 staff 2 at 0 \"p\"", "expression m1 staff 3 at 0 \"p\""}},
      {"the last staff with dynamics, everywhere", 4, false,
       {"expression m1 staff 2 at 0 \"mf\"", "expression m1 staff 2 at 1024 \"Allegro\"",
        "expression m1 staff 2 at 2048 \"p\"", "expression m1 staff 1 at 0 \"mf\"",
        "expression m1 staff 3 at 0 \"mf\"", "expression m1 staff 1 at 2048 \"p\"",
        "expression m1 staff 3 at 2048 \"p\"", "cresc s2m1@0 s2m1@2048", "cresc s1m1@0 s1m1@2048",
        "cresc s3m1@0 s3m1@2048"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(DocumentLoads(CopyDocument("1-3 m1-m1")));
    SetSettingInt(MorvaneSetting::DynamicsCarbonCopySource, c.source);
    SetSettingBool(MorvaneSetting::DynamicsCarbonCopyMusic, c.music);
    EXPECT_TRUE(Run(FCDynamicsBlockHandler::kCarbonCopy));
    EXPECT_EQ(Marks(), c.marks);
  }
}

TEST_F(Dynamics, CarbonCopySourceTiesLayersAndShrinking) {
  // Two staves with one dynamic each: the upper one is the source.
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\nselect slots 1-2 m1-m1\npart 0 staves 1 2\ntextexpression 1 \"mf\" category=1\n"
      "textexpression 2 \"p\" category=1\nstaff 1\n  m1: w C4\nstaff 2\n  m1: w C4\n"
      "expression m1 staff 1 at 0 \"mf\"\nexpression m1 staff 2 at 0 \"p\"\n"));
  EXPECT_TRUE(Run(FCDynamicsBlockHandler::kCarbonCopy));
  EXPECT_EQ(Marks(), (std::vector<std::string>{"expression m1 staff 1 at 0 \"mf\"", "expression m1 staff 2 at 0 \"mf\""}));

  // A dynamic of layer 2 on a staff whose note there is in layer 1 takes layer 1; a crescendo
  // from a rest starts at the next note.
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\nselect slots 1-2 m1-m1\npart 0 staves 1 2\ntextexpression 1 \"mf\" category=1\n"
      "staff 1\n  m1: w C4\n  m1 L2: w E4\nstaff 2\n  m1: h r  h C4\n"
      "expression m1 staff 1 at 0 \"mf\" flags=0x2\ncresc s1m1@0 s1m1@4095\n"));
  EXPECT_TRUE(Run(FCDynamicsBlockHandler::kCarbonCopy));
  EXPECT_EQ(Marks(), (std::vector<std::string>{"expression m1 staff 1 at 0 \"mf\" flags=0x2", "cresc s1m1@0 s1m1@4095",
                                               "cresc s2m1@2048 s2m1@4095"}));
  SetSettingBool(MorvaneSetting::DynamicsCarbonCopyMusic, false);
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\nselect slots 1-2 m1-m1\npart 0 staves 1 2\ntextexpression 1 \"mf\" category=1\n"
      "staff 1\n  m1: w C4\n  m1 L2: w E4\nstaff 2\n  m1: w C4\n"
      "expression m1 staff 1 at 0 \"mf\" flags=0x2\n"));
  EXPECT_TRUE(Run(FCDynamicsBlockHandler::kCarbonCopy));
  EXPECT_EQ(Marks(), (std::vector<std::string>{"expression m1 staff 1 at 0 \"mf\" flags=0x2",
                                               "expression m1 staff 2 at 0 \"mf\" flags=0x1"}));
}

TEST_F(Dynamics, CarbonCopyWithoutASourceChangesNothing) {
  // No staff has dynamics: no question, and the edit block is cancelled.
  ASSERT_TRUE(DocumentLoads(CopyDocument("1-3 m2-m2")));
  const std::string before = testhost::WriteDocument();
  EXPECT_FALSE(Run(FCDynamicsBlockHandler::kCarbonCopy));
  EXPECT_EQ(testhost::WriteDocument(), before);
  EXPECT_EQ(testhost::CancelledEditBlocks(), 1);
  // An unknown source choice.
  SetSettingInt(MorvaneSetting::DynamicsCarbonCopySource, 5);
  ASSERT_TRUE(DocumentLoads(CopyDocument("1-3 m1-m1")));
  EXPECT_FALSE(Run(FCDynamicsBlockHandler::kCarbonCopy));
  EXPECT_EQ(testhost::WriteDocument(), testhost::CanonicalDocument(CopyDocument("1-3 m1-m1")));
}

#ifndef _WIN32
// The questions and messages; under wine the run cases answer them.
TEST_F(Dynamics, CarbonCopyAsksBeforeErasingAndNeedsTwoStaves) {
  std::vector<int> answers;
  qvplatform::SetMessageBoxHandler([&answers](const qvplatform::MessageBoxCall&) {
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  SetSettingInt(MorvaneSetting::DynamicsCarbonCopySource, 2);
  answers = {IDNO};
  ASSERT_TRUE(DocumentLoads(CopyDocument("1-3 m1-m1")));
  EXPECT_FALSE(Run(FCDynamicsBlockHandler::kCarbonCopy));
  EXPECT_EQ(testhost::WriteDocument(), testhost::CanonicalDocument(CopyDocument("1-3 m1-m1")));
  ASSERT_EQ(qvplatform::MessageBoxes().size(), 1u);
  EXPECT_EQ(qvplatform::MessageBoxes()[0].caption, u"No Source Dynamics");
  // Yes erases the hairpins and dynamics of the others; the source keeps its diminuendo.
  answers = {IDYES};
  EXPECT_TRUE(Run(FCDynamicsBlockHandler::kCarbonCopy));
  EXPECT_EQ(Marks(), (std::vector<std::string>{"expression m1 staff 2 at 1024 \"Allegro\"", "dim s3m1@3000 s3m2@1024 #2"}));

  qvplatform::ClearMessageBoxes();
  answers = {IDOK};
  ASSERT_TRUE(DocumentLoads(CopyDocument("2-2 m1-m1")));
  const size_t blocks = testhost::EditBlockNames().size();
  EXPECT_FALSE(Run(FCDynamicsBlockHandler::kCarbonCopy));
  ASSERT_EQ(qvplatform::MessageBoxes().size(), 1u);
  EXPECT_EQ(qvplatform::MessageBoxes()[0].caption, u"Too Few Selected Staves");
  EXPECT_EQ(testhost::EditBlockNames().size(), blocks) << "no edit block is opened";
}

TEST_F(Dynamics, AWideSelectionAsksBeforeHairpins) {
  std::vector<int> answers;
  qvplatform::SetMessageBoxHandler([&answers](const qvplatform::MessageBoxCall&) {
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  std::string measures = "measure 1 time 4/4 key C\n";
  for (int m = 2; m <= 10; ++m) measures += "measure " + std::to_string(m) + "\n";
  ASSERT_TRUE(DocumentLoads(measures + "select slots 1-1 m1-m9\nstaff 1\n  m1: w C4\n"));
  SetSettingBool(MorvaneSetting::DynamicsHairpinsMusic, false);
  EXPECT_TRUE(Run(FCDynamicsBlockHandler::kHairpins)) << "nine measures need no question";
  EXPECT_TRUE(qvplatform::MessageBoxes().empty());
  ASSERT_TRUE(DocumentLoads(measures + "select slots 1-1 m1-m10\nstaff 1\n  m1: w C4\n"));
  answers = {IDNO, IDYES};
  EXPECT_FALSE(Run(FCDynamicsBlockHandler::kHairpins));
  EXPECT_TRUE(Marks().empty());
  EXPECT_TRUE(Run(FCDynamicsBlockHandler::kHairpins));
  EXPECT_EQ(Marks(), std::vector<std::string>{Made("cresc s1m1@256 s1m10@3840")});
  ASSERT_EQ(qvplatform::MessageBoxes().size(), 2u);
  EXPECT_EQ(qvplatform::MessageBoxes()[1].caption, u"Wide Selected Region");
}
#endif

// A save the host refuses fails the task, and the edit block puts everything back.
TEST_F(Dynamics, ARefusedSaveLeavesTheDocumentAsItWas) {
  const struct {
    const char* name;
    int32_t task;
    uint32_t tag;
    std::string document;
  } cases[] = {
      {"carbon copy of a hairpin", FCDynamicsBlockHandler::kCarbonCopy, kSmartShapeTag, CopyDocument("1-3 m1-m1")},
      {"carbon copy of an expression", FCDynamicsBlockHandler::kCarbonCopy, kExpressionTag,
       CopyDocument("1-3 m1-m1")},
      {"hairpins", FCDynamicsBlockHandler::kHairpins, kSmartShapeTag, HairpinDocument("m1-m1")},
      {"swells", FCDynamicsBlockHandler::kHairpinSwells, kSmartShapeTag, HairpinDocument("m1-m2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(c.document));
    const auto before = testhost::SnapshotRecords();
    testhost::RefuseRecordCall(RecordCall::kCreate, c.tag);
    EXPECT_FALSE(Run(c.task));
    EXPECT_TRUE(testhost::SnapshotRecords() == before);
  }
}

// ---- the controls, without a dialog (the custom offsets, read in the document's unit, are
// shown through the real window in the run cases)

TEST_F(Dynamics, ControlsShowTheSettingsAndStoreThemLimited) {
  FCMorvaneWindow window(&ui);
  window.CreateWindowControls();
  const FCMorvaneControls& c = window.GetControls();
  SetSettingInt(MorvaneSetting::DynamicsHairpinsVertPos, 6);
  SetSettingInt(MorvaneSetting::DynamicsHairpinsPadding, 42);
  FCMorvaneTaskBlockHandler* handler = window.CreateTaskHandler(FCDynamicsBlockHandler::kHairpins);
  ASSERT_NE(handler, nullptr);
  handler->SetupControls();
  EXPECT_EQ(c.popup1->GetItemCount(), 4);
  EXPECT_EQ(c.popup2->GetItemCount(), 10);
  EXPECT_EQ(c.popup2->GetSelectedItem(), 0) << "a value no row has selects the first row";
  EXPECT_EQ(c.popup3->GetSelectedItem(), 6);
  handler->UpdateControlStates();
  EXPECT_TRUE(c.edit1->IsVisible()) << "the custom offset shows for the custom position";
  c.check1->SetCheck(0);
  c.popup3->SetSelectedItem(2);
  handler->UpdateControlStates();
  EXPECT_FALSE(c.check2->IsEnabled());
  EXPECT_FALSE(c.edit1->IsVisible());
  handler->StoreControls();
  EXPECT_EQ(GetSettingInt(MorvaneSetting::DynamicsHairpinsVertPos), 2);
  EXPECT_FALSE(GetSettingBool(MorvaneSetting::DynamicsHairpinsMusic));
  delete handler;

  handler = window.CreateTaskHandler(FCDynamicsBlockHandler::kHairpinSwells);
  handler->SetupControls();
  c.edit1->SetInteger(5);
  c.edit2->SetInteger(16);
  handler->StoreControls();
  EXPECT_EQ(GetSettingInt(MorvaneSetting::DynamicsSwellsFocalPoint), 10);
  EXPECT_EQ(GetSettingInt(MorvaneSetting::DynamicsSwellsPadding), 15);
  delete handler;
}

}  // namespace
