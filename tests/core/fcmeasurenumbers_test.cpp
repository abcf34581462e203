// Measure number regions field by field in the host's three layouts, the numbers they show,
// the selection rules the measure number tasks share, measure numbers placed by hand, and the
// text of automatic rehearsal marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcfontinfo.h"
#include "fcmeasure.h"
#include "fcmeasurenumberregion.h"
#include "fcmusicregion.h"
#include "fcseparatemeasurenumber.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/records.h"
#include "testhost/texts.h"
#include "testrecords.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;
using testrecords::StoredRecord;

// Marks a field a layout does not have; only the 88-byte layout uses it, for its view blocks and
// view flags.
constexpr size_t kNone = SIZE_MAX;

// Where the host keeps each field, by layout.
struct RegionLayout {
  // The host version the test sets in gHostVersion to pick this layout, and the size the stored
  // record must then have.
  uint32_t host;
  // Byte offsets of each field within the record.
  size_t size, first, end, startCharacter, base, offset, prefix, suffix;
  // True when prefix and suffix are stored as 16-bit units; otherwise as 8-bit bytes ending in a
  // zero byte.
  bool utf16;
  size_t textBytes, flags, number;
  size_t blocks[2];  // score and parts view blocks; the 88-byte layout has none
  size_t viewFlags;  // within a block
};
// One row for each host version, from newest to oldest. For example, the 350-byte layout has its
// parts view block at 70, so its parts view flags sit at 70 + 66 = 136.
constexpr RegionLayout kRegionLayouts[] = {
    {0x11000000, 350, 140, 142, 144, 148, 150, 152, 248, true, 96, 344, 346, {0, 70}, 66},
    {0x0F000000, 196, 132, 134, 136, 138, 140, 142, 166, false, 24, 190, 192, {0, 66}, 62},
    {0x0E000000, 88, 6, 8, 12, 14, 16, 22, 46, false, 24, 82, 86, {kNone, kNone}, kNone},
};

// Turns the string's units into a u16string. A null buffer counts as empty, so a
// default-constructed FCString compares equal to u"".
std::u16string Units(const FCString& s) { return std::u16string(s.GetBuffer() ? s.GetBuffer() : u"", s.GetLength()); }

// An FCString built from a UTF-16 literal, so that rows can give text inline.
struct Text : FCString {
  explicit Text(const char16_t* units) { SetUTF16Text(units); }
};

// A font description built from a name, size and effects, for passing to SetFontInfo.
struct Font : FCFontInfo {
  Font(const char16_t* name, int16_t size, uint16_t effects) {
    const Text text(name);
    SetNameString(&text);
    SetSize(size);
    SetEffects(effects);
  }
};

// The region's raw record bytes, so tests can fill, poison or inspect them directly.
uint8_t* Bytes(FCMeasureNumberRegion& region) { return static_cast<uint8_t*>(region.GetDataPtr()); }

using MeasureNumberRegionFields = HostTest;

