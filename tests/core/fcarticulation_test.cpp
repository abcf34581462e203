// Articulation definitions in both layouts, articulations and tuplets on note entries, and
// chord symbols of cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fcarticulation.h"
#include "fcarticulationdef.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcchord.h"
#include "fcfontinfo.h"
#include "fcnoteentry.h"
#include "fcstring.h"
#include "fctuplet.h"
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

constexpr uint32_t kDefTag = 0x4F044958;

// The host version a suite runs under, the definition record's size in bytes there, and the EData
// version the definition should report.
struct Layout {
  uint32_t host;
  uint32_t size;
  uint32_t version;
};

// The suite runs once with the 48-byte record and once with the 60-byte record.
const Layout kLayouts[] = {{0x10000000, 48, 0x0F000000}, {0x11000000, 60, 0x11000000}};

// The font of the definition's main or alternate symbol, by name.
void SetFont(FCArticulationDef* def, const char* name, bool alt) {
  // The FCFontInfo is local, so the call is expected to take the font's data rather than keep the
  // pointer.
  FCFontInfo font;
  font.SetName(name);
  alt ? def->SetAltSymbolFont(&font) : def->SetMainSymbolFont(&font);
}

class ArticulationDef : public HostTest, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The fonts are stored as ids 2 and 5, so the tests can check that names become those numbers.
    gHostVersion = GetParam().host;
    testhost::SetFont(2, u"Maestro");
    testhost::SetFont(5, u"Engraver");
  }
  // Host versions from 0x11000000 on use the 60-byte layout.
  bool NewLayout() const { return GetParam().host >= 0x11000000; }
};

TEST_P(ArticulationDef, FieldsLieWhereTheLayoutPutsThem) {
  const Layout& l = GetParam();
  FCArticulationDef def;
  EXPECT_EQ(def.ClassID(), 4);
  EXPECT_EQ(def.GetEDataTag(), kDefTag);
  EXPECT_EQ(def.GetEDataVersion(), l.version);
  EXPECT_EQ(def.GetLoadedSize(), l.size);
  // A new definition is all zero bytes in both layouts.
  EXPECT_EQ(BytesOf(&def), RecordBytes(l.size, 0));

  def.SetMainSymbolChar(0x61);
  def.SetAltSymbolChar(0x62);
  def.SetFlags(0x200C);
  def.SetOptions(0x05);
  def.SetMainShapeID(7);
  def.SetAltShapeID(8);
  for (int i = 0; i < 3; ++i) def.SetPlacementValue(i, static_cast<int16_t>(-1 - i));
  FCFontInfo font;
  font.SetName("Engraver");
  font.SetSize(0x118);
  font.SetEffects(0x0203);
  def.SetMainSymbolFont(&font);
  font.SetName("Maestro");
  def.SetAltSymbolFont(&font);

  RecordBytes expected(l.size, 0);
  uint8_t* r = expected.data();
  if (NewLayout()) {
    // New layout: the main character is a long at 0, followed by words for the font id (Engraver
    // is 5), effects and size. Only the low byte of each survives: 0x0203 becomes 0x03 and 0x118
    // becomes 0x18.
    SetRecordLong(r, 0, 0x61);
    SetRecordWord(r, 4, 5);
    SetRecordWord(r, 6, 0x03);
    SetRecordWord(r, 8, 0x18);
    SetRecordLong(r, 12, 0x62);
    // The alternate font is Maestro, id 2.
    SetRecordWord(r, 16, 2);
    SetRecordWord(r, 26, 0x03);
    SetRecordWord(r, 28, 0x18);
    for (int i = 0; i < 3; ++i) SetRecordWord(r, 18 + 2 * i, static_cast<uint16_t>(-1 - i));
    r[24] = 0x05;
    SetRecordWord(r, 34, 7);
    SetRecordWord(r, 36, 8);
  } else {
    // Old layout: each symbol is four bytes of character, size, font id and effects, at 0 and at
    // 12.
    r[0] = 0x61;
    r[1] = 0x18;
    r[2] = 5;
    r[3] = 0x03;
    r[12] = 0x62;
    r[13] = 0x18;
    r[14] = 2;
    r[15] = 0x03;
    for (int i = 0; i < 3; ++i) SetRecordWord(r, 16 + 2 * i, static_cast<uint16_t>(-1 - i));
    r[22] = 0x05;
    SetRecordWord(r, 32, 7);
    SetRecordWord(r, 34, 8);
  }
  // The flags word lies at 10 in both layouts.
  SetRecordWord(r, 10, 0x200C);
  EXPECT_EQ(BytesOf(&def), expected);

  EXPECT_EQ(def.GetAltShapeID(), 8);
  // Options 0x05 make the alternate symbol a shape and leave the main one a character.
  EXPECT_TRUE(def.IsAltSymbolShape());
  EXPECT_FALSE(def.IsMainSymbolShape());
  EXPECT_FALSE(def.UsesMainSymbolFirst());
  EXPECT_TRUE(def.UsesMainSymbolSecond());
  EXPECT_EQ(def.GetPlacement(), 1);
  def.SetOptions(0);
  // With options 0 the stored 8 is still in the record, but it reads as 0.
  EXPECT_EQ(def.GetAltShapeID(), 0) << "a character, not a shape";

  ASSERT_TRUE(def.SaveNew());
  FCArticulationDefs defs;
  ASSERT_EQ(defs.LoadAll(), 1);
  // A saved definition reloads byte for byte.
  EXPECT_EQ(BytesOf(defs.GetItemAt(0)), BytesOf(&def));
}

