// Expression category definitions in both record layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fccategorydef.h"
#include "fcbytes.h"
#include "fcstring.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testrecords.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;

// One record layout: the host version that selects it, the record size, the version passed to the
// host, whether names are 16-bit, and the offset of the fields after the name.
struct CategoryLayout {
  uint32_t host;
  uint32_t size;
  uint32_t version;
  bool utf16;
  uint32_t shift;  // how much further the fields after the name lie
};

// The 8-bit layout is 104 bytes and the UTF-16 layout is 296, so every field after the name sits
// 192 bytes further on.
const CategoryLayout kCategoryLayouts[] = {{0x10000000, 104, 0x0F000000, false, 0}, {0x11000000, 296, 0x11000000, true, 192}};

// Builds a record with the id at byte 0 and the name from byte 2, one byte or one word per unit.
// Font id, size and effects go at 68, 70 and 72, six category values from 86, and flags at 102,
// each moved by shift. UTF-16 flags land at 294, the last word.
RecordBytes Category(const CategoryLayout& l, int16_t id, const std::u16string& name, uint16_t flags) {
  RecordBytes bytes(l.size, 0);
  SetRecordWord(bytes.data(), 0, static_cast<uint16_t>(id));
  for (size_t i = 0; i < name.size(); ++i) {
    if (l.utf16) {
      SetRecordWord(bytes.data(), 2 + 2 * i, name[i]);
    } else {
      bytes[2 + i] = static_cast<uint8_t>(name[i]);
    }
  }
  SetRecordWord(bytes.data(), 68 + l.shift, 5);
  SetRecordWord(bytes.data(), 70 + l.shift, 14);
  SetRecordWord(bytes.data(), 72 + l.shift, 3);
  for (int i = 0; i < 6; ++i) SetRecordWord(bytes.data(), 86 + l.shift + 2 * i, static_cast<uint16_t>(20 + i));
  SetRecordWord(bytes.data(), 102 + l.shift, flags);
  return bytes;
}

std::u16string NameOf(const FCCategoryDef& def) {
  FCString name;
  def.GetName(&name);
  // An FCString with no buffer reads as an empty name.
  return name.GetBuffer() ? std::u16string(name.GetBuffer(), name.GetLength()) : std::u16string();
}

class CategoryDef : public HostTest, public ::testing::WithParamInterface<CategoryLayout> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The host version set here decides which layout the definition uses.
    gHostVersion = GetParam().host;
  }
};

TEST_P(CategoryDef, ANewDefinitionHoldsAZeroRecordOfItsLayout) {
  FCCategoryDef def;
  EXPECT_EQ(def.ClassID(), 10);
  EXPECT_STREQ(def.ClassName(), "FCCategoryDef");
  EXPECT_EQ(def.GetEDataTag(), Tag("SOMC"));
  EXPECT_EQ(def.GetDataSize(), GetParam().size);
  EXPECT_EQ(def.GetEDataVersion(), GetParam().version);
  EXPECT_EQ(def.GetLoadedSize(), GetParam().size);
  EXPECT_EQ(NameOf(def), u"");
  std::unique_ptr<__FCBaseData> copy(def.NewInstance());
  EXPECT_EQ(copy->ClassID(), 10);
}

TEST_P(CategoryDef, LoadsFieldsAndNameOfItsLayout) {
  const CategoryLayout& l = GetParam();
  ASSERT_TRUE(testhost::PutRecord(Tag("SOMC"), {1}, Category(l, 1, u"Dynamics", 0x11)));
  FCCategoryDef def;
  ASSERT_TRUE(def.LoadItem(1));
  // The load passes the layout's version to the host.
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").back().version, l.version);
  EXPECT_EQ(def.GetID(), 1);
  EXPECT_EQ(NameOf(def), u"Dynamics");
  EXPECT_EQ(def.GetTextFontID(), 5);
  EXPECT_EQ(def.GetTextFontSize(), 14);
  EXPECT_EQ(def.GetTextFontEffects(), 3);
  EXPECT_EQ(def.GetCategoryValue(1), 21) << "the horizontal alignment";
  EXPECT_EQ(def.GetCategoryValue(5), 25);
  EXPECT_EQ(def.GetFlags(), 0x11);

  std::unique_ptr<FCCategoryDef> copy(static_cast<FCCategoryDef*>(def.Clone()));
  EXPECT_EQ(NameOf(*copy), u"Dynamics");
  EXPECT_EQ(copy->GetLoadedSize(), l.size);
  EXPECT_TRUE(copy->IsSameClass(&def));
}

