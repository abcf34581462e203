// The scan window without a screen: its settings, the Scan action's messages, the findings
// list's commands, Change Checked over the score and a linked part (a refused save included),
// the selection cycle and the profile editor's Add.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcmainwindow.h"
#include "fcoptionswindow.h"
#include "fcresultdatalist.h"
#include "fcscanfinding.h"
#include "fcui.h"
#include "hostfixture.h"
#include "messageboxes.h"
#include "qvplatform.h"
#include "settingsfolder.h"
#include "testhost/testhost.h"
#include "zintoroptions.h"

namespace {

namespace folder = settingsfolder;

// The settings file that the settings test writes and reads in the settings folder, next to keys
// that belong to others.
const std::u16string kPrefs = u"qvpluginprefs.txt";

// Measures 1 and 2 on staff 1 in the score and in part 1; an F after an F sharp in measure 1, a
// B flat without its flat in measure 2; the selection is both measures.
const std::string kUnselected = R"(measure 1 time 4/4 key C
measure 2

part 0 staves 1
part 1 staves 1

staff 1
  m1: q F#4!  q F4  h r
  m2: q Bb4  q C5  h r
)";
// The same with both measures selected.
std::string Selected(std::string document) {
  // The offset 10 is the length of "measure 2\n", so the select line goes right after it; the
  // document must contain that line.
  return document.insert(document.find("measure 2\n") + 10, "select slots 1-1 m1-m2\n");
}
// Selects measures 1 and 2 of slot 1.
const std::string kDocument = Selected(kUnselected);

class ScanWindow : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    qvplatform::ClearMessageBoxes();
  }
  // The window is destroyed first, while the host and the message box capture are still in place.
  void TearDown() override {
    window.reset();
    qvplatform::SetMessageBoxHandler(nullptr);
    qvplatform::ClearMessageBoxes();
    gCheckOptions = kDefaultCheckOptions;
    gParenOptions = kDefaultParenOptions;
    gCourtesyMeasureRange = kDefaultCourtesyMeasureRange;
    gSystemTieMode = 0;
    HostTest::TearDown();
  }

  void Open() {
    // Controls are created before OnInit, which works on them.
    window = std::make_unique<FCMainWindow>(&ui);
    window->CreateWindowControls();
    window->OnInit();
  }

  FCResultDataList* List() { return window->GetFindingsList(); }
  FCScanFinding* Finding(int32_t row) { return FindingOfRow(List()->GetRow(row)); }
  std::string Cell(int32_t row, int32_t column) {
    FCString text;
    text.SetString(List()->GetRow(row)->GetItemAt(column));
    return text.GetUTF8();
  }
  std::string Control(int32_t id) {
    FCString text;
    window->FindControl(id)->GetText(&text);
    return text.GetUTF8();
  }

  // ui is declared before window, which is built with its address.
  FCUI ui{nullptr};
  std::unique_ptr<FCMainWindow> window;
};

TEST_F(ScanWindow, SettingsAreReadAndWrittenAsOneTable) {
  struct Case {
    const char* file;
    bool placed;
  };
  // Only a file with all four keys, none of them -1, gives a valid saved position; one with no
  // height, or with all -1, does not.
  const Case cases[] = {
      {"QVZINTOR_WINDOWX=10\r\nQVZINTOR_WINDOWY=20\r\nQVZINTOR_WINDOWWIDTH=500\r\nQVZINTOR_WINDOWHEIGHT=400\r\n", true},
      {"QVZINTOR_WINDOWX=10\r\nQVZINTOR_WINDOWY=20\r\nQVZINTOR_WINDOWWIDTH=500\r\n", false},
      {"QVZINTOR_WINDOWX=-1\r\nQVZINTOR_WINDOWY=-1\r\nQVZINTOR_WINDOWWIDTH=-1\r\nQVZINTOR_WINDOWHEIGHT=-1\r\n", false},
  };
  for (const Case& c : cases) {
    // COLUMN3 fills columnWidths[2], counting from 0, and COLUMN4 is absent, so columnWidths[3]
    // keeps 150; OTHER_KEY is a key of another owner.
    folder::Write(kPrefs, std::string(c.file) + "OTHER_KEY=7\r\nQVZINTOR_RESPACE=0\r\nQVZINTOR_COLUMN3=66\r\n"
                                                 "QVZINTOR_LAYERS=5\r\nQVZINTOR_SELECTEDPROFILE=9\r\n");
    FCMainWindow read(&ui);
    EXPECT_EQ(read.IsSavedPositionValid(), c.placed) << c.file;
    EXPECT_FALSE(read.GetSettings().respace);
    EXPECT_EQ(read.GetSettings().columnWidths[2], 66);
    EXPECT_EQ(read.GetSettings().columnWidths[3], 150);
    EXPECT_EQ(read.GetSettings().layerMask, 5);
    EXPECT_EQ(read.GetSettings().profileIndex, 9);
  }
  folder::Write(kPrefs, "OTHER_KEY=7\r\n");
  FCMainWindow fresh(&ui);
  fresh.SaveSettings();
  // The unknown key stays first and every key is written with its value, in a fixed order; -1
  // stands for no saved position.
  EXPECT_EQ(folder::Read(kPrefs),
            "OTHER_KEY=7\r\nQVZINTOR_WINDOWX=-1\r\nQVZINTOR_WINDOWY=-1\r\nQVZINTOR_WINDOWWIDTH=-1\r\n"
            "QVZINTOR_WINDOWHEIGHT=-1\r\nQVZINTOR_RESPACE=1\r\nQVZINTOR_COLUMN1=80\r\nQVZINTOR_COLUMN2=70\r\n"
            "QVZINTOR_COLUMN3=50\r\nQVZINTOR_COLUMN4=150\r\nQVZINTOR_COLUMN5=70\r\nQVZINTOR_LAYERS=15\r\n"
            "QVZINTOR_SELECTEDPROFILE=0\r\n");
}

