/*
 * Checks a settings profile and its collection against the plug-in's settings store: how one
 * profile reads an XML element, with a default for each attribute left out, and how the collection
 * writes every profile to the store file and reads them back. Describe turns a profile into one
 * line of its name and fields, so a load, a save round trip and a copy can be compared as plain
 * strings. The store tests run under HostTest and use settingsfolder to write the store file
 * before LoadFromStore or read it after SaveToStore.
 */
#include "zintorprofiles.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdio>
#include <string>

#include "hostfixture.h"
#include "settingsfolder.h"

namespace {

namespace folder = settingsfolder;

const std::u16string kStore = u"qvpluginstorage.xml";

// The two bit sets print in hex; snprintf would cut a line longer than 199 bytes, and the names
// used here stay well below that.
std::string Describe(FCSettingsProfile* profile) {
  FCString name;
  name.SetString(profile->GetName());
  char text[200];
  std::snprintf(text, sizeof text, "%s checks 0x%X parens 0x%X range %d notation %d ties %d", name.GetUTF8(),
                profile->GetChecks(), profile->GetParentheses(), profile->GetCourtesyMeasureRange(),
                profile->GetNotationMode(), profile->GetSystemTieMode());
  return text;
}

// A profile element as the profile loads it, or "rejected".
std::string Loaded(const char* element) {
  tinyxml2::XMLDocument document;
  // "bad fixture" separates a malformed test string from a profile that the loader refuses.
  if (document.Parse(element) != tinyxml2::XML_SUCCESS) return "bad fixture";
  FCSettingsProfile profile;
  if (!profile.LoadFromXML(document.FirstChildElement())) return "rejected";
  return Describe(&profile);
}

TEST(SettingsProfile, NewProfileAndMissingAttributesTakeTheDefaults) {
  FCSettingsProfile fresh;
  // A new profile holds the defaults that every missing attribute takes, so each case below
  // differs from this line only where it sets an attribute.
  EXPECT_EQ(Describe(&fresh), "Profile Name checks 0x1DF parens 0x31 range 2 notation 0 ties 0");
  struct Case {
    const char* element;
    const char* loaded;
  };
  // In the third case, the checks 0x1DF lose 0x1 (CrossStaveChecks) and 0x100 (RestateAfterGrace)
  // and gain 0x20 (IndependentOctavesCross), giving 0xFE. The parentheses 0x31 lose 0x1 and 0x10
  // (ParenKeySig) and gain 0x40 (ParenSystemBreaks), giving 0x60. An empty Name loads, but a
  // missing Name is rejected.
  const Case cases[] = {
      {"<P Name=\"A\"/>", "A checks 0x1DF parens 0x31 range 2 notation 0 ties 0"},
      {"<P Name=\"\"/>", " checks 0x1DF parens 0x31 range 2 notation 0 ties 0"},
      // only "1" sets a bit; "0" clears one on by default, "true" reads as not set
      {"<P Name=\"B\" CrossStaveChecks=\"0\" IndependentOctavesCross=\"1\" RestateAfterGrace=\"true\" "
       "ParenSameBeat=\"0\" ParenSystemBreaks=\"1\" ParenKeySig=\"yes\"/>",
       "B checks 0xFE parens 0x60 range 2 notation 0 ties 0"},
      // integers: a text that is no number reads as 0
      {"<P Name=\"C\" NotationMode=\"x\" CourtesyMeasureRange=\"6\" SystemTieMode=\"7\"/>",
       "C checks 0x1DF parens 0x31 range 6 notation 0 ties 7"},
      {"<P CourtesyMeasureRange=\"3\"/>", "rejected"},
  };
  for (const Case& c : cases) EXPECT_EQ(Loaded(c.element), c.loaded) << c.element;
}

class SettingsProfileStore : public HostTest {};

// The tests call the setters after Add, through the returned pointer, so changes made while the
// collection already holds a profile must still reach the saved file.
FCSettingsProfile* AddProfile(FCSettingsProfiles* profiles, const char* utf8Name) {
  auto* profile = static_cast<FCSettingsProfile*>(profiles->NewElement());
  FCString name;
  name.SetUTF8(utf8Name);
  profile->SetName(&name);
  profiles->Add(profile);
  return profile;
}

TEST_F(SettingsProfileStore, EveryAttributeIsWrittenAndReadBack) {
  FCSettingsProfiles profiles;
  // The name carries XML special characters and a two-byte UTF-8 letter: the file must escape the
  // specials and keep the letter's bytes unchanged.
  FCSettingsProfile* first = AddProfile(&profiles, "Strict <&> \xC3\xA9");
  first->SetChecks(0x1FF);
  first->SetParentheses(0x7F);
  first->SetCourtesyMeasureRange(6);
  first->SetSystemTieMode(7);
  FCSettingsProfile* second = AddProfile(&profiles, "None");
  second->SetChecks(0);
  second->SetParentheses(0);
  second->SetCourtesyMeasureRange(0);
  second->SetNotationMode(1);
  AddProfile(&profiles, "Defaults");
  ASSERT_TRUE(profiles.SaveToStore());

  // The expected text fixes the whole layout: CRLF line ends, four spaces per level, CollectionIdx
  // counting from 1 in collection order, and every attribute written even when it holds its
  // default, as the third profile shows.
  EXPECT_EQ(folder::Read(kStore),
            "<QVPluginSettings>\r\n"
            "    <Author>Arvo Quillane</Author>\r\n"
            "    <QVZintor>\r\n"
            "        <SettingsProfiles>\r\n"
            "            <SettingsProfile CollectionIdx=\"1\" Name=\"Strict &lt;&amp;&gt; \xC3\xA9\" NotationMode=\"0\" "
            "CourtesyMeasureRange=\"6\" SystemTieMode=\"7\" CrossStaveChecks=\"1\" LayeredInstruments=\"1\" "
            "ChordLineInstruments=\"1\" GrandStaff=\"1\" IndependentOctavesSame=\"1\" IndependentOctavesCross=\"1\" "
            "KeySigRestate=\"1\" NoCourtesyAfterMeasureRest=\"1\" RestateAfterGrace=\"1\" ParenSameBeat=\"1\" "
            "ParenSameMeasure=\"1\" ParenNextMeasure=\"1\" ParenSecondMeasure=\"1\" ParenKeySig=\"1\" "
            "ParenAfterGraceNote=\"1\" ParenSystemBreaks=\"1\"/>\r\n"
            "            <SettingsProfile CollectionIdx=\"2\" Name=\"None\" NotationMode=\"1\" CourtesyMeasureRange=\"0\" "
            "SystemTieMode=\"0\" CrossStaveChecks=\"0\" LayeredInstruments=\"0\" ChordLineInstruments=\"0\" "
            "GrandStaff=\"0\" IndependentOctavesSame=\"0\" IndependentOctavesCross=\"0\" KeySigRestate=\"0\" "
            "NoCourtesyAfterMeasureRest=\"0\" RestateAfterGrace=\"0\" ParenSameBeat=\"0\" ParenSameMeasure=\"0\" "
            "ParenNextMeasure=\"0\" ParenSecondMeasure=\"0\" ParenKeySig=\"0\" ParenAfterGraceNote=\"0\" "
            "ParenSystemBreaks=\"0\"/>\r\n"
            "            <SettingsProfile CollectionIdx=\"3\" Name=\"Defaults\" NotationMode=\"0\" "
            "CourtesyMeasureRange=\"2\" SystemTieMode=\"0\" CrossStaveChecks=\"1\" LayeredInstruments=\"1\" "
            "ChordLineInstruments=\"1\" GrandStaff=\"1\" IndependentOctavesSame=\"1\" IndependentOctavesCross=\"0\" "
            "KeySigRestate=\"1\" NoCourtesyAfterMeasureRest=\"1\" RestateAfterGrace=\"1\" ParenSameBeat=\"1\" "
            "ParenSameMeasure=\"0\" ParenNextMeasure=\"0\" ParenSecondMeasure=\"0\" ParenKeySig=\"1\" "
            "ParenAfterGraceNote=\"1\" ParenSystemBreaks=\"0\"/>\r\n"
            "        </SettingsProfiles>\r\n"
            "    </QVZintor>\r\n"
            "</QVPluginSettings>\r\n");

  FCSettingsProfiles loaded;
  // This profile must be gone after the load, because a load replaces the collection's contents
  // rather than adding to them; the count is therefore 3, not 4.
  AddProfile(&loaded, "cleared by the load");
  ASSERT_TRUE(loaded.LoadFromStore());
  ASSERT_EQ(loaded.GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Describe(loaded.GetItemAt(i)), Describe(profiles.GetItemAt(i))) << i;

  FCSettingsProfiles copy;
  AddProfile(&copy, "replaced by the copy");
  // CopyFrom also drops the earlier profile. The differing pointers show that the copy holds
  // profiles of its own rather than the loaded ones, while every field still matches.
  copy.CopyFrom(&loaded);
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_NE(copy.GetItemAt(0), loaded.GetItemAt(0));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Describe(copy.GetItemAt(i)), Describe(loaded.GetItemAt(i))) << i;
}

