// Percussion staves and layouts, instruments from a staff's playback record, clef
// definitions, and the names and lookups of percussion note types.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "fcclefdef.h"
#include "fcinstrumentdef.h"
#include "fcpercussionmap.h"
#include "fcpercussionnotetype.h"
#include "fcpercussionstaff.h"
#include "fcstaff.h"
#include "hostfixture.h"
#include "settingsfolder.h"
#include "testhost/percussion.h"
#include "testhost/records.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;

// Records under this number hold a staff's playback data: a 48-byte record whose layer blocks are
// read by CreateForStaffLayer and FCInstrumentPlaybackData. They are put by playback item, as
// items 4 and 2 below.
constexpr uint32_t kPlaybackTag = 0x4F04504C;

// A record of size bytes with the 16-bit words given as (offset, value).
RecordBytes RecordWith(size_t size, std::initializer_list<std::pair<size_t, uint16_t>> words) {
  // Starts zero-filled, so every word not listed in the pairs reads back as 0.
  RecordBytes bytes(size, 0);
  for (const auto& [offset, value] : words) SetRecordWord(bytes.data(), offset, value);
  return bytes;
}

// Fixture whose helpers write staff and layout-note records straight into the test host, then load
// a staff back through FCStaff.
class Percussion : public HostTest {
 protected:
  // Staff id with its playback record number and its percussion record's tag letters and item.
  static void PutStaff(uint16_t id, uint16_t playback, uint16_t tagLetters, uint16_t percussion) {
    // The tests rely on these offsets in the 136-byte staff record: playback item at byte 84,
    // percussion tag letters at 90, percussion item at 92.
    const RecordBytes record = RecordWith(136, {{84, playback}, {90, tagLetters}, {92, percussion}});
    // ASSERT inside a void helper only returns from the helper, so a failed put does not stop the
    // calling test; its later expectations fail instead.
    ASSERT_TRUE(testhost::PutRecord(Tag("SOIS"), {id}, record));
  }
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. A
  // failed load still hands back the unloaded staff, which CreateForStaff answers with nullptr.
  static std::unique_ptr<FCStaff> LoadStaff(uint16_t id) {
    auto staff = std::make_unique<FCStaff>();
    EXPECT_TRUE(staff->LoadItem(id));
    return staff;
  }
  // Layout notes are keyed by layout id and incident; each 20-byte record holds the note type at
  // byte 0 and the staff position at byte 2.
  static void PutLayoutNote(uint16_t layout, int16_t incident, uint16_t type, uint16_t position) {
    ASSERT_TRUE(testhost::PutRecord(Tag("SODi"), {layout, incident}, RecordWith(20, {{0, type}, {2, position}})));
  }
};

TEST_F(Percussion, AStaffFindsItsPercussionRecordAndLayout) {
  PutStaff(1, 0, 0x4453, 7);  // 'otDS' 7
  PutStaff(2, 0, 0x5850, 7);  // 'otXP' 7: the tag comes from the staff
  // Word 0 of a percussion record is its layout id: otDS item 7 names layout 3 and otXP item 7
  // names layout 4, which is why the second staff reports 4.
  ASSERT_TRUE(testhost::PutRecord(Tag("otDS"), {7, 0}, RecordWith(12, {{0, 3}, {10, 0xABCD}})));
  ASSERT_TRUE(testhost::PutRecord(Tag("otXP"), {7, 0}, RecordWith(12, {{0, 4}})));
  PutLayoutNote(3, 0, 0x1023, 5);
  // Position -2 is stored as its 16-bit two's complement and read back signed.
  PutLayoutNote(3, 1, 0x0024, static_cast<uint16_t>(-2));

  std::unique_ptr<FCPercussionStaff> staff(FCPercussionStaff::CreateForStaff(LoadStaff(1).get()));
  ASSERT_NE(staff, nullptr);
  EXPECT_EQ(staff->ClassID(), 65);
  EXPECT_EQ(staff->GetEDataTag(), Tag("otDS"));
  EXPECT_EQ(staff->GetItemNo(), 7);
  EXPECT_EQ(staff->GetLayoutID(), 3);
  std::unique_ptr<FCPercussionStaff> other(FCPercussionStaff::CreateForStaff(LoadStaff(2).get()));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetLayoutID(), 4);

  // Loads every note of the staff's layout id, here both incidents of layout 3.
  std::unique_ptr<FCPercussionLayoutNotes> notes(staff->CreateLayoutNotes());
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->GetLayoutID(), 3);
  ASSERT_EQ(notes->GetCount(), 2);
  EXPECT_EQ(notes->GetItemAt(1)->GetStaffPosition(), -2);
  // Only the stored type is cut to its low 12 bits.
  EXPECT_EQ(notes->FindByNoteType(0x023), notes->GetItemAt(0));
  // Worked: the stored 0x1023 compares as 0x023, so the query 0x023 matches and 0x1023 itself does
  // not.
  EXPECT_EQ(notes->FindByNoteType(0x1023), nullptr);
  EXPECT_EQ(notes->FindByNoteType(0x024), notes->GetItemAt(1));
  EXPECT_EQ(notes->FindByNoteType(0x025), nullptr);

  // Older hosts keep layout notes in the 12-byte layout under their own tag.
  gHostVersion = 0x10000000;
  // Same word positions as the newer record, with the note type at byte 0 and the position at byte
  // 2.
  ASSERT_TRUE(testhost::PutRecord(0x4F024469, {3, 0}, RecordWith(12, {{0, 0x0031}, {2, 9}})));
  FCPercussionLayoutNotes older;
  // Returns how many notes were loaded for the layout, here one.
  ASSERT_EQ(older.LoadAllForItem(3), 1);
  EXPECT_EQ(older.GetItemAt(0)->GetNoteType(), 0x0031);
  EXPECT_EQ(older.GetItemAt(0)->GetStaffPosition(), 9);
}