TEST_F(ScanWindow, ScanShowsItsFindingsOrSaysWhyNot) {
  ASSERT_TRUE(DocumentLoads(kUnselected));
  Open();
  // Without a selection the scan stops before any finding and says so.
  EXPECT_FALSE(window->Scan());
  EXPECT_TRUE(ShowedOnly(u"No Region Selected"));

  ASSERT_TRUE(DocumentLoads(kDocument));
  // Unchecking all four rows of control 103 leaves no layer to scan.
  for (int32_t row = 0; row < 4; ++row) static_cast<FCCtrlDataList*>(window->FindControl(103))->GetRow(row)->SetChecked(false);
  EXPECT_FALSE(window->Scan());
  EXPECT_TRUE(ShowedOnly(u"No Layers"));

  // One checked row is enough for the scan to run.
  static_cast<FCCtrlDataList*>(window->FindControl(103))->GetRow(0)->SetChecked(true);
  EXPECT_TRUE(window->Scan());
  EXPECT_TRUE(ShowedOnly(nullptr));
  // The F after the F sharp in measure 1, and the B flat without its flat in measure 2.
  ASSERT_EQ(List()->GetRowCount(), 2);
  const char* const expected[2][5] = {{"Staff #1", "M 1: L 1: #2", "F4", "Pitch diff with F#4.", "n *"},
                                      {"Staff #1", "M 2: L 1: #1", "Bb4", "Note is missing accidental.", "b *"}};
  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t column = 0; column < 5; ++column) EXPECT_EQ(Cell(row, column), expected[row][column]);
  }
  EXPECT_EQ(testhost::EditBlockNames().back(), "Zintor");
  // The whole scan runs in one edit block, which is ended, not cancelled.
  EXPECT_EQ(testhost::EndedEditBlocks(), 1);

  // The details of a row, the toggle and check all or none.
  List()->SelectRow(0);
  window->UpdateControlStates();
  // The location is entry 2 of measure 1, the F4; its reference is entry 1, the F#4.
  EXPECT_EQ(Control(105), "Location (F4):   ");
  EXPECT_EQ(Control(106), "Staff: Staff #1,  Measure: 1,  Layer: 1,  Entry #: 2,  Note #: 1");
  EXPECT_EQ(Control(107), "Reference (F#4):   ");
  EXPECT_EQ(Control(108), "Staff: Staff #1,  Measure: 1,  Layer: 1,  Entry #: 1");
  // A second toggle restores the first text, so each call only flips the parentheses.
  window->ToggleParentheses();
  EXPECT_EQ(Cell(0, 4), "(n) *");
  window->ToggleParentheses();
  EXPECT_EQ(Cell(0, 4), "n *");
  List()->GetRow(1)->SetChecked(false);
  // With row 0 checked and row 1 not, the first call unchecks both; the next, from none, checks
  // both.
  window->CheckAllOrNone();
  EXPECT_FALSE(List()->GetRow(0)->GetChecked() || List()->GetRow(1)->GetChecked());
  window->CheckAllOrNone();
  EXPECT_TRUE(List()->GetRow(0)->GetChecked() && List()->GetRow(1)->GetChecked());

  // Nothing found: the list empties and the user is told.
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\nstaff 1\n  m1: w C4\n"));
  // An empty result also returns false and clears the rows left from the scan before.
  EXPECT_FALSE(window->Scan());
  EXPECT_TRUE(ShowedOnly(u"Nothing to Report"));
  EXPECT_EQ(List()->GetRowCount(), 0);
}

TEST_F(ScanWindow, ChangeCheckedWritesTheAccidentalsAndRespacesScoreAndPart) {
  ASSERT_TRUE(DocumentLoads(kDocument));
  Open();
  ASSERT_TRUE(window->Scan());
  Finding(1)->Parenthesize = true;
  // Only the calls of Change Checked are counted below, not those of the scan.
  testhost::ClearCalls();
  window->ChangeChecked();
  EXPECT_TRUE(ShowedOnly(nullptr));
  const std::string written = Selected(R"(measure 1 time 4/4 key C
measure 2

part 0 staves 1
part 1 staves 1

staff 1
  m1: q F#4!  q F4!{flags=0x81010002}  h r
  m2: q Bb4?{flags=0x81810002}  q C5  h r
)");
  EXPECT_TRUE(DocumentIs(written)) << "the accidentals shown, the second in parentheses";
  EXPECT_EQ(List()->GetRowCount(), 0) << "applied findings leave the list";
  // Measures 1 and 2, each once in the score and once in the part.
  EXPECT_EQ(testhost::CallsOf("FX_ExecuteMenuItem").size(), 4u);
  // One block is the scan's, the other Change Checked's.
  EXPECT_EQ(testhost::EndedEditBlocks(), 2);
}