// Sets every field, saves a new record, reads the stored bytes at this layout's offsets, then
// reloads the record and reads each field back through the getters.
TEST_F(MeasureNumberRegionFields, EveryFieldRoundTripsInEachLayout) {
  for (const RegionLayout& l : kRegionLayouts) {
    SCOPED_TRACE(l.size);
    // A fresh host for each layout, so the first SaveNew gets item 1 and the font ids 3, 4 and 5
    // are registered again.
    testhost::Reset();
    gHostVersion = l.host;
    testhost::SetFont(3, u"Garamond");
    testhost::SetFont(4, u"Times");
    testhost::SetFont(5, u"Arial");
    const bool blocks = l.blocks[0] != kNone;

    FCMeasureNumberRegion region;
    EXPECT_EQ(region.HasViewBlocks(), blocks);
    region.SetStartMeasure(5);
    // The end word is one past the last measure: 9 here, read back later as last measure 8.
    region.SetEndMeasureWord(9);
    region.SetStartCharacter('A');
    region.SetNumberBase(26);
    region.SetNumberOffset(-3);
    region.SetRegionFlags(0x00A2);
    region.SetRegionNumber(7);
    const Text prefix(u"m\u00E9"), suffix(u"x");
    region.SetPrefix(&prefix);
    region.SetSuffix(&suffix);
    const Font fonts[3] = {{u"Garamond", 10, 1}, {u"Times", 12, 2}, {u"Arial", 14, 3}};
    for (const bool parts : {false, true}) {
      // Adding 0x4000 only for parts makes the two blocks differ: 0x2140 for the score and 0x6140
      // for parts.
      region.SetViewFlags(parts, static_cast<uint16_t>(0x2140 | (parts ? 0x4000 : 0)));
      region.SetPositionWord(parts, 0, 44);
      region.SetPositionWord(parts, 1, static_cast<int16_t>(parts ? -48 : 48));
      // Each font is stored by the id the host gives its name, so Garamond, Times and Arial become
      // 3, 4 and 5.
      for (int k = 0; k < 3; ++k) region.SetFontInfo(&fonts[k], parts, k);
    }
    ASSERT_TRUE(region.SaveNew());
    ASSERT_EQ(region.GetItemNo(), 1);

    const RecordBytes stored = StoredRecord(Tag("SOMN"), {1});
    ASSERT_EQ(stored.size(), l.size);
    const auto word = [&](size_t offset) { return GetRecordWord(stored.data(), offset); };
    EXPECT_EQ(word(l.first), 5);
    EXPECT_EQ(word(l.end), 9);
    EXPECT_EQ(word(l.startCharacter), 'A');
    EXPECT_EQ(word(l.base), 26);
    // An offset of -3 is stored as the 16-bit two's complement 0xFFFD.
    EXPECT_EQ(word(l.offset), 0xFFFD);
    EXPECT_EQ(word(l.flags), 0x00A2);
    EXPECT_EQ(word(l.number), 7);
    // U+00E9 is kept as the unit 0x00E9 in UTF-16 layouts and as the single byte 0xE9 in 8-bit
    // ones.
    if (l.utf16) {
      EXPECT_EQ(word(l.prefix), u'm');
      EXPECT_EQ(word(l.prefix + 2), 0x00E9);
      EXPECT_EQ(word(l.prefix + 4), 0);
      EXPECT_EQ(word(l.suffix), u'x');
    } else {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&stored[l.prefix])), "m\xE9");
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&stored[l.suffix])), "x");
    }
    if (blocks) {
      for (int b = 0; b < 2; ++b) {
        const size_t at = l.blocks[b];
        for (int k = 0; k < 3; ++k) {
          // Each font slot is 6 bytes: id, size and effects. Slot 1 therefore starts at block + 6
          // and holds 4, 12 and 2.
          EXPECT_EQ(word(at + 6 * k), 3 + k) << "font id, block " << b;
          EXPECT_EQ(word(at + 6 * k + 2), 10 + 2 * k);
          EXPECT_EQ(word(at + 6 * k + 4), 1 + k);
        }
        EXPECT_EQ(word(at + 44), 44);
        // The parts block stores -48, which reads back as 0xFFD0.
        EXPECT_EQ(word(at + 48), b ? 0xFFD0 : 48);
        EXPECT_EQ(word(at + l.viewFlags), b ? 0x6140 : 0x2140);
      }
    } else {
      // One font and one position word: the last written.
      EXPECT_EQ(word(0), 5);
      EXPECT_EQ(word(2), 14);
      EXPECT_EQ(word(4), 3);
      EXPECT_EQ(word(20), 0xFFD0);
    }

    FCMeasureNumberRegion loaded;
    ASSERT_TRUE(loaded.LoadItem(1));
    EXPECT_EQ(loaded.GetStartMeasure(), 5);
    // GetEndMeasure answers the end word minus one.
    EXPECT_EQ(loaded.GetEndMeasure(), 8) << "the last measure";
    EXPECT_EQ(loaded.GetEndMeasureWord(), 9);
    EXPECT_EQ(loaded.GetStartCharacter(), 'A');
    EXPECT_EQ(loaded.GetNumberBase(), 26);
    EXPECT_EQ(loaded.GetNumberOffset(), -3);
    EXPECT_EQ(loaded.GetRegionFlags(), 0x00A2);
    EXPECT_EQ(loaded.GetRegionNumber(), 7);
    FCString text;
    loaded.GetPrefix(&text);
    EXPECT_EQ(Units(text), u"m\u00E9");
    loaded.GetSuffix(&text);
    EXPECT_EQ(Units(text), u"x");
    EXPECT_EQ(loaded.GetPositionWord(true, 1), -48);
    // Without view blocks there are no view flags, so the getter answers 0.
    EXPECT_EQ(loaded.GetViewFlags(true), blocks ? 0x6140 : 0);
    FCFontInfo font;
    loaded.GetFontInfo(&font, true, 1);
    FCString name;
    font.GetHostName(&name);
    // With blocks, parts slot 1 holds Times; without them, the single slot still holds the last
    // font written, Arial.
    EXPECT_EQ(Units(name), blocks ? u"Times" : u"Arial");
    EXPECT_EQ(font.GetSize(), blocks ? 12 : 14);
    EXPECT_EQ(font.GetEffects(), blocks ? 2 : 3);
  }
}

