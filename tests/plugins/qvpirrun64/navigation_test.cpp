// The navigation panel over one score: its fifteen searches forward and back, how it scrolls
// to what it found, the selection toggle of "[ ]", its settings and its menu texts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "documents.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcmainwindow.h"
#include "fcstring.h"
#include "hostfixture.h"
#include "navigationsearches.h"
#include "pirrunplugin.h"
#include "settingsfolder.h"
#include "sourcepaths.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "testhost/testhost.h"
#include "testhost/view.h"

namespace {

using namespace pirrun;

// The score of the run cases: barlines, key and time changes, rehearsal marks, two measure
// number regions, texts and a custom line, three systems on two pages.
std::string Score() {
  std::ifstream in(std::string(PluginCasesFolder()) + "/searches/before.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Navigation : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(Score()));
  }
};

struct SearchRow {
  const char* what;
  std::function<int32_t()> search;
  int32_t expected;
};

FCString* Text(const char* text) {
  static std::vector<std::unique_ptr<FCString>> kept;
  kept.emplace_back(new FCString(text));
  return kept.back().get();
}

TEST_F(Navigation, EachSearchFindsItsMeasureForwardAndBack) {
  const SearchRow rows[] = {
      {"double barline: the measure after it", [] { return FindBarline(0, true, false, 1); }, 4},
      {"the next double barline", [] { return FindBarline(4, true, false, 1); }, 7},
      {"a final barline on the last measure: past the end", [] { return FindBarline(0, false, true, 1); }, 13},
      {"double or final, backward", [] { return FindBarline(11, true, true, -1); }, 7},
      {"any rehearsal mark", [] { return FindRehearsalMark(0, nullptr, 1, true); }, 3},
      {"the category's mark counts too", [] { return FindRehearsalMark(7, nullptr, 1, true); }, 9},
      {"a lettered mark by its text", [] { return FindRehearsalMark(0, Text("B"), 1, true); }, 7},
      {"lower case only when case does not count", [] { return FindRehearsalMark(0, Text("b"), 1, true); }, 0},
      {"ignoring case", [] { return FindRehearsalMark(0, Text("b"), 1, false); }, 7},
      {"a mark backward", [] { return FindRehearsalMark(8, Text("A"), -1, true); }, 3},
      {"a displayed number with its prefix", [] { return FindDefinedMeasureNumber(0, Text("B2"), 1); }, 8},
      {"in the region named", [] { return FindDefinedMeasureNumber(0, Text(" 2 :B2"), 1); }, 8},
      {"not in another region", [] { return FindDefinedMeasureNumber(0, Text("1:B2"), 1); }, 0},
      {"a region that does not exist", [] { return FindDefinedMeasureNumber(0, Text("9:1"), 1); }, 0},
      {"the prefix is part of the number", [] { return FindDefinedMeasureNumber(5, Text("5"), 1); }, 0},
      {"a number backward", [] { return FindDefinedMeasureNumber(12, Text("3"), -1); }, 3},
      {"region start at measure 1", [] { return FindRegionStart(0, 1); }, 1},
      {"the next region start", [] { return FindRegionStart(1, 1); }, 7},
      {"the key differs from measure 1's", [] { return FindKeyChange(0, 1); }, 4},
      {"the next key", [] { return FindKeyChange(4, 1); }, 8},
      {"backward: where the key area starts", [] { return FindKeyChange(7, -1); }, 4},
      {"no key before", [] { return FindKeyChange(3, -1); }, 0},
      {"a composite time", [] { return FindTimeChange(0, 1); }, 5},
      {"a composite against a plain time", [] { return FindTimeChange(5, 1); }, 6},
      {"time backward", [] { return FindTimeChange(9, -1); }, 6},
      {"a system's first measure", [] { return GetSystemFirstMeasure(2); }, 5},
      {"a system that does not exist", [] { return GetSystemFirstMeasure(4); }, 0},
      {"from no measure: measure 1", [] { return FindSystemStart(0, 1); }, 1},
      {"the next system", [] { return FindSystemStart(6, 1); }, 9},
      {"the previous system, not this one", [] { return FindSystemStart(6, -1); }, 1},
      {"no system after the last", [] { return FindSystemStart(10, 1); }, 0},
      {"an expression's text, ignoring case", [] { return FindText(0, Text("pizz"), 1, false); }, 5},
      {"case-sensitive", [] { return FindText(0, Text("pizz"), 1, true); }, 0},
      {"a measure text", [] { return FindText(0, Text("DOLCE"), 1, false); }, 8},
      {"a custom line's start text", [] { return FindText(0, Text("rit"), 1, false); }, 10},
      {"a custom line's end text", [] { return FindText(10, Text("tempo"), 1, false); }, 11},
      {"an empty text: any text", [] { return FindText(1, Text(""), 1, false); }, 3},
      {"text backward", [] { return FindText(11, Text("mf"), -1, true); }, 1},
  };
  for (const SearchRow& row : rows) EXPECT_EQ(row.search(), row.expected) << row.what;
}

// In page view up to 150 percent the whole system comes into view before the measure, on the
// system's middle staff; zoomed in or in scroll view only the measure, on any staff.
TEST_F(Navigation, ScrollsToTheFoundMeasure) {
  struct Row {
    bool pageView;
    uint16_t percent;
    std::vector<int> scrolls;  // measure, staff, ...
  };
  const Row rows[] = {
      {false, 100, {6, 1}},
      {true, 100, {5, 2, 8, 2, 6, 2}},
      {true, 200, {6, 2}},
  };
  for (const Row& row : rows) {
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
    ASSERT_TRUE(DocumentLoads(Score()));
    testhost::View view;
    view.pageView = row.pageView;
    view.percent = row.percent;
    testhost::SetCurrentView(view);
    GoToMeasure(6, GetScrollStaff(6));
    std::vector<int> scrolls;
    for (const testhost::Scroll& scroll : testhost::Scrolls()) {
      scrolls.push_back(scroll.measure);
      scrolls.push_back(scroll.staff);
    }
    EXPECT_EQ(scrolls, row.scrolls) << (row.pageView ? "page view at " : "scroll view at ") << row.percent;
  }
}

// Pressed twice without a change in between, "[ ]" selects the whole measure and then gives
// the earlier selection back; a selection changed in between is remembered instead.
TEST_F(Navigation, TheSelectionToggleGivesTheEarlierSelectionBack) {
  const testhost::Region earlier{0, 1, 2, 0, 0, 1, 3, testhost::kEndOfMeasure};
  const testhost::Region measure5{0, 1, 5, 0, 0, 2, 5, testhost::kEndOfMeasure};
  const testhost::Region measure6{0, 2, 6, 0, 0, 2, 6, testhost::kEndOfMeasure};
  testhost::SetSelection(earlier);
  ToggleMeasureSelection(5);
  EXPECT_EQ(testhost::Selection(), measure5);
  ToggleMeasureSelection(5);
  EXPECT_EQ(testhost::Selection(), earlier);
  ToggleMeasureSelection(5);
  EXPECT_EQ(testhost::Selection(), measure5);
  testhost::SetSelection(measure6);
  ToggleMeasureSelection(5);
  EXPECT_EQ(testhost::Selection(), measure5);
  ToggleMeasureSelection(5);
  EXPECT_EQ(testhost::Selection(), measure6);
}

// A panel whose controls are not on screen: the searches read and write the controls' texts.
class PanelControls {
 public:
  PanelControls() : mWindow(kPanelDialog) { mWindow.CreateWindowControls(); }
  FCMainWindow& Window() { return mWindow; }
  void Choose(int32_t mode, const char* text) {
    static_cast<FCCtrlPopup*>(mWindow.FindControl(kModePopup))->SetSelectedItem(mode);
    FCString typed(text);
    mWindow.FindControl(kSearchEdit)->SetText(&typed);
  }
  std::string Shown(int32_t id) {
    FCString text;
    mWindow.FindControl(id)->GetText(&text);
    return text.GetCStr();
  }

