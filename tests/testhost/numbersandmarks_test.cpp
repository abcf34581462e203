// Measure number regions with their fields as words, measure numbers placed by hand, the font
// table's name lookups and automatic rehearsal marks.
#include <gtest/gtest.h>

#include <string>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/testhost.h"
#include "testhost/texts.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;
using NumbersAndMarks = HostTest;

// For each host version in layouts, region lines are loaded after one measure line and must be
// written back unchanged; the stored 'SOMN' record for region 1 must then hold each listed word at
// its offset. Malformed region lines must be refused with a matching message.
TEST_F(NumbersAndMarks, RegionFieldsAreWordsInEachLayout) {
  const struct {
    uint32_t host;
    const char* lines;
    // Words of the record the lines make: (offset, value).
    std::vector<std::pair<size_t, uint16_t>> words;
  } layouts[] = {
      {0x11000000,
       "numberregion 1 m1-m8 region=3 offset=-2 numeric parts=score flags=0x100 base=10 start='0' prefix=\"m\u00E9\" "
       "suffix=\"a\" score.font1=1,12,bold score.font3=-1,9,italic,0x20 score.enclosure2=3 score.position=44,44 "
       "score.top score.flags=0x140 parts.font2=2,10 parts.bottom +20=5\n"
       "numberregion 2 m9-m20 repeated base=26 start='a'\n",
       {{346, 3}, {150, 0xFFFE}, {344, 0x0182}, {148, 10}, {144, '0'}, {152, 'm'}, {154, 0xE9}, {248, 'a'},
        {0, 1}, {2, 12}, {4, 1}, {12, 0xFFFF}, {16, 0x22}, {40, 3}, {44, 44}, {48, 44}, {66, 0x2140},
        {76, 2}, {136, 0x4000}, {20, 5}}},
      {0x0F000000,
       "numberregion 1 m1-m8 combined parts=score start='A' prefix=\"x\" parts.enclosure1=2 parts.position=0,-4\n",
       {{190, 0x0042}, {136, 65}, {142, 'x'}, {66 + 28, 2}, {66 + 48, 0xFFFC}}},
      {0x0E000000, "numberregion 1 m1-m8 numeric top flags=0x9000 suffix=\"b\" font=4,11 enclosure=5 position=44\n",
       {{82, 0x9088}, {0, 4}, {2, 11}, {80, 5}, {20, 44}, {46, 'b'}}},
  };
  for (const auto& l : layouts) {
    // Tags every failure with the host value, so a failing word can be traced to its layout.
    SCOPED_TRACE(l.host);
    // Set before loading, because the same kind of line fills different offsets under each host:
    // the region number is at 346 in the first layout, and the flags at 82 in the third.
    testhost::SetHostVersion(l.host);
    // The text opens with a measure line and a blank line. WriteDocument must give back the whole
    // text byte for byte, so every field must be written exactly as it was read.
    const std::string text = std::string("measure 1 time 4/4 key C\n\n") + l.lines;
    ASSERT_TRUE(DocumentLoads(text));
    EXPECT_EQ(testhost::WriteDocument(), text);
    // The region is read back under the key {1}, its number on the first numberregion line.
    const RecordBytes region = *testhost::GetRecord(Tag("SOMN"), {1});
    // Streaming the offset names the word that differs; all words are checked even after one
    // fails.
    for (const auto& [offset, value] : l.words) EXPECT_EQ(GetRecordWord(region.data(), offset), value) << offset;
  }

  // The refusals are checked under the first layout's host version.
  testhost::SetHostVersion(0x11000000);
  // Only part of each message is matched (find), so the line number and quoting around it may
  // vary. Example: a 49-character prefix is refused against a field of 48 units.
  const struct {
    const char* line;
    const char* error;
  } refused[] = {
      {"numberregion 1 m1-m2 top", "unexpected 'top'"},
      {"numberregion 1 m1-m2 score.font1=1", "expected a font as <id>,<size>[,bold][,italic], found '1'"},
      {"numberregion 1 m1-m2 prefix=\"1234567890123456789012345678901234567890123456789\"",
       "does not fit the region's field of 48 units"},
      {"numberregion 1 m1-m2 score.enclosure1=16", "expected an enclosure shape (0 to 15), found '16'"},
  };
  for (const auto& r : refused) {
    std::string error;
    // Each refused line follows a bare measure line; LoadDocument must answer false and fill the
    // error.
    EXPECT_FALSE(testhost::LoadDocument(std::string("measure 1\n") + r.line + "\n", &error)) << r.line;
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
}

// Each measurenumber line becomes one record keyed by staff, measure and its place among that
// cell's lines, so the two s1m2 lines land at {1, 2, 0} and {1, 2, 1}.
TEST_F(NumbersAndMarks, HandPlacedNumbersAreLinesOfTheirCells) {
  constexpr char kText[] = R"(measure 1 time 4/4 key C
measure 2

numberregion 1 m1-m2 region=4

measurenumber s1m2 region=4 x=12 y=-8
measurenumber s1m2 region=4 flags=0x1 +20=7
measurenumber s2m1 region=0
)";
  ASSERT_TRUE(DocumentLoads(kText));
  // kText ends with a newline and must come back whole, the blank lines included.
  EXPECT_EQ(testhost::WriteDocument(), kText);
  const RecordBytes moved = *testhost::GetRecord(0x44034D49, {1, 2, 0});
  // The record is 30 bytes; the checks below read words from its start.
  ASSERT_EQ(moved.size(), 30u);
  // region=4 at offset 0, x=12 at 2, and y=-8 stored as 0xFFF8 at 4.
  EXPECT_EQ(GetRecordWord(moved.data(), 0), 4);
  EXPECT_EQ(GetRecordWord(moved.data(), 2), 12);
  EXPECT_EQ(GetRecordWord(moved.data(), 4), 0xFFF8);
  const RecordBytes shown = *testhost::GetRecord(0x44034D49, {1, 2, 1});
  // flags=0x1 goes to offset 8, and the raw +20=7 writes the word 7 at byte offset 20.
  EXPECT_EQ(GetRecordWord(shown.data(), 8), 1);
  EXPECT_EQ(GetRecordWord(shown.data(), 20), 7);

  std::string error;
  EXPECT_FALSE(testhost::LoadDocument("measure 1\nmeasurenumber s1m1 region=1 z=3\n", &error));
  EXPECT_EQ(error, "line 2: unexpected 'z=3'");
  EXPECT_FALSE(testhost::LoadDocument("measure 1\nmeasurenumber m1 region=1\n", &error));
  // A cell must name both staff and measure; 'm1' alone is refused.
  EXPECT_EQ(error, "line 2: expected s<staff>m<measure>, found 'm1'");
}

