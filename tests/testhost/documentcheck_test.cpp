// The integrity check over one sound document, and over the same document with each kind of
// damage a task could leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "fcentryframe.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/check.h"
#include "testhost/entries.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "testhost/testhost.h"

namespace {

using DocumentCheck = HostTest;

// Tuplets, an articulation, a tie over the barline, a slur, a hairpin over three measures with
// its centre shape, expressions (one of a definition a plug-in marked), a composite meter, a
// staff's and a group's name.
constexpr char kSound[] = R"(measure 1 time 4/4 key C
measure 2
measure 3 time 3+2/8

articulation 1 '>'
textexpression 1 "mf"
textexpression 2 "1" description="QV Morvane: Number"

group 1 s1-s2 name=4

textblock 3 "Violin"
textblock 4 "Strings"

staff 1 +30=3
  m1: 3e:1q e C4 art='>'  e D4  e E4  q F4  h G4~
  m2: w G4
  m3: e C4  e D4  e E4  e F4  e G4
staff 2
  m1: w r

expression m1 staff 1 at 0 "mf"
expression m2 staff 1 at 0 text=2

slur s1m1.1 s1m2.1
cresc s2m1@0 s2m3@1024
)";

// Reads the entry number from the entry at `index` of layer 0 of the cell (staff, measure), for
// use in record keys that name an entry. `at` throws `std::out_of_range` when the cell has no
// entry at that index.
uint32_t EntryNumber(int16_t staff, int16_t measure, size_t index) {
  return GetRecordLong(testhost::CellEntries(staff, measure, 0).at(index).data(), tgf::kEntryNumber);
}

// Sets the bits of `on` in the entry's 32-bit flags, then clears the bits of `off`, so a bit in
// both ends up cleared. `CellEntries` returns a vector of its own, so the change reaches the
// document only because the whole cell is written back through `PutCellEntries`.
void ChangeFlags(int16_t staff, int16_t measure, size_t index, uint32_t on, uint32_t off) {
  std::vector<testhost::EntryBytes> entries = testhost::CellEntries(staff, measure, 0);
  uint8_t* e = entries.at(index).data();
  SetRecordLong(e, tgf::kEntryFlags, (GetRecordLong(e, tgf::kEntryFlags) | on) & ~off);
  testhost::PutCellEntries(staff, measure, 0, entries);
}

// Does the same as `ChangeFlags` for the 16-bit second flags word. The cast is needed because `|`,
// `&` and `~` promote the word to `int`.
void ChangeFlags2(int16_t staff, int16_t measure, size_t index, uint16_t on, uint16_t off) {
  std::vector<testhost::EntryBytes> entries = testhost::CellEntries(staff, measure, 0);
  uint8_t* e = entries.at(index).data();
  SetRecordWord(e, tgf::kEntryFlags2, static_cast<uint16_t>((GetRecordWord(e, tgf::kEntryFlags2) | on) & ~off));
  testhost::PutCellEntries(staff, measure, 0, entries);
}

// A word of a record: its bits on, then off.
void ChangeWord(uint32_t tag, const testhost::RecordKey& key, size_t offset, uint16_t on, uint16_t off) {
  // The result of `GetRecord` is dereferenced unchecked, so the record under this tag and key must
  // exist. The edited bytes replace the whole record.
  testhost::RecordBytes bytes = *testhost::GetRecord(tag, key);
  SetRecordWord(bytes.data(), offset, static_cast<uint16_t>((GetRecordWord(bytes.data(), offset) | on) & ~off));
  testhost::PutRecord(tag, key, bytes);
}

constexpr uint32_t kMeasureTag = testhost::Tag("SOMS");
constexpr uint32_t kMeasureMarkTag = testhost::Tag("otMx");
// These are byte offsets of two 16-bit flag words in the record under `kMeasureTag`. The cases
// below test `kHasSmartShapes` in the word at 12 and `kHasExpressions` in the word at 14.
constexpr size_t kMeasureFlagsA = 12;
constexpr size_t kMeasureFlagsB = 14;
constexpr uint16_t kHasSmartShapes = 0x2000;
constexpr uint16_t kHasExpressions = 0x4000;

