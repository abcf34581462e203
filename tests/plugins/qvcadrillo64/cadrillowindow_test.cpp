// The task window without a dialog: the tree, the option panel a handler places, the example,
// closing, and Apply with its checks, its edit block, the redraw and the beep.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "beeps.h"
#include "cadrillosettings.h"
#include "fccadrillowindow.h"
#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcctrltree.h"
#include "fcmusicregion.h"
#include "fcrespace.h"
#include "fcui.h"
#include "hostfixture.h"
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
  // Returned by the test handler's Validate.
  bool validate = true;
  // Returned by Execute; false makes the run fail.
  bool execute = true;
  // Returned by the window's pre-check, ConfirmMeterConversion.
  bool preCheck = true;
  // Every call the handlers and the window log, as "name task", in the order made.
  std::vector<std::string> events;
};
// Points at the running fixture's script from SetUp until TearDown; the window creates its
// handlers itself, and this is their only way to reach the script, so Log needs it set.
Script* gScript = nullptr;

void Log(const std::string& what, int32_t task) { gScript->events.push_back(what + " " + std::to_string(task)); }

class TestHandler : public FCMeterTaskBlockHandler {
 public:
  using FCMeterTaskBlockHandler::FCMeterTaskBlockHandler;

  // Changes a record and, as a merge does, shrinks the selection to its first measure.
  bool Execute() override {
    Log("execute", GetTaskID());
    // A record write that a cancelled edit block must take back; the tests look for it under the
    // same tag and key afterwards.
    testhost::PutRecord(Tag("edIM"), {5, 0}, RecordBytes(4, 7));
    if (std::optional<testhost::Region> selection = testhost::Selection()) {
      // Ending the selection at its first measure lets the tests tell whether Apply restores the
      // original: it ends at measure 1 if kept, at 2 if put back.
      selection->endMeasure = selection->startMeasure;
      testhost::SetSelection(selection);
    }
    return gScript->execute;
  }
  // Every task shows popup 104 and check box 106, nothing else.
  void RegisterControls(FCTaskControlInfos* infos) override {
    // The popup goes on the first row and the check box on the next, through kNextRow; no other
    // generic control is registered, so popup110 stays hidden.
    infos->AddInfo(mControls.popup104, 0, 50, 0);
    infos->AddInfo(mControls.check106, 0, 50, FCTaskControlInfo::kNextRow);
  }
  void SetupControls() override { Log("setup", GetTaskID()); }
  void StoreControls() override { Log("store", GetTaskID()); }
  bool Validate() override {
    Log("validate", GetTaskID());
    return gScript->validate;
  }
  // Always disables the check box, so a visible but disabled check106 shows the window called this
  // after placing the panel.
  void UpdateControlStates() override { mControls.check106->SetEnabled(false); }
};

// Handlers for every group but 6, which has none yet.
class TestWindow : public FCCadrilloWindow {
 public:
  using FCCadrilloWindow::FCCadrilloWindow;

 protected:
  FCMeterTaskBlockHandler* NewGroupHandler(int32_t group, int32_t taskId) override {
    // Null for group 6 leaves tasks 1501 to 1503 without a panel, and Apply then stops with no
    // beep and no edit block.
    if (group == 6) return nullptr;
    return new TestHandler(taskId, GetUI(), GetControls().generic);
  }
  // The runs show Apply asking this only for tasks of groups 1 and 2, after Validate and
  // StoreControls and before Execute.
  bool ConfirmMeterConversion(const FCTaskRow& task) override {
    Log("precheck", task.id);
    return gScript->preCheck;
  }
};