TEST_F(Percussion, StavesWithoutPercussionDataGiveNothing) {
  PutStaff(1, 0, 0, 7);
  PutStaff(2, 0, 0x4453, 0);
  PutStaff(3, 0, 0x4453, 8);  // names a record that is not there
  PutStaff(4, 0, 0x4453, 9);
  // Item 9 exists with every word 0, so staff 4 gets a percussion staff with layout id 0. That id
  // yields no notes and no lookup entry, unlike layout 6 in the next test, which has no notes yet
  // is kept.
  ASSERT_TRUE(testhost::PutRecord(Tag("otDS"), {9, 0}, RecordWith(12, {})));
  // Covers no tag letters, item 0, and an item whose record is absent.
  for (uint16_t id : {1, 2, 3}) EXPECT_EQ(FCPercussionStaff::CreateForStaff(LoadStaff(id).get()), nullptr) << id;
  EXPECT_EQ(FCPercussionStaff::CreateForStaff(nullptr), nullptr);
  FCStaff unloaded;
  EXPECT_EQ(FCPercussionStaff::CreateForStaff(&unloaded), nullptr);
  std::unique_ptr<FCPercussionStaff> noLayout(FCPercussionStaff::CreateForStaff(LoadStaff(4).get()));
  ASSERT_NE(noLayout, nullptr);
  EXPECT_EQ(noLayout->CreateLayoutNotes(), nullptr);
  FCPercussionLayoutNotesLookup lookup;
  EXPECT_EQ(lookup.GetForPercussionStaff(noLayout.get()), nullptr);
  EXPECT_EQ(lookup.GetForPercussionStaff(nullptr), nullptr);
  // Failed requests leave nothing cached.
  EXPECT_EQ(lookup.GetCount(), 0);
}

TEST_F(Percussion, TheLayoutLookupLoadsEachLayoutOnce) {
  PutLayoutNote(3, 0, 0x023, 5);
  // Two staves share layout 3; the third names layout 6, for which no notes were put.
  FCPercussionStaff first, second, empty;
  first.SetLayoutID(3);
  second.SetLayoutID(3);
  empty.SetLayoutID(6);
  FCPercussionLayoutNotesLookup lookup;
  FCPercussionLayoutNotes* notes = lookup.GetForPercussionStaff(&first);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->GetCount(), 1);
  // Cleared here so that only host reads made by the second request are counted.
  testhost::ClearCalls();
  EXPECT_EQ(lookup.GetForPercussionStaff(&second), notes);
  EXPECT_TRUE(testhost::CallsOf("FX_LoadEData").empty()) << "a layout already read is not read again";
  FCPercussionLayoutNotes* none = lookup.GetForPercussionStaff(&empty);
  ASSERT_NE(none, nullptr) << "a layout without notes is kept too";
  EXPECT_EQ(none->GetCount(), 0);
  EXPECT_EQ(lookup.GetForPercussionStaff(&empty), none);
  // One entry per distinct layout id, 3 and 6, however many staves ask.
  EXPECT_EQ(lookup.GetCount(), 2);
}

