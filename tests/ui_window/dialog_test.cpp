// Opening the test dialog modeless and modal, pushing the cached state in, driving every
// control kind as a user would, reading the state back at closing and opening again.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "fcui.h"
#include "hostbinding.h"
#include "startup.h"
#include "testdialog.h"
#include "uirows.h"
#include "windowfixture.h"

namespace user = testhost::user;

namespace {

// A linear search, used where other events may arrive around the one being checked.
bool Has(const std::vector<std::string>& events, const std::string& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

class DialogTest : public TestDialogTest {
 protected:
  // Everything set before the dialog exists.
  void Fill() {
    FCString title("Instruments"), text("Flute");
    window.SetTitle(&title);
    window.name->SetText(&text);
    window.loud->SetCheck(1);
    for (const char* item : {"Piano", "Forte", "Mezzo"}) {
      FCString entry(item);
      window.popup->AddItem(&entry);
      window.listBox->AddItem(&entry);
    }
    // Index 2 is "Mezzo" in the popup; the list box gets index 1, "Forte".
    window.popup->SetSelectedItem(2);
    window.listBox->SetSelectedItem(1);
    window.count->SetInteger(7);
    window.dataList->SetCheckBoxes(true);
    FCString first("Name"), second("Range");
    window.dataList->AddColumn(&first, 80);
    window.dataList->AddColumn(&second, 60);
    window.dataList->AddRow(MakeRow("Flute", "C4-C7", false));
    window.dataList->AddRow(MakeRow("Oboe", "Bb3-A6", true));
    window.dataList->AddRow(MakeRow("Horn", "B1-F5", false));
    // Builds two folders with three items each, with user values 11 to 13 under "Winds" and 21 to
    // 23 under "Brass". That is 8 tree items in all, the count checked after opening.
    for (int f = 1; f <= 2; ++f) {
      FCString folderText(f == 1 ? "Winds" : "Brass");
      FCTreeNode* folder = window.tree->AddNode(nullptr, true, &folderText);
      for (int i = 1; i <= 3; ++i) {
        std::string itemText = std::string(f == 1 ? "Wind " : "Brass ") + std::to_string(i);
        FCString item(itemText.c_str());
        FCTreeNode* node = window.tree->AddNode(folder, false, &item);
        node->SetUserValue(f * 10 + i);
        // Selects "Brass 2", whose user value is 22, before any dialog exists.
        if (f == 2 && i == 2) window.tree->SelectNode(node);
      }
      // Only "Brass" is expanded, so the check after opening can look at its state alone.
      if (f == 2) window.tree->Expand(folder);
    }
  }
};

TEST_F(DialogTest, CachedStateIsPushedDrivenAndReadBack) {
  Fill();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(testhost::OpenDialogCount(), 1);
  EXPECT_EQ(window.GetDialogProcedure(), &DialogProcedure);
  user::Picture(dialog, "test-dialog");

  // Pushed at WM_INITDIALOG.
  wchar_t title[64] = {};
  GetWindowTextW(dialog, title, 64);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(title)), u"Instruments");
  EXPECT_EQ(ItemText(dialog, kName), u"Flute");
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoud), BST_CHECKED);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kPopup, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kPopup, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kListBox, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(ItemText(dialog, kCount), u"7");
  EXPECT_EQ(SendDlgItemMessageW(dialog, kDataList, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(CellText(dialog, kDataList, 1, 0), u"Oboe");
  EXPECT_EQ(CellText(dialog, kDataList, 2, 1), u"B1-F5");
  EXPECT_EQ(ListView_GetCheckState(GetDlgItem(dialog, kDataList), 1), TRUE);
  EXPECT_EQ(ListView_GetCheckState(GetDlgItem(dialog, kDataList), 0), FALSE);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kTree, TVM_GETCOUNT, 0, 0), 8);
  EXPECT_EQ(SelectedTreeText(dialog, kTree), u"Brass 2");
  // The second child of the root is "Brass", which now has a real item handle because the dialog
  // is open.
  FCTreeNode* brass = window.tree->GetRoot()->GetChildAt(1);
  EXPECT_TRUE(TreeView_GetItemState(GetDlgItem(dialog, kTree), brass->GetItemHandle(), TVIS_EXPANDED) &
              TVIS_EXPANDED);
  EXPECT_EQ(window.popup->GetSelectedItem(), 2);
  EXPECT_EQ(window.loud->GetCheck(), 1);
  EXPECT_EQ(window.count->GetInteger(), 7);
  // Clears the opening's events, so each later check sees only what the user's action produced.
  window.TakeEvents();

  // The user works in the dialog.
  user::Type(dialog, kName, u"Oboe d'amore");
  EXPECT_TRUE(Has(window.TakeEvents(), "edit 102"));
  user::Click(dialog, kLoud);
  EXPECT_TRUE(Has(window.TakeEvents(), "command 103"));
  user::ChooseRow(dialog, kPopup, 1);
  EXPECT_TRUE(Has(window.TakeEvents(), "command 104"));
  user::ChooseRow(dialog, kListBox, 2);
  EXPECT_TRUE(Has(window.TakeEvents(), "command 105"));
  EXPECT_EQ(window.listBox->GetSelectedItem(), 2);
  user::SelectListRow(dialog, kDataList, 2);
  // Selecting a row through the list view yields exactly one window event here.
  EXPECT_EQ(window.TakeEvents(), (std::vector<std::string>{"select 2"}));
  user::CheckListRow(dialog, kDataList, 0, true);
  EXPECT_EQ(window.TakeEvents(), (std::vector<std::string>{"check 0 on"}));
  ASSERT_TRUE(user::SelectTreeItem(dialog, kTree, u"Wind 3"));
  // A tree selection reaches the window as a command from the tree's id, 107.
  EXPECT_EQ(window.TakeEvents(), (std::vector<std::string>{"command 107"}));
  EXPECT_EQ(window.popup->GetSelectedItem(), 1);
  EXPECT_EQ(window.tree->GetSelectedNode()->GetUserValue(), 13);
  EXPECT_TRUE(window.dataList->GetRow(0)->GetChecked());

  // Cancel closes with result 2 and reads everything back.
  user::Click(dialog, IDCANCEL);
  EXPECT_EQ(window.GetResultCode(), 2);
  EXPECT_TRUE(window.IsClosed());
  EXPECT_EQ(window.GetDialogHandle(), nullptr);
  EXPECT_EQ(window.GetDialogProcedure(), nullptr);
  EXPECT_EQ(testhost::OpenDialogCount(), 0);
  FCString text;
  window.name->GetText(&text);
  EXPECT_STREQ(text.GetCStr(), "Oboe d'amore");
  EXPECT_EQ(window.loud->GetCheck(), 0);
  EXPECT_EQ(window.popup->GetSelectedItem(), 1);
  EXPECT_EQ(window.listBox->GetSelectedItem(), 2);
  EXPECT_EQ(window.dataList->GetSelectedRow(), 2);
  EXPECT_EQ(window.tree->GetSelectedNode()->GetUserValue(), 13);
  // The name control keeps a width greater than 0 after closing.
  EXPECT_GT(window.name->GetWidth(), 0);

  // Opening again pushes the state that was read back; the close box closes with result 0.
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(window.IsClosed());
  EXPECT_EQ(ItemText(dialog, kName), u"Oboe d'amore");
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoud), BST_UNCHECKED);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kPopup, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kListBox, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kDataList, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kDataList, LVM_GETSELECTIONMARK, 0, 0), 2);
  EXPECT_EQ(ListView_GetCheckState(GetDlgItem(dialog, kDataList), 0), TRUE);
  EXPECT_EQ(SelectedTreeText(dialog, kTree), u"Wind 3");
  // Showing an open window only brings it forward.
  window.ShowModeless(testhost::HostWindow());
  EXPECT_EQ(window.GetDialogHandle(), dialog);
  // Still two FX_Dialog calls, one for each opening, because showing the already open window made
  // no new call.
  EXPECT_EQ(testhost::CallsOf("FX_Dialog").size(), 2u);
  user::CloseBox(dialog);
  // Closing through the close box sets result 0.
  EXPECT_EQ(window.GetResultCode(), 0);
  EXPECT_EQ(testhost::OpenDialogCount(), 0);
}

