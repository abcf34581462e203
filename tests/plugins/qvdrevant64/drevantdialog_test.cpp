// The layout copy window without a dialog: the parts it lists, its status line and buttons for
// each part in view, View Selected, and the refresh that follows the host's parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "documents.h"
#include "drevantcase.h"
#include "drevantplugin.h"
#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcdrevantdialog.h"
#include "fcui.h"
#include "hostfixture.h"
#include "testhost/score.h"

namespace {

using drevant::FCDrevantDialog;

// These are the control IDs the tests look up with FindControl. The checkbox, 104, is used by its
// number alone.
constexpr int32_t kCopyLayout = 1;
constexpr int32_t kPartList = 102;
constexpr int32_t kStatus = 103;
constexpr int32_t kViewSelected = 105;

class DrevantWindow : public HostTest {
 protected:
  // The window as the first invoke makes it, opened.
  void Open() {
    // Each call replaces any earlier window. Its controls are created before OnInit, in the order
    // the first invoke uses.
    window = std::make_unique<FCDrevantDialog>(&ui);
    window->CreateWindowControls();
    window->OnInit();
  }
  std::string Status() {
    FCString text;
    window->FindControl(kStatus)->GetText(&text);
    return text.GetCStr();
  }
  FCCtrlListBox* List() { return static_cast<FCCtrlListBox*>(window->FindControl(kPartList)); }
  bool Enabled(int32_t id) { return window->FindControl(id)->IsEnabled(); }

  FCUI ui{nullptr};
  std::unique_ptr<FCDrevantDialog> window;
};

TEST_F(DrevantWindow, TheStatusAndButtonsFollowThePartInView) {
  const std::string document = ReadDrevantCaseDocument();
  const struct {
    const char* what;
    const char* view;  // replaces the document's view line
    int32_t rows;
    const char* status;
    bool copy;
  } cases[] = {
      {"a part in view is not listed", "view part 2\n", 2, "Current part: Oboe", true},
      {"the score in view", "", 3, "Current view is the score. (Can't copy to the score...)", false},
  };
  for (const auto& c : cases) {
    std::string text = document;
    // The 12 characters of "view part 2\n" are replaced by the case's view line, and an empty line
    // leaves the score in view. The case document must contain that line, or find returns npos.
    text.replace(text.find("view part 2\n"), 12, c.view);
    ASSERT_TRUE(DocumentLoads(text)) << c.what;
    Open();
    // The document has three parts. With one of them in view that part is left out, giving two
    // rows, and with the score in view all three are listed.
    EXPECT_EQ(List()->GetItemCount(), c.rows) << c.what;
    EXPECT_EQ(Status(), c.status) << c.what;
    EXPECT_EQ(Enabled(kCopyLayout), c.copy) << c.what;
    EXPECT_FALSE(Enabled(kViewSelected)) << c.what << ": no row selected";
  }
  // A document with a single part, and no view line, gives the no-parts status instead of the
  // score's, and copying is disabled.
  ASSERT_TRUE(DocumentLoads("measure 1\n\npart 0 staves 1\n"));
  Open();
  EXPECT_EQ(Status(), "No parts to copy from");
  EXPECT_FALSE(Enabled(kCopyLayout));
}

// The rows follow the parts' order words: Horn, then Flute (Oboe is in view).
TEST_F(DrevantWindow, ViewSelectedListsAndSelectsThePartThatWasInView) {
  ASSERT_TRUE(DocumentLoads(ReadDrevantCaseDocument()));
  Open();
  // Row 1 is part 1. Viewing it rebuilds the list, after which the part that was in view, 2, is
  // the one selected.
  List()->SetSelectedItem(1);
  ASSERT_EQ(window->GetSelectedPart()->GetID(), 1);
  window->ViewSelected();
  EXPECT_EQ(testhost::CurrentPart(), 1);
  EXPECT_EQ(Status(), "Current part: Flute") << "the part in view is read again, not kept";
  EXPECT_TRUE(window->IsCopyAllowed());
  ASSERT_NE(window->GetSelectedPart(), nullptr);
  EXPECT_EQ(window->GetSelectedPart()->GetID(), 2);
  EXPECT_TRUE(Enabled(kViewSelected));
}

TEST_F(DrevantWindow, TheTimerFollowsTheHostsParts) {
  ASSERT_TRUE(DocumentLoads(ReadDrevantCaseDocument()));
  Open();
  List()->SetSelectedItem(0);
  // A tick of the window's own timer rebuilds nothing when the host is unchanged.
  window->OnTimer(FCDrevantDialog::kTimerID);
  EXPECT_EQ(Status(), "Current part: Oboe") << "nothing changed";

  testhost::SetCurrentPart(0);
  // A tick with any other timer ID is ignored, even though the host's view has changed.
  window->OnTimer(3);
  EXPECT_EQ(Status(), "Current part: Oboe") << "another timer's tick";
  window->OnTimer(FCDrevantDialog::kTimerID);
  EXPECT_EQ(Status(), "Current view is the score. (Can't copy to the score...)");
  EXPECT_EQ(List()->GetItemCount(), 3);
  ASSERT_NE(window->GetSelectedPart(), nullptr);
  // Row 0 was part 3. After the list grows back to three rows, the selection still follows that
  // part's ID rather than its row.
  EXPECT_EQ(window->GetSelectedPart()->GetID(), 3) << "the selected part stays selected";

  // A twelve-byte record numbered 4 is put under that tag, and the next tick lists it as a fourth
  // row.
  testhost::PutRecord(testhost::Tag("otpD"), {4}, testhost::RecordBytes(12, 0));
  window->OnTimer(FCDrevantDialog::kTimerID);
  EXPECT_EQ(List()->GetItemCount(), 4) << "a part the host added";
}

TEST_F(DrevantWindow, CopyLayoutWithoutASelectedRowOnlyBeeps) {
  ASSERT_TRUE(DocumentLoads(ReadDrevantCaseDocument()));
  const std::string before = testhost::WriteDocument();
  Open();
  // With no row selected, OnOK copies nothing, and the document's text stays byte for byte the
  // same.
  window->OnOK();
  EXPECT_EQ(testhost::WriteDocument(), before);
}

TEST_F(DrevantWindow, TheCheckBoxLivesInMemoryOnly) {
  ASSERT_TRUE(DocumentLoads(ReadDrevantCaseDocument()));
  uint32_t flags = 0;
  // DrevantInit sets CopyMultimeasureRests to true. Unchecking box 104 and closing the window sets
  // the global to false, and the next DrevantInit makes it true again, so the choice is kept only
  // in memory.
  drevant::DrevantInit(&flags);
  EXPECT_TRUE(drevant::CopyMultimeasureRests);
  Open();
  static_cast<FCCtrlCheckbox*>(window->FindControl(104))->SetCheck(0);
  window->CloseWindow();
  EXPECT_FALSE(drevant::CopyMultimeasureRests);
  drevant::DrevantInit(&flags);
  EXPECT_TRUE(drevant::CopyMultimeasureRests);
}

}  // namespace
