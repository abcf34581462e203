// Splitting and comparing strings, the host's note-type path, file streams for a folder of the
// caller's choice and integers in number lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fccollection.h"
#include "fcfilestream.h"
#include "fcsettings.h"
#include "fcstring.h"
#include "hostfixture.h"
#include "settingsfolder.h"
#include "testhost/percussion.h"

namespace {

// Copies each string of the collection into a vector of UTF-16 units, reading GetLength units from
// the buffer instead of stopping at a zero. It then deletes the collection, so it must be handed
// the newly allocated result of a split or a read and nothing else.
std::vector<std::u16string> Units(FCStrings* strings) {
  std::vector<std::u16string> out;
  for (int32_t i = 0; i < strings->GetCount(); ++i) {
    const FCString* s = strings->GetItemAt(i);
    out.emplace_back(s->GetBuffer(), s->GetLength());
  }
  delete strings;
  return out;
}

// Builds from the buffer and the length, so the comparison sees exactly the units the string
// holds.
std::u16string Text(const FCString& s) { return std::u16string(s.GetBuffer(), s.GetLength()); }

// Goes through SetUTF16Text so that units outside 8-bit text, such as Ä or ドラム, reach the string
// as they are.
std::unique_ptr<FCString> Wide(const std::u16string& text) {
  auto s = std::make_unique<FCString>();
  s->SetUTF16Text(text.c_str());
  return s;
}

// The split comes at the last backslash, and the folder keeps that backslash. Without any
// backslash the call returns false and does not touch either output.
TEST(FCStringAdditions, SplitPath) {
  struct Case {
    std::u16string text;
    bool split;
    std::u16string folder, fileName;
  };
  const Case cases[] = {
      {u"C:\\Data\\types.txt", true, u"C:\\Data\\", u"types.txt"},
      {u"C:\\Data\\", true, u"C:\\Data\\", u""},
      {u"\\types.txt", true, u"\\", u"types.txt"},
      {u"C:\\Ä\\ドラム.txt", true, u"C:\\Ä\\", u"ドラム.txt"},
      {u"types.txt", false, u"old", u"old"},
      {u"", false, u"old", u"old"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const auto text = Wide(c.text);
    // Both outputs start as "old", so the cases that do not split can show that nothing was
    // written.
    FCString folder("old"), fileName("old");
    EXPECT_EQ(text->SplitPath(&folder, &fileName), c.split) << i;
    EXPECT_EQ(Text(folder), c.folder) << i;
    EXPECT_EQ(Text(fileName), c.fileName) << i;
    // Only the result is checked here; with both outputs null the answer must match the one from
    // the call with outputs.
    EXPECT_EQ(text->SplitPath(nullptr, nullptr), c.split) << "either output may be null";
  }
  // The source is also the folder output, so the split must read the whole path before it
  // overwrites the string.
  const auto self = Wide(u"C:\\Data\\types.txt");
  ASSERT_TRUE(self->SplitPath(self.get(), nullptr));
  EXPECT_EQ(Text(*self), u"C:\\Data\\") << "the folder may be the string itself";
}

TEST(FCStringAdditions, SplitLinesAndSplitAtAnyOf) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> lines;
  };
  // Each of "\r\n", "\r" and "\n" ends a line, and a break at the very end adds no empty line.
  // "\n\rx" counts as two breaks because "\n\r" is not a pair, so it gives two empty lines and
  // then "x".
  const Case lines[] = {
      {u"one\r\ntwo", {u"one", u"two"}},
      {u"one\rtwo", {u"one", u"two"}},
      {u"one\ntwo\n", {u"one", u"two"}},
      {u"one\r\n\r\ntwo\r\n", {u"one", u"", u"two"}},
      {u"\n", {u""}},
      {u"\n\rx", {u"", u"", u"x"}},
      {u"", {}},
  };
  for (const Case& c : lines) EXPECT_EQ(Units(Wide(c.text)->SplitLines()), c.lines);

  struct Pieces {
    std::u16string text;
    const char* separators;
    std::vector<std::u16string> pieces;
  };
  // Every character in the separator set splits, and empty pieces are dropped, so ",,," gives
  // nothing. An empty or null set leaves the text as one piece. Spaces are kept when they are not
  // separators.
  const Pieces pieces[] = {
      {u"12,,Snare,1", ",", {u"12", u"Snare", u"1"}},
      {u",a,b,", ",", {u"a", u"b"}},
      {u"a; b;c", "; ", {u"a", u"b", u"c"}},
      {u",,,", ",", {}},
      {u"", ",", {}},
      {u"a,b", "", {u"a,b"}},
      {u"a,b", nullptr, {u"a,b"}},
      {u" Snare drum ", ",", {u" Snare drum "}},
  };
  for (const Pieces& c : pieces) EXPECT_EQ(Units(Wide(c.text)->SplitAtAnyOf(c.separators)), c.pieces);
}