TEST_P(ArticulationDef, AFontTheHostCannotFindIsMinusOne) {
  testhost::SetFunctionPresent("FX_FontNameToNum", false);
  FCArticulationDef def;
  FCFontInfo font;
  def.SetMainSymbolFont(&font);
  // Without the name lookup the id becomes -1, which the old layout's single byte holds as 0xFF.
  EXPECT_EQ(def.GetMainSymbolFontID(), NewLayout() ? -1 : 0xFF);
}

TEST_P(ArticulationDef, MainSymbolFontInfoNamesTheFontAsTheHostDoes) {
  struct Case {
    uint32_t host;
    const char* function;
  };
  const Case cases[] = {{0x12000000, "FX_FontNumToName"}, {0x19000000, "FX_FontNumToName_UTF16"}};
  for (const Case& c : cases) {
    // Runs at the larger of the case's version and the suite's, so each case checks which lookup
    // the definition calls, exactly once.
    gHostVersion = c.host < GetParam().host ? GetParam().host : c.host;
    FCArticulationDef def;
    FCFontInfo font;
    font.SetName("Engraver");
    font.SetSize(14);
    font.SetEffects(0x0021);
    def.SetMainSymbolFont(&font);
    testhost::ClearCalls();
    std::unique_ptr<FCFontInfo> info(def.CreateMainSymbolFontInfo());
    EXPECT_STREQ(info->GetName(), "Engraver");
    EXPECT_EQ(info->GetSize(), 14);
    EXPECT_EQ(info->GetEffects(), 0x0021);
    EXPECT_EQ(testhost::CallsOf(c.function).size(), 1u) << c.function;

    // A font the host does not know gets the default name.
    font.SetName("Unknown");
    def.SetMainSymbolFont(&font);
    def.GetMainSymbolFontInfo(info.get());
    EXPECT_STREQ(info->GetName(), "Times New Roman");

    // A shape has no font: an empty name and no effects, but the stored size.
    def.SetOptions(FCArticulationDef::kMainIsShape);
    def.GetMainSymbolFontInfo(info.get());
    EXPECT_STREQ(info->GetName(), "");
    EXPECT_EQ(info->GetEffects(), 0);
    EXPECT_EQ(info->GetSize(), 14);
  }
}

TEST_P(ArticulationDef, AFontNamedByTheNewerHostIsFoundByItsName) {
  gHostVersion = NewLayout() ? 0x19000000 : GetParam().host;
  FCFontInfo font;
  font.SetName("Stale");
  // Naming by id replaces "Stale" with the host's name for font 5, so the definition stores id 5.
  font.SetNameByFontID(5);
  FCArticulationDef def;
  def.SetMainSymbolFont(&font);
  EXPECT_EQ(def.GetMainSymbolFontID(), 5);
}

