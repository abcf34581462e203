// The number profile editor driven as a user would, from the task window's profile button:
// the list, the options and the example, add, delete and rename, and the three ways out.
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrltree.h"
#include "fcmorvanewindow.h"
#include "fcnumberprofilesdlg.h"
#include "fcui.h"
#include "livewindow.h"
#include "morvanesettings.h"
#include "settingsfolder.h"

namespace {

namespace user = testhost::user;

// Reads a control's text through a zero-filled 512-unit buffer. On Windows wchar_t is 16 bits, so
// the char16_t buffer serves the wide call, and an empty or failed read gives an empty string.
std::u16string ItemText(HWND dialog, int id) {
  char16_t buffer[512] = {};
  GetDlgItemTextW(dialog, id, reinterpret_cast<wchar_t*>(buffer), 512);
  return buffer;
}

// Control 102 is the profile list box; LB_GETTEXT copies a row's text into the same kind of
// buffer.
std::u16string ListText(HWND dialog, int row) {
  char16_t buffer[512] = {};
  SendDlgItemMessageW(dialog, 102, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

int ListCount(HWND dialog) { return static_cast<int>(SendDlgItemMessageW(dialog, 102, LB_GETCOUNT, 0, 0)); }
int ListSelection(HWND dialog) { return static_cast<int>(SendDlgItemMessageW(dialog, 102, LB_GETCURSEL, 0, 0)); }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// Copies the profile's name into an FCString so it can be read as 8-bit text.
std::string Name(FCNumberSettingsProfiles* profiles, int index) {
  FCString name;
  name.SetString(profiles->GetItemAt(index)->GetName());
  return name.GetCStr();
}

// Each test starts with three stored profiles, so the window opens with them and the editor lists
// One, Two and Three.
class ProfileEditor : public LiveMorvaneWindow {
 protected:
  void SetUp() override {
    LiveMorvaneWindow::SetUp();
    // The window takes its profiles from the store as it opens, as the user's own.
    FCNumberSettingsProfiles stored;
    for (const char* name : {"One", "Two", "Three"}) {
      auto* profile = new FCNumberSettingsProfile;
      FCString text(name);
      profile->SetName(&text);
      stored.Add(profile);
    }
    // The profiles are saved before OnInit because the window reads them from the store as it
    // opens.
    ASSERT_TRUE(stored.SaveToStore());
    window->OnInit();
    ASSERT_EQ(window->GetProfiles()->GetCount(), 3);
    FCCtrlTree* tree = window->GetControls().tree;
    // Selects the task whose tree node carries user value 1403, then reports the change so the
    // controls show that task before its button is pressed.
    ASSERT_TRUE(tree->SelectNode(tree->FindNodeByUserValue(1403, nullptr)));
    window->OnTaskSelectionChanged();
  }
  // Holds the task's profile choice; tests set it before opening the editor and read it
  // afterwards.
  FCCtrlPopup* ProfilePopup() { return window->GetControls().popup2; }
};

TEST_F(ProfileEditor, EditsAddsDeletesAndUsesTheSelectedProfile) {
  // The callback runs once the modal editor opens inside OnCommand below. The popup is set to 2
  // before that call, so the list starts at row 2.
  user::ExpectDialog([&](HWND dialog) {
    user::Picture(dialog, "number-profile-editor");
    EXPECT_EQ(ListCount(dialog), 3);
    EXPECT_EQ(ListSelection(dialog), 2);
    EXPECT_EQ(ItemText(dialog, 106), u"Three");
    EXPECT_EQ(ItemText(dialog, 119), u"1,     2,     3,     4,     5");
    EXPECT_FALSE(Enabled(dialog, 111));
    // Renaming, then picking another profile, stores the name.
    user::Type(dialog, 106, u"  Third ");
    // The list shows the typed name trimmed of spaces, and choosing another row keeps it.
    EXPECT_EQ(ListText(dialog, 2), u"Third");
    user::ChooseRow(dialog, 102, 0);
    EXPECT_EQ(ItemText(dialog, 106), u"One");
    // Options change the example at once; "( )" shows no maximum, "x/Max" does.
    user::ChooseRow(dialog, 109, 1);
    EXPECT_FALSE(Enabled(dialog, 110));
    EXPECT_FALSE(Enabled(dialog, 111));
    user::ChooseRow(dialog, 109, 8);
    EXPECT_TRUE(Enabled(dialog, 111));
    user::Type(dialog, 116, u"2");
    // With a step of 2 the example counts 1, 3, 5, 7 and 9 against a maximum of 9.
    EXPECT_EQ(ItemText(dialog, 119), u"1/9,     3/9,     5/9,     7/9,     9/9");
    user::ChooseRow(dialog, 107, 1);
    EXPECT_EQ(ItemText(dialog, 119), u"I/IX,     III/IX,     V/IX,     VII/IX,     IX/IX");
    user::CheckListRow(dialog, 114, 3, true);
    // Add drops the unsaved changes of the profile shown before.
    user::Click(dialog, 103);
    // Two adds make five rows with the newest selected. Delete then removes that row and selects
    // the row before it, leaving four.
    user::Click(dialog, 103);
    EXPECT_EQ(ListCount(dialog), 5);
    EXPECT_EQ(ListSelection(dialog), 4);
    EXPECT_EQ(ListText(dialog, 4), u"Profile Name");
    user::Click(dialog, 104);
    EXPECT_EQ(ListCount(dialog), 4);
    EXPECT_EQ(ListSelection(dialog), 3);
    // The typed 0 and 5000 come back after OK as steps 1 and start 1000.
    user::Type(dialog, 116, u"0");
    user::Type(dialog, 118, u"5000");
    user::Click(dialog, IDOK);
  });
  ProfilePopup()->SetSelectedItem(2);
  window->OnCommand(window->GetControls().taskButton);

  FCNumberSettingsProfiles* profiles = window->GetProfiles();
  ASSERT_EQ(profiles->GetCount(), 4);
  EXPECT_EQ(Name(profiles, 2), "Third");
  // Profile 0 keeps its stored formatting and options, because the add dropped its unsaved option
  // changes.
  EXPECT_EQ(profiles->GetItemAt(0)->GetFormatting(), 0);
  EXPECT_EQ(profiles->GetItemAt(0)->GetOptions(), 0x91u);
  EXPECT_EQ(profiles->GetItemAt(3)->GetSteps(), 1);
  EXPECT_EQ(profiles->GetItemAt(3)->GetStartAt(), 1000);
  EXPECT_EQ(ProfilePopup()->GetItemCount(), 4);
  // OK selects the editor's profile, row 3, in the task's popup.
  EXPECT_EQ(ProfilePopup()->GetSelectedItem(), 3) << "OK and Use selects the editor's profile";

  window->CloseWindow();
  // Closing the window writes the profiles to this store file.
  const std::string store = settingsfolder::Read(u"qvpluginstorage.xml");
  EXPECT_NE(store.find("Name=\"Third\""), std::string::npos) << store;
}

TEST_F(ProfileEditor, OkKeepsTheTasksProfileAndCancelKeepsTheListAsItWas) {
  // The editor opens on the task's selected profile. Button 101 closes it, keeping the rename, and
  // the popup keeps its choice.
  ProfilePopup()->SetSelectedItem(1);
  user::ExpectDialog([&](HWND dialog) {
    EXPECT_EQ(ListSelection(dialog), 1);
    user::Type(dialog, 106, u"Renamed");
    user::Click(dialog, 101);
  });
  window->OnCommand(window->GetControls().taskButton);
  EXPECT_EQ(Name(window->GetProfiles(), 1), "Renamed");
  EXPECT_EQ(ProfilePopup()->GetSelectedItem(), 1);

  // Cancel undoes the add, rename and delete alike, leaving three profiles and the name given
  // before.
  user::ExpectDialog([&](HWND dialog) {
    user::Click(dialog, 103);
    user::Type(dialog, 106, u"Dropped");
    user::Click(dialog, 104);
    user::Click(dialog, IDCANCEL);
  });
  window->OnCommand(window->GetControls().taskButton);
  ASSERT_EQ(window->GetProfiles()->GetCount(), 3);
  EXPECT_EQ(Name(window->GetProfiles(), 1), "Renamed");
  EXPECT_EQ(ProfilePopup()->GetItemCount(), 3);
}

TEST_F(ProfileEditor, TheLastProfileCannotBeDeleted) {
  // Builds the editor directly on a one-profile list, without the task window's button.
  FCNumberSettingsProfiles one;
  one.Add(new FCNumberSettingsProfile);
  FCNumberProfilesDlg editor(&ui, &one, 0);
  editor.CreateControls();
  user::ExpectDialog([&](HWND dialog) {
    // The handler answers with IDOK. Deleting the only profile shows this box and leaves the list
    // at one row.
    user::ExpectMessageBox([](const user::MessageBoxSeen& box) {
      EXPECT_EQ(box.caption, u"Can't Delete");
      EXPECT_EQ(box.text, u"At least one settings profile must exist. Can't delete the last remaining settings profile.");
      return IDOK;
    });
    user::Click(dialog, 104);
    EXPECT_EQ(ListCount(dialog), 1);
    user::Click(dialog, 101);
  });
  // Button 101 ends the dialog with kResultOK.
  EXPECT_EQ(editor.ShowModal(testhost::HostWindow()), FCNumberProfilesDlg::kResultOK);
  EXPECT_EQ(one.GetCount(), 1);
}

}  // namespace
#endif