TEST_F(SettingsProfileStore, ElementsLoadInFileOrderAndNamelessOnesAreSkipped) {
  // CollectionIdx runs 2 then 1 in file order, and the expected order below shows that the load
  // follows the file, not that index. The nameless element and the element of another tag are both
  // left out.
  folder::Write(kStore,
                "<QVPluginSettings><QVZintor><SettingsProfiles>"
                "<SettingsProfile CollectionIdx=\"2\" Name=\"Second\"/>"
                "<SettingsProfile CollectionIdx=\"9\" GrandStaff=\"0\"/>"
                "<Other Name=\"not a profile\"/>"
                "<SettingsProfile CollectionIdx=\"1\" Name=\"First\" GrandStaff=\"0\"/>"
                "</SettingsProfiles></QVZintor></QVPluginSettings>");
  FCSettingsProfiles loaded;
  ASSERT_TRUE(loaded.LoadFromStore());
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(Describe(loaded.GetItemAt(0)), "Second checks 0x1DF parens 0x31 range 2 notation 0 ties 0");
  // GrandStaff="0" clears 0x8 from the default 0x1DF, giving 0x1D7.
  EXPECT_EQ(Describe(loaded.GetItemAt(1)), "First checks 0x1D7 parens 0x31 range 2 notation 0 ties 0");
}

TEST_F(SettingsProfileStore, AStoreThatCannotBeReadIsNeverWrittenOver) {
  // The root and its children are never closed, so this text does not parse.
  const std::string broken = "<QVPluginSettings><QVZintor><SettingsProfiles>";
  folder::Write(kStore, broken);
  FCSettingsProfiles profiles;
  EXPECT_FALSE(profiles.LoadFromStore());
  EXPECT_EQ(profiles.GetCount(), 0);
  AddProfile(&profiles, "Default Profile");
  // After the failed load the save is refused and the file keeps its broken bytes, so a list built
  // from nothing cannot replace settings that only failed to read.
  EXPECT_FALSE(profiles.SaveToStore());
  EXPECT_EQ(folder::Read(kStore), broken);
}

}  // namespace
