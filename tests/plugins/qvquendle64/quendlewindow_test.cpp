// The staff-set panel without a dialog: the list's rows, the controls each selection enables,
// the timer that follows the document, and the saved position.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "documents.h"
#include "fcctrlstaffsetdatalist.h"
#include "fcquendlewindow.h"
#include "fcui.h"
#include "hostfixture.h"
#include "settingsfolder.h"
#include "testhost/menus.h"
#include "testhost/records.h"
#include "testhost/score.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

using quendle::FCQuendleWindow;

// Set 1 named, of two named staves; set 2 unnamed, of one staff without a name; set 8 of one.
constexpr const char* kPanelScore = R"(measure 1 time 4/4

part 0 staves 1 2@-288 3@-576 4@-864 5@-1152

category 1 "Dynamics"
category 2 "QV Plug-in Data" custom

textexpression 1 "x" category=2 description="QV Quendle 1:Winds"

textblock 10 "Flute"
textblock 11 "Oboe"

staff 2 +30=10
staff 3 +30=11

staffset 1 staves 2 3@-288
staffset 2 staves 5
staffset 8 staves 1
)";

class QuendlePanel : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(kPanelScore));
    window = std::make_unique<FCQuendleWindow>(&ui);
    window->CreateWindowControls();
    window->FillStaffSetList();
  }

  std::string Row(int32_t row) {
    FCDataListRow* cells = window->GetStaffSetList()->GetRow(row);
    std::string text;
    for (int32_t i = 0; cells && i < cells->GetCount(); ++i) text += (i ? "|" : "") + std::string(cells->GetItemAt(i)->GetCStr());
    return text;
  }

  // The ids of the enabled controls, Close left out.
  std::string Enabled() {
    std::string ids;
    for (int32_t id : {1, 102, 103, 104, 105, 106, 107, 108, 109}) {
      if (window->FindControl(id)->IsEnabled()) ids += (ids.empty() ? "" : " ") + std::to_string(id);
    }
    return ids;
  }

  std::string NameField() {
    FCString text;
    window->FindControl(102)->GetText(&text);
    return text.GetCStr();
  }

  FCUI ui{nullptr};
  std::unique_ptr<FCQuendleWindow> window;
};

TEST_F(QuendlePanel, RowsShowEachSetsNumberNameCountAndEndStaves) {
  const std::vector<std::string> rows = {
      "-|All Staves|5||",          "1|Winds|2|Flute|Oboe",      "2|(No Name)|1|Staff #5|Staff #5",
      "3|-|-|-|-",                 "4|-|-|-|-",                 "5|-|-|-|-",
      "6|-|-|-|-",                 "7|-|-|-|-",                 "8|(No Name)|1|Staff #1|Staff #1",
  };
  ASSERT_EQ(window->GetStaffSetList()->GetRowCount(), 9);
  for (int32_t row = 0; row < 9; ++row) EXPECT_EQ(Row(row), rows[row]) << "row " << row;
}

TEST_F(QuendlePanel, TheSelectedRowDecidesTheControlsAndTheName) {
  const struct {
    int32_t row;
    bool region;
    const char* enabled;
    const char* name;
  } cases[] = {
      {-1, true, "", "typed"},
      {0, true, "1", "typed"},
      {1, true, "1 102 103 104 105 106 108 109", "Winds"},
      {1, false, "1 102 103 108 109", "Winds"},
      {2, true, "1 102 103 104 105 106 107 108 109", ""},
      {3, true, "102 104", ""},
      {3, false, "102", ""},
      {8, true, "1 102 103 104 105 106 107 109", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + (c.region ? " with a selection" : ""));
    testhost::SetSelection(c.region ? std::optional(testhost::Region{0, 1, 1, 0, 0, 1, 1, 0x7FFFFFFF}) : std::nullopt);
    const FCString typed("typed");
    window->FindControl(102)->SetText(&typed);
    window->UpdateButtonStates(c.row);
    EXPECT_EQ(Enabled(), c.enabled);
    EXPECT_EQ(NameField(), c.name);
  }
}

