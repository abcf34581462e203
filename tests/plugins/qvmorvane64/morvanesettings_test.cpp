/*
 * Tests the plugin's settings store: the defaults as they are written to the prefs file, and how
 * LoadSettings reads a file. On reading, keys match in any case, the first spelling wins, texts
 * are trimmed, only 1 is true, and the window placement needs all four keys, on hosts from
 * 0x19000000 up. Further tests check that a save followed by a load carries every value and the
 * placement, and that saving merges into an existing file, keeping its foreign keys and spellings.
 * A file that could not be read is left untouched, and the window shade option comes from the
 * separate options file alone.
 */
#include "morvanesettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fcstring.h"
#include "fcuserwindow.h"
#include "hostfixture.h"
#include "savedplacement.h"
#include "settingsfolder.h"

namespace {

namespace folder = settingsfolder;

// The settings live in the prefs file, and the window shade option is read only from the options
// file, as the last test checks.
const std::u16string kPrefs = u"qvpluginprefs.txt";
const std::u16string kOptions = u"qvpluginoptions.txt";

// Every value as text, in the order of the settings.
std::vector<std::string> Values() {
  // Each entry reads all three slots of a setting as int/bool/text, so a task loaded as 1201 shows
  // as "1201/false/". Comparing whole vectors then catches a change in any slot of any setting.
  std::vector<std::string> values;
  for (int32_t i = 0; i < static_cast<int32_t>(MorvaneSetting::Count); ++i) {
    const auto setting = static_cast<MorvaneSetting>(i);
    FCString text;
    text.SetString(&GetSettingText(setting));
    values.push_back(std::to_string(GetSettingInt(setting)) + "/" + (GetSettingBool(setting) ? "true" : "false") +
                     "/" + text.GetCStr());
  }
  return values;
}

// The settings file as the defaults write it, with no placement saved.
const char* const kDefaultFile =
    "QVMV_WINDOWX=-1\r\nQVMV_WINDOWY=-1\r\nQVMV_WINDOWWIDTH=-1\r\nQVMV_WINDOWHEIGHT=-1\r\n"
    "QVMV_TASK=0\r\nQVMV_RESPACE_IF_NECESSARY=1\r\n"
    "QVMV_BEAMEDGROUPS_REODER_STYLE=0\r\nQVMV_BEAMEDGROUPS_ARTIC_PLACEMENT=0\r\n"
    "QVMV_BEAMEDGROUPS_ARTIC_STYLEDIGIT=1\r\nQVMV_BEAMEDGROUPS_ARTIC_TYPE=0\r\n"
    "QVMV_BEAMEDGROUPS_ARTIC_KEEP=0\r\nQVMV_BEAMEDGROUPS_ARTIC_MERGE=1\r\n"
    "QVMV_BEAMEDGROUPS_SLUR_STYLE=0\r\nQVMV_BEAMEDGROUPS_SLUR_STYLEDIGIT=2\r\n"
    "QVMV_BEAMEDGROUPS_SLUR_SHAPE=0\r\nQVMV_BEAMEDGROUPS_CHORDSYM_REPLACE=1\r\n"
    "QVMV_BEAMEDGROUPS_CHORDSYM_ALTBASS=0\r\nQVMV_CHORDS_BREAK_STYLE=0\r\n"
    "QVMV_DYNAMICS_CARBONCOPY_SOURCE=0\r\nQVMV_DYNAMICS_CARBONCOPY_MUSIC=1\r\n"
    "QVMV_DYNAMICS_CARBONCOPY_SHRINKSMARTSHAPES=1\r\nQVMV_DYNAMICS_CARBONCOPY_LAYERASSIGN=1\r\n"
    "QVMV_DYNAMICS_HAIRPINS_TYPE=0\r\nQVMV_DYNAMICS_HAIRPINS_PADDING=3\r\n"
    "QVMV_DYNAMICS_HAIRPINS_VERTPOS=2\r\nQVMV_DYNAMICS_HAIRPINS_CUSTOMPOS=-168\r\n"
    "QVMV_DYNAMICS_HAIRPINS_MUSIC=1\r\nQVMV_DYNAMICS_HAIRPINS_SHRINK=1\r\n"
    "QVMV_DYNAMICS_SWELLS_INVERSE=0\r\nQVMV_DYNAMICS_SWELLS_SCOPE=2\r\n"
    "QVMV_DYNAMICS_SWELLS_DURATION=3\r\nQVMV_DYNAMICS_SWELLS_FOCALPOINT=50\r\n"
    "QVMV_DYNAMICS_SWELLS_PADDING=5\r\nQVMV_DYNAMICS_SWELLS_VERTPOS=2\r\n"
    "QVMV_DYNAMICS_SWELLS_CUSTOMPOS=-168\r\nQVMV_PERFORMANCE_ARTIC_PLACEMENTSTYLE=0\r\n"
    "QVMV_PERFORMANCE_ARTIC_STYLEDIGIT=1\r\nQVMV_PERFORMANCE_ARTIC_DURATION=6\r\n"
    "QVMV_PERFORMANCE_ARTIC_TYPE=0\r\nQVMV_PERFORMANCE_ARTIC_KEEP=0\r\n"
    "QVMV_PERFORMANCE_ARTIC_MERGE=1\r\nQVMV_PERFORMANCE_ARTIC_TIEDDURATION=1\r\n"
    "QVMV_PERFORMANCE_SLUR_STYLE=0\r\nQVMV_PERFORMANCE_SLUR_STYLEDIGIT=1\r\n"
    "QVMV_PERFORMANCE_SLUR_DURATION=6\r\nQVMV_PERFORMANCE_SLUR_SHAPE=0\r\n"
    "QVMV_PERFORMANCE_SLUR_IDENTICALPITCH=1\r\nQVMV_PERFORMANCE_SLUR_ARTICULATION=0\r\n"
    "QVMV_PERFORMANCE_SLUR_KEEPEXISTING=0\r\nQVMV_SEQUENCES_TWOSTATES_NUMBERSTRING=3 3\r\n"
    "QVMV_SEQUENCES_TWOSTATES_TYPE=0\r\nQVMV_SEQUENCES_TWOSTATES_GROUPING=1\r\n"
    "QVMV_SEQUENCES_TWOSTATES_REST=1\r\nQVMV_SEQUENCES_NUMMEASURES_CATEGORYIDX=0\r\n"
    "QVMV_SEQUENCES_NUMMEASURES_CATEGORYNAME=\r\nQVMV_SEQUENCES_NUMMEASURES_PROFILE=0\r\n"
    "QVMV_SEQUENCES_NUMMEASURES_REPLACE=1\r\nQVMV_SEQUENCES_NUMSTEPS_METHOD=0\r\n"
    "QVMV_SEQUENCES_NUMSTEPS_METHODNUMBER=2\r\nQVMV_SEQUENCES_NUMSTEPS_CATEGORYIDX=0\r\n"
    "QVMV_SEQUENCES_NUMSTEPS_CATEGORYNAME=\r\nQVMV_SEQUENCES_NUMSTEPS_PROFILE=0\r\n"
    "QVMV_SEQUENCES_NUMSTEPS_REPLACE=1\r\n";

// Settings are global, so they are reset to their defaults both before and after each test.
class MorvaneSettings : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }
  void TearDown() override {
    InitSettings();
    HostTest::TearDown();
  }
};

