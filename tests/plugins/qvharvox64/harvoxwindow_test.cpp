// The region expansion window without a dialog: Expand Both, the fields and labels it fills,
// activation, and the settings it reads and writes.
#include "fcmainwindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "documents.h"
#include "fccontrol.h"
#include "fcctrlpopup.h"
#include "fcstring.h"
#include "fcui.h"
#include "harvoxfixture.h"
#include "hostfixture.h"
#include "savedplacement.h"
#include "settingsfolder.h"
#include "testhost/score.h"

namespace {

using harvox::FCMainWindow;

// The settings file the window reads and writes in the settings folder.
const std::u16string kHarvoxPrefs = u"qvpluginprefs.txt";

class HarvoxWindow : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(harvoxfixture::kDocument));
  }

  std::string Text(FCMainWindow& window, int32_t id) {
    FCString text;
    window.FindControl(id)->GetText(&text);
    return text.GetCStr();
  }
  bool Enabled(FCMainWindow& window, int32_t id) { return window.FindControl(id)->IsEnabled(); }
  bool Visible(FCMainWindow& window, int32_t id) { return window.FindControl(id)->IsVisible(); }
  // Gives (0, 0) when the host has no selection, so the expectations can compare one pair in every
  // case.
  std::pair<int16_t, int16_t> Selected() {
    const std::optional<testhost::Region> selection = testhost::Selection();
    return selection ? std::pair{selection->startMeasure, selection->endMeasure} : std::pair<int16_t, int16_t>{0, 0};
  }

  FCUI ui{nullptr};
};

TEST_F(HarvoxWindow, ExpandBothGrowsTheRightSideFromWhereTheLeftEnded) {
  FCMainWindow window(&ui);
  window.CreateWindowControls();
  window.OnInit();
  // Ten items, one for each boundary kind 0-9 that the finders take.
  EXPECT_EQ(static_cast<FCCtrlPopup*>(window.FindControl(FCMainWindow::kKindPopup))->GetItemCount(), 10);
  EXPECT_FALSE(Enabled(window, 1)) << "no region shown before the window is activated";
  EXPECT_TRUE(Visible(window, FCMainWindow::kHint));

  window.OnActivate(true);
  // Each static shows the measure and, in quotes, its number within its number region; measure 6
  // is the sixth of region 1, so it shows '6'.
  EXPECT_EQ(Text(window, FCMainWindow::kFromStatic), "6 ('6')");
  EXPECT_EQ(Text(window, FCMainWindow::kToStatic), "8 ('8')");
  EXPECT_FALSE(Visible(window, FCMainWindow::kHint));
  for (int32_t id : {1, 101, 103}) EXPECT_TRUE(Enabled(window, id)) << id;

  // Staff systems: the left side reaches the first measure of system 1, which holds measure 6,
  // and the right side, from 1-8, the last of system 2.
  static_cast<FCCtrlPopup*>(window.FindControl(FCMainWindow::kKindPopup))->SetSelectedItem(8);
  // The left side runs first, and the right side grows from the 1-8 it left; system 2 ends at 12.
  window.OnOK();
  EXPECT_EQ(Selected(), (std::pair<int16_t, int16_t>{1, 12}));
  EXPECT_EQ(Text(window, FCMainWindow::kLeftLabel), "Beginning of staff system 1");
  EXPECT_EQ(Text(window, FCMainWindow::kRightLabel), "End of staff system 2");
  EXPECT_EQ(Text(window, FCMainWindow::kFromStatic), "1 ('1')");
  // Measures 11-12 lie between region 1 (1-10) and region 2 (13-30), so measure 12 shows with '#'.
  EXPECT_EQ(Text(window, FCMainWindow::kToStatic), "12 ('#12')") << "outside every number region";
  // The mode becomes the kind of the last expansion.
  EXPECT_EQ(window.GetMode(), 8);

  // Choosing a kind stores nothing until the next expansion; the right button runs one side.
  static_cast<FCCtrlPopup*>(window.FindControl(FCMainWindow::kKindPopup))->SetSelectedItem(5);
  EXPECT_FALSE(window.OnCommand(window.FindControl(FCMainWindow::kKindPopup)));
  EXPECT_EQ(window.GetMode(), 8);
  EXPECT_TRUE(window.OnCommand(window.FindControl(FCMainWindow::kExpandRight)));
  EXPECT_EQ(Selected(), (std::pair<int16_t, int16_t>{1, 30}));
  EXPECT_EQ(Text(window, FCMainWindow::kLeftLabel), "");
  EXPECT_EQ(Text(window, FCMainWindow::kRightLabel), "End of document");
  EXPECT_EQ(Text(window, FCMainWindow::kFromStatic), "1 ('1')");
  // Measure 30 is the eighteenth measure of region 2 (13-30), so it shows '18'.
  EXPECT_EQ(Text(window, FCMainWindow::kToStatic), "30 ('18')");
  EXPECT_EQ(window.GetMode(), 5);

  // Another window active: nothing shown, nothing to press, no hint.
  window.OnActivate(false);
  EXPECT_EQ(Text(window, FCMainWindow::kFromStatic), "");
  EXPECT_EQ(Text(window, FCMainWindow::kRightLabel), "");
  EXPECT_FALSE(Visible(window, FCMainWindow::kHint));
  for (int32_t id : {1, 101, 103}) EXPECT_FALSE(Enabled(window, id)) << id;

  // Back without a selection: the hint, and an expansion that does nothing.
  testhost::SetSelection(std::nullopt);
  window.OnActivate(true);
  EXPECT_TRUE(Visible(window, FCMainWindow::kHint));
  EXPECT_FALSE(Enabled(window, 1));
  static_cast<FCCtrlPopup*>(window.FindControl(FCMainWindow::kKindPopup))->SetSelectedItem(0);
  // With no selection, Expand changes nothing and does not record kind 0, so the mode stays 5.
  window.Expand(true, true);
  EXPECT_FALSE(testhost::Selection());
  EXPECT_EQ(window.GetMode(), 5);
}

