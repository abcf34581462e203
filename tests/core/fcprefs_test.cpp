// The four preference classes: gathered, plain and tuplet preferences.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fcbytes.h"
#include "fcfontinfo.h"
#include "fcprefs.h"
#include "fcstring.h"
#include "fctuplet.h"
#include "hostfixture.h"
#include "optionrecords.h"
#include "testhost/records.h"
#include "testhost/texts.h"
#include "testrecords.h"

namespace {

using testrecords::StoredRecord;

using testhost::RecordBytes;
using testhost::Tag;
using testrecords::BytesOf;
using testrecords::DataOf;

using namespace optionrecords;

// A 30-byte record standing for a tuplet's.
class Prefs : public HostTest {};

// One row per class: its ID, name, record tag, size in bytes and the version passed on load.
// General preferences use 0x0D000000; the rest use 0x19000000.
TEST_F(Prefs, ClassesAndTheirRecords) {
  struct Case {
    __FCPrefsBase* prefs;
    int id;
    const char* name;
    uint32_t tag;
    uint32_t size;
    uint32_t version;
  };
  // The objects are made with new, and each is taken into a unique_ptr in the loop, which deletes
  // it at the end of its iteration.
  const Case cases[] = {
      {new FCMiscDocPrefs, 55, "FCMiscDocPrefs", Tag("pfMI"), 98, 0x19000000},
      {new FCTupletPrefs, 114, "FCTupletPrefs", Tag("pfTP"), 30, 0x19000000},
      {new FCGeneralPrefs, 38, "FCGeneralPrefs", Tag("pfgp"), 66, 0x0D000000},
      {new FCFontPrefs, 31, "FCFontPrefs", Tag("pfdf"), 6, 0x19000000},
      {new FCHumanPlaybackPrefs, 42, "FCHumanPlaybackPrefs", 0x4F036870, 36, 0x19000000},
  };
  for (const Case& c : cases) {
    std::unique_ptr<__FCPrefsBase> prefs(c.prefs);
    EXPECT_EQ(prefs->ClassID(), c.id);
    EXPECT_STREQ(prefs->ClassName(), c.name);
    EXPECT_EQ(prefs->GetEDataTag(), c.tag);
    EXPECT_EQ(prefs->GetDataSize(), c.size);
    EXPECT_EQ(prefs->GetEDataVersion(), c.version);
    // Nothing is loaded, so Save returns false for every class.
    EXPECT_FALSE(prefs->Save()) << c.name << ": nothing loaded";
  }
}

TEST_F(Prefs, PlainPreferencesLoadAndCopyTheirRecord) {
  // A 66-byte general record holding 3 at byte 30 comes back as measurement unit 3. The font
  // record is stored only under number 30.
  RecordBytes general(66, 0);
  SetRecordWord(general.data(), 30, 3);
  ASSERT_TRUE(testhost::PutRecord(Tag("pfgp"), {1}, general));
  ASSERT_TRUE(testhost::PutRecord(Tag("pfdf"), {30}, {4, 0, 10, 0, 1, 0}));

  FCGeneralPrefs prefs;
  ASSERT_TRUE(prefs.LoadFirst());
  EXPECT_EQ(prefs.GetMeasurementUnit(), 3);
  // The load asks the host for version 0x0D000000, as the table gives for this class.
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").back().version, 0x0D000000u);

  FCFontPrefs font;
  // LoadFirst fails for the font preferences here, while LoadPrefs(30) finds the record.
  EXPECT_FALSE(font.LoadFirst());
  ASSERT_TRUE(font.LoadPrefs(30));
  // The clone copies all six bytes and the loaded size, and it keeps the number it came from.
  // Saving it after setting the word at byte 2 to 12 therefore rewrites record 30.
  std::unique_ptr<__FCBaseData> copy(font.Clone());
  EXPECT_EQ(BytesOf(copy.get()), RecordBytes({4, 0, 10, 0, 1, 0}));
  EXPECT_EQ(copy->GetLoadedSize(), 6u);
  SetRecordWord(DataOf(copy.get()), 2, 12);
  ASSERT_TRUE(copy->Save());
  EXPECT_EQ(testhost::GetRecord(Tag("pfdf"), {30}), RecordBytes({4, 0, 12, 0, 1, 0}));
}

TEST_F(Prefs, HumanPlaybackPreferencesAreAlwaysNumberOne) {
  // A failed load leaves the style word at zero, which reads as human playback on.
  FCHumanPlaybackPrefs missing;
  EXPECT_FALSE(missing.LoadPrefs(1));
  EXPECT_TRUE(missing.IsHumanPlaybackOn()) << "a record that does not load leaves a zero style";
  RecordBytes record(36, 0);
  // The style sits at byte 12. Loading number 7 still reads record 1 and reports number 1, and
  // style 1 reads as playback off.
  SetRecordWord(record.data(), 12, 1);
  ASSERT_TRUE(testhost::PutRecord(0x4F036870, {1}, record));
  FCHumanPlaybackPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefs(7));
  EXPECT_EQ(prefs.GetPrefsNumber(), 1);
  EXPECT_EQ(prefs.GetPlaybackStyle(), 1);
  EXPECT_FALSE(prefs.IsHumanPlaybackOn());
}