TEST_F(MorvaneSettings, DefaultsAreWrittenAsTheKeysTable) {
  // With no window, the four placement keys are written as -1. Lines end in CRLF and follow the
  // order of the keys table.
  SaveSettings(nullptr);
  EXPECT_EQ(folder::Read(kPrefs), kDefaultFile);
}

TEST_F(MorvaneSettings, SettingsFileCases) {
  InitSettings();
  // The default values that each case compares against, with at most that case's one setting
  // changed.
  const std::vector<std::string> defaults = Values();
  struct Case {
    const char* what;
    const char* file;  // null: no file
    uint32_t hostVersion;
    SavedPlacement placement;
    MorvaneSetting changed;  // Count: nothing changes
    const char* value;       // the changed setting's value as Values() shows it
  };
  // The placement fields are position valid, left, top, size valid, width and height, as the
  // four-key case shows by mapping X=10, Y=-20, W=300, H=400 to {true, 10, -20, true, 300, 400}. A
  // lone -1 marks nothing: X=-1 with Y=5 restores a position at left -1, while width and height
  // both at -1 drop the size.
  const SavedPlacement none{false, 0, 0, false, 0, 0};
  const Case cases[] = {
      {"no file", nullptr, 0x19000000, none, MorvaneSetting::Count, ""},
      {"a host below 0x19000000 reads nothing", "QVMV_TASK=1201\nQVMV_WINDOWX=1\nQVMV_WINDOWY=2\n"
       "QVMV_WINDOWWIDTH=3\nQVMV_WINDOWHEIGHT=4\n", 0x18000000, none, MorvaneSetting::Count, ""},
      {"all four window keys", "QVMV_WINDOWX=10\nQVMV_WINDOWY=-20\nqvmv_windowwidth=300\nQVMV_WINDOWHEIGHT=400\n",
       0x19000000, {true, 10, -20, true, 300, 400}, MorvaneSetting::Count, ""},
      {"three window keys restore no placement", "QVMV_WINDOWX=10\nQVMV_WINDOWY=20\nQVMV_WINDOWWIDTH=300\n",
       0x19000000, none, MorvaneSetting::Count, ""},
      {"-1 marks a position not saved", "QVMV_WINDOWX=-1\nQVMV_WINDOWY=-1\nQVMV_WINDOWWIDTH=300\nQVMV_WINDOWHEIGHT=400\n",
       0x19000000, {false, 0, 0, true, 300, 400}, MorvaneSetting::Count, ""},
      {"-1 marks a size not saved", "QVMV_WINDOWX=-1\nQVMV_WINDOWY=5\nQVMV_WINDOWWIDTH=-1\nQVMV_WINDOWHEIGHT=-1\n",
       0x19000000, {true, -1, 5, false, 0, 0}, MorvaneSetting::Count, ""},
      {"a key in lower case", "qvmv_task=1201\n", 0x19000000, none, MorvaneSetting::Task, "1201/false/"},
      {"a boolean other than 1 is false", "QVMV_BEAMEDGROUPS_ARTIC_MERGE=yes\n", 0x19000000, none,
       MorvaneSetting::BeamedGroupsArticMerge, "0/false/"},
      {"a boolean 1 is true", "QVMV_PERFORMANCE_SLUR_KEEPEXISTING=1\n", 0x19000000, none,
       MorvaneSetting::PerformanceSlurKeepExisting, "0/true/"},
      {"an integer that is not a number is 0", "QVMV_DYNAMICS_SWELLS_FOCALPOINT=abc\n", 0x19000000, none,
       MorvaneSetting::DynamicsSwellsFocalPoint, "0/false/"},
      {"a negative integer", "QVMV_DYNAMICS_HAIRPINS_CUSTOMPOS=-24\n", 0x19000000, none,
       MorvaneSetting::DynamicsHairpinsCustomPos, "-24/false/"},
      {"a text, trimmed", "QVMV_SEQUENCES_TWOSTATES_NUMBERSTRING= 2 4 5 \n", 0x19000000, none,
       MorvaneSetting::SequencesTwoStatesNumberString, "0/false/2 4 5"},
      {"an empty text", "QVMV_SEQUENCES_TWOSTATES_NUMBERSTRING=\n", 0x19000000, none,
       MorvaneSetting::SequencesTwoStatesNumberString, "0/false/"},
      {"the first of two spellings counts", "QVMV_SEQUENCES_NUMSTEPS_PROFILE=3\nqvmv_sequences_numsteps_profile=4\n",
       0x19000000, none, MorvaneSetting::SequencesNumStepsProfile, "3/false/"},
  };
  for (const Case& c : cases) {
    // Each case starts from a reset host and the defaults. The host version is set before
    // LoadSettings reads, and any file is written after InitSettings.
    testhost::Reset();
    gHostVersion = c.hostVersion;
    InitSettings();
    if (c.file) folder::Write(kPrefs, c.file);
    PlainWindow window;
    LoadSettings(&window);
    std::vector<std::string> expected = defaults;
    if (c.changed != MorvaneSetting::Count) expected[static_cast<size_t>(c.changed)] = c.value;
    EXPECT_EQ(Values(), expected) << c.what;
    // The placement goes to the window passed to LoadSettings, not into the settings.
    ExpectSavedPlacement(window, c.placement, c.what);
  }
}

