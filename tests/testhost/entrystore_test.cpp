// The test host's note entries and frames, through the framework's binding as plug-ins reach
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "documents.h"
#include "fcentryframe.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "testhost/entries.h"

namespace {

using namespace tgf;

// Measure 1's three entries are numbered 1 to 3, and measure 2's whole note is 4, as the #3 and #4
// in the expected texts below show.
constexpr char kEntriesScore[] = R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  q D4  h E4
  m2: w F4
)";

class EntryStore : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(kEntriesScore));
  }
  // `layer` is 0-based here: index 2 prints as L3. The first and last arguments come back in the
  // header as `kContext` and `kSlot`, as `FramesExistForTheCellsOfTheScoreOnly` shows.
  static void* Load(int16_t measure, int16_t layer = 0, int16_t staff = 1) {
    return FX_LoadTGF(0, staff, measure, layer, 1);
  }
};

// Reads the 32-bit entry number of entry `i` in a frame's array.
uint32_t NumberAt(void* frame, int i) { return GetRecordLong(EntryAt(frame, i), kEntryNumber); }

TEST_F(EntryStore, EachLoadIsAFreshCopyOfTheCell) {
  void* a = Load(1);
  void* b = Load(1);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_NE(GetPointer(a, kEntries), GetPointer(b, kEntries));
  ASSERT_EQ(EntryCount(a), 3);
  // `3 * kEntrySize` covers all three entries of the cell.
  EXPECT_EQ(std::memcmp(EntryAt(a, 0), EntryAt(b, 0), 3 * kEntrySize), 0);
  SetSigned(EntryAt(a, 0), kDuration, 0);
  // 1024 is the quarter's duration, untouched in the second frame and in the document.
  EXPECT_EQ(GetSigned(EntryAt(b, 0), kDuration), 1024);
  EXPECT_EQ(GetSigned(testhost::CellEntries(1, 1, 0)[0].data(), kDuration), 1024);
  FX_FreeTGF(a);
  FX_FreeTGF(b);
}

TEST_F(EntryStore, FramesExistForTheCellsOfTheScoreOnly) {
  struct Case {
    const char* what;
    int16_t staff, measure, layer;
    bool exists;
  };
  // Layer indexes 0 to 3 load by default, and empty layers and measures still give a frame. Only a
  // measure or staff outside the score, or a layer index outside 0 to 3, gives null.
  const Case cases[] = {
      {"a cell with entries", 1, 1, 0, true}, {"an empty layer", 1, 1, 3, true},
      {"an empty measure", 1, 2, 1, true},    {"a measure past the end", 1, 3, 0, false},
      {"a staff not in the score", 2, 1, 0, false}, {"layer 5 of 4", 1, 1, 4, false},
      {"a negative layer", 1, 1, -1, false},
  };
  for (const Case& c : cases) {
    void* frame = Load(c.measure, c.layer, c.staff);
    EXPECT_EQ(frame != nullptr, c.exists) << c.what;
    if (frame) FX_FreeTGF(frame);
  }
  // With six layers allowed, layer index 4 loads. The header holds the arguments as given, and an
  // empty frame has count 0 and a null entry array.
  testhost::SetMaxLayers(6);
  void* fifth = FX_LoadTGF(7, 1, 2, 4, 1);
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(GetSigned(fifth, kContext), 7);
  EXPECT_EQ(GetSigned(fifth, kSlot), 1);
  EXPECT_EQ(GetSigned(fifth, kMeasure), 2);
  EXPECT_EQ(GetSigned(fifth, kLayer), 4);
  EXPECT_EQ(GetSigned(fifth, kEntryCount), 0);
  EXPECT_EQ(GetPointer(fifth, kEntries), nullptr);
  FX_FreeTGF(fifth);
}

TEST_F(EntryStore, SavingCommitsTheFrameToTheCellItsHeaderNames) {
  void* frame = Load(1);
  // Only the header's layer changes, and the entries are saved under it. The expected text has no
  // plain m1 line, so they leave layer index 0.
  SetSigned(frame, kLayer, 2);
  EXPECT_NE(FX_SaveTGF(frame), 0);
  FX_FreeTGF(frame);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1 L3: q C4  q D4  h E4
  m2: w F4
)"));
}

