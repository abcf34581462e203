// The sequences tasks in-process: the numbering runs over small documents, the reuse and
// deletion of the plug-in's numbers, the category and profile choices, and the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "documents.h"
#include "fccategorydef.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcexpression.h"
#include "fcmusicregion.h"
#include "fcmorvanewindow.h"
#include "fcnumbercreator.h"
#include "fcsequencesblockhandler.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "fctasktable.h"
#include "fctextexpressiondef.h"
#include "fcui.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "numbersettingsprofiles.h"
#include "settingsfolder.h"
#include "testhost/records.h"
#include "testhost/score.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

// Eight 4/4 measures, two staves, the whole of both selected; category 1 uses its text font.
const std::string kEightMeasures =
    "measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\nmeasure 4\nmeasure 5\nmeasure 6\nmeasure 7\nmeasure 8\n"
    "select slots 1-2 m1-m8\n"
    "category 1 \"Numbers\"\ncategory 2 \"Tempo\"\n"
    "staff 1\nstaff 2\n";

// The document with the extra lines: a measure line replaces that measure's line, others are
// appended.
std::string With(std::string document, const std::string& extra) {
  // Handles each extra line on its own. The key runs up to the first space after "measure " and
  // its number, so "measure 4 +14=0x50" looks for "measure 4\n"; a line without such a space is
  // used whole.
  std::istringstream lines(extra);
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.find(' ', 8);
    const std::string measure = line.substr(0, space) + "\n";
    // Only lines that start with "measure " can replace. The first measure's line carries time and
    // key after its number, so an extra line for measure 1 is appended instead.
    const size_t at = line.rfind("measure ", 0) == 0 ? document.find(measure) : std::string::npos;
    if (at != std::string::npos) {
      // Replaces the whole old line, newline included, so the count of measures stays the same.
      document.replace(at, measure.size(), line + "\n");
    } else {
      document += line + "\n";
    }
  }
  return document;
}

// The profile fields the runs read.
struct Profile {
  uint32_t options;
  int32_t startAt = 1;
  int32_t steps = 1;
  int32_t formatting = 0;
  int32_t assignment = 0;
  Profile(uint32_t o, int32_t a = 1, int32_t s = 1, int32_t f = 0) : options(o), startAt(a), steps(s), formatting(f) {}
  // Writes all five fields, so a run reads only these values.
  void Into(FCNumberSettingsProfile* profile) const {
    profile->SetOptions(options);
    profile->SetStartAt(startAt);
    profile->SetSteps(steps);
    profile->SetFormatting(formatting);
    profile->SetScorePartAssignment(assignment);
  }
};

class Sequences : public HostTest {
 protected:
  // Settings are reset in SetUp and TearDown, so a value one test sets does not reach the next.
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
#ifndef _WIN32
    qvplatform::ClearMessageBoxes();
#endif
  }
  void TearDown() override {
    window.reset();
    InitSettings();
    HostTest::TearDown();
  }

  // A fresh host for the next case of a table.
  void Fresh() {
    window.reset();
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
#ifndef _WIN32
    qvplatform::ClearMessageBoxes();
#endif
  }

  // Loads the document and makes the window with its categories and one profile.
  void Open(const std::string& document, const Profile& profile = Profile(0x91)) {
    ASSERT_TRUE(DocumentLoads(document));
    window = std::make_unique<FCMorvaneWindow>(&ui);
    window->CreateWindowControls();
    UpdateCategoryDefs(window->GetCategories());
    auto* owned = new FCNumberSettingsProfile;
    profile.Into(owned);
    window->GetProfiles()->Add(owned);
  }

  // Returns false when no handler is made for the task or when Execute fails.
  bool Run(int32_t task) {
    std::unique_ptr<FCMorvaneTaskBlockHandler> handler(window->CreateTaskHandler(task));
    return handler && handler->Execute();
  }

  // The plug-in's numbers (every expression with all) as "m<measure> s<staff> <text without
  // font commands>", with "@position" when it is not 0.
  static std::vector<std::string> Numbers(bool all = false) {
    std::vector<std::string> found;
    for (int32_t m = 1; m <= 12; ++m) {
      FCExpressions expressions;
      expressions.LoadAllForItem(static_cast<uint16_t>(m));
      for (int32_t i = 0; i < expressions.GetCount(); ++i) {
        FCExpression* expression = expressions.GetItemAt(i);
        if (!all && !FCSequencesBlockHandler::IsNumberExpression(expression)) continue;
        std::unique_ptr<FCTextExpressionDef> definition(expression->CreateTextExpressionDef());
        std::string text = "?";
        if (definition) {
          std::unique_ptr<FCString> string(definition->CreateTextString());
          string->StripFontCommands();
          text = string->GetCStr();
        }
        std::string entry = "m" + std::to_string(m) + " s" + std::to_string(expression->GetStaff()) + " " + text;
        if (expression->GetMeasurePos() != 0) entry += " @" + std::to_string(expression->GetMeasurePos());
        found.push_back(entry);
      }
    }
    return found;
  }

  // Counts the test host's records under this tag; the tests treat each record as one text
  // expression definition.
  static size_t DefinitionCount() { return testhost::RecordKeys(testhost::Tag("SODT")).size(); }

  FCUI ui{nullptr};
  std::unique_ptr<FCMorvaneWindow> window;
};


