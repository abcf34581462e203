// Modifiers of notes and entries: each class loaded, saved, copied to another entry and
// deleted in both host layouts, with the entry's flag bits after each step; finding a note's
// incident; which details a copy between entries carries.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "documents.h"
#include "fcarticulation.h"
#include "fcbytes.h"
#include "fcentrydetailmods.h"
#include "fcnoteentrylayer.h"
#include "fctuplet.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/testhost.h"
#include "testrecords.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;
using testrecords::BytesOf;

constexpr uint32_t kNoteDetails = 0x400000;

// Staff 1 is a percussion staff, staff 2 an ordinary one; each cell: a chord of three, the
// same chord again, a rest, a single note.
constexpr char kChords[] = R"(
measure 1 time 4/4 key C
staff 1 +10=0x2000
  m1: q [C4 E4 G4]  q [C4 E4 G4]  q r  q C4
staff 2
  m1: q [C4 E4 G4]  q [C4 E4 G4]  q r  q C4
)";

struct ModClass {
  const char* name;
  std::function<__FCEntryDetail*()> make;
  std::function<__FCCollectionEntryDetail*(FCNoteEntry*)> collection;
  int classID;
  uint32_t tag;
  uint32_t size;
  uint32_t version;       // from host 0x11000000
  uint32_t olderVersion;  // below it
  uint32_t noteFlag;      // 0: a record of the whole entry
  // Words of a new record (offset, value) in the newer and in the older layout.
  std::vector<std::pair<size_t, uint16_t>> defaults;
  std::vector<std::pair<size_t, uint16_t>> olderDefaults;
};

template <typename T>
__FCEntryDetail* Make() {
  return new T;
}
template <typename T>
__FCCollectionEntryDetail* Collect(FCNoteEntry* entry) {
  return new T(entry);
}

const ModClass kClasses[] = {
    {"notehead", Make<FCNoteheadMod>, Collect<FCNoteheadMods>, 62, 0x4502636E, 20, 0x11000000, 0x07000000,
     kNoteDetails, {{2, 100}, {14, 24}}, {{2, 100}, {12, 24}}},
    {"accidental", Make<FCAccidentalMod>, Collect<FCAccidentalMods>, 1, 0x45024168, 20, 0x11000000, 0x07000000,
     kNoteDetails, {{2, 100}, {14, 24}}, {{2, 100}, {12, 24}}},
    {"dot", Make<FCDotMod>, Collect<FCDotMods>, 25, Tag("eddo"), 10, 0x19000000, 0x19000000, 0x1000, {}, {}},
    {"percussion", Make<FCPercussionNoteMod>, Collect<FCPercussionNoteMods>, 74, Tag("ednC"), 10, 0x19000000,
     0x19000000, kNoteDetails, {}, {}},
    {"performance", Make<FCPerformanceMod>, Collect<FCPerformanceMods>, 66, Tag("edac"), 10, 0x07000000,
     0x07000000, 0x20000, {}, {}},
    {"starttie", [] { return static_cast<__FCEntryDetail*>(FCTieMod::CreateStartTie()); }, Collect<FCStartTieMods>,
     108, 0x45035473, 30, 0x19000000, 0x19000000, 0x1000, {{6, 1023}, {16, 0x6006}, {18, 0x6006}},
     {{6, 1023}, {16, 0x6006}, {18, 0x6006}}},
    {"endtie", [] { return static_cast<__FCEntryDetail*>(FCTieMod::CreateEndTie()); }, Collect<FCEndTieMods>, 108,
     0x45035465, 30, 0x19000000, 0x19000000, 0x1000, {{6, 1023}, {16, 0x6006}, {18, 0x6006}},
     {{6, 1023}, {16, 0x6006}, {18, 0x6006}}},
    {"alteration", Make<FCEntryAlterMod>, nullptr, 28, Tag("edAS"), 10, 0x19000000, 0x19000000, 0, {{2, 100}},
     {{2, 100}}},
};