TEST_P(ArticulationDef, IsIdenticalComparesWhatShowsOnThePage) {
  struct Case {
    const char* what;
    void (*change)(FCArticulationDef*);
    bool identical;      // in the short comparison
    bool identicalFull;  // in the full comparison
  };
  // Alternate-font changes are ignored by both comparisons; flag bits 4, 7, 9 and 12 and options
  // bit 0 matter only in the full one. A placement of 0x8 + 5 compares equal to none.
  const Case cases[] = {
      {"nothing", [](FCArticulationDef*) {}, true, true},
      {"alternate font", [](FCArticulationDef* d) { SetFont(d, "Maestro", true); }, true, true},
      {"main font", [](FCArticulationDef* d) { SetFont(d, "Maestro", false); }, false, false},
      {"main character", [](FCArticulationDef* d) { d->SetMainSymbolChar(0x2E); }, false, false},
      {"alternate character", [](FCArticulationDef* d) { d->SetAltSymbolChar(0x2E); }, false, false},
      {"main shape flag", [](FCArticulationDef* d) { d->SetOptions(0x02); }, false, false},
      {"placement 0x8+5 and none", [](FCArticulationDef* d) { d->SetFlags(0x000D); }, true, true},
      {"placement 0x8+2", [](FCArticulationDef* d) { d->SetFlags(0x000A); }, false, false},
      {"flags bit 8", [](FCArticulationDef* d) { d->SetFlags(0x0100); }, false, false},
      {"flags bit 13", [](FCArticulationDef* d) { d->SetFlags(0x2000); }, false, false},
      {"flags bit 5", [](FCArticulationDef* d) { d->SetFlags(0x0020); }, false, false},
      {"flags bits 4, 7, 9, 12", [](FCArticulationDef* d) { d->SetFlags(0x1290); }, true, false},
      {"options bit 0", [](FCArticulationDef* d) { d->SetOptions(0x01); }, true, false},
  };
  for (const Case& c : cases) {
    FCArticulationDef a;
    a.SetMainSymbolChar(0x3E);
    SetFont(&a, "Engraver", false);
    FCArticulationDef b;
    b.CopyDataFrom(&a);
    c.change(&b);
    EXPECT_EQ(a.IsIdentical(&b, false), c.identical) << c.what;
    EXPECT_EQ(a.IsIdentical(&b, true), c.identicalFull) << c.what;
    // Each definition is identical to itself.
    EXPECT_TRUE(b.IsIdentical(&b, true));
  }
  // Two shapes compare their shape numbers, not their characters.
  FCArticulationDef a;
  FCArticulationDef b;
  // Options 0x06 make both symbols shapes, so different characters still compare equal while a
  // different alternate shape number does not.
  a.SetOptions(0x06);
  b.SetOptions(0x06);
  a.SetMainSymbolChar(1);
  a.SetAltSymbolChar(2);
  EXPECT_TRUE(a.IsIdentical(&b, true));
  b.SetAltShapeID(4);
  EXPECT_FALSE(a.IsIdentical(&b, true));
  // A null definition is never identical.
  EXPECT_FALSE(a.IsIdentical(nullptr, false));
}

TEST_P(ArticulationDef, PlacementValuesAToHLieWhereTheLayoutPutsThem) {
  // Value, offset in the 48-byte layout, offset in the 60-byte layout.
  const struct {
    int value;
    size_t oldOffset;
    size_t offset;
  } cases[] = {
      {FCArticulationDef::kValueA, 16, 18}, {FCArticulationDef::kValueB, 18, 20}, {FCArticulationDef::kValueC, 20, 22},
      {FCArticulationDef::kValueD, 30, 32}, {FCArticulationDef::kValueE, 40, 42}, {FCArticulationDef::kValueF, 42, 44},
      {FCArticulationDef::kValueG, 44, 46}, {FCArticulationDef::kValueH, 46, 48},
  };
  for (const auto& c : cases) {
    FCArticulationDef def;
    def.SetPlacementValue(c.value, -300);
    RecordBytes expected(GetParam().size, 0);
    // Each value lies two bytes later in the 60-byte layout; A is at 16 there and at 18 here.
    SetRecordWord(expected.data(), NewLayout() ? c.offset : c.oldOffset, static_cast<uint16_t>(-300));
    EXPECT_EQ(BytesOf(&def), expected) << c.value;
    EXPECT_EQ(def.GetPlacementValue(c.value), -300) << c.value;
  }
  FCArticulationDef def;
  // kValueCount is out of range: writing it changes no byte, and reading it gives 0.
  def.SetPlacementValue(FCArticulationDef::kValueCount, 5);
  EXPECT_EQ(BytesOf(&def), RecordBytes(GetParam().size, 0));
  EXPECT_EQ(def.GetPlacementValue(FCArticulationDef::kValueCount), 0);
}