// The measures list must have at least as many entries as texts.
std::vector<std::string> OnStaff1(const std::vector<std::string>& texts, const std::vector<int>& measures) {
  std::vector<std::string> out;
  for (size_t i = 0; i < texts.size(); ++i) out.push_back("m" + std::to_string(measures[i]) + " s1 " + texts[i]);
  return out;
}

struct MeasuresCase {
  const char* name;
  std::string extra;  // document lines added to the eight measures
  Profile profile;
  std::vector<std::string> expected;  // staff 1 only; staff 2 is selected out
};

TEST_F(Sequences, NumberedMeasuresCountsInRuns) {
  // Start 3 with step 2 gives 3, 5 and 7, and option 0x01 adds the last measure, 8. With
  // formatting 8 each number shows its place in a run and the run's length, so a restart after
  // measure 4 reads 1/4 to 4/4 twice. A rehearsal mark on staff 2 still restarts the count, though
  // staff 2 is not selected.
  const MeasuresCase cases[] = {
      {"every measure", "", Profile(0), OnStaff1({"1", "2", "3", "4", "5", "6", "7", "8"}, {1, 2, 3, 4, 5, 6, 7, 8})},
      {"from 3 every 2nd", "", Profile(0, 3, 2), OnStaff1({"3", "5", "7"}, {3, 5, 7})},
      {"and at the end", "", Profile(0x01, 3, 2), OnStaff1({"3", "5", "7", "8"}, {3, 5, 7, 8})},
      {"a step of 0 counts as 1", "", Profile(0, 1, 0), OnStaff1({"1", "2", "3", "4", "5", "6", "7", "8"}, {1, 2, 3, 4, 5, 6, 7, 8})},
      {"final barline restarts", "measure 4 +14=0x50\n", Profile(0x10, 1, 1, 8),
       OnStaff1({"1/4", "2/4", "3/4", "4/4", "1/4", "2/4", "3/4", "4/4"}, {1, 2, 3, 4, 5, 6, 7, 8})},
      {"a final barline at the end changes nothing", "measure 8 +14=0x50\n", Profile(0x10, 1, 4),
       OnStaff1({"1", "5"}, {1, 5})},
      {"double barline without its option", "measure 4 +14=0x20\n", Profile(0x10, 1, 4), OnStaff1({"1", "5"}, {1, 5})},
      {"rehearsal mark restarts", "textexpression 1 \"A\" +2=1\nexpression m5 staff 2 at 0 \"A\"\n",
       Profile(0x40, 1, 4), OnStaff1({"1", "1"}, {1, 5})},
      {"a rehearsal mark in the run's first measure", "textexpression 1 \"A\" +2=1\nexpression m1 staff 2 at 0 \"A\"\n",
       Profile(0x40, 1, 4), OnStaff1({"1", "5"}, {1, 5})},
  };
  for (const MeasuresCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    std::string document = With(kEightMeasures, c.extra);
    // Limits the selection to slot 1 by replacing the nine characters "slots 1-2".
    document.replace(document.find("slots 1-2"), 9, "slots 1-1");
    Open(document, c.profile);
    EXPECT_TRUE(Run(FCSequencesBlockHandler::kNumberedMeasures));
    EXPECT_EQ(Numbers(), c.expected);
  }
}