struct Case {
  const ModClass* mod;
  uint32_t host;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const ModClass& mod : kClasses) {
    for (uint32_t host : {0x10000000u, 0x19000000u}) cases.push_back({&mod, host});
  }
  return cases;
}

class Modifiers : public HostTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(kChords));
    gHostVersion = GetParam().host;
  }
  const ModClass& Mod() const { return *GetParam().mod; }
  bool Older() const { return GetParam().host < 0x11000000; }
  // The incidents of the class's records on the entry, by the note id in word 0.
  std::vector<uint16_t> RecordsOf(const FCNoteEntry* entry) {
    std::vector<uint16_t> ids;
    for (const testhost::RecordKey& key : testhost::RecordKeys(Mod().tag)) {
      if (key[0] == entry->GetEntryNumber()) ids.push_back(GetRecordWord(testhost::GetRecord(Mod().tag, key)->data(), 0));
    }
    return ids;
  }
};

TEST_P(Modifiers, LoadSaveCopyAndDeleteFlagTheEntry) {
  const ModClass& m = Mod();
  std::unique_ptr<__FCEntryDetail> mod(m.make());
  EXPECT_EQ(mod->ClassID(), m.classID);
  EXPECT_EQ(mod->GetEDataTag(), m.tag);
  EXPECT_EQ(mod->GetEDataVersion(), Older() ? m.olderVersion : m.version);
  EXPECT_EQ(mod->GetDataSize(), m.size);
  EXPECT_EQ(mod->GetLoadedSize(), m.size);
  RecordBytes fresh(m.size, 0);
  for (const auto& [offset, value] : Older() ? m.olderDefaults : m.defaults) SetRecordWord(fresh.data(), offset, value);
  EXPECT_EQ(BytesOf(mod.get()), fresh);

  // The percussion note modifiers travel between percussion staves only.
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  FCNoteEntry* source = cell.GetItemAt(0);
  FCNoteEntry* target = cell.GetItemAt(1);
  const uint32_t sourceFlags = source->GetEntryFlags();
  const uint32_t saved = kNoteDetails | m.noteFlag;

  // Saved new: a record of the entry, every note flagged.
  mod->SetNoteEntry(source);
  ASSERT_TRUE(mod->SaveNew());
  EXPECT_EQ(source->GetEntryFlags(), sourceFlags | saved);
  if (m.noteFlag) {
    auto* noteMod = static_cast<__FCEntryDetailNoteID*>(mod.get());
    // Saved for note 3: a record of its own, written over on the second save.
    std::unique_ptr<__FCEntryDetail> other(m.make());
    auto* forNote = static_cast<__FCEntryDetailNoteID*>(other.get());
    ASSERT_TRUE(forNote->SaveForNote(source->GetItemAt(2)));
    ASSERT_TRUE(forNote->SaveForNote(source->GetItemAt(2)));
    EXPECT_EQ(forNote->GetIncident(), 1);
    EXPECT_EQ(RecordsOf(source), (std::vector<uint16_t>{0, 3}));
    EXPECT_EQ(noteMod->FindInciForNote(source, 3), 1);
    EXPECT_EQ(noteMod->FindInciForNote(source, 2), __FCEntryDetailNoteID::kNoInci);
    EXPECT_TRUE(noteMod->GetEntryFlagForNote(source->GetItemAt(1)));
    EXPECT_FALSE(noteMod->GetEntryFlagForNote(target->GetItemAt(0)));
  }
  EXPECT_EQ(source->GetEntryFlags(), sourceFlags | saved);

  // Loaded: a collection holds every record of the entry.
  std::unique_ptr<__FCCollectionEntryDetail> loaded(m.collection ? m.collection(source) : nullptr);
  if (loaded) {
    EXPECT_EQ(loaded->LoadAll(), m.noteFlag ? 2 : 1);
  }

  // Copied to the next chord, with the note ids as they were.
  const uint32_t targetFlags = target->GetEntryFlags();
  m.tag == Tag("ednC") ? target->CopyPercussionNoteModsFrom(source) : target->CopyDetailsFrom(source);
  EXPECT_EQ(RecordsOf(target), RecordsOf(source));
  EXPECT_EQ(target->GetEntryFlags(), targetFlags | saved);
  EXPECT_EQ(source->GetEntryFlags(), sourceFlags | saved);

  // Deleted: the records go, the flags stay until a caller clears them.
  std::unique_ptr<__FCCollectionEntryDetail> copies(m.collection ? m.collection(target) : nullptr);
  if (copies) {
    ASSERT_EQ(copies->LoadAll(), m.noteFlag ? 2 : 1);
    for (int32_t i = copies->GetCount() - 1; i >= 0; --i) {
      EXPECT_TRUE(static_cast<__FCEntryDetail*>(copies->GetItemAt(i))->DeleteData());
    }
  } else {
    FCEntryAlterMod copy;
    ASSERT_TRUE(copy.LoadEntryInci(target->GetEntryNumber(), 0));
    EXPECT_TRUE(copy.DeleteData());
  }
  EXPECT_TRUE(RecordsOf(target).empty());
  EXPECT_EQ(target->GetEntryFlags(), targetFlags | saved);
  mod->SetEntryFlag(target, false);
  EXPECT_EQ(target->GetEntryFlags(), (targetFlags | saved) & ~kNoteDetails);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.mod->name) + (info.param.host < 0x11000000 ? "_older" : "_newer");
}

