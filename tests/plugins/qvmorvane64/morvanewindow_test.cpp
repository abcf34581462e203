// The task window without a dialog: the tree, the task controls a handler places, the
// category check, closing, and Apply with its edit block, redraw, beep and respacing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "beeps.h"
#include "documents.h"
#include "fcbytes.h"
#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcctrltree.h"
#include "fcmorvanetaskblockhandler.h"
#include "fcmorvanewindow.h"
#include "fcrespace.h"
#include "fcui.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "scorebuilder.h"
#include "testhost/records.h"
#include "testhost/score.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

using testhost::RecordBytes;
using testhost::Tag;

// What the test handlers do and what happened to them.
struct Script {
  // The value Validate returns; false stops Apply before any edit block opens.
  bool validate = true;
  // The value Execute returns; false makes the run fail, with its edit block cancelled and a beep
  // given.
  bool execute = true;
  // Execute respaces only when both this flag and the stored respace setting are on.
  bool respace = false;
  // A record the run writes before it ends, to show whether the edit block kept it.
  bool writeRecord = true;
  // When set, Execute fires this window's category timer in the middle of the run.
  FCMorvaneWindow* tickDuringRun = nullptr;
  // One entry per handler call, made of the call's name and the task ID, such as "store 1001".
  std::vector<std::string> events;
};
// The window creates the handlers itself, so they reach the fixture's script through this pointer.
// It must stay set for as long as the window lives, because Log reads it without a check.
Script* gScript = nullptr;

class TestHandler : public FCMorvaneTaskBlockHandler {
 public:
  using FCMorvaneTaskBlockHandler::FCMorvaneTaskBlockHandler;

  // Logs, writes the record, fires the timer, respaces, and only then returns the scripted result,
  // so a failing run has already written its record.
  bool Execute() override {
    Log("execute");
    if (gScript->writeRecord) testhost::PutRecord(Tag("edIM"), {5, 0}, RecordBytes(4, 7));
    if (gScript->tickDuringRun) gScript->tickDuringRun->OnTimer(FCMorvaneWindow::kCategoryTimer);
    if (gScript->respace && GetSettingBool(MorvaneSetting::RespaceIfNecessary)) RespaceParts();
    return gScript->execute;
  }
  // Every task shows popup 1 and check box 1, nothing else.
  void RegisterControls(FCTaskControlInfos* infos) override {
    // Check box 1 goes on the row after popup 1.
    infos->AddInfo(mPopup1, 0, 50, 0);
    infos->AddInfo(mCheck1, 0, 50, FCTaskControlInfo::kNextRow);
  }
  void SetupControls() override { Log("setup"); }
  void UpdateControlStates() override { Log("states"); }
  void StoreControls() override { Log("store"); }
  bool Validate() override {
    Log("validate");
    return gScript->validate;
  }
  void HandleButton(FCControl* control) override { Log("button"); }
  void CategoriesChanged(FCCategoryDefs* categories) override {
    Log("categories " + std::to_string(categories->GetCount()));
  }

 private:
  void Log(const std::string& what) { gScript->events.push_back(what + " " + std::to_string(GetTaskID())); }
};

// Handlers for every category but 2, which has none.
class TestWindow : public FCMorvaneWindow {
 public:
  using FCMorvaneWindow::FCMorvaneWindow;

 protected:
  // Returns null for categories 0 and 2. Category 2 is the folder holding 1101, which the tests
  // use as a task without a handler.
  FCMorvaneTaskBlockHandler* NewCategoryHandler(int32_t category, int32_t taskId) override {
    if (category == 0 || category == 2) return nullptr;
    return new TestHandler(taskId, GetUI(), this);
  }
};

class MorvaneWindow : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
#ifndef _WIN32
    // Off Windows, the platform layer records beeps, and clearing them starts each test from none.
    qvplatform::ClearBeeps();