TEST_F(Sequences, ReplacingNumbersReusesTheirDefinitionsAndDeleteRemovesOnlyNumbers) {
  // With step 4, measures 1 and 5 are numbered on both staves, and the document's "mf" stays.
  Open(kEightMeasures + "textexpression 1 \"mf\"\nexpression m2 staff 1 at 0 \"mf\"\n", Profile(0, 1, 4));
  ASSERT_TRUE(Run(FCSequencesBlockHandler::kNumberedMeasures));
  const std::vector<std::string> first = Numbers(true);
  EXPECT_EQ(first, (std::vector<std::string>{"m1 s1 1", "m1 s2 1", "m2 s1 mf", "m5 s1 5", "m5 s2 5"}));
  const size_t definitions = DefinitionCount();
  // Three definitions are the document's "mf" plus one each for "1" and "5"; the next test,
  // without "mf", counts two.
  EXPECT_EQ(definitions, 3u) << "one per number text, shared by both staves";

  // A second run replaces the numbers and reuses their definitions, so neither list nor count
  // changes.
  ASSERT_TRUE(Run(FCSequencesBlockHandler::kNumberedMeasures));
  EXPECT_EQ(Numbers(true), first);
  EXPECT_EQ(DefinitionCount(), definitions);

  // Only staff 2 selected, from inside measure 1 to inside measure 5.
  FCMusicRegion region;
  region.SetCurrentSelection();
  region.SetStartSlot(2);
  region.SetStartMeasurePos(512);
  region.SetEndMeasurePos(1024);
  ASSERT_TRUE(region.SetAsHostSelection());
  EXPECT_TRUE(Run(FCSequencesBlockHandler::kDeleteNumbers));
  EXPECT_EQ(Numbers(true), (std::vector<std::string>{"m1 s1 1", "m2 s1 mf", "m5 s1 5"}));
  EXPECT_EQ(DefinitionCount(), definitions) << "definitions stay for later numbers";
  EXPECT_FALSE(Run(FCSequencesBlockHandler::kDeleteNumbers)) << "nothing left to delete";
}

TEST_F(Sequences, ADefinitionRestyledAwayFromItsCategoryIsNotReused) {
  Open(kEightMeasures, Profile(0, 1, 4));
  ASSERT_TRUE(Run(FCSequencesBlockHandler::kNumberedMeasures));
  const std::vector<std::string> numbers = Numbers();
  ASSERT_EQ(DefinitionCount(), 2u);
  // The user gives both definitions a style of their own: they no longer take the category's.
  FCTextExpressionDefs definitions;
  definitions.LoadAll();
  for (int32_t i = 0; i < definitions.GetCount(); ++i) {
    FCTextExpressionDef* definition = definitions.GetItemAt(i);
    // Clearing this bit of each definition's category word is the restyling. The next run makes
    // two new definitions, giving four.
    definition->SetCategoryWord(static_cast<uint16_t>(definition->GetCategoryWord() & ~0x4000));
    ASSERT_TRUE(definition->Save());
  }
  ASSERT_TRUE(Run(FCSequencesBlockHandler::kNumberedMeasures));
  EXPECT_EQ(Numbers(), numbers);
  EXPECT_EQ(DefinitionCount(), 4u) << "the replaced numbers take new definitions";
}