INSTANTIATE_TEST_SUITE_P(Classes, Modifiers, ::testing::ValuesIn(AllCases()), CaseName);

using NoteModifiers = HostTest;

// A dot record of the note id at the entry's incident.
void PutDot(uint32_t entry, int16_t incident, uint16_t noteID) {
  RecordBytes bytes(10, 0);
  SetRecordWord(bytes.data(), 0, noteID);
  ASSERT_TRUE(testhost::PutRecord(Tag("eddo"), {entry, incident}, bytes));
}

TEST_F(NoteModifiers, FindingANoteStepsOverIncidentsTheHostLeftOut) {
  ASSERT_TRUE(DocumentLoads(kChords));
  FCNoteEntryCell cell(1, 2);
  ASSERT_TRUE(cell.Load());
  FCNoteEntry* entry = cell.GetItemAt(0);
  const uint32_t number = entry->GetEntryNumber();
  PutDot(number, 0, 1);
  PutDot(number, 2, 3);
  PutDot(0, 0, 7);
  FCDotMod dot;
  EXPECT_EQ(dot.FindInciForNote(entry, 1), 0);
  EXPECT_EQ(dot.FindInciForNote(entry, 3), 2) << "behind the gap at 1";
  EXPECT_EQ(dot.FindInciForNote(entry, 9), FCDotMod::kNoInci);
  // An entry without a record scans entry number 0.
  FCNoteEntry unnumbered(nullptr, nullptr, nullptr);
  EXPECT_EQ(dot.FindInciForNote(&unnumbered, 7), 0);
  EXPECT_EQ(dot.FindInciForNote(nullptr, 7), 0);
  // The scan touched neither the key nor the record.
  EXPECT_EQ(dot.GetEntryNumber(), 0u);
  EXPECT_EQ(BytesOf(&dot), RecordBytes(10, 0));
  // A note without a record gets a new incident and flags its entry; the note behind the gap
  // keeps its incident.
  ASSERT_EQ(entry->GetEntryFlags() & 0x1000, 0u);
  ASSERT_TRUE(dot.SaveForNote(entry->GetItemAt(1)));
  EXPECT_EQ(entry->GetEntryFlags() & 0x1000, 0x1000u);
  EXPECT_EQ(dot.GetIncident(), 3);
  EXPECT_EQ(dot.GetNoteID(), 2);
  ASSERT_EQ(entry->GetItemAt(2)->GetNoteID(), 3);
  ASSERT_TRUE(dot.SaveForNote(entry->GetItemAt(2)));
  EXPECT_EQ(dot.GetIncident(), 2);
  EXPECT_EQ(testhost::RecordKeys(Tag("eddo"), number),
            (std::vector<testhost::RecordKey>{{number, 0}, {number, 2}, {number, 3}}));
}