TEST_P(ArticulationDef, CharactersAboveAndBelowFollowTheAlternateFlagsAndShapes) {
  const struct {
    const char* what;
    uint16_t flags;
    uint8_t options;
    uint32_t above;
    uint32_t below;
    bool shape;
  } cases[] = {
      {"main symbol both ways", 0x0000, 0x00, 'a', 'a', false},
      {"alternate above", 0x2000, 0x00, 'b', 'a', false},
      {"alternate below", 0x4000, 0x00, 'a', 'b', false},
      {"alternate both ways", 0x6000, 0x00, 'b', 'b', false},
      {"main symbol a shape", 0x4000, 0x02, 0, 'b', true},
      {"alternate a shape, not shown", 0x0000, 0x04, 'a', 'a', false},
      {"alternate a shape, shown below", 0x4000, 0x04, 'a', 0, true},
  };
  for (const auto& c : cases) {
    FCArticulationDef def;
    def.SetMainSymbolChar('a');
    def.SetAltSymbolChar('b');
    def.SetFlags(c.flags);
    def.SetOptions(c.options);
    EXPECT_EQ(def.GetCharAbove(), c.above) << c.what;
    EXPECT_EQ(def.GetCharBelow(), c.below) << c.what;
    EXPECT_EQ(def.UsesShapeSymbol(), c.shape) << c.what;
  }
}