TEST_F(Sequences, OlderHostsGiveEveryNumberItsOwnDefinition) {
  // At this host version the four numbers, measures 1 and 5 on two staves, each get their own
  // definition, where the shared case made two.
  gHostVersion = 0x10000000;
  Open(kEightMeasures, Profile(0, 1, 4));
  ASSERT_TRUE(Run(FCSequencesBlockHandler::kNumberedMeasures));
  EXPECT_EQ(DefinitionCount(), 4u);
}

struct StepsCase {
  const char* name;
  std::string extra;
  int32_t method;
  int32_t methodNumber;
  uint32_t options;
  std::vector<std::string> expected;
};

TEST_F(Sequences, NumberedStepsByEachMethod) {
  const StepsCase cases[] = {
      {"beats of a 4/4 measure", "", 0, 0, 0,
       {"m1 s1 1/4", "m1 s1 2/4 @1024", "m1 s1 3/4 @2048", "m1 s1 4/4 @3072"}},
      {"after double barlines", "measure 2 +14=0x20\nmeasure 6 +14=0x20\n", 1, 0, 0,
       {"m3 s1 1/2", "m7 s1 2/2"}},
      {"each double barline restarts", "measure 2 +14=0x20\nmeasure 6 +14=0x20\n", 1, 0, 0x08,
       {"m3 s1 1/1", "m7 s1 1/1"}},
      {"after final barlines", "measure 4 +14=0x50\n", 2, 0, 0, {"m5 s1 1/1"}},
      {"groups of 3", "", 3, 3, 0, {"m1 s1 1/3", "m4 s1 2/3", "m7 s1 3/3"}},
      {"groups of 0 count as 1", "", 3, 0, 0,
       {"m1 s1 1/8", "m2 s1 2/8", "m3 s1 3/8", "m4 s1 4/8", "m5 s1 5/8", "m6 s1 6/8", "m7 s1 7/8", "m8 s1 8/8"}},
  };
  for (const StepsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    std::string document = With(kEightMeasures, c.extra);
    // Method 0 numbers the beats of one measure, so its selection is cut to measure 1 by replacing
    // the 15 characters "slots 1-2 m1-m8". The expected beats of 4/4 sit 1024 apart.
    document.replace(document.find("slots 1-2 m1-m8"), 15, c.method == 0 ? "slots 1-1 m1-m1" : "slots 1-1 m1-m8");
    // Formatting 8 writes each number with the count of numbers in its run. For example, groups of
    // 3 over eight measures start at 1, 4 and 7 and read 1/3 to 3/3.
    Open(document, Profile(c.options, 1, 1, 8));
    SetSettingInt(MorvaneSetting::SequencesNumStepsMethod, c.method);
    SetSettingInt(MorvaneSetting::SequencesNumStepsMethodNumber, c.methodNumber);
    EXPECT_TRUE(Run(FCSequencesBlockHandler::kNumberedSteps));
    EXPECT_EQ(Numbers(), c.expected);
  }
}