// A text set to null before opening leaves the item empty.
TEST_F(DialogTest, ANullTextClearsTheItemAtOpening) {
  window.label->SetText(nullptr);
  HWND dialog = Open();
  EXPECT_EQ(ItemText(dialog, kLabel), u"");
  user::Click(dialog, IDOK);
}

// OK sets result 1 even when CanClose refuses, and the dialog stays open until a later OK is
// allowed to close it.
TEST_F(DialogTest, OKThatCannotCloseLeavesTheDialogOpen) {
  HWND dialog = Open();
  window.allowClose = false;
  user::Click(dialog, IDOK);
  EXPECT_EQ(window.GetResultCode(), 1);
  EXPECT_FALSE(window.IsClosed());
  EXPECT_EQ(testhost::OpenDialogCount(), 1);
  window.allowClose = true;
  user::Click(dialog, IDOK);
  EXPECT_TRUE(window.IsClosed());
}

// A control disabled before opening is disabled in the dialog. While the dialog lives, integer
// values are read from and written to the item itself.
TEST_F(DialogTest, ItemValuesGoThroughTheHost) {
  window.ask->SetEnabled(false);
  HWND dialog = Open();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kAsk))) << "disabled before opening";
  user::Type(dialog, kCount, u"42");
  EXPECT_EQ(window.count->GetInteger(), 42);
  window.count->SetInteger(-3);
  EXPECT_EQ(ItemText(dialog, kCount), u"-3");
  // Measurements are shown in the document's unit.
  testhost::SetMeasurementUnit(2);
  window.length->SetMeasurement(576);
  EXPECT_EQ(ItemText(dialog, kLength), u"2");
  user::Type(dialog, kLength, u"1.5");
  EXPECT_DOUBLE_EQ(window.length->GetMeasurement(), 432);
  window.name->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kName)));
  EXPECT_FALSE(window.name->IsEnabled());
  window.name->SetVisible(false);
  EXPECT_FALSE(window.name->IsVisible());
  // An empty popup selection reads -1.
  SendDlgItemMessageW(dialog, kPopup, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(window.popup->GetSelectedItem(), -1);
  user::Click(dialog, IDOK);
}