TEST_F(ScanWindow, ARefusedSaveKeepsTheDocumentAndTheFinding) {
  ASSERT_TRUE(DocumentLoads(kDocument));
  Open();
  ASSERT_TRUE(window->Scan());
  const std::string before = testhost::WriteDocument();
  // With frame saves refused, Change Checked must cancel its block: the document, the findings and
  // their Applied flags all stay, and nothing is respaced.
  testhost::SetRefuseFrameSaves(true);
  window->ChangeChecked();
  EXPECT_TRUE(ShowedOnly(u"Change Checked"));
  EXPECT_EQ(testhost::WriteDocument(), before);
  EXPECT_EQ(testhost::CancelledEditBlocks(), 1);
  ASSERT_EQ(List()->GetRowCount(), 2);
  EXPECT_FALSE(Finding(0)->Applied || Finding(1)->Applied);
  EXPECT_TRUE(testhost::CallsOf("FX_ExecuteMenuItem").empty());
}

TEST_F(ScanWindow, ALockedCellKeepsItsNoteAndItsFinding) {
  std::string locked = kDocument;
  // The six characters replaced are "  m2: ", so only measure 2's cell is marked locked.
  locked.replace(locked.find("  m2: "), 6, "  m2 locked: ");
  ASSERT_TRUE(DocumentLoads(locked));
  Open();
  ASSERT_TRUE(window->Scan());
  ASSERT_EQ(List()->GetRowCount(), 2);
  window->ChangeChecked();
  EXPECT_NE(testhost::WriteDocument().find("  m2 locked: q Bb4  q C5  h r\n"), std::string::npos);
  // The F4 of measure 1 was applied and left the list; the B flat of the locked measure 2 stays.
  ASSERT_EQ(List()->GetRowCount(), 1) << "the finding of the locked cell stays";
  EXPECT_EQ(Finding(0)->Measure, 2);
}

TEST_F(ScanWindow, TheSelectionCyclesThroughRegionFindingAndReference) {
  ASSERT_TRUE(DocumentLoads(kDocument));
  Open();
  ASSERT_TRUE(window->Scan());
  List()->SelectRow(0);
  auto selection = [] {
    FCMusicRegion region;
    region.SetCurrentSelection();
    return std::to_string(region.GetStartSlot()) + "-" + std::to_string(region.GetEndSlot()) + " m" +
           std::to_string(region.GetStartMeasure()) + "@" + std::to_string(region.GetStartMeasurePos()) + "-m" +
           std::to_string(region.GetEndMeasure()) + "@" + std::to_string(region.GetEndMeasurePos());
  };
  window->CycleSelection();
  // A quarter spans 1024 here, so entry 2 of measure 1 runs from 1024 to 2048 and its reference,
  // entry 1, from 0 to 1024.
  EXPECT_EQ(selection(), "1-1 m1@1024-m1@2048") << "the finding";
  window->CycleSelection();
  EXPECT_EQ(selection(), "1-1 m1@0-m1@1024") << "its reference";
  window->CycleSelection();
  // The end position is the largest int32_t value.
  EXPECT_EQ(selection(), "1-1 m1@0-m2@2147483647") << "the scanned region";
  // Each of the three views is set in a block that is cancelled, so none of them changes the
  // document.
  EXPECT_EQ(testhost::CancelledEditBlocks(), 2) << "each view in a cancelled block";
}

TEST_F(ScanWindow, AddInTheProfileEditorKeepsTheValuesOnShow) {
  FCSettingsProfiles profiles;
  // The editor starts from a single profile.
  profiles.Add(new FCSettingsProfile);
  FCOptionsWindow editor(&ui, &profiles, 0);
  editor.CreateControls();
  editor.OnInit();
  // Leading and trailing spaces and the tab are trimmed from the name before it is stored.
  FCString name("  Strict \t");
  editor.FindControl(106)->SetText(&name);
  editor.AddProfile();
  // Add changes only the editor's working copy; profiles itself gets the second profile only when
  // the editor is accepted with kResultOK.
  ASSERT_EQ(editor.GetWorkingCopy()->GetCount(), 2);
  FCString stored;
  stored.SetString(editor.GetWorkingCopy()->GetItemAt(0)->GetName());
  EXPECT_STREQ(stored.GetCStr(), "Strict");
  editor.Accept(FCOptionsWindow::kResultOK);
  ASSERT_EQ(profiles.GetCount(), 2);
  stored.SetString(profiles.GetItemAt(1)->GetName());
  EXPECT_STREQ(stored.GetCStr(), "Profile Name");
}

}  // namespace
#endif
