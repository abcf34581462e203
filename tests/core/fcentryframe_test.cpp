// The frame normaliser, on frames built here and on frames the host lends.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "documents.h"
#include "fcentryframe.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/entries.h"

namespace {

using namespace tgf;

// A frame of one entry, made as the host would hand it out.
struct OneEntryFrame {
  uint8_t header[kHeaderSize] = {};
  // The entry starts zeroed, so its note count is 0 until a test writes one; left that way, the
  // normaliser would give it a placeholder note.
  std::vector<uint8_t> entry = std::vector<uint8_t>(kEntrySize, 0);
  OneEntryFrame() {
    // The header points at the single entry and counts one entry, the only way NormalizeTGF
    // reaches the entry's bytes.
    SetPointer(header, kEntries, entry.data());
    SetSigned(header, kEntryCount, 1);
  }
  uint8_t* Note(int i) { return NoteAt(entry.data(), i); }
};

// Each case writes a note count and the ids of the first notes, normalises, and compares. The
// expected list gives both the ids and the note count left afterwards.
struct NormalizeCase {
  const char* what;
  int16_t count;
  std::vector<int16_t> ids;       // of the first notes
  std::vector<int16_t> expected;  // ids after normalising; the count is their number
};

TEST(NormalizeTGF, GivesEveryNoteAUniqueIdWithItsCopyAndClearsTheRest) {
  // As the expectations show, among equal ids the last note keeps its id and the earlier ones take
  // new ids, and unassigned notes take new ids too. For 5, 5, 0 the second note keeps 5 and the
  // others take 6 and 7. For 2, 2, 2 the ids become 3, 4, 2. A count of 15 over twelve slots ends
  // as a count of 12.
  const NormalizeCase cases[] = {
      {"ids 5, 5, 0", 3, {5, 5, 0}, {6, 5, 7}},
      {"ids in order", 2, {1, 2}, {1, 2}},
      {"all unassigned", 3, {0, 0, 0}, {1, 2, 3}},
      {"three alike", 3, {2, 2, 2}, {3, 4, 2}},
      {"an id above 31 keeps its low five bits in the copy", 1, {40}, {40}},
      {"a count past the twelve slots", 15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const NormalizeCase& c : cases) {
    OneEntryFrame frame;
    // Junk in every slot lets the test see that the slots past the count end zeroed.
    std::memset(frame.entry.data() + kNotes, 0xA5, kMaxNotes * kNoteSize);  // junk in every slot
    SetSigned(frame.entry.data(), kNoteCount, c.count);
    for (size_t i = 0; i < c.ids.size(); ++i) {
      SetSigned(frame.Note(i), kNoteID, c.ids[i]);
      // The copy field is set to all ones first, so the check below proves that it is replaced by
      // the id's bits, not ORed with them. The created and tie-start bits must survive.
      SetRecordLong(frame.Note(i), kNoteFlags, kNoteCreated | kTieStart | kIDCopyMask);
    }
    NormalizeTGF(frame.header);
    ASSERT_EQ(GetSigned(frame.entry.data(), kNoteCount), static_cast<int16_t>(c.expected.size())) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(GetSigned(frame.Note(i), kNoteID), c.expected[i]) << c.what << ", note " << i;
      // The copy field holds the id's low five bits: id 40 stores 40 & 31 = 8 there.
      EXPECT_EQ(GetRecordLong(frame.Note(i), kNoteFlags),
                kNoteCreated | kTieStart | (static_cast<uint32_t>(c.expected[i] & 31) << kIDCopyShift))
          << c.what << ", note " << i;
    }
    // This covers the bytes from the first slot past the final count to the end of the note array.
    const std::vector<uint8_t> rest(frame.Note(c.expected.size()), frame.entry.data() + kNotes + kMaxNotes * kNoteSize);
    EXPECT_EQ(rest, std::vector<uint8_t>(rest.size(), 0)) << c.what;
    // An entry that has notes never gets the placeholder flag.
    EXPECT_EQ(GetRecordLong(frame.entry.data(), kEntryFlags) & kPlaceholderNote, 0u) << c.what;
  }
}

TEST(NormalizeTGF, GivesAnEntryWithoutNotesItsPlaceholder) {
  // A negative count is treated like zero: both end with one note.
  for (const int16_t count : {0, -3}) {
    OneEntryFrame frame;
    SetSigned(frame.entry.data(), kNoteCount, count);
    // A displacement is planted in slot 0 so the test can see the placeholder note overwrite it.
    SetSigned(frame.Note(0), kDisplacement, 7);
    NormalizeTGF(frame.header);
    EXPECT_EQ(GetSigned(frame.entry.data(), kNoteCount), 1) << count;
    EXPECT_EQ(GetSigned(frame.Note(0), kDisplacement), 0) << count;
    EXPECT_EQ(GetSigned(frame.Note(0), kNoteID), 0) << count;
    EXPECT_EQ(GetRecordLong(frame.Note(0), kNoteFlags), kNoteCreated) << count;
    // The entry flags become exactly the placeholder bit, not the placeholder bit added to earlier
    // flags.
    EXPECT_EQ(GetRecordLong(frame.entry.data(), kEntryFlags), kPlaceholderNote) << count;
  }
}

// A negative entry count, a null entry pointer and a null header must all be left alone.
TEST(NormalizeTGF, ReadsNoEntriesAFrameDoesNotHold) {
  OneEntryFrame frame;
  SetSigned(frame.header, kEntryCount, -1);
  NormalizeTGF(frame.header);
  SetSigned(frame.header, kEntryCount, 2);
  SetPointer(frame.header, kEntries, nullptr);
  NormalizeTGF(frame.header);
  NormalizeTGF(nullptr);
  // The entry still has note count 0, and a normalised entry would have gained a placeholder note,
  // so the unchanged bytes show that it was never read.
  EXPECT_EQ(frame.entry, std::vector<uint8_t>(kEntrySize, 0));
}

using FrameFunctions = HostTest;

// The host sees every frame normalised, whichever of the three functions it gets.
TEST_F(FrameFunctions, NormaliseTheFrameBeforeTheHostSeesIt) {
  // These are three paths to the host: a plain save, an insert and delete before the save, and a
  // delete before the save.
  const std::function<int32_t(void*)> calls[] = {
      [](void* frame) { return FX_SaveTGF(frame); },
      [](void* frame) { return FX_InsertEXENTRY(frame, 1, 1) && FX_DeleteEXENTRY(frame, 1, 1) && FX_SaveTGF(frame); },
      [](void* frame) { return FX_DeleteEXENTRY(frame, 1, 1) && FX_SaveTGF(frame); },
  };
  for (const auto& call : calls) {
    ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 2/4 key C
staff 1
  m1: q [C4 E4]  q G4
)"));
    void* frame = FX_LoadTGF(0, 1, 1, 0, 1);
    ASSERT_NE(frame, nullptr);
    ASSERT_GE(EntryCount(frame), 1);
    // The second note of the chord is given id 1, so the normaliser has ids to settle before the
    // host stores the frame.
    SetSigned(NoteAt(EntryAt(frame, 0), 1), kNoteID, 1);
    ASSERT_NE(call(frame), 0);
    FX_FreeTGF(frame);
    // The frame is freed first, so these bytes are what the host kept, not the frame the test
    // still holds.
    const std::vector<testhost::EntryBytes> stored = testhost::CellEntries(1, 1, 0);
    ASSERT_FALSE(stored.empty());
    // The second note keeps the id written above, and the first note ends with id 2.
    EXPECT_EQ(GetSigned(NoteAt(stored[0].data(), 0), kNoteID), 2);
    EXPECT_EQ(GetSigned(NoteAt(stored[0].data(), 1), kNoteID), 1);
  }
}

}  // namespace