TEST_P(CategoryDef, ANameIsReadNoFurtherThanTheRecord) {
  const CategoryLayout& l = GetParam();
  // A name with no zero anywhere: every byte after the id is a letter.
  RecordBytes bytes(l.size, 'A');
  ASSERT_TRUE(testhost::PutRecord(Tag("SOMC"), {2}, bytes));
  FCCategoryDef def;
  ASSERT_TRUE(def.LoadItem(2));
  // Every byte after the id is 'A', so the name runs to the end of the record: 102 units in the
  // 8-bit layout, 147 in UTF-16.
  EXPECT_EQ(NameOf(def).size(), l.utf16 ? (l.size - 2) / 2 : l.size - 2);

  // A short record the host answers in full: the name stops where the record does.
  ASSERT_TRUE(testhost::PutRecord(Tag("SOMC"), {3}, RecordBytes(8, 'B')));
  ASSERT_TRUE(def.LoadItem(3));
  EXPECT_EQ(def.GetLoadedSize(), 8u);
  // The six bytes after the id make 6 units in 8-bit or 3 in UTF-16.
  EXPECT_EQ(NameOf(def).size(), l.utf16 ? 3u : 6u);

  // A name that starts with a zero unit is empty.
  RecordBytes empty = Category(l, 4, u"", 0);
  // A nonzero unit placed after the first zero unit shows that reading stops at the first zero
  // rather than reading on.
  empty[l.utf16 ? 4 : 3] = 'x';
  ASSERT_TRUE(testhost::PutRecord(Tag("SOMC"), {4}, empty));
  ASSERT_TRUE(def.LoadItem(4));
  EXPECT_EQ(NameOf(def), u"");
}

TEST_P(CategoryDef, SameClassMeansSameIdFlagsAndName) {
  const CategoryLayout& l = GetParam();
  struct Case {
    int16_t id;
    std::u16string name;
    uint16_t flags;
    bool same;
  };
  // Only the first case matches in id, flags and name. Each other case differs in one of the
  // three, and names compare case-sensitively and at full length.
  const Case cases[] = {
      {1, u"Tempo Marks", 0x01, true},
      {1, u"Tempo marks", 0x01, false},  // one letter's case
      {2, u"Tempo Marks", 0x01, false},
      {1, u"Tempo Marks", 0x11, false},
      {1, u"Tempo Mark", 0x01, false},
  };
  ASSERT_TRUE(testhost::PutRecord(Tag("SOMC"), {1}, Category(l, 1, u"Tempo Marks", 0x01)));
  FCCategoryDef def;
  ASSERT_TRUE(def.LoadItem(1));
  for (const Case& c : cases) {
    ASSERT_TRUE(testhost::PutRecord(Tag("SOMC"), {9}, Category(l, c.id, c.name, c.flags)));
    FCCategoryDef other;
    ASSERT_TRUE(other.LoadItem(9));
    EXPECT_EQ(def.IsSameClass(&other), c.same) << c.id << " " << c.flags << " " << c.name.size();
  }
  FCString notACategory;
  // Neither an object of another class nor null counts as the same class.
  EXPECT_FALSE(def.IsSameClass(&notACategory));
  EXPECT_FALSE(def.IsSameClass(nullptr));
}

TEST_P(CategoryDef, TheCollectionLoadsEveryDefinitionFromItemOne) {
  const CategoryLayout& l = GetParam();
  // Items 1, 2 and 5: LoadAll returns all three, so the missing items 3 and 4 do not end the walk.
  for (int item : {1, 2, 5}) {
    ASSERT_TRUE(testhost::PutRecord(Tag("SOMC"), {item}, Category(l, int16_t(item), u"C" + std::u16string(1, char16_t('0' + item)), 0)));
  }
  FCCategoryDefs defs;
  ASSERT_EQ(defs.LoadAll(), 3);
  EXPECT_STREQ(defs.ClassName(), "FCCategoryDefs");
  EXPECT_EQ(defs.GetItemAt(2)->GetItemNo(), 5);
  EXPECT_EQ(NameOf(*defs.GetItemAt(2)), u"C5");
}

// Each test runs once per layout, named by whether its names are 16-bit.
INSTANTIATE_TEST_SUITE_P(Layouts, CategoryDef, ::testing::ValuesIn(kCategoryLayouts),
                         [](const auto& info) { return info.param.utf16 ? std::string("Utf16") : std::string("EightBit"); });

}  // namespace