// Key words past the tag's layout are ignored.
void DeleteRecord(uint32_t tag, uint16_t first, uint16_t second = 0) {
  // Only the first two 16-bit words of the 8-byte key are set, and the rest stay zero.
  uint8_t key[8] = {};
  SetRecordWord(key, 0, first);
  SetRecordWord(key, 2, second);
  // Because this `ASSERT_EQ` sits in a helper, a failed delete returns only from the helper: the
  // test goes on and reports the failure. The call must report exactly 1 for the damage to count
  // as done.
  ASSERT_EQ(FX_DeleteEData(tag, key, 0x19000000), 1);
}

TEST_F(DocumentCheck, FindsNothingWrongWithASoundDocument) {
  ASSERT_TRUE(DocumentLoads(kSound));
  // A sound document has to produce an empty list, so that each problem listed in the next test
  // comes from its damage alone.
  EXPECT_EQ(testhost::DocumentProblems(), std::vector<std::string>());
}

// Each case lists every problem the check must report, in order, because the whole vector is
// compared at once.
TEST_F(DocumentCheck, NamesEveryKindOfDamage) {
  const struct {
    const char* what;
    std::function<void()> damage;
    std::vector<std::string> problems;
  } cases[] = {
      {"the first entry goes, its details and the slur's start stay",
       [] {
         // Removes entry 1 of s1m1, the triplet's first note. Its tuplet, smart-shape mark and
         // articulation records, and the slur's start, still name entry 1.
         std::vector<testhost::EntryBytes> entries = testhost::CellEntries(1, 1, 0);
         entries.erase(entries.begin());
         testhost::PutCellEntries(1, 1, 0, entries);
       },
       {"record 0x45035450 1,0 is a detail of entry 1, which does not exist",
        "record edEx 1,0 is a detail of entry 1, which does not exist",
        "record edIM 1,0 is a detail of entry 1, which does not exist",
        "smart shape 1 starts on entry 1, which does not exist"}},
      {"flags that say too little or too much",
       [] {
         // s1m1.1 keeps its articulation and tuplet records but loses their flags, and s1m2.1
         // gains detail flags with no records behind them. Without the tuplet start, the three
         // eighths count in full: 3×512 + 1024 (q) + 2048 (h) = 4608 EDUs, against the 4096 of a
         // 4/4 measure.
         ChangeFlags(1, 1, 0, 0, tgf::kArticulations | tgf::kTupletStart);
         ChangeFlags(1, 2, 0, tgf::kNoteDetails | tgf::kStemDetails, 0);
       },
       {"s1m1.1 has articulation records (edIM) but not their flag",
        "s1m1.1 has tuplet records (0x45035450) but not their flag",
        "s1m2.1 has the note detail flag but no note detail record",
        "s1m2.1 has the stem and beam detail flag but no stem and beam detail record",
        "s1m1 holds 4608 EDUs, more than its measure's 4096"}},
      {"a notehead of a note the entry does not have",
       [] {
         // Adds a 20-byte zeroed record keyed by s1m2.1's number, which the check reads as
         // belonging to note 0. The note-detail flag is set as well, so that only the note
         // mismatch is reported.
         testhost::PutRecord(0x4502636E, {EntryNumber(1, 2, 0), 0}, testhost::RecordBytes(20, 0));
         ChangeFlags(1, 2, 0, tgf::kNoteDetails, 0);
       },
       {"record 0x4502636E s1m2.1,0 belongs to note 0, which s1m2.1 does not have"}},
      {"a cell that overfills its measure, and one past the last measure",
       [] {
         // Appends a second copy of s1m2's whole note with entry number 0. The measure then holds
         // 2 × 4096 = 8192 EDUs, and the copy carries the original's smart-shape mark flag, which
         // no record backs.
         std::vector<testhost::EntryBytes> entries = testhost::CellEntries(1, 2, 0);
         entries.push_back(entries[0]);
         SetRecordLong(entries[1].data(), tgf::kEntryNumber, 0);
         testhost::PutCellEntries(1, 2, 0, entries);
         // Deleting measure 3's record leaves staff 1's measure 3 entries, the hairpin's end, the
         // measure 3 mark and the 3+2/8 time record, all pointing past measure 2.
         DeleteRecord(testhost::Tag("SOMS"), 3);
       },
       {"s1m2.2 has the smart shape mark flag but no smart shape mark record",
        "smart shape 2 ends in measure 3, which does not exist",
        "s1m2 holds 8192 EDUs, more than its measure's 4096",
        "record otMx 3,0 lies past the last measure (2)",
        "the entries of s1m3 lie past the last measure (2)",
        "record otTU 3: no time signature uses it"}},
      {"marks, centre shapes and expressions whose shape or definition went",
       [] {
         // Smart shape 2 is the hairpin, whose marks span measures 1 to 3. Deleting definition 1
         // ("mf") orphans both the expression that shows it and its text record.
         DeleteRecord(0x4F085378, 2);
         DeleteRecord(testhost::Tag("SODT"), 1);
       },
       {"record otMx 1,1 marks smart shape 2, which does not exist",
        "record otMx 2,1 marks smart shape 2, which does not exist",
        "record otMx 3,0 marks smart shape 2, which does not exist",
        "record 0x44034378 2,1,0 is a centre shape of smart shape 2, which does not exist",
        "record SODY 1,0 shows text expression 1, which does not exist",
        "record SOTX 1: nothing names it"}},
      {"the last number expression goes, its marked definition stays",
       [] { DeleteRecord(testhost::Tag("SODY"), 2, 0); },
       {"measure 2 has the expression flag but no expression (SODY)",
        "record SODT 2, marked \"QV Morvane: Number\", is shown by no expression"}},
      {"expression flags without expressions and expressions without their flag",
       [] {
         // Measure 1 keeps its "mf" expression but loses its flag, while measure 3 gains the flag
         // with no expression.
         ChangeWord(kMeasureTag, {1}, kMeasureFlagsB, 0, kHasExpressions);
         ChangeWord(kMeasureTag, {3}, kMeasureFlagsB, kHasExpressions, 0);
       },
       {"measure 1 has expressions (SODY) but not their flag",
        "measure 3 has the expression flag but no expression (SODY)"}},
      {"the slur's end loses its entry mark and measure 2 its mark of the slur",
       [] {
         // The key's first word is s1m2.1's entry number, truncated to 16 bits. This removes the
         // slur's end mark on the entry, and then measure 2's mark.
         DeleteRecord(testhost::Tag("edEx"), static_cast<uint16_t>(EntryNumber(1, 2, 0)));
         DeleteRecord(kMeasureMarkTag, 2, 0);
       },
       {"s1m2.1 has the smart shape mark flag but no smart shape mark record",
        "smart shape 1 ends on s1m2.1, which has no mark of it", "smart shape 1 has no mark in measure 2"}},
      {"smart shape flags without marks and marks without flags",
       [] {
         // As these messages show, the check reads `tgf::kSmartShapeEnd` as the entry's mark flag.
         // s1m1.2 gets the flag with no mark, and s1m1.1 (the slur's start) loses it while keeping
         // its mark record.
         ChangeFlags2(1, 1, 1, tgf::kSmartShapeEnd, 0);
         ChangeFlags2(1, 1, 0, 0, tgf::kSmartShapeEnd);
         // Measure 1 keeps its marks with its flag cleared. Measure 3 keeps its flag with its mark
         // deleted, which also leaves shape 2 without a mark there.
         ChangeWord(kMeasureTag, {1}, kMeasureFlagsA, 0, kHasSmartShapes);
         DeleteRecord(kMeasureMarkTag, 3, 0);
       },
       {"s1m1.1 has smart shape mark records (edEx) but not their flag",
        "s1m1.2 has the smart shape mark flag but no smart shape mark record",
        "measure 1 has smart shape marks (otMx) but not their flag",
        "measure 3 has the smart shape flag but no smart shape mark (otMx)", "smart shape 2 has no mark in measure 3"}},
      {"the staff's name goes, its text block stays",
       [] { ChangeWord(testhost::Tag("SOIS"), {1}, 30, 0, 0xFFFF); },
       {"record SOTX 3: nothing names it"}},
  };
  for (const auto& c : cases) {
    // Reloading before each case keeps one case's damage out of the next case's list.
    ASSERT_TRUE(DocumentLoads(kSound));
    c.damage();
    // `c.what` names the failing case in the message.
    EXPECT_EQ(testhost::DocumentProblems(), c.problems) << c.what;
  }
}