TEST_F(Percussion, TheInstrumentOfAStaffLayer) {
  PutStaff(1, 4, 0, 0);
  PutStaff(2, 5, 0, 0);  // no playback record
  // Layer blocks from offset 16, 8 bytes each, word 0 the instrument - 1: layer 1 plays
  // instrument 1, layer 2 instrument 3, layer 3 instrument 9 (not there), layer 4 instrument
  // 0xFFFF + 1, which is 0 as a 16-bit number (none).
  ASSERT_TRUE(testhost::PutRecord(kPlaybackTag, {4}, RecordWith(48, {{24, 2}, {32, 8}, {40, 0xFFFF}})));
  // Byte 6 of an instrument definition is its percussion map id: 40 for instrument 1 and 41 for
  // instrument 3. Instrument 9 has no record, so layer 3 gets nullptr.
  ASSERT_TRUE(testhost::PutRecord(Tag("otOC"), {1, 0}, RecordWith(12, {{6, 40}})));
  ASSERT_TRUE(testhost::PutRecord(Tag("otOC"), {3, 0}, RecordWith(12, {{6, 41}})));
  const auto staff = LoadStaff(1);

  struct Case {
    int layer;
    int instrument;  // 0: none
    uint16_t map;
  };
  // Each row is layer, instrument item and map id.
  const Case cases[] = {{1, 1, 40}, {2, 3, 41}, {3, 0, 0}, {4, 0, 0}};
  for (const Case& c : cases) {
    std::unique_ptr<FCInstrumentDef> def(FCInstrumentDef::CreateForStaffLayer(staff.get(), c.layer));
    if (c.instrument == 0) {
      EXPECT_EQ(def, nullptr) << c.layer;
      continue;
    }
    ASSERT_NE(def, nullptr) << c.layer;
    EXPECT_EQ(def->GetItemNo(), c.instrument);
    EXPECT_EQ(def->GetPercussionMapID(), c.map);
  }
  // args[0] of a load call is the tag of the record asked for.
  ASSERT_EQ(testhost::CallsOf("FX_LoadEData").back().args[0], Tag("otOC"));

  testhost::ClearCalls();
  for (int layer : {0, 5, -1}) EXPECT_EQ(FCInstrumentDef::CreateForStaffLayer(staff.get(), layer), nullptr);
  EXPECT_TRUE(testhost::CallsOf("FX_LoadEData").empty()) << "a layer outside 1 to 4 asks the host nothing";
  // Staff 2's playback record 5 was never put, so even a valid layer gives nullptr.
  EXPECT_EQ(FCInstrumentDef::CreateForStaffLayer(LoadStaff(2).get(), 1), nullptr);
  EXPECT_EQ(FCInstrumentDef::CreateForStaffLayer(nullptr, 1), nullptr);
}

TEST_F(Percussion, PlaybackLayerViewsBelongToTheirRecord) {
  FCInstrumentPlaybackData playback;
  // Layers are numbered 1 to 4, so 0 and 5 give no view.
  EXPECT_EQ(playback.GetLayerData(0), nullptr);
  EXPECT_EQ(playback.GetLayerData(5), nullptr);
  FCLayerPlaybackData* layer3 = playback.GetLayerData(3);
  ASSERT_NE(layer3, nullptr);
  // Each layer's view is made once and returned again on later calls, so the pointer stays the
  // same for the object's life.
  EXPECT_EQ(playback.GetLayerData(3), layer3);
  layer3->SetInstrumentIndex(6);
  // Layer 3's block starts at 16 + 2 × 8 = 32, so the 6 there is its instrument index.
  ASSERT_TRUE(testhost::PutRecord(kPlaybackTag, {2}, RecordWith(48, {{32, 6}})));
  FCInstrumentPlaybackData loaded;
  ASSERT_TRUE(loaded.LoadItem(2));
  EXPECT_EQ(loaded.GetLayerData(3)->GetInstrumentIndex(), 6);

  FCInstrumentPlaybackData copy;
  // The view is taken before the copy and still reads the copied data afterwards, so CopyDataFrom
  // replaces the record's contents, not the views.
  FCLayerPlaybackData* copyView = copy.GetLayerData(3);
  copy.CopyDataFrom(&loaded);
  EXPECT_EQ(copyView->GetInstrumentIndex(), 6) << "the view reads the copy's own record";
  // Changing the source after the copy leaves the copy at 6; the two objects hold separate data.
  loaded.GetLayerData(3)->SetInstrumentIndex(1);
  EXPECT_EQ(copyView->GetInstrumentIndex(), 6);
}

