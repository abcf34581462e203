// Stem and beam modifiers of whole entries: tags, flags, what a new one may save, and the beam
// modifier's tag by stem direction, its document default, its save fix-up and beam number.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "documents.h"
#include "fcbeamstemmods.h"
#include "fcbytes.h"
#include "fcnoteentrylayer.h"
#include "hostfixture.h"
#include "optionrecords.h"
#include "testhost/entries.h"
#include "testhost/records.h"
#include "testrecords.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;
using testrecords::BytesOf;

// Eight eighths give the cell enough entries for every test: the first test uses a separate pair
// of entries for each of its four cases, and the beam tests use entries 0 to 3.
constexpr char kBeamed[] = R"(
measure 1 time 4/4 key C
staff 1
  m1: e C4  e D4  e E4  e F4  e G4  e A4  e B4  e C5
)";

// Each test starts from kBeamed with the cell's entries already loaded; a failed document or cell
// load stops the test in SetUp.
class EntryMods : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(kBeamed));
    ASSERT_TRUE(cell->Load());
  }
  // The frames go back before the fixture checks that they did.
  void TearDown() override {
    cell.reset();
    HostTest::TearDown();
  }
  // Indexes into the loaded cell, so it is valid only after SetUp's Load has succeeded.
  FCNoteEntry* Entry(int i) { return cell->GetItemAt(i); }
  std::unique_ptr<FCNoteEntryCell> cell = std::make_unique<FCNoteEntryCell>(1, 1);
};

TEST_F(EntryMods, EachClassSavesUnderItsTagAndFlagsTheEntry) {
  // Each case pairs a factory for a single modifier with a factory for its collection on an entry.
  // It also gives the class ID, tag, version and entry flag bit the modifier must report, and
  // whether a fresh object may Save without a prior load.
  const struct {
    std::function<__FCEntryDetail*()> make;
    std::function<__FCCollectionEntryDetail*(FCNoteEntry*)> collection;
    int classID;
    uint32_t tag;
    uint32_t version;
    uint32_t flag;
    bool countsAsLoaded;
  } cases[] = {
      {[] { return new FCStemMod; }, [](FCNoteEntry* e) { return new FCStemMods(e); }, 99, Tag("edST"), 0x19000000,
       0x80, true},
      {[] { return new FCCustomStemMod; }, [](FCNoteEntry* e) { return new FCCustomStemMods(e); }, 23, Tag("edST"),
       0x0A000000, 0x80, false},
      {[] { return new FCBrokenBeamMod; }, [](FCNoteEntry* e) { return new FCBrokenBeamMods(e); }, 9, Tag("edub"),
       0x19000000, 0x80, false},
      {[] { return new FCSecondaryBeamBreakMod; }, [](FCNoteEntry* e) { return new FCSecondaryBeamBreakMods(e); }, 79,
       Tag("edsB"), 0x19000000, 0x400, false},
  };
  // Source advances by two per case, so the cases use entries 0/1, 2/3, 4/5 and 6/7. Flags set in
  // one case cannot show up in the next.
  int source = 0;
  for (const auto& c : cases) {
    std::unique_ptr<__FCEntryDetail> mod(c.make());
    SCOPED_TRACE(mod->ClassName());
    FCNoteEntry* entry = Entry(source);
    FCNoteEntry* target = Entry(source + 1);
    source += 2;
    EXPECT_EQ(mod->ClassID(), c.classID);
    EXPECT_EQ(mod->GetEDataTag(), c.tag);
    EXPECT_EQ(mod->GetEDataVersion(), c.version);
    EXPECT_EQ(mod->GetLoadedSize(), 10u);
    // Save needs a loaded record unless a new one counts as loaded; SaveNew never does.
    testhost::ClearCalls();
    mod->SetNoteEntry(entry);
    EXPECT_EQ(mod->Save(), c.countsAsLoaded);
    EXPECT_EQ(testhost::CallsOf("FX_SaveEData").size(), c.countsAsLoaded ? 1u : 0u);
    if (c.countsAsLoaded) {
      // Removes the record that the plain Save just wrote, before SaveNew writes one for the same
      // entry.
      EXPECT_TRUE(mod->DeleteData());
    }
    // The flags are captured before SaveNew, so the check sees only the bit this class ORs onto
    // what the entry already had.
    const uint32_t flags = entry->GetEntryFlags();
    ASSERT_TRUE(mod->SaveNew());
    EXPECT_EQ(entry->GetEntryFlags(), flags | c.flag);
    // A new modifier writes its full 10-byte record of zeros under its tag, keyed by entry number
    // and inci 0.
    EXPECT_EQ(testhost::GetRecord(c.tag, {entry->GetEntryNumber(), 0}), RecordBytes(10, 0));
    // Once SaveNew has written the record, a plain Save succeeds for every class.
    EXPECT_TRUE(mod->Save());

    // Loaded with a custom tag, copied onto another entry.
    std::unique_ptr<__FCCollectionEntryDetail> loaded(c.collection(entry));
    ASSERT_EQ(loaded->LoadAll(), 1);
    std::unique_ptr<__FCCollectionEntryDetail> copies(c.collection(target));
    copies->SetCustomTag(Tag("edSt"));
    copies->Add(static_cast<__FCBaseData*>(loaded->GetItemAt(0))->Clone());
    copies->SaveAllNew();
    // The broken-beam class keeps its own tag even when a custom tag is set; the other three
    // classes save under the custom tag.
    const uint32_t expected = c.tag == Tag("edub") ? c.tag : Tag("edSt");
    EXPECT_TRUE(testhost::GetRecord(expected, {target->GetEntryNumber(), 0}).has_value());
    // Saving on the target sets the class's flag bit on that entry too.
    EXPECT_EQ(target->GetEntryFlags() & c.flag, c.flag);
  }
}