// A part's staff lists and staff sizes outlive the system they belong to; a staff set's list
// belongs to no system.
TEST_F(DocumentCheck, FindsStaffListsOfSystemsAPartLacks) {
  // Part 0 and part 1 each have systems 1 and 2. The dtLP lines add one staff-size record for the
  // score and one for part 1, both of system 2.
  constexpr char kParts[] = R"(measure 1 time 4/4 key C
measure 2

part 0 staves 1 2
part 1 "Flute" staves 1 2

staff 1
  m1: w C5
staff 2
  m1: w C4

system 1 m1-m1 staves 1 2
system 2 m2-m2 staves 1 2
system 1 part 1 m1-m1 staves 1 2
system 2 part 1 m2-m2 staves 1 2
record dtLP 2,2,0 = 80 0 0 0 0
record dtLP 2,1,0 part 1 = 80 0 0 0 0
staffset 1 staves 2 1
)";
  ASSERT_TRUE(DocumentLoads(kParts));
  EXPECT_EQ(testhost::DocumentProblems(), std::vector<std::string>());
  // Only part 1's system 2 record is deleted, so only that part's staff lists and staff size for
  // system 2 lose their system.
  testhost::SetCurrentPart(1);
  DeleteRecord(testhost::Tag("SOSS"), 2);
  // The check runs with part 0 current, yet it reports part 1's records, so it looks at parts
  // other than the current one.
  testhost::SetCurrentPart(0);
  EXPECT_EQ(testhost::DocumentProblems(),
            (std::vector<std::string>{"record SOIu 2,0 part 1 is a staff list of system 2, which part 1 does not have",
                                      "record SOIu 2,1 part 1 is a staff list of system 2, which part 1 does not have",
                                      "record dtLP 2,1,0 part 1 is a staff size of system 2, which part 1 does not have"}));
  // With part 0 current again, the score's own system 2 goes too. Only the first problem is
  // compared, and `at(0)` throws if the list is empty.
  DeleteRecord(testhost::Tag("SOSS"), 2);
  EXPECT_EQ(testhost::DocumentProblems().at(0), "record SOIu 2,0 is a staff list of system 2, which the score does not have");
}