TEST_F(Percussion, ClefDefinitionsAreVisitedByIndexUntilOneFails) {
  for (uint16_t index : {0, 1, 2}) {
    // Index i stores position -2i, giving 0, -2, -4. Index 3 is left out, so the walk stops there
    // and index 4 is never reached.
    ASSERT_TRUE(testhost::PutRecord(Tag("gbcf"), {index}, RecordWith(20, {{0, static_cast<uint16_t>(-index * 2)}})));
  }
  ASSERT_TRUE(testhost::PutRecord(Tag("gbcf"), {4}, RecordWith(20, {})));
  FCClefDef clef;
  EXPECT_STREQ(clef.ClassName(), "FCClefDef");
  EXPECT_EQ(clef.ClassID(), 18);
  std::vector<int> positions;
  // LoadNext moves to the next index and loads it; the loop ends at the first load that fails.
  for (bool loaded = clef.LoadFirst(); loaded; loaded = clef.LoadNext()) positions.push_back(clef.GetClefPosition());
  EXPECT_EQ(positions, (std::vector<int>{0, -2, -4}));
  EXPECT_EQ(clef.GetIndex(), 3) << "the failed load leaves the index advanced";
  // Every load made during the walk passed the host version 0x11000000.
  for (const auto& call : testhost::CallsOf("FX_LoadEData")) EXPECT_EQ(call.version, 0x11000000u);

  // Older hosts: the 18-byte layout.
  gHostVersion = 0x10000000;
  // An 18-byte record at index 1; with the older host version, loads pass 0x0F000000 instead, as
  // checked below.
  ASSERT_TRUE(testhost::PutRecord(Tag("gbcf"), {1}, RecordWith(18, {{0, 7}})));
  testhost::ClearCalls();
  FCClefDef older;
  ASSERT_TRUE(older.LoadIndex(1));
  EXPECT_EQ(older.GetClefPosition(), 7);
  EXPECT_EQ(older.GetLoadedSize(), 18u);
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData")[0].version, 0x0F000000u);
  // Clone returns the base type; the copy keeps the loaded position 7.
  std::unique_ptr<__FCBaseData> copy(older.Clone());
  EXPECT_EQ(static_cast<FCClefDef*>(copy.get())->GetClefPosition(), 7);
}

// The caller owns the result; the collections below take the raw pointer after release.
std::unique_ptr<FCPercussionNoteType> NoteType(int32_t id, int32_t secondID, const char* name) {
  auto type = std::make_unique<FCPercussionNoteType>();
  type->SetID(id);
  type->SetSecondID(secondID);
  const FCString text(name);
  type->SetName(&text);
  return type;
}

TEST(PercussionNoteType, DisplayNames) {
  struct Case {
    const char* name;
    int copy;
    const char* shown;
  };
  // Worked rules: %g is removed. For copies above 1, every %d becomes " (n)", or " n" is appended
  // if there is no %d. For copies 0 and 1, %d is simply dropped.
  const Case cases[] = {
      {"Snare", 1, "Snare"},
      {"Snare", 2, "Snare 2"},
      {"Snare", 0, "Snare"},
      {"Snare %d", 1, "Snare "},
      {"Snare %d", 3, "Snare  (3)"},
      {"Tom%d", 2, "Tom (2)"},
      {"%gHi-Hat%g", 2, "Hi-Hat 2"},
      {"%gHi-Hat %d%g", 2, "Hi-Hat  (2)"},
      {"%d and %d", 4, " (4) and  (4)"},
      {"", 2, " 2"},
  };
  for (const Case& c : cases) {
    // Starting from "old" shows that GetDisplayName replaces the contents rather than appending.
    FCString shown("old");
    NoteType(1, 0, c.name)->GetDisplayName(&shown, c.copy);
    EXPECT_STREQ(shown.GetCStr(), c.shown) << c.name << " copy " << c.copy;
  }
}

