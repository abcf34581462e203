// The pitch name syntax of the fields, the settings keys and the pitch list file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fcsettings.h"
#include "fcstring.h"
#include "fcuserwindow.h"
#include "hostfixture.h"
#include "pitchsyntax.h"
#include "settingsfolder.h"
#include "vellomnodes.h"
#include "vellomsettings.h"

namespace {

using VellomData = SettingsHostTest<SetSettingsDefaults>;

// A file of the settings folder with its line ends as LF.
std::string VellomFolderLines(const char16_t* name) {
  std::string lines;
  for (char c : settingsfolder::Read(name)) {
    if (c != '\r') lines += c;
  }
  return lines;
}

// A saved set of one pair, A to A upwards, after those in memory.
void AddSavedSet(const char* name) {
  const FCString text(name), a("A");
  auto* set = new FCVellomList;
  set->SetName(&text);
  set->Add(new FCVellomNode(&a, &a, kDirectionUp));
  VellomSettings.savedSets.Add(set);
}

TEST(PitchSyntax, AcceptsLettersWithOneKindOfAccidental) {
  const struct {
    const char* typed;
    const char* normal;  // null: refused
  } rows[] = {{"a#", "A#"},   {"bb", "Bb"},     {"BB", "Bb"},    {"Cx", "C##"},  {"cx", "C##"},  {"Dbb", "Dbb"},
              {"E####", "E####"}, {"FbBbB", "Fbbbb"}, {"G", "G"}, {"CX", nullptr}, {"Ab3", nullptr}, {"Bb#", nullptr},
              {"", nullptr},  {"A#####", nullptr}, {"H", nullptr}, {"Cxx", nullptr}, {"C x", nullptr}, {"#", nullptr}};
  for (const auto& row : rows) {
    FCString text(row.typed);
    const bool accepted = CheckPitchSyntax(&text);
    EXPECT_EQ(accepted, row.normal != nullptr) << row.typed;
    if (!accepted) continue;
    NormalizePitchText(&text);
    EXPECT_STREQ(text.GetCStr(), row.normal) << row.typed;
  }
}

class VellomWindowStub : public __FCUserWindow {
 public:
  void CloseWindow() override {}
};

// Keys in any case and with blanks; direction codes; the current pairs up to the first one
// that lacks a key.
TEST_F(VellomData, SettingsKeysRead) {
  settingsfolder::Write(u"qvpluginprefs.txt",
                        "qvvellom_from=Eb\nQVVELLOM_TO=D#\nQVVELLOM_UPDIRECTION=1\nQVVELLOM_SOUNDINGPITCH= 1\n"
                        "QVVELLOM_RESPACE=yes\nQVVELLOM_LIST_FROM_1=C\nQVVELLOM_LIST_TO_1=C#\n"
                        "QVVELLOM_LIST_UPDIRECTION_1=0\nQVVELLOM_LIST_INUSE_1=1\nQVVELLOM_LIST_FROM_2=D\n"
                        "QVVELLOM_LIST_TO_2=Eb\nQVVELLOM_LIST_UPDIRECTION_2=7\nQVVELLOM_LIST_INUSE_2=0\n"
                        "QVVELLOM_LIST_FROM_3=E\nQVVELLOM_LIST_TO_3=F\nQVVELLOM_LIST_UPDIRECTION_3=1\n"
                        "QVVELLOM_WINDOWX2=-1\nQVVELLOM_WINDOWY2=-1\nQVVELLOM_WINDOWWIDTH2=-1\nQVVELLOM_WINDOWHEIGHT2=-1\n");
  VellomWindowStub window;
  LoadSettings(&window);
  EXPECT_STREQ(VellomSettings.from.GetCStr(), "Eb");
  EXPECT_STREQ(VellomSettings.to.GetCStr(), "D#");
  EXPECT_EQ(VellomSettings.direction, kDirectionUp);
  EXPECT_TRUE(VellomSettings.sounding);
  EXPECT_FALSE(VellomSettings.respace);
  EXPECT_FALSE(window.IsSavedPositionValid());
  EXPECT_FALSE(window.IsSavedSizeValid());
  ASSERT_EQ(VellomSettings.pairs.GetCount(), 2);
  EXPECT_EQ(VellomSettings.pairs.GetItemAt(0)->GetDirection(), kDirectionDown);
  EXPECT_TRUE(VellomSettings.pairs.GetItemAt(0)->GetInUse());
  EXPECT_EQ(VellomSettings.pairs.GetItemAt(1)->GetDirection(), kDirectionClosest);
  EXPECT_FALSE(VellomSettings.pairs.GetItemAt(1)->GetInUse());
}

// The file keeps other plug-ins' keys and holds exactly the current pairs afterwards.
TEST_F(VellomData, SettingsWrittenWithExactlyTheCurrentPairs) {
  settingsfolder::Write(u"qvpluginprefs.txt",
                        "OTHER=1\nqvvellom_list_from_3=A\nQVVELLOM_LIST_FROM_12=B\nQVVELLOM_LIST_FROM_X=keep\n"
                        "QVVELLOM_LIST_NAME_1=keep too\n");
  const FCString c("C"), d("D");
  VellomSettings.pairs.Add(new FCVellomNode(&c, &d, kDirectionUp));
  VellomSettings.direction = kDirectionDown;
  VellomSettings.respace = false;
  VellomWindowStub window;
  window.SetSavedPosition(10, 20);
  SaveSettings(&window);
  EXPECT_EQ(VellomFolderLines(u"qvpluginprefs.txt"),
            "OTHER=1\nQVVELLOM_LIST_FROM_X=keep\nQVVELLOM_LIST_NAME_1=keep too\nQVVELLOM_WINDOWX2=10\n"
            "QVVELLOM_WINDOWY2=20\nQVVELLOM_WINDOWWIDTH2=-1\nQVVELLOM_WINDOWHEIGHT2=-1\nQVVELLOM_FROM=A#\n"
            "QVVELLOM_TO=Bb\nQVVELLOM_UPDIRECTION=0\nQVVELLOM_SOUNDINGPITCH=1\nQVVELLOM_RESPACE=0\n"
            "QVVELLOM_LIST_FROM_1=C\nQVVELLOM_LIST_TO_1=D\nQVVELLOM_LIST_UPDIRECTION_1=1\nQVVELLOM_LIST_INUSE_1=0\n");
}

// Sets end at the first set number without a name line or without a whole first pair; a pair
// without its in-use line ends its set; keys in any case and order, the first of two wins.
TEST_F(VellomData, PitchListFileRead) {
  settingsfolder::Write(u"qvvellom.txt",
                        "QVVELLOM_LIST_TO_1_1=Bb\r\nqvvellom_list_name_1=Strings\r\nQVVELLOM_LIST_FROM_1_1=A#\r\n"
                        "QVVELLOM_LIST_UPDIRECTION_1_1=1\r\nQVVELLOM_LIST_INUSE_1_1=1\r\nQVVELLOM_LIST_FROM_1_1=G\r\n"
                        "QVVELLOM_LIST_FROM_1_2=Eb\r\nQVVELLOM_LIST_TO_1_2=D#\r\nQVVELLOM_LIST_UPDIRECTION_1_2=2\r\n"
                        "QVVELLOM_LIST_NAME_3=Late\r\nQVVELLOM_LIST_FROM_3_1=C\r\nQVVELLOM_LIST_TO_3_1=D\r\n"
                        "QVVELLOM_LIST_UPDIRECTION_3_1=0\r\nQVVELLOM_LIST_INUSE_3_1=0\r\n");
  LoadPitchLists();
  ASSERT_EQ(VellomSettings.savedSets.GetCount(), 1);
  FCVellomList* set = VellomSettings.savedSets.GetItemAt(0);
  EXPECT_STREQ(set->GetName()->GetCStr(), "Strings");
  ASSERT_EQ(set->GetCount(), 1);
  EXPECT_STREQ(set->GetItemAt(0)->GetFrom()->GetCStr(), "A#");
  EXPECT_STREQ(set->GetItemAt(0)->GetTo()->GetCStr(), "Bb");
  EXPECT_EQ(set->GetItemAt(0)->GetDirection(), kDirectionUp);
  EXPECT_TRUE(set->GetItemAt(0)->GetInUse());
}

TEST_F(VellomData, PitchListFileWrittenSetBySet) {
  const FCString a("A#"), b("Bb"), e("Eb"), d("D#"), name1("Strings"), name2("Winds");
  auto* strings = new FCVellomList;
  strings->SetName(&name1);
  strings->Add(new FCVellomNode(&a, &b, kDirectionUp));
  strings->GetItemAt(0)->SetInUse(true);
  strings->Add(new FCVellomNode(&e, &d, kDirectionClosest));
  auto* winds = new FCVellomList;
  winds->SetName(&name2);
  winds->Add(new FCVellomNode(&b, &a, kDirectionDown));
  VellomSettings.savedSets.Add(strings);
  VellomSettings.savedSets.Add(winds);
  SavePitchLists();
  EXPECT_EQ(VellomFolderLines(u"qvvellom.txt"),
            "QVVELLOM_LIST_NAME_1=Strings\nQVVELLOM_LIST_FROM_1_1=A#\nQVVELLOM_LIST_TO_1_1=Bb\n"
            "QVVELLOM_LIST_UPDIRECTION_1_1=1\nQVVELLOM_LIST_INUSE_1_1=1\nQVVELLOM_LIST_FROM_1_2=Eb\n"
            "QVVELLOM_LIST_TO_1_2=D#\nQVVELLOM_LIST_UPDIRECTION_1_2=2\nQVVELLOM_LIST_INUSE_1_2=0\n"
            "QVVELLOM_LIST_NAME_2=Winds\nQVVELLOM_LIST_FROM_2_1=Bb\nQVVELLOM_LIST_TO_2_1=A#\n"
            "QVVELLOM_LIST_UPDIRECTION_2_1=0\nQVVELLOM_LIST_INUSE_2_1=0\n");
  // Read back, the sets are the same.
  LoadPitchLists();
  ASSERT_EQ(VellomSettings.savedSets.GetCount(), 2);
  EXPECT_EQ(VellomSettings.savedSets.GetItemAt(0)->GetCount(), 2);
  EXPECT_FALSE(VellomSettings.savedSets.GetItemAt(0)->GetItemAt(1)->GetInUse());
}

// A Ctrl-Z byte is a character of a name; a file that is there but could not be read is never
// replaced by the sets in memory, while one read whole, or none, is.
TEST_F(VellomData, PitchListFileReadWholeOrKept) {
  const std::string file =
      "QVVELLOM_LIST_NAME_1=Str\x1Aings\r\nQVVELLOM_LIST_FROM_1_1=A#\r\nQVVELLOM_LIST_TO_1_1=Bb\r\n"
      "QVVELLOM_LIST_UPDIRECTION_1_1=1\r\nQVVELLOM_LIST_INUSE_1_1=1\r\nQVVELLOM_LIST_NAME_2=Winds\r\n"
      "QVVELLOM_LIST_FROM_2_1=C\r\nQVVELLOM_LIST_TO_2_1=D\r\nQVVELLOM_LIST_UPDIRECTION_2_1=0\r\n"
      "QVVELLOM_LIST_INUSE_2_1=0\r\n";
  settingsfolder::Write(u"qvvellom.txt", file);
  LoadPitchLists();
  ASSERT_EQ(VellomSettings.savedSets.GetCount(), 2);
  EXPECT_STREQ(VellomSettings.savedSets.GetItemAt(0)->GetName()->GetCStr(), "Str\x1Aings");
  EXPECT_TRUE(SavePitchLists());
  EXPECT_EQ(settingsfolder::Read(u"qvvellom.txt"), file);

  ASSERT_TRUE(testhost::HoldSettingsFile(u"qvvellom.txt", testhost::FileHold::kExclusive));
  LoadPitchLists();
  testhost::HoldSettingsFile(u"qvvellom.txt", testhost::FileHold::kNone);
  EXPECT_EQ(VellomSettings.savedSets.GetCount(), 0);
  AddSavedSet("Brass");
  EXPECT_FALSE(SavePitchLists());
  EXPECT_EQ(settingsfolder::Read(u"qvvellom.txt"), file);
}

// Without a settings folder the pitch list file is never opened: not beside the program, nor
// at the root of the drive.
TEST_F(VellomData, NoFolderNoPitchListFile) {
  const auto root = std::filesystem::path("/qvvellom.txt");
  const bool wasThere = std::filesystem::exists(root);
  testhost::SetSettingsFolderKind(testhost::SettingsFolderKind::kEmpty);
  AddSavedSet("Set");
  SavePitchLists();
  EXPECT_FALSE(std::filesystem::exists("qvvellom.txt"));
  EXPECT_EQ(std::filesystem::exists(root), wasThere);
  LoadPitchLists();
  EXPECT_EQ(VellomSettings.savedSets.GetCount(), 0);
}

// A folder that does not end within the host's field is no folder: cut at its last unit it
// would name another folder (here the test's own, whose pitch list file is not read or replaced).
TEST_F(VellomData, AFolderCutByItsFieldIsNoFolder) {
  const std::string file =
      "QVVELLOM_LIST_NAME_1=Strings\r\nQVVELLOM_LIST_FROM_1_1=A#\r\nQVVELLOM_LIST_TO_1_1=Bb\r\n"
      "QVVELLOM_LIST_UPDIRECTION_1_1=1\r\nQVVELLOM_LIST_INUSE_1_1=1\r\n";
  settingsfolder::Write(u"qvvellom.txt", file);
  testhost::SetSettingsFolderKind(testhost::SettingsFolderKind::kUnterminated);
  LoadPitchLists();
  EXPECT_EQ(VellomSettings.savedSets.GetCount(), 0);
  AddSavedSet("Brass");
  EXPECT_FALSE(SavePitchLists());
  EXPECT_EQ(settingsfolder::Read(u"qvvellom.txt"), file);
}

// The same pairs in another order and with other check states are identical; another
// direction or letter case is not.
TEST_F(VellomData, IdenticalSavedSets) {
  const FCString a("A#"), b("Bb"), c("C"), lower("a#");
  auto* saved = new FCVellomList;
  saved->Add(new FCVellomNode(&a, &b, kDirectionUp));
  saved->Add(new FCVellomNode(&c, &b, kDirectionClosest));
  VellomSettings.savedSets.Add(new FCVellomList);
  VellomSettings.savedSets.Add(saved);
  FCVellomNodes same;
  same.Add(new FCVellomNode(&c, &b, kDirectionClosest));
  same.Add(new FCVellomNode(&a, &b, kDirectionUp));
  same.GetItemAt(0)->SetInUse(true);
  EXPECT_EQ(VellomSettings.savedSets.FindIdenticalList(&same), saved);
  FCVellomNodes otherDirection;
  otherDirection.Add(new FCVellomNode(&a, &b, kDirectionDown));
  otherDirection.Add(new FCVellomNode(&c, &b, kDirectionClosest));
  EXPECT_EQ(VellomSettings.savedSets.FindIdenticalList(&otherDirection), nullptr);
  FCVellomNodes otherCase;
  otherCase.Add(new FCVellomNode(&lower, &b, kDirectionUp));
  otherCase.Add(new FCVellomNode(&c, &b, kDirectionClosest));
  EXPECT_EQ(VellomSettings.savedSets.FindIdenticalList(&otherCase), nullptr);
}

}  // namespace