// SetFloat(1.234f) is shown with two decimals. The clamp is applied to the live text: whatever
// "2,5" parses to, it is above 1.9, so it reads as 1.9. 0.5 reads as 1.1, and 1.5 is inside the
// range and kept.
TEST_F(DialogTest, EditFloatsAreClampedWhileTheDialogLives) {
  window.length->SetFloat(1.234f);
  HWND dialog = Open();
  EXPECT_EQ(ItemText(dialog, kLength), u"1.23");
  user::Type(dialog, kLength, u"2,5");
  EXPECT_FLOAT_EQ(window.length->GetFloatClamped(1.1f, 1.9f), 1.9f);
  user::Type(dialog, kLength, u"0.5");
  EXPECT_FLOAT_EQ(window.length->GetFloatClamped(1.1f, 1.9f), 1.1f);
  user::Type(dialog, kLength, u"1.5");
  EXPECT_FLOAT_EQ(window.length->GetFloatClamped(1.1f, 1.9f), 1.5f);
  FX_SetDlgFocus(dialog, kName);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName));
  user::Click(dialog, IDOK);
}

// The strings of the module's own table; a module given becomes the one used without one.
TEST_F(DialogTest, StringsComeFromTheModulesStringTable) {
  FCString text;
  // Loads string 151 from the test executable's own module.
  EXPECT_TRUE(text.LoadFromStringTable(151, GetModuleHandleW(nullptr)));
  EXPECT_STREQ(text.GetCStr(), "Redistribute Existing Rest Space");
  // A missing id returns false and leaves a fallback text in the string.
  EXPECT_FALSE(text.LoadFromStringTable(152));
  EXPECT_STREQ(text.GetCStr(), "Resource String Error");
  EXPECT_TRUE(text.LoadFromStringTable(151));
  // Resets the library module so later tests do not inherit it.
  FCSetLibraryModule(nullptr);
}