// A double-click on a row switches as Switch To does: the two preparing commands, then the row's.
TEST_F(QuendlePanel, ADoubleClickSwitchesToTheRowsSet) {
  window->GetStaffSetList()->SelectRow(2);
  window->GetStaffSetList()->OnDoubleClick();
  window->GetStaffSetList()->SelectRow(3);
  window->GetStaffSetList()->OnDoubleClick();
  EXPECT_EQ(testhost::MenuCommands(), (std::vector<int32_t>{10602, 35622, 10613}));
}

// Every tick compares the staff counts; every fifth also the document, so a switch to a document
// whose counts are the same shows on the fifth.
TEST_F(QuendlePanel, TheTimerFollowsStaffCountsAndTheDocument) {
  testhost::PutRecord(testhost::Tag("SOIu"), {0x10000 - 33, 0}, testhost::RecordBytes(24, 0));
  window->OnTimer(FCQuendleWindow::kTimerID);
  EXPECT_EQ(Row(4), "4|(No Name)|1|Staff #0|Staff #0");

  testhost::SetCurrentDocument(2);
  ASSERT_TRUE(DocumentLoads(std::string(kPanelScore) + "staffset 4 staves 0\n" +
                            "textexpression 2 \"x\" category=2 description=\"QV Quendle 2:Horns\"\n"));
  for (int tick = 2; tick <= 4; ++tick) window->OnTimer(FCQuendleWindow::kTimerID);
  EXPECT_EQ(Row(2), "2|(No Name)|1|Staff #5|Staff #5");
  window->OnTimer(FCQuendleWindow::kTimerID);
  EXPECT_EQ(Row(2), "2|Horns|1|Staff #5|Staff #5");
  EXPECT_EQ(window->GetPanelDocument().GetID(), 2);
}

#ifndef _WIN32
// The box that says the data category is missing comes up inside the operation's edit block:
// a tick then reads nothing, so the set created and undone is never shown.
TEST_F(QuendlePanel, TheTimerWaitsWhileAnOperationRuns) {
  std::string withoutCategory = kPanelScore;
  withoutCategory.erase(withoutCategory.find("category 2"), withoutCategory.find("textexpression") - withoutCategory.find("category 2"));
  ASSERT_TRUE(DocumentLoads(withoutCategory));
  window->FillStaffSetList();
  testhost::SetSelection(testhost::Region{0, 3, 1, 0, 0, 4, 1, 0x7FFFFFFF});
  window->GetStaffSetList()->SelectRow(5);
  const FCString name("Strings");
  window->FindControl(102)->SetText(&name);
  int ticks = 0;
  qvplatform::SetMessageBoxHandler([&](const qvplatform::MessageBoxCall& box) {
    for (int i = 0; i < 5; ++i, ++ticks) window->OnTimer(FCQuendleWindow::kTimerID);
    return box.caption == u"Category doesn't exist" ? IDOK : 0;
  });
  window->CreateSet();
  qvplatform::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(Row(5), "5|-|-|-|-");
  EXPECT_EQ(window->GetStaffSetList()->GetRow(5)->GetUserValue1(), 0);
  EXPECT_TRUE(window->StaffCountsUnchanged());
}
#endif

// The position is written key by key, -1 when none was recorded, and -1, -1 reads as none.
TEST_F(QuendlePanel, ThePositionIsSavedKeyByKeyAndMinusOneIsNone) {
  settingsfolder::Write(u"qvpluginprefs.txt", "OTHER=1\nqvquendp_windowx=5\n");
  window->SaveSettings();
  std::string written = settingsfolder::Read(u"qvpluginprefs.txt");
  written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
  EXPECT_EQ(written, "OTHER=1\nqvquendp_windowx=-1\nQVQUENDP_WINDOWY=-1\n");
  EXPECT_FALSE(FCQuendleWindow(&ui).IsSavedPositionValid());

  settingsfolder::Write(u"qvpluginprefs.txt", "QVQUENDP_WINDOWX=40\nQVQUENDP_WINDOWY=-1\n");
  FCQuendleWindow placed(&ui);
  ASSERT_TRUE(placed.IsSavedPositionValid());
  EXPECT_EQ(placed.GetSavedLeft(), 40);
  EXPECT_EQ(placed.GetSavedTop(), -1);
}

}  // namespace