TEST(PercussionNoteType, FindsTheTypeOfANoteTypeIDInTheCurrentList) {
  // Clears any list another test published, so the first lookup has nothing to search.
  SetCurrentPercussionNoteTypes(nullptr);
  EXPECT_EQ(FindPercussionNoteType(12), nullptr) << "no list published";
  FCPercussionNoteTypes types;
  types.Add(NoteType(12, 0, "Snare").release());
  types.Add(NoteType(40, 12, "Rim").release());
  types.Add(NoteType(50, 60, "Tom").release());
  types.Add(NoteType(60, 0, "Ride").release());
  SetCurrentPercussionNoteTypes(&types);
  struct Case {
    uint16_t id;
    int found;  // index; -1 for none
  };
  // Worked: only the low 12 bits of the id are compared, so 0x1000 + 12 gives 12. Every first id
  // is tried before any second id, and 0 matches nothing.
  const Case cases[] = {
      {12, 0},       // first id
      {0x1000 + 12, 0},  // a second copy of the type
      {0xF000 + 40, 1},
      {60, 3},       // the first id wins over an earlier second id
      {0x2000 + 60, 3},
      {0, -1},       // no type, although second ids of 0 (none) are listed
      {0x1000, -1},
      {13, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindPercussionNoteType(c.id), c.found < 0 ? nullptr : types.GetItemAt(c.found)) << std::hex << c.id;
  }
  auto secondOnly = std::make_unique<FCPercussionNoteTypes>();
  secondOnly->Add(NoteType(70, 12, "Side stick").release());
  SetCurrentPercussionNoteTypes(secondOnly.get());
  EXPECT_EQ(FindPercussionNoteType(0x1000 + 12), secondOnly->GetItemAt(0)) << "else by the second id";
  // Deleting the published list unpublishes it, so later lookups find nothing.
  secondOnly.reset();
  EXPECT_EQ(FindPercussionNoteType(12), nullptr) << "a deleted list is no longer searched";
}

}  // namespace

namespace {

// A percussion staff as a document gives it, followed from the staff to its layout and from a
// layer to its instrument's map.
TEST_F(Percussion, FromADocumentsStaffToLayoutAndMap) {
  // Staff 1 sets bytes 84, 90 and 92 as PutStaff does. The tenth word (byte 18) of playback record
  // 4 is 1, so layer 1 plays instrument 2, whose word 3 names map 9.
  const std::string document = R"(measure 1 time 4/4 key C
staff 1 +84=4 +90=0x4453 +92=7 +10=0x2000
record otDS 7,0 = 3 0 0 0 0 0
record SODi 3,0 = 0x1023 5 0 0 0 0 0 0 0 0
record SODi 3,1 = 31 -3 0 0 0 0 0 0 0 0
record 0x4F04504C 4 = 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
record otOC 2,0 = 0 0 0 9 0 0
record gbcf 0 = -4 0 0 0 0 0 0 0 0 0
)";
  ASSERT_TRUE(DocumentLoads(document));
  // Reading and writing back must give the same text, so the record lines above survive a round
  // trip.
  EXPECT_TRUE(DocumentIs(document)) << "the document writes back what it read";
  FCClefDef clef;
  ASSERT_TRUE(clef.LoadFirst());
  EXPECT_EQ(clef.GetClefPosition(), -4);
  // Note type 4131 in the file is 0x1023, the same value as the layout's first stored type.
  settingsfolder::Write(u"kit.xml", R"(<FinaleNameDocument><MasterDeviceNames><NoteNameList Name="Kit">
<Note Number="38" PercNoteType="4131" Name="Snare"/></NoteNameList></MasterDeviceNames></FinaleNameDocument>)");
  // Ties map 9 to that file and list name, so the map lookup takes its notes from the file.
  testhost::SetPercussionMap(9, u"kit.xml", "Kit");

  const auto staff = LoadStaff(1);
  EXPECT_TRUE(*staff->GetNotationFlagsPtr() & 0x2000);
  std::unique_ptr<FCPercussionStaff> percussion(FCPercussionStaff::CreateForStaff(staff.get()));
  ASSERT_NE(percussion, nullptr);
  FCPercussionLayoutNotesLookup layouts;
  FCPercussionLayoutNotes* layout = layouts.GetForPercussionStaff(percussion.get());
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->GetCount(), 2);
  // 31 is below 0x1000, so masking leaves it unchanged and it matches directly.
  EXPECT_EQ(layout->FindByNoteType(31)->GetStaffPosition(), -3);

  std::unique_ptr<FCInstrumentDef> def(FCInstrumentDef::CreateForStaffLayer(staff.get(), 1));
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->GetItemNo(), 2);
  FCPercussionMapNotesLookup maps;
  // Found through the definition's percussion map id, 9.
  FCPercussionMapNotes* map = maps.GetForInstrument(def.get());
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->GetCount(), 1);
  // The map compares whole ids; the layout only the low 12 bits of what it stores.
  EXPECT_EQ(map->GetItemAt(0)->GetNoteType(), 0x1023);
  // Worked: 0x1023 & 0x0FFF = 0x023, which matches the layout note of incident 0.
  EXPECT_EQ(layout->FindByNoteType(static_cast<uint16_t>(map->GetItemAt(0)->GetNoteType() & 0x0FFF)),
            layout->GetItemAt(0));
}

}  // namespace