// With this host version, texts go through the 8-bit FX_SetDlgString call, once here, and never
// through the UTF-16 one. The byte 0xE9 and the title come back unchanged.
TEST_F(DialogTest, HostsBelowUnicodeGetEightBitTexts) {
  gHostVersion = 0x10000000;
  FCString title("Old host"), text("caf\xE9");
  window.SetTitle(&title);
  window.name->SetText(&text);
  HWND dialog = Open();
  EXPECT_EQ(testhost::CallsOf("FX_SetDlgString").size(), 1u);
  EXPECT_TRUE(testhost::CallsOf("FX_SetDlgString_UTF16").empty());
  FCString read;
  window.name->GetText(&read);
  EXPECT_STREQ(read.GetCStr(), "caf\xE9");
  window.GetTitle(&read);
  EXPECT_STREQ(read.GetCStr(), "Old host");
  user::Click(dialog, IDOK);
}

// SetItemText on an open dialog replaces the list box item in place, keeping the selection and the
// count. An item added while the dialog is open is kept after closing. Without a dialog,
// SetItemText changes the cached item.
TEST_F(DialogTest, ListBoxItemsAreReplacedInPlace) {
  for (const char* item : {"a", "b", "c"}) {
    FCString entry(item);
    window.listBox->AddItem(&entry);
  }
  window.listBox->SetSelectedItem(1);
  HWND dialog = Open();
  FCString replacement("B");
  window.listBox->SetItemText(1, &replacement);
  EXPECT_EQ(window.listBox->GetSelectedItem(), 1);
  EXPECT_EQ(window.listBox->GetItemCount(), 3);
  wchar_t buffer[8] = {};
  SendDlgItemMessageW(dialog, kListBox, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer));
  EXPECT_EQ(std::wstring(buffer), L"B");
  // Items added while the dialog is open are kept for the next opening.
  FCString extra("d");
  window.listBox->AddItem(&extra);
  EXPECT_EQ(window.listBox->GetItemCount(), 4);
  user::Click(dialog, IDOK);
  EXPECT_EQ(window.listBox->GetItemCount(), 4);
  // Without a dialog the cached item takes the text.
  FCString again("b");
  window.listBox->SetItemText(1, &again);
  dialog = Open();
  EXPECT_EQ(ItemTexts(dialog, kListBox), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(window.listBox->GetSelectedItem(), 1);
  user::Click(dialog, IDOK);
}

// Texts outside Latin-1 and outside the Basic Multilingual Plane reach the items whole, set
// before the opening or while the dialog lives, and come back whole at the next opening.
TEST_F(DialogTest, ItemTextsAreUTF16) {
  // The popup gets one item before opening and one while open, and the list box's first item is
  // then replaced by a text with a surrogate pair. Both reach the items whole.
  const std::u16string flute = u"\u0424\u043B\u0435\u0439\u0442\u0430";  // Флейта
  const std::u16string lute = u"\u0141ute";
  const std::u16string clef = u"\U0001D11E clef";
  FCString first, second, third;
  first.SetUTF16Text(flute.c_str());
  second.SetUTF16Text(lute.c_str());
  third.SetUTF16Text(clef.c_str());
  window.popup->AddItem(&first);
  window.listBox->AddItem(&first);
  HWND dialog = Open();
  window.popup->AddItem(&second);
  window.listBox->AddItem(&second);
  window.listBox->SetItemText(0, &third);
  user::Picture(dialog, "unicode-items");
  EXPECT_EQ(ItemTexts(dialog, kPopup), (std::vector<std::u16string>{flute, lute}));
  EXPECT_EQ(ItemTexts(dialog, kListBox), (std::vector<std::u16string>{clef, lute}));
  user::ChooseRow(dialog, kPopup, 1);
  FCString chosen;
  window.popup->GetText(&chosen);
  EXPECT_EQ(std::u16string(chosen.GetBuffer()), lute);
  user::Click(dialog, IDOK);

  dialog = Open();
  EXPECT_EQ(ItemTexts(dialog, kPopup), (std::vector<std::u16string>{flute, lute}));
  EXPECT_EQ(ItemTexts(dialog, kListBox), (std::vector<std::u16string>{clef, lute}));
  // The popup's selection, chosen while the dialog was open, comes back at the next opening.
  EXPECT_EQ(SendDlgItemMessageW(dialog, kPopup, CB_GETCURSEL, 0, 0), 1);
  user::Click(dialog, IDOK);
}

