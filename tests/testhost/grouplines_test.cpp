// Staff groups, multi-staff instruments, text blocks and shown accidentals in the document
// text; the host's automatic names and the accidentals its entry metrics draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "fcentryframe.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/entries.h"
#include "testhost/records.h"
#include "testhost/texts.h"

namespace {

using namespace tgf;
using GroupLines = HostTest;

// The document is both the input and the exact text WriteDocument must give back. In staff 1, "!"
// marks a note's accidental as shown, "?" marks it shown in parentheses, and "~" starts a tie.
constexpr char kGrouped[] = R"doc(measure 1 time 4/4 key C

part 0 staves 1 2 3

staff 1 +30=0x1
  m1: q [C4! E4? G4]  q D4?~  q D4  q F#4!{flags=0x81000002}

staff 2 +30=0x2

staff 3 +30=0x3

group 1 s1-s2 bracket=3 name=4
group 2 s2-s3 from=m2 +34=9

instrument 1 s1 s2 group=1
instrument 2 s1 s2 s3 group=2 +8=5

textblock 1 "Horn"
textblock 2 "Horn"
textblock 3 "Clarinet in B^flat()"
textblock 4 "Piano" raw=9
)doc";

// Group 2 lies under key {0, 2, 0} as 36 bytes. Words 0 and 2 hold its first and last staff (2 and
// 3), word 32 holds from=m2, and word 34 holds the raw +34=9.
TEST_F(GroupLines, WriteBackWhatTheyRead) {
  ASSERT_TRUE(DocumentLoads(kGrouped));
  EXPECT_EQ(testhost::WriteDocument(), kGrouped);
  const testhost::RecordBytes group = *testhost::GetRecord(testhost::Tag("SDNG"), {0, 2, 0});
  ASSERT_EQ(group.size(), 36u);
  EXPECT_EQ(GetRecordWord(group.data(), 0), 2);
  EXPECT_EQ(GetRecordWord(group.data(), 2), 3);
  EXPECT_EQ(GetRecordWord(group.data(), 32), 2);
  EXPECT_EQ(GetRecordWord(group.data(), 34), 9);
  // Instrument 1 stores its staves 1 and 2 as the first words, with group=1 in the word at offset
  // 6.
  const testhost::RecordBytes instrument = *testhost::GetRecord(testhost::Tag("otMG"), {1, 0});
  EXPECT_EQ(instrument, (testhost::RecordBytes{1, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  // raw=9 stores text block 4's text under raw text number 9 rather than under the block's own
  // number.
  EXPECT_EQ(testhost::GetRawText(testhost::Tag("txbl"), 9, true), u"Piano");
  const std::vector<testhost::EntryBytes> cell = testhost::CellEntries(1, 1, 0);
  // Reads the 32-bit flags of one note of one entry in the cell that CellEntries(1, 1, 0) returns,
  // so each expectation below checks a single marking.
  const auto flags = [&](size_t entry, int note) { return GetRecordLong(NoteAt(cell[entry].data(), note), kNoteFlags); };
  // Entry 0 is [C4! E4? G4]: the "!" note is shown without parentheses, the "?" note is shown in
  // parentheses, and the unmarked note is not shown. D4?~ is also shown and starts a tie.
  EXPECT_EQ(flags(0, 0) & (kAccidentalShown | kAccidentalInParentheses), kAccidentalShown);
  EXPECT_EQ(flags(0, 1) & (kAccidentalShown | kAccidentalInParentheses), kAccidentalShown | kAccidentalInParentheses);
  EXPECT_EQ(flags(0, 2) & kAccidentalShown, 0u);
  EXPECT_EQ(flags(1, 0) & (kAccidentalShown | kTieStart), kAccidentalShown | kTieStart);
}

// What no line makes again stays record lines.
TEST_F(GroupLines, OtherRecordsStayRecordLines) {
  // These records have no higher-level line, so the canonical document must give them back
  // unchanged.
  const char* kOthers = R"(measure 1 time 4/4 key C

record SDNG 1,1,0 = 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0
record SOTX 5 = 5 0 0 0 100 0 0 6664 0 0 0 0 30832
record otMG 1,0 = 1 0 0 0 0 0
record txbl 5 = 72 105 0
)";
  EXPECT_EQ(testhost::CanonicalDocument(kOthers), kOthers);
  EXPECT_EQ(testhost::CanonicalDocument("measure 1 time 4/4 key C\ninstrument 1 s1 s2 s3 s4 group=1\n"),
            "error: line 2: an instrument has at most three staves");
  EXPECT_EQ(testhost::CanonicalDocument("group 1 s1-s2 name=0\n"), "error: line 1: expected a text block, found '0'");
}

TEST_F(GroupLines, AutomaticNamesNumberTheNamesStavesShare) {
  ASSERT_TRUE(DocumentLoads(kGrouped));
  // The buffer is filled with '?' and cut at index units, so the string ends there at the latest.
  // A zero answer becomes "(none)".
  const auto name = [](int16_t block, int16_t staff, int32_t units) {
    std::vector<char16_t> buffer(1000, u'?');
    const int32_t answer = FX_AutoNumberedName_UTF16(block, staff, buffer.data());
    buffer[static_cast<size_t>(units)] = 0;
    return answer ? std::u16string(buffer.data()) : u"(none)";
  };
  // Blocks 1 and 2 both read "Horn", so each staff's name is numbered. Block 3's "^flat()" comes
  // back as "b", and a name no other block shares gets no number.
  EXPECT_EQ(name(1, 1, 999), u"Horn 1");
  EXPECT_EQ(name(2, 2, 999), u"Horn 2");
  EXPECT_EQ(name(3, 3, 999), u"Clarinet in Bb");
  EXPECT_EQ(name(1, 3, 999), u"Horn") << "not staff 3's own name";
  EXPECT_EQ(name(4, 1, 999), u"Piano");
  EXPECT_EQ(name(7, 1, 999), u"(none)") << "a block the document lacks";
  // Once the host refuses, even a name that worked above gives a zero answer.
  testhost::SetRefuseAutoNumberedNames(true);
  EXPECT_EQ(name(1, 1, 999), u"(none)");
}

TEST_F(GroupLines, EntryMetricsDrawTheShownAccidentals) {
  // The added metrics line sets word 356 of the third entry of staff 1, measure 1 to 0x100. Both
  // host versions in the loop must give the same result.
  ASSERT_TRUE(DocumentLoads(std::string(kGrouped) + "metrics s1m1.3 356=0x100\n"));
  const std::vector<testhost::EntryBytes> cell = testhost::CellEntries(1, 1, 0);
  for (const uint32_t host : {0x11000000u, 0x1A000000u}) {
    gHostVersion = host;
    uint8_t newer[kMetricsNewerSize];
    // Entry 1 has three notes with IDs 1 to 3. Its drawn-accidental bytes are 1, 1, 0, 0: the two
    // shown notes, then the unshown G4.
    ASSERT_TRUE(FX_GetEntryMetrics2014(1, 1, 1, newer, 0, 1));
    EXPECT_EQ(GetRecordWord(newer, kMetricsNoteCount), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(GetRecordWord(newer, kMetricsNotes + kMetricsNoteSize * i + kMetricsNoteID), i + 1);
    }
    EXPECT_EQ(std::vector<uint8_t>(newer + kMetricsDrawnAccidentals, newer + kMetricsDrawnAccidentals + 4),
              (std::vector<uint8_t>{1, 1, 0, 0}));
    FX_FreeEntryMetrics(newer);
    ASSERT_TRUE(FX_GetEntryMetrics2014(1, 1, 3, newer, 0, 1));
    EXPECT_EQ(newer[kMetricsDrawnAccidentals + 1], 1) << "a value the document set";
    FX_FreeEntryMetrics(newer);
  }
  // Eight spare bytes follow the older layout, and the first holds the sentinel 0xA5. The older
  // call must leave that byte untouched.
  uint8_t older[kMetricsOlderSize + 8];
  older[kMetricsOlderSize] = 0xA5;
  ASSERT_TRUE(FX_GetEntryMetrics2009a(1, 1, 3, older, 0, 1));
  EXPECT_EQ(older[kMetricsOlderSize], 0xA5) << "nothing past the older layout";
  FX_FreeEntryMetrics(older);
}

}  // namespace
