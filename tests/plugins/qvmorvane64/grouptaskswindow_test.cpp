// The chord and beamed-group tasks in the window: their controls and settings, and runs whose
// work the host will not store, which fail and leave the document exactly as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "documents.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcstring.h"
#include "fcctrltree.h"
#include "fcmorvanewindow.h"
#include "fcui.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "testhost/entries.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

// One 4/4 measure on staff 1, with slot 1 of measure 1 selected: a quarter-note chord, four
// eighths and a quarter rest, so 1 + 4 × 0.5 + 1 = 4 beats fill the bar.
constexpr char kScore[] = R"(measure 1 time 4/4 key C
select slots 1-1 m1-m1
staff 1
  m1: q [C4 E4 G4]  e E4  e C4  e G4  e D4  q r
)";

// Each test gets a window over a host with no dialog, its controls made and its task tree filled,
// with the respace box unchecked so that no Apply respaces.
class GroupTasksWindow : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
    window = std::make_unique<FCMorvaneWindow>(&ui);
    window->CreateWindowControls();
    window->FillTaskTree();
    window->GetControls().respace->SetCheck(0);
  }
  void TearDown() override {
    // The window is destroyed before the host it was made on is torn down.
    window.reset();
    HostTest::TearDown();
  }

  // Selecting a node calls no handler, so the change is passed on by hand. Leaving a task this way
  // stores its controls into the settings, which the control tests below rely on. A failed ASSERT
  // here ends only this helper.
  void Show(int64_t task) {
    FCCtrlTree* tree = window->GetControls().tree;
    ASSERT_TRUE(tree->SelectNode(tree->FindNodeByUserValue(task, nullptr)));
    window->OnTaskSelectionChanged();
  }
  // Runs the task as the user does: selected in the tree, then Apply.
  void Apply(int64_t task) {
    Show(task);
    window->Apply();
  }
  // Applies the task and expects it to change nothing: the document, its records and no edit
  // block ended.
  void ExpectNoChangeBy(int64_t task) {
    // Both snapshots are taken before the run. No ended edit block afterwards means the run
    // committed nothing.
    const std::string before = testhost::WriteDocument();
    const testhost::RecordSnapshot records = testhost::SnapshotRecords();
    Apply(task);
    EXPECT_EQ(testhost::WriteDocument(), before) << task;
    EXPECT_TRUE(testhost::SnapshotRecords() == records) << task;
    EXPECT_EQ(testhost::EndedEditBlocks(), 0) << task;
  }
  // What the window shows after the user changed a control.
  void Refresh() { window->RefreshControlStates(window->GetCurrentTask()); }
  // Reads a control's text as a std::string so it can be compared with literals.
  static std::string Text(FCControl* control) {
    FCString text;
    control->GetText(&text);
    return text.GetCStr();
  }

  // There is no host window, so the controls are made but no dialog opens.
  FCUI ui{nullptr};
  std::unique_ptr<FCMorvaneWindow> window;
};