TEST_F(NoteModifiers, AFailedSaveLeavesFlagsAndKey) {
  ASSERT_TRUE(DocumentLoads(kChords));
  FCNoteEntryCell cell(1, 2);
  ASSERT_TRUE(cell.Load());
  FCNoteEntry* entry = cell.GetItemAt(0);
  const uint32_t flags = entry->GetEntryFlags();
  testhost::RefuseRecordCall(testhost::RecordCall::kCreate, Tag("eddo"));
  FCDotMod dot;
  EXPECT_FALSE(dot.SaveForNote(entry->GetItemAt(0)));
  dot.SetNoteEntry(entry);
  EXPECT_FALSE(dot.SaveNew());
  EXPECT_EQ(entry->GetEntryFlags(), flags);
  EXPECT_EQ(dot.GetIncident(), 0);
  // A load that fails keeps what the object held.
  FCDotMod loaded;
  PutDot(entry->GetEntryNumber(), 0, 2);
  ASSERT_TRUE(loaded.LoadEntryInci(entry->GetEntryNumber(), 0));
  EXPECT_FALSE(loaded.LoadEntryInci(entry->GetEntryNumber(), 5));
  EXPECT_EQ(loaded.GetIncident(), 0);
  EXPECT_EQ(loaded.GetNoteID(), 2);
  EXPECT_TRUE(loaded.Save());
}

TEST_F(NoteModifiers, TieCollectionsKeepToTheirKind) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: h C4~  h C4
  m1 L2: w r
record 0x45035473 s1m1.1,0 = 1 0 0 1023 0 0 0 0 0x6006 0x6006 0 0 0 0 0
record 0x45035465 s1m1.1,0 = 1 0 0 1023 0 0 0 0 0x6006 0x6006 0 0 0 0 0
record 0x45035465 s1m1.1,1 = 2 0 0 1023 0 0 0 0 0x6006 0x6006 0 0 0 0 0
)"));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  FCStartTieMods starts(cell.GetItemAt(0));
  FCEndTieMods ends(cell.GetItemAt(0));
  EXPECT_EQ(starts.LoadAll(), 1);
  ASSERT_EQ(ends.LoadAll(), 2);
  EXPECT_STREQ(starts.ClassName(), "FCTieMods");
  EXPECT_TRUE(starts.GetItemAt(0)->IsStartTie());
  EXPECT_FALSE(ends.GetItemAt(1)->IsStartTie());
  // Saved new on another entry, each keeps its tag: a copy is of its original's kind.
  FCEndTieMods copies(cell.GetItemAt(1));
  copies.Add(ends.GetItemAt(1)->Clone());
  copies.SaveAllNew();
  EXPECT_EQ(copies.GetItemAt(0)->GetEDataTag(), FCTieMod::kEndTag);
  const uint32_t second = cell.GetItemAt(1)->GetEntryNumber();
  EXPECT_TRUE(testhost::GetRecord(FCTieMod::kEndTag, {second, 0}).has_value());
  EXPECT_FALSE(testhost::GetRecord(FCTieMod::kStartTag, {second, 0}).has_value());
  std::unique_ptr<__FCBaseData> made(starts.GetItemAt(0)->NewInstance());
  EXPECT_TRUE(static_cast<FCTieMod*>(made.get())->IsStartTie());
}