TEST_F(MeasureNumberRegionFields, PrefixAndSuffixStayInsideTheirFields) {
  // 30 characters; the last of the first 24 lies above 255.
  const std::u16string thirty = u"abcdefghijklmnopqrstuvw\u0141yzABCD";
  for (const RegionLayout& l : kRegionLayouts) {
    SCOPED_TRACE(l.size);
    gHostVersion = l.host;
    FCMeasureNumberRegion region;
    // Every byte starts as 0xEE, so any byte the setter writes shows up as a change.
    std::memset(Bytes(region), 0xEE, l.size);
    const Text text(thirty.c_str());
    const FCString empty;
    region.SetPrefix(&text);
    FCString read;
    region.GetPrefix(&read);
    // 24 characters from host 0x11000000; 23 below, low bytes only, so that the zero fits.
    EXPECT_EQ(Units(read), l.utf16 ? thirty.substr(0, 24) : u"abcdefghijklmnopqrstuvw");
    const size_t unit = l.utf16 ? 2 : 1;
    const size_t written = l.utf16 ? 24 : 23;
    // The zero follows the written units. In UTF-16 layouts that is 24 units, so the zero lies at
    // prefix + 48.
    EXPECT_EQ(Bytes(region)[l.prefix + unit * written], 0) << "the terminating zero";
    if (l.utf16) {
      EXPECT_EQ(Bytes(region)[l.prefix + unit * 25], 0xEE) << "the rest of the field stays";
    }
    // The prefix write stays inside its field: the suffix's first byte and the flags word keep
    // their fill.
    EXPECT_EQ(Bytes(region)[l.suffix], 0xEE) << "the suffix that follows keeps its value";
    EXPECT_EQ(region.GetRegionFlags(), 0xEEEE);

    region.SetSuffix(&empty);
    region.GetSuffix(&read);
    EXPECT_TRUE(read.IsEmpty());
    // Setting empty text writes one zero unit; the byte after it keeps its fill.
    EXPECT_EQ(Bytes(region)[l.suffix + unit], 0xEE) << "an empty text writes its zero alone";
    EXPECT_EQ(region.GetRegionFlags(), 0xEEEE);
  }
  // Host 0x10000000 stores 8-bit text, so each character keeps only its low byte.
  gHostVersion = 0x10000000;
  FCMeasureNumberRegion older;
  const Text high(u"\u0141\u20AC");
  older.SetPrefix(&high);
  FCString read;
  older.GetPrefix(&read);
  // U+0141 keeps 0x41, which is 'A', and U+20AC keeps 0xAC.
  EXPECT_EQ(Units(read), u"\u0041\u00AC") << "low bytes only";
}