TEST_F(EntryMods, ABeamModTakesTheTagOfItsKindAndStem) {
  // Entries 0 and 2 get stems down and entries 1 and 3 get stems up, so each kind is tested with
  // both directions.
  for (int i = 0; i < 4; ++i) testhost::SetStemUp(Entry(i)->GetEntryNumber(), i % 2 == 1);
  const struct {
    bool secondary;
    int entry;
    uint32_t tag;
  } cases[] = {
      {false, 0, FCBeamMod::kPrimaryDownTag},
      {false, 1, FCBeamMod::kPrimaryUpTag},
      {true, 2, FCBeamMod::kSecondaryDownTag},
      {true, 3, FCBeamMod::kSecondaryUpTag},
  };
  for (const auto& c : cases) {
    FCBeamMod beam(c.secondary);
    // Before it is tied to an entry, a beam mod reports the down tag of its kind.
    EXPECT_EQ(beam.GetEDataTag(), c.secondary ? FCBeamMod::kSecondaryDownTag : FCBeamMod::kPrimaryDownTag);
    beam.SetNoteEntry(Entry(c.entry));
    EXPECT_EQ(beam.GetEDataTag(), c.tag) << c.secondary << c.entry;
    EXPECT_EQ(beam.IsStemUp(), c.entry % 2 == 1);
    // A collection loads the records of its kind for the entry's stem direction.
    ASSERT_TRUE(beam.SaveNew());
    FCPrimaryBeamMods primaries(Entry(c.entry));
    FCSecondaryBeamMods secondaries(Entry(c.entry));
    // LoadAll finds the record only in the collection of the mod's own kind.
    EXPECT_EQ(primaries.LoadAll(), c.secondary ? 0 : 1);
    EXPECT_EQ(secondaries.LoadAll(), c.secondary ? 1 : 0);
    // Saving any beam mod sets bit 0x80 on the entry, the same bit the stem and broken-beam mods
    // set.
    EXPECT_TRUE(Entry(c.entry)->GetEntryFlags() & 0x80);
  }
}