TEST_F(Sequences, AHostRefusingASaveLeavesTheDocumentByteForByte) {
  struct Refusal {
    testhost::RecordCall call;
    uint32_t tag;
    const char* name;
  };
  using testhost::RecordCall;
  using testhost::Tag;
  // Five refusals, each of one record call for one tag, are tried with each of three tasks:
  // fifteen runs.
  const Refusal refusals[] = {{RecordCall::kCreate, Tag("SODY"), "create SODY"},
                              {RecordCall::kCreate, Tag("SODT"), "create SODT"},
                              {RecordCall::kSave, Tag("SOMS"), "save SOMS"},
                              {RecordCall::kCreate, Tag("SOTX"), "create SOTX"},
                              {RecordCall::kDelete, Tag("SODY"), "delete SODY"}};
  const int32_t tasks[] = {FCSequencesBlockHandler::kNumberedMeasures, FCSequencesBlockHandler::kNumberedSteps,
                           FCSequencesBlockHandler::kDeleteNumbers};
  for (const Refusal& refusal : refusals) {
    for (int32_t task : tasks) {
      SCOPED_TRACE(std::string(refusal.name) + ", task " + std::to_string(task));
      Fresh();
      // An earlier number to replace or delete.
      Open(kEightMeasures + "textexpression 1 \"7\" description=\"QV Morvane: Number\"\n"
                            "expression m2 staff 1 at 0 \"7\"\n");
      // The steps task numbers groups of 2, so it also has records to create.
      SetSettingInt(MorvaneSetting::SequencesNumStepsMethod, 3);
      SetSettingInt(MorvaneSetting::SequencesNumStepsMethodNumber, 2);
      const auto before = testhost::SnapshotRecords();
      testhost::RefuseRecordCall(refusal.call, refusal.tag);
      std::unique_ptr<FCMorvaneTaskBlockHandler> handler(window->CreateTaskHandler(task));
      FCString name("Numbers");
      // Runs the task inside an edit block named "Numbers".
      const bool done = RunInEditBlock(handler.get(), &name);
      // A refusal the task never meets may let it succeed; any other leaves no trace.
      if (!done) {
        // A failed run must leave every record exactly as the snapshot taken before it.
        EXPECT_TRUE(testhost::SnapshotRecords() == before);
      }
      // Deleting measure 2's only expression takes the measure's flag off: a save of it.
      const bool meets = task != FCSequencesBlockHandler::kDeleteNumbers || refusal.call == RecordCall::kDelete ||
                         refusal.tag == Tag("SOMS");
      EXPECT_EQ(done, !meets);
    }
  }
}

TEST_F(Sequences, TheWindowsProfilesStartWithADefaultAndLiveInTheStore) {
  ASSERT_TRUE(DocumentLoads(kEightMeasures));
  window = std::make_unique<FCMorvaneWindow>(&ui);
  window->CreateWindowControls();
  // OnInit here gives one "Default Profile" with options 0x91. The profile added next is written
  // at CloseWindow, and a new window reads back two.
  window->OnInit();
  FCNumberSettingsProfiles* profiles = window->GetProfiles();
  ASSERT_EQ(profiles->GetCount(), 1);
  FCString name;
  name.SetString(profiles->GetItemAt(0)->GetName());
  EXPECT_STREQ(name.GetCStr(), "Default Profile");
  EXPECT_EQ(profiles->GetItemAt(0)->GetOptions(), 0x91u);
  profiles->Add(new FCNumberSettingsProfile);
  window->CloseWindow();

  window = std::make_unique<FCMorvaneWindow>(&ui);
  window->CreateWindowControls();
  window->OnInit();
  EXPECT_EQ(window->GetProfiles()->GetCount(), 2) << "read back from the store";
}

TEST_F(Sequences, ProfilesTheStoreHeldAtOpeningAreNeverWrittenOver) {
  // Another program holds the store while the window opens and lets it go before it closes.
  const std::string store =
      "<QVPluginSettings><QVMorvane><NumberSettingsProfiles>"
      "<NumberSettingsProfile Name=\"Bars\" StartAt=\"-2147483648\"/>"
      "</NumberSettingsProfiles></QVMorvane></QVPluginSettings>";
  settingsfolder::Write(u"qvpluginstorage.xml", store);
  // The window opens while the file is held exclusively. The hold is lifted before CloseWindow,
  // yet the file stays byte for byte.
  ASSERT_TRUE(testhost::HoldSettingsFile(u"qvpluginstorage.xml", testhost::FileHold::kExclusive));
  window = std::make_unique<FCMorvaneWindow>(&ui);
  window->CreateWindowControls();
  window->OnInit();
  ASSERT_EQ(window->GetProfiles()->GetCount(), 1);
  testhost::HoldSettingsFile(u"qvpluginstorage.xml", testhost::FileHold::kNone);
  window->CloseWindow();
  EXPECT_EQ(settingsfolder::Read(u"qvpluginstorage.xml"), store);

  // Read at the next opening, with the first element as the editor allows it.
  window->OnInit();
  ASSERT_EQ(window->GetProfiles()->GetCount(), 1);
  // The stored start of -2147483648 is read as 1.
  EXPECT_EQ(window->GetProfiles()->GetItemAt(0)->GetStartAt(), 1);
}

