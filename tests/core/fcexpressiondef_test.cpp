// Text and shape expression definitions, enclosures and expressions, in both host layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fcbytes.h"
#include "fccategorydef.h"
#include "fccell.h"
#include "fcenclosure.h"
#include "fcexpression.h"
#include "fcshapeexpressiondef.h"
#include "fcstring.h"
#include "fctextblock.h"
#include "fctextexpressiondef.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/records.h"
#include "testhost/texts.h"
#include "testrecords.h"

namespace {

using testrecords::StoredRecord;

using testhost::RecordBytes;
using testhost::Tag;
using testrecords::BytesOf;

constexpr uint32_t kExpressionDefTag = 0x534F4454;  // 'SODT'
constexpr uint32_t kExpressionTextTag = 0x74787870;  // 'txxp'

// A null buffer reads as empty. The length comes from GetLength, so the text is not cut at an
// embedded zero unit.
std::u16string UnitsOf(const FCString& s) { return std::u16string(s.GetBuffer() ? s.GetBuffer() : u"", s.GetLength()); }

std::u16string TextOf(FCTextExpressionDef& def) {
  std::unique_ptr<FCString> text(def.CreateTextString());
  return UnitsOf(*text);
}

// The string is prefilled so that a GetDescription that writes nothing shows up as "unchanged"
// instead of as empty.
std::u16string DescriptionOf(const FCTextExpressionDef& def) {
  FCString out("unchanged");
  def.GetDescription(&out);
  return UnitsOf(out);
}

void SetText(FCString* s, const std::u16string& text) { s->SetUTF16(text.c_str(), 0x19000000); }

// Each layout gives the host version under test, whether texts are 16-bit, the size of an empty
// definition, and the version that new records are created with.
struct ExpressionLayout {
  uint32_t host;
  bool utf16;
  uint32_t minimum;  // the smallest record
  uint32_t version;
};

// Below host 0x11000000 texts are 8-bit and an empty definition is 36 bytes. From 0x11000000 texts
// are 16-bit and an empty definition is 38 bytes.
const ExpressionLayout kExpressionLayouts[] = {{0x10000000, false, 36, 0x0F000000}, {0x11000000, true, 38, 0x19000000}};

class TextExpressionDef : public HostTest, public ::testing::WithParamInterface<ExpressionLayout> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Every test in this suite runs under its layout's host version.
    gHostVersion = GetParam().host;
  }
};

TEST_P(TextExpressionDef, ANewDefinitionIsTheSmallestRecordAndCanBeCreatedAtOnce) {
  const ExpressionLayout& l = GetParam();
  FCTextExpressionDef def;
  EXPECT_EQ(def.ClassID(), 105);
  EXPECT_STREQ(def.ClassName(), "FCTextExpressionDef");
  EXPECT_EQ(def.GetLoadedSize(), l.minimum);
  EXPECT_EQ(BytesOf(&def), RecordBytes(l.minimum, 0));
  // In an empty store the first definition takes item 1, and it is created with the layout's
  // version.
  ASSERT_TRUE(def.SaveNew());
  EXPECT_EQ(def.GetItemNo(), 1);
  EXPECT_EQ(testhost::CallsOf("FX_CreateEData").back().version, l.version);
  EXPECT_EQ(testhost::GetRecord(kExpressionDefTag, {1}), RecordBytes(l.minimum, 0));
}