#endif
    gScript = &script;
    window = std::make_unique<TestWindow>(&ui);
    window->CreateWindowControls();
    window->FillTaskTree();
    // Cleared after the tree is filled, so each test's log begins empty.
    script.events.clear();
  }
  void TearDown() override {
    // The window and its handlers are destroyed while gScript still points at the script.
    window.reset();
    gScript = nullptr;
    HostTest::TearDown();
  }

  FCCtrlTree* Tree() { return window->GetControls().tree; }
  // Only selects the node; the window learns of it when a test calls OnTaskSelectionChanged or
  // Apply.
  void Select(int64_t value) { ASSERT_TRUE(Tree()->SelectNode(Tree()->FindNodeByUserValue(value, nullptr))); }
  std::string Description() {
    FCString text;
    window->GetControls().description->GetText(&text);
    return text.GetCStr();
  }

  FCUI ui{nullptr};
  Script script;
  std::unique_ptr<TestWindow> window;
};

// Folders come in the order 1, 2, 3, 5, 4, not by value, and each folder lists its tasks in order.
// Index 3 is folder 5, "Performance Notation".
TEST_F(MorvaneWindow, TheTreeHoldsTheCategoriesInTheirOrderWithTheirTasks) {
  const struct {
    int64_t folder;
    std::vector<int64_t> tasks;
  } expected[] = {{1, {1001, 1002, 1003, 1004, 1005}},
                  {2, {1101}},
                  {3, {1201, 1202, 1203}},
                  {5, {1301, 1303}},
                  {4, {1402, 1403, 1404, 1405}}};
  FCTreeNode* root = Tree()->GetRoot();
  ASSERT_EQ(root->GetCount(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    FCTreeNode* folder = root->GetChildAt(i);
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_EQ(folder->GetUserValue(), expected[i].folder);
    ASSERT_EQ(folder->GetCount(), static_cast<int32_t>(expected[i].tasks.size()));
    for (int32_t j = 0; j < folder->GetCount(); ++j) EXPECT_EQ(folder->GetChildAt(j)->GetUserValue(), expected[i].tasks[j]);
  }
  EXPECT_STREQ(root->GetChildAt(3)->GetText()->GetCStr(), "Performance Notation");
  EXPECT_STREQ(root->GetChildAt(3)->GetChildAt(0)->GetText()->GetCStr(), "Articulations");
}

// Saved values may name a task or a folder, while 1302, 0 and -1 find no node. The third folder is
// expanded before each lookup and must be collapsed after it.
TEST_F(MorvaneWindow, TheSavedTaskFindsItsNodeWithEveryFolderCollapsed) {
  const struct {
    int64_t saved;
    int64_t found;  // 0: no node
  } cases[] = {{1203, 1203}, {5, 5}, {1405, 1405}, {1302, 0}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) {
    Tree()->Expand(Tree()->GetRoot()->GetChildAt(2));
    FCTreeNode* node = FindSavedTaskNode(Tree(), c.saved);
    EXPECT_EQ(node ? node->GetUserValue() : 0, c.found) << c.saved;
    EXPECT_FALSE(Tree()->GetRoot()->GetChildAt(2)->IsExpanded()) << c.saved;
  }
}

// Leaving 1001 stores it, then 1202 is set up and its control states are updated twice. Only the
// two controls that TestHandler registers are shown.
TEST_F(MorvaneWindow, SelectingATaskStoresTheOldOneSetsUpTheNewOneAndShowsOnlyItsControls) {
  Select(1001);
  window->OnTaskSelectionChanged();
  Select(1202);
  script.events.clear();
  window->OnTaskSelectionChanged();
  EXPECT_EQ(script.events, (std::vector<std::string>{"store 1001", "setup 1202", "states 1202", "states 1202"}));
  EXPECT_EQ(window->GetCurrentTask(), 1202);
  EXPECT_EQ(Description(), "Creates hairpin marking (or hairpin pair) for the width of the selected region. Old "
                           "hairpins in the region are removed.");
  const FCMorvaneControls& c = window->GetControls();
  EXPECT_TRUE(c.popup1->IsVisible());
  EXPECT_TRUE(c.check1->IsVisible());
  for (FCControl* hidden : std::vector<FCControl*>{c.label1, c.label2, c.popup2, c.check2, c.taskButton}) {
    EXPECT_FALSE(hidden->IsVisible()) << hidden->GetControlID();
  }
}

// Selecting a folder stores the current task's controls but leaves that task current.
TEST_F(MorvaneWindow, AFolderShowsItsDescriptionHidesTheControlsAndKeepsTheCurrentTask) {
  Select(1303);
  window->OnTaskSelectionChanged();
  Select(3);
  script.events.clear();
  window->OnTaskSelectionChanged();
  EXPECT_EQ(script.events, (std::vector<std::string>{"store 1303"}));
  EXPECT_EQ(window->GetCurrentTask(), 1303);
  EXPECT_EQ(Description(), "Tasks related to dynamics patterns.");
  EXPECT_FALSE(window->GetControls().popup1->IsVisible());

  // A task of a category without a handler hides every control too.
  Select(1101);
  window->OnTaskSelectionChanged();
  EXPECT_EQ(window->GetCurrentTask(), 1101);
  EXPECT_FALSE(window->GetControls().popup1->IsVisible());
  EXPECT_EQ(Description(), "Breaks a chord into a single-note sequence that spans the duration of the chord.");
}

// For each control id, the table gives whether OnCommand handles it and which handler call
// follows. 118 reaches HandleButton, the unhandled ids call nothing, and a null control is not
// handled.
TEST_F(MorvaneWindow, CommandsOfTheTaskControls) {
  Select(1003);
  window->OnTaskSelectionChanged();
  const struct {
    int16_t id;
    bool handled;
    std::vector<std::string> events;
  } cases[] = {
      {104, true, {"states 1003"}}, {110, true, {"states 1003"}}, {113, true, {"states 1003"}},
      {107, true, {"states 1003"}}, {108, true, {"states 1003"}}, {109, true, {"states 1003"}},
      {106, false, {}},             {111, false, {}},             {115, false, {}},
      {118, true, {"button 1003"}}, {163, false, {}},
  };
  for (const auto& c : cases) {
    script.events.clear();
    EXPECT_EQ(window->OnCommand(window->FindControl(c.id)), c.handled) << c.id;
    EXPECT_EQ(script.events, c.events) << c.id;
  }
  EXPECT_FALSE(window->OnCommand(nullptr));
}

// Closing saves the selected node's value, a folder's included, and 0 when nothing is selected.
// The tree is filled anew for each case.
TEST_F(MorvaneWindow, ClosingSavesTheSelectedNodeAndTheRespaceState) {
  const struct {
    int64_t selected;  // 0: nothing selected
    bool respace;
    int32_t saved;
  } cases[] = {{1201, false, 1201}, {5, true, 5}, {0, true, 0}};
  for (const auto& c : cases) {
    window->FillTaskTree();
    if (c.selected) Select(c.selected);
    window->OnTaskSelectionChanged();
    window->GetControls().respace->SetCheck(c.respace ? 1 : 0);
    window->CloseWindow();
    EXPECT_EQ(GetSettingInt(MorvaneSetting::Task), c.saved);
    EXPECT_EQ(GetSettingBool(MorvaneSetting::RespaceIfNecessary), c.respace);
    EXPECT_EQ(window->GetCurrentTask(), 0);
  }
}

// Builds a 296-byte category record: the id in the word at byte 0, the name's UTF-16 units from
// byte 2, and the flags at byte 294, which leaves room for (294 - 2) / 2 = 146 units.
RecordBytes Category(int16_t id, const std::u16string& name, uint16_t flags) {
  RecordBytes bytes(296, 0);
  SetRecordWord(bytes.data(), 0, static_cast<uint16_t>(id));
  for (size_t i = 0; i < name.size(); ++i) SetRecordWord(bytes.data(), 2 + 2 * i, name[i]);
  SetRecordWord(bytes.data(), 294, flags);
  return bytes;
}

TEST_F(MorvaneWindow, TheCategoryCheckTellsTheHandlerOnlyOfChanges) {
  // Two categories are stored, the second flagged 0x10, and the first tick reports a count of 1.
  testhost::PutRecord(Tag("SOMC"), {1}, Category(1, u"Dynamics", 0));
  testhost::PutRecord(Tag("SOMC"), {2}, Category(2, u"Hidden", 0x10));
  Select(1201);
  window->OnTaskSelectionChanged();
  script.events.clear();
  window->OnTimer(FCMorvaneWindow::kCategoryTimer);
  EXPECT_EQ(script.events, std::vector<std::string>{"categories 1 1201"}) << "the hidden category is left out";
  // A second tick with nothing changed, and a tick of another timer id, report nothing.
  window->OnTimer(FCMorvaneWindow::kCategoryTimer);
  window->OnTimer(2);
  EXPECT_EQ(script.events.size(), 1u) << "nothing changed";

  const struct {
    const char* change;
    int32_t item;
    RecordBytes record;
  } changes[] = {{"renamed", 1, Category(1, u"Dynamik", 0)},
                 {"renumbered", 1, Category(7, u"Dynamik", 0)},
                 {"added", 3, Category(3, u"Tempo", 0)}};
  for (const auto& change : changes) {
    script.events.clear();
    testhost::PutRecord(Tag("SOMC"), {change.item}, change.record);
    // Of the two ticks after each change, one with 0x10000 added to the timer id, exactly one
    // reports the change.
    window->OnTimer(0x10000 | FCMorvaneWindow::kCategoryTimer);
    window->OnTimer(FCMorvaneWindow::kCategoryTimer);
    EXPECT_EQ(script.events.size(), 1u) << change.change;
  }
}

// A category check would report the stored record, so the timer fired inside Execute must add no
// event, and the run still ends its block.
TEST_F(MorvaneWindow, NoCategoryCheckRunsWhileATaskRuns) {
  testhost::PutRecord(Tag("SOMC"), {1}, Category(1, u"Dynamics", 0));
  script.tickDuringRun = window.get();
  Select(1202);
  window->Apply();
  EXPECT_EQ(script.events, (std::vector<std::string>{"validate 1202", "store 1202", "execute 1202"}));
  EXPECT_EQ(testhost::EndedEditBlocks(), 1);
}

using Apply = MorvaneWindow;

// Apply works from the tree's selected node without OnTaskSelectionChanged. The block is named
// after the task, 1301 being "Articulations" under "Performance Notation".
TEST_F(Apply, ASuccessfulRunIsOneNamedEditBlockAndRedraws) {
  scorebuilder::PutMeasures(2);
  Select(1301);
  window->GetControls().respace->SetCheck(0);
  window->Apply();
  EXPECT_EQ(script.events, (std::vector<std::string>{"validate 1301", "store 1301", "execute 1301"}));
  EXPECT_EQ(testhost::EditBlockNames(), std::vector<std::string>{"Articulations"});
  EXPECT_EQ(testhost::EndedEditBlocks(), 1);
  EXPECT_EQ(testhost::OpenEditBlocks(), 0);
  EXPECT_EQ(testhost::CallsOf("FX_RedrawMusic").size(), 1u);
  EXPECT_FALSE(GetSettingBool(MorvaneSetting::RespaceIfNecessary)) << "the check box's state is stored";
  // The record that Execute wrote survives the ended block.
  EXPECT_TRUE(testhost::GetRecord(Tag("edIM"), {5, 0}).has_value());
  EXPECT_EQ(BeepCount(), 0);
  EXPECT_FALSE(window->IsTaskRunning());

  // The other "Articulations" opens a block of the same name.
  Select(1003);
  window->Apply();
  EXPECT_EQ(testhost::EditBlockNames(), (std::vector<std::string>{"Articulations", "Articulations"}));
}

TEST_F(Apply, AFailedRunLeavesTheDocumentAsItWasAndBeeps) {
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nstaff 1\n  m1: q C4  q D4  h E4\n"));
  const std::string before = testhost::WriteDocument();
  // Execute reports failure only after it has written its record.
  script.execute = false;
  Select(1002);
  window->Apply();
  EXPECT_EQ(testhost::WriteDocument(), before);
  EXPECT_EQ(testhost::CancelledEditBlocks(), 1);
  EXPECT_EQ(testhost::EndedEditBlocks(), 0);
  EXPECT_TRUE(testhost::CallsOf("FX_RedrawMusic").empty());
#ifndef _WIN32
  EXPECT_EQ(qvplatform::Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
#endif
}

// Each case is measured from the beep count before it, since beeps add up across the loop. A
// folder and an empty selection beep, while a task without a handler and a refusing Validate do
// not.
TEST_F(Apply, RunsThatStopBeforeTheEditBlock) {
  const struct {
    const char* what;
    int64_t selected;  // 0: nothing selected
    bool validate;
    std::vector<std::string> events;
    int beeps;
  } cases[] = {
      {"a folder", 1, true, {}, 1},
      {"no selection", 0, true, {}, 1},
      {"a task without a handler", 1101, true, {}, 0},
      {"a refusing Validate", 1403, false, {"validate 1403"}, 0},
  };
  for (const auto& c : cases) {
    window->FillTaskTree();
    if (c.selected) Select(c.selected);
    script.validate = c.validate;
    script.events.clear();
#ifndef _WIN32
    const int beeps = BeepCount();
#endif
    window->Apply();
    EXPECT_EQ(script.events, c.events) << c.what;
    EXPECT_TRUE(testhost::EditBlockNames().empty()) << c.what;
#ifndef _WIN32
    EXPECT_EQ(BeepCount() - beeps, c.beeps) << c.what;
#endif
  }
}

TEST_F(Apply, AHostThatRefusesTheBlockStillRunsTheTask) {
  testhost::SetRefuseEditBlocks(true);
  Select(1004);
  window->Apply();
  EXPECT_EQ(script.events.back(), "execute 1004");
  EXPECT_EQ(BeepCount(), 0);
}

class Respace : public MorvaneWindow {
 protected:
  // Eight measures and a part for each ID given.
  void PutScore(std::initializer_list<int16_t> parts) {
    scorebuilder::PutMeasures(8);
    for (int16_t part : parts) scorebuilder::PutPart(part);
  }
};

TEST_F(Respace, EveryLinkedPartIsRespacedOverTheSelectedMeasures) {
  PutScore({0, 1, 2});
  testhost::SetCurrentPart(1);
  testhost::Region selection;
  // Slot 1, measures 3 to 5, from position 512 to 1024, with part 1 current.
  selection.startSlot = 1, selection.endSlot = 1, selection.startMeasure = 3, selection.endMeasure = 5;
  selection.startPos = 512, selection.endPos = 1024;
  testhost::SetSelection(selection);
  script.respace = true;
  Select(1002);
  window->GetControls().respace->SetCheck(1);
  window->Apply();

  std::vector<int64_t> parts;
  std::vector<int64_t> commands;
  for (const testhost::Call& call : testhost::Calls()) {
    if (call.function == "FX_SetCurrentPartID") parts.push_back(call.args[0]);
    if (call.function == "FX_ExecuteMenuItem") commands.push_back(call.args[0]);
  }
  // One menu command per part, three in all.
  EXPECT_EQ(commands, (std::vector<int64_t>{12106, 12106, 12106}));
  // For each part, the window switches to it and then back to part 1: 0 then 1, 1 then 1, and 2
  // then 1.
  EXPECT_EQ(parts, (std::vector<int64_t>{0, 1, 1, 1, 2, 1}));
  EXPECT_EQ(testhost::CallsOf("FX_SetCurERegion").size(), 4u) << "one per part, then the selection again";
  EXPECT_EQ(testhost::CurrentPart(), 1);
  EXPECT_EQ(testhost::Selection(), std::optional<testhost::Region>(selection));
  EXPECT_EQ(testhost::EndedEditBlocks(), 1) << "inside the run's edit block";
}

// With the check off, Execute skips RespaceParts; with it on, the single part gets one command and
// part 0 stays current.
TEST_F(Respace, ASinglePartIsRespacedOnceAndTheSettingOffRespacesNothing) {
  PutScore({0});
  script.respace = true;
  Select(1001);
  window->GetControls().respace->SetCheck(0);
  window->Apply();
  EXPECT_TRUE(testhost::CallsOf("FX_ExecuteMenuItem").empty());

  window->GetControls().respace->SetCheck(1);
  window->Apply();
  EXPECT_EQ(testhost::CallsOf("FX_ExecuteMenuItem").size(), 1u);
  EXPECT_EQ(testhost::CurrentPart(), 0);
}

}  // namespace
