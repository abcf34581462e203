// Font info: names from the host's font table by host version, font commands, comparison.
#include <gtest/gtest.h>

#include <string>

#include "fcfontinfo.h"
#include "fcstring.h"
#include "hostfixture.h"
#include "startup.h"
#include "testhost/texts.h"

namespace {

// Starts the output as "unchanged" so a test can tell whether GetNameString wrote anything, then
// copies exactly GetLength units, so the result never relies on a terminator.
std::u16string NameString(const FCFontInfo& font) {
  FCString name("unchanged");
  font.GetNameString(&name);
  return std::u16string(name.GetBuffer(), name.GetLength());
}

// Without a command, a null pointer is passed so the stream's default "^font" is used; every call
// is expected to succeed.
std::string Command(const FCFontInfo& font, const char* command = nullptr) {
  FCString out;
  FCString commandText(command);
  EXPECT_TRUE(font.BuildFontCommandText(&out, command ? &commandText : nullptr));
  return out.GetCStr();
}

class FontInfo : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    testhost::SetFont(3, u"Arial");
    testhost::SetFont(7, u"Maestro \u00C9t\u0101");
  }
};

TEST_F(FontInfo, ANewFontIsTheDefaultFontAtTwelvePoints) {
  FCFontInfo font;
  EXPECT_STREQ(font.GetName(), "Times New Roman");
  EXPECT_EQ(font.GetSize(), 12);
  EXPECT_EQ(font.GetEffects(), 0);
  EXPECT_EQ(NameString(font), u"") << "the UTF-16 name starts empty";
  EXPECT_STREQ(font.ClassName(), "__FCBase");
}

TEST_F(FontInfo, NamesComeFromTheHostsFontTableByHostVersion) {
  struct Case {
    uint32_t host;
    int16_t id;
    const char* name;        // the 8-bit name afterwards
    std::u16string utf16;    // the UTF-16 name afterwards
    const char* function;    // the host function asked
  };
  const Case cases[] = {
      {0x12000000, 3, "Arial", u"", "FX_FontNumToName"},
      {0x12000000, 7, "Maestro \xC9t\x01", u"", "FX_FontNumToName"},
      {0x12000000, 9, "Times New Roman", u"", "FX_FontNumToName"},
      {0x19000000, 7, "Times New Roman", u"Maestro \u00C9t\u0101", "FX_FontNumToName_UTF16"},
      {0x19000000, 9, "Times New Roman", u"", "FX_FontNumToName_UTF16"},
  };
  // Each case sets the host version first and marks the 8-bit name "Old", so a name the lookup
  // leaves alone stays visible. Clearing the call log makes the count of exactly one host call per
  // lookup hold.
  for (const Case& c : cases) {
    gHostVersion = c.host;
    FCFontInfo font;
    font.SetName("Old");
    testhost::ClearCalls();
    font.SetNameByFontID(c.id);
    if (c.id == 9) {
      EXPECT_STREQ(font.GetName(), "Times New Roman") << "an unknown id gives the default name";
    } else if (c.host < 0x19000000) {
      EXPECT_STREQ(font.GetName(), c.name);
    } else {
      EXPECT_STREQ(font.GetName(), "Old") << "from 0x19000000 only the UTF-16 name is asked";
    }
    EXPECT_EQ(NameString(font), c.host < 0x19000000 ? u"unchanged" : c.utf16);
    ASSERT_EQ(testhost::CallsOf(c.function).size(), 1u) << c.function;
  }
  // The UTF-16 lookup is given 512 as its third argument, the same limit the next test sees as the
  // longest name kept.
  EXPECT_EQ(testhost::CallsOf("FX_FontNumToName_UTF16").back().args[2], 512);
}