TEST_F(EntryStore, NewAndRepeatedNumbersAreGivenAtSaveAndSeenAfterReload) {
  void* frame = Load(1);
  // Inserts two blank entries at index 3, the end of a three-entry cell. Index 3 becomes a 512-EDU
  // eighth, which prints as a rest.
  ASSERT_NE(FX_InsertEXENTRY(frame, 3, 2), 0);
  uint8_t* added = EntryAt(frame, 3);
  SetSigned(added, kDuration, 512);
  // This copy of entry 0 keeps number 1, a number the cell already uses.
  std::memcpy(EntryAt(frame, 4), EntryAt(frame, 0), kEntrySize);  // a copy that keeps number 1
  ASSERT_NE(FX_SaveTGF(frame), 0);
  EXPECT_EQ(NumberAt(frame, 3), 0u) << "the host does not write into a frame it saves";
  FX_FreeTGF(frame);
  // The highest number so far is 4, so the blank entry takes 5 and the duplicate takes 6. The
  // numbers appear only after a fresh load.
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  q D4  h E4  e r #5  q C4
  m2: w F4 #4
)"));
  frame = Load(1);
  EXPECT_EQ(NumberAt(frame, 3), 5u);
  EXPECT_EQ(NumberAt(frame, 4), 6u);
  FX_FreeTGF(frame);
}

TEST_F(EntryStore, AnEntryBroughtFromAnotherCellMovesThereWithItsNumber) {
  void* first = Load(1);
  void* second = Load(2);
  ASSERT_NE(FX_InsertEXENTRY(second, 1, 1), 0);
  // The first frame's entry 3 (h E4) is copied in but never saved from its old cell. Saving the
  // second cell is enough to take it out of measure 1 with its number.
  std::memcpy(EntryAt(second, 1), EntryAt(first, 2), kEntrySize);
  ASSERT_NE(FX_SaveTGF(second), 0);
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  q D4
  m2: w F4 #4  h E4 #3
)"));
  FX_FreeTGF(first);
  FX_FreeTGF(second);
}

TEST_F(EntryStore, PositionsAndActualDurationsFollowTupletsAndGraceNotes) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: 3e:1q e C4  e D4  e E4  s F4 grace  q G4  5s:1q s A4  s B4  s C5  s D5  s E5  q F5
)"));
  void* frame = Load(1);
  // Positions are the floors of the exact tuplet times, and durations are the differences between
  // them. For the triplet, 1024/3 gives 0, 341 and 682, so the durations are 341, 341 and 342. For
  // the quintuplet, 2048 + k × 204.8 gives 2048, 2252, 2457, 2662 and 2867. The grace note takes
  // no time.
  const int32_t expected[][2] = {{0, 341}, {341, 341}, {682, 342}, {1024, 0}, {1024, 1024},
                                 {2048, 204}, {2252, 205}, {2457, 205}, {2662, 205}, {2867, 205}, {3072, 1024}};
  ASSERT_EQ(EntryCount(frame), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(static_cast<int32_t>(GetRecordLong(EntryAt(frame, i), kPosition)), expected[i][0]) << i;
    EXPECT_EQ(static_cast<int32_t>(GetRecordLong(EntryAt(frame, i), kActualDuration)), expected[i][1]) << i;
  }
  // Group 1 is the quintuplet, entries 5 to 9: five notes in the time of a 1024-EDU quarter.
  ASSERT_EQ(TupletCount(frame), 2);
  const uint8_t* group = TupletAt(frame, 1);
  EXPECT_EQ(GetSigned(group, kGroupFirst), 5);
  EXPECT_EQ(GetSigned(group, kGroupLast), 9);
  EXPECT_EQ(GetSigned(group, kGroupIncident), 0);
  EXPECT_EQ(GetSigned(group, kGroupTuplet + kTupletNotes), 5);
  EXPECT_EQ(GetSigned(group, kGroupTuplet + kTupletRefUnit), 1024);
  FX_FreeTGF(frame);
}