// CopyViewSettingsFrom copies only the target's view blocks. The target's parts block takes the
// source's score block when the source's flag 0x0002 is set, and the source's parts block
// otherwise.
TEST_F(MeasureNumberRegionFields, ViewSettingsCopyFromTheBlockTheSourceShowsInParts) {
  for (const RegionLayout& l : kRegionLayouts) {
    for (const bool partsUseScore : {false, true}) {
      SCOPED_TRACE(std::to_string(l.size) + (partsUseScore ? " parts use the score's view" : ""));
      gHostVersion = l.host;
      FCMeasureNumberRegion source, target;
      std::memset(Bytes(source), 1, l.size);
      source.SetRegionFlags(partsUseScore ? 0x0002 : 0);
      std::memset(Bytes(target), 9, l.size);
      // The score block starts at 0, so its length equals the parts block's offset. Filling that
      // many bytes from the parts offset with 2 makes the source's two blocks differ.
      if (l.blocks[1] != kNone) std::memset(Bytes(source) + l.blocks[1], 2, l.blocks[1]);
      const std::vector<uint8_t> before(Bytes(target), Bytes(target) + l.size);

      target.CopyViewSettingsFrom(&source);
      std::vector<uint8_t> expected = before;
      if (l.blocks[1] != kNone) {
        const size_t block = l.blocks[1];
        std::memcpy(&expected[0], Bytes(source), block);
        // When parts use the score's view, the parts block gets the source's score bytes, which
        // are 1s, rather than its own 2s.
        std::memcpy(&expected[block], Bytes(source) + (partsUseScore ? 0 : block), block);
      }
      EXPECT_EQ(std::vector<uint8_t>(Bytes(target), Bytes(target) + l.size), expected)
          << "only the view blocks change; the 88-byte layout copies nothing";
    }
  }
}

// Each numbering style clears the three style bits 0x00E0 and sets one: 0x80 for numeric, 0x20 for
// repeated letters, 0x40 for combined letters. Other bits stay, so 0x00E2 becomes 0x0082 under
// style 0. Style 7 changes nothing.
TEST_F(MeasureNumberRegionFields, NumberingStylesAndStaffFlags) {
  const struct {
    int style;
    uint16_t base, start, flags;
  } rows[] = {
      {0, 10, '0', 0x0082}, {1, 26, 'a', 0x0022}, {2, 26, 'A', 0x0022},
      {3, 26, 'a', 0x0042}, {4, 26, 'A', 0x0042}, {7, 3, 'x', 0x00E2},  // no such style: nothing
  };
  for (const auto& row : rows) {
    FCMeasureNumberRegion region;
    region.SetNumberBase(3);
    region.SetStartCharacter('x');
    region.SetRegionFlags(0x00E2);
    // A word placed at offset 146 checks that setting the start character writes only its own
    // word.
    SetRecordWord(Bytes(region), 146, 0x1234);
    region.SetNumberingStyle(row.style);
    EXPECT_EQ(region.GetNumberBase(), row.base) << row.style;
    EXPECT_EQ(region.GetStartCharacter(), row.start) << row.style;
    EXPECT_EQ(region.GetRegionFlags(), row.flags) << row.style;
    EXPECT_EQ(GetRecordWord(Bytes(region), 146), 0x1234) << "the word after the start character stays";
  }

  FCMeasureNumberRegion blocks;
  // In each view block, 0x2000 is the top-staff flag and 0x4000 the bottom-staff flag.
  blocks.SetViewFlags(false, 0x2000);
  blocks.SetViewFlags(true, 0x4000);
  EXPECT_TRUE(blocks.GetTopStaffFlag(false));
  EXPECT_FALSE(blocks.GetBottomStaffFlag(false));
  EXPECT_FALSE(blocks.GetTopStaffFlag(true));
  EXPECT_TRUE(blocks.GetBottomStaffFlag(true));
  gHostVersion = 0x0E000000;
  FCMeasureNumberRegion single;
  // Without blocks, the top-staff flag is bit 0x0008 of the region flags for both views.
  single.SetRegionFlags(0x0008);
  for (const bool parts : {false, true}) {
    EXPECT_TRUE(single.GetTopStaffFlag(parts)) << "the one region flags word, whatever the block";
    EXPECT_FALSE(single.GetBottomStaffFlag(parts));
  }
}