uint32_t SizeOf(uint32_t tag) {
  for (const ModClass& m : kClasses) {
    if (m.tag == tag) return m.size;
  }
  return tag == Tag("edIM") ? 12 : 30;
}

// Which tags a copy between two entries carries, by their notes.
TEST_F(NoteModifiers, CopyingDetailsFollowsTheNotesOfBothEntries) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: q [C4 E4] art='>'  q [C4 E4]  q C4  q r
articulation 1 '>'
)"));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  const uint32_t noteTags[] = {0x4502636E, 0x45024168, Tag("edac"), FCTieMod::kStartTag, FCTieMod::kEndTag};
  const uint32_t entryTags[] = {Tag("eddo"), Tag("edAS"), Tag("edIM"), 0x45035450};
  // Every kind of detail on the chord (entry 1) and on the rest (entry 4), announced by their
  // flags as a host does.
  constexpr uint32_t kAnnounced =
      tgf::kArticulations | tgf::kTupletStart | kNoteDetails | tgf::kDotTieDetails | tgf::kPerformanceDetails;
  for (int source : {0, 3}) {
    FCNoteEntry* entry = cell.GetItemAt(source);
    entry->SetEntryFlags(entry->GetEntryFlags() | kAnnounced);
    const uint32_t number = entry->GetEntryNumber();
    for (uint32_t tag : noteTags) ASSERT_TRUE(testhost::PutRecord(tag, {number, 0}, RecordBytes(SizeOf(tag), 1)));
    for (uint32_t tag : entryTags) {
      if (!testhost::GetRecord(tag, {number, 0})) {
        ASSERT_TRUE(testhost::PutRecord(tag, {number, 0}, RecordBytes(SizeOf(tag), 1)));
      }
    }
  }
  const struct {
    int source;
    int target;
    bool noteLevel;
  } cases[] = {
      {0, 1, true},    // two chords of two
      {0, 2, false},   // a chord onto a single note
      {3, 2, false},   // a rest onto a note
  };
  for (const auto& c : cases) {
    FCNoteEntry* target = cell.GetItemAt(c.target);
    target->CopyDetailsFrom(cell.GetItemAt(c.source));
    const uint32_t number = target->GetEntryNumber();
    for (uint32_t tag : entryTags) EXPECT_TRUE(testhost::GetRecord(tag, {number, 0}).has_value()) << c.source << c.target << tag;
    for (uint32_t tag : noteTags) EXPECT_EQ(testhost::GetRecord(tag, {number, 0}).has_value(), c.noteLevel) << c.source << c.target << tag;
    EXPECT_TRUE(target->GetEntryFlags() & kNoteDetails);
    EXPECT_TRUE(target->GetEntryFlags() & 0x1000);
    EXPECT_EQ((target->GetEntryFlags() & 0x20000) != 0, c.noteLevel);
  }
  // Kinds the source's flags do not announce are never asked for.
  FCNoteEntry* chord = cell.GetItemAt(0);
  chord->SetEntryFlags(chord->GetEntryFlags() & ~kAnnounced);
  testhost::ClearCalls();
  cell.GetItemAt(1)->CopyDetailsFrom(chord);
  for (const testhost::Call& call : testhost::Calls()) EXPECT_NE(call.function, "FX_LoadEData");
  // An entry without a number takes nothing and gives nothing.
  FCNoteEntry unnumbered(nullptr, nullptr, nullptr);
  unnumbered.CopyDetailsFrom(cell.GetItemAt(0));
  cell.GetItemAt(1)->CopyDetailsFrom(nullptr);
}

