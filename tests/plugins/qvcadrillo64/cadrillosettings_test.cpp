/*
 * Checks the plugin's settings file: SaveSettings writes every key of the option table in a fixed
 * order with CRLF line ends, and LoadSettings reads the keys back into the global
 * gCadrilloOptions. Keys match in any case, values are trimmed, and a flag is true only for 1.
 * Lines the plugin does not own stay ahead of its own keys, in their own form. The table-driven
 * case resets the host and calls InitSettings for each case, so one case's values cannot carry
 * into the next. The window-shade flag comes from a second file, which ReadWindowShadeOption reads
 * on its own.
 */
#include "cadrillosettings.h"

#include <gtest/gtest.h>

#include <string>

#include "fcuserwindow.h"
#include "hostfixture.h"
#include "savedplacement.h"
#include "settingsfolder.h"

namespace {

namespace folder = settingsfolder;

// Both names are files in the host's settings folder, read and written through settingsfolder.
const std::u16string kPrefs = u"qvpluginprefs.txt";
const std::u16string kOptions = u"qvpluginoptions.txt";

// The file the defaults write, with no placement saved: every key in its order and spelling.
const char* const kDefaultFile =
    "QVCD_WINDOWX=-1\r\nQVCD_WINDOWY=-1\r\nQVCD_WINDOWWIDTH=-1\r\nQVCD_WINDOWHEIGHT=-1\r\n"
    "QVCD_TASK=0\r\nQVCD_RESPACE_IF_NECESSARY=1\r\nQVCD_PRESERVETEMPO=1\r\nQVCD_TEMPOTOOLTRANSFORM=1\r\n"
    "QVCD_EXPRESSIONTOOLTRANSFORM=1\r\nQVCD_DUPLETSINCOMPOUND=1\r\nQVCD_TRANSFORM_TIMESIGPART=0\r\n"
    "QVCD_TRANSFORM_REBEAM=1\r\nQVCD_TRANSFORM_DUPLETMODE=0\r\nQVCD_CONTENTSCREATE_PROCESSMODE=0\r\n"
    "QVCD_CONTENTSCREATE_ANALYZEBEAMING=1\r\nQVCD_CONTENTSCREATE_ANALYZERESTS=0\r\n"
    "QVCD_CONTENTSCREATE_ALLOWHALFNOTES=0\r\nQVCD_FREETIME_CONCEALBARLINES=0\r\n"
    "QVCD_RESIZECONTENTSUNDERFILLED=1\r\nQVCD_RESIZECONTENTSOVERFILLED=1\r\n"
    "QVCD_RESIZECONTENTS_INVISIBLETUPLETS=1\r\nQVCD_NOTATEDSWING_VALUE=2\r\nQVCD_NOTATEDSWING_RESTSTART=1\r\n"
    "QVCD_NOTATEDSWING_RESTEND=1\r\nQVCD_NOTATEDSWING_HIDETUPLETS=0\r\nQVCD_REMOVENOTATEDSWING_VALUE=0\r\n"
    "QVCD_DOTTEDPATTERN_VALUE=3\r\nQVCD_DOTTEDPATTERN_RESTSTART=1\r\nQVCD_DOTTEDPATTERN_RESTEND=1\r\n"
    "QVCD_DOTTEDPATTERN_MULTIPLEENDS=1\r\nQVCD_DOTTEDRESHAPE_VALUE=0\r\nQVCD_DOTTEDRESHAPE_MODE=0\r\n"
    "QVCD_RESTS_MODE=0\r\nQVCD_RESTS_TIMESIGHALFMEASURE=1\r\nQVCD_RESTS_FULLCOMPOUNDSTYLE=2\r\n"
    "QVCD_RESTS_FIRST2COMPOUNDSTYLE=0\r\nQVCD_RESTS_LAST2COMPOUNDSTYLE=0\r\nQVCD_MEASGROUP_MERGE_TIMESIG=0\r\n"
    "QVCD_MEASGROUP_MERGE_PRESERVESTEMS=0\r\nQVCD_MEASGROUP_REPEATEDMERGE_COUNT=2\r\n"
    "QVCD_MEASGROUP_REPEATEDMERGE_MISMATCHACTIONS=0\r\nQVCD_MEASGROUP_SET_DEFAULTDENOMINATOR=4\r\n"
    "QVCD_MEASGROUP_SET_COMPOSTIEBEAMING=0\r\nQVCD_MEASGROUP_SET_REBEAM=0\r\nQVCD_MEASGROUP_SET_ONLYONFIT=1\r\n"
    "QVCD_MEASGROUP_SET_PATTERN=\r\nQVCD_TUPLETS_MERGE_COUNT=2\r\nQVCD_TUPLETS_MERGE_BEATSONLY=1\r\n"
    "QVCD_TUPLETS_MERGE_BEAM=1\r\nQVCD_TUPLETS_MERGE_KEEPSECONDARY=0\r\nQVCD_TUPLETS_SPLIT_TYPE=0\r\n"
    "QVCD_TUPLETS_SPLIT_BREAK=3\r\nQVCD_TUPLETS_RESTS_MODE=0\r\n";

// Every key with a value other than its default.
const char* const kChangedFile =
    "QVCD_WINDOWX=30\r\nQVCD_WINDOWY=40\r\nQVCD_WINDOWWIDTH=700\r\nQVCD_WINDOWHEIGHT=500\r\n"
    "QVCD_TASK=1305\r\nQVCD_RESPACE_IF_NECESSARY=0\r\nQVCD_PRESERVETEMPO=0\r\nQVCD_TEMPOTOOLTRANSFORM=0\r\n"
    "QVCD_EXPRESSIONTOOLTRANSFORM=0\r\nQVCD_DUPLETSINCOMPOUND=0\r\nQVCD_TRANSFORM_TIMESIGPART=1\r\n"
    "QVCD_TRANSFORM_REBEAM=0\r\nQVCD_TRANSFORM_DUPLETMODE=1\r\nQVCD_CONTENTSCREATE_PROCESSMODE=1\r\n"
    "QVCD_CONTENTSCREATE_ANALYZEBEAMING=0\r\nQVCD_CONTENTSCREATE_ANALYZERESTS=1\r\n"
    "QVCD_CONTENTSCREATE_ALLOWHALFNOTES=1\r\nQVCD_FREETIME_CONCEALBARLINES=1\r\n"
    "QVCD_RESIZECONTENTSUNDERFILLED=0\r\nQVCD_RESIZECONTENTSOVERFILLED=0\r\n"
    "QVCD_RESIZECONTENTS_INVISIBLETUPLETS=0\r\nQVCD_NOTATEDSWING_VALUE=3\r\nQVCD_NOTATEDSWING_RESTSTART=0\r\n"
    "QVCD_NOTATEDSWING_RESTEND=0\r\nQVCD_NOTATEDSWING_HIDETUPLETS=1\r\nQVCD_REMOVENOTATEDSWING_VALUE=2\r\n"
    "QVCD_DOTTEDPATTERN_VALUE=5\r\nQVCD_DOTTEDPATTERN_RESTSTART=0\r\nQVCD_DOTTEDPATTERN_RESTEND=0\r\n"
    "QVCD_DOTTEDPATTERN_MULTIPLEENDS=0\r\nQVCD_DOTTEDRESHAPE_VALUE=4\r\nQVCD_DOTTEDRESHAPE_MODE=1\r\n"
    "QVCD_RESTS_MODE=4\r\nQVCD_RESTS_TIMESIGHALFMEASURE=0\r\nQVCD_RESTS_FULLCOMPOUNDSTYLE=1\r\n"
    "QVCD_RESTS_FIRST2COMPOUNDSTYLE=2\r\nQVCD_RESTS_LAST2COMPOUNDSTYLE=1\r\nQVCD_MEASGROUP_MERGE_TIMESIG=2\r\n"
    "QVCD_MEASGROUP_MERGE_PRESERVESTEMS=1\r\nQVCD_MEASGROUP_REPEATEDMERGE_COUNT=5\r\n"
    "QVCD_MEASGROUP_REPEATEDMERGE_MISMATCHACTIONS=2\r\nQVCD_MEASGROUP_SET_DEFAULTDENOMINATOR=16\r\n"
    "QVCD_MEASGROUP_SET_COMPOSTIEBEAMING=1\r\nQVCD_MEASGROUP_SET_REBEAM=1\r\nQVCD_MEASGROUP_SET_ONLYONFIT=0\r\n"
    "QVCD_MEASGROUP_SET_PATTERN=3/8 2/4*3\r\nQVCD_TUPLETS_MERGE_COUNT=4\r\nQVCD_TUPLETS_MERGE_BEATSONLY=0\r\n"
    "QVCD_TUPLETS_MERGE_BEAM=0\r\nQVCD_TUPLETS_MERGE_KEEPSECONDARY=1\r\nQVCD_TUPLETS_SPLIT_TYPE=5\r\n"
    "QVCD_TUPLETS_SPLIT_BREAK=0\r\nQVCD_TUPLETS_RESTS_MODE=7\r\n";

class CadrilloSettings : public SettingsHostTest<InitSettings> {};

TEST_F(CadrilloSettings, DefaultsAreWrittenAsTheKeysTable) {
  // With no window given, the four placement keys are written as -1.
  SaveSettings(nullptr);
  EXPECT_EQ(folder::Read(kPrefs), kDefaultFile);
}

TEST_F(CadrilloSettings, EveryKeyIsReadIntoItsFieldAndWrittenBackFromIt) {
  folder::Write(kPrefs, kChangedFile);
  PlainWindow window;
  LoadSettings(&window);
  // The file's values reach the fields as they stand: 1305 as a number, the flag from 1, and the
  // pattern with its inner blanks.
  EXPECT_EQ(gCadrilloOptions.task, 1305);
  EXPECT_TRUE(gCadrilloOptions.measGroupSetCompositeBeaming);
  EXPECT_STREQ(gCadrilloOptions.measGroupSetPattern.GetCStr(), "3/8 2/4*3");
  EXPECT_EQ(gCadrilloOptions.tupletsRestsMode, 7) << "a value outside the popup's rows is kept as it is";
  // The file is emptied before saving, so the match shows that SaveSettings writes from the
  // fields, placement 30, 40, 700, 500 included, rather than copying what it read.
  folder::Write(kPrefs, "");
  SaveSettings(&window);
  EXPECT_EQ(folder::Read(kPrefs), kChangedFile);
}

TEST_F(CadrilloSettings, ValuesAsTheFileHoldsThem) {
  struct Case {
    const char* what;
    const char* file;
    int32_t task;
    bool respace;
    const char* pattern;
  };
  const Case cases[] = {
      {"a key in lower case", "qvcd_task=1201\nqvcd_respace_if_necessary=0\n", 1201, false, ""},
      {"a pattern with blanks around it", "QVCD_MEASGROUP_SET_PATTERN=  (3/8 2/4)*2 \t\n", 0, true, "(3/8 2/4)*2"},
      {"a number that is not one, a flag other than 1", "QVCD_TASK=abc\nQVCD_RESPACE_IF_NECESSARY=yes\n", 0, false,
       ""},
      {"a missing key keeps its value", "OTHER_KEY=1\n", 0, true, ""},
  };
  for (const Case& c : cases) {
    // Resetting the host and the options per case makes a missing key fall back to the defaults:
    // task 0, respace on, empty pattern.
    testhost::Reset();
    InitSettings();
    folder::Write(kPrefs, c.file);
    PlainWindow window;
    LoadSettings(&window);
    EXPECT_EQ(gCadrilloOptions.task, c.task) << c.what;
    EXPECT_EQ(gCadrilloOptions.respaceIfNecessary, c.respace) << c.what;
    EXPECT_STREQ(gCadrilloOptions.measGroupSetPattern.GetCStr(), c.pattern) << c.what;
  }
}

TEST_F(CadrilloSettings, OtherKeysKeepTheirPlaceAndTheMisspeltKeyItsForm) {
  folder::Write(kPrefs, "QVMV_TASK=1202\r\nqvcd_measgroup_set_compostiebeaming=1\r\nQVOTHER=x\r\n");
  PlainWindow window;
  // The lower-case line still sets the composite-beaming field, since keys match in any case.
  LoadSettings(&window);
  EXPECT_TRUE(gCadrilloOptions.measGroupSetCompositeBeaming);
  SaveSettings(&window);
  const std::string file = folder::Read(kPrefs);
  // The other plugins' lines and the lower-case line that was matched stay first and as written;
  // the plugin's own keys follow, starting at QVCD_WINDOWX.
  EXPECT_EQ(file.rfind("QVMV_TASK=1202\r\nqvcd_measgroup_set_compostiebeaming=1\r\nQVOTHER=x\r\nQVCD_WINDOWX=-1\r\n", 0),
            0u)
      << file;
  // Neither upper-case spelling appears, so the matched key is written only in the form the file
  // already had.
  EXPECT_EQ(file.find("QVCD_MEASGROUP_SET_COMPOSITEBEAMING"), std::string::npos);
  EXPECT_EQ(file.find("QVCD_MEASGROUP_SET_COMPOSTIEBEAMING"), std::string::npos) << "the key is not written twice";
}

TEST_F(CadrilloSettings, WindowShadeComesFromTheOptionsFile) {
  // With no options file the flag is off.
  EXPECT_FALSE(ReadWindowShadeOption()) << "no options file";
  folder::Write(kOptions, "QVMORVANE_WINDOWSHADE=1\nqvcadrillo_windowshade=1\n");
  // The lower-case key of this plugin counts; the other plugin's key on the line before it does
  // not stand in for it.
  EXPECT_TRUE(ReadWindowShadeOption());
  folder::Write(kOptions, "QVCADRILLO_WINDOWSHADE=on\n");
  // Only the value 1 turns the flag on, so "on" reads as off.
  EXPECT_FALSE(ReadWindowShadeOption());
}

}  // namespace