TEST_F(Prefs, FontPreferencesGiveTheirFontIdSizeAndEffects) {
  testhost::SetFont(5, u"Engraver Text");
  // Words are little-endian: bytes 5,0 give font ID 5, bytes 0xF6,0xFF give size -10 and bytes
  // 0x02,0x81 give effects 0x8102.
  ASSERT_TRUE(testhost::PutRecord(Tag("pfdf"), {30}, {5, 0, 0xF6, 0xFF, 0x02, 0x81}));
  FCFontPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefs(30));
  EXPECT_EQ(prefs.GetFontID(), 5);
  EXPECT_EQ(prefs.GetSize(), -10);
  EXPECT_EQ(prefs.GetEffects(), 0x8102);

  FCFontInfo font;
  // GetFontInfo looks up the name of font ID 5 and copies the size and effects. With a null target
  // it returns false.
  ASSERT_TRUE(prefs.GetFontInfo(&font));
  FCString name;
  font.GetHostName(&name);
  EXPECT_STREQ(name.GetCStr(), "Engraver Text");
  EXPECT_EQ(font.GetSize(), -10);
  EXPECT_EQ(font.GetEffects(), 0x8102);
  EXPECT_FALSE(prefs.GetFontInfo(nullptr));

  prefs.SetFontID(7);
  prefs.SetSize(14);
  prefs.SetEffects(1);
  // The setters write the same three words back, so the stored record becomes 7, 14 and 1.
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(testhost::GetRecord(Tag("pfdf"), {30}), RecordBytes({7, 0, 14, 0, 1, 0}));
}