TEST_F(EntryMods, NewBeamModsTakeTheDocumentDefault) {
  FCBeamMod withoutOption(true);
  EXPECT_EQ(GetRecordWord(testrecords::DataOf(&withoutOption), 10), 0);
  // Stores 0x1234 as item 0 of option 41; mods built after this copy it into byte 10.
  optionrecords::PutOption("41", 0, {0x1234});
  FCBeamMod primary(false);
  FCBeamMod secondary(true);
  RecordBytes expected(20, 0);
  SetRecordWord(expected.data(), 10, 0x1234);
  // The secondary record is 20 zero bytes except 0x1234 at byte 10. The primary record also has
  // 0xFFFF at byte 12 and reports beam number 2.
  EXPECT_EQ(BytesOf(&secondary), expected);
  SetRecordWord(expected.data(), 12, 0xFFFF);
  EXPECT_EQ(BytesOf(&primary), expected);
  EXPECT_EQ(primary.GetBeamNumber(), 2);
  // A host whose preferences do not load gives 0.
  testhost::RefuseRecordCall(testhost::RecordCall::kLoad, optionrecords::OptionTag("41"));
  FCBeamMod refused(true);
  EXPECT_EQ(GetRecordWord(testrecords::DataOf(&refused), 10), 0);
}

TEST_F(EntryMods, SavingFixesTheBeamDurationAndCopyingReadsItBack) {
  FCBeamMod third(true);
  third.SetBeamNumber(3);
  third.SetNoteEntry(Entry(0));
  ASSERT_TRUE(third.SaveNew());
  // SaveNew of a secondary mod with beam number 3 and no duration fills in 128 and writes 0xFFFF
  // at byte 12.
  EXPECT_EQ(third.GetBeamDuration(), 128);
  EXPECT_EQ(GetRecordWord(testrecords::DataOf(&third), 12), 0xFFFF);
  // A duration already set is kept.
  third.SetBeamDuration(256);
  third.SetBeamNumber(4);
  ASSERT_TRUE(third.Save());
  // The nonzero duration survives Save even though the beam number changed to 4.
  EXPECT_EQ(third.GetBeamDuration(), 256);

  FCBeamMod primary(false);
  primary.SetBeamDuration(512);
  primary.SetNoteEntry(Entry(0));
  ASSERT_TRUE(primary.SaveNew());
  // For a primary mod the save zeroes the duration: the 512 set beforehand reads back as 0.
  EXPECT_EQ(primary.GetBeamDuration(), 0);

  // The copy is built as the opposite kind but takes the original's kind, bytes and a beam number
  // read from the duration. For example, secondary 256 gives 2, 32 gives 5, and 96, 0 or 1024 give
  // 0; a primary gives 1.
  const struct {
    bool secondary;
    int16_t duration;
    int16_t number;
  } copies[] = {{false, 0, 1}, {false, 96, 1}, {true, 512, 1}, {true, 256, 2}, {true, 32, 5},
                {true, 96, 0},   {true, 0, 0},    {true, 1024, 0}};
  for (const auto& c : copies) {
    FCBeamMod original(c.secondary);
    original.SetBeamDuration(c.duration);
    FCBeamMod copy(!c.secondary);
    copy.CopyDataFrom(&original);
    EXPECT_EQ(copy.GetBeamNumber(), c.number) << c.secondary << " " << c.duration;
    EXPECT_EQ(copy.IsSecondary(), c.secondary);
    EXPECT_EQ(BytesOf(&copy), BytesOf(&original));
  }
}

TEST_F(EntryMods, AFailedBeamLoadKeepsTheRecord) {
  FCBeamMod beam(true);
  beam.SetBeamDuration(128);
  // Nothing was saved at inci 3 for entry 0, so the load fails, yet the duration set before
  // survives and IsLoaded still reports true.
  EXPECT_FALSE(beam.LoadEntryInci(Entry(0)->GetEntryNumber(), 3));
  EXPECT_EQ(beam.GetBeamDuration(), 128);
  EXPECT_TRUE(beam.IsLoaded());
}

}  // namespace
