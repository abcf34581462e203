// Raw texts in both host encodings and text blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fcbytes.h"
#include "fcrawtext.h"
#include "fcstring.h"
#include "fctextblock.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/texts.h"
#include "testrecords.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;

std::u16string TextOf(const FCRawText& raw) {
  // Starts as "unchanged" so that a GetText which writes nothing can be seen.
  FCString out("unchanged");
  raw.GetText(&out);
  return std::u16string(out.GetBuffer(), out.GetLength());
}

// A host version and whether raw texts are kept as UTF-16 for that host.
struct Encoding {
  uint32_t host;
  bool utf16;
};

class RawText : public HostTest, public ::testing::WithParamInterface<Encoding> {
 protected:
  // Runs after the fixture's own setup, so each instantiation tests with its own host version.
  void SetUp() override {
    HostTest::SetUp();
    gHostVersion = GetParam().host;
  }
};

TEST_P(RawText, SavedAndLoadedInTheHostsForm) {
  const bool utf16 = GetParam().utf16;
  const std::u16string text = u"Allegro \u00E9\u4E00";
  FCString value;
  // Set with version 0x19000000 so that the whole text, U+4E00 included, is in the value.
  value.SetUTF16(text.c_str(), 0x19000000);
  FCRawText raw;
  raw.SetCustomTag(Tag("txxp"));
  raw.SetText(&value);
  // The text has 10 units: 2 × (10 + 1) = 22 bytes as UTF-16, or 10 + 1 = 11 bytes as 8-bit text,
  // the zero included in both.
  EXPECT_EQ(raw.GetLoadedSize(), utf16 ? 2 * (text.size() + 1) : text.size() + 1);
  // Given 0xFFFF before creation; after FX_CreateEData the raw text holds the number the host
  // gave, 1.
  raw.SetItemNo(0xFFFF);
  ASSERT_NE(FX_CreateEData(raw.GetEDataTag(), raw.GetKey(), testrecords::DataOf(&raw),
                           static_cast<uint32_t>(raw.GetLoadedSize()), raw.GetEDataVersion()),
            0);
  EXPECT_EQ(raw.GetItemNo(), 1);
  EXPECT_EQ(testhost::CallsOf("FX_CreateEData").back().version, GetParam().host);

  // U+4E00 keeps its high byte from 0x11000000; below, every unit is narrowed.
  EXPECT_EQ(testhost::GetRawText(Tag("txxp"), 1, utf16), utf16 ? text : std::u16string(u"Allegro \u00E9"));

  FCRawText loaded;
  loaded.SetCustomTag(Tag("txxp"));
  loaded.SetItemNo(1);
  ASSERT_TRUE(loaded.Load());
  // As 8-bit text, é survives as one byte, but U+4E00 is lost.
  EXPECT_EQ(TextOf(loaded), utf16 ? text : std::u16string(u"Allegro \u00E9"));
  EXPECT_EQ(loaded.IsUTF16(), utf16);
}

TEST_P(RawText, TextStopsAtTheEndOfTheRecord) {
  const bool utf16 = GetParam().utf16;
  // A record without its zero.
  ASSERT_TRUE(testhost::PutRecord(Tag("txbl"), {4}, RecordBytes{'a', 0, 'b', 0}));
  FCRawText raw;
  raw.SetItemNo(4);
  ASSERT_TRUE(raw.Load());
  EXPECT_EQ(raw.GetLoadedSize(), 4u);
  EXPECT_EQ(TextOf(raw), utf16 ? u"ab" : u"a");

  ASSERT_TRUE(testhost::PutRecord(Tag("txbl"), {5}, RecordBytes{'x', 'y', 'z'}));
  raw.SetItemNo(5);
  ASSERT_TRUE(raw.Load());
  // As UTF-16, 'x' and 'y' form one unit with 'y' as its high byte, 0x7978, and the lone 'z' is
  // dropped.
  EXPECT_EQ(TextOf(raw), utf16 ? u"\u7978" : u"xyz") << "an odd last byte is no unit";
}

TEST_P(RawText, AMissingTextLoadsNothingAndLeavesTheOutputAlone) {
  FCRawText raw;
  raw.SetItemNo(9);
  // Item 9 was never stored, so there is no data, Load fails, and GetText leaves its output alone.
  EXPECT_EQ(raw.GetDataSize(), 0u);
  EXPECT_FALSE(raw.Load());
  EXPECT_EQ(TextOf(raw), u"unchanged");
  FCRawText fresh;
  EXPECT_EQ(TextOf(fresh), u"unchanged");
}

TEST_P(RawText, LoadFirstStartsAfterNumberZero) {
  const bool utf16 = GetParam().utf16;
  ASSERT_TRUE(testhost::PutRawText(Tag("txbl"), 0, u"zero", utf16));
  ASSERT_TRUE(testhost::PutRawText(Tag("txbl"), 3, u"three", utf16));
  ASSERT_TRUE(testhost::PutRawText(Tag("txxp"), 1, u"other type", utf16));
  FCRawText raw;
  // Item 0 is skipped even though it exists, and the "txxp" text is of another type. Item 3 is
  // therefore first and also the only one, so LoadNext fails.
  ASSERT_TRUE(raw.LoadFirst());
  EXPECT_EQ(raw.GetItemNo(), 3);
  EXPECT_EQ(TextOf(raw), u"three");
  EXPECT_FALSE(raw.LoadNext());
  EXPECT_EQ(raw.Clone(), nullptr) << "raw texts are never cloned";
  EXPECT_EQ(raw.ClassID(), 77);
  EXPECT_STREQ(raw.ClassName(), "FCRawText");
}