class CadrilloWindow : public HostTest {
 protected:
  // The order matters: the settings are reset first so the saved task and respace flag are the
  // defaults; the score holds four measures in parts 0 and 1; gScript is set before the window can
  // make a handler; and FillTaskTree fills the tree control that CreateWindowControls made.
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
#ifndef _WIN32
    qvplatform::ClearBeeps();
    qvplatform::ClearMessageBoxes();
#endif
    scorebuilder::PutMeasures(4);
    scorebuilder::PutPart(0);
    scorebuilder::PutPart(1);
    gScript = &script;
    window = std::make_unique<TestWindow>(&ui);
    window->CreateWindowControls();
    window->FillTaskTree();
  }
  void TearDown() override {
    // The window goes first, while gScript still points at this script; InitSettings then undoes
    // whatever CloseWindow or Apply stored in the global options.
    window.reset();
    gScript = nullptr;
    InitSettings();
    HostTest::TearDown();
  }

  const FCCadrilloControls& C() { return window->GetControls(); }
  FCCtrlTree* Tree() { return C().tree; }
  // Selects the node with that user value and sends the command a click would; a failed ASSERT
  // here ends only this helper.
  void Select(int64_t value) {
    ASSERT_TRUE(Tree()->SelectNode(Tree()->FindNodeByUserValue(value, nullptr)));
    window->OnCommand(Tree());
  }
  static std::string Text(FCControl* control) {
    FCString text;
    control->GetText(&text);
    return text.GetCStr();
  }
  // Slot 1 at both ends, over measures first to last; the default positions 0 and 0x7FFFFFFF, the
  // largest int32, count as whole measures, while a start of 512 makes a partial selection.
  void SelectMeasures(int16_t first, int16_t last, int32_t startPos = 0, int32_t endPos = 0x7FFFFFFF) {
    testhost::Region region;
    region.startSlot = 1, region.endSlot = 1, region.startMeasure = first, region.endMeasure = last;
    region.startPos = startPos, region.endPos = endPos;
    testhost::SetSelection(region);
  }

  FCUI ui{nullptr};
  Script script;
  std::unique_ptr<TestWindow> window;
};

TEST_F(CadrilloWindow, TheTreeHoldsTheSixGroupsWithTheirTasks) {
  FCTreeNode* root = Tree()->GetRoot();
  std::vector<std::string> tree;
  for (int32_t i = 0; i < root->GetCount(); ++i) {
    FCTreeNode* group = root->GetChildAt(i);
    // Each group becomes "text =user value:" followed by its tasks' user values; the nth task of
    // group g is 1000 + 100 × (g − 1) + n, so group 4 holds 1301 to 1305.
    std::string line = group->GetText()->GetCStr() + std::string(" =") + std::to_string(group->GetUserValue()) + ":";
    for (int32_t j = 0; j < group->GetCount(); ++j) line += " " + std::to_string(group->GetChildAt(j)->GetUserValue());
    tree.push_back(line);
  }
  EXPECT_EQ(tree, (std::vector<std::string>{
                      "Relative Meter Change =1: 1001 1002",
                      "Compound Meter =2: 1101 1102 1103 1104",
                      "Transform to Contents =3: 1201 1202 1203 1204 1205",
                      "Rhythm Transformation =4: 1301 1302 1303 1304 1305",
                      "Measure Groups =5: 1401 1402 1403",
                      "Tuplets =6: 1501 1502 1503",
                  }));
  // The trailing blank is part of the task's text and reappears in the edit block name.
  EXPECT_STREQ(root->GetChildAt(0)->GetChildAt(1)->GetText()->GetCStr(), "Half Meter ");
}

TEST_F(CadrilloWindow, FirstOpenWithNoSavedTaskSelectsNothingAndDisablesApply) {
  SelectMeasures(1, 2);
  // After InitSettings the saved task is 0, so OnInit selects no node even with measures selected;
  // the respace box follows the default respaceIfNecessary of 1.
  window->OnInit();
  EXPECT_EQ(Tree()->GetSelectedNode(), nullptr);
  EXPECT_EQ(Text(C().description), "");
  EXPECT_FALSE(C().apply->IsEnabled());
  EXPECT_FALSE(C().generic.popup104->IsVisible());
  EXPECT_FALSE(C().generic.check106->IsVisible());
  EXPECT_FALSE(C().exampleLabel->IsVisible());
  EXPECT_EQ(C().respace->GetCheck(), 1);
}