TEST_F(GroupTasksWindow, ArticulationControlsFollowTheirOptionsAndStoreClampedValues) {
  // Placement 1 and digit 3 must come back in the controls, and keep off must disable the merge
  // box.
  SetSettingInt(MorvaneSetting::BeamedGroupsArticPlacement, 1);
  SetSettingInt(MorvaneSetting::BeamedGroupsArticStyleDigit, 3);
  SetSettingBool(MorvaneSetting::BeamedGroupsArticKeep, false);
  Show(1003);
  const FCMorvaneControls& c = window->GetControls();
  EXPECT_EQ(Text(c.label2), "Placement style:");
  EXPECT_EQ(Text(c.check2), "Merge if possible");
  EXPECT_EQ(c.popup2->GetSelectedItem(), 1);
  EXPECT_EQ(c.popup2->GetItemCount(), 10);
  EXPECT_EQ(c.edit1->GetInteger(), 3);
  EXPECT_TRUE(c.edit1->IsEnabled());
  EXPECT_FALSE(c.check2->IsEnabled()) << "merging needs the existing articulations kept";

  // Placement item 6 together with keeping the existing articulations reverses both enabled
  // states.
  c.popup2->SetSelectedItem(6);
  c.check1->SetCheck(1);
  Refresh();
  EXPECT_FALSE(c.edit1->IsEnabled()) << "\"Slurred Notes\" has no number";
  EXPECT_TRUE(c.check2->IsEnabled());

  // Each pair is a typed digit and the value expected to be stored. 0 becomes 1 and 11 becomes 10,
  // so the value is held within 1 to 10, while 7 passes unchanged. Moving to 1004 stores the
  // articulation controls, and moving back lets the next pair be typed into them.
  for (const auto& typed : {std::pair<int32_t, int32_t>{0, 1}, {11, 10}, {7, 7}}) {
    c.edit1->SetInteger(typed.first);
    c.popup1->SetSelectedItem(-1);
    Show(1004);
    EXPECT_EQ(GetSettingInt(MorvaneSetting::BeamedGroupsArticStyleDigit), typed.second) << typed.first;
    EXPECT_EQ(GetSettingInt(MorvaneSetting::BeamedGroupsArticType), 0) << "no row: row 0's value";
    EXPECT_EQ(GetSettingInt(MorvaneSetting::BeamedGroupsArticPlacement), 6);
    EXPECT_TRUE(GetSettingBool(MorvaneSetting::BeamedGroupsArticKeep));
    Show(1003);
  }
}

// With slur style 0 the digit edit is off. Style 4 with shape 1 turns it on, and a typed 1 is
// expected back as 2. Moving to 1005 stores the slur controls, and the same check boxes then carry
// the chord symbol task's labels.
TEST_F(GroupTasksWindow, SlurControlsFollowTheirStyleAndStoreClampedValues) {
  SetSettingInt(MorvaneSetting::BeamedGroupsSlurStyle, 0);
  Show(1004);
  const FCMorvaneControls& c = window->GetControls();
  EXPECT_EQ(Text(c.label1), "Slur placement style:");
  EXPECT_EQ(c.popup1->GetItemCount(), 9);
  EXPECT_FALSE(c.edit1->IsEnabled()) << "\"Full\" has no number";
  c.popup1->SetSelectedItem(4);
  c.popup2->SetSelectedItem(1);
  Refresh();
  EXPECT_TRUE(c.edit1->IsEnabled());
  c.edit1->SetInteger(1);
  Show(1005);
  EXPECT_EQ(GetSettingInt(MorvaneSetting::BeamedGroupsSlurStyle), 4);
  EXPECT_EQ(GetSettingInt(MorvaneSetting::BeamedGroupsSlurStyleDigit), 2);
  EXPECT_EQ(GetSettingInt(MorvaneSetting::BeamedGroupsSlurShape), 1);
  EXPECT_EQ(Text(c.check1), "Replace existing chords");
  EXPECT_EQ(Text(c.check2), "Display alternate bass");
}

using RefusedSaves = GroupTasksWindow;

// Each task runs on a fresh load of kScore with the cell locked, so no task starts from anything
// an earlier one left behind.
TEST_F(RefusedSaves, ALockedCellKeepsItsMusic) {
  // Every task that changes entries or what hangs on them.
  for (const int64_t task : {1101, 1001, 1002, 1003, 1004, 1005, 1301, 1303, 1402}) {
    ASSERT_TRUE(DocumentLoads(kScore));
    testhost::SetCellLocked(1, 1, 0, true);
    ExpectNoChangeBy(task);
  }
}

TEST_F(RefusedSaves, AHiddenLayerKeepsItsMusic) {
  // The music of kScore in layer 2, which the host hides; long notes for the swells.
  const char* const hidden = R"(measure 1 time 4/4 key C
measure 2
layers 4 hidden 2
select slots 1-1 m1-m2
staff 1
  m1 L2: q [C4 E4 G4]  e E4  e C4  e G4  e D4  q r
  m2 L2: w [C4 E4]
)";
  // Nothing is locked here, so the host hiding layer 2 must be enough to stop every task.
  for (const int64_t task : {1001, 1002, 1003, 1004, 1005, 1101, 1203, 1301, 1303, 1402}) {
    ASSERT_TRUE(DocumentLoads(hidden));
    ExpectNoChangeBy(task);
  }
}