TEST_F(HarvoxWindow, SettingsReadThePlacementAndTheMode) {
  struct HarvoxSettingsRow {
    const char* file;  // null: no file
    int32_t mode;
    SavedPlacement placement;
  };
  // Keys match without regard to case, as the lowercase Y key shows. An X or Y of -1, or an X
  // without a Y, gives no saved placement, but the mode is still read. A mode of 42, beyond the
  // popup's items, comes back unchanged.
  const HarvoxSettingsRow rows[] = {
      {nullptr, 0, {false, 0, 0, false, 0, 0}},
      {"QVTRELQ_WINDOWX=30\r\nqvtrelq_windowy=40\r\nQVHARVOX_MODE=7\r\n", 7, {true, 30, 40, false, 0, 0}},
      {"QVTRELQ_WINDOWX=-1\r\nQVTRELQ_WINDOWY=-1\r\nQVHARVOX_MODE=42\r\n", 42, {false, 0, 0, false, 0, 0}},
      {"QVTRELQ_WINDOWX=30\r\nQVHARVOX_MODE=3\r\n", 3, {false, 0, 0, false, 0, 0}},
  };
  for (const HarvoxSettingsRow& row : rows) {
    const std::string what = row.file ? row.file : "no file";
    // Removed before each row so that a row without a file really finds none.
    std::filesystem::remove(settingsfolder::PathOf(kHarvoxPrefs));
    if (row.file) settingsfolder::Write(kHarvoxPrefs, row.file);
    FCMainWindow window(&ui);
    EXPECT_EQ(window.GetMode(), row.mode) << what;
    ExpectSavedPlacement(window, row.placement, what);
  }
}

TEST_F(HarvoxWindow, SettingsAreWrittenOnlyIntoAFileThatCouldBeRead) {
  FCMainWindow window(&ui);
  window.SetMode(6);
  harvox::SaveSettings(&window);
  EXPECT_TRUE(settingsfolder::Names().empty()) << "a missing file is not made";

  settingsfolder::Write(kHarvoxPrefs, "OTHER=1\r\nqvharvox_mode=2\r\n");
  harvox::SaveSettings(&window);
  // The other key is kept, the mode is rewritten in place in its own lowercase spelling, and the
  // placement keys are appended, with -1 while no position is saved.
  EXPECT_EQ(settingsfolder::Read(kHarvoxPrefs),
            "OTHER=1\r\nqvharvox_mode=6\r\nQVTRELQ_WINDOWX=-1\r\nQVTRELQ_WINDOWY=-1\r\n");

  window.SetSavedPosition(120, 80);
  harvox::SaveSettings(&window);
  EXPECT_EQ(settingsfolder::Read(kHarvoxPrefs),
            "OTHER=1\r\nqvharvox_mode=6\r\nQVTRELQ_WINDOWX=120\r\nQVTRELQ_WINDOWY=80\r\n");
}

}  // namespace