TEST(FCStringAdditions, IsEqualAndDeleteLeadingChars) {
  FCString a("Snare"), b("Snare"), lower("snare"), longer("Snare "), empty1, empty2;
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_TRUE(a.IsEqual(&a));
  EXPECT_FALSE(a.IsEqual(&lower)) << "case counts";
  EXPECT_FALSE(a.IsEqual(&longer));
  EXPECT_FALSE(a.IsEqual(nullptr));
  EXPECT_TRUE(empty1.IsEqual(&empty2));
  EXPECT_FALSE(empty1.IsEqual(&a));

  struct Case {
    uint64_t count;
    bool deleted;
    const char* after;
  };
  // A count of 0 returns false. A count equal to the length empties the string. A count past the
  // length, 4 of 3, returns false and leaves "abc" as it was.
  const Case cases[] = {{0, false, "abc"}, {1, true, "bc"}, {3, true, ""}, {4, false, "abc"}};
  for (const Case& c : cases) {
    FCString s("abc");
    EXPECT_EQ(s.DeleteLeadingChars(c.count), c.deleted) << c.count;
    EXPECT_STREQ(s.GetCStr(), c.after) << c.count;
  }
}

// Only A to Z change: units above 127, and far above 255, are no letters to lower.
TEST(FCStringAdditions, LowerCasingAndTheFindingsTexts) {
  FCString text;
  // '@' and '[' lie just below 'A' and just above 'Z', so they test both ends of the range that is
  // lowered.
  text.SetUTF16Text(u"AZaz@[\u00C9\u0130\u0141\u30C9 Q");
  text.ToLowerCase();
  EXPECT_EQ(Text(text), u"azaz@[\u00C9\u0130\u0141\u30C9 q");
  FCString key, other;
  key.SetUTF16Text(u"ZINTOR_\u0141");
  other.SetUTF16Text(u"zintor_\u0141");
  // The two strings differ only in ASCII case and share the same unit above 127, so the compare
  // gives 0.
  EXPECT_EQ(CompareStringsNoCase(&key, &other), 0);

  FCString note("F#4");
  EXPECT_TRUE(note.Equals(FCString("F#4")));
  EXPECT_FALSE(note.Equals(FCString("f#4"))) << "case counts";
  EXPECT_TRUE(FCString().Equals(FCString("")));
  note.PrependOpenParenthesis();
  EXPECT_STREQ(note.GetCStr(), "(F#4");
  FCString none;
  // A string set from null still takes the parenthesis and becomes "(".
  none.SetCStr(nullptr);
  none.PrependOpenParenthesis();
  EXPECT_STREQ(none.GetCStr(), "(");
}