TEST_F(MeasureNumberRegionFields, FontIdsComeFromTheHostsNameLookup) {
  testhost::SetFont(3, u"Garamond");
  FCMeasureNumberRegion region;
  const Font garamond(u"Garamond", 10, 0);
  region.SetFontInfo(&garamond, false);
  EXPECT_EQ(GetRecordWord(Bytes(region), 0), 3);
  // One name lookup per SetFontInfo call, through the UTF-16 lookup at this host.
  EXPECT_EQ(testhost::CallsOf("FX_FontNameToNum_UTF16").size(), 1u);
  const Font unknown(u"Missing", 10, 0);
  region.SetFontInfo(&unknown, false);
  EXPECT_EQ(GetRecordWord(Bytes(region), 0), 0xFFFF) << "a name the host does not know";

  // At host 0x11000000 the font slot for parts lies at 70, and the 8-bit lookup is used.
  gHostVersion = 0x11000000;
  FCMeasureNumberRegion older;
  older.SetFontInfo(&garamond, true);
  EXPECT_EQ(GetRecordWord(Bytes(older), 70), 3);
  EXPECT_EQ(testhost::CallsOf("FX_FontNameToNum").size(), 1u) << "the 8-bit name below host 0x19000000";

  gHostVersion = 0x19000000;
  // Rebinding the host functions makes the lookup that is marked absent actually go missing.
  FXBindingResetForTests(&testhost::Lookup);
  testhost::SetFunctionPresent("FX_FontNameToNum_UTF16", false);
  region.SetFontInfo(&garamond, false);
  EXPECT_EQ(GetRecordWord(Bytes(region), 0), 0xFFFF) << "a host without the lookup";
  Font read(u"Stale", 1, 0);
  SetRecordWord(Bytes(region), 0, 77);
  // Id 77 has no registered name, so the font must not keep its earlier name.
  region.GetFontInfo(&read, false);
  FCString name;
  read.GetHostName(&name);
  EXPECT_NE(Units(name), u"Stale") << "a font the host cannot name gets the default name";
}

// The numbers regions show: one row per region and measure.
TEST_F(MeasureNumberRegionFields, DisplayedNumbers) {
  // The style bits from the NumberingStylesAndStaffFlags test. The rows below show numeric values
  // counting from 1 at the first measure plus the offset. Measure 14 of a region starting at 5
  // shows 10, and measure 2 with offset 99 shows 101.
  constexpr uint16_t kNumeric = 0x0080, kRepeated = 0x0020, kCombined = 0x0040;
  const struct {
    const char* what;
    uint16_t flags, base, start;
    int16_t offset, first, end;  // end: one past the last measure
    const char16_t *prefix, *suffix;
    int measure;
    const char16_t* shown;  // null: the region does not hold the measure
  } rows[] = {
      {"numeric, first measure", kNumeric, 10, '0', 0, 5, 20, u"", u"", 5, u"1"},
      {"numeric, tenth measure", kNumeric, 10, '0', 0, 5, 20, u"", u"", 14, u"10"},
      {"before the region", kNumeric, 10, '0', 0, 5, 20, u"", u"", 4, nullptr},
      {"the last measure", kNumeric, 10, '0', 0, 1, 9, u"", u"", 8, u"8"},
      {"past the last measure", kNumeric, 10, '0', 0, 1, 9, u"", u"", 9, nullptr},
      {"an offset", kNumeric, 10, '0', 99, 1, 9, u"", u"", 2, u"101"},
      {"prefix and suffix", kNumeric, 10, '0', 4, 1, 9, u"m", u"a", 1, u"m5a"},
      {"letters repeated, first", kRepeated, 26, 'a', 0, 1, 100, u"", u"", 1, u"a"},
      {"letters repeated, 26th", kRepeated, 26, 'a', 0, 1, 100, u"", u"", 26, u"z"},
      {"letters repeated, 27th", kRepeated, 26, 'a', 0, 1, 100, u"", u"", 27, u"aa"},
      {"letters repeated, 28th", kRepeated, 26, 'a', 0, 1, 100, u"", u"", 28, u"bb"},
      {"letters repeated, 53rd", kRepeated, 26, 'A', 0, 1, 100, u"", u"", 53, u"AAA"},
      {"letters combined, 27th", kCombined, 26, 'A', 0, 1, 100, u"", u"", 27, u"BA"},
      {"letters combined, first", kCombined, 26, 'A', 0, 1, 100, u"", u"", 1, u"A"},
      {"letters, numeric flag too", kCombined | kNumeric, 26, 'A', 0, 1, 100, u"", u"", 1, u"B"},
      {"base 0 shows nothing", kNumeric, 0, '0', 0, 1, 9, u"(", u")", 3, u"()"},
      {"base 1 digits show nothing", kNumeric, 1, '0', 0, 1, 9, u"", u"", 3, u""},
      {"base 1 letters repeat", kRepeated, 1, 'a', 0, 1, 9, u"", u"", 3, u"aaa"},
      {"a negative number", kNumeric, 10, '0', -5, 1, 9, u"", u"", 1, u""},
      {"negative letters", kRepeated, 26, 'a', -30, 1, 9, u"", u"", 1, u""},
      {"a negative multiple of the base", 0, 10, '0', -20, 1, 9, u"", u"", 1, u"0"},
      {"zero", kNumeric, 10, '0', -1, 1, 9, u"", u"", 1, u"0"},
  };
  for (const auto& row : rows) {
    FCMeasureNumberRegion region;
    region.SetRegionFlags(row.flags);
    region.SetNumberBase(row.base);
    region.SetStartCharacter(row.start);
    region.SetNumberOffset(row.offset);
    region.SetStartMeasure(row.first);
    region.SetEndMeasureWord(row.end);
    const Text prefix(row.prefix), suffix(row.suffix);
    region.SetPrefix(&prefix);
    region.SetSuffix(&suffix);
    EXPECT_EQ(region.IsMeasureIncluded(row.measure), row.shown != nullptr) << row.what;
    // A measure outside the region must leave this text as it was.
    FCString number("untouched");
    // Null outside the region; otherwise a new string the caller owns, held here by unique_ptr.
    const std::unique_ptr<FCString> full(region.CreateMeasureNumberString(row.measure));
    if (!row.shown) {
      EXPECT_FALSE(region.GetDisplayText(row.measure, &number)) << row.what;
      EXPECT_STREQ(number.GetCStr(), "untouched") << row.what;
      EXPECT_EQ(full, nullptr) << row.what;
      continue;
    }
    EXPECT_TRUE(region.GetDisplayText(row.measure, &number)) << row.what;
    ASSERT_NE(full, nullptr) << row.what;
    EXPECT_EQ(Units(*full), row.shown) << row.what;
  }
}

