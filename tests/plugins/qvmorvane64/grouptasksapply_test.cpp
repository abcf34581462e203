// The chord and beamed-group tasks run from the window when the host will not store their
// work: each run fails and leaves the document exactly as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "documents.h"
#include "fcctrlcheckbox.h"
#include "fcctrltree.h"
#include "fcmorvanewindow.h"
#include "fcui.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "testhost/entries.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

constexpr char kScore[] = R"(measure 1 time 4/4 key C
select slots 1-1 m1-m1
staff 1
  m1: q [C4 E4 G4]  e E4  e C4  e G4  e D4  q r
)";

class RefusedSaves : public HostTest {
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
    window.reset();
    HostTest::TearDown();
  }

  // Runs the task as the user does: selected in the tree, then Apply.
  void Apply(int64_t task) {
    FCCtrlTree* tree = window->GetControls().tree;
    ASSERT_TRUE(tree->SelectNode(tree->FindNodeByUserValue(task, nullptr)));
    window->OnTaskSelectionChanged();
    window->Apply();
  }

  FCUI ui{nullptr};
  std::unique_ptr<FCMorvaneWindow> window;
};

TEST_F(RefusedSaves, ALockedCellKeepsItsMusic) {
  for (const int64_t task : {1101, 1001, 1002, 1005}) {
    ASSERT_TRUE(DocumentLoads(kScore));
    const std::string before = testhost::WriteDocument();
    testhost::SetCellLocked(1, 1, 0, true);
    Apply(task);
    EXPECT_EQ(testhost::WriteDocument(), before) << task;
    EXPECT_EQ(testhost::EndedEditBlocks(), 0) << task;
    testhost::SetCellLocked(1, 1, 0, false);
  }
}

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
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
  }
}

}  // namespace