TEST_F(Prefs, MiscPreferencesAreGatheredFieldsOfTheirHostVersion) {
  // Record word 0 comes from word 4 of option 22, the 0x08 bit at byte 18 from word 1 of option
  // 41, and word 96 from word 5 of option FI. The 98 bytes are gathered, so no document number is
  // noted.
  PutOption("22", 0, {0, 0, 0, 0, 0x2222});
  PutOption("41", 0, {0, 0x0008});
  PutOption("FI", 0, {0, 0, 0x9292, 0, 0x9494, 0x9696}, 10);
  // Both the test host and gHostVersion are set to 0x1A000000, so every field is gathered.
  testhost::SetHostVersion(0x1A000000);
  gHostVersion = 0x1A000000;
  FCMiscDocPrefs prefs;
  ASSERT_TRUE(prefs.LoadFirst());
  EXPECT_EQ(prefs.GetLoadedSize(), 98u);
  EXPECT_EQ(prefs.GetDocumentID(), 0) << "a gathered record does not note its document";
  const uint8_t* record = DataOf(&prefs);
  EXPECT_EQ(GetRecordWord(record, 0), 0x2222);
  EXPECT_EQ(record[18] & 0x08, 0x08);
  EXPECT_EQ(GetRecordWord(record, 96), 0x9696);

  // Older hosts lack fields: their bytes keep what the last load gave.
  const auto loadWith = [&prefs](uint32_t host, uint16_t first, uint16_t last) {
    PutOption("22", 0, {0, 0, 0, 0, first});
    PutOption("FI", 0, {0, 0, 0x9292, 0, 0x9494, last}, 10);
    gHostVersion = host;
    return prefs.LoadPrefs(1);
  };
  struct Case {
    uint32_t host;
    uint16_t first;
    uint16_t last;
  };
  // Each case first loads under 0x1A000000 to reset the record to 0x2222 and 0x9696, then loads
  // 0x3333 and 0x9797 under an older host. 0x11000000 takes neither value, 0x12000000 takes only
  // word 96, and 0x12050000 takes both. Word 92 stays 0x9292 throughout.
  for (const Case& c : {Case{0x11000000, 0x2222, 0x9696}, Case{0x12000000, 0x2222, 0x9797},
                        Case{0x12050000, 0x3333, 0x9797}}) {
    ASSERT_TRUE(loadWith(0x1A000000, 0x2222, 0x9696));
    ASSERT_TRUE(loadWith(c.host, 0x3333, 0x9797));
    EXPECT_EQ(GetRecordWord(record, 0), c.first) << std::hex << c.host;
    EXPECT_EQ(GetRecordWord(record, 96), c.last) << std::hex << c.host;
    EXPECT_EQ(GetRecordWord(record, 92), 0x9292);
  }
}

TEST_F(Prefs, MiscPreferencesSaveChangedFieldsToTheirOptionRecords) {
  // Option 41 starts as 5, 8, 6, and setting record word 18 to 9 must change only its middle word.
  // No pfMI record is written, since the fields go to their option records.
  PutOption("41", 0, {5, 0x0008, 6});
  FCMiscDocPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefs(1));
  uint8_t* record = DataOf(&prefs);
  SetRecordWord(record, 18, 0x0009);
  SetRecordWord(record, 14, 0);  // 36.1, inverted
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(OptionWord("41", 0, 0), 5);
  EXPECT_EQ(OptionWord("41", 0, 1), 9);
  EXPECT_EQ(OptionWord("41", 0, 2), 6);
  EXPECT_EQ(OptionWord("36", 0, 1), 1);
  EXPECT_TRUE(testhost::RecordKeys(Tag("pfMI")).empty());

  // Without its option records the host gives a refused read as zero words: the record still
  // gathers, to defined values.
  testhost::RefuseRecordCall(testhost::RecordCall::kLoad, OptionTag("41"));
  // With loads of option 41 refused, the reload still succeeds and the word at byte 18 reads 0.
  ASSERT_TRUE(prefs.Reload());
  EXPECT_EQ(GetRecordWord(record, 18), 0);
}

TEST_F(Prefs, TupletPreferencesAreARecordAndEightGatheredBytes) {
  // The 30-byte record gives word 10 = 77. Words 4-5 of option 14, word 0 of option 69 and word 5
  // of option 23 fill bytes 30 to 37 with 41 to 44, past the loaded size of 30.
  RecordBytes plain(30, 0);
  SetRecordWord(plain.data(), 10, 77);
  ASSERT_TRUE(testhost::PutRecord(Tag("pfTP"), {1}, plain));
  PutOption("14", 0, {0, 0, 0, 0, 41, 42});
  PutOption("69", 0, {43});
  PutOption("23", 0, {0, 0, 0, 0, 0, 44});
  FCTupletPrefs prefs;
  ASSERT_TRUE(prefs.LoadFirst());
  EXPECT_EQ(prefs.GetLoadedSize(), 30u);
  const uint8_t* object = DataOf(&prefs);
  EXPECT_EQ(GetRecordWord(object, 10), 77);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetRecordWord(object, 30 + 2 * i), 41 + i);

  std::unique_ptr<__FCBaseData> copy(prefs.Clone());
  EXPECT_EQ(GetRecordWord(DataOf(copy.get()), 36), 44) << "a copy keeps the extra bytes";

  // Word 10 goes to the stored record and word 34 to option 69.
  SetRecordWord(DataOf(&prefs), 10, 78);
  SetRecordWord(DataOf(&prefs), 34, 50);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(GetRecordWord(StoredRecord(Tag("pfTP"), {1}).data(), 10), 78);
  EXPECT_EQ(OptionWord("69", 0, 0), 50);

  // No record 2 is stored, so that load fails.
  FCTupletPrefs missing;
  EXPECT_FALSE(missing.LoadPrefs(2));
  // With the record save refused, Save fails and the changed extra word 51 is not written, which
  // leaves option 69 at 50.
  testhost::RefuseRecordCall(testhost::RecordCall::kSave, Tag("pfTP"));
  SetRecordWord(DataOf(&prefs), 34, 51);
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(OptionWord("69", 0, 0), 50) << "extras are not saved when the record is not";
}