// What the user left in the window is there when it opens again, though nothing was set
// before the first opening: the check, the rows' checks and every selection.
TEST_F(DialogTest, AReopenedWindowKeepsWhatTheUserLeft) {
  for (const char* item : {"Piano", "Forte"}) {
    FCString entry(item);
    window.popup->AddItem(&entry);
    window.listBox->AddItem(&entry);
  }
  window.dataList->SetCheckBoxes(true);
  FCString column("Name");
  window.dataList->AddColumn(&column, 80);
  window.dataList->AddRow(MakeRow("Flute", "C4-C7", false));
  HWND dialog = Open();
  // This row is added while the dialog is open, then checked and selected by the user. The
  // reopened dialog still shows it checked and selected.
  window.dataList->AddRow(MakeRow("Oboe", "Bb3-A6", false));
  user::Click(dialog, kLoud);
  user::ChooseRow(dialog, kPopup, 1);
  user::ChooseRow(dialog, kListBox, 1);
  user::CheckListRow(dialog, kDataList, 1, true);
  user::SelectListRow(dialog, kDataList, 1);
  user::Click(dialog, IDOK);

  dialog = Open();
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoud), BST_CHECKED);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kPopup, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kListBox, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(ListView_GetCheckState(GetDlgItem(dialog, kDataList), 1), TRUE);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kDataList, LVM_GETSELECTIONMARK, 0, 0), 1);
  EXPECT_TRUE(ListView_GetItemState(GetDlgItem(dialog, kDataList), 1, LVIS_SELECTED) & LVIS_SELECTED);
  user::Click(dialog, IDOK);
}

// The callback given to ExpectDialog runs while the modal loop is active, when KeepEnabled is
// true; KeepEnabled is false again afterwards. OK returns 1 and Cancel returns 2, and each modal
// close goes through FX_EndDialog once, which makes two calls in all.
TEST_F(DialogTest, ModalDialogRunsInsideItsOwnLoop) {
  ModalWindow modal;
  FCString text("Clarinet");
  modal.name->SetText(&text);
  bool keptEnabled = false;
  user::ExpectDialog([&](HWND dialog) {
    keptEnabled = modal.GetKeepEnabled();
    EXPECT_EQ(ItemText(dialog, kName), u"Clarinet");
    user::Type(dialog, kName, u"Bassoon");
    user::Click(dialog, IDOK);
  });
  EXPECT_EQ(modal.ShowModal(testhost::HostWindow()), 1);
  EXPECT_TRUE(keptEnabled);
  EXPECT_FALSE(modal.GetKeepEnabled());
  FCString read;
  modal.name->GetText(&read);
  EXPECT_STREQ(read.GetCStr(), "Bassoon");

  user::ExpectDialog([](HWND dialog) { user::Click(dialog, IDCANCEL); });
  EXPECT_EQ(modal.ShowModal(testhost::HostWindow()), 2);
  EXPECT_EQ(testhost::CallsOf("FX_EndDialog").size(), 2u);
}

// Controls are disabled or hidden while the dialog is open. The scripted user then refuses to
// touch them and records one error for each attempt, in order. The error names the control's id
// and text, and the reason: disabled, hidden or missing. Nothing in the dialog changes.
TEST_F(DialogTest, TheUserCannotReachHiddenOrDisabledControls) {
  Fill();
  HWND dialog = Open();
  window.ask->SetEnabled(false);
  window.loud->SetVisible(false);
  window.name->SetEnabled(false);
  window.TakeEvents();
  EXPECT_FALSE(user::Click(dialog, kAsk));
  EXPECT_FALSE(user::Click(dialog, kLoud));
  EXPECT_FALSE(user::Type(dialog, kName, u"Horn"));
  EXPECT_FALSE(user::Click(dialog, 999));
  EXPECT_TRUE(window.TakeEvents().empty());
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoud), BST_CHECKED);
  EXPECT_EQ(ItemText(dialog, kName), u"Flute");
  const std::vector<std::string> errors = user::TakeScriptErrors();
  ASSERT_EQ(errors.size(), 4u);
  const struct {
    const char* control;
    const char* refusal;
  } expected[] = {{"control 114 \"Ask\"", "disabled"},
                  {"control 103 \"Loud\"", "hidden"},
                  {"control 102 \"Flute\"", "disabled"},
                  {"control 999", "missing"}};
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_NE(errors[i].find(expected[i].control), std::string::npos) << errors[i];
    EXPECT_NE(errors[i].find(expected[i].refusal), std::string::npos) << errors[i];
  }
  // Once enabled again, the same control can be clicked and reports its command.
  window.ask->SetEnabled(true);
  EXPECT_TRUE(user::Click(dialog, kAsk));
  EXPECT_EQ(window.TakeEvents(), (std::vector<std::string>{"command 114"}));
  user::Click(dialog, IDOK);
}