TEST_F(MorvaneSettings, EveryValueAndThePlacementSurviveASaveAndALoad) {
  // Every slot of every setting gets a value unlike its default: 1000 plus the index, the flipped
  // boolean, and the text "value " followed by the index.
  for (int32_t i = 0; i < static_cast<int32_t>(MorvaneSetting::Count); ++i) {
    const auto setting = static_cast<MorvaneSetting>(i);
    SetSettingInt(setting, 1000 + i);
    SetSettingBool(setting, !GetSettingBool(setting));
    FCString text("value ");
    text.AppendInteger(i);
    SetSettingText(setting, text);
  }
  const std::vector<std::string> changed = Values();
  PlainWindow window;
  // A fractional left position checks how the saved value becomes the integer the file holds.
  window.SetSavedPosition(12.7f, -30);
  window.SetSavedSize(640, 480);
  SaveSettings(&window);

  InitSettings();
  // Without this check, the equality after loading could come from values that InitSettings never
  // reset.
  ASSERT_NE(Values(), changed);
  PlainWindow reopened;
  LoadSettings(&reopened);
  EXPECT_EQ(Values(), changed);
  ASSERT_TRUE(reopened.IsSavedPositionValid());
  ASSERT_TRUE(reopened.IsSavedSizeValid());
  EXPECT_EQ(reopened.GetSavedLeft(), 12);  // cut to an integer
  EXPECT_EQ(reopened.GetSavedTop(), -30);
  EXPECT_EQ(reopened.GetSavedWidth(), 640);
  EXPECT_EQ(reopened.GetSavedHeight(), 480);
}