TEST_F(Sequences, AMissingProfileOrCategoryCreatesNothing) {
  // Open adds a single profile and two categories, so profile index 1 and category index 2 name
  // nothing, and both runs fail without numbers.
  Open(kEightMeasures);
  SetSettingInt(MorvaneSetting::SequencesNumMeasuresProfile, 1);
  EXPECT_FALSE(Run(FCSequencesBlockHandler::kNumberedMeasures));
  SetSettingInt(MorvaneSetting::SequencesNumMeasuresProfile, 0);
  SetSettingInt(MorvaneSetting::SequencesNumMeasuresCategoryIdx, 2);
  EXPECT_FALSE(Run(FCSequencesBlockHandler::kNumberedMeasures));
  EXPECT_TRUE(Numbers().empty());
}

TEST_F(Sequences, ScorePartAssignmentFollowsThePartInView) {
  const std::string parts = "part 0\npart 1\n";
  for (int32_t view : {0, 1}) {
    SCOPED_TRACE(view);
    Fresh();
    // Step 8 numbers only measure 1, on both staves, giving two expressions. Assignment 3 yields
    // score-only flags in score view and parts-only when the document opens viewing part 1.
    Profile profile(0, 1, 8);
    profile.assignment = 3;
    std::string document = kEightMeasures + parts;
    if (view) document = "view part 1\n" + document;
    Open(document, profile);
    ASSERT_TRUE(Run(FCSequencesBlockHandler::kNumberedMeasures));
    FCExpressions expressions;
    expressions.LoadAllForItem(1);
    ASSERT_EQ(expressions.GetCount(), 2);
    EXPECT_EQ(expressions.GetItemAt(0)->GetFlags(), view ? FCExpression::kPartsOnly : FCExpression::kScoreOnly);
  }
}

TEST_F(Sequences, TheCategoryChoiceFollowsItsName) {
  Open(kEightMeasures);
  SetSettingInt(MorvaneSetting::SequencesNumMeasuresCategoryIdx, 0);
  SetSettingText(MorvaneSetting::SequencesNumMeasuresCategoryName, FCString("Numbers"));
  std::unique_ptr<FCMorvaneTaskBlockHandler> handler(
      window->CreateTaskHandler(FCSequencesBlockHandler::kNumberedMeasures));
  auto stored = [] {
    FCString name;
    name.SetString(&GetSettingText(MorvaneSetting::SequencesNumMeasuresCategoryName));
    return std::string(name.GetCStr());
  };
  // A category inserted before the chosen one.
  std::string changed = kEightMeasures;
  // Replacing zero characters inserts "New" as category 1. The renumbering moves "Numbers" to
  // index 1, which the handler finds by the stored name; it then updates the index and the popup.
  changed.replace(changed.find("category 1"), 0, "category 1 \"New\"\n");
  changed.replace(changed.find("category 1 \"Numbers\""), 10, "category 2");
  changed.replace(changed.find("category 2 \"Tempo\""), 10, "category 3");
  ASSERT_TRUE(DocumentLoads(changed));
  ASSERT_TRUE(UpdateCategoryDefs(window->GetCategories()));
  handler->CategoriesChanged(window->GetCategories());
  EXPECT_EQ(GetSettingInt(MorvaneSetting::SequencesNumMeasuresCategoryIdx), 1);
  EXPECT_EQ(stored(), "Numbers");
  EXPECT_EQ(window->GetControls().popup1->GetSelectedItem(), 1);
  EXPECT_EQ(window->GetControls().popup1->GetItemCount(), 3);

  // A stored index beyond the list and a name no category has: the last one.
  SetSettingInt(MorvaneSetting::SequencesNumMeasuresCategoryIdx, 9);
  SetSettingText(MorvaneSetting::SequencesNumMeasuresCategoryName, FCString("Gone"));
  handler->CategoriesChanged(window->GetCategories());
  EXPECT_EQ(GetSettingInt(MorvaneSetting::SequencesNumMeasuresCategoryIdx), 2);
  EXPECT_EQ(stored(), "Tempo");
}