// A double click selects the row first and then reaches the list with the row's index. A row that
// does not exist is refused with false.
TEST_F(DialogTest, ADoubleClickOnARowSelectsItAndReachesTheList) {
  Fill();
  HWND dialog = Open();
  EXPECT_TRUE(user::DoubleClickListRow(dialog, kDataList, 1));
  const std::vector<std::string> events = window.TakeEvents();
  EXPECT_TRUE(Has(events, "select 1"));
  EXPECT_TRUE(Has(events, "double click 1"));
  EXPECT_FALSE(user::DoubleClickListRow(dialog, kDataList, 7)) << "no such row";
  user::Click(dialog, IDOK);
}

// OpenedDialog returns the most recently shown dialog, so the modal dialog while it runs and the
// test dialog again afterwards. Given a resource id, it returns the open dialog with that id, or
// null if there is none.
TEST_F(DialogTest, TheDialogAPluginOpenedIsFound) {
  EXPECT_EQ(user::OpenedDialog(), nullptr);
  HWND dialog = Open();
  EXPECT_EQ(user::OpenedDialog(), dialog);
  EXPECT_EQ(user::OpenedDialog(kTestDialog), dialog);
  EXPECT_EQ(user::OpenedDialog(kModalDialog), nullptr);
  ModalWindow modal;
  user::ExpectDialog([dialog](HWND shown) {
    EXPECT_EQ(user::OpenedDialog(), shown);
    EXPECT_EQ(user::OpenedDialog(kTestDialog), dialog);
    user::Click(shown, IDCANCEL);
  });
  EXPECT_EQ(modal.ShowModal(dialog), 2);
  EXPECT_EQ(user::OpenedDialog(), dialog);
  user::Click(dialog, IDOK);
  EXPECT_EQ(user::OpenedDialog(), nullptr);
}

// Each scripted box answer is turned into AskYesNoC's result: IDYES gives 2, IDNO gives 3 and
// IDCANCEL gives 4. gMessageBoxOpen is true only while the box is up. ShowError with an empty
// caption shows "Error", and ShowInfoC with a null caption shows "Information".
TEST_F(DialogTest, MessageBoxesAreAnsweredByScript) {
  FCUI ui(testhost::HostWindow());
  HWND dialog = Open();
  std::vector<int32_t> answers;
  window.onAsk = [&] { answers.push_back(ui.AskYesNoC("Replace the notes?", nullptr)); };
  struct Case {
    int button;
    int32_t answer;
  };
  for (const Case& c : {Case{IDYES, 2}, Case{IDNO, 3}, Case{IDCANCEL, 4}}) {
    bool openInside = false;
    user::ExpectMessageBox([&](const user::MessageBoxSeen& box) {
      openInside = gMessageBoxOpen;
      EXPECT_EQ(box.caption, u"Yes/No?");
      EXPECT_EQ(box.text, u"Replace the notes?");
      EXPECT_TRUE(box.hasYesNo);
      EXPECT_EQ(box.owner, testhost::HostWindow());
      return c.button;
    });
    user::Click(dialog, kAsk);
    EXPECT_TRUE(openInside);
    EXPECT_FALSE(gMessageBoxOpen);
  }
  EXPECT_EQ(answers, (std::vector<int32_t>{2, 3, 4}));

  FCString message("No region is selected.");
  FCString empty;
  user::ExpectMessageBox([](const user::MessageBoxSeen& box) {
    EXPECT_EQ(box.caption, u"Error");
    EXPECT_EQ(box.text, u"No region is selected.");
    return IDOK;
  });
  ui.ShowError(&message, &empty);
  user::ExpectMessageBox([](const user::MessageBoxSeen& box) {
    EXPECT_EQ(box.caption, u"Information");
    return IDOK;
  });
  ui.ShowInfoC("Done.", nullptr);
  user::Click(dialog, IDOK);
}

}  // namespace
