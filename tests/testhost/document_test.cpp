// Documents as text: what the test host reads is what it writes back, pitches are named in the
// key in force, and what it cannot read is said with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents.h"
#include "fcentryframe.h"
#include "hostfixture.h"
#include "testhost/entries.h"
#include "testhost/records.h"

namespace {

using namespace tgf;
using Documents = HostTest;

// Every kind of line and most attributes, in the form the host writes.
constexpr char kEverything[] = R"(measure 1 time 4/4 key G
measure 2
measure 3 time 6/8 key Ebm
measure 4 time 2/4. key 0x4000
measure 5 time 3:1000 key C +14=0x4000

part 0 staves 1 2
part 1 staves 2 +4=0x7

staff 1 +22=0x8000
  m1: q G4  q [B4 D5~]  3e:1q e D5  e C5  e B4  q r
  m1 L2: h r[@-4{id=31}]  h D3 #20 grace beam flags=0x4 flags2=0x20 w6=3 clef=2
  m2: w D5 #8

staff 2
  m3: h. [Gb3{id=2,flags=0x80000000} Eb4{id=1}] stemup
  m4: 1000 @-3+3  1000 r[]
  m5: t.. C4  0 C4

record 0x45035450 s2m3.1,1 = 3 512 2 512 1 0 0 0 0 0 0 0 0 0 0
record SDFL 1,2,0 = 0 0 0 0 2048 0 0 2 0 0
record edIM s1m1L2.1,0 bytes 01 00 00
record ot41 65534,0 = 0 1 0 0 0 0
record SOSS 1 part 1 = 0 0 0 0 1 0 3 0 0 0 0 0 0 0
)";

TEST_F(Documents, WriteBackWhatTheyRead) {
  ASSERT_TRUE(DocumentLoads(kEverything));
  EXPECT_EQ(testhost::WriteDocument(), kEverything);
  EXPECT_EQ(testhost::CanonicalDocument(kEverything), kEverything);

  const std::vector<testhost::EntryBytes> m1 = testhost::CellEntries(1, 1, 0);
  ASSERT_EQ(m1.size(), 6u);
  EXPECT_EQ(GetRecordLong(m1[2].data(), kEntryFlags), kNoteEntry | kTupletStart);
  EXPECT_EQ(GetRecordLong(m1[3].data(), kPosition), 2048 + 341u) << "in the tuplet";
  const std::vector<testhost::EntryBytes> m2 = testhost::CellEntries(1, 2, 0);
  ASSERT_EQ(m2.size(), 1u);
  EXPECT_EQ(GetRecordLong(m2[0].data(), kEntryNumber), 8u);
  EXPECT_EQ(GetSigned(NoteAt(m2[0].data(), 0), kDisplacement), 7) << "D5 in the staff's own key of D";
  EXPECT_TRUE(testhost::GetRecord(kTupletTag, {3, 0}));
}

TEST_F(Documents, NamePitchesFromTheTonicOfTheKeyInForce) {
  const struct {
    const char* key;
    const char* name;
    int16_t displacement, raiseLower;
  } cases[] = {
      {"C", "C4", 0, 0},     {"C", "B3", -1, 0},   {"C", "F#4", 3, 1},   {"C", "Bbb3", -1, -2},
      {"C", "C##5", 7, 2},   {"G", "G4", 0, 0},    {"G", "F4", -1, -1},  {"G", "F#4", -1, 0},
      {"F", "Bb3", -4, 0},   {"F", "B3", -4, 1},   {"Am", "A4", 0, 0},   {"Am", "G#4", -1, 1},
      {"Cb", "Cb4", 0, 0},   {"Cb", "C4", 0, 1},   {"C#m", "B#3", -1, 1}, {"C", "@5+3", 5, 3},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("measure 1 time 4/4 key ") + c.key + "\n\nstaff 1\n  m1: q " + c.name + "\n";
    ASSERT_TRUE(DocumentLoads(text)) << c.name;
    const testhost::EntryBytes entry = testhost::CellEntries(1, 1, 0).at(0);
    EXPECT_EQ(GetSigned(NoteAt(entry.data(), 0), kDisplacement), c.displacement) << c.name << " in " << c.key;
    EXPECT_EQ(GetSigned(NoteAt(entry.data(), 0), kRaiseLower), c.raiseLower) << c.name << " in " << c.key;
    EXPECT_EQ(testhost::WriteDocument(), text);
  }
}

TEST_F(Documents, SayWhatTheyCannotReadAndLeaveTheDocumentEmpty) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"measure 1\ntempo 3", "line 2: unknown line 'tempo'"},
      {"  m1: q C4", "line 1: entries outside a staff"},
      {"measure 1\nstaff 1\n  m2: q C4", "line 3: measure 2 does not exist"},
      {"measure 1\nstaff 1\n  m1: q H4", "line 3: expected a pitch, found 'H4'"},
      {"measure 1\nstaff 1\n  m1: qq C4", "line 3: expected a duration, found 'qq'"},
      {"measure 1\nstaff 1\n  m1: q C4 loud", "line 3: expected a duration, found 'loud'"},
      {"measure 1\nstaff 1\n  m1: q [C4 E4", "line 3: unclosed '['"},
      {"measure 1\nstaff 1\n  m1: q C4 #3  q D4 #3", "line 3: entry number 3 twice"},
      {"measure 1\nstaff 1\n  m1 L0: q C4", "line 3: layers count from 1"},
      {"measure 1\nstaff 1\n  m1: q C4{id=x}", "line 3: expected a note id, found 'x'"},
      {"measure 1\nstaff 1\n  m1: q @70000", "line 3: a pitch out of range"},
      {"measure 1 key Q", "line 1: expected a key, found 'Q'"},
      {"measure 1 time 3/5", "line 1: unknown denominator in '3/5'"},
      {"measure 1 +40=1", "line 1: no word at offset 40"},
      {"record ZZZZ 1 = 0", "line 1: the host keeps no record ZZZZ"},
      {"record edIM 1,0 = 70000", "line 1: a word out of range: 70000"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(testhost::LoadDocument(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(testhost::WriteDocument(), "") << c.text;
  }
}

TEST_F(Documents, AFailedComparisonShowsBothDocuments) {
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nstaff 1\n  m1: w C4\n"));
  const ::testing::AssertionResult result = DocumentIs("measure 1 time 4/4 key C\nstaff 1\n  m1: w D4\n");
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("--- expected\nmeasure 1 time 4/4 key C\n\nstaff 1\n  m1: w D4\n--- actual\n"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("  m1: w C4\n---"), std::string::npos) << message;
  EXPECT_EQ(testhost::CanonicalDocument("staff"), "error: line 1: a staff without its id");
}

}  // namespace