// Runs every RawText test once for an 8-bit host and once for a UTF-16 host, and names each run
// after its encoding.
INSTANTIATE_TEST_SUITE_P(Encodings, RawText, ::testing::Values(Encoding{0x10000000, false}, Encoding{0x11000000, true}),
                         [](const auto& info) { return info.param.utf16 ? std::string("Utf16") : std::string("EightBit"); });

class TextBlock : public HostTest {};

TEST_F(TextBlock, ANewBlockHoldsTheDefaultsAndCanBeCreatedAtOnce) {
  FCTextBlock block;
  // A new block is 26 bytes of defaults.
  EXPECT_EQ(block.GetLoadedSize(), 26u);
  EXPECT_EQ(block.ClassID(), 104);
  EXPECT_EQ(block.GetEDataTag(), Tag("SOTX"));
  block.SetCustomTag(Tag("XXXX"));
  // The tag stays "SOTX" whatever custom tag is set.
  EXPECT_EQ(block.GetEDataTag(), Tag("SOTX")) << "the custom tag is not consulted";
  // All zero except the words at offsets 8, 14 and 24.
  RecordBytes defaults(26, 0);
  SetRecordWord(defaults.data(), 8, 100);
  SetRecordWord(defaults.data(), 14, 0x1A08);
  SetRecordWord(defaults.data(), 24, 0x626C);
  EXPECT_EQ(testrecords::BytesOf(&block), defaults);
  ASSERT_TRUE(block.SaveNew());
  EXPECT_EQ(testhost::GetRecord(Tag("SOTX"), {block.GetItemNo()}), defaults);

  // A new instance starts from the same defaults and not from the source block's data.
  std::unique_ptr<__FCBaseData> fresh(block.NewInstance());
  EXPECT_EQ(testrecords::BytesOf(fresh.get()), defaults);
}

TEST_F(TextBlock, DeepDeleteRemovesTheRawTextOfItsTypeThenTheBlock) {
  ASSERT_TRUE(testhost::PutRawText(Tag("txxp"), 6, u"f", true));
  ASSERT_TRUE(testhost::PutRawText(Tag("txbl"), 6, u"other", true));
  FCTextBlock block;
  block.SetRawTextNumber(6);
  // Expression text makes the raw text's type "txxp", so DeepDelete must remove "txxp" 6 and keep
  // "txbl" 6.
  block.SetTextType(FCTextBlock::kExpressionText);
  ASSERT_TRUE(block.SaveAs(2));
  FCTextBlock loaded;
  ASSERT_TRUE(loaded.LoadItem(2));
  EXPECT_EQ(loaded.GetRawTextNumber(), 6);
  ASSERT_TRUE(loaded.DeepDelete());
  EXPECT_FALSE(testhost::GetRecord(Tag("txxp"), {6}).has_value());
  EXPECT_TRUE(testhost::GetRecord(Tag("txbl"), {6}).has_value());
  EXPECT_FALSE(testhost::GetRecord(Tag("SOTX"), {2}).has_value());

  // A raw text that is not there is nothing to delete.
  ASSERT_TRUE(block.SaveAs(3));
  ASSERT_TRUE(loaded.LoadItem(3));
  // With no raw text under number 6 the delete still succeeds and removes the block.
  EXPECT_TRUE(loaded.DeepDelete());
  EXPECT_FALSE(testhost::GetRecord(Tag("SOTX"), {3}).has_value());
  EXPECT_FALSE(loaded.DeepDelete()) << "the block is gone";
}

// A raw text another block of its type names stays for that block; a refused delete of the raw
// text fails the whole delete and keeps the block.
TEST_F(TextBlock, DeepDeleteKeepsARawTextNamedElsewhereAndAnswersForTheRawText) {
  ASSERT_TRUE(testhost::PutRawText(Tag("txxp"), 6, u"f", true));
  FCTextBlock block;
  block.SetRawTextNumber(6);
  block.SetTextType(FCTextBlock::kExpressionText);
  // The same expression block is saved as both 2 and 5, so two blocks name "txxp" 6.
  for (const int64_t item : {2, 5}) ASSERT_TRUE(block.SaveAs(static_cast<uint16_t>(item)));
  FCTextBlock other;
  other.SetRawTextNumber(6);
  // Its default text type differs, so it does not keep "txxp" 6 in use.
  ASSERT_TRUE(other.SaveAs(3)) << "a block of another type names its own raw text 6";
  FCTextBlock loaded;
  ASSERT_TRUE(loaded.LoadItem(2));
  ASSERT_TRUE(loaded.DeepDelete());
  EXPECT_FALSE(testhost::GetRecord(Tag("SOTX"), {2}).has_value());
  EXPECT_TRUE(testhost::GetRecord(Tag("txxp"), {6}).has_value()) << "block 5 names it";

  ASSERT_TRUE(loaded.LoadItem(5));
  // Only block 5 now names the raw text, so DeepDelete tries to delete "txxp" 6, and the host
  // refuses that.
  testhost::RefuseRecordCall(testhost::RecordCall::kDelete, Tag("txxp"));
  EXPECT_FALSE(loaded.DeepDelete());
  EXPECT_TRUE(testhost::GetRecord(Tag("SOTX"), {5}).has_value());
  EXPECT_TRUE(testhost::GetRecord(Tag("txxp"), {6}).has_value());
}

}  // namespace
