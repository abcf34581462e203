// The staff polyphony plug-in's settings files: the keys written and read, the placement, the
// two key names of the staff split from voices, and the display options.
#include "trelliqsettings.h"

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

// The file SaveSettings writes and LoadSettings reads; each test writes its input under this name.
const std::u16string kPrefs = u"qvpluginprefs.txt";
// The display-options file, which the last test shows ReadDisplayOptions only reads.
const std::u16string kOptions = u"qvpluginoptions.txt";

// Every value as text, in the order of the settings.
std::vector<std::string> Values() {
  // Each setting becomes "int/bool/text", for example "1009/false/" after the lower-case task key
  // is read, so one vector comparison checks all three stores of every setting at once; the loop
  // relies on the settings running from 0 to Count - 1.
  std::vector<std::string> values;
  for (int32_t i = 0; i < static_cast<int32_t>(TrelliqSetting::Count); ++i) {
    const auto setting = static_cast<TrelliqSetting>(i);
    FCString text;
    text.SetString(&GetSettingText(setting));
    values.push_back(std::to_string(GetSettingInt(setting)) + "/" + (GetSettingBool(setting) ? "true" : "false") +
                     "/" + text.GetCStr());
  }
  return values;
}

// The 61 keys as the defaults write them, with no placement saved.
const char* const kDefaultFile =
    "QVTRELQ_WINDOWX=-1\r\nQVTRELQ_WINDOWY=-1\r\nQVTRELQ_WINDOWWIDTH=-1\r\nQVTRELQ_WINDOWHEIGHT=-1\r\n"
    "QVTRELQ_TASK=0\r\nQVTRELQ_RESPACE_IF_NECESSARY=1\r\n"
    "QVTRELQ_LAYERS_COPY_SOURCE=1\r\nQVTRELQ_LAYERS_COPY_DESTINATION=2\r\n"
    "QVTRELQ_LAYERS_COPY_OVERWRITE=0\r\nQVTRELQ_LAYERS_COPY_EXPRESSIONS=0\r\n"
    "QVTRELQ_LAYERS_MOVE_SOURCE=1\r\nQVTRELQ_LAYERS_MOVE_DESTINATION=2\r\n"
    "QVTRELQ_LAYERS_MOVE_EXISTINGCONTENTS=0\r\nQVTRELQ_LAYERS_SWAP_LAYERLIST=3\r\n"
    "QVTRELQ_LAYERS_REMOVE_LAYERLIST=1\r\nQVTRELQ_LAYERS_REMOVE_EXPRESSION=1\r\n"
    "QVTRELQ_LAYERS_KEEP_LAYERLIST=1\r\nQVTRELQ_LAYERS_KEEP_EXPRESSION=1\r\n"
    "QVTRELQ_LAYERS_MERGE_REMOVEUNISONS=1\r\nQVTRELQ_LAYERS_MERGE_CENTER1LAYERRESTS=1\r\n"
    "QVTRELQ_LAYERS_SPLIT_CENTERRESTS=1\r\nQVTRELQ_LAYERS_SPLIT_DUPLICATEUNISONS=1\r\n"
    "QVTRELQ_LAYERS_SPLIT_SIMPLIFYRESTS=1\r\nQVTRELQ_LAYERS_SPLITVOICES_KEEPSTEMDIR=1\r\n"
    "QVTRELQ_STAVES_MERGE_MODE=0\r\nQVTRELQ_STAVES_MERGE_REMOVESOURCE=1\r\n"
    "QVTRELQ_STAVES_MERGE_LAYER1SOURCE=0\r\nQVTRELQ_STAVES_MERGE_DESTINATION=0\r\n"
    "QVTRELQ_STAVES_MERGE_SORTLAYERS=1\r\nQVTRELQ_STAVES_SPLIT_MODE=0\r\n"
    "QVTRELQ_STAVES_SPLIT_SINGLEUNISONS=1\r\nQVTRELQ_STAVES_SPLIT_DIRECTION=0\r\n"
    "QVTRELQ_STAVES_SPLIT_SIMPLIFICATION=0\r\nQVTRELQ_STAVES_FROMLAYER_DIRECTION=0\r\n"
    "QVTRELQ_STAVES_FROMVOICES_DIRECTION=0\r\nQVTRELQ_STAVES_FROMVOICES_SINGLEUNISONS=0\r\n"
    "QVTRELQ_STAVES_TOLAYER_DESTINATION=0\r\nQVTRELQ_STAVES_TOLAYER_SORTORDER=0\r\n"
    "QVTRELQ_STAVES_FROMVOICE_DIRECTION=0\r\nQVTRELQ_STAVES_FROMVOICE_SINGLEUNISONS=0\r\n"
    "QVTRELQ_STAVES_SWAP_RETAINCLEFS=1\r\nQVTRELQ_CHORDLINES_WORKINGLAYERS=15\r\n"
    "QVTRELQ_KEY_CHORDLINES_PROCESSMODE=0\r\nQVTRELQ_KEY_CHORDLINES_PROCESSMODE_NOSINGLE=0\r\n"
    "QVTRELQ_CHORDLINES_ADD_INTERVAL=1\r\nQVTRELQ_CHORDLINES_ADD_REFERENCE=0\r\n"
    "QVTRELQ_CHORDLINES_DELETE_MODE=0\r\nQVTRELQ_CHORDLINES_DELETE_CUSTOMTEXT=1\r\n"
    "QVTRELQ_CHORDLINES_DROP_MODE=0\r\nQVTRELQ_CHORDLINES_DROP_REQUIRE4=1\r\n"
    "QVTRELQ_CHORDLINES_KEEP_LINE=0\r\nQVTRELQ_CHORDLINES_KEEP_CUSTOMTEXT=1\r\n"
    "QVTRELQ_CHORDLINES_ROTATE_DIRECTION=0\r\nQVTRELQ_CHORDLINES_TRANSPOSE_MODE=0\r\n"
    "QVTRELQ_CHORDLINES_TRANSPOSE_CUSTOMTEXT=1\r\nQVTRELQ_CHORDLINES_TRANSPOSE_INTERVAL=6\r\n"
    "QVTRELQ_CHORDLINES_TRANSPOSE_DIRECTION=0\r\nQVTRELQ_CHORDLINES_SPLIT_DIRECTION=0\r\n"
    "QVTRELQ_PERCLINES_WORKINGLAYERS=15\r\nQVTRELQ_PERCLINES_ADD_NOTE=0\r\n"
    "QVTRELQ_PERCLINES_PROCESSMODE=0\r\n";