// Below host 0x11000000 categories are 104 bytes with 8-bit names, and descriptions 8-bit: the
// data category's definitions are no problem, another marked one is named by its description.
TEST_F(DocumentCheck, ReadsAnOlderHostsCategoriesAndDescriptions) {
  // A version below 0x11000000 makes the check read categories and descriptions in the older
  // layout given above.
  testhost::SetHostVersion(0x10000000);
  const std::string name = "QV Plug-in Data";
  testhost::RecordBytes category(104, 0);
  // The name is copied as 8-bit characters from byte 2 of the 104-byte category record.
  category[0] = 2;
  std::copy(name.begin(), name.end(), category.begin() + 2);
  ASSERT_TRUE(testhost::PutRecord(testhost::Tag("SOMC"), {2}, category));
  for (const auto& [item, categoryID, description] :
       {std::make_tuple(1, 2, std::string("QV Quendle 2:A")), std::make_tuple(2, 0, std::string("Mine"))}) {
    // Each definition is 34 zeroed bytes with its category ID at byte 26 and its description
    // appended at byte 34. The resize then adds two zero bytes after the text: for "Mine", 34 + 4
    // = 38 bytes grow to 40.
    testhost::RecordBytes definition(34, 0);
    definition[26] = static_cast<uint8_t>(categoryID);
    definition.insert(definition.end(), description.begin(), description.end());
    definition.resize(36 + description.size(), 0);
    ASSERT_TRUE(testhost::PutRecord(testhost::Tag("SODT"), {item}, definition));
  }
  // Neither definition is shown by an expression, but only item 2 (category 0) is reported, and it
  // is named by its description.
  EXPECT_EQ(testhost::DocumentProblems(),
            std::vector<std::string>{"record SODT 2, marked \"Mine\", is shown by no expression"});
}

}  // namespace