TEST_F(MorvaneSettings, SavingKeepsOtherPluginsKeysAndAppendsMissingKeysInTableOrder) {
  // The file holds two foreign keys, one key in lower case, and two keys whose values the save
  // must overwrite.
  folder::Write(kPrefs,
                "QVOTHER_A=x\r\nqvmv_task=7\r\nQVOTHER_B=2\r\n"
                "QVMV_SEQUENCES_NUMSTEPS_REPLACE=0\r\nQVMV_WINDOWY=3\r\n");
  SetSettingInt(MorvaneSetting::Task, 1402);
  SaveSettings(nullptr);
  // Existing keys keep their place and spelling; the rest follow in the order of the defaults.
  std::string expected =
      "QVOTHER_A=x\r\nqvmv_task=1402\r\nQVOTHER_B=2\r\nQVMV_SEQUENCES_NUMSTEPS_REPLACE=1\r\nQVMV_WINDOWY=-1\r\n";
  // The expected tail walks kDefaultFile line by line and drops the three keys already in the
  // file. The comparison is exact, so "QVMV_TASK" drops the default line even though the file
  // spells that key in lower case.
  for (std::string rest = kDefaultFile; !rest.empty();) {
    // Every line of kDefaultFile ends in CRLF, so end takes in the whole line with its ending.
    const size_t end = rest.find("\r\n") + 2;
    const std::string line = rest.substr(0, end);
    rest.erase(0, end);
    const std::string key = line.substr(0, line.find('='));
    if (key != "QVMV_TASK" && key != "QVMV_SEQUENCES_NUMSTEPS_REPLACE" && key != "QVMV_WINDOWY") expected += line;
  }
  EXPECT_EQ(folder::Read(kPrefs), expected);
}

// While the file is held exclusively, LoadSettings cannot read it, and the save that follows must
// leave the old content in place.
TEST_F(MorvaneSettings, AFileThatCouldNotBeReadIsNotReplaced) {
  const std::string before = "QVOTHER_A=x\r\n";
  folder::Write(kPrefs, before);
  ASSERT_TRUE(testhost::HoldSettingsFile(kPrefs, testhost::FileHold::kExclusive));
  PlainWindow window;
  LoadSettings(&window);
  SaveSettings(&window);
  // The hold is released before the content is read back.
  testhost::HoldSettingsFile(kPrefs, testhost::FileHold::kNone);
  EXPECT_EQ(folder::Read(kPrefs), before);
}

TEST_F(MorvaneSettings, WindowShadeIsOnExactlyForTheValueOne) {
  struct Case {
    const char* file;  // null: no options file
    bool shaded;
  };
  // Only the trimmed value 1 turns the shade on, keys match in any case, and the first pair wins
  // even when a later pair reads 1.
  const Case cases[] = {
      {nullptr, false},
      {"QVMORVANE_WINDOWSHADE=1 \n", true},  // values are trimmed
      {"qvmorvane_windowshade=1\n", true},
      {"QVMORVANE_WINDOWSHADE=10\n", false},
      {"QVMORVANE_WINDOWSHADE=true\n", false},
      {"QVMORVANE_WINDOWSHADE=0\nQVMORVANE_WINDOWSHADE=1\n", false},  // the first pair counts
  };
  for (const Case& c : cases) {
    testhost::Reset();
    if (c.file) folder::Write(kOptions, c.file);
    // Written in every case, including the one with no options file, which must still read false.
    folder::Write(kPrefs, "QVMORVANE_WINDOWSHADE=1\n");  // the settings file is not the options file
    EXPECT_EQ(ReadWindowShadeOption(), c.shaded) << (c.file ? c.file : "no file");
  }
}

}  // namespace