// A tuplet inside another counts there as its span and shares the time the outer one gives
// it, whichever of two tuplets starting together was written first; each group runs to the
// last entry its tuplet takes.
TEST_F(EntryStore, NestedTupletsShareTheTimeTheirTupletGivesThem) {
  struct Case {
    const char* cell;
    int32_t positions[5];
    int16_t groups[2][3];  // first, last, incident
  };
  // In 2/4 (2048 EDUs), 3q:1h makes each quarter 682.67, and the inner triplet splits one of them
  // into 227.56 each, floored to 227, 455 and 682. The incident is 1 only for the second of two
  // groups that start on the same entry.
  const Case cases[] = {
      {"3q:1h 3e:1q e C4  e D4  e E4  q F4  q G4", {0, 227, 455, 682, 1365}, {{0, 4, 0}, {0, 2, 1}}},
      {"3e:1q 3q:1h e C4  e D4  e E4  q F4  q G4", {0, 227, 455, 682, 1365}, {{0, 2, 0}, {0, 4, 1}}},
      {"3q:1h q C4  3e:1q e D4  e E4  e F4  q G4", {0, 682, 910, 1137, 1365}, {{0, 4, 0}, {1, 3, 0}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(DocumentLoads(std::string("measure 1 time 2/4 key C\nstaff 1\n  m1: ") + c.cell + "\n"));
    void* frame = Load(1);
    ASSERT_EQ(EntryCount(frame), 5) << c.cell;
    for (int i = 0; i < 5; ++i) {
      // The last entry ends at the end of the 2048-EDU measure.
      const int32_t end = i < 4 ? c.positions[i + 1] : 2048;
      EXPECT_EQ(static_cast<int32_t>(GetRecordLong(EntryAt(frame, i), kPosition)), c.positions[i]) << c.cell << " " << i;
      EXPECT_EQ(static_cast<int32_t>(GetRecordLong(EntryAt(frame, i), kActualDuration)), end - c.positions[i])
          << c.cell << " " << i;
    }
    ASSERT_EQ(TupletCount(frame), 2) << c.cell;
    for (int g = 0; g < 2; ++g) {
      EXPECT_EQ(GetSigned(TupletAt(frame, g), kGroupFirst), c.groups[g][0]) << c.cell << " " << g;
      EXPECT_EQ(GetSigned(TupletAt(frame, g), kGroupLast), c.groups[g][1]) << c.cell << " " << g;
      EXPECT_EQ(GetSigned(TupletAt(frame, g), kGroupIncident), c.groups[g][2]) << c.cell << " " << g;
    }
    EXPECT_EQ(FX_GetTGFDuration(frame), 2048) << c.cell;
    FX_FreeTGF(frame);
  }
}

// The second voice runs beside the first: each passage from the start of the first-voice
// entry flagged as its start, a tuplet of its own included; later second-voice entries without
// a new start go on from where the passage ended.
TEST_F(EntryStore, TheSecondVoiceHasTimeLinesOfItsOwn) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
staff 1
  m1: h C5 flags=0x20000000  3e:1q e E4 flags=0x10000000  e F4 flags=0x10000000  e G4 flags=0x10000000  q A4 flags=0x10000000  q D5  e B4 flags=0x10000000  q E5 flags=0x20000000  e C4 flags=0x10000000
)"));
  void* frame = Load(1);
  // C5 fills 0 to 2048, and the second voice's triplet and A4 run from 0 to 2048. B4 has no new
  // start, so it goes on at 2048 while D5 takes 2048 to 3072. E5's start flag places C4 at 3072.
  const int32_t expected[][2] = {{0, 2048}, {0, 341}, {341, 341}, {682, 342}, {1024, 1024},
                                 {2048, 1024}, {2048, 512}, {3072, 1024}, {3072, 512}};
  ASSERT_EQ(EntryCount(frame), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(static_cast<int32_t>(GetRecordLong(EntryAt(frame, i), kPosition)), expected[i][0]) << i;
    EXPECT_EQ(static_cast<int32_t>(GetRecordLong(EntryAt(frame, i), kActualDuration)), expected[i][1]) << i;
  }
  ASSERT_EQ(TupletCount(frame), 1);
  EXPECT_EQ(GetSigned(TupletAt(frame, 0), kGroupFirst), 1);
  EXPECT_EQ(GetSigned(TupletAt(frame, 0), kGroupLast), 3);
  EXPECT_EQ(FX_GetTGFDuration(frame), 4096);
  FX_FreeTGF(frame);
}

TEST_F(EntryStore, ALockedFrameIsNeverSaved) {
  testhost::SetCellLocked(1, 1, 0, true);
  void* frame = Load(1);
  // The cell's lock shows in the frame header, and a save of the frame is then refused.
  EXPECT_NE(GetRecordWord(frame, kLock), 0);
  SetSigned(EntryAt(frame, 0), kDuration, 512);
  EXPECT_EQ(FX_SaveTGF(frame), 0);
  FX_FreeTGF(frame);
  // The refused save changed nothing, and the cell prints as locked.
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1 locked: q C4  q D4  h E4
  m2: w F4
)"));
  // A document loaded in its place brings its own locks only.
  ASSERT_TRUE(DocumentLoads(kEntriesScore));
  frame = Load(1);
  // The lock set on the earlier document does not carry over to the one loaded now.
  EXPECT_EQ(GetRecordWord(frame, kLock), 0);
  FX_FreeTGF(frame);
}