// Deleting an entry's details takes every kind its flags announce, also behind a gap in the
// incidents, and clears the flags; the next entry keeps its own.
TEST_F(NoteModifiers, DeletingDetailsTakesEveryKindTheFlagsAnnounce) {
  const char* const document = R"(
measure 1 time 4/4 key C
articulation 1 '>'
staff 1
  m1: 3e:1q e [C4 E4] art='>' art='>' notedetails dotdetails performance stemdetails beambreak  e C4 art='>' dotdetails  e D4  h. r
record 0x4502636E s1m1.1,0 = 1 100 0 0 0 0 0 24 0 0
record eddo s1m1.1,0 = 1 0 0 0 0
record eddo s1m1.1,2 = 2 0 0 0 0
record edac s1m1.1,0 = 1 0 0 0 0
record 0x45035473 s1m1.1,0 = 1 0 0 1023 0 0 0 0 0x6006 0x6006 0 0 0 0 0
record edST s1m1.1,0 = 0 0 0 0 0
record 0x45024248 s1m1.1,0 = 0 0 0 0 0 2 0xFFFF 0 0 0
record edsB s1m1.1,0 = 256 0 0 0 0
record eddo s1m1.2,0 = 1 0 0 0 0
)";
  const uint32_t tags[] = {Tag("edIM"), 0x45035450, 0x4502636E, Tag("eddo"), Tag("edac"), FCTieMod::kStartTag,
                           Tag("edST"), 0x45024248, Tag("edsB")};
  constexpr uint32_t kDetailFlags = 0x200000 | 0x80000 | kNoteDetails | 0x20000 | 0x1000 | 0x400 | 0x80;
  for (const bool gaps : {false, true}) {
    testhost::SetIncidentGaps(gaps);
    ASSERT_TRUE(DocumentLoads(document));
    FCNoteEntryCell cell(1, 1);
    ASSERT_TRUE(cell.Load());
    FCNoteEntry* entry = cell.GetItemAt(0);
    EXPECT_TRUE(entry->DeleteDetails());
    for (uint32_t tag : tags) EXPECT_TRUE(testhost::RecordKeys(tag, 1).empty()) << tag << (gaps ? " with gaps" : "");
    EXPECT_EQ(entry->GetEntryFlags() & kDetailFlags, 0u);
    EXPECT_TRUE(testhost::GetRecord(Tag("edIM"), {2, 0}).has_value());
    EXPECT_TRUE(testhost::GetRecord(Tag("eddo"), {2, 0}).has_value());
  }
  // A kind the host will not delete keeps its flag.
  ASSERT_TRUE(DocumentLoads(document));
  testhost::RefuseRecordCall(testhost::RecordCall::kDelete, Tag("edIM"));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  EXPECT_FALSE(cell.GetItemAt(0)->DeleteDetails());
  EXPECT_EQ(cell.GetItemAt(0)->GetEntryFlags() & kDetailFlags, 0x200000u);
  EXPECT_TRUE(testhost::RecordKeys(Tag("eddo"), 1).empty());
}

// Released for the purge, an entry takes its details and the slur it anchors along; in a
// locked frame it keeps everything.
TEST_F(NoteModifiers, ReleasedEntriesTakeDetailsAndShapesUnlessLocked) {
  const char* const document = R"(
measure 1 time 4/4 key C
measure 2
articulation 1 '>'
staff 1
  m1: q C4 art='>'  q D4  h E4
  m2: q C4 art='>'  q D4  h E4
slur s1m1.1 s1m1.3
slur s1m2.1 s1m2.3
)";
  ASSERT_TRUE(DocumentLoads(document));
  testhost::SetCellLocked(1, 2, 0, true);
  for (int16_t measure : {1, 2}) {
    FCNoteEntryCell cell(measure, 1);
    ASSERT_TRUE(cell.Load());
    EXPECT_TRUE(cell.GetItemAt(0)->Release());
    EXPECT_EQ(cell.GetItemAt(0)->GetDuration(), measure == 1 ? 0 : 1024);
    EXPECT_TRUE(cell.DeleteZeroDurationEntries());
  }
  // Measure 1 lost its last mark, and with it its has-smart-shapes flag.
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
articulation 1 '>'
staff 1
  m1: q D4 #2  h E4
  m2 locked: q C4 art='>'  q D4  h E4