TEST_F(CadrilloWindow, ATaskShowsItsTextsAndControlsAFolderHidesThem) {
  SelectMeasures(1, 2);
  // Task 1303 carries an example text, so both statics show; the handler's panel appears, and
  // Apply is enabled because measures are selected.
  Select(1303);
  EXPECT_EQ(Text(C().example), "2 eights --> dotted 8th+16th");
  EXPECT_TRUE(C().exampleLabel->IsVisible());
  EXPECT_TRUE(C().example->IsVisible());
  EXPECT_TRUE(C().generic.popup104->IsVisible());
  EXPECT_TRUE(C().generic.check106->IsVisible());
  EXPECT_FALSE(C().generic.check106->IsEnabled()) << "the handler's control states";
  EXPECT_FALSE(C().generic.popup110->IsVisible());
  EXPECT_TRUE(C().apply->IsEnabled());
  EXPECT_EQ(window->GetShownTask(), 1303);

  // A task with an empty example hides both statics; the task shown before is stored first.
  script.events.clear();
  Select(1305);
  // Leaving a task stores its controls before the next task is set up.
  EXPECT_EQ(script.events, (std::vector<std::string>{"store 1303", "setup 1305"}));
  EXPECT_FALSE(C().exampleLabel->IsVisible());
  EXPECT_FALSE(C().example->IsVisible());

  // A folder: its description, no panel, no Apply, and the shown task is kept for the next store.
  Select(5);
  EXPECT_EQ(Text(C().description), "Tasks for regrouping measures.");
  EXPECT_FALSE(C().generic.popup104->IsVisible());
  EXPECT_FALSE(C().apply->IsEnabled());
  EXPECT_EQ(window->GetShownTask(), 1305);
  window->OnActivate(true);
  EXPECT_TRUE(C().apply->IsEnabled()) << "activation reads the selection again";
  script.events.clear();
  Select(1501);
  // The task stored is 1305, the one kept through the folder, not the folder itself.
  EXPECT_EQ(script.events, std::vector<std::string>{"store 1305"});
  EXPECT_FALSE(C().generic.popup104->IsVisible()) << "a group without a handler shows no panel";
  EXPECT_EQ(Text(C().description), "Merges multiple adjacent tuplets of the same kind into one large tuplet.");
}

TEST_F(CadrilloWindow, ClosingStoresTheSelectedTaskAndTheRespaceChoice) {
  Select(1202);
  C().respace->SetCheck(0);
  script.events.clear();
  // Closing stores the shown task's controls, saves the selected node's task and the respace box
  // into gCadrilloOptions, and clears the shown task.
  window->CloseWindow();
  EXPECT_EQ(gCadrilloOptions.task, 1202);
  EXPECT_FALSE(gCadrilloOptions.respaceIfNecessary);
  EXPECT_EQ(script.events, std::vector<std::string>{"store 1202"});
  EXPECT_EQ(window->GetShownTask(), 0);

  Select(3);
  window->CloseWindow();
  EXPECT_EQ(gCadrilloOptions.task, 0) << "a folder is no task";
}

using Apply = CadrilloWindow;

TEST_F(Apply, ASuccessfulRunIsOneNamedEditBlockAndRedraws) {
  SelectMeasures(1, 2);
  Select(1002);
  C().respace->SetCheck(0);
  script.events.clear();
  // A run goes Validate, StoreControls, the pre-check for a group 1 task, then Execute, all inside
  // one edit block named with the task's tree text; the unchecked respace box is saved as well.
  window->Apply();
  EXPECT_EQ(script.events,
            (std::vector<std::string>{"validate 1002", "store 1002", "precheck 1002", "execute 1002"}));
  EXPECT_EQ(testhost::EditBlockNames(), std::vector<std::string>{"Half Meter "});
  EXPECT_EQ(testhost::EndedEditBlocks(), 1);
  EXPECT_FALSE(gCadrilloOptions.respaceIfNecessary);
  EXPECT_EQ(BeepCount(), 0);

  // Outside groups 1 and 2 there is no pre-check.
  script.events.clear();
  // Switching to 1401 stores 1002 and sets up 1401; being a group 5 task, it skips the pre-check.
  Select(1401);
  window->Apply();
  EXPECT_EQ(script.events, (std::vector<std::string>{"store 1002", "setup 1401", "validate 1401", "store 1401",
                                                     "execute 1401"}));
}