TEST_F(EntryStore, InsertingAndDeletingAlwaysMoveTheEntryArray) {
  void* frame = Load(1);
  std::vector<uint8_t> before(EntryAt(frame, 0), EntryAt(frame, 3));
  uint8_t* array = GetPointer(frame, kEntries);
  ASSERT_NE(FX_InsertEXENTRY(frame, 1, 2), 0);
  EXPECT_NE(GetPointer(frame, kEntries), array);
  ASSERT_EQ(EntryCount(frame), 5);
  const std::vector<uint8_t> blank(2 * kEntrySize, 0);
  EXPECT_EQ(std::vector<uint8_t>(EntryAt(frame, 1), EntryAt(frame, 3)), blank);
  // The old entry 1 (number 2) has moved to index 3, past the two blank entries.
  EXPECT_EQ(NumberAt(frame, 3), 2u);

  array = GetPointer(frame, kEntries);
  ASSERT_NE(FX_DeleteEXENTRY(frame, 1, 2), 0);
  EXPECT_NE(GetPointer(frame, kEntries), array);
  ASSERT_EQ(EntryCount(frame), 3);
  EXPECT_EQ(std::vector<uint8_t>(EntryAt(frame, 0), EntryAt(frame, 3)), before);

  // Rows are {0 = insert / 1 = delete, index, count}. Refused are an insert at -1, at 4 (past the
  // end of three; inserting at 3 is allowed) and of 0 entries, and a delete of 2 from index 2, at
  // -1 and of 0 entries.
  const int16_t refused[][3] = {{0, -1, 1}, {0, 4, 1}, {0, 0, 0}, {1, 2, 2}, {1, -1, 1}, {1, 0, 0}};
  for (const auto& r : refused) {
    array = GetPointer(frame, kEntries);
    const int32_t result = r[0] == 0 ? FX_InsertEXENTRY(frame, r[1], r[2]) : FX_DeleteEXENTRY(frame, r[1], r[2]);
    EXPECT_EQ(result, 0) << (r[0] == 0 ? "insert " : "delete ") << r[1] << ", " << r[2];
    EXPECT_EQ(GetPointer(frame, kEntries), array);
    EXPECT_EQ(EntryCount(frame), 3);
  }
  testhost::SetRefuseEntryInserts(true);
  EXPECT_EQ(FX_InsertEXENTRY(frame, 1, 1), 0) << "a host that refuses inserts";
  EXPECT_EQ(EntryCount(frame), 3);
  // Deleting all three entries leaves the frame with a null array.
  ASSERT_NE(FX_DeleteEXENTRY(frame, 0, 3), 0);
  EXPECT_EQ(GetPointer(frame, kEntries), nullptr);
  FX_FreeTGF(frame);
}

TEST_F(EntryStore, FramesAreCountedAndStrangersCaught) {
  void* a = Load(1);
  void* b = Load(2);
  EXPECT_EQ(testhost::OpenFrames(), 2);
  FX_FreeTGF(a);
  EXPECT_EQ(testhost::OpenFrames(), 1);
  // Freeing `a` twice and saving a header the host never gave count as two frame errors.
  FX_FreeTGF(a);
  uint8_t stranger[kHeaderSize] = {};
  EXPECT_EQ(FX_SaveTGF(stranger), 0);
  EXPECT_EQ(testhost::TakeFrameErrors(), 2);

  // Changing the count makes the array no longer match what the host recorded for this frame, so
  // the save is refused. Restoring the count lets the free succeed.
  SetSigned(b, kEntryCount, 0);  // no longer the array the host gave
  EXPECT_EQ(FX_SaveTGF(b), 0);
  EXPECT_EQ(testhost::TakeFrameErrors(), 1);
  SetSigned(b, kEntryCount, 1);
  FX_FreeTGF(b);
  EXPECT_EQ(testhost::OpenFrames(), 0);
}