TEST(FCStringAdditions, SetUTF16TextCopiesWhateverTheHostVersion) {
  FCString s("old");
  // The returned pointer is the string's own buffer, not the argument.
  const char16_t* buffer = s.SetUTF16Text(u"Ä\u30c9");
  EXPECT_EQ(buffer, s.GetBuffer());
  EXPECT_EQ(Text(s), u"Ä\u30c9");
  // The source points into the string's own buffer, so the units must be copied before the old
  // buffer is replaced.
  s.SetUTF16Text(s.GetBuffer() + 1);
  EXPECT_EQ(Text(s), u"\u30c9") << "a text inside the string itself";
  // A null text empties the string and does not fail.
  s.SetUTF16Text(nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

using HostPath14 = HostTest;

TEST_F(HostPath14, AnswersTheNoteTypePathFromNewHostsOnly) {
  FCString path("unchanged");
  // The host is asked through FX_GetFinalePath with argument 14, and the call carries version
  // 0x19000000, the fixture's default.
  ASSERT_TRUE(path.SetToHostPath14());
  EXPECT_EQ(Text(path), testhost::NoteTypeFilePath());
  ASSERT_EQ(testhost::CallsOf("FX_GetFinalePath").size(), 1u);
  EXPECT_EQ(testhost::CallsOf("FX_GetFinalePath")[0].args[0], 14);
  EXPECT_EQ(testhost::CallsOf("FX_GetFinalePath")[0].version, 0x19000000u);

  struct Case {
    uint32_t host;
    uint32_t version;
  };
  // For each older host the call is still made once. The version it carries follows the host, and
  // the result is false with the string untouched.
  for (const Case c : {Case{0x18000000, 0x11000000}, Case{0x11000000, 0x11000000}, Case{0x10000000, 0x0E000000}}) {
    testhost::ClearCalls();
    // The library's gHostVersion and the fake host's version are set together so that both sides
    // agree on the host.
    gHostVersion = c.host;
    testhost::SetHostVersion(c.host);
    FCString older("unchanged");
    EXPECT_FALSE(older.SetToHostPath14()) << "the host answers, but is too old";
    EXPECT_STREQ(older.GetCStr(), "unchanged");
    ASSERT_EQ(testhost::CallsOf("FX_GetFinalePath").size(), 1u);
    EXPECT_EQ(testhost::CallsOf("FX_GetFinalePath")[0].version, c.version);
  }

  // A new host again, but with the note-type file missing: the call fails and path keeps the value
  // from the first call.
  gHostVersion = 0x19000000;
  testhost::SetPercussionFilesMissing(true);
  EXPECT_FALSE(path.SetToHostPath14());
  EXPECT_EQ(Text(path), testhost::NoteTypeFilePath()) << "unchanged";
}

// A host whose note-type path fills its 260-unit field without a zero: a path cut off there.
int16_t FullFieldPath(int32_t, void* path, uint32_t) {
  // Fills all 260 units with 'a' and leaves no zero, yet returns 1 as if the call had succeeded.
  std::fill_n(static_cast<char16_t*>(path), 260, u'a');
  return 1;
}
// Swaps in only FX_GetFinalePath and sends every other name to the usual testhost lookup.
void* HostWithAFullPathField(const char* name) {
  return std::string(name) == "FX_GetFinalePath" ? reinterpret_cast<void*>(&FullFieldPath) : testhost::Lookup(name);
}

TEST_F(HostPath14, APathThatFillsTheFieldIsNoPath) {
  FXBindingResetForTests(&HostWithAFullPathField);
  FCString path("unchanged");
  EXPECT_FALSE(path.SetToHostPath14());
  EXPECT_STREQ(path.GetCStr(), "unchanged");
  // Puts the usual binding back. EXPECT does not abort the test, so this line runs even after a
  // failed check.
  FXBindingResetForTests(&testhost::Lookup);
}

using StreamInFolder = HostTest;

TEST_F(StreamInFolder, JoinsFolderAndFileName) {
  settingsfolder::Write(u"a.txt", "first\nsecond\n");
  const std::u16string folder = std::filesystem::path(testhost::SettingsFolder()).u16string();
  const FCString name("a.txt");
  // The folder is given once without and once with a trailing backslash; BuildPath must join it to
  // the name with exactly one backslash either way.
  for (const std::u16string& given : {folder, folder + u"\\"}) {
    const auto text = Wide(given);
    FCTextFileStream stream(text.get(), &name);
    FCString path;
    ASSERT_TRUE(stream.BuildPath(&path));
    EXPECT_EQ(Text(path), folder + u"\\a.txt");
    ASSERT_TRUE(stream.OpenRead());
    EXPECT_EQ(Units(stream.ReadAllLines()), (std::vector<std::u16string>{u"first", u"second"}));
  }
  // The same folder as 8-bit text, through the constructor that takes a C string.
  const std::string narrow = Wide(folder)->GetCStr();
  FCTextFileStream eightBit(narrow.c_str(), &name);
  FCString path;
  ASSERT_TRUE(eightBit.BuildPath(&path));
  EXPECT_EQ(Text(path), folder + u"\\a.txt");
  EXPECT_TRUE(eightBit.OpenRead());

  // With a null name the path is the folder plus one trailing backslash.
  FCTextFileStream withoutName(narrow.c_str(), nullptr);
  ASSERT_TRUE(withoutName.BuildPath(&path));
  EXPECT_EQ(Text(path), folder + u"\\");
}

TEST(FCNumbersAddInt, KeepsTheValueAsIntegerAndFloat) {
  FCNumbers numbers;
  numbers.AddInt(-7);
  // 16777217 is 2^24 + 1, the first integer a float cannot hold exactly, so GetInt must return a
  // stored integer and not one read back from the float.
  numbers.AddInt(16777217);
  ASSERT_EQ(numbers.GetCount(), 2);
  EXPECT_EQ(numbers.GetItemAt(0)->GetInt(), -7);
  EXPECT_EQ(numbers.GetItemAt(0)->GetFloat(), -7.0f);
  EXPECT_EQ(numbers.GetItemAt(1)->GetInt(), 16777217) << "the integer is not rounded through the float";
}

}  // namespace
