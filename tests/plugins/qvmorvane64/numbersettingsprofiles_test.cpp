/*
 * Tests how FCNumberSettingsProfile writes a number as text, how single profiles load from XML,
 * and how a collection of profiles is saved to and loaded from the shared plug-in XML store. The
 * NumberText tests call FormatNumberText through Format, and AppendRomanNumeral directly. The
 * profile tests read the values back through the getters, with Loaded turning a parsed element
 * into one comparable line. The store tests run on HostTest: they write the store file through
 * settingsfolder, call LoadFromStore and SaveToStore, and compare the bytes read back. When the
 * store can't be read, loading returns false and saving fails, leaving the file and the folder as
 * they were.
 */
#include "numbersettingsprofiles.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hostfixture.h"
#include "settingsfolder.h"

namespace {

namespace folder = settingsfolder;

// File name of the shared store; settingsfolder's Read, Write and Names use it without a folder
// part, so Names lists it exactly as it is here.
const std::u16string kStore = u"qvpluginstorage.xml";

// Formats `number` of `max` with the profile's current settings into a fresh FCString and returns
// a std::string, so expectations compare by value rather than by pointer.
std::string Format(const FCNumberSettingsProfile& profile, int32_t number, int32_t max) {
  FCString text;
  profile.FormatNumberText(number, max, &text);
  return text.GetCStr();
}

// Options are cleared first so that no option bit adds text commands. Formattings 0 to 10 then
// give the eleven shapes in order, and any other value falls back to the bare number, as
// formatting 0 does.
TEST(NumberText, EveryFormattingOfThreeOfTwelve) {
  const char* const expected[] = {"3",      "(3)",    "[3]",  "{3}",    "3 (12)",  "3 [12]",
                                  "3 {12}", "3-12",   "3/12", "3 - 12", "3 / 12"};
  FCNumberSettingsProfile profile;
  profile.SetOptions(0);
  for (int32_t formatting = 0; formatting < 11; ++formatting) {
    profile.SetFormatting(formatting);
    EXPECT_EQ(Format(profile, 3, 12), expected[formatting]) << "formatting " << formatting;
  }
  for (const int32_t unknown : {-1, 11, 1000}) {
    profile.SetFormatting(unknown);
    EXPECT_EQ(Format(profile, 3, 12), "3") << "formatting " << unknown;
  }
}

// Each case sets five values on a fresh profile. The font-size cases trace as follows: with font
// 12, a difference of 2 gives ^size(8) and a difference of 1 gives ^size(10). Case three's options
// 0x91 include 0x80, so italics appear even though no size command can be made.
TEST(NumberText, StylesAndTheMaximumsTextCommands) {
  struct Case {
    int32_t style;
    int32_t formatting;
    uint32_t options;
    int32_t fontSize;
    int32_t ptDiff;
    int32_t number;
    int32_t max;
    const char* text;
  };
  // Letter styles repeat a single letter: number n uses letter (n-1)%26, written (n-1)/26+1 times.
  // So 28 gives B twice, 52 gives Z twice and 53 gives A three times. Style 3 is the same in lower
  // case.
  const Case cases[] = {
      // the maximum set apart: italics, then the size, after the blank and before the bracket
      {0, 4, 0x80, 12, 2, 3, 12, "3 ^nfx(2)^size(8)(12)"},
      {0, 7, 0x80, 12, 1, 3, 12, "3-^nfx(2)^size(10)12"},
      {0, 10, 0x91, 0, 3, 3, 12, "3 / ^nfx(2)12"},      // no font size known: no size command
      {0, 8, 0x00, 12, 0, 3, 12, "3/12"},               // same size
      {0, 5, 0x00, 7, 3, 3, 12, "3 ^size(6)[12]"},      // never below 6 points
      {0, 5, 0x00, 6, 1, 3, 12, "3 [12]"},              // already 6: nothing to change
      {0, 5, 0x00, 12, 9, 3, 12, "3 [12]"},             // an unknown difference keeps the size
      {0, 1, 0x80, 12, 2, 3, 12, "(3)"},                // no maximum shown: no commands
      {0, 0, 0, 0, 0, -5, 0, "-5"},
      // Roman numerals and letters, past their limits
      {1, 8, 0, 0, 0, 4, 9, "IV/IX"},
      {1, 0, 0, 0, 0, 0, 0, ""},
      {1, 0, 0, 0, 0, -3, 0, ""},
      {2, 8, 0, 0, 0, 26, 27, "Z/AA"},
      {2, 8, 0, 0, 0, 28, 52, "BB/ZZ"},
      {2, 0, 0, 0, 0, 53, 0, "AAA"},
      {2, 1, 0, 0, 0, 0, 0, "()"},                      // no letters below 1
      {3, 8, 0, 0, 0, 1, 27, "a/aa"},
      {4, 4, 0, 0, 0, 3, 12, " ()"},                    // an unknown style writes no number
  };
  // A new profile for each case, so no value set for one case carries into the next.
  for (const Case& c : cases) {
    FCNumberSettingsProfile profile;
    profile.SetNumberStyle(c.style);
    profile.SetFormatting(c.formatting);
    profile.SetOptions(c.options);
    profile.SetFontSize(c.fontSize);
    profile.SetMaxValuePtDiff(c.ptDiff);
    EXPECT_EQ(Format(profile, c.number, c.max), c.text)
        << "style " << c.style << ", formatting " << c.formatting << ", " << c.number << " of " << c.max;
  }
}

// AppendRomanNumeral adds to what the string already holds, hence the "x" prefix in every
// expectation. There is no upper bound: 4000 is M four times. Zero and negatives append nothing.
TEST(NumberText, RomanNumerals) {
  struct Case {
    int32_t number;
    const char* text;
  };
  const Case cases[] = {{1, "I"},           {4, "IV"},     {9, "IX"},     {14, "XIV"},
                        {40, "XL"},         {49, "XLIX"},  {90, "XC"},    {400, "CD"},
                        {444, "CDXLIV"},    {1994, "MCMXCIV"},            {3999, "MMMCMXCIX"},
                        {4000, "MMMM"},     {0, ""},       {-1, ""}};
  for (const Case& c : cases) {
    FCString text("x");
    AppendRomanNumeral(&text, c.number);
    EXPECT_EQ(std::string(text.GetCStr()), std::string("x") + c.text) << c.number;
  }
}

// A new profile is named "Profile Name" with options 0x91, one step and start 1. CopyValues then
// takes the name and every other field from the source, including the font size.
TEST(NumberSettingsProfile, ConstructorValuesCopyAndName) {
  FCNumberSettingsProfile profile;
  FCString name;
  name.SetString(profile.GetName());
  EXPECT_STREQ(name.GetCStr(), "Profile Name");
  EXPECT_EQ(profile.GetOptions(), 0x91u);
  EXPECT_EQ(profile.GetSteps(), 1);
  EXPECT_EQ(profile.GetStartAt(), 1);

  FCNumberSettingsProfile source;
  const FCString sourceName("Bars");
  source.SetName(&sourceName);
  source.SetNumberStyle(2);
  source.SetFormatting(9);
  source.SetOptions(0x42);
  source.SetSteps(4);
  source.SetStartAt(3);
  source.SetMaxValuePtDiff(1);
  source.SetScorePartAssignment(2);
  source.SetFontSize(14);
  profile.CopyValues(&source);
  FCString copied;
  copied.SetString(profile.GetName());
  EXPECT_STREQ(copied.GetCStr(), "Bars");
  EXPECT_EQ(profile.GetNumberStyle(), 2);
  EXPECT_EQ(profile.GetFormatting(), 9);
  EXPECT_EQ(profile.GetOptions(), 0x42u);
  EXPECT_EQ(profile.GetSteps(), 4);
  EXPECT_EQ(profile.GetStartAt(), 3);
  EXPECT_EQ(profile.GetMaxValuePtDiff(), 1);
  EXPECT_EQ(profile.GetScorePartAssignment(), 2);
  EXPECT_EQ(profile.GetFontSize(), 14);

  // A null name empties the name rather than keeping "Bars".
  profile.SetName(nullptr);
  EXPECT_TRUE(profile.GetName()->IsEmpty());
}

// A profile element's attributes as the profile loads them, or "rejected".
std::string Loaded(const char* element) {
  // A fixture that fails to parse returns "bad fixture", so a broken fixture can't pass for a
  // rejection by LoadFromXML.
  tinyxml2::XMLDocument document;
  if (document.Parse(element) != tinyxml2::XML_SUCCESS) return "bad fixture";
  FCNumberSettingsProfile profile;
  // Set before loading and shown in every result line, which proves that LoadFromXML leaves the
  // font size untouched.
  profile.SetFontSize(11);
  if (!profile.LoadFromXML(document.FirstChildElement())) return "rejected";
  FCString name;
  name.SetString(profile.GetName());
  char text[200];
  std::snprintf(text, sizeof text, "%s style %d format %d steps %d start %d diff %d parts %d options 0x%X font %d",
                name.GetCStr(), profile.GetNumberStyle(), profile.GetFormatting(), profile.GetSteps(),
                profile.GetStartAt(), profile.GetMaxValuePtDiff(), profile.GetScorePartAssignment(),
                profile.GetOptions(), profile.GetFontSize());
  return text;
}

// Bad or out-of-range values fall back rather than fail. Formatting "x" gives 0, StartAt is held
// to 1 through 1000, Steps below 1 give 1, and options missing from the element keep their 0x91
// bits. Only a missing or empty Name rejects the element.
TEST(NumberSettingsProfile, LoadsMissingValuesAsDefaults) {
  struct Case {
    const char* element;
    const char* loaded;
  };
  // Case C traced from 0x91: "true" clears 0x01, AlwaysStartOfSystem "1" sets 0x02,
  // RestartRehearsalMark "01" sets 0x40, the untouched 0x10 stays, and "0" clears 0x80. The result
  // is 0x02 + 0x10 + 0x40 = 0x52.
  const Case cases[] = {
      {"<P Name=\"A\"/>", "A style 0 format 0 steps 1 start 1 diff 0 parts 0 options 0x91 font 11"},
      {"<P Name=\"B\" NumberStyle=\"3\" Formatting=\"x\" Steps=\"5\" StartAt=\"-2\" MaxValuePtDiff=\"3\" "
       "ScorePartAssignment=\"1\"/>",
       "B style 3 format 0 steps 5 start 1 diff 3 parts 1 options 0x91 font 11"},
      // the first numbered element within the editor's 1 to 1000
      {"<P Name=\"F\" StartAt=\"-2147483648\"/>",
       "F style 0 format 0 steps 1 start 1 diff 0 parts 0 options 0x91 font 11"},
      {"<P Name=\"G\" StartAt=\"1001\"/>", "G style 0 format 0 steps 1 start 1000 diff 0 parts 0 options 0x91 font 11"},
      // options: "1" sets, "true" and "0" clear, missing ones take their defaults
      {"<P Name=\"C\" AlwaysEndOfRegion=\"true\" AlwaysStartOfSystem=\"1\" RestartRehearsalMark=\"01\" "
       "MaxItalics=\"0\"/>",
       "C style 0 format 0 steps 1 start 1 diff 0 parts 0 options 0x52 font 11"},
      // a numbering run must advance
      {"<P Name=\"D\" Steps=\"0\"/>", "D style 0 format 0 steps 1 start 1 diff 0 parts 0 options 0x91 font 11"},
      {"<P Name=\"E\" Steps=\"-4\"/>", "E style 0 format 0 steps 1 start 1 diff 0 parts 0 options 0x91 font 11"},
      {"<P NumberStyle=\"2\"/>", "rejected"},
      {"<P Name=\"\"/>", "rejected"},
  };
  for (const Case& c : cases) EXPECT_EQ(Loaded(c.element), c.loaded) << c.element;
}

// Runs the store tests on HostTest, whose testhost state individual cases reset and configure.
class NumberProfileStore : public HostTest {};

// Makes a profile through the collection's NewElement, names it from UTF-16 and adds it. The
// returned pointer lets a test keep setting fields on the profile it added.
FCNumberSettingsProfile* AddProfile(FCNumberSettingsProfiles* profiles, const char16_t* name) {
  auto* profile = static_cast<FCNumberSettingsProfile*>(profiles->NewElement());
  FCString text;
  text.SetUTF16(name, 0x19000000);
  profile->SetName(&text);
  profiles->Add(profile);
  return profile;
}

TEST_F(NumberProfileStore, EveryFieldSurvivesASaveAndALoad) {
  // The store's path keeps every character of the folder's name.
  testhost::SetSettingsFolderName(u"\u8A2D\u5B9A \u0416");
  FCNumberSettingsProfiles profiles;
  // The name holds all four XML special characters plus non-ASCII text, to check escaping on save
  // and the UTF-8 round trip.
  FCNumberSettingsProfile* first = AddProfile(&profiles, u"Bars <&> \"\u00E9\u8A2D\"");
  first->SetNumberStyle(3);
  first->SetFormatting(10);
  // The option attributes follow the bits in order, from 0x01 AlwaysEndOfRegion to 0x80
  // MaxItalics. So 0x6E, which sets 0x02, 0x04, 0x08, 0x20 and 0x40, is written as
  // 0,1,1,1,0,1,1,0.
  first->SetOptions(0x6E);
  first->SetSteps(4);
  first->SetStartAt(2);
  first->SetMaxValuePtDiff(3);
  first->SetScorePartAssignment(3);
  first->SetFontSize(12);  // never stored
  AddProfile(&profiles, u"Second")->SetOptions(0);
  ASSERT_TRUE(profiles.SaveToStore());

  // The expected bytes have CRLF line ends, four-space indents and the default author. Profiles
  // are numbered from 1 in CollectionIdx, the special characters are escaped, the name is in
  // UTF-8, and no FontSize attribute appears.
  EXPECT_EQ(folder::Read(kStore),
            "<QVPluginSettings>\r\n"
            "    <Author>Arvo Quillane</Author>\r\n"
            "    <QVMorvane>\r\n"
            "        <NumberSettingsProfiles>\r\n"
            "            <NumberSettingsProfile CollectionIdx=\"1\" Name=\"Bars &lt;&amp;&gt; &quot;\xC3\xA9\xE8\xA8\xAD&quot;\" "
            "NumberStyle=\"3\" Formatting=\"10\" Steps=\"4\" StartAt=\"2\" MaxValuePtDiff=\"3\" ScorePartAssignment=\"3\" "
            "AlwaysEndOfRegion=\"0\" AlwaysStartOfSystem=\"1\" AlwaysEndOfSystem=\"1\" RestartDoubleBarline=\"1\" "
            "RestartFinalBarline=\"0\" RestartSolidBarline=\"1\" RestartRehearsalMark=\"1\" MaxItalics=\"0\"/>\r\n"
            "            <NumberSettingsProfile CollectionIdx=\"2\" Name=\"Second\" NumberStyle=\"0\" Formatting=\"0\" "
            "Steps=\"1\" StartAt=\"1\" MaxValuePtDiff=\"0\" ScorePartAssignment=\"0\" AlwaysEndOfRegion=\"0\" "
            "AlwaysStartOfSystem=\"0\" AlwaysEndOfSystem=\"0\" RestartDoubleBarline=\"0\" RestartFinalBarline=\"0\" "
            "RestartSolidBarline=\"0\" RestartRehearsalMark=\"0\" MaxItalics=\"0\"/>\r\n"
            "        </NumberSettingsProfiles>\r\n"
            "    </QVMorvane>\r\n"
            "</QVPluginSettings>\r\n");

  FCNumberSettingsProfiles loaded;
  // A profile already in the collection shows that LoadFromStore replaces rather than appends: the
  // count must be two, not three.
  AddProfile(&loaded, u"cleared by the load");
  loaded.LoadFromStore();
  ASSERT_EQ(loaded.GetCount(), 2);
  FCNumberSettingsProfile* back = loaded.GetItemAt(0);
  FCString name;
  name.SetString(back->GetName());
  EXPECT_STREQ(name.GetUTF8(), "Bars <&> \"\xC3\xA9\xE8\xA8\xAD\"");
  EXPECT_EQ(back->GetNumberStyle(), 3);
  EXPECT_EQ(back->GetFormatting(), 10);
  EXPECT_EQ(back->GetOptions(), 0x6Eu);
  EXPECT_EQ(back->GetSteps(), 4);
  EXPECT_EQ(back->GetStartAt(), 2);
  EXPECT_EQ(back->GetMaxValuePtDiff(), 3);
  EXPECT_EQ(back->GetScorePartAssignment(), 3);
  // The font size is not stored, so it loads as 0 rather than the 12 set before saving.
  EXPECT_EQ(back->GetFontSize(), 0);
  EXPECT_EQ(loaded.GetItemAt(1)->GetOptions(), 0u);

  // CopyFrom gives the copy profiles of its own: the same values in different objects.
  FCNumberSettingsProfiles copy;
  copy.CopyFrom(&loaded);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_NE(copy.GetItemAt(0), loaded.GetItemAt(0));
  EXPECT_EQ(copy.GetItemAt(0)->GetOptions(), 0x6Eu);
}

TEST_F(NumberProfileStore, SavingReplacesOnlyThisPluginsProfiles) {
  // Another plug-in's element before ours, other children of ours, a declaration and a byte
  // order mark, all written back as they were read; profiles load in document order and are
  // numbered afresh.
  const std::string before =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<QVPluginSettings>\r\n"
      "    <Author>Arvo Quillane</Author>\r\n"
      "    <QVZintor>\r\n"
      "        <SettingsProfiles>\r\n"
      "            <SettingsProfile CollectionIdx=\"1\" Name=\"Theirs\"/>\r\n"
      "        </SettingsProfiles>\r\n"
      "    </QVZintor>\r\n"
      "    <QVMorvane>\r\n"
      "        <Other>kept</Other>\r\n"
      "        <NumberSettingsProfiles>\r\n";
  const std::string after = "        </NumberSettingsProfiles>\r\n    </QVMorvane>\r\n</QVPluginSettings>\r\n";
  // The elements are written out of CollectionIdx order, and the middle one has no Name, so the
  // load rejects it. B comes first because loading follows document order, not the index.
  folder::Write(kStore, before +
                            "            <NumberSettingsProfile CollectionIdx=\"2\" Name=\"B\"/>\r\n"
                            "            <NumberSettingsProfile CollectionIdx=\"9\" Steps=\"3\"/>\r\n"
                            "            <NumberSettingsProfile CollectionIdx=\"1\" Name=\"A\"/>\r\n" +
                            after);
  FCNumberSettingsProfiles profiles;
  profiles.LoadFromStore();
  ASSERT_EQ(profiles.GetCount(), 2);
  FCString name;
  name.SetString(profiles.GetItemAt(0)->GetName());
  EXPECT_STREQ(name.GetCStr(), "B");
  // Only A changes. B keeps the constructor's 0x91, which is written back as the three option
  // attributes set to 1 below.
  profiles.GetItemAt(1)->SetOptions(0);
  ASSERT_TRUE(profiles.SaveToStore());
  const char* const profileDefaults =
      " NumberStyle=\"0\" Formatting=\"0\" Steps=\"1\" StartAt=\"1\" MaxValuePtDiff=\"0\" ScorePartAssignment=\"0\"";
  EXPECT_EQ(folder::Read(kStore),
            before + "            <NumberSettingsProfile CollectionIdx=\"1\" Name=\"B\"" +
                profileDefaults +
                " AlwaysEndOfRegion=\"1\" AlwaysStartOfSystem=\"0\" AlwaysEndOfSystem=\"0\" RestartDoubleBarline=\"0\" "
                "RestartFinalBarline=\"1\" RestartSolidBarline=\"0\" RestartRehearsalMark=\"0\" MaxItalics=\"1\"/>\r\n"
                "            <NumberSettingsProfile CollectionIdx=\"2\" Name=\"A\"" +
                profileDefaults +
                " AlwaysEndOfRegion=\"0\" AlwaysStartOfSystem=\"0\" AlwaysEndOfSystem=\"0\" RestartDoubleBarline=\"0\" "
                "RestartFinalBarline=\"0\" RestartSolidBarline=\"0\" RestartRehearsalMark=\"0\" MaxItalics=\"0\"/>\r\n" +
                after);
}

// A compact one-line store comes back reformatted. Its author and the other plug-in's element are
// kept, ours is appended after them, and the empty collection is written as a self-closing
// element.
TEST_F(NumberProfileStore, OurElementIsAddedAfterAnotherPluginsElement) {
  folder::Write(kStore, "<QVPluginSettings><Author>Someone</Author><QVZintor a=\"1\"/></QVPluginSettings>");
  FCNumberSettingsProfiles profiles;
  profiles.LoadFromStore();
  EXPECT_EQ(profiles.GetCount(), 0);
  ASSERT_TRUE(profiles.SaveToStore());
  EXPECT_EQ(folder::Read(kStore),
            "<QVPluginSettings>\r\n"
            "    <Author>Someone</Author>\r\n"
            "    <QVZintor a=\"1\"/>\r\n"
            "    <QVMorvane>\r\n"
            "        <NumberSettingsProfiles/>\r\n"
            "    </QVMorvane>\r\n"
            "</QVPluginSettings>\r\n");
}

// Each case starts from a reset host. Text that won't parse, text that isn't XML, and a file held
// so that it can't be opened or read all make LoadFromStore return false, and the SaveToStore that
// follows fails too.
TEST_F(NumberProfileStore, AStoreThatCannotBeReadIsLeftByteForByte) {
  struct Case {
    const char* what;
    std::string bytes;
    testhost::FileHold hold;
  };
  const Case cases[] = {
      {"does not parse", "<QVPluginSettings><QVZintor>\r\n", testhost::FileHold::kNone},
      {"not XML", "profiles=1\r\n", testhost::FileHold::kNone},
      {"cannot be opened", "<QVPluginSettings/>", testhost::FileHold::kExclusive},
      // Held so that it could be replaced but not read: what it holds is unknown.
      {"cannot be opened for reading", "<QVPluginSettings/>", testhost::FileHold::kDenyRead},
  };
  for (const Case& c : cases) {
    testhost::Reset();
    folder::Write(kStore, c.bytes);
    if (c.hold != testhost::FileHold::kNone) {
      ASSERT_TRUE(testhost::HoldSettingsFile(kStore, c.hold)) << c.what;
    }
    FCNumberSettingsProfiles profiles;
    EXPECT_FALSE(profiles.LoadFromStore()) << c.what << ": saving would lose what the store holds";
    EXPECT_EQ(profiles.GetCount(), 0) << c.what;
    AddProfile(&profiles, u"Mine");
    EXPECT_FALSE(profiles.SaveToStore()) << c.what;
    // The hold is released before the file is read back, since the read would otherwise be refused
    // as well.
    testhost::HoldSettingsFile(kStore, testhost::FileHold::kNone);
    EXPECT_EQ(folder::Read(kStore), c.bytes) << c.what;
    // The store is the only file in the folder afterwards, so no failed save left a second file
    // behind.
    EXPECT_EQ(folder::Names(), std::vector<std::u16string>{kStore}) << c.what;
  }
}

// A read-sharing hold lets the store be read but not replaced. The save fails, the old bytes stay,
// and the temporary file it used is gone from the folder.
TEST_F(NumberProfileStore, AFailedWriteLeavesTheOldStoreWhole) {
  const std::string before = "<QVPluginSettings><QVZintor/></QVPluginSettings>";
  folder::Write(kStore, before);
  FCNumberSettingsProfiles profiles;
  AddProfile(&profiles, u"Mine");
  ASSERT_TRUE(testhost::HoldSettingsFile(kStore, testhost::FileHold::kShareRead));
  EXPECT_FALSE(profiles.SaveToStore());
  testhost::HoldSettingsFile(kStore, testhost::FileHold::kNone);
  EXPECT_EQ(folder::Read(kStore), before);
  EXPECT_EQ(folder::Names(), std::vector<std::u16string>{kStore}) << "the temporary file is removed";
}

// Each of the three cases makes GetXMLStorePath fail. Loading then yields no profiles, and saving
// returns false.
TEST_F(NumberProfileStore, WithoutASettingsFolderNothingIsReadOrWritten) {
  struct Case {
    const char* what;
    uint32_t hostVersion;
    testhost::SettingsFolderKind kind;
  };
  const Case cases[] = {
      {"host below 0x19000000", 0x18000000, testhost::SettingsFolderKind::kTemporary},
      {"the host reports an empty folder", 0x19000000, testhost::SettingsFolderKind::kEmpty},
      {"the host reports no folder", 0x19000000, testhost::SettingsFolderKind::kNone},
  };
  for (const Case& c : cases) {
    testhost::Reset();
    testhost::SetSettingsFolderKind(c.kind);
    gHostVersion = c.hostVersion;
    FCString path;
    EXPECT_FALSE(GetXMLStorePath(&path)) << c.what;
    FCNumberSettingsProfiles profiles;
    profiles.LoadFromStore();
    EXPECT_EQ(profiles.GetCount(), 0) << c.what;
    AddProfile(&profiles, u"Mine");
    EXPECT_FALSE(profiles.SaveToStore()) << c.what;
  }
  // gHostVersion is a global that outlives this test, so the loop's changes are undone.
  gHostVersion = 0x19000000;
}

// An empty file is handled like a missing one. Loading returns true, and saving writes a new store
// with the default author and an empty collection.
TEST_F(NumberProfileStore, AnEmptyOrMissingFileGivesANewStore) {
  for (const bool exists : {false, true}) {
    testhost::Reset();
    if (exists) folder::Write(kStore, "");
    FCNumberSettingsProfiles profiles;
    EXPECT_TRUE(profiles.LoadFromStore()) << exists << ": nothing to lose";
    ASSERT_TRUE(profiles.SaveToStore()) << exists;
    EXPECT_EQ(folder::Read(kStore),
              "<QVPluginSettings>\r\n"
              "    <Author>Arvo Quillane</Author>\r\n"
              "    <QVMorvane>\r\n"
              "        <NumberSettingsProfiles/>\r\n"
              "    </QVMorvane>\r\n"
              "</QVPluginSettings>\r\n")
        << exists;
  }
}

}  // namespace
