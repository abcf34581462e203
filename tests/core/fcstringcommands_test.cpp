// Texts cut at their inline commands and joined again, characters deleted and inserted in
// place, and items moved from one collection to another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fccollection.h"
#include "fcstring.h"

namespace {

// Splits without the flag set and owns the result. Because it checks that Join gives back the
// input, every case also proves that the pieces cover the text with nothing lost or added.
std::vector<std::string> Pieces(const char* text) {
  FCString string(text);
  std::unique_ptr<FCStrings> pieces(string.SplitAtCommands(false));
  std::vector<std::string> result;
  for (int32_t i = 0; i < pieces->GetCount(); ++i) result.push_back(pieces->GetItemAt(i)->GetCStr());
  std::unique_ptr<FCString> joined(pieces->Join());
  EXPECT_STREQ(joined->GetCStr(), text) << "the pieces join to the text";
  return result;
}

TEST(StringCommands, SplitAtCommands) {
  const struct {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", {}},
      {"^font(Times,4096)120", {"^font(Times,4096)", "120"}},
      {"60^^80", {"60", "^^", "80"}},
      {"^size(12)^nfx(0)q = 60", {"^size(12)", "^nfx(0)", "q = 60"}},
      {"^font(a(b)c)d", {"^font(a(b)c)", "d"}},
      {"^value", {"^value"}},
      {"x^f)(y)z", {"x", "^f)(y)z"}},
      {"a^", {"a", "^"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;

  // A lone caret counts as the start of a command, but "^^" does not.
  for (const char* command : {"^font(x)", "^"}) EXPECT_TRUE(FCString(command).StartsWithCommand()) << command;
  for (const char* plain : {"", "^^", "120"}) EXPECT_FALSE(FCString(plain).StartsWithCommand()) << plain;
}

TEST(StringCommands, StripTextCommands) {
  const struct {
    const char* text;
    const char* stripped;
    bool removed;
  } cases[] = {
      {"^font(Times,0)Allegro ^^ 1", "Allegro ^ 1", true},
      {"plain text", "plain text", false},
      {"^^", "^", false},
      {"a^", "a", true},                         // a lone caret at the end
      {"a^size(12", "a", true},                  // never closed: runs to the end
      {"^fontTxt(A)^nfx(3)b^value()c", "bc", true},
      {"x)y", "x)y", false},
  };
  for (const auto& c : cases) {
    FCString text(c.text);
    EXPECT_EQ(text.StripTextCommands(), c.removed) << c.text;
    EXPECT_STREQ(text.GetCStr(), c.stripped) << c.text;
    // The stored length must follow the shortened text and not keep the old length.
    EXPECT_EQ(text.GetLength(), std::string(c.stripped).size()) << c.text;
  }
}

TEST(StringCommands, SubstringsAndColons) {
  const struct {
    int32_t start, count;
    const char* part;
  } cases[] = {{3, 100, "def"}, {6, 2, ""}, {0, 2, "ab"}, {9, 1, ""}, {2, 0, ""}};
  for (const auto& c : cases) {
    const FCString text("abcdef");
    FCString part("old");
    EXPECT_TRUE(text.GetSubstring(c.start, c.count, &part));
    EXPECT_STREQ(part.GetCStr(), c.part) << c.start << "," << c.count;
  }
  FCString self("abcdef");
  // The result is the source itself, so the part must be taken before the string is overwritten.
  self.GetSubstring(1, 3, &self);
  EXPECT_STREQ(self.GetCStr(), "bcd") << "the string itself as the result";

  EXPECT_TRUE(FCString("2:B").ContainsColon());
  EXPECT_FALSE(FCString("B2").ContainsColon());
}

TEST(StringCommands, DeleteAndInsertInPlace) {
  FCString text("abcdefg");
  // A zero count deletes nothing and returns false.
  EXPECT_FALSE(text.DeleteCharacters(4, 0));
  EXPECT_FALSE(text.DeleteCharacters(0, 8));
  ASSERT_TRUE(text.DeleteCharacters(4, 2));
  EXPECT_STREQ(text.GetCStr(), "abcdg");
  text.InsertCStr("XY", 4);
  EXPECT_STREQ(text.GetCStr(), "abcdXYg");
  ASSERT_TRUE(text.DeleteCharacters(6, 3));
  EXPECT_STREQ(text.GetCStr(), "abcd") << "too few after the position: the end goes";

  FCString padded("ab");
  // Inserting at 4 in a two-unit string fills positions 2 and 3 with zero units, so the length
  // becomes 2 + 2 + 1 = 5.
  padded.InsertCStr("\xE9", 4);
  ASSERT_EQ(padded.GetLength(), 5u);
  EXPECT_EQ(padded.GetCharacterAt(2), 0);
  EXPECT_EQ(padded.GetCharacterAt(4), 0xE9) << "a byte is the unit of its value";
}

TEST(StringCommands, MoveAllFrom) {
  FCStrings target;
  FCStrings source;
  // An empty source moves nothing and returns 0.
  EXPECT_EQ(target.MoveAllFrom(&source), 0);
  // AddCopy stores a copy, so the temporary can be destroyed right after the call.
  target.AddCopy(std::make_unique<FCString>("a").get());
  for (const char* text : {"b", "c"}) source.AddCopy(std::make_unique<FCString>(text).get());
  FCString* moved = source.GetItemAt(0);
  // Returns how many items were moved. They are appended after "a" in their order, and the source
  // ends empty.
  EXPECT_EQ(target.MoveAllFrom(&source), 2);
  EXPECT_EQ(source.GetCount(), 0);
  ASSERT_EQ(target.GetCount(), 3);
  EXPECT_EQ(target.GetItemAt(1), moved) << "the item itself, not a copy";
  EXPECT_STREQ(target.GetItemAt(2)->GetCStr(), "c");
}

}  // namespace
