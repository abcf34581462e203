/*
 * Checks how plug-in settings are read from and written to the host's settings folder.
 * LoadSettingsFile parses one of two text files into an FCSettingsPairs list, and the typed
 * getters and setters work on that list. SaveToPrefsFile rewrites the whole file, while
 * SaveSettingsPair stores one key per rewrite. Each test seeds files through settingsfolder, then
 * loads, changes and saves, and compares the result as narrow string pairs or raw file bytes. The
 * host stub logs calls such as FX_GetFinalePath and can change how the folder is reported. The
 * global gHostVersion sets which host is simulated.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fcsettings.h"
#include "hostfixture.h"
#include "settingsfolder.h"
#include "testhost/testhost.h"

#if QV_WITH_XML
#include <tinyxml2.h>
#endif

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
namespace folder = settingsfolder;

// Name of the file that Load(true) reads and SaveToPrefsFile writes; Load(false) reads a file with
// a different name.
const std::u16string kPrefsFile = u"qvpluginprefs.txt";

// Copies each key and value through GetCStr, in list order, so a whole list can be compared with
// EXPECT_EQ and printed when it differs.
Pairs Narrow(const FCSettingsPairs& pairs) {
  Pairs out;
  for (int32_t i = 0; i < pairs.GetCount(); ++i) {
    FCSettingsPair* pair = pairs.GetItemAt(i);
    out.emplace_back(pair->GetKey()->GetCStr(), pair->GetValue()->GetCStr());
  }
  return out;
}

// Takes ownership of the list that LoadSettingsFile returns, so each test frees it; a null result
// means nothing was read.
std::unique_ptr<FCSettingsPairs> Load(bool prefs = true) { return std::unique_ptr<FCSettingsPairs>(LoadSettingsFile(prefs)); }

// A string of UTF-16 units.
struct UnitsText : FCString {
  // Lets a test hold 16-bit units that do not fit in one byte, such as U+010A, so it can check
  // what saving turns them into.
  explicit UnitsText(const char16_t* units) { SetUTF16(units, 0x19000000); }
};

using SettingsFile = HostTest;

// In the first case, "junk" has no "=" and "=x" has an empty key, so both lines are dropped.
// Spaces around " b " and " two words " are trimmed but the inner space stays, and "A" and "a"
// both remain as separate pairs in file order.
TEST_F(SettingsFile, LinesBecomePairs) {
  struct Case {
    const char* what;
    std::string bytes;
    Pairs pairs;
  };
  const Case cases[] = {
      {"ignored lines, mixed case and repeated keys", "A=1\njunk\n=x\n b = two words \na=2\n",
       {{"A", "1"}, {"b", "two words"}, {"a", "2"}}},
      {"\"=\" in a value", "K=v=w\n", {{"K", "v=w"}}},
      {"a last line without a line end", "A=1\nB=2", {{"A", "1"}, {"B", "2"}}},
      {"CR LF line ends", "A=1\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}},
      {"lone CRs end lines", "A=1\rB=2\r", {{"A", "1"}, {"B", "2"}}},
      {"empty lines, tabs, an empty value", "\n\n\tx\t=\t1\t\nE=\n", {{"x", "1"}, {"E", ""}}},
      {"bytes above 127 are characters", "K=\xE9\xFF\n", {{"K", "\xE9\xFF"}}},
      {"a Ctrl-Z is a character, not the end", "A=x\x1Ay\r\nB=2\r\n", {{"A", "x\x1Ay"}, {"B", "2"}}},
      {"an empty file", "", {}},
  };
  // Every case overwrites the same file and loads it fresh, so no case sees pairs from an earlier
  // one.
  for (const Case& c : cases) {
    folder::Write(kPrefsFile, c.bytes);
    auto pairs = Load();
    ASSERT_NE(pairs, nullptr) << c.what;
    EXPECT_EQ(Narrow(*pairs), c.pairs) << c.what;
  }
}

TEST_F(SettingsFile, KeysAreFoundWithoutRegardToCaseFirstMatchFirst) {
  // Both spellings are kept as pairs; a lookup with "a" stops at the first match, "A=1", so the
  // result is 1 and not 2.
  folder::Write(kPrefsFile, "A=1\njunk\na=2\n");
  auto pairs = Load();
  ASSERT_NE(pairs, nullptr);
  int32_t value = 0;
  EXPECT_TRUE(pairs->GetInt("a", &value));
  EXPECT_EQ(value, 1);
}

TEST_F(SettingsFile, TheOptionsFileIsReadFromItsOwnName) {
  // Both files exist, so the pairs that come back show which name Load(false) opened. The host is
  // asked for the folder once, with argument 15 and version 0x19000000.
  folder::Write(kPrefsFile, "P=1\n");
  folder::Write(u"qvpluginoptions.txt", "O=2\n");
  auto options = Load(false);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(Narrow(*options), (Pairs{{"O", "2"}}));
  const std::vector<testhost::Call> calls = testhost::CallsOf("FX_GetFinalePath");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], 15);
  EXPECT_EQ(calls[0].version, 0x19000000u);
}

TEST_F(SettingsFile, WithoutASettingsFolderNothingIsReadOrWritten) {
  struct Case {
    const char* what;
    uint32_t hostVersion;
    testhost::SettingsFolderKind kind;
  };
  // In each case the folder is unusable for a different reason, while the file itself is present.
  const Case cases[] = {
      {"host below 0x19000000", 0x18000000, testhost::SettingsFolderKind::kTemporary},
      {"the host reports an empty folder", 0x19000000, testhost::SettingsFolderKind::kEmpty},
      {"the host reports no folder", 0x19000000, testhost::SettingsFolderKind::kNone},
      {"the host's folder does not end within its field", 0x19000000, testhost::SettingsFolderKind::kUnterminated},
  };
  for (const Case& c : cases) {
    // Clearing the stub per case empties the call log, so the FX_GetFinalePath check below sees
    // only this case's calls.
    testhost::Reset();
    testhost::SetSettingsFolderKind(c.kind);
    gHostVersion = c.hostVersion;
    folder::Write(kPrefsFile, "A=1\n");
    EXPECT_EQ(LoadSettingsFile(true), nullptr) << c.what;
    FCSettingsPairs pairs;
    pairs.SetInt("QVM_A", 1);
    EXPECT_FALSE(pairs.SaveToPrefsFile()) << c.what;
    // The bytes written before the save are still there, so the failed save wrote nothing.
    EXPECT_EQ(folder::Read(kPrefsFile), "A=1\n") << c.what;
    // A host below 0x19000000 is never asked for the folder; every other case asks and then
    // refuses the answer.
    EXPECT_EQ(testhost::CallsOf("FX_GetFinalePath").empty(), c.hostVersion < 0x19000000)
        << c.what << ": only a host from 0x19000000 is asked";
  }
}

TEST_F(SettingsFile, TypedGettersReadTheValue) {
  struct Case {
    const char* value;
    int32_t number;
    bool flag;
  };
  // GetInt skips leading spaces, takes a sign and stops at the first non-digit, so " -12abc" gives
  // -12. Text without digits gives 0, and values out of range clamp, so "2147483648" gives
  // INT32_MAX. Here GetBool is true only for "1"; "01", "yes" and "true" give false.
  const Case cases[] = {
      {"1", 1, true},           {"yes", 0, false},       {"true", 0, false},
      {"2", 2, false},          {"", 0, false},          {"01", 1, false},
      {" -12abc", -12, false},  {"abc", 0, false},       {"2147483648", INT32_MAX, false},
      {"-99999999999", INT32_MIN, false},
  };
  for (const Case& c : cases) {
    FCSettingsPairs pairs;
    const FCString key("K");
    const FCString value(c.value);
    // The first call creates the pair and the second replaces its value, so values with spaces,
    // like " -12abc", are stored exactly as given.
    pairs.SetValue(&key, &key);
    pairs.SetValue(&key, &value);  // an existing pair takes the value untrimmed
    // Start values differ from every expected result, so a getter that returned true without
    // writing would fail.
    int32_t number = 77;
    bool flag = !c.flag;
    FCString text;
    // Stored as "K" but looked up as "k", which shows that getter lookups ignore case.
    EXPECT_TRUE(pairs.GetInt("k", &number)) << c.value;
    EXPECT_EQ(number, c.number) << c.value;
    EXPECT_TRUE(pairs.GetBool("k", &flag)) << c.value;
    EXPECT_EQ(flag, c.flag) << c.value;
    EXPECT_TRUE(pairs.GetString("k", &text)) << c.value;
    EXPECT_STREQ(text.GetCStr(), c.value);
  }
}

// A missing key makes each getter return false and leave its output exactly as the caller set it.
TEST_F(SettingsFile, AnAbsentKeyLeavesTheValueAlone) {
  FCSettingsPairs pairs;
  pairs.SetInt("OTHER", 1);
  int32_t number = 77;
  bool flag = true;
  FCString text("kept");
  EXPECT_FALSE(pairs.GetInt("KEY", &number));
  EXPECT_FALSE(pairs.GetBool("KEY", &flag));
  EXPECT_FALSE(pairs.GetString("KEY", &text));
  EXPECT_EQ(number, 77);
  EXPECT_TRUE(flag);
  EXPECT_STREQ(text.GetCStr(), "kept");
}

TEST_F(SettingsFile, SettersKeepTheKeysSpellingAndAppendNewKeysTrimmed) {
  folder::Write(kPrefsFile, "MyKey=0\n");
  auto pairs = Load();
  ASSERT_NE(pairs, nullptr);
  // An existing key keeps the spelling from the file ("MyKey"). A new key is appended with its
  // spaces trimmed, and SetString on a new key also trims the value, so " v " becomes "v".
  pairs->SetBool("mykey", true);
  pairs->SetInt(" New ", -5);
  const FCString spaced(" v ");
  pairs->SetString("Third", &spaced);
  EXPECT_EQ(Narrow(*pairs), (Pairs{{"MyKey", "1"}, {"New", "-5"}, {"Third", "v"}}));
  // On a pair that already exists, SetString stores " v " without trimming, unlike when it
  // appended the pair.
  pairs->SetString("THIRD", &spaced);
  EXPECT_STREQ(pairs->GetItemAt(2)->GetValue()->GetCStr(), " v ");
  pairs->SetBool("MYKEY", false);
  EXPECT_STREQ(pairs->GetItemAt(0)->GetValue()->GetCStr(), "0");
  const FCString key("mykey");
  // The ByKey forms behave the same way: the existing "MyKey" gets "1", and the new "Fourth" is
  // appended last.
  pairs->SetBoolByKey(&key, true);
  const FCString fourth("Fourth");
  pairs->SetIntByKey(&fourth, 42);
  EXPECT_EQ(Narrow(*pairs), (Pairs{{"MyKey", "1"}, {"New", "-5"}, {"Third", " v "}, {"Fourth", "42"}}));
}

// Only A to Z are lowered before bytes compare unsigned, and the result is -1, 0 or 1. A null
// string compares like an empty one: null vs "" gives 0, and null vs "x" gives -1.
TEST(CompareStringsNoCase, LowersAToZAndComparesBytes) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"abc", "ABC", 0},    {"a", "b", -1},    {"b", "a", 1},    {"ab", "a", 1},
      {"[", "A", -1},       // '[' lies between 'Z' and 'a': A is lowered, not [ raised
      {"\xE9", "a", 1},     // bytes compare unsigned
      {"\xC9", "\xE9", -1},  // only A to Z change
      {nullptr, "", 0},     {nullptr, "x", -1}, {"x", nullptr, 1},
  };
  for (const Case& c : cases) {
    const FCString a(c.a);
    const FCString b(c.b);
    EXPECT_EQ(CompareStringsNoCase(c.a ? &a : nullptr, c.b ? &b : nullptr), c.expected)
        << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
  }
}

TEST_F(SettingsFile, SavingKeepsOtherPluginsKeysInTheirOrderAndSpelling) {
  // The file mixes another plug-in's keys, a lowercase spelling of a key that is set, spaced text
  // and a line without "=".
  folder::Write(kPrefsFile, "OTHER_B=2\r\nqvm_x=old\r\n other_a = spaced \r\njunk\r\n");
  auto pairs = Load();
  ASSERT_NE(pairs, nullptr);
  pairs->SetInt("QVM_X", 5);
  pairs->SetBool("QVM_NEW", true);
  EXPECT_TRUE(pairs->SaveToPrefsFile());
  // Other keys keep their order and spelling, but the spaces around " other_a = spaced " are gone
  // and "junk" is dropped. "qvm_x" keeps its lowercase spelling with the new value, the new key
  // goes last, and every line ends in CR LF.
  EXPECT_EQ(folder::Read(kPrefsFile), "OTHER_B=2\r\nqvm_x=5\r\nother_a=spaced\r\nQVM_NEW=1\r\n");
  // Only the prefs file remains in the folder, so no working file is left behind after a save.
  EXPECT_EQ(folder::Names(), std::vector<std::u16string>{kPrefsFile});
}

TEST_F(SettingsFile, TheFirstSaveCreatesTheFile) {
  // With no file yet, loading returns null, and a save from an empty list then creates the file.
  EXPECT_EQ(LoadSettingsFile(true), nullptr);
  FCSettingsPairs pairs;
  pairs.SetInt("QVM_A", 12);
  EXPECT_TRUE(pairs.SaveToPrefsFile());
  EXPECT_EQ(folder::Read(kPrefsFile), "QVM_A=12\r\n");
}

TEST_F(SettingsFile, AReadOnlyFileIsLeftAsItWas) {
  const std::string before = "OTHER=1\r\nQVM_A=1\r\n";
  folder::Write(kPrefsFile, before);
  const std::u16string path = folder::WidePath(kPrefsFile);
  // Marks the file read-only so that replacing it fails while reading still works.
  ASSERT_TRUE(SetFileAttributesW(folder::Wide(path), FILE_ATTRIBUTE_READONLY));
  auto pairs = Load();
  ASSERT_NE(pairs, nullptr);
  pairs->SetInt("QVM_A", 2);
  EXPECT_FALSE(pairs->SaveToPrefsFile());
  EXPECT_EQ(folder::Read(kPrefsFile), before);
  EXPECT_EQ(folder::Names(), std::vector<std::u16string>{kPrefsFile});
  // Clears the read-only mark so the file can be removed or rewritten afterwards.
  SetFileAttributesW(folder::Wide(path), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SettingsFile, AFileThatCouldNotBeReadIsNeverReplaced) {
  const std::string before = "OTHER=1\r\n";
  folder::Write(kPrefsFile, before);
  // An exclusive hold makes the read fail, so loading returns null even though the file exists.
  ASSERT_TRUE(testhost::HoldSettingsFile(kPrefsFile, testhost::FileHold::kExclusive));
  EXPECT_EQ(LoadSettingsFile(true), nullptr);
  testhost::HoldSettingsFile(kPrefsFile, testhost::FileHold::kNone);
  // The protocol then starts from no pairs; the file is readable again by the time it saves.
  FCSettingsPairs pairs;
  pairs.SetInt("QVM_A", 1);
  // After that failed read, saving pairs that were never loaded returns false, and the file keeps
  // its old bytes even though the hold has been lifted.
  EXPECT_FALSE(pairs.SaveToPrefsFile());
  EXPECT_EQ(folder::Read(kPrefsFile), before);
}

TEST_F(SettingsFile, AFailedReplaceLeavesTheOldFileWhole) {
  const std::string before = "OTHER=1\r\nQVM_A=1\r\n";
  folder::Write(kPrefsFile, before);
  auto pairs = Load();
  ASSERT_NE(pairs, nullptr);
  pairs->SetInt("QVM_A", 2);
  // Other openers may only read, so the save can build its new content but cannot put it in place
  // of the file.
  ASSERT_TRUE(testhost::HoldSettingsFile(kPrefsFile, testhost::FileHold::kShareRead));
  EXPECT_FALSE(pairs->SaveToPrefsFile());
  testhost::HoldSettingsFile(kPrefsFile, testhost::FileHold::kNone);
  EXPECT_EQ(folder::Read(kPrefsFile), before);
  EXPECT_EQ(folder::Names(), std::vector<std::u16string>{kPrefsFile}) << "the temporary file is removed";
}

// The per-key writer rewrites the whole file for each key it stores.
TEST_F(SettingsFile, OnePairAtATime) {
  // Each case gives the starting file (or none), one pair to store, and the exact bytes expected
  // after SaveSettingsPair.
  const struct {
    const char* what;
    const char* before;  // null: no file
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"a key of the file, in another case", "OTHERKEY=1\nqvpirrun_mode=3\n", "QVPIRRUN_MODE", "5",
       "OTHERKEY=1\r\nqvpirrun_mode=5\r\n"},
      {"a new key goes last", "OTHERKEY=1\n", "QVPIRRUN_MODE", "5", "OTHERKEY=1\r\nQVPIRRUN_MODE=5\r\n"},
      {"no file yet", nullptr, "QVPIRRUN_MODE", "5", "QVPIRRUN_MODE=5\r\n"},
      {"lines without \"=\" are dropped", "junk\nA=1\n", "B", "2", "A=1\r\nB=2\r\n"},
      {"a Ctrl-Z in another plug-in's value", "OTHER_A=1\r\nOTHER_NOTE=x\x1Ay\r\nOTHER_B=2\r\nQVOSTR_TASK=1003\r\n",
       "QVOSTR_TASK", "1004", "OTHER_A=1\r\nOTHER_NOTE=x\x1Ay\r\nOTHER_B=2\r\nQVOSTR_TASK=1004\r\n"},
  };
  for (const auto& c : cases) {
    testhost::Reset();
    // When before is null the file is not written, so the save starts from the empty folder that
    // Reset leaves.
    if (c.before) folder::Write(kPrefsFile, c.before);
    const FCString key(c.key), value(c.value);
    FCSettingsPair pair(&key, &value);
    // Each call reads the file again, replaces the value of a matching key, ignoring case but
    // keeping its spelling, or appends the pair. It writes all lines back with CR LF, keeping a
    // Ctrl-Z byte inside a value.
    EXPECT_TRUE(SaveSettingsPair(&pair)) << c.what;
    EXPECT_EQ(folder::Read(kPrefsFile), c.after) << c.what;
  }

  // Four keys, four rewrites, each keeping the others.
  testhost::Reset();
  folder::Write(kPrefsFile, "OTHER=x\n");
  // QVPIRRUN_WINDOWX is saved twice: the second save replaces it in place, so it stays first and
  // appears once.
  for (const char* key : {"QVPIRRUN_WINDOWX", "QVPIRRUN_WINDOWY", "QVPIRRUN_MODE", "QVPIRRUN_WINDOWX"}) {
    const FCString k(key), v("7");
    FCSettingsPair pair(&k, &v);
    ASSERT_TRUE(SaveSettingsPair(&pair));
  }
  EXPECT_EQ(folder::Read(kPrefsFile), "OTHER=x\r\nQVPIRRUN_WINDOWX=7\r\nQVPIRRUN_WINDOWY=7\r\nQVPIRRUN_MODE=7\r\n");
}

TEST_F(SettingsFile, APairThatCannotBeStoredLeavesNothingBehind) {
  const FCString key("QVPIRRUN_MODE"), value("5");
  FCSettingsPair pair(&key, &value);
  const struct {
    const char* what;
    uint32_t host;
    testhost::SettingsFolderKind kind;
    testhost::FileHold hold;
  } cases[] = {
      {"host below 0x19000000", 0x18000000, testhost::SettingsFolderKind::kTemporary, testhost::FileHold::kNone},
      {"an empty settings folder", 0x19000000, testhost::SettingsFolderKind::kEmpty, testhost::FileHold::kNone},
      {"a file that cannot be read", 0x19000000, testhost::SettingsFolderKind::kTemporary,
       testhost::FileHold::kExclusive},
      {"a file that cannot be replaced", 0x19000000, testhost::SettingsFolderKind::kTemporary,
       testhost::FileHold::kShareRead},
  };
  for (const auto& c : cases) {
    testhost::Reset();
    gHostVersion = c.host;
    testhost::SetSettingsFolderKind(c.kind);
    folder::Write(kPrefsFile, "OTHER=1\n");
    // In the first two cases the hold is kNone, so only the host or folder setting causes the
    // failure.
    testhost::HoldSettingsFile(kPrefsFile, c.hold);
    EXPECT_FALSE(SaveSettingsPair(&pair)) << c.what;
    testhost::HoldSettingsFile(kPrefsFile, testhost::FileHold::kNone);
    EXPECT_EQ(folder::Read(kPrefsFile), "OTHER=1\n") << c.what;
    // No working file is left behind in any of the failing cases.
    EXPECT_EQ(folder::Names(), std::vector<std::u16string>{kPrefsFile}) << c.what;
  }
  // Puts the shared global back to 0x19000000 so code run after this test does not keep a changed
  // version.
  gHostVersion = 0x19000000;
}

TEST_F(SettingsFile, TextFromTheScoreCannotAddLinesOrHideLaterKeys) {
  folder::Write(kPrefsFile, "A=1\r\n");
  auto pairs = Load();
  ASSERT_NE(pairs, nullptr);
  struct Case {
    const char* key;
    const char16_t* value;
    const char* written;
  };
  // CR and LF are removed from values. Each unit is then narrowed to its low byte: U+010A narrows
  // to 0x0A and U+0100 to 0x00, and both are dropped; U+011A narrows to 0x1A and is kept.
  const Case cases[] = {
      {"QVM_CR_LF", u"x\r\nA=evil\rB=evil", "xA=evilB=evil"},
      {"QVM_NARROWS_TO_LF", u"p\u010Aq", "pq"},     // U+010A keeps the low byte 0x0A
      {"QVM_NARROWS_TO_ZERO", u"r\u0100s", "rs"},   // a zero would cut the line end off
      {"QVM_NARROWS_TO_CTRL_Z", u"t\u011Au", "t\x1Au"},  // the file is read as bytes
  };
  for (const Case& c : cases) {
    const UnitsText value(c.value);
    pairs->SetString(c.key, &value);
  }
  // A line break inside a key is removed too, so this key is saved and read back as "QVM_KEY".
  const UnitsText key(u"QVM_\nKEY");
  const FCString value("v");
  pairs->SetValue(&key, &value);
  // This key is saved after all the odd values; finding it on reload shows that none of them split
  // a line or hid what follows.
  pairs->SetInt("QVM_LAST", 1);
  ASSERT_TRUE(pairs->SaveToPrefsFile());

  auto reloaded = Load();
  ASSERT_NE(reloaded, nullptr);
  Pairs expected = {{"A", "1"}};
  // Expected order: the file's own pair, then the four values in the order they were set, the key
  // with the line break, and QVM_LAST.
  for (const Case& c : cases) expected.emplace_back(c.key, c.written);
  expected.emplace_back("QVM_KEY", "v");
  expected.emplace_back("QVM_LAST", "1");
  EXPECT_EQ(Narrow(*reloaded), expected);
}

TEST_F(SettingsFile, AFolderWithANonLatinNameWorks) {
  // The folder name mixes CJK, Greek and Cyrillic characters, so saving and reloading only work if
  // the path is handled in wide characters.
  testhost::SetSettingsFolderName(u"\u8A2D\u5B9A \u03A9\u03BC\u03AD\u03B3\u03B1 \u0416");
  EXPECT_EQ(LoadSettingsFile(true), nullptr);
  FCSettingsPairs pairs;
  pairs.SetInt("QVM_A", 3);
  ASSERT_TRUE(pairs.SaveToPrefsFile());
  EXPECT_EQ(folder::Read(kPrefsFile), "QVM_A=3\r\n");
  auto reloaded = Load();
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(Narrow(*reloaded), (Pairs{{"QVM_A", "3"}}));
}

#if QV_WITH_XML
TEST(ReadXMLAttribute, ReadsDecimalIntegersAndOnlyOneAsTrue) {
  struct Case {
    const char* text;
    int32_t number;
    bool flag;
  };
  // Parsing works like GetInt. Unlike GetBool, the attribute reader gives true for "01", so here
  // true follows from the parsed number being 1.
  const Case cases[] = {{"42", 42, false}, {" -7x", -7, false}, {"abc", 0, false}, {"", 0, false},
                        {"1", 1, true},    {"01", 1, true},     {"2", 2, false},   {"true", 0, false}};
  for (const Case& c : cases) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("E");
    element->SetAttribute("a", c.text);
    int32_t number = 77;
    bool flag = !c.flag;
    EXPECT_TRUE(ReadXMLIntAttribute(element, "a", &number)) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
    EXPECT_TRUE(ReadXMLBoolAttribute(element, "a", &flag)) << c.text;
    EXPECT_EQ(flag, c.flag) << c.text;
  }
}

// A missing attribute makes both readers return false and leaves the caller's values as they were.
TEST(ReadXMLAttribute, AMissingAttributeLeavesTheValueAlone) {
  tinyxml2::XMLDocument document;
  tinyxml2::XMLElement* element = document.NewElement("E");
  int32_t number = 77;
  bool flag = true;
  EXPECT_FALSE(ReadXMLIntAttribute(element, "a", &number));
  EXPECT_FALSE(ReadXMLBoolAttribute(element, "a", &flag));
  EXPECT_EQ(number, 77);
  EXPECT_TRUE(flag);
}
#endif

}  // namespace