// Each case pairs a task with the tag of a record the host refuses to create. The run must cancel
// its one edit block and leave the document as it was written before.
TEST_F(RefusedSaves, ARefusedRecordCancelsTheRun) {
  const struct {
    int64_t task;
    uint32_t tag;
  } cases[] = {{1101, 0x45035450}, {1005, 0x53444368}};
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(kScore));
    const std::string before = testhost::WriteDocument();
    // The broken quarter needs its triplet record; the chord symbol its own record.
    testhost::RefuseRecordCall(testhost::RecordCall::kCreate, c.tag);
    Apply(c.task);
    EXPECT_EQ(testhost::WriteDocument(), before) << c.task;
    EXPECT_EQ(testhost::CancelledEditBlocks(), 1) << c.task;
    // Resetting the host and rebinding clears the refusal and the counters, which is why every
    // case can expect exactly one cancelled block.
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
  }
}

// kMarked already has one articulation and one slur, so the cases that delete or merge have
// something to act on.
TEST_F(RefusedSaves, AnArticulationOrSlurTheHostRefusesCancelsTheRun) {
  constexpr char kMarked[] = R"(measure 1 time 4/4 key C
select slots 1-1 m1-m1
articulation 1 '.'
staff 1
  m1: q [C4 E4 G4]  e E4 art='.'  e C4  e G4  e D4  q r
slur s1m1.2 s1m1.5
)";
  using testhost::RecordCall;
  // A zero tag marks the cases refused through frame saves rather than through one record call.
  constexpr uint32_t kFrames = 0;
  const struct {
    const char* what;
    int64_t task;
    RecordCall call;
    uint32_t tag;  // kFrames: the cell's frames
    int32_t type;
    bool keep;
  } cases[] = {
      {"a new definition", 1003, RecordCall::kCreate, 0x4F044958, 2, false},
      {"a new articulation", 1003, RecordCall::kCreate, 0x6564494D, 2, false},
      {"an articulation deleted", 1003, RecordCall::kDelete, 0x6564494D, 2, false},
      {"an articulation merged", 1003, RecordCall::kSave, 0x6564494D, 2, true},
      {"the frames", 1003, RecordCall::kSave, kFrames, 0, true},
      {"a new slur", 1004, RecordCall::kCreate, 0x4F085378, 0, false},
      {"a slur's measure mark", 1004, RecordCall::kCreate, 0x6F744D78, 0, false},
      {"a slur's entry mark", 1004, RecordCall::kCreate, 0x65644578, 0, false},
      {"a slur deleted", 1004, RecordCall::kDelete, 0x4F085378, 0, false},
      {"the frames", 1004, RecordCall::kSave, kFrames, 0, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(kMarked)) << c.what;
    const std::string before = testhost::WriteDocument();
    Show(c.task);
    // Only the articulation task has its type and keep controls set here, with merging always on.
    // The slur task runs with the defaults from InitSettings.
    if (c.task == 1003) {
      const FCMorvaneControls& controls = window->GetControls();
      controls.popup1->SetSelectedItem(c.type);
      controls.check1->SetCheck(c.keep ? 1 : 0);
      controls.check2->SetCheck(1);
    }
    // Frame saves have a refusal switch of their own, which is turned off by hand after the run.
    if (c.tag == kFrames) {
      testhost::SetRefuseFrameSaves(true);
    } else {
      testhost::RefuseRecordCall(c.call, c.tag);
    }
    window->Apply();
    EXPECT_EQ(testhost::WriteDocument(), before) << c.task << " " << c.what;
    EXPECT_EQ(testhost::CancelledEditBlocks(), 1) << c.task << " " << c.what;
    testhost::SetRefuseFrameSaves(false);
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
  }
}

}  // namespace