TEST_F(MeasureNumberRegionFields, TheDocumentsNumberOfAMeasure) {
  FCMeasureNumberRegions regions;
  FCString text;
  // With no regions, the measure's plain number comes back with -1.
  EXPECT_EQ(regions.GetMeasureNumberText(12, &text), -1);
  EXPECT_STREQ(text.GetCStr(), "12") << "no regions";

  // Regions cover measures 1–10, 20–30 with offset 40, and 25–30, all numeric with prefix "m".
  for (const auto& [item, first, end, offset] :
       {std::tuple{1, 1, 11, 0}, std::tuple{2, 20, 31, 40}, std::tuple{3, 25, 31, 0}}) {
    FCMeasureNumberRegion region;
    region.SetStartMeasure(static_cast<int16_t>(first));
    region.SetEndMeasureWord(static_cast<int16_t>(end));
    region.SetNumberOffset(static_cast<int16_t>(offset));
    region.SetNumberingStyle(0);
    const FCString prefix("m");
    region.SetPrefix(&prefix);
    ASSERT_TRUE(region.SaveAs(static_cast<uint16_t>(item)));
  }
  regions.LoadAll();
  EXPECT_EQ(regions.GetMeasureNumberText(12, &text), -1);
  // Outside every region, the text is the number after '#', still with -1.
  EXPECT_STREQ(text.GetCStr(), "#12") << "outside every region";
  EXPECT_EQ(regions.GetMeasureNumberText(10, &text), 0);
  EXPECT_STREQ(text.GetCStr(), "10") << "without the prefix";
  // Measure 26 lies in both regions 2 and 3, so region index 1 is answered. Its value is 26 − 20 +
  // 1 + 40 = 47.
  EXPECT_EQ(regions.GetMeasureNumberText(26, &text), 1) << "the first region that holds it";
  EXPECT_STREQ(text.GetCStr(), "47");
}

// Only items 5 and 2 exist. LoadAll still finds both and orders them by item number.
TEST_F(MeasureNumberRegionFields, EveryRegionLoadsWhenRegionOneWasDeleted) {
  for (const uint16_t item : {5, 2}) {
    FCMeasureNumberRegion region;
    region.SetStartMeasure(static_cast<int16_t>(item));
    ASSERT_TRUE(region.SaveAs(item));
  }
  FCMeasureNumberRegions regions;
  ASSERT_EQ(regions.LoadAll(), 2);
  EXPECT_EQ(regions.GetItemAt(0)->GetItemNo(), 2);
  EXPECT_EQ(regions.GetItemAt(1)->GetItemNo(), 5);
}