// The preferences' flag word at byte 18 and second word at byte 8 are filtered into the tuplet.
// The other words from 10 to 28 are copied unchanged; each is set here to its own offset so that a
// mix-up shows.
TEST_F(Prefs, CopyToTupletTakesOnlyValuesATupletKnows) {
  struct Case {
    uint16_t flags;   // the preferences' flags word
    uint16_t second;  // the preferences' second flags word
    uint16_t tupletFlags;
    uint16_t tupletSecond;
  };
  const Case cases[] = {
      {0x3000, 0, 0, 0},                   // bits 12-13 both set: cleared
      {0x1000, 0, 0x1000, 0},
      {0x2000, 0, 0x2000, 0},
      {0x0040, 0, 0x0040, 0},
      {0x0050, 0, 0, 0},                   // bits 4-6 above 0x40
      {0x0004, 0, 0x0004, 0},
      {0x0005, 0, 0, 0},                   // bits 0-3 above 4
      {0x0000, 0, 0, 0},
      {0x4F80, 0x00FF, 0x4F80, 0x000F},    // single bits copied
      {0x8000, 0x0000, 0x8000, 0x0010},    // 0x8000 sets 0x10 of the second word
  };
  for (const Case& c : cases) {
    FCTupletPrefs prefs;
    // The preferences are never loaded; their bytes are written directly as defaults.
    auto* defaults = static_cast<uint8_t*>(prefs.GetDataPtr());
    SetRecordWord(defaults, 18, c.flags);
    SetRecordWord(defaults, 8, c.second);
    for (size_t offset : {10, 12, 14, 16, 20, 22, 24, 26, 28}) SetRecordWord(defaults, offset, uint16_t(offset));
    FCTuplet tuplet;
    auto* record = static_cast<uint8_t*>(tuplet.GetDataPtr());
    // The tuplet's number 3 and reference unit 1024 must survive the copy. The high byte 0xFF of
    // its byte-8 word stays, while its own 0x10 bit is replaced: in the 0x8000 case it comes back
    // as 0x10, otherwise it is cleared.
    tuplet.SetRatio(3, 512, 1, 1024);
    SetRecordWord(record, 8, 0xFF10);
    SetRecordWord(record, 18, 0xFFFF);
    ASSERT_TRUE(prefs.CopyToTuplet(&tuplet));
    EXPECT_EQ(GetRecordWord(record, 18), c.tupletFlags) << std::hex << c.flags;
    EXPECT_EQ(GetRecordWord(record, 8), 0xFF00 | c.tupletSecond) << std::hex << c.flags;
    EXPECT_EQ(tuplet.GetNumber(), 3) << "the tuplet's own words stay";
    EXPECT_EQ(tuplet.GetReferenceUnit(), 1024);
    for (size_t offset : {10, 12, 14, 16, 20, 22, 24, 26, 28}) EXPECT_EQ(GetRecordWord(record, offset), offset);
  }
  FCTupletPrefs prefs;
  // A null tuplet gives false.
  EXPECT_FALSE(prefs.CopyToTuplet(nullptr));
}

}  // namespace