// What the task must show: text, description, enclosure and category saved deep and read back.
TEST_P(TextExpressionDef, SavedDeepWithTextDescriptionEnclosureAndCategory) {
  const ExpressionLayout& l = GetParam();
  // The category record's size and the offset of its six value words depend on the layout: 296
  // bytes with values from offset 278, or 104 bytes with values from offset 86. Word 0 is the
  // category id, 9.
  RecordBytes category(l.utf16 ? 296 : 104, 0);
  SetRecordWord(category.data(), 0, 9);
  const uint32_t values = l.utf16 ? 278 : 86;
  // The six values are 0x100 to 0x105, so each one can be traced to where it lands in the
  // definition.
  for (int i = 0; i < 6; ++i) SetRecordWord(category.data(), values + 2 * i, static_cast<uint16_t>(0x100 + i));
  ASSERT_TRUE(testhost::PutRecord(Tag("SOMC"), {9}, category));
  FCCategoryDef cat;
  ASSERT_TRUE(cat.LoadItem(9));

  FCTextExpressionDef def;
  FCString text;
  SetText(&text, u"^fontTxt(Times)cresc. \u4E00");
  FCString description;
  SetText(&description, u"Crescendo");
  // The text block is saved first, so the definition holds the block's number when it is saved.
  ASSERT_TRUE(def.SaveNewTextBlock(&text));
  def.SetDescription(&description);
  ASSERT_TRUE(def.AssignToCategory(&cat));
  def.SetFlags(FCTextExpressionDef::kHasEnclosure);
  ASSERT_TRUE(def.SaveNew());
  const uint16_t item = def.GetItemNo();
  FCEnclosure enclosure;
  // The enclosure record is put under the definition's own item number, the key that the deep save
  // reads it by.
  ASSERT_TRUE(testhost::PutRecord(Tag("otDe"), {item}, RecordBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  // A copy under another number has its own text block and raw text.
  FCTextExpressionDef loaded;
  ASSERT_TRUE(loaded.LoadItem(item));
  // The deep save to 7 copies the text, so two text blocks and two raw texts exist afterwards.
  ASSERT_TRUE(loaded.DeepSaveAs(7));
  EXPECT_EQ(testhost::RecordKeys(Tag("SOTX")).size(), 2u);
  EXPECT_EQ(testhost::RecordKeys(kExpressionTextTag).size(), 2u);
  EXPECT_EQ(testhost::GetRecord(Tag("otDe"), {7}), (RecordBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  FCTextExpressionDef copy;
  ASSERT_TRUE(copy.LoadItem(7));
  EXPECT_EQ(copy.GetEDataVersion(), l.version);
  EXPECT_NE(copy.GetTextBlockNumber(), def.GetTextBlockNumber());
  // Below 0x11000000 texts are 8-bit: U+4E00 keeps its low byte only, which ends the text.
  EXPECT_EQ(TextOf(copy), l.utf16 ? u"^fontTxt(Times)cresc. \u4E00" : u"^fontTxt(Times)cresc. ");
  EXPECT_EQ(DescriptionOf(copy), u"Crescendo");
  // "Crescendo" has 9 units: 36 + 2 × 9 = 54 bytes with 16-bit text, and 36 + 9 = 45 bytes with
  // 8-bit text.
  EXPECT_EQ(copy.GetLoadedSize(), l.utf16 ? 36u + 2 * 9 : 36u + 9);
  EXPECT_EQ(copy.GetCategoryID(), 9);
  // Whether the category counts as assigned follows the layout: the ID of 9 stays in both layouts,
  // but only the 16-bit layout reports it as assigned.
  EXPECT_EQ(copy.IsCategoryAssigned(), l.utf16);
  const std::vector<uint8_t> bytes = BytesOf(&copy);
  // The category's six values are copied to these offsets in order: value 0 to 14, 1 to 12, 2 to
  // 16, 3 to 24, 4 to 32 and 5 to 30.
  const uint32_t offsets[] = {14, 12, 16, 24, 32, 30};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GetRecordWord(bytes.data(), offsets[i]), 0x100 + i) << offsets[i];
  // The copy's enclosure is keyed by the new number, 7, and carries the bytes put under the
  // original.
  std::unique_ptr<FCEnclosure> frame(copy.CreateEnclosure());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetItemNo(), 7);
  EXPECT_EQ(BytesOf(frame.get()), (RecordBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// A refused text, text block or enclosure fails the copy, and no definition takes the number.
TEST_P(TextExpressionDef, ADeepSaveAnswersForEveryRecordItSaves) {
  // Each refusal runs against a fresh store: a raw text create, a text block create and an
  // enclosure save.
  const struct {
    testhost::RecordCall call;
    uint32_t tag;
  } refusals[] = {
      {testhost::RecordCall::kCreate, kExpressionTextTag},
      {testhost::RecordCall::kCreate, Tag("SOTX")},
      {testhost::RecordCall::kSave, Tag("otDe")},
  };
  for (const auto& refusal : refusals) {
    // Reset clears the records, the refusals and the host version, so the version is set again.
    testhost::Reset();
    gHostVersion = GetParam().host;
    FCTextExpressionDef def;
    const FCString text("mf");
    ASSERT_TRUE(def.SaveNewTextBlock(&text));
    def.SetFlags(FCTextExpressionDef::kHasEnclosure);
    ASSERT_TRUE(def.SaveAs(2));
    ASSERT_TRUE(testhost::PutRecord(Tag("otDe"), {2}, RecordBytes(12, 1)));
    testhost::RefuseRecordCall(refusal.call, refusal.tag);
    FCTextExpressionDef loaded;
    ASSERT_TRUE(loaded.LoadItem(2));
    EXPECT_FALSE(loaded.DeepSaveAs(7)) << std::hex << refusal.tag;
    // A failed deep copy must not leave a definition under the target number.
    EXPECT_FALSE(testhost::GetRecord(kExpressionDefTag, {7}).has_value()) << std::hex << refusal.tag;
  }
}

TEST_P(TextExpressionDef, DescriptionSizesTheRecord) {
  const ExpressionLayout& l = GetParam();
  FCTextExpressionDef def;
  // Word 0 is the text block number; the description set below must not disturb it.
  SetRecordWord(testrecords::DataOf(&def), 0, 4);
  const FCString five("dolce");
  def.SetDescription(&five);
  // "dolce" has five units: 36 + 10 = 46 bytes with 16-bit text, and 36 + 5 = 41 with 8-bit text.
  EXPECT_EQ(def.GetLoadedSize(), l.utf16 ? 46u : 41u);
  EXPECT_EQ(def.GetTextBlockNumber(), 4) << "the fixed part is kept";
  EXPECT_EQ(DescriptionOf(def), u"dolce");

  // An empty description saves the smallest record, whatever the buffer holds.
  const FCString empty("");
  def.SetDescription(&empty);
  EXPECT_EQ(def.GetLoadedSize(), l.minimum);
  ASSERT_TRUE(def.SaveAs(3));
  EXPECT_EQ(StoredRecord(kExpressionDefTag, {3}).size(), l.minimum);
  // A 60-byte all-zero record has an empty description, so loading it must still report the
  // smallest size.
  ASSERT_TRUE(testhost::PutRecord(kExpressionDefTag, {4}, RecordBytes(60, 0)));
  testhost::ClearCalls();
  ASSERT_TRUE(def.LoadItem(4));
  EXPECT_EQ(def.GetLoadedSize(), l.minimum) << "a larger record with an empty description";
  // Two host loads are expected: one that asks for the record's size and one that reads the
  // record.
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").size(), 2u) << "its size asked once, then the record";
}

TEST_P(TextExpressionDef, DescriptionStopsAtTheEndOfTheRecord) {
  const ExpressionLayout& l = GetParam();
  // 34 zero bytes are followed by "abcd" without a terminator, 38 or 42 bytes in all. The
  // description must end where the record ends.
  RecordBytes record(34, 0);
  for (char c : std::string("abcd")) {
    record.push_back(static_cast<uint8_t>(c));
    if (l.utf16) record.push_back(0);
  }
  ASSERT_TRUE(testhost::PutRecord(kExpressionDefTag, {2}, record));
  FCTextExpressionDef def;
  ASSERT_TRUE(def.LoadItem(2));
  EXPECT_EQ(def.GetLoadedSize(), record.size());
  EXPECT_EQ(DescriptionOf(def), u"abcd");
}

// Deleted definitions leave gaps, also before the first: every definition is found.
TEST_P(TextExpressionDef, LoadingAllFindsEveryDefinitionAcrossGaps) {
  // Items 2, 3 and 5 leave gaps at 1 and 4.
  for (int64_t item : {2, 3, 5}) ASSERT_TRUE(testhost::PutRecord(kExpressionDefTag, {item}, RecordBytes(GetParam().minimum, 0)));
  FCTextExpressionDefs defs;
  ASSERT_EQ(defs.LoadAll(), 3);
  EXPECT_EQ(defs.GetItemAt(0)->GetItemNo(), 2);
  EXPECT_EQ(defs.GetItemAt(2)->GetItemNo(), 5);
}

TEST_P(TextExpressionDef, AssignToCategoryTakesOnlyAPositiveID) {
  const ExpressionLayout& l = GetParam();
  // An ID of 0 or a negative ID is refused, and the definition's bytes stay untouched.
  for (int16_t id : {0, -3}) {
    FCCategoryDef cat;
    SetRecordWord(testrecords::DataOf(&cat), 0, static_cast<uint16_t>(id));
    FCTextExpressionDef def;
    EXPECT_FALSE(def.AssignToCategory(&cat)) << id;
    EXPECT_EQ(BytesOf(&def), RecordBytes(l.minimum, 0));
  }
  FCCategoryDef cat;
  SetRecordWord(testrecords::DataOf(&cat), 0, 0x4005);
  FCTextExpressionDef def;
  // Word 26 is the category word. It starts with bit 14 set to show which bits the assignment
  // keeps.
  SetRecordWord(testrecords::DataOf(&def), 26, 0x4000);
  ASSERT_TRUE(def.AssignToCategory(&cat));
  // Only the id's low 14 bits; bit 14 kept, and from 0x11000000 bits 14 and 15 set.
  EXPECT_EQ(def.GetCategoryWord(), l.utf16 ? 0xC005 : 0x4005);
  EXPECT_EQ(def.GetCategoryID(), 5);
  EXPECT_FALSE(def.AssignToCategory(nullptr));
}

TEST_P(TextExpressionDef, TextBlocksAreMadeAndDeletedWithTheirOwnRawText) {
  const bool utf16 = GetParam().utf16;
  // Raw text 1 is taken under the expression tag. A raw text 2 under another tag does not block
  // the new raw text from taking number 2.
  ASSERT_TRUE(testhost::PutRawText(kExpressionTextTag, 1, u"other", utf16));
  ASSERT_TRUE(testhost::PutRawText(Tag("txbl"), 2, u"block text", utf16));
  FCTextExpressionDef def;
  const FCString text("mf");
  ASSERT_TRUE(def.SaveNewTextBlock(&text));
  FCTextBlock block;
  ASSERT_TRUE(block.LoadItem(def.GetTextBlockNumber()));
  EXPECT_EQ(block.GetTextType(), FCTextBlock::kExpressionText);
  EXPECT_EQ(block.GetRawTextNumber(), 2);
  EXPECT_EQ(testhost::GetRawText(kExpressionTextTag, 2, utf16), u"mf");
  EXPECT_EQ(TextOf(def), u"mf");

  // Deleting the block takes its raw text 2 with it. The unrelated raw text 1 and the other tag's
  // text 2 stay.
  ASSERT_TRUE(def.DeleteTextBlock());
  EXPECT_TRUE(testhost::RecordKeys(Tag("SOTX")).empty());
  EXPECT_EQ(testhost::RecordKeys(kExpressionTextTag), (std::vector<testhost::RecordKey>{{1}}));
  EXPECT_TRUE(testhost::GetRecord(Tag("txbl"), {2}).has_value());
  EXPECT_TRUE(def.DeleteTextBlock()) << "a block that is not there is nothing to delete";
  EXPECT_EQ(TextOf(def), u"") << "a text that cannot be loaded";

  // Without its block the definition has no text, even when raw text 0 exists.
  ASSERT_TRUE(testhost::PutRawText(kExpressionTextTag, 0, u"zero", utf16));
  EXPECT_EQ(TextOf(def), u"");
  // When the host refuses to create a text block, SaveNewTextBlock reports the failure.
  testhost::RefuseRecordCall(testhost::RecordCall::kCreate, Tag("SOTX"));
  EXPECT_FALSE(def.SaveNewTextBlock(&text));
}

// A block another definition shows stays, as does a raw text another block names; each goes
// once nothing names it.
TEST_P(TextExpressionDef, TextBlocksAndRawTextsNamedElsewhereStay) {
  const bool utf16 = GetParam().utf16;
  FCTextExpressionDef def;
  const FCString text("mf");
  ASSERT_TRUE(def.SaveNewTextBlock(&text));
  // Definitions 1 and 4 share one text block, with a gap at 2 and 3.
  ASSERT_TRUE(def.SaveAs(1));
  ASSERT_TRUE(def.SaveAs(4)) << "after a gap, a definition that shows the same block";
  const uint16_t block = def.GetTextBlockNumber();
  ASSERT_TRUE(def.LoadItem(1));
  // The call succeeds but removes nothing, because another definition still shows the block.
  EXPECT_TRUE(def.DeleteTextBlock());
  EXPECT_TRUE(testhost::GetRecord(Tag("SOTX"), {block}).has_value()) << "definition 4 shows it";
  EXPECT_TRUE(def.DeleteReplacedTextBlock(block));
  EXPECT_TRUE(testhost::GetRecord(Tag("SOTX"), {block}).has_value()) << "definitions 1 and 4 show it";

  FCTextExpressionDef other;
  ASSERT_TRUE(other.LoadItem(4));
  // After definition 4 goes, only definition 1 shows the block, and a second block is made over
  // the same raw text.
  ASSERT_TRUE(other.DeleteData());
  FCTextBlock sharing;
  ASSERT_TRUE(sharing.LoadItem(block));
  ASSERT_TRUE(sharing.SaveNew()) << "another block of the same raw text";
  // The block goes now, but the raw text stays while the other block names it. Deep-deleting that
  // block then removes the raw text.
  ASSERT_TRUE(def.DeleteTextBlock());
  EXPECT_FALSE(testhost::GetRecord(Tag("SOTX"), {block}).has_value());
  EXPECT_EQ(testhost::GetRawText(kExpressionTextTag, sharing.GetRawTextNumber(), utf16), u"mf");
  ASSERT_TRUE(sharing.DeepDelete());
  EXPECT_TRUE(testhost::RecordKeys(kExpressionTextTag).empty());
}

// Under a hold the library is read once, at the first question, and the definitions saved and
// deleted after it count as they are then.
TEST_P(TextExpressionDef, AHoldReadsTheLibraryOnceAndFollowsItsWrites) {
  // Definitions 1 and 2 share the "mf" block, and definition 3 alone shows the "pp" block.
  FCTextExpressionDef def;
  const FCString loud("mf");
  ASSERT_TRUE(def.SaveNewTextBlock(&loud));
  ASSERT_TRUE(def.SaveAs(1));
  ASSERT_TRUE(def.SaveAs(2));
  const uint16_t shared = def.GetTextBlockNumber();
  const FCString soft("pp");
  ASSERT_TRUE(def.SaveNewTextBlock(&soft));
  ASSERT_TRUE(def.SaveAs(3));
  const uint16_t own = def.GetTextBlockNumber();
  // This counts the loads and walks of the definition tag, which is how a scan of the library
  // shows in the host calls.
  const auto libraryReads = [] {
    int reads = 0;
    for (const testhost::Call& call : testhost::Calls()) {
      reads += (call.function == "FX_LoadEData" || call.function == "FX_NextEData") && !call.args.empty() &&
               call.args[0] == static_cast<int64_t>(kExpressionDefTag);
    }
    return reads;
  };

  // The hold is live until the end of the test, and the first question asked under it reads the
  // library.
  const FCTextUsersHold hold;
  FCTextExpressionDef first;
  ASSERT_TRUE(first.LoadItem(1));
  testhost::ClearCalls();
  EXPECT_TRUE(first.DeleteTextBlock());
  EXPECT_TRUE(testhost::GetRecord(Tag("SOTX"), {shared}).has_value()) << "definition 2 shows it";
  EXPECT_GT(libraryReads(), 0);

  FCTextExpressionDef second;
  ASSERT_TRUE(second.LoadItem(2));
  // Under the hold, definition 2 is moved to the "pp" block and definition 3 is deleted. The
  // answers that follow must reflect these writes without reading the library again.
  second.SetTextBlockNumber(own);
  ASSERT_TRUE(second.Save());
  FCTextExpressionDef third;
  ASSERT_TRUE(third.LoadItem(3));
  ASSERT_TRUE(third.DeleteData());
  testhost::ClearCalls();
  EXPECT_TRUE(second.DeleteReplacedTextBlock(own));
  EXPECT_TRUE(testhost::GetRecord(Tag("SOTX"), {own}).has_value()) << "definition 2 now shows it";
  EXPECT_TRUE(first.DeleteTextBlock());
  EXPECT_FALSE(testhost::GetRecord(Tag("SOTX"), {shared}).has_value()) << "only definition 1 showed it";
  EXPECT_EQ(libraryReads(), 0) << "the hold's table answers";

  // The blocks naming a raw text, the same way: one made under the hold keeps the raw text.
  FCTextBlock kept;
  ASSERT_TRUE(kept.LoadItem(own));
  FCTextBlock copy;
  // A block made under the hold names the same raw text. The hold's table must count it, so the
  // raw text survives the first deep delete.
  copy.CopyDataFrom(&kept);
  ASSERT_TRUE(copy.SaveNew());
  ASSERT_TRUE(kept.DeepDelete());
  EXPECT_EQ(testhost::RecordKeys(kExpressionTextTag).size(), 1u) << "the copy still names pp's raw text";
  testhost::ClearCalls();
  ASSERT_TRUE(copy.DeepDelete());
  EXPECT_TRUE(testhost::RecordKeys(kExpressionTextTag).empty());
  // With the hold in place the last deep delete walks no records to find other users of the raw
  // text.
  for (const testhost::Call& call : testhost::Calls()) EXPECT_NE(call.function, "FX_NextEData");
}

TEST_P(TextExpressionDef, DeepDeleteTakesTheEnclosureAndLeavesTheText) {
  const ExpressionLayout& l = GetParam();
  FCTextExpressionDef def;
  const FCString text("p");
  ASSERT_TRUE(def.SaveNewTextBlock(&text));
  // The definition carries a set value, 12, as well as an enclosure.
  def.SetFlags(FCTextExpressionDef::kHasEnclosure | FCTextExpressionDef::kValueSet);
  def.SetValue(12);
  ASSERT_TRUE(def.SaveAs(5));
  ASSERT_TRUE(testhost::PutRecord(Tag("otDe"), {5}, RecordBytes(12, 1)));
  FCTextExpressionDef loaded;
  EXPECT_FALSE(loaded.LoadItem(6));
  // A definition that failed to load has nothing to delete.
  EXPECT_FALSE(loaded.DeepDelete()) << "nothing loaded";
  ASSERT_TRUE(loaded.LoadItem(5));

  // When the host refuses the deletion, the definition is put back as it was.
  testhost::RefuseRecordCall(testhost::RecordCall::kDelete, kExpressionDefTag);
  // As this file's comment says, a refused delete must put the definition back. Word 4 still holds
  // the value, 12, and word 10 the flags, and the enclosure is still there.
  EXPECT_FALSE(loaded.DeepDelete());
  const RecordBytes kept = StoredRecord(kExpressionDefTag, {5});
  EXPECT_EQ(GetRecordWord(kept.data(), 4), 12);
  EXPECT_EQ(GetRecordWord(kept.data(), 10), FCTextExpressionDef::kHasEnclosure | FCTextExpressionDef::kValueSet);
  EXPECT_TRUE(testhost::GetRecord(Tag("otDe"), {5}).has_value());

  testhost::Reset();
  // The binding is rebound to the test host after the reset, and the version is set again.
  FXBindingResetForTests(&testhost::Lookup);
  gHostVersion = l.host;
  ASSERT_TRUE(testhost::PutRecord(kExpressionDefTag, {5}, kept));
  ASSERT_TRUE(testhost::PutRecord(Tag("otDe"), {5}, RecordBytes(12, 1)));
  ASSERT_TRUE(loaded.LoadItem(5));
  ASSERT_TRUE(loaded.DeepDelete());
  EXPECT_FALSE(testhost::GetRecord(kExpressionDefTag, {5}).has_value());
  EXPECT_FALSE(testhost::GetRecord(Tag("otDe"), {5}).has_value());

  // A refused delete of the enclosure fails the delete.
  ASSERT_TRUE(testhost::PutRecord(kExpressionDefTag, {5}, kept));
  ASSERT_TRUE(testhost::PutRecord(Tag("otDe"), {5}, RecordBytes(12, 1)));
  ASSERT_TRUE(loaded.LoadItem(5));
  testhost::RefuseRecordCall(testhost::RecordCall::kDelete, Tag("otDe"));
  // Refusing the enclosure's delete fails the deep delete, and the enclosure record is left in
  // place.
  EXPECT_FALSE(loaded.DeepDelete());
  EXPECT_TRUE(testhost::GetRecord(Tag("otDe"), {5}).has_value());

  // With no value to clear nothing is saved before the delete, and a refused delete leaves
  // the definition as it was.
  testhost::Reset();
  FXBindingResetForTests(&testhost::Lookup);
  gHostVersion = l.host;
  FCTextExpressionDef plain;
  // Definitions 7 and 8 are saved from the same bytes, so 8 serves as the reference for the
  // refused delete below.
  ASSERT_TRUE(plain.SaveAs(7));
  ASSERT_TRUE(plain.SaveAs(8));
  const RecordBytes plainBytes = StoredRecord(kExpressionDefTag, {8});
  ASSERT_TRUE(plain.LoadItem(7));
  testhost::ClearCalls();
  ASSERT_TRUE(plain.DeepDelete());
  EXPECT_FALSE(testhost::GetRecord(kExpressionDefTag, {7}).has_value());
  // With no value to clear, the deep delete makes no save call at all.
  for (const testhost::Call& call : testhost::Calls()) EXPECT_NE(call.function, "FX_SaveEData");
  ASSERT_TRUE(plain.LoadItem(8));
  testhost::RefuseRecordCall(testhost::RecordCall::kDelete, kExpressionDefTag);
  EXPECT_FALSE(plain.DeepDelete());
  EXPECT_EQ(StoredRecord(kExpressionDefTag, {8}), plainBytes);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TextExpressionDef, ::testing::ValuesIn(kExpressionLayouts),
                         [](const auto& info) { return info.param.utf16 ? std::string("Utf16") : std::string("EightBit"); });

class ShapeExpressionDef : public HostTest {
 protected:
  static constexpr uint32_t kDataTag = 0x4F01444F;

  // These are the keys of all stored shape-data pieces, as {item, piece index}.
  std::vector<testhost::RecordKey> Pieces() { return testhost::RecordKeys(kDataTag); }
  // Definition 1 of category 2 as the host keeps it: its own record, and the same 36 bytes as
  // three pieces.
  static RecordBytes PutDefinition() {
    // The definition has word 10 at 0x0800, as a new definition does, and category word 0xC002 at
    // offset 26. It is stored whole and as three 12-byte pieces keyed by index.
    RecordBytes whole(36, 0);
    SetRecordWord(whole.data(), 10, 0x0800);
    SetRecordWord(whole.data(), 26, 0xC002);
    EXPECT_TRUE(testhost::PutRecord(0x4F03444F, {1}, whole));
    for (int64_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(testhost::PutRecord(kDataTag, {1, i}, RecordBytes(whole.begin() + 12 * i, whole.begin() + 12 * i + 12)));
    }
    return whole;
  }
};

TEST_F(ShapeExpressionDef, ANewDefinitionAndItsLayoutFlag) {
  // The record version depends on the host at construction, not on the host when asked: 0x0F000000
  // when made below 0x11000000, otherwise 0x11000000.
  for (uint32_t host : {0x10000000u, 0x11000000u}) {
    gHostVersion = host;
    FCShapeExpressionDef def;
    EXPECT_EQ(def.ClassID(), 84);
    EXPECT_EQ(def.GetLoadedSize(), 36u);
    RecordBytes expected(36, 0);
    SetRecordWord(expected.data(), 10, 0x0800);
    EXPECT_EQ(BytesOf(&def), expected);
    EXPECT_EQ(def.GetEDataTag(), 0x4F03444Fu);
    gHostVersion = 0x19000000;
    EXPECT_EQ(def.GetEDataVersion(), host < 0x11000000 ? 0x0F000000u : 0x11000000u) << "by the host it was made on";
  }
  FCShapeExpressionDef tagged;
  // The shape data tag is the custom tag with its second byte changed from 03 to 01, the same
  // pairing as 0x4F03444F and 0x4F01444F.
  tagged.SetCustomTag(0x4F035858);
  EXPECT_EQ(tagged.GetShapeDataTag(), 0x4F015858u);
}

TEST_F(ShapeExpressionDef, ShapeDataIsWrittenInPiecesAndReadBack) {
  FCShapeExpressionDef def;
  // 30 bytes take three 12-byte pieces, the last one padded with six zeros; CalcShapeDataSize
  // reports 36.
  def.AllocateData(30);
  uint8_t* data = testrecords::DataOf(&def);
  for (int i = 0; i < 30; ++i) data[i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(def.SaveNew());
  EXPECT_EQ(StoredRecord(0x4F03444F, {1}).size(), 30u) << "the definition's own record";
  ASSERT_EQ(Pieces().size(), 3u);
  RecordBytes last{25, 26, 27, 28, 29, 30, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(testhost::GetRecord(kDataTag, {1, 2}), last);
  EXPECT_EQ(def.CalcShapeDataSize(1), 36u);

  FCShapeExpressionDef loaded;
  ASSERT_TRUE(loaded.LoadItem(1));
  // The loaded definition's size is rounded up to whole pieces: 36 bytes, of which the last six
  // are zero.
  EXPECT_EQ(loaded.GetLoadedSize(), 36u);
  RecordBytes expected(data, data + 30);
  expected.resize(36, 0);
  EXPECT_EQ(BytesOf(&loaded), expected);

  // A shorter version removes the pieces beyond it.
  loaded.AllocateData(12);
  ASSERT_TRUE(loaded.Save());
  EXPECT_EQ(Pieces(), (std::vector<testhost::RecordKey>{{1, 0}}));
  RecordBytes fresh(12, 0);
  SetRecordWord(fresh.data(), 10, 0x0800);
  EXPECT_EQ(testhost::GetRecord(kDataTag, {1, 0}), fresh) << "a new buffer of its own";
}

// A definition re-pointed to another category keeps it: the category word lives in the
// definition's own record as well as in its pieces, and the document reads that record.
TEST_F(ShapeExpressionDef, SaveWritesTheDefinitionsOwnRecordAndItsPieces) {
  RecordBytes whole = PutDefinition();
  FCShapeExpressionDef def;
  ASSERT_TRUE(def.LoadItem(1));
  EXPECT_EQ(def.GetCategoryWord(), 0xC002);
  def.SetCategoryWord(0xC005);
  testhost::ClearCalls();
  ASSERT_TRUE(def.Save());
  SetRecordWord(whole.data(), 26, 0xC005);
  EXPECT_EQ(StoredRecord(0x4F03444F, {1}), whole);
  // The category word at offset 26 lies in piece 2, which covers bytes 24 to 35, so that piece is
  // rewritten.
  EXPECT_EQ(StoredRecord(kDataTag, {1, 2}), RecordBytes(whole.begin() + 24, whole.end()));
  // Only the piece that holds the category word was written.
  size_t pieceSaves = 0;
  for (const testhost::Call& call : testhost::CallsOf("FX_SaveEData")) pieceSaves += call.args[0] == kDataTag;
  EXPECT_EQ(pieceSaves, 1u);

  // A refused save of the definition's record writes no piece either.
  testhost::RefuseRecordCall(testhost::RecordCall::kSave, 0x4F03444F);
  // The definition's own record is refused before any piece is written, so piece 2 keeps the
  // earlier category.
  def.SetCategoryWord(0xC007);
  EXPECT_FALSE(def.Save());
  EXPECT_EQ(StoredRecord(kDataTag, {1, 2}), RecordBytes(whole.begin() + 24, whole.end()));
}

// Whichever write of a save the host refuses, the definition's own record and its pieces stay
// as they were: a save of as many pieces, of fewer (whose last pieces go) and of more.
TEST_F(ShapeExpressionDef, ARefusedWriteOfASaveLeavesTheDefinitionAsItWas) {
  // 36 bytes keep three pieces, 12 bytes drop to one, and 48 bytes grow to four.
  for (const uint32_t size : {36u, 12u, 48u}) {
    bool saved = false;
    // Each round refuses one more write, from the first onward, until a save succeeds. Every
    // failed round must leave the store exactly as snapshotted; the assertion below stops the loop
    // at ten rounds.
    for (int place = 1; !saved; ++place) {
      testhost::Reset();
      PutDefinition();
      const testhost::RecordSnapshot before = testhost::SnapshotRecords();
      FCShapeExpressionDef def;
      ASSERT_TRUE(def.LoadItem(1));
      def.AllocateData(size);
      testrecords::DataOf(&def)[0] = 9;
      testhost::RefuseWriteAt(place);
      saved = def.Save();
      if (!saved) {
        EXPECT_EQ(testhost::SnapshotRecords(), before) << size << " bytes, write " << place << " refused";
      }
      ASSERT_LT(place, 10) << size << " bytes: saved at last";
    }
    // After the successful save the piece count is size / 12: 3, 1 or 4.
    EXPECT_EQ(testhost::RecordKeys(kDataTag).size(), size / 12) << size << " bytes";
  }
  // A new definition whose piece is refused goes again with the pieces written before it.
  testhost::Reset();
  const testhost::RecordSnapshot empty = testhost::SnapshotRecords();
  FCShapeExpressionDef created;
  // A new definition whose third write is refused leaves no trace, including the records written
  // before it.
  testhost::RefuseWriteAt(3);
  EXPECT_FALSE(created.SaveNew());
  EXPECT_EQ(testhost::SnapshotRecords(), empty);
}

// A load reads each piece once, and a save of as many pieces after it has none to remove.
TEST_F(ShapeExpressionDef, ALoadReadsEachPieceOnceAndItsSaveKnowsTheLastPiece) {
  for (int64_t i = 0; i < 3; ++i) ASSERT_TRUE(testhost::PutRecord(kDataTag, {5, i}, RecordBytes(12, 1)));
  ASSERT_TRUE(testhost::PutRecord(0x4F03444F, {5}, RecordBytes(36, 1)));
  FCShapeExpressionDef def;
  testhost::ClearCalls();
  ASSERT_TRUE(def.LoadItem(5));
  EXPECT_EQ(def.GetLoadedSize(), 36u);
  // Four loads are expected: one per piece, and one more that finds no fourth piece and ends the
  // read.
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").size(), 4u) << "three pieces and the one past them";
  testhost::ClearCalls();
  std::unique_ptr<FCShapeExpressionDef> copy(static_cast<FCShapeExpressionDef*>(def.Clone()));
  ASSERT_TRUE(copy->Save());
  // The clone knows the loaded piece count, so its save of three pieces deletes nothing.
  EXPECT_TRUE(testhost::CallsOf("FX_DeleteEData").empty());
  EXPECT_EQ(Pieces().size(), 3u);
}

TEST_F(ShapeExpressionDef, SavingNeedsDataAndANumber) {
  FCShapeExpressionDef def;
  const uint8_t piece[12] = {};
  // Item 0 and a zero length are refused before the host is asked.
  EXPECT_FALSE(def.SaveShapeData(0, piece, 12)) << "item 0";
  EXPECT_FALSE(def.SaveShapeData(3, piece, 0)) << "no bytes";
  ASSERT_TRUE(def.SaveShapeData(3, piece, 12));
  testhost::RefuseRecordCall(testhost::RecordCall::kSave, kDataTag);
  // With saves refused, the call still succeeds when the stored piece already holds the same
  // bytes, and fails when the bytes differ.
  EXPECT_TRUE(def.SaveShapeData(3, piece, 12)) << "the host holds these bytes already";
  const uint8_t other[12] = {1};
  EXPECT_FALSE(def.SaveShapeData(3, other, 12));
  // LoadItem fails for item 9, which has no shape data.
  EXPECT_FALSE(def.LoadItem(9)) << "no shape data";
  EXPECT_FALSE(def.Save()) << "nothing loaded";
}

TEST_F(ShapeExpressionDef, LoadShapeDataReportsWhetherExactlyTheLengthWasRead) {
  // Item 4 has two pieces, one filled with 1s and the other with 2s, 24 bytes in all.
  for (int64_t i : {0, 1}) ASSERT_TRUE(testhost::PutRecord(kDataTag, {4, i}, RecordBytes(12, static_cast<uint8_t>(i + 1))));
  FCShapeExpressionDef def;
  uint8_t buffer[36] = {};
  EXPECT_TRUE(def.LoadShapeData(4, buffer, 24));
  EXPECT_EQ(def.GetLoadedSize(), 24u);
  EXPECT_FALSE(def.LoadShapeData(4, buffer, 36)) << "only 24 bytes exist";
  EXPECT_EQ(def.GetLoadedSize(), 24u);
  // A 20-byte request reads into the second piece, so buffer[12] is 2, and it sets the size to 20.
  // It still fails because 20 is not a whole number of pieces.
  EXPECT_FALSE(def.LoadShapeData(4, buffer, 20)) << "a length that is no whole piece";
  EXPECT_EQ(def.GetLoadedSize(), 20u);
  EXPECT_EQ(buffer[12], 2);
  // Pieces are read with version 0x0F000000 whatever the host.
  for (const testhost::Call& call : testhost::CallsOf("FX_LoadEData")) EXPECT_EQ(call.version, 0x0F000000u);
}

TEST_F(ShapeExpressionDef, LoadNextReadsTheShapeDataOfTheNextDefinition) {
  FCShapeExpressionDef def;
  ASSERT_TRUE(def.SaveNew());
  uint8_t* data = testrecords::DataOf(&def);
  data[0] = 7;
  // The second SaveNew makes definition 2, and the following Save changes only its shape data.
  ASSERT_TRUE(def.SaveNew());
  data[0] = 8;
  ASSERT_TRUE(def.Save()) << "changes the shape data only";
  FCShapeExpressionDef walker;
  ASSERT_TRUE(walker.LoadFirst());
  ASSERT_TRUE(walker.LoadNext());
  EXPECT_EQ(walker.GetItemNo(), 2);
  // LoadNext reads the next definition's pieces too, so the walker sees the 8 written by the last
  // save.
  EXPECT_EQ(testrecords::DataOf(&walker)[0], 8);
  EXPECT_FALSE(walker.LoadNext());
}

class Expression : public HostTest {};

TEST_F(Expression, FieldsAndTheDefinitionTheyName) {
  FCExpression expression;
  EXPECT_EQ(expression.ClassID(), 30);
  EXPECT_EQ(expression.GetLoadedSize(), 24u);
  // Measure position 0x12345 is split: its low 16 bits, 0x2345, go to word 2 and the rest, 1, to
  // word 16. The getter joins them again.
  expression.SetMeasurePos(0x12345);
  expression.SetStaff(3);
  expression.SetDefinitionNumber(2);
  RecordBytes expected(24, 0);
  SetRecordWord(expected.data(), 0, 2);
  SetRecordWord(expected.data(), 2, 0x2345);
  SetRecordWord(expected.data(), 8, 3);
  SetRecordWord(expected.data(), 16, 1);
  EXPECT_EQ(BytesOf(&expression), expected);
  EXPECT_EQ(expression.GetMeasurePos(), 0x12345);

  EXPECT_EQ(expression.CreateTextExpressionDef(), nullptr) << "definition 2 does not exist";
  ASSERT_TRUE(testhost::PutRecord(kExpressionDefTag, {2}, RecordBytes(38, 0)));
  std::unique_ptr<FCTextExpressionDef> def(expression.CreateTextExpressionDef());
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->GetItemNo(), 2);

  // With the shape flag set the expression names no text definition, and it returns null without
  // calling the host.
  expression.SetFlags(FCExpression::kShape);
  testhost::ClearCalls();
  EXPECT_EQ(expression.CreateTextExpressionDef(), nullptr);
  EXPECT_TRUE(testhost::Calls().empty()) << "a shape expression asks the host nothing";
}

TEST_F(Expression, TheExpressionsOfACellAreThoseOfItsStaff) {
  // Measure 5 gets four expressions, incidents 0 to 3, on staff 1 or 2 in turn, with definitions
  // 10 to 13.
  for (int64_t incident = 0; incident < 4; ++incident) {
    RecordBytes record(24, 0);
    SetRecordWord(record.data(), 0, static_cast<uint16_t>(10 + incident));
    SetRecordWord(record.data(), 8, incident % 2 ? 2 : 1);
    ASSERT_TRUE(testhost::PutRecord(Tag("SODY"), {5, incident}, record));
  }
  FCExpressions expressions;
  EXPECT_EQ(expressions.LoadAll(), 0) << "expressions are loaded by measure or cell";
  FCCell cell(5, 2);
  // Cell (5, 2) has incidents 1 and 3, so definitions 11 and 13 are loaded.
  ASSERT_EQ(expressions.LoadAllForCell(&cell), 2);
  EXPECT_EQ(expressions.GetItemAt(0)->GetDefinitionNumber(), 11);
  EXPECT_EQ(expressions.GetItemAt(1)->GetDefinitionNumber(), 13);
  EXPECT_EQ(expressions.GetItemAt(1)->GetIncident(), 3);
  EXPECT_EQ(expressions.LoadAllForCell(nullptr), 0);
  // Loading by item takes every expression of the measure, whatever its staff.
  EXPECT_EQ(expressions.LoadAllForItem(5), 4);
}

TEST_F(Expression, SaveNewInCellMarksTheMeasureInEitherLayout) {
  for (uint32_t host : {0x11000000u, 0x12000000u}) {
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
    gHostVersion = host;
    // The measure's flag word is at offset 10 below host 0x12000000 and at offset 14 from it.
    const size_t flagsB = host < 0x12000000 ? 10 : 14;
    scorebuilder::PutMeasures(3);
    FCExpression expression;
    // Word 14 is set to all ones so the test can see that a save in a cell clears it.
    SetRecordWord(testrecords::DataOf(&expression), 14, 0xFFFF);
    FCCell measureZero(0, 1);
    // Measure 0, measure 4 of a three-measure score and a null cell all fail without writing
    // anything.
    EXPECT_FALSE(expression.SaveNewInCell(&measureZero));
    FCCell missing(4, 1);
    EXPECT_FALSE(expression.SaveNewInCell(&missing));
    EXPECT_FALSE(expression.SaveNewInCell(nullptr));
    EXPECT_TRUE(testhost::RecordKeys(Tag("SODY")).empty());
    EXPECT_TRUE(testhost::CallsOf("FX_SaveEData").empty()) << "nothing changed";

    FCCell cell(2, 7);
    // Two saves into one cell take incidents 0 and 1, and the object ends on the last one.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(expression.SaveNewInCell(&cell));
    EXPECT_EQ(expression.GetIncident(), 1);
    EXPECT_EQ(testhost::RecordKeys(Tag("SODY")), (std::vector<testhost::RecordKey>{{2, 0}, {2, 1}}));
    const RecordBytes saved = StoredRecord(Tag("SODY"), {2, 1});
    EXPECT_EQ(GetRecordWord(saved.data(), 8), 7);
    EXPECT_EQ(GetRecordWord(saved.data(), 14), 0);
    // Only the measure that received the expressions gets bit 0x4000 in its flag word.
    EXPECT_EQ(GetRecordWord(StoredRecord(Tag("SOMS"), {2}).data(), flagsB), 0x4000);
    EXPECT_EQ(GetRecordWord(StoredRecord(Tag("SOMS"), {1}).data(), flagsB), 0);
  }
}

// The measure keeps its flag while any expression of it is left, on any staff; the save that
// takes it off is the delete's too.
TEST_F(Expression, DeletingTheLastExpressionOfAMeasureTakesItsFlagOff) {
  // Measure 2 gets expressions on staves 1 and 3, and measure 1 gets one on staff 1.
  scorebuilder::PutMeasures(2);
  FCCell first(2, 1), second(2, 3), other(1, 1);
  for (FCCell* cell : {&first, &second, &other}) {
    FCExpression expression;
    ASSERT_TRUE(expression.SaveNewInCell(cell));
  }
  auto flagged = [](int64_t measure) {
    return (GetRecordWord(StoredRecord(Tag("SOMS"), {measure}).data(), 14) & 0x4000) != 0;
  };
  FCExpressions expressions;
  ASSERT_EQ(expressions.LoadAllForItem(2), 2);
  ASSERT_TRUE(expressions.GetItemAt(1)->DeleteData());
  EXPECT_TRUE(flagged(2)) << "the expression on staff 1 is left";
  // Once the last expression of measure 2 is deleted, its flag clears. Measure 1 keeps its own
  // flag.
  ASSERT_TRUE(expressions.GetItemAt(0)->DeleteData());
  EXPECT_FALSE(flagged(2));
  EXPECT_TRUE(flagged(1));

  // With measure saves refused, deleting measure 1's only expression fails, and the flag stays
  // set.
  testhost::RefuseRecordCall(testhost::RecordCall::kSave, Tag("SOMS"));
  ASSERT_EQ(expressions.LoadAllForItem(1), 1);
  EXPECT_FALSE(expressions.GetItemAt(0)->DeleteData()) << "a refused measure save fails the delete";
  EXPECT_TRUE(flagged(1));
}

}  // namespace