TEST_P(ArticulationDef, SettingACharacterWritesTheFieldItsFlagChooses) {
  // The 48-byte layout keeps a character in the low byte of a word: the high byte stays.
  const struct {
    uint16_t flags;
    uint32_t mainChar;  // after SetCharAbove(248) and SetCharBelow(60)
    uint32_t altChar;
  } cases[] = {{0x0000, 60, 0x01}, {0x4000, 248, 60}, {0x2000, 60, 248}, {0x6000, 0x01, 60}};
  for (const auto& c : cases) {
    FCArticulationDef def;
    def.SetMainSymbolChar(0x01);
    def.SetAltSymbolChar(0x01);
    uint8_t* r = static_cast<uint8_t*>(def.GetDataPtr());
    // In the old layout, bytes 1 and 13 are the size bytes; they are set beforehand so that a
    // character write that spills into them would show.
    if (!NewLayout()) r[1] = r[13] = 0x18;
    def.SetFlags(c.flags);
    def.SetCharAbove(248);
    def.SetCharBelow(60);
    EXPECT_EQ(def.GetMainSymbolChar(), c.mainChar) << c.flags;
    EXPECT_EQ(def.GetAltSymbolChar(), c.altChar) << c.flags;
    if (!NewLayout()) {
      EXPECT_EQ(r[1], 0x18) << "main size kept";
      EXPECT_EQ(r[13], 0x18) << "alternate size kept";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ArticulationDef, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return "Host" + std::to_string(info.param.size); });

class ArticulationFonts : public HostTest {};

// From 0x19000000 the host names fonts in UTF-16; two names with the same low bytes differ.
TEST_F(ArticulationFonts, FontsCompareByTheNamesOfTheRunningHost) {
  // Fonts 6 and 7 differ only in the high byte of their last unit; kept to low bytes only, their
  // names would be the same.
  testhost::SetFont(2, u"Maestro");
  testhost::SetFont(6, u"Maestro \u0101");
  testhost::SetFont(7, u"Maestro \u0201");  // the same low bytes
  FCArticulationDef a;
  FCArticulationDef b;
  // Word 4 is where the new layout keeps the main font id.
  SetRecordWord(testrecords::DataOf(&a), 4, 6);
  SetRecordWord(testrecords::DataOf(&b), 4, 7);
  EXPECT_FALSE(a.IsIdentical(&b, false));
  SetRecordWord(testrecords::DataOf(&b), 4, 6);
  EXPECT_TRUE(a.IsIdentical(&b, false));
  SetRecordWord(testrecords::DataOf(&b), 4, 2);
  // Font 2, plain "Maestro", is a different name from font 6.
  EXPECT_FALSE(a.IsIdentical(&b, false)) << "Maestro";
}

// A note entry with a record and no frame.
class EntryDetails : public HostTest {
 protected:
  FCNoteEntry* Entry(uint32_t number) {
    // A zeroed 146-byte entry record whose first long is the entry number. The fixture owns it, so
    // the entry's data lasts as long as the test.
    records.emplace_back(146, 0);
    SetRecordLong(records.back().data(), 0, number);
    entries.emplace_back(new FCNoteEntry(records.back().data(), nullptr, nullptr));
    return entries.back().get();
  }
  // The entry flags are the long at offset 8.
  static uint32_t Flags(FCNoteEntry* entry) { return GetRecordLong(entry->GetEntryRecord(), 8); }

  std::vector<std::vector<uint8_t>> records{};
  std::vector<std::unique_ptr<FCNoteEntry>> entries;

  void SetUp() override {
    HostTest::SetUp();
    records.reserve(8);
  }
};

TEST_F(EntryDetails, ArticulationsAreIncidentsOfTheirEntryAndFlagIt) {
  FCNoteEntry* entry = Entry(40);
  for (uint16_t def : {3, 5}) {
    FCArticulation articulation;
    articulation.SetDefinitionNumber(def);
    articulation.SetOffset(1, -24);
    articulation.SetNoteEntry(entry);
    ASSERT_TRUE(articulation.SaveNew());
    // The articulations are numbered 0 and 1 in the order they are saved.
    EXPECT_EQ(articulation.GetIncident(), def == 3 ? 0 : 1);
  }
  EXPECT_EQ(Flags(entry), FCArticulation::kEntryFlag);
  RecordBytes expected(12, 0);
  SetRecordWord(expected.data(), 0, 5);
  // The stored record holds the definition number at 0 and the offset (-24) at 6.
  SetRecordWord(expected.data(), 6, static_cast<uint16_t>(-24));
  EXPECT_EQ(testhost::GetRecord(Tag("edIM"), {40, 1}), expected);

  FCArticulations articulations(entry);
  ASSERT_EQ(articulations.LoadAll(), 2);
  EXPECT_EQ(articulations.GetItemAt(1)->GetDefinitionNumber(), 5);
  EXPECT_EQ(articulations.GetItemAt(1)->GetNoteEntry(), entry);
  EXPECT_EQ(articulations.GetItemAt(0)->GetLoadedSize(), 12u);

  FCArticulation unbound;
  // An articulation with no entry cannot be saved.
  EXPECT_FALSE(unbound.SaveNew()) << "no entry";
  unbound.SetEntryFlag(entry, false);
  EXPECT_EQ(Flags(entry), 0u);
}

// Articulations of definitions defs on the entry, as incidents 0, 1, ...
void PutArticulations(uint32_t entry, const std::vector<uint16_t>& defs) {
  // Written straight to the store, so no entry flag is set; an ASSERT failure here ends only this
  // helper.
  for (size_t i = 0; i < defs.size(); ++i) {
    RecordBytes record(12, 0);
    SetRecordWord(record.data(), 0, defs[i]);
    ASSERT_TRUE(testhost::PutRecord(Tag("edIM"), {entry, static_cast<int64_t>(i)}, record));
  }
}

std::vector<uint16_t> DefinitionsOn(uint32_t entry) {
  std::vector<uint16_t> defs;
  for (const testhost::RecordKey& key : testhost::RecordKeys(Tag("edIM"))) {
    // The definition numbers of the entry's articulations, in key order.
    if (key[0] == entry) defs.push_back(GetRecordWord(StoredRecord(Tag("edIM"), key).data(), 0));
  }
  return defs;
}

TEST_F(EntryDetails, CopiedArticulationsFollowTheEntrysOwnWithoutAGap) {
  FCNoteEntry* target = Entry(50);
  FCNoteEntry* source = Entry(60);
  PutArticulations(50, {3});
  PutArticulations(60, {3, 5, 7});
  // Definition 3 is already on the target, so only 5 and 7 are copied, as incidents 1 and 2.
  EXPECT_EQ(target->CopyArticulationsFrom(source), 2);
  EXPECT_EQ(testhost::RecordKeys(Tag("edIM")),
            (std::vector<testhost::RecordKey>{{50, 0}, {50, 1}, {50, 2}, {60, 0}, {60, 1}, {60, 2}}));
  EXPECT_EQ(DefinitionsOn(50), (std::vector<uint16_t>{3, 5, 7}));
  EXPECT_EQ(Flags(target), FCArticulation::kEntryFlag);
  // The source was never flagged, because PutArticulations writes only records.
  EXPECT_EQ(Flags(source), 0u);

  // The source's own list serves when it has one, and stays the source's.
  FCNoteEntry* other = Entry(70);
  // After the first item is deleted, the list holds 5 and 7; its items stay bound to entry 60, and
  // the last keeps incident 2.
  auto* own = new FCArticulations(source);
  source->SetArticulations(own);
  ASSERT_EQ(own->LoadAll(), 3);
  own->DeleteItemAt(0);
  EXPECT_EQ(other->CopyArticulationsFrom(source), 2);
  EXPECT_EQ(DefinitionsOn(70), (std::vector<uint16_t>{5, 7}));
  EXPECT_EQ(own->GetItemAt(0)->GetNoteEntry(), source);
  EXPECT_EQ(own->GetItemAt(0)->GetEntryNumber(), 60u);
  EXPECT_EQ(own->GetItemAt(1)->GetIncident(), 2);
}

TEST_F(EntryDetails, NothingCopiedLeavesTheFlagAlone) {
  FCNoteEntry* target = Entry(50);
  FCNoteEntry* source = Entry(60);
  PutArticulations(50, {4});
  PutArticulations(60, {4});
  EXPECT_EQ(target->CopyArticulationsFrom(source), 0) << "the source's only articulation is there already";
  EXPECT_EQ(Flags(target), 0u);

  FCNoteEntry* unnumbered = Entry(0);
  // An entry numbered 0 receives nothing.
  EXPECT_EQ(unnumbered->CopyArticulationsFrom(source), 0);
  EXPECT_TRUE(DefinitionsOn(0).empty());

  // A copy the host refuses is neither counted nor flagged.
  PutArticulations(61, {9});
  // Refusing every articulation create makes the copy of definition 9 fail.
  testhost::RefuseRecordCall(testhost::RecordCall::kCreate, Tag("edIM"));
  EXPECT_EQ(target->CopyArticulationsFrom(Entry(61)), 0);
  EXPECT_EQ(Flags(target), 0u);
  EXPECT_EQ(target->CopyArticulationsFrom(nullptr), 0);
}

TEST_F(EntryDetails, ATupletFlagsItsEntry) {
  FCNoteEntry* entry = Entry(41);
  FCTuplet tuplet;
  EXPECT_EQ(tuplet.ClassID(), 113);
  EXPECT_EQ(tuplet.GetLoadedSize(), 30u);
  // A ratio of 3 notes of unit 512 against 1 of unit 1024.
  tuplet.SetRatio(3, 512, 1, 1024);
  tuplet.SetNoteEntry(entry);
  ASSERT_TRUE(tuplet.SaveNew());
  EXPECT_EQ(Flags(entry), FCTuplet::kEntryFlag);
  FCTuplet loaded;
  loaded.SetNoteEntry(entry);
  ASSERT_TRUE(loaded.LoadFirst());
  EXPECT_EQ(loaded.GetNumber(), 3);
  EXPECT_EQ(loaded.GetUnit(), 512);
  EXPECT_EQ(loaded.GetReferenceNumber(), 1);
  EXPECT_EQ(loaded.GetReferenceUnit(), 1024);
  // The tuplet is stored as a 30-byte record under the entry's number and incident 0.
  EXPECT_EQ(StoredRecord(0x45035450, {41, 0}).size(), 30u);
}

class Chords : public HostTest {};

TEST_F(Chords, ChordsOfACellAreCopiesThatAreNotBound) {
  FCChord chord;
  EXPECT_EQ(chord.ClassID(), 14);
  EXPECT_EQ(chord.GetEDataVersion(), 0x0F000000u);
  EXPECT_FALSE(chord.SaveNew()) << "no cell";
  FCCell cell(4, 2);
  for (int32_t position : {0, 2048}) {
    chord.SetCell(&cell);
    chord.SetMeasurePos(position);
    chord.SetFlags(0x0040);
    ASSERT_TRUE(chord.SaveNew());
  }
  // FCCell(4, 2) is measure 4, staff 2; chord keys run staff, measure, incident.
  EXPECT_EQ(testhost::RecordKeys(Tag("SDCh")), (std::vector<testhost::RecordKey>{{2, 4, 0}, {2, 4, 1}}));
  // A chord in measure 5 of the same staff, which the load of cell (4, 2) must leave out.
  ASSERT_TRUE(testhost::PutRecord(Tag("SDCh"), {2, 5, 0}, RecordBytes(30, 0)));

  FCChords chords;
  ASSERT_EQ(chords.LoadAllInCell(&cell), 2);
  EXPECT_EQ(chords.GetItemAt(1)->GetMeasurePos(), 2048);
  EXPECT_EQ(chords.GetItemAt(1)->GetFlags(), 0x0040);
  // Loaded chords hold no cell, even though one was passed in.
  EXPECT_EQ(chords.GetItemAt(0)->GetCell(), nullptr);
  EXPECT_EQ(chords.LoadAllInCell(nullptr), 0);
}

TEST_F(Chords, ACreatedChordMarksItsMeasureOnce) {
  gHostVersion = 0x12000000;
  scorebuilder::PutMeasures(2);
  FCCell cell(2, 1);
  FCChord chord;
  chord.SetCell(&cell);
  ASSERT_TRUE(chord.SaveNew());
  // The first chord in measure 2 sets bit 0x0008 of word 20 in that measure's record.
  EXPECT_EQ(GetRecordWord(StoredRecord(Tag("SOMS"), {2}).data(), 20), 0x0008);
  testhost::ClearCalls();
  ASSERT_TRUE(chord.SaveNew());
  EXPECT_TRUE(testhost::CallsOf("FX_SaveEData").empty()) << "the flag is set already";

  FCCell measureZero(0, 1);
  chord.SetCell(&measureZero);
  EXPECT_TRUE(chord.SaveNew()) << "the chord is made; no measure is marked";
  EXPECT_TRUE(testhost::CallsOf("FX_SaveEData").empty());

  // A mark the host refuses fails the chord, which goes again.
  scorebuilder::PutMeasures(3);
  FCCell third(3, 1);
  chord.SetCell(&third);
  testhost::RefuseRecordCall(testhost::RecordCall::kSave, Tag("SOMS"));
  // When the host refuses to save the measure, the chord fails and leaves no record of its own.
  EXPECT_FALSE(chord.SaveNew());
  EXPECT_EQ(testhost::RecordKeys(Tag("SDCh"), 1).size(), 3u) << "the chords of measures 2 and 0 alone";
}

TEST_F(Chords, LoadAllWalksMeasuresThenStaves) {
  FCChords chords;
  EXPECT_EQ(chords.LoadAll(), 0) << "an empty document";
  scorebuilder::PutMeasures(2);
  scorebuilder::PutStaffList({3, 1});
  const int64_t cells[][3] = {{3, 2, 0}, {1, 2, 0}, {1, 1, 0}, {1, 1, 1}, {3, 1, 0}};
  for (size_t i = 0; i < 5; ++i) {
    RecordBytes record(30, 0);
    // Each chord's long at 20 holds its index i, so the positions read back show the order of the
    // walk.
    SetRecordLong(record.data(), 20, static_cast<uint32_t>(i));
    ASSERT_TRUE(testhost::PutRecord(Tag("SDCh"), {cells[i][0], cells[i][1], cells[i][2]}, record));
  }
  ASSERT_EQ(chords.LoadAll(), 5);
  // Measure 1: staff 1 (two chords), staff 3; measure 2: staff 1, staff 3.
  const int32_t order[] = {2, 3, 4, 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(chords.GetItemAt(i)->GetMeasurePos(), order[i]) << i;
}

}  // namespace