TEST_F(NumbersAndMarks, OneFontTableForEveryLookup) {
  // Both lookups, 8-bit and UTF-16, read the one table these calls fill.
  testhost::SetFont(2, u"Maestro");
  testhost::SetFont(7, u"Caf\u00E9 \u20AC");
  char eight[] = "Maestro";
  char16_t wide[] = u"Caf\u00E9 \u20AC";
  char16_t unknown[] = u"maestro";
  EXPECT_EQ(FX_FontNameToNum(eight), 2);
  EXPECT_EQ(FX_FontNameToNum_UTF16(wide), 7);
  // Lookup is exact: a name that differs only in case answers -1.
  EXPECT_EQ(FX_FontNameToNum_UTF16(unknown), -1) << "names match exactly";
  // Zeroed, 16 units: room for the six-character name and its zero.
  char16_t name[16] = {};
  // Answers 1 when font 7 exists and fills name; the name read back must then find the same font.
  ASSERT_EQ(FX_FontNumToName_UTF16(7, name), 1);
  EXPECT_EQ(FX_FontNameToNum_UTF16(name), 7) << "a name read back finds its font";
}

// Definitions 1 and 2 count letters, 3 counts numbers and 4 has no rehearsal kind; the expressions
// place lettered marks in measures 1, 2 (twice) and 5, and a numbered one in measure 4.
TEST_F(NumbersAndMarks, AutomaticRehearsalMarksCountThroughTheDocument) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
measure 2
measure 3
measure 4
measure 5

textexpression 1 "A" rehearsal=letters
textexpression 2 "[A]" rehearsal=letters
textexpression 3 "1" rehearsal=numbers
textexpression 4 "mf"

expression m1 at 0 "A"
expression m2 at 0 "[A]"
expression m2 at 1024 "A"
expression m4 at 0 "1"
expression m5 at 0 "A"
expression m5 at 0 "mf"
)"));
  // The rehearsal setting must survive writing the document.
  EXPECT_NE(testhost::WriteDocument().find("textexpression 3 \"1\" rehearsal=numbers"), std::string::npos);
  // Calls the UTF-16 entry with a zeroed buffer of kRehearsalTextUnits units and returns its
  // answer together with the text up to the first zero.
  const auto mark = [](int16_t definition, int16_t measure) {
    char16_t text[kRehearsalTextUnits] = {};
    const int16_t answered = static_cast<int16_t>(FX_AutoRehearsalInsert_UTF16(definition, measure, text));
    return std::tuple{answered, std::u16string(text)};
  };
  // Letters of both lettered definitions count together, a measure once; numbers on their own.
  EXPECT_EQ(mark(1, 1), std::tuple(int16_t{1}, std::u16string(u"A")));
  // Measure 2 holds two lettered marks but counts once, so it shows the second letter.
  EXPECT_EQ(mark(2, 2), std::tuple(int16_t{1}, std::u16string(u"B")));
  // Measure 5 is the third measure with a lettered mark (1, 2, 5); the numbered mark in measure 4
  // does not count.
  EXPECT_EQ(mark(1, 5), std::tuple(int16_t{1}, std::u16string(u"C")));
  // Measure 4 has no lettered mark, yet answers C: after A in measure 1 and B in measure 2, the
  // next letter.
  EXPECT_EQ(mark(1, 4), std::tuple(int16_t{1}, std::u16string(u"C"))) << "the letter a mark would show there";
  // Numbers count on their own: measure 4 holds the first numbered mark.
  EXPECT_EQ(mark(3, 4), std::tuple(int16_t{1}, std::u16string(u"1")));
  // Each of these answers 0: definition 4 has no rehearsal kind, 9 is never defined, measure 6
  // lies past the five measures, and measure 0 is no measure.
  for (const auto& [definition, measure] : {std::pair{4, 5}, std::pair{9, 1}, std::pair{1, 6}, std::pair{1, 0}}) {
    EXPECT_EQ(std::get<0>(mark(static_cast<int16_t>(definition), static_cast<int16_t>(measure))), 0)
        << "definition " << definition << ", measure " << measure;
  }

  // The 8-bit entry is fetched by name and cast to the ABI's function type, so the call goes
  // through the same table plug-ins use.
  const auto insert = reinterpret_cast<fxabi::FX_AutoRehearsalInsert_t>(testhost::Lookup("FX_AutoRehearsalInsert"));
  // Prefilled with '?' so every byte the call writes shows; given a length of one, only 'C' is
  // written and no zero follows.
  char eight[4] = {'?', '?', '?', '?'};
  ASSERT_EQ(insert(1, 5, 0, eight, 1, 0x10000000), 1);
  EXPECT_EQ(std::string(eight, 4), "C???") << "cut to the length given, the zero only where it fits";
}

}  // namespace
