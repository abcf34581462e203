// The playback sync window without a live dialog: the staff list's row texts, the source staff
// forgotten when the part in view changes, and the percentages held to 0..100 when the window
// closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "documents.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcstring.h"
#include "fctemblywindow.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "settingsfolder.h"
#include "temblysettings.h"
#include "testhost/score.h"
#include "testhost/testhost.h"

namespace {

// Staves 1-3 form the named group Piano, 4-5 the group Organ inside the group Keys (4-6);
// staff 7 is named; group 4 (Strings) starts later than measure 1.
constexpr char kTemblyStaves[] = R"(measure 1 time 4/4 key C
part 0 staves 1 2 3 4 5 6 7 8
part 1 staves 2 7
staff 1
staff 2
staff 3
staff 4
staff 5
staff 6
staff 7 +30=5
staff 8
group 1 s1-s3 name=1
group 2 s4-s5 name=2
group 3 s4-s6 name=3
group 4 s8-s8 name=4 from=m2
group 5 s6-s6
textblock 1 "^font(Arial,12)Piano"
textblock 2 "Organ"
textblock 3 "Keys"
textblock 4 "Strings"
textblock 5 "Flute"
)";

class TemblyWindow : public SettingsHostTest<InitTemblySettings> {
 protected:
  void SetUp() override {
    SettingsHostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(kTemblyStaves));
  }
  static std::string RowText(uint16_t staff) {
    const std::unique_ptr<FCString> text(CreateTemblyRowText(staff));
    return text->GetUTF8();
  }
};

TEST_F(TemblyWindow, NamelessStavesAreNamedByTheirSmallestNamedGroup) {
  const struct {
    uint16_t staff;
    const char* text;
  } rows[] = {
      {1, "Piano (1/3)"},         {2, "Piano (2/3)"},     {3, "Piano (3/3)"},
      {4, "Organ (top staff)"},   {5, "Organ (bottom staff)"},
      {6, "Keys (3/3)"},          // group 5 holds it alone, but has no name
      {7, "Flute"},               // a staff with its own name
      {8, "Staff #8"},            // its group starts at measure 2
  };
  for (const auto& row : rows) EXPECT_EQ(RowText(row.staff), row.text) << "staff " << row.staff;
  gHostVersion = 0x0F000000;
  EXPECT_EQ(RowText(1), "Staff #1") << "older hosts keep no group start";
}

TEST_F(TemblyWindow, AnotherPartInViewForgetsTheSourceStaff) {
  FCTemblyWindow window(nullptr);
  window.CreateWindowControls();
  window.FillStaffList();
  auto* list = static_cast<FCCtrlListBox*>(window.FindControl(102));
  ASSERT_EQ(list->GetItemCount(), 8);
  list->SetSelectedItem(6);
  window.CloseWindow();
  EXPECT_EQ(window.GetSourceStaff(), 7);
  window.FillStaffList();
  EXPECT_EQ(list->GetSelectedItem(), 6) << "the same part and document keep it";

  testhost::SetCurrentPart(1);
  window.OnTimer(2);
  EXPECT_EQ(window.GetSourceStaff(), 7) << "another timer's tick changes nothing";
  window.OnTimer(FCTemblyWindow::kTimerID);
  EXPECT_EQ(window.GetSourceStaff(), 0);
  EXPECT_EQ(list->GetSelectedItem(), -1);
  EXPECT_EQ(list->GetItemCount(), 2) << "the staves of the part in view";
  testhost::SetCurrentPart(0);
  window.OnActivate(true);
  EXPECT_EQ(list->GetSelectedItem(), -1) << "switching back does not bring it back";
}

TEST_F(TemblyWindow, PercentagesCloseHeldToTheirRange) {
  FCTemblyWindow window(nullptr);
  window.CreateWindowControls();
  const struct {
    int32_t id;
    const char* typed;
  } typed[] = {{104, "150"}, {107, "-5"}, {110, "42"}};
  for (const auto& field : typed) {
    const FCString text(field.typed);
    window.FindControl(field.id)->SetText(&text);
  }
  window.CloseWindow();
  EXPECT_EQ(gTemblyOptions.velocity, 100);
  EXPECT_EQ(gTemblyOptions.startTime, 0);
  EXPECT_EQ(gTemblyOptions.endTime, 42);
}

// Percentages read from the file are held to 0..100 as well; the settings go back only into a
// file that could be read, with the placement never saved as -1.
TEST_F(TemblyWindow, SettingsAreWrittenOnlyIntoAFileThatCouldBeRead) {
  FCTemblyWindow first(nullptr);
  SaveTemblySettings(&first);
  EXPECT_TRUE(settingsfolder::Names().empty()) << "no file, nothing written";

  settingsfolder::Write(u"qvpluginprefs.txt",
                        "OTHER=x\nQVTEMBLY_VELOCITY=250\nQVTEMBLY_USESTARTTIME=0\nQVTEMBLY_ENDTIME=-3\n");
  FCTemblyWindow window(nullptr);
  EXPECT_EQ(gTemblyOptions.velocity, 100);
  EXPECT_FALSE(gTemblyOptions.useStartTime);
  EXPECT_EQ(gTemblyOptions.endTime, 0);
  SaveTemblySettings(&window);
  std::string written = settingsfolder::Read(u"qvpluginprefs.txt");
  written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
  EXPECT_EQ(written,
            "OTHER=x\nQVTEMBLY_VELOCITY=100\nQVTEMBLY_USESTARTTIME=0\nQVTEMBLY_ENDTIME=0\nQVTEMBLY_WINDOWX2=-1\n"
            "QVTEMBLY_WINDOWY2=-1\nQVTEMBLY_WINDOWWIDTH2=-1\nQVTEMBLY_WINDOWHEIGHT2=-1\nQVTEMBLY_USEVELOCITY=1\n"
            "QVTEMBLY_STARTTIME=100\nQVTEMBLY_USEENDTIME=1\n");
}

}  // namespace