TEST_F(Sequences, ACategoryNameNeverAddsALineToTheSettingsFile) {
  // The category name holds CR LF and text shaped like a settings line.
  Open(kEightMeasures + "category 3 \"Evil\\u000D\\u000AQVMV_TASK=1405\\u000AX\"\n");
  ASSERT_EQ(window->GetCategories()->GetCount(), 3);
  std::unique_ptr<FCMorvaneTaskBlockHandler> handler(
      window->CreateTaskHandler(FCSequencesBlockHandler::kNumberedMeasures));
  handler->SetupControls();
  window->GetControls().popup1->SetSelectedItem(2);
  handler->StoreControls();
  SaveSettings(nullptr);
  const std::string file = settingsfolder::Read(u"qvpluginprefs.txt");
  std::vector<std::string> lines;
  // Splits the file at CR LF; a trailing CR LF yields no empty last line.
  for (size_t at = 0; at < file.size();) {
    const size_t end = file.find("\r\n", at);
    lines.push_back(file.substr(at, end - at));
    at = end == std::string::npos ? file.size() : end + 2;
  }
  // The line count stays at Count + 4 and QVMV_TASK keeps 0, so the name's CR LF added no line.
  EXPECT_EQ(lines.size(), static_cast<size_t>(MorvaneSetting::Count) + 4) << file;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "QVMV_TASK=0"), lines.end()) << file;
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "QVMV_TASK=1405"), lines.end()) << file;
}

TEST_F(Sequences, BeatNumbersNeedACategoryThatCanPlaceThem) {
  // Negative alignments, 3 and those above 6 can place numbers at beats.
  for (int16_t alignment : {-1, 0, 3, 6, 7}) {
    SCOPED_TRACE(alignment);
    // Negative alignments, 3, and alignments above 6 are accepted.
    const bool accepted = alignment < 0 || alignment == 3 || alignment > 6;
    Fresh();
    Open(kEightMeasures + "category 3 \"Left\" +280=" + std::to_string(alignment) + "\n");
    std::unique_ptr<FCMorvaneTaskBlockHandler> handler(window->CreateTaskHandler(FCSequencesBlockHandler::kNumberedSteps));
    SetSettingInt(MorvaneSetting::SequencesNumStepsCategoryIdx, 2);
    handler->SetupControls();
    EXPECT_EQ(handler->Validate(), accepted);
#ifndef _WIN32
    // Where there is no Windows, a refused category shows exactly one message box with this
    // caption.
    ASSERT_EQ(qvplatform::MessageBoxes().size(), accepted ? 0u : 1u);
    if (!accepted) {
      EXPECT_EQ(qvplatform::MessageBoxes()[0].caption, u"Incompatible Category Setting");
    }
#endif
    // Row 1 chooses another step method, which takes any category.
    window->GetControls().popup1->SetSelectedItem(1);
    EXPECT_TRUE(handler->Validate()) << "other step methods take any category";
  }
}

TEST_F(Sequences, TheGroupSizeEditIsEnabledOnlyForGroups) {
  Open(kEightMeasures);
  std::unique_ptr<FCMorvaneTaskBlockHandler> handler(window->CreateTaskHandler(FCSequencesBlockHandler::kNumberedSteps));
  handler->SetupControls();
  for (int32_t row = 0; row < 4; ++row) {
    window->GetControls().popup1->SetSelectedItem(row);
    // The edit is forced on before each update so that a disable shows. Only row 3, the groups
    // method whose size NumberedStepsByEachMethod sets, keeps it enabled.
    window->GetControls().edit1->SetEnabled(true);
    handler->UpdateControlStates();
    EXPECT_EQ(window->GetControls().edit1->IsEnabled(), row == 3) << row;
  }
}

}  // namespace