TEST_F(FontInfo, AFullUtf16NameIsReadNoFurtherThanItsBuffer) {
  const std::u16string longName(600, u'x');
  testhost::SetFont(4, longName);
  FCFontInfo font;
  font.SetNameByFontID(4);
  EXPECT_EQ(NameString(font), longName.substr(0, 512));
  // Cut through its last character there, the name ends before it.
  testhost::SetFont(5, std::u16string(511, u'x') + u"\U0001D11E");
  font.SetNameByFontID(5);
  EXPECT_EQ(NameString(font), std::u16string(511, u'x'));
}

// The match is case-sensitive, and a name with no match gives -1.
TEST_F(FontInfo, NameToIdIsAnExactMatch) {
  char name[256] = "Arial";
  EXPECT_EQ(FX_FontNameToNum(name), 3);
  char other[256] = "arial";
  EXPECT_EQ(FX_FontNameToNum(other), -1);
}

// Effects print as unsigned decimal (0x8003 gives 32771), while the size keeps its sign.
TEST_F(FontInfo, FontCommandText) {
  FCFontInfo font;
  EXPECT_EQ(Command(font), "^font()^size(12)^nfx(0)") << "no UTF-16 name yet";
  testhost::SetFont(1, u"Times New Roman");
  font.SetNameByFontID(1);
  EXPECT_EQ(Command(font), "^font(Times New Roman)^size(12)^nfx(0)");
  font.SetSize(-3);
  font.SetEffects(0x8003);
  EXPECT_EQ(Command(font, "^fontTxt"), "^fontTxt(Times New Roman)^size(-3)^nfx(32771)");
  gHostVersion = 0x12000000;
  EXPECT_EQ(Command(font), "^font()^size(-3)^nfx(32771)") << "older hosts: no name";
}

// Against effects 0x0001, the values 0x0009, 0x0011 and 0xFF01 differ only in 0x08, 0x10 or the
// high byte and still match. The values 0x0021 and 0x0003 differ in bits five and one, so they do
// not.
TEST_F(FontInfo, IdenticalFontsIgnoreEffectBitsThreeAndFourAndTheHighByte) {
  struct Case {
    uint16_t effects;
    int16_t size;
    const char* name;
    bool identical;
  };
  const Case cases[] = {
      {0x0001, 12, "Arial", true},  {0x0009, 12, "Arial", true},  {0x0011, 12, "Arial", true},
      {0xFF01, 12, "Arial", true},  {0x0021, 12, "Arial", false}, {0x0003, 12, "Arial", false},
      {0x0001, 14, "Arial", false}, {0x0001, 12, "arial", false},
  };
  FCFontInfo font;
  font.SetName("Arial");
  font.SetEffects(0x0001);
  for (const Case& c : cases) {
    FCFontInfo other;
    other.SetName(c.name);
    other.SetSize(c.size);
    other.SetEffects(c.effects);
    EXPECT_EQ(font.IsIdentical(&other), c.identical) << std::hex << c.effects << " " << c.name;
  }
  // A null font is never identical.
  EXPECT_FALSE(font.IsIdentical(nullptr));
}

TEST_F(FontInfo, IdenticalFontsCompareTheNamesTheRunningHostGives) {
  struct Case {
    uint32_t host;
    int16_t first;
    int16_t second;
    bool identical;
  };
  // From 0x19000000 only the UTF-16 names are filled; below, only the 8-bit ones.
  const Case cases[] = {
      {0x19000000, 3, 7, false}, {0x19000000, 7, 7, true}, {0x12000000, 3, 7, false}, {0x12000000, 3, 3, true},
  };
  // From 0x19000000 both fonts keep the default 8-bit name, so 3 against 7 comparing unequal shows
  // that there the UTF-16 names decide.
  for (const Case& c : cases) {
    gHostVersion = c.host;
    FCFontInfo font;
    FCFontInfo other;
    font.SetNameByFontID(c.first);
    other.SetNameByFontID(c.second);
    EXPECT_EQ(font.IsIdentical(&other), c.identical) << std::hex << c.host << " " << c.first << "/" << c.second;
  }
}

}  // namespace
