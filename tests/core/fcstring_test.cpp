/*
 * Checks FCString, a string of 16-bit units whose narrow and UTF-8 forms are produced on request.
 * The tests cover capacity growth, null and empty text, conversion between byte, UTF-8 and UTF-16
 * forms, searching and replacing, trimming, stripping of caret commands, splitting, number
 * parsing, and truncation that keeps surrogate pairs whole. Two helpers turn results into standard
 * strings: Narrow copies the narrow form, and Words splits a text and frees the list it gets back.
 * The XML round trip is built only when QV_WITH_XML is set and uses tinyxml2.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fccollection.h"
#include "fcstring.h"

#if QV_WITH_XML
#include <tinyxml2.h>
#endif

namespace {

// Copies the narrow form into a std::string, so the comparison no longer depends on the string's
// own buffer.
std::string Narrow(FCString& s) { return s.GetCStr(); }

// SplitToStrings hands back a new list that the caller must delete; the helper does so after
// copying the words out.
std::vector<std::string> Words(const char* text) {
  FCString s(text);
  FCStrings* words = s.SplitToStrings();
  std::vector<std::string> out;
  for (int i = 0; i < words->GetCount(); ++i) out.push_back(words->GetItemAt(i)->GetCStr());
  delete words;
  return out;
}

TEST(FCString, NewStringIsEmptyWithRoomForTen) {
  FCString s;
  EXPECT_EQ(s.GetLength(), 0u);
  EXPECT_EQ(s.GetCapacity(), 10u);
  EXPECT_STREQ(s.GetCStr(), "");
}

TEST(FCString, CapacityGrowsInStepsBySize) {
  struct Case { uint64_t capacity, request, expected; };
  // The rows fit a rule: room for the request plus one unit, rounded up in steps of 10 up to a
  // capacity of 1000 and in steps of 100 beyond. Asking 25 of 10 needs 26 and gives 30; asking
  // 1010 of 1010 needs 1011 and gives 1100. A request that already fits, 5 in 20, changes nothing.
  const Case cases[] = {{10, 10, 20}, {10, 25, 30}, {0, 0, 10}, {1000, 1000, 1010},
                        {1010, 1010, 1100}, {10000, 10000, 10100}, {10, 5000, 5010}, {20, 5, 20}};
  for (const Case& c : cases) {
    FCString s;
    if (c.capacity == 0) {
      // A null text drops the buffer, giving capacity 0.
      s.SetCStr(nullptr);
    } else if (c.capacity != 10) {
      // Asking for one less than the target reaches it exactly, because the extra unit makes it a
      // whole step: from 10, asking 999 needs 1000.
      s.EnsureCapacity(c.capacity - 1);  // reach the wanted capacity first
      ASSERT_EQ(s.GetCapacity(), c.capacity) << "setup for " << c.capacity;
    }
    s.EnsureCapacity(c.request);
    EXPECT_EQ(s.GetCapacity(), c.expected) << c.capacity << " asked for " << c.request;
  }
}

TEST(FCString, GrowthKeepsTheText) {
  FCString s("abc");
  for (int i = 0; i < 3000; ++i) s.AppendCharacter(u'x');
  EXPECT_EQ(s.GetLength(), 3003u);
  EXPECT_EQ(s.GetCharacterAt(0), u'a');
  EXPECT_EQ(s.GetCharacterAt(3002), u'x');
  // The unit after the text is still the terminating 0 after many regrowths.
  EXPECT_EQ(s.GetBuffer()[3003], 0);
}

TEST(FCString, NullTextDropsTheBufferAndAppendingWorksAgain) {
  FCString s("abc");
  s.SetCStr(nullptr);
  EXPECT_EQ(s.GetBuffer(), nullptr);
  EXPECT_EQ(s.GetCapacity(), 0u);
  EXPECT_STREQ(s.GetCStr(), "");
  EXPECT_STREQ(s.GetUTF8(), "");
  // Trimming and stripping a string with no buffer do nothing and do not fail.
  s.TrimWhitespace();
  EXPECT_FALSE(s.StripFontCommands());
  s.AppendCStr("xy");
  EXPECT_EQ(Narrow(s), "xy");
  // Appending allocates anew in a whole step of 10.
  EXPECT_EQ(s.GetCapacity() % 10, 0u);
}

TEST(FCString, EightBitTextWidensByteByByte) {
  // Each byte widens to the character of the same value, so 0xE9 becomes U+00E9. GetUTF8 then
  // needs two bytes for it, as UTF-8 does for values from 0x80 to 0x7FF.
  FCString s("\xE9");
  EXPECT_EQ(s.GetCharacterAt(0), 0x00E9);
  EXPECT_STREQ(s.GetCStr(), "\xE9");
  EXPECT_STREQ(s.GetUTF8(), "\xC3\xA9");
}

TEST(FCString, NarrowingKeepsTheLowByte) {
  FCString s;
  // Narrowing drops the high byte: 0x263A narrows to 0x3A.
  s.AppendCharacter(0x263A);
  s.AppendCharacter(u'A');
  EXPECT_STREQ(s.GetCStr(), "\x3A" "A");
}

TEST(FCString, Utf8RoundTripsWideCharacters) {
  FCString s;
  s.SetUTF8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");  // three characters above U+07FF
  // Three 3-byte sequences give three 16-bit characters.
  EXPECT_EQ(s.GetLength(), 3u);
  EXPECT_STREQ(s.GetUTF8(), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  s.SetUTF8("\xF0\x9D\x84\x9E");  // a surrogate pair
  // A 4-byte sequence needs two 16-bit units.
  EXPECT_EQ(s.GetLength(), 2u);
  EXPECT_STREQ(s.GetUTF8(), "\xF0\x9D\x84\x9E");
  s.SetUTF8(nullptr);
  EXPECT_EQ(s.GetLength(), 2u) << "a null text leaves the string as it was";
}

TEST(FCString, InvalidUtf8BecomesReplacementCharacters) {
  FCString s;
  s.SetUTF8("a\xFF" "b");
  ASSERT_EQ(s.GetLength(), 3u);
  // The bad byte becomes one U+FFFD, leaving a, the replacement and b as three characters.
  EXPECT_EQ(s.GetCharacterAt(1), 0xFFFD);
}

TEST(FCString, CachedFormsAreSnapshots) {
  FCString s("one");
  const char* first = s.GetCStr();
  EXPECT_STREQ(first, "one");
  s.SetCStr("two");
  // A narrow form fetched after a change shows the new text, not the earlier one.
  EXPECT_STREQ(s.GetCStr(), "two");
}

TEST(FCString, SetUTF16TakesOnlyTheCurrentVersionWord) {
  FCString s("keep");
  // A version word other than the one accepted leaves the text untouched and returns false.
  EXPECT_FALSE(s.SetUTF16(u"new", 0x11000000));
  EXPECT_EQ(Narrow(s), "keep");
  EXPECT_TRUE(s.SetUTF16(u"new", 0x19000000));
  EXPECT_EQ(Narrow(s), "new");
  // Units of the string's own buffer, also when the string has no room to spare.
  FCString full("123456789");
  // Setting from the string's own buffer, or from its fifth unit on, still copies the right text.
  EXPECT_TRUE(full.SetUTF16(full.GetBuffer(), 0x19000000));
  EXPECT_EQ(Narrow(full), "123456789");
  EXPECT_TRUE(full.SetUTF16(full.GetBuffer() + 4, 0x19000000));
  EXPECT_EQ(Narrow(full), "56789");
}

TEST(FCString, SettingAndAppending) {
  FCString s;
  s.SetInteger(-42);
  EXPECT_EQ(Narrow(s), "-42");
  s.AppendInteger(7);
  s.AppendCStr("x");
  FCString other("yz");
  s.AppendString(&other);
  // Appending the string to itself doubles the text it held at the call: "-427xyz" becomes
  // "-427xyz-427xyz".
  s.AppendString(&s);
  EXPECT_EQ(Narrow(s), "-427xyz-427xyz");
  // A null string empties the text.
  s.SetString(nullptr);
  EXPECT_EQ(Narrow(s), "");
  s.SetString(&other);
  EXPECT_EQ(Narrow(s), "yz");
}

TEST(FCString, Searching) {
  FCString s("abcabc");
  EXPECT_EQ(s.FindCStr("ca"), 2);
  EXPECT_EQ(s.FindCStr(""), -1);
  EXPECT_EQ(s.FindCStr("x"), -1);
  EXPECT_EQ(s.FindCStrFrom("abc", 1), 3);
  // Start positions from 0 up to the length are accepted: a null or empty search at 0 or 6 returns
  // that start, while a start of 7 or -1 gives -1.
  EXPECT_EQ(s.FindCStrFrom("", 0), 0);
  EXPECT_EQ(s.FindCStrFrom(nullptr, 6), 6);
  EXPECT_EQ(s.FindCStrFrom("", 7), -1);
  EXPECT_EQ(s.FindCStrFrom("abc", -1), -1);
  FCString b("bc");
  EXPECT_EQ(s.FindStringFrom(&b, 2), 4);
  EXPECT_EQ(s.FindStringFrom(nullptr, 0), -1);
  EXPECT_TRUE(s.ContainsCStr(""));
  EXPECT_TRUE(FCString().ContainsCStr(nullptr));
  EXPECT_TRUE(s.ContainsString(&b));
  // A null string is not contained, while an empty one is.
  EXPECT_FALSE(s.ContainsString(nullptr));
  FCString longer("abcabcabc");
  EXPECT_FALSE(s.ContainsString(&longer));
  FCString empty;
  EXPECT_TRUE(s.ContainsString(&empty));
  FCString upper("ABC");
  EXPECT_FALSE(s.ContainsString(&upper)) << "comparison is case-sensitive";
}

TEST(FCString, Replacing) {
  struct Case { const char* text; const char* search; const char* replacement; const char* expected; bool changed; };
  // Matches are replaced left to right, and the inserted text is not searched again. Doubling each
  // a in "aa" gives four a's, not an endless loop, and "^^^^" gives "^^", not "^". An empty search
  // changes nothing and reports false.
  const Case cases[] = {
      {"1,,5", ",", ".", "1..5", true},
      {"aa", "a", "aa", "aaaa", true},
      {"abc", "x", "y", "abc", false},
      {"abc", "b", "", "ac", true},
      {"abc", "", "y", "abc", false},
      {"x<br>y<br>", "<br>", "\n", "x\ny\n", true},
      {"^^^^", "^^", "^", "^^", true},
  };
  for (const Case& c : cases) {
    FCString s(c.text);
    EXPECT_EQ(s.ReplaceCStr(c.search, c.replacement), c.changed) << c.text;
    EXPECT_EQ(Narrow(s), c.expected) << c.text;
  }
}

TEST(FCString, Trimming) {
  FCString s("  \t\r\n x y \r\n");
  s.TrimWhitespace();
  EXPECT_EQ(Narrow(s), "x y");
  FCString spaces("    ");
  spaces.TrimWhitespace();
  EXPECT_EQ(Narrow(spaces), "");
  FCString lines("\r\n a \n");
  // TrimLineEnds removes only CR and LF at the ends and keeps the spaces inside them.
  lines.TrimLineEnds();
  EXPECT_EQ(Narrow(lines), " a ");
}

TEST(FCString, StrippingFontCommands) {
  struct Case { const char* text; const char* expected; bool changed; };
  // "^^" stands for one caret and is unescaped, but the flag reports only removed commands: "50^^"
  // alone gives false, and with a command after it true. "^value(1)" is not removed.
  const Case cases[] = {
      {"^font(Times)^size(12)Allegro", "Allegro", true},
      {"50^^", "50^", false},
      {"^value(1)", "^value(1)", false},
      {"^fontTxt(Arial,4096)x", "x", true},
      {"^f", "", false},
      {"a^Font(X)b^nfx(2)c", "abc", true},
      {"^size", "", false},
      {"50^^ pt^size(9)", "50^ pt", true},
  };
  for (const Case& c : cases) {
    FCString s(c.text);
    EXPECT_EQ(s.StripFontCommands(), c.changed) << c.text;
    EXPECT_EQ(Narrow(s), c.expected) << c.text;
  }
}

TEST(FCString, Splitting) {
  // Spaces, hyphens, commas, colons, semicolons and plus signs all separate words. Runs of them,
  // and a text made only of them, give no empty words.
  EXPECT_EQ(Words(" 1-2,,3 "), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Words(":;"), std::vector<std::string>{});
  EXPECT_EQ(Words(""), std::vector<std::string>{});
  EXPECT_EQ(Words("a+b:c;d"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(FCString, Floats) {
  // A comma is read as the decimal point, leading spaces are skipped, and parsing stops at the
  // first character that does not fit. No number at all gives 0.
  EXPECT_FLOAT_EQ(FCString("2,5").GetFloat(), 2.5f);
  EXPECT_FLOAT_EQ(FCString("  -1.25x").GetFloat(), -1.25f);
  EXPECT_FLOAT_EQ(FCString("abc").GetFloat(), 0.0f);
}

// U+1D11E is the surrogate pair D834 DD1E.
TEST(FCString, TruncatingEndsOnAWholeCharacter) {
  const std::u16string clef = u"\U0001D11E";
  const std::u16string a23(23, u'a');
  struct Case {
    std::u16string text;
    uint64_t maxUnits;
    std::u16string expected;
  } cases[] = {
      {u"", 4, u""},
      {u"abc", 4, u"abc"},
      {u"abcdef", 4, u"abcd"},
      {u"abc", 0, u""},
      {a23 + clef, 24, a23},                  // the pair would be split: its high half goes
      {u"a" + clef + u"b", 24, u"a" + clef + u"b"},
      {u"a" + clef + u"b", 3, u"a" + clef},  // the pair fits whole
      {u"a" + clef + u"b", 2, u"a"},
      {clef + clef, 3, clef},
      {clef, 1, u""},
      {u"ab\xD834", 24, u"ab"},               // a high half that lost its low half before
      {u"ab\xDD1E", 24, u"ab\xDD1E"},         // a lone low half is no cut: it stays
  };
  for (const Case& c : cases) {
    FCString s;
    s.SetUTF16Text(c.text.c_str());
    // Truncate returns the length left, which is compared with the expected text's size.
    EXPECT_EQ(s.Truncate(c.maxUnits), c.expected.size()) << c.maxUnits;
    // An emptied string may have no buffer, so a null buffer is read as empty text.
    EXPECT_EQ(std::u16string(s.GetBuffer() ? s.GetBuffer() : u""), c.expected) << c.maxUnits;
  }
}

TEST(FCString, ReadingPastTheEndGivesZero) {
  FCString s("ab");
  // Positions past the end or below 0 read as 0.
  EXPECT_EQ(s.GetCharacterAt(2), 0);
  EXPECT_EQ(s.GetCharacterAt(-1), 0);
}

#if QV_WITH_XML
TEST(FCString, XmlAttributeRoundTrip) {
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* element = doc.NewElement("Name");
  doc.InsertEndChild(element);
  FCString s;
  s.SetUTF8("Caf\xC3\xA9");
  // The text is written in UTF-8 to an attribute named FCString.
  s.SaveToXML(element);
  EXPECT_STREQ(element->Attribute("FCString"), "Caf\xC3\xA9");
  FCString back("old");
  EXPECT_TRUE(back.LoadFromXML(element));
  EXPECT_EQ(back.GetCharacterAt(3), 0x00E9);
  tinyxml2::XMLElement* bare = doc.NewElement("Bare");
  // An element without that attribute fails to load and leaves the earlier four characters in
  // place.
  EXPECT_FALSE(back.LoadFromXML(bare));
  EXPECT_EQ(back.GetLength(), 4u);
}
#endif

}  // namespace