TEST_F(MeasureNumberRegionFields, SelectionsThatCoverARegion) {
  FCMusicRegion selection;
  // An empty document with nothing selected counts as a selection that reaches the end.
  EXPECT_TRUE(SelectionReachesDocumentEnd(&selection)) << "nothing selected in an empty document";
  scorebuilder::PutMeasures(20);
  const struct {
    int16_t from, to, first, end;
    bool reachesEnd, covered;
  } rows[] = {
      {3, 10, 3, 11, false, true},    // exactly the region
      {3, 10, 3, 12, false, false},   // its last measure is outside
      {1, 20, 5, 1000, true, true},   // the last region ends far beyond the document
      {1, 19, 5, 1000, false, false},
      {4, 20, 3, 1000, true, false},  // its first measure is outside
  };
  for (const auto& row : rows) {
    selection.SetStartMeasure(row.from);
    selection.SetEndMeasure(row.to);
    FCMeasureNumberRegion region;
    region.SetStartMeasure(row.first);
    region.SetEndMeasureWord(row.end);
    const bool reaches = SelectionReachesDocumentEnd(&selection);
    EXPECT_EQ(reaches, row.reachesEnd) << row.from << "-" << row.to;
    EXPECT_EQ(region.IsCoveredBySelection(&selection, reaches), row.covered) << row.from << "-" << row.to;
  }
}

using SeparateMeasureNumbers = HostTest;

TEST_F(SeparateMeasureNumbers, LoadedAndSavedCellByCell) {
  scorebuilder::PutMeasures(3);
  scorebuilder::PutStaffList({1, 2});
  // A 30-byte record with the region at 0, the x and y offsets at 2 and 4, and flags at 8.
  const auto record = [](uint16_t region, int16_t x, int16_t y, uint16_t flags) {
    RecordBytes bytes(30, 0);
    SetRecordWord(bytes.data(), 0, region);
    SetRecordWord(bytes.data(), 2, static_cast<uint16_t>(x));
    SetRecordWord(bytes.data(), 4, static_cast<uint16_t>(y));
    SetRecordWord(bytes.data(), 8, flags);
    bytes[20] = 0x5A;  // a byte the framework does not read
    return bytes;
  };
  // The cell's two records are incidents 0 and 1 under key 1, 3. The third record belongs to
  // another cell.
  testhost::PutRecord(0x44034D49, {1, 3, 0}, record(2, 12, -8, 0));
  // Flag 0x0004 is what makes ForcesVisibility true.
  testhost::PutRecord(0x44034D49, {1, 3, 1}, record(0xFFFF, 0, 30, 0x0004));
  testhost::PutRecord(0x44034D49, {2, 3, 0}, record(1, 0, 0, 0));

  FCCell cell(3, 1);
  FCSeparateMeasureNumbers numbers;
  ASSERT_EQ(numbers.LoadAllInCell(&cell), 2);
  FCSeparateMeasureNumber* first = numbers.GetItemAt(0);
  EXPECT_EQ(first->ClassID(), 81);
  EXPECT_EQ(first->GetRegionNumber(), 2);
  EXPECT_EQ(first->GetHorizontalOffset(), 12);
  EXPECT_EQ(first->GetVerticalOffset(), -8);
  EXPECT_FALSE(first->ForcesVisibility()) << "a record that only moves the number";
  EXPECT_EQ(numbers.GetItemAt(1)->GetRegionNumber(), 0xFFFF);
  EXPECT_TRUE(numbers.GetItemAt(1)->ForcesVisibility());

  first->SetVerticalOffset(30);
  ASSERT_TRUE(first->Save());
  const RecordBytes saved = StoredRecord(0x44034D49, {1, 3, 0});
  EXPECT_EQ(GetRecordWord(saved.data(), 4), 30);
  EXPECT_EQ(saved[20], 0x5A) << "unread bytes stay as loaded";

  FCMeasure before;
  ASSERT_TRUE(before.LoadItem(3));
  FCSeparateMeasureNumber added;
  added.SetCell(&cell);
  added.SetRegionNumber(2);
  ASSERT_TRUE(added.SaveNew());
  // The cell already holds incidents 0 and 1, so the new number gets 2.
  EXPECT_EQ(added.GetIncident(), 2);
  EXPECT_EQ(StoredRecord(Tag("SOMS"), {3}), testrecords::BytesOf(&before)) << "the measure is its user's to mark";

  FCSeparateMeasureNumbers all;
  // LoadAll reaches all three loaded records plus the new one, across cells.
  EXPECT_EQ(all.LoadAll(), 4);
}