// InitSettings in both SetUp and TearDown puts every setting back to its default, so each test
// starts from defaults and leaves none of its changes to the next.
class TrelliqSettings : public HostTest {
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

TEST_F(TrelliqSettings, DefaultsAreWrittenAsTheKeysTable) {
  // With no window the four placement keys are written as -1, and on an empty folder the file must
  // equal the table exactly, key order and CR LF line ends included.
  SaveSettings(nullptr);
  EXPECT_EQ(folder::Read(kPrefs), kDefaultFile);
}

TEST_F(TrelliqSettings, SettingsFileCases) {
  // Taken once from the defaults; each case expects this list with at most one entry replaced.
  const std::vector<std::string> defaults = Values();
  struct Change {
    TrelliqSetting setting;  // Count: nothing changes
    const char* value;       // as Values() shows it
  };
  struct Case {
    const char* what;
    const char* file;  // null: no file
    uint32_t hostVersion;
    SavedPlacement placement;
    Change change;
  };
  const SavedPlacement none{false, 0, 0, false, 0, 0};
  const Change nothing{TrelliqSetting::Count, ""};
  // Reading rules shown here: keys match in any case; only a boolean of "1" is true; an integer
  // keeps its leading digits ("12abc" gives 12, "x" gives 0); text loses its surrounding blanks
  // and tabs; the placement is restored only from all four window keys, and four -1 values restore
  // none; when both split keys are present the FROMVOICE_ one decides.
  const Case cases[] = {
      {"no file", nullptr, 0x19000000, none, nothing},
      {"a host below 0x19000000 reads nothing", "QVTRELQ_TASK=1003\n", 0x18000000, none, nothing},
      {"all four window keys", "QVTRELQ_WINDOWX=10\nQVTRELQ_WINDOWY=-20\nqvtrelq_windowwidth=300\nQVTRELQ_WINDOWHEIGHT=400\n",
       0x19000000, {true, 10, -20, true, 300, 400}, nothing},
      {"three window keys restore no placement", "QVTRELQ_WINDOWX=10\nQVTRELQ_WINDOWY=20\nQVTRELQ_WINDOWWIDTH=300\n",
       0x19000000, none, nothing},
      {"-1 marks a placement not saved",
       "QVTRELQ_WINDOWX=-1\nQVTRELQ_WINDOWY=-1\nQVTRELQ_WINDOWWIDTH=-1\nQVTRELQ_WINDOWHEIGHT=-1\n", 0x19000000, none,
       nothing},
      {"a key in lower case", "qvtrelq_task=1009\n", 0x19000000, none, {TrelliqSetting::Task, "1009/false/"}},
      {"a boolean other than 1 is false", "QVTRELQ_LAYERS_REMOVE_EXPRESSION=true\n", 0x19000000, none,
       {TrelliqSetting::LayersRemoveExpression, "0/false/"}},
      {"a boolean 1 is true", "QVTRELQ_LAYERS_COPY_OVERWRITE=1\n", 0x19000000, none,
       {TrelliqSetting::LayersCopyOverwrite, "0/true/"}},
      {"an integer's leading digits", "QVTRELQ_LAYERS_SWAP_LAYERLIST=12abc\n", 0x19000000, none,
       {TrelliqSetting::LayersSwapLayerList, "12/false/"}},
      {"an integer without digits is 0", "QVTRELQ_LAYERS_COPY_SOURCE=x\n", 0x19000000, none,
       {TrelliqSetting::LayersCopySource, "0/false/"}},
      {"a text, trimmed", "QVTRELQ_CHORDLINES_DELETE_CUSTOMTEXT=\t2, 3 \n", 0x19000000, none,
       {TrelliqSetting::ChordLinesDeleteCustomText, "0/false/2, 3"}},
      {"the unused sort order is read", "QVTRELQ_STAVES_TOLAYER_SORTORDER=7\n", 0x19000000, none,
       {TrelliqSetting::StavesToLayerSortOrder, "7/false/"}},
      {"FROMVOICE_ wins over FROMVOICES_",
       "QVTRELQ_STAVES_FROMVOICE_DIRECTION=0\nQVTRELQ_STAVES_FROMVOICES_DIRECTION=1\n", 0x19000000, none,
       {TrelliqSetting::StavesFromVoicesDirection, "0/false/"}},
      {"FROMVOICES_ alone is read", "QVTRELQ_STAVES_FROMVOICES_SINGLEUNISONS=1\n", 0x19000000, none,
       {TrelliqSetting::StavesFromVoicesSingleUnisons, "0/true/"}},
      {"FROMVOICE_ alone is read", "QVTRELQ_STAVES_FROMVOICE_DIRECTION=2\n", 0x19000000, none,
       {TrelliqSetting::StavesFromVoicesDirection, "2/false/"}},
  };
  for (const Case& c : cases) {
    // The host is reset and the settings re-initialised before each case so no file or value from
    // the previous case carries over.
    testhost::Reset();
    // Set before LoadSettings because the version decides whether the file is read at all: at
    // 0x18000000 the task key 1003 is ignored.
    gHostVersion = c.hostVersion;
    InitSettings();
    if (c.file) folder::Write(kPrefs, c.file);
    PlainWindow window;
    LoadSettings(&window);
    std::vector<std::string> expected = defaults;
    // Count marks a case in which every value must stay at its default.
    if (c.change.setting != TrelliqSetting::Count) expected[static_cast<size_t>(c.change.setting)] = c.change.value;
    EXPECT_EQ(Values(), expected) << c.what;
    ExpectSavedPlacement(window, c.placement, c.what);
  }
}

TEST_F(TrelliqSettings, EveryValueAndThePlacementSurviveASaveAndALoad) {
  for (int32_t i = 0; i < static_cast<int32_t>(TrelliqSetting::Count); ++i) {
    const auto setting = static_cast<TrelliqSetting>(i);
    // Every setting gets a distinct integer (1000 plus its index), its boolean flipped and its own
    // text, so a key written from or read into the wrong setting would show in the comparison.
    SetSettingInt(setting, 1000 + i);
    SetSettingBool(setting, !GetSettingBool(setting));
    FCString text("value ");
    text.AppendInteger(i);
    SetSettingText(setting, text);
  }
  const std::vector<std::string> changed = Values();
  PlainWindow window;
  // The left of 12.7 is expected back as 12, so the saved position keeps no fraction.
  window.SetSavedPosition(12.7f, -30);
  window.SetSavedSize(640, 480);
  SaveSettings(&window);

  // Resetting to defaults and asserting that the values now differ makes sure the final equality
  // comes from the file, not from what was left in memory.
  InitSettings();
  ASSERT_NE(Values(), changed);
  PlainWindow reopened;
  LoadSettings(&reopened);
  EXPECT_EQ(Values(), changed);
  ASSERT_TRUE(reopened.IsSavedPositionValid());
  EXPECT_EQ(reopened.GetSavedLeft(), 12);
  EXPECT_EQ(reopened.GetSavedHeight(), 480);
}

TEST_F(TrelliqSettings, SavingKeepsOtherKeysWritesBothSplitKeysAlikeAndTrimsTexts) {
  // The split keys disagree here (FROMVOICES_ 1, FROMVOICE_ 0); after loading, the FROMVOICE_
  // value 0 wins and both keys are written as 0.
  folder::Write(kPrefs,
                "QVOTHER_A=x\r\nQVTRELQ_STAVES_FROMVOICES_DIRECTION=1\r\nQVTRELQ_STAVES_FROMVOICE_DIRECTION=0\r\n"
                "QVTRELQ_STAVES_TOLAYER_SORTORDER=5\r\nQVOTHER_B=2\r\n");
  PlainWindow window;
  LoadSettings(&window);
  // The leading blank and tab and the trailing CR LF are trimmed, so the key is written as "1-3".
  SetSettingText(TrelliqSetting::ChordLinesKeepCustomText, FCString(" \t1-3\r\n"));
  SaveSettings(&window);
  const std::string file = folder::Read(kPrefs);
  // Position 0 means the file starts with the keys already there, in their order, the other
  // plug-in's keys untouched and rewritten keys kept in place, with the first new key, the window
  // X, appended after them.
  EXPECT_EQ(file.find("QVOTHER_A=x\r\nQVTRELQ_STAVES_FROMVOICES_DIRECTION=0\r\nQVTRELQ_STAVES_FROMVOICE_DIRECTION=0\r\n"
                      "QVTRELQ_STAVES_TOLAYER_SORTORDER=5\r\nQVOTHER_B=2\r\nQVTRELQ_WINDOWX=-1\r\n"),
            0u)
      << file;
  EXPECT_NE(file.find("\r\nQVTRELQ_CHORDLINES_KEEP_CUSTOMTEXT=1-3\r\n"), std::string::npos) << file;
}

// Only "1" turns an option on; a missing window-shade key reads as off, while a missing
// macro-friendly key leaves the value passed in, so with no file window shade ends off and
// macro-friendly is kept.
TEST_F(TrelliqSettings, DisplayOptions) {
  const struct {
    const char* file;  // null: no file
    bool previousMacroFriendly;
    bool windowShade;
    bool macroFriendly;
  } cases[] = {
      {nullptr, true, false, true},
      {"QVTRELLIQ_WINDOWSHADE=1\r\nQVTRELLIQ_MACROFRIENDLYMODE=1\r\n", false, true, true},
      {"QVTRELLIQ_WINDOWSHADE=yes\r\nQVTRELLIQ_MACROFRIENDLYMODE=0\r\n", true, false, false},
      {"QVTRELLIQ_WINDOWSHADE=1\r\n", true, true, true},
      {"QVTRELLIQ_MACROFRIENDLYMODE=2\r\n", true, false, false},
  };
  for (const auto& c : cases) {
    testhost::Reset();
    if (c.file) folder::Write(kOptions, c.file);
    TrelliqDisplayOptions options;
    // Preset to true in every case so a false result proves the reader set it.
    options.windowShade = true;
    options.macroFriendly = c.previousMacroFriendly;
    ReadDisplayOptions(&options);
    EXPECT_EQ(options.windowShade, c.windowShade) << (c.file ? c.file : "no file");
    EXPECT_EQ(options.macroFriendly, c.macroFriendly) << (c.file ? c.file : "no file");
  }
  // The last case left MACROFRIENDLYMODE=2 in the file, and it must still be there after reading.
  EXPECT_TRUE(folder::Read(kOptions).find("QVTRELLIQ_MACROFRIENDLYMODE=2") != std::string::npos)
      << "the options file is only read";
}

}  // namespace