TEST_F(Apply, AFailedRunIsCancelledAndBeeps) {
  SelectMeasures(1, 2);
  script.execute = false;
  Select(1301);
  // Execute returns false: the cancelled edit block takes back the record write, the selection
  // returns to measures 1 to 2, nothing is redrawn, and an exclamation beep is recorded where
  // qvplatform keeps beeps.
  window->Apply();
  EXPECT_EQ(testhost::CancelledEditBlocks(), 1);
  EXPECT_FALSE(testhost::GetRecord(Tag("edIM"), {5, 0}).has_value());
  EXPECT_EQ(testhost::Selection()->endMeasure, 2) << "the selection the run started with";
  EXPECT_TRUE(testhost::CallsOf("FX_RedrawMusic").empty());
#ifndef _WIN32
  EXPECT_EQ(qvplatform::Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
#endif
}

TEST_F(Apply, WithoutAnEditBlockTheTaskStillRunsAndAFailurePutsTheSelectionBack) {
  // Selected once only: the window keeps its tree selection through each testhost::Reset, which
  // clears the score, so the loop rebuilds four measures and part 0 each time.
  Select(1301);
  for (const bool succeeds : {true, false}) {
    testhost::Reset();
    scorebuilder::PutMeasures(4);
    scorebuilder::PutPart(0);
    SelectMeasures(1, 2);
    // With edit blocks refused the task still runs and its record write stays; a success redraws
    // once and keeps the shortened selection, while a failure skips the redraw and restores
    // measures 1 to 2.
    testhost::SetRefuseEditBlocks(true);
    script.execute = succeeds;
    script.events.clear();
    window->Apply();
    const char* what = succeeds ? "success" : "failure";
    EXPECT_EQ(script.events.back(), "execute 1301") << what;
    EXPECT_TRUE(testhost::GetRecord(Tag("edIM"), {5, 0}).has_value()) << what << ": nothing can take the change back";
    EXPECT_EQ(testhost::CallsOf("FX_RedrawMusic").size(), succeeds ? 1u : 0u) << what;
    EXPECT_EQ(testhost::Selection()->endMeasure, succeeds ? 1 : 2) << what;
  }
}

TEST_F(Apply, RunsThatStopBeforeTheEditBlock) {
  const struct {
    const char* what;
    int64_t selected;  // 0: nothing selected
    int16_t part;
    int32_t startPos;
    bool validate;
    bool preCheck;
    std::vector<std::string> events;
    int beeps;
    const char* caption;  // the error box, or null
  } cases[] = {
      {"a folder", 2, 0, 0, true, true, {}, 1, nullptr},
      {"no selection", 0, 0, 0, true, true, {}, 1, nullptr},
      {"a group without a handler", 1502, 0, 0, true, true, {}, 0, nullptr},
      {"a score-view task in a part", 1201, 1, 0, true, true, {}, 0, "Parts View Error"},
      {"a full-measure task on part of a measure", 1201, 0, 512, true, true, {}, 0,
       "Partial Measure Selection Error"},
      {"a refusing Validate", 1403, 0, 0, false, true, {"validate 1403"}, 0, nullptr},
      {"a refusing pre-check", 1101, 0, 0, true, false, {"validate 1101", "store 1101", "precheck 1101"}, 0, nullptr},
  };
  for (const auto& c : cases) {
    // Each case refills the tree, so a case that selects nothing starts with no node selected,
    // then sets the part, a selection over measures 1 to 2 and the script's answers.
    window->FillTaskTree();
    testhost::SetCurrentPart(c.part);
    SelectMeasures(1, 2, c.startPos);
    if (c.selected) Select(c.selected);
    script.validate = c.validate;
    script.preCheck = c.preCheck;
    script.events.clear();
#ifndef _WIN32
    // BeepCount keeps counting across cases, so beeps are compared as a difference; message boxes
    // are cleared per case so only this run's box is seen.
    const int beeps = BeepCount();
    qvplatform::ClearMessageBoxes();
#endif
    // A folder or an empty selection stops with a beep; the view checks show a box with its
    // caption instead; a refusing Validate stops before StoreControls, and a refusing pre-check
    // after it; none of them opens an edit block.
    window->Apply();
    EXPECT_EQ(script.events, c.events) << c.what;
    EXPECT_TRUE(testhost::EditBlockNames().empty()) << c.what;
#ifndef _WIN32
    EXPECT_EQ(BeepCount() - beeps, c.beeps) << c.what;
    ASSERT_EQ(qvplatform::MessageBoxes().size(), c.caption ? 1u : 0u) << c.what;
    if (c.caption) {
      const std::u16string& caption = qvplatform::MessageBoxes()[0].caption;
      EXPECT_EQ(std::string(caption.begin(), caption.end()), c.caption) << c.what;
    }
#endif
  }
}

TEST_F(Apply, TasksThatNeedNeitherScoreViewNorWholeMeasuresRun) {
  // 1205 runs in a part; 1305 runs on part of a measure; an empty selection passes the check.
  const struct {
    int64_t task;
    int16_t part;
    int32_t startPos;
    int16_t measures;
  } cases[] = {{1205, 1, 0, 1}, {1305, 0, 512, 1}, {1201, 0, 512, 0}};
  for (const auto& c : cases) {
    testhost::SetCurrentPart(c.part);
    SelectMeasures(c.measures, c.measures, c.startPos);
    Select(c.task);
    script.events.clear();
    window->Apply();
    // Each run must reach Execute, although the same part or position stops a task such as 1201
    // with an error box.
    EXPECT_EQ(script.events.back(), "execute " + std::to_string(c.task)) << c.task;
  }
}

class Respace : public HostTest {};

TEST_F(Respace, OnePartOrEveryPartOverTheSelectionOrTheGivenMeasures) {
  // Eight measures in three parts, part 1 in view, and measures 3 to 5 selected from position 512
  // to 1024.
  scorebuilder::PutMeasures(8);
  for (int16_t part : {0, 1, 2}) scorebuilder::PutPart(part);
  testhost::SetCurrentPart(1);
  testhost::Region selection;
  selection.startSlot = 1, selection.endSlot = 1, selection.startMeasure = 3, selection.endMeasure = 5;
  selection.startPos = 512, selection.endPos = 1024;
  testhost::SetSelection(selection);

  FCMusicRegion measures;
  measures.SetStartMeasure(6);
  measures.SetEndMeasure(7);
  // Given false and a region, one respace command runs for the part in view, and the selection
  // moves onto measures 6 to 7.
  RespaceRegion(false, &measures);
  EXPECT_EQ(testhost::CallsOf("FX_ExecuteMenuItem").size(), 1u);
  EXPECT_TRUE(testhost::CallsOf("FX_SetCurrentPartID").empty()) << "the part in view only";
  testhost::Region after = selection;
  after.startMeasure = 6, after.endMeasure = 7;
  EXPECT_EQ(testhost::Selection(), std::optional<testhost::Region>(after))
      << "the selection keeps its staves and positions over the given measures";

  // Given true and no region, one command runs per part, three more in all, over the current
  // selection, and part 1 is back in view afterwards.
  RespaceRegion(true, nullptr);
  EXPECT_EQ(testhost::CallsOf("FX_ExecuteMenuItem").size(), 4u);
  EXPECT_EQ(testhost::CurrentPart(), 1);
}

}  // namespace