using AutoRehearsalText = HostTest;

TEST_F(AutoRehearsalText, TheHostsTextInEitherForm) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1
measure 2
measure 3

textexpression 1 "A" rehearsal=letters
textexpression 2 "mf"

expression m1 at 0 "A"
expression m3 at 0 "A"
)"));
  FCTextExpressionDef mark, plain;
  ASSERT_TRUE(mark.LoadItem(1));
  ASSERT_TRUE(plain.LoadItem(2));
  FCString text("unchanged");
  // A definition without an automatic rehearsal mark answers false and leaves the text alone.
  EXPECT_FALSE(plain.GetAutoRehearsalText(&text, 3)) << "no automatic mark";
  EXPECT_STREQ(text.GetCStr(), "unchanged");

  // The same text must come back whether the host stores 16-bit or 8-bit text.
  for (const uint32_t host : {0x19000000u, 0x10000000u}) {
    gHostVersion = host;
    ASSERT_TRUE(mark.GetAutoRehearsalText(&text, 3)) << host;
    EXPECT_STREQ(text.GetCStr(), "B") << host;
  }
  EXPECT_EQ(testhost::CallsOf("FX_AutoRehearsalInsert").size(), 1u);
  const std::vector<testhost::Call> calls = testhost::CallsOf("FX_AutoRehearsalInsert_UTF16");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].args[0], 1) << "the definition";
  EXPECT_EQ(calls[1].args[1], 3) << "the measure";
  EXPECT_EQ(calls[1].args[4], 255) << "one unit less than the buffer";

  gHostVersion = 0x19000000;
  FXBindingResetForTests(&testhost::Lookup);
  // Without the UTF-16 call at host 0x19000000 there is no text, and the output keeps its value.
  testhost::SetFunctionPresent("FX_AutoRehearsalInsert_UTF16", false);
  text.SetCStr("unchanged");
  EXPECT_FALSE(mark.GetAutoRehearsalText(&text, 3));
  EXPECT_STREQ(text.GetCStr(), "unchanged");
}

// A host whose mark fills every unit it is given, its last one the high half of a pair.
int16_t CutMark(int16_t, int16_t, int16_t, char16_t* text, int16_t units, uint32_t) {
  // The host fills all but the last given unit with 'A' and ends on a lone high surrogate.
  std::fill(text, text + units - 1, u'A');
  text[units - 1] = 0xD834;
  return 1;
}
// The normal test host, except that the UTF-16 rehearsal call is answered by CutMark.
void* HostThatCutsMarks(const char* name) {
  return std::string(name) == "FX_AutoRehearsalInsert_UTF16" ? reinterpret_cast<void*>(&CutMark)
                                                              : testhost::Lookup(name);
}

TEST_F(AutoRehearsalText, AMarkCutToTheBufferEndsOnAWholeCharacter) {
  FXBindingResetForTests(&HostThatCutsMarks);
  FCTextExpressionDef mark;
  FCString text;
  ASSERT_TRUE(mark.GetAutoRehearsalText(&text, 1));
  // The trailing high surrogate is dropped. Since the host is given one unit less than the buffer,
  // the 'A's left number kRehearsalTextUnits − 2.
  EXPECT_EQ(text.GetLength(), static_cast<uint64_t>(kRehearsalTextUnits - 2));
  EXPECT_EQ(text.GetCharacterAt(static_cast<int64_t>(text.GetLength()) - 1), u'A');
  // Restores the normal binding so later tests use the standard host functions.
  FXBindingResetForTests(&testhost::Lookup);
}

}  // namespace