TEST_F(EntryStore, NoteToMidiCountsTheDisplacementFromTheTonic) {
  struct Case {
    uint16_t key;
    int16_t displacement, raiseLower;
    int32_t midi;
  };
  // The displacement counts scale steps from the key's tonic, and the key's own sharps and flats
  // apply. In G major, -1 lands on F, sharpened by the key to 66, and raiseLower -1 then gives 65.
  // Key 0x4000 is read as C.
  const Case cases[] = {
      {0, 0, 0, 60},       {0, 5, 0, 69},        {0, -1, -1, 58},     {0, 7, 1, 73},       // C major
      {1, 0, 0, 67},       {1, -1, 0, 66},       {1, -1, -1, 65},                           // G major
      {0xFF, -4, 0, 58},   {0xFE, 0, 0, 70},     {0xF9, 0, 0, 59},                          // F, Bb, Cb major
      {0x100, 0, 0, 69},   {0x100, 1, 1, 72},    {0x1FF, 0, 0, 62},                         // A minor, D minor
      {2, 2, 0, 66},       {0x4000, 0, 0, 60},                                              // D major, other
  };
  for (const Case& c : cases) {
    uint8_t note[kNoteSize] = {};
    SetSigned(note, kDisplacement, c.displacement);
    SetSigned(note, kRaiseLower, c.raiseLower);
    EXPECT_EQ(FX_NoteToMidi(note, static_cast<int16_t>(c.key)), c.midi)
        << "key " << c.key << ", displacement " << c.displacement << ", alteration " << c.raiseLower;
  }
}

TEST_F(EntryStore, EntryMetricsGiveTheStemDirection) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2 key D
staff 1
  m1: q C4  q A5  q r  q [C4 C6]
  m2: q A5 stemup  q C4 stemdown  q C4  q C5  q A4
)"));
  // This overrides entry 7, the plain C4 of measure 2, to stem down.
  testhost::SetStemUp(7, false);
  const bool up[] = {true, false, false, false, true, false, false, false, true};
  for (int32_t number = 1; number <= 9; ++number) {
    uint8_t metrics[368] = {};
    // Entries 1 to 4 are in measure 1 and 5 to 9 in measure 2. The 2014 call fills 368 bytes, and
    // bit 0 of the long at offset 10 is read as stem up.
    ASSERT_NE(FX_GetEntryMetrics2014(1, number <= 4 ? 1 : 2, number, metrics, 0, 1), 0) << number;
    EXPECT_EQ(GetRecordLong(metrics, 10) & 1, up[number - 1] ? 1u : 0u) << number;
    FX_FreeEntryMetrics(metrics);
  }
  uint8_t metrics[356] = {};
  // The 2009a call fills 356 bytes. It fails when the entry is not in the given measure, or the
  // entry number is 0, and only the call that succeeds leaves metrics open.
  EXPECT_EQ(FX_GetEntryMetrics2009a(1, 2, 1, metrics, 0, 1), 0) << "entry 1 is in measure 1";
  EXPECT_EQ(FX_GetEntryMetrics2009a(1, 1, 0, metrics, 0, 1), 0) << "an unnumbered entry";
  ASSERT_NE(FX_GetEntryMetrics2009a(1, 1, 1, metrics, 0, 1), 0);
  EXPECT_EQ(testhost::OpenEntryMetrics(), 1);
  FX_FreeEntryMetrics(metrics);
  EXPECT_EQ(testhost::OpenEntryMetrics(), 0);
}

TEST_F(EntryStore, LayersCanBeHiddenAndCounted) {
  testhost::SetShowLayer(1, false);
  EXPECT_EQ(FX_GetShowLayer(0), 1);
  EXPECT_EQ(FX_GetShowLayer(1), 0);
  // Layer indexes run 0 to 3 by default, so index 4 reports 0.
  EXPECT_EQ(FX_GetShowLayer(4), 0) << "there is no fifth layer";
  testhost::SetMaxLayers(2);
  EXPECT_EQ(FX_GetMaxLayers(), 2);
  // With only two layers, index 2 no longer loads.
  EXPECT_EQ(Load(1, 2), nullptr);
}

TEST_F(EntryStore, CancellingAnEditBlockPutsTheEntriesBack) {
  // Both passes delete the first two entries inside an edit block. Cancelling restores the
  // document, while ending keeps the deletion, leaving h E4 with its number 3.
  for (const bool cancel : {true, false}) {
    ASSERT_TRUE(DocumentLoads(kEntriesScore));
    StartEditBlock(nullptr);
    void* frame = Load(1);
    ASSERT_NE(FX_DeleteEXENTRY(frame, 0, 2), 0);
    ASSERT_NE(FX_SaveTGF(frame), 0);
    FX_FreeTGF(frame);
    if (cancel) {
      FX_CancelFinaleEdit();
      EXPECT_TRUE(DocumentIs(kEntriesScore));
    } else {
      FX_EndFinaleEdit();
      EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: h E4 #3
  m2: w F4
)"));
    }
  }
}

}  // namespace