slur s1m2.1 s1m2.3 #2
)"));
}

// The slur's other end lies in another measure, outside the cell that releases its start: it
// loses its shape-end flag all the same, through a frame of its own.
TEST_F(NoteModifiers, TheOtherEndOfAReleasedShapeElsewhereLosesItsFlag) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: h C4  h D4
  m2 L2: w E4
slur s1m1.2 s1m2L2.1
)"));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  EXPECT_TRUE(cell.GetItemAt(1)->Release());
  EXPECT_TRUE(cell.DeleteZeroDurationEntries());
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: h C4
  m2 L2: w E4 #3
)"));
}

// An entry taking over from one that goes gets the articulations it lacks and the ends of its
// slurs; the one that goes then leaves nothing behind.
TEST_F(NoteModifiers, TakingOverMovesArticulationsAndSlurEnds) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
articulation 1 '>'
articulation 2 '.'
staff 1
  m1: q C5 art='>'  q D5  h E5
  m1 L2: q C4 art='>' art='.'  q D4  h E4
slur s1m1L2.1 s1m1L2.2
)"));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  for (int i : {0, 1}) {
    EXPECT_TRUE(cell.GetItemAt(i)->TakeOverFrom(cell.GetItemAt(i + 3)));
    EXPECT_TRUE(cell.GetItemAt(i + 3)->Release());
  }
  ASSERT_TRUE(FX_SaveTGF(cell.GetFrame(0)));
  EXPECT_TRUE(cell.DeleteZeroDurationEntries());
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
articulation 1 '>'
articulation 2 '.'
staff 1
  m1: q C5 art='>' art='.'  q D5  h E5
  m1 L2: h E4 #6
slur s1m1.1 s1m1.2
)"));
}

TEST_F(NoteModifiers, PercussionNoteTypesStayOnPercussionStaves) {
  ASSERT_TRUE(DocumentLoads(kChords));
  FCNoteEntryCell drums(1, 1);
  FCNoteEntryCell piano(1, 2);
  ASSERT_TRUE(drums.Load());
  ASSERT_TRUE(piano.Load());
  FCPercussionNoteMod mod;
  mod.SetNoteType(0x1003);
  ASSERT_TRUE(mod.SaveForNote(drums.GetItemAt(0)->GetItemAt(1)));
  ASSERT_TRUE(mod.SaveForNote(piano.GetItemAt(0)->GetItemAt(1)));
  const auto copied = [](FCNoteEntry* entry) {
    return testhost::GetRecord(Tag("ednC"), {entry->GetEntryNumber(), 0}).has_value();
  };
  piano.GetItemAt(1)->CopyPercussionNoteModsFrom(drums.GetItemAt(0));
  drums.GetItemAt(1)->CopyPercussionNoteModsFrom(piano.GetItemAt(0));
  drums.GetItemAt(3)->CopyPercussionNoteModsFrom(drums.GetItemAt(0));  // one note, not three
  drums.GetItemAt(1)->CopyDetailsFrom(drums.GetItemAt(0));
  EXPECT_FALSE(copied(piano.GetItemAt(1)));
  EXPECT_FALSE(copied(drums.GetItemAt(1)));
  EXPECT_FALSE(copied(drums.GetItemAt(3)));
  drums.GetItemAt(1)->CopyPercussionNoteModsFrom(drums.GetItemAt(0));
  ASSERT_TRUE(copied(drums.GetItemAt(1)));
  FCPercussionNoteMods mods(drums.GetItemAt(1));
  ASSERT_EQ(mods.LoadAll(), 1);
  EXPECT_EQ(mods.GetItemAt(0)->GetNoteType(), 0x1003);
  EXPECT_EQ(mods.GetItemAt(0)->GetNoteID(), 2);
}

}  // namespace