 private:
  FCMainWindow mWindow;
};

// The found measure, and its displayed number: nothing where it is the measure's own, in
// quotes where it differs, with the region's number where several regions exist, "<None>"
// where the region shows no number.
TEST_F(Navigation, ThePanelShowsTheFoundMeasureAndItsDisplayedNumber) {
  const struct {
    const char* regions;
    int32_t measure;
    const char* shown;
  } rows[] = {
      {"", 6, ""},
      {"numberregion 1 m1-m4 region=1 numeric base=10 start='0'", 3, ""},
      {"numberregion 1 m1-m4 region=1 offset=10 numeric base=10 start='0'", 3, "\"13\""},
      {"numberregion 1 m1-m4 region=1 numeric base=10 start='0'", 6, "\"#6\""},
      {"numberregion 1 m1-m4 region=1 numeric base=10 start='0'\n"
       "numberregion 2 m5-m8 region=2 repeated base=26 start='a'",
       6, "2:b"},
      {"numberregion 1 m1-m8 region=1 offset=-30 repeated base=26 start='a'", 5, "<None>"},
  };
  for (const auto& row : rows) {
    std::string document = "measure 1 time 4/4 key C\n";
    for (int m = 2; m <= 8; ++m) document += "measure " + std::to_string(m) + "\n";
    document += std::string("part 0 staves 1\nstaff 1\n") + row.regions + "\n";
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
    ASSERT_TRUE(DocumentLoads(document)) << row.regions;
    PanelControls panel;
    panel.Choose(kActualMeasureNumber, std::to_string(row.measure).c_str());
    ASSERT_TRUE(panel.Window().GoNext(-1)) << row.regions;
    EXPECT_EQ(panel.Shown(kMeasureStatic), std::to_string(row.measure));
    EXPECT_EQ(panel.Shown(kDisplayedNumberStatic), row.shown) << row.regions << ", measure " << row.measure;
  }
}

// An activation keeps the found measure while the same document is in front and forgets it
// once another one was; before the first forward jump every activation forgets it. A failed GO
// forgets it too, a failed ">>" does not. Choosing a kind that reads the edit moves the focus
// there, choosing it again does not.
TEST_F(Navigation, WhatThePanelFoundAndWhenItForgetsIt) {
  PanelControls panel;
  FCMainWindow& window = panel.Window();
  panel.Choose(kKeySignatureChange, "");
  ASSERT_TRUE(window.GoNext(-1));
  EXPECT_EQ(window.GetFoundMeasure(), 4);
  testhost::SetCurrentView({false, 100, 1, 9});
  window.OnActivate(true);
  EXPECT_EQ(window.GetFoundMeasure(), 4) << "the view scrolled in the same window";
  EXPECT_FALSE(window.GoNext(12));
  EXPECT_EQ(window.GetFoundMeasure(), 4) << "a failed >> keeps it";
  testhost::SetCurrentDocument(2);
  window.OnActivate(true);
  EXPECT_EQ(window.GetFoundMeasure(), 0);
  EXPECT_EQ(panel.Shown(kMeasureStatic), "");
  testhost::SetCurrentDocument(1);

  window.GoPrevious();
  EXPECT_EQ(window.GetFoundMeasure(), 8) << "back from measure 9 in view to the start of F major";
  window.OnActivate(true);
  EXPECT_EQ(window.GetFoundMeasure(), 0) << "no forward jump yet";

  window.OnOK();
  ASSERT_EQ(window.GetFoundMeasure(), 4);
  panel.Choose(kFinalBarline, "");
  window.OnOK();
  EXPECT_EQ(window.GetFoundMeasure(), 0) << "a failed GO forgets it";

  testhost::ClearCalls();
  panel.Choose(kText, "");
  window.OnCommand(window.FindControl(kModePopup));
  window.OnCommand(window.FindControl(kModePopup));
  panel.Choose(kDoubleBarline, "");
  window.OnCommand(window.FindControl(kModePopup));
  EXPECT_EQ(testhost::CallsOf("FX_SetDlgFocus").size(), 1u);
}

// The settings keep the other plug-ins' keys; a placement written as -1, -1 is no placement.
TEST_F(Navigation, SettingsReadAndWrittenKeyByKey) {
  settingsfolder::Write(u"qvpluginprefs.txt",
                        "OTHER=1\nqvpirrun_mode=7\nQVPIRRUN_TEXT=Coda\nQVPIRRUN_WINDOWX=-1\nQVPIRRUN_WINDOWY=-1\n");
  {
    FCMainWindow window(kPanelDialog);
    EXPECT_FALSE(window.IsSavedPositionValid());
    EXPECT_EQ(window.GetMode(), kDoubleOrFinalBarline);
    FCString coda("Coda");
    EXPECT_TRUE(window.GetSearchText().Equals(coda));
    window.SetSavedPosition(120, 80);
    window.SaveSettings();
  }
  EXPECT_EQ(settingsfolder::Read(u"qvpluginprefs.txt"),
            "OTHER=1\r\nqvpirrun_mode=7\r\nQVPIRRUN_TEXT=Coda\r\nQVPIRRUN_WINDOWX=120\r\nQVPIRRUN_WINDOWY=80\r\n");
  FCMainWindow reopened(kPanelDialog);
  EXPECT_TRUE(reopened.IsSavedPositionValid());
  EXPECT_EQ(reopened.GetSavedLeft(), 120);
  EXPECT_EQ(reopened.GetSavedTop(), 80);
}

TEST_F(Navigation, TheThinPanelByItsOption) {
  EXPECT_EQ(LoadThinWindowOption(), kPanelDialog);
  settingsfolder::Write(u"qvpluginoptions.txt", "QVPIRRUN_THINWINDOW=1\n");
  EXPECT_EQ(LoadThinWindowOption(), kThinPanelDialog);
}

// The description is 64 characters: both fields hold its first 63 and a zero, as the 8-bit
// field of 64 bytes can.
TEST_F(Navigation, TheMenuTextsEndWithinTheirFields) {
  unsigned char record8[3 * 64 + 4];
  std::memset(record8, 0x55, sizeof record8);
  ASSERT_EQ(PluginEnumerate(kPirrunPlugin, 0, record8), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(record8), "QV Pirrun...");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record8 + 64)),
            std::string("Navigator window to move to rehearsal figures, bar numbers, etc.").substr(0, 63));
  EXPECT_STREQ(reinterpret_cast<char*>(record8 + 128), "Pirrun");
  EXPECT_EQ(record8[192] | record8[193] | record8[194] | record8[195], 0);

  char16_t record16[3 * 128 + 2];
  ASSERT_EQ(PluginEnumerateUTF16(kPirrunPlugin, 0, record16), 1);
  EXPECT_EQ(std::u16string(record16 + 128),
            std::u16string(u"Navigator window to move to rehearsal figures, bar numbers, etc.").substr(0, 63));
}

}  // namespace
