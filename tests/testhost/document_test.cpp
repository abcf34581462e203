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
#include "testhost/texts.h"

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

system 1 part 1 m1-m2

record 0x45035450 s2m3.1,1 = 3 512 2 512 1 0 0 0 0 0 0 0 0 0 0
record SDFL 1,2,0 = 0 0 0 0 2048 0 0 2 0 0
record edIM s1m1L2.1,0 bytes 01 00 00
record ot41 65534,0 = 0 1 0 0 0 0
)";

TEST_F(Documents, WriteBackWhatTheyRead) {
  // Loading and writing back must reproduce kEverything byte for byte, and canonicalising it must
  // also leave it unchanged, so the written form is a fixed point of reading and writing.
  ASSERT_TRUE(DocumentLoads(kEverything));
  EXPECT_EQ(testhost::WriteDocument(), kEverything);
  EXPECT_EQ(testhost::CanonicalDocument(kEverything), kEverything);

  // Slot 1, measure 1, layer index 0 holds six entries: G4, the B4 D5 chord, the three tuplet
  // eighths and the quarter rest. The 3e:1q mark belongs to the first eighth, the third entry.
  const std::vector<testhost::EntryBytes> m1 = testhost::CellEntries(1, 1, 0);
  ASSERT_EQ(m1.size(), 6u);
  EXPECT_EQ(GetRecordLong(m1[2].data(), kEntryFlags), kNoteEntry | kTupletStart);
  // Three eighths share one quarter of 1024, each taking 1024/3 = 341 after truncation, so the
  // second tuplet eighth begins at 2048 + 341 = 2389.
  EXPECT_EQ(GetRecordLong(m1[3].data(), kPosition), 2048 + 341u) << "in the tuplet";
  const std::vector<testhost::EntryBytes> m2 = testhost::CellEntries(1, 2, 0);
  ASSERT_EQ(m2.size(), 1u);
  // The #8 on the whole note sets its entry number directly.
  EXPECT_EQ(GetRecordLong(m2[0].data(), kEntryNumber), 8u);
  EXPECT_EQ(GetSigned(NoteAt(m2[0].data(), 0), kDisplacement), 7) << "D5 in the staff's own key of D";
  // The tuplet mark leaves a record of its own, found under key 3,0.
  EXPECT_TRUE(testhost::GetRecord(kTupletTag, {3, 0}));
}

// One small document for each kind of line, each in the form the host writes it back.
TEST_F(Documents, WriteBackEveryKindOfLine) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"composite time signatures", R"(measure 1 time 3+2/8 key C
measure 2
measure 3 time 2/4+3/8
measure 4 time 3/8+2/8
measure 5 time 4/4
)"},
      {"the layers, the part in view and the selection", R"(measure 1 time 4/4 key C
measure 2
layers 3 hidden 2
view part 1
select slots 1-2 m1@512-m2@1024 contexts=0,3

part 0 staves 1 2
part 1 staves 2
)"},
      {"the host's font table", R"(measure 1 time 4/4 key C
font 1 "Symbols"
font 27 "Text \"Serif\" \u0009"

record pfdf 27 = 1 24 0
)"},
      {"texts beyond ASCII, a lone surrogate escaped", R"(measure 1 time 4/4 key C
font 2 "Café € 𝄞 \uD834 \uDD1E"
)"},
      {"articulations by their symbol or number, with their placement words", R"(measure 1 time 4/4 key C
measure 2

articulation 1 '>'
articulation 2 U+E4A0 alt shape3 +10=0x2000
articulation 3 '.'
articulation 4 '.' +8=0x18
articulation 5 '+'

staff 1
  m1: q C4 art='>' art=U+E4A0  q D4 art=3  h E4 art=4 art='>'
  m2: q C4 art='+'+2=7+6=12  q D4 art=U+E4A0+6=-4  q E4 art=3+2=32767  q F4 art=4+2=-1+6=-32768
)"},
      {"text and shape expressions", R"(measure 1 time 4/4 key C
measure 2

category 1 "Dynamics" +262=0xE
category 2 "tempo" custom
category 3 "Bowings" custom +294=0x81
category 4 "Expressive Text" +294=0x1

textexpression 1 "mf" category=1
textexpression 2 "Allegro \"vivo\" \u0009" enclosure=0x1,0x0,0x2 description="tempo" +14=0x3
textexpression 3 "mf" block=7 raw=9

shapeexpression 1 size=48 category=2 +0=0x5

expression m1 staff 1 at 0 text=1
expression m1 at 512 "Allegro \"vivo\" \u0009" scoreonly
expression m2 staff 1 at 1024 text=3 perpart flags=0x1
expression m2 staff 2 at 0 shape=1 partsonly +20=0x7
)"},
      {"a part's own visibility flag of an expression", R"(measure 1 time 4/4 key C

part 0 staves 1
part 1 staves 1

textexpression 1 "mf"

staff 1

expression m1 staff 1 at 0 "mf" perpart

record SODY 1,0 part 1 = 1 0 0 0 1 0 0 0 0 0 0 0
)"},
      {"smart shapes between entries and points", R"(measure 1 time 4/4 key C
measure 2
measure 3

staff 1
  m1: h C4  h D4
  m2: w E4
  m3: w F4

slur s1m1.2 s1m3.1 flags=0x60008201
cresc s1m1@0 s1m1@3072 #4 flags=0x8600
dim s1m2@0 s1m2@2048 +16=0x10
smartshape 29 s1m3.1 s1m3.1 +86=0x2
)"},
      {"chord symbols as the host names them", R"(measure 1 time 4/4 key G
measure 2

staff 1
  m1: h [G3 B3 D4 F4]  h [A3 C4 E4]
  m2: w [B3 E4 G4]

chord s1m1@0 G7
chord s1m1@2048 Am flags=0x40
chord s1m2@0 Em/B
)"},
      // What no line can make again stays a record: a hairpin without its measure mark, an
      // expression of a measure the document lacks.
      {"details the host cannot make from a line", R"(measure 1 time 4/4 key C

record 0x4F085378 1 = 3 512 0 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1 1024 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
record SODY 2,0 = 1 0 0 0 1 0 0 0 0 0 0 0
)"},
      {"cells whose frames come locked, with entries or none", R"(measure 1 time 4/4 key C
measure 2

staff 1
  m1 locked: w C4
  m2 L2 locked:
)"},
      {"records by their entry's place, flag words in hex", R"(measure 1 time 4/4 key C

staff 1
  m1: w C4 flags2=0x4

record 0x45035450 s1m1.1,2 = 3 512 2 512 0 0 0 0 0 0 0 0 0 0 0
record edIM s1m1.1,0 = 1 0xFFFF 0x8000 0 0 0
record SOSS 1 part 0 = 0 0x8001
)"},
  };
  // The host is reset between cases so that each document loads into an empty host, and no font,
  // layer or part of an earlier case shows up in a later case's written form.
  for (const auto& c : cases) {
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(c.text)) << c.what;
    // Each text is already in written form, so both writing it back and canonicalising it must
    // give it unchanged.
    EXPECT_EQ(testhost::WriteDocument(), c.text) << c.what;
    EXPECT_EQ(testhost::CanonicalDocument(c.text), c.text) << c.what;
    EXPECT_EQ(testhost::WriteDocument(), c.text) << c.what << ": the comparison's scratch document changed it";
  }
  // Line ends are normalised on reading, so CR LF pairs come back as bare LF.
  EXPECT_EQ(testhost::CanonicalDocument("measure 1 time 4/4 key C\r\nmeasure 2\r\n"),
            "measure 1 time 4/4 key C\nmeasure 2\n")
      << "CR LF read as LF";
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
  // Displacement counts staff steps from the tonic of the key in force at octave 4, and raiseLower
  // is the alteration against the key signature. In F, Bb3 lies four steps below F4 and needs
  // none, while B3 needs +1. In G, a plain F4 lowers the signature's F# by one. @5+3 gives
  // displacement and alteration directly.
  for (const auto& c : cases) {
    // Each case is a one-note document, so its note is the first entry of slot 1, measure 1, layer
    // index 0.
    const std::string text = std::string("measure 1 time 4/4 key ") + c.key + "\n\nstaff 1\n  m1: q " + c.name + "\n";
    ASSERT_TRUE(DocumentLoads(text)) << c.name;
    const testhost::EntryBytes entry = testhost::CellEntries(1, 1, 0).at(0);
    EXPECT_EQ(GetSigned(NoteAt(entry.data(), 0), kDisplacement), c.displacement) << c.name << " in " << c.key;
    EXPECT_EQ(GetSigned(NoteAt(entry.data(), 0), kRaiseLower), c.raiseLower) << c.name << " in " << c.key;
    // The written form must repeat the name as given, so the host names a pitch the same way it
    // reads one.
    EXPECT_EQ(testhost::WriteDocument(), text);
  }
}

TEST_F(Documents, SayWhatTheyCannotReadAndLeaveTheDocumentEmpty) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"measure 1\nmarker 3", "line 2: unknown line 'marker'"},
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
      // Lines the host would store where no call finds them, or over another line's record.
      {"record SOIu -36,0 = 1", "line 1: key field 1 of record SOIu out of range: -36 (0 to 65535)"},
      {"measure -3", "line 1: measures count from 1: -3"},
      {"staff -1", "line 1: staff ids count from 1: -1"},
      {"record SODY 1,40000 = 1", "line 1: key field 2 of record SODY out of range: 40000 (-32768 to 32767)"},
      {"record SDCh 1,2 = 0", "line 1: record SDCh has 3 key fields, not 2"},
      {"record SOIS 2 part 1 = 0", "line 1: record SOIS is the document's, kept once for all parts: no part 1"},
      {"measure 2\nrecord SOMS 2 = 0", "line 2: record SOMS 2 is also made by line 1"},
      {"view part 3", "line 1: part 3 does not exist"},
      {"record SOSS 1 part 2 = 0", "line 1: part 2 does not exist"},
      {"select slots 1-2 m0-m0", "line 1: a selection without measures"},
      // Details of entries that are not there, and marks without their shape.
      {"record edIM 5,0 = 1", "line 1: record edIM is a detail of entry 5, which does not exist"},
      {"measure 1\nstaff 1\n  m1: w C4\nrecord edIM s1m1.2,0 = 1",
       "line 4: there is no entry 2 in staff 1, measure 1, layer 1"},
      {"measure 1\nstaff 1\n  m1: w C4\nslur s1m1.1 (end)", "line 4: no entry is labelled (end)"},
      {"measure 1\nstaff 1\n  m1: w C4\nslur s1m1.1 s1m1@0", "line 4: a smart shape's ends are both entries or both points"},
      {"measure 1\ncresc s1m1@0 s1m2@0", "line 2: measure 2 does not exist"},
      {"measure 1\nrecord otMx 1,0 = 3 0 0 0 0 0", "line 2: a mark of smart shape 3, which the document does not have"},
      {"measure 1\nstaff 1\n  m1: w C4\nrecord edEx s1m1.1,0 = 2 0 0 0 0",
       "line 4: a mark of smart shape 2, which the document does not have"},
      {"measure 1\nstaff 1\n  m1: w C4 (a)  w D4 (a)", "line 3: two entries are labelled (a)"},
      // Definitions named by what they show must name one.
      {"measure 1\nstaff 1\n  m1: w C4 art='>'", "line 3: no articulation shows '>'"},
      {"measure 1\nstaff 1\n  m1: w C4 art=1+4=3", "line 3: an articulation on an entry sets words 2 and 6, not 4"},
      {"measure 1\nstaff 1\n  m1: w C4 art=1+2", "line 3: unexpected '+2'"},
      {"measure 1\nstaff 1\n  m1: w C4 art=1+6=70000", "line 3: a word out of range: 70000"},
      {"articulation 1 '.'\narticulation 2 '.'\nmeasure 1\nstaff 1\n  m1: w C4 art='.'",
       "line 5: two articulations show '.': name it by number"},
      {"measure 1\nexpression m1 at 0 \"pp\"", "line 2: no text expression reads \"pp\""},
      {"textexpression 1 \"p\"\ntextexpression 2 \"p\"\nmeasure 1\nexpression m1 at 0 \"p\"",
       "line 4: two text expressions read \"p\": name it by text=<n>"},
      {"measure 1\nexpression m1 at 0", "line 2: an expression without its definition (\"text\", text=<n> or shape=<n>)"},
      {"textexpression 1 mf", "line 1: expected a text in double quotes, found 'mf'"},
      // Chords are what the host's analysis finds.
      {"measure 1\nstaff 1\n  m1: w [C4 E4 G4]\nchord s1m1@0 Am", "line 4: the notes at s1m1@0 make C, not Am"},
      {"measure 1\nstaff 1\n  m1: w [C4 D4]\nchord s1m1@0 C", "line 4: the host finds no chord at s1m1@0"},
      {"measure 1 time 3+2", "line 1: a composite time signature ends with its denominator"},
      {"measure 1\nstaff 1\n  m1 L5: q C4", "line 3: layer 5 is beyond the host's 4 layers"},
      {"measure 1\nstaff 1\n  m2 locked:", "line 3: measure 2 does not exist"},
      {"measure 1\nstaff 1\n  m1 L2 shut: q C4", "line 3: expected [L<layer>] [locked]: after m1"},
      {"measure 1\nstaff 1\n  m1 L2", "line 3: expected [L<layer>] [locked]: after m1"},
      {"layers 2 hidden 3", "line 1: no layer 3 of 2"},
      {"font 1 \"A\"\nfont 1 \"B\"", "line 2: font 1 is also named by line 1"},
      {"font 1 Symbols", "line 1: expected a text in double quotes, found 'Symbols'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(testhost::LoadDocument(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(testhost::WriteDocument(), "") << c.text;
  }
}

// Details name their entry by a label or by its place in its cell, so that an entry added
// earlier in the document moves none of them; labels are written back as places.
TEST_F(Documents, DetailsStayWithTheirEntries) {
  // Entries carry labels in parentheses, and the slur names its two ends by those labels.
  const std::string labelled = R"(measure 1 time 4/4 key C
measure 2
articulation 1 '>'
staff 1
  m1: h C4  h D4 (top)
  m2: w E4 (end) art='>'
slur (top) (end)
)";
  // This is what canonicalising the labelled text must give: labels dropped, the slur written as
  // places (staff, measure, and entry within the cell), and blank lines between sections.
  const std::string placed = R"(measure 1 time 4/4 key C
measure 2

articulation 1 '>'

staff 1
  m1: h C4  h D4
  m2: w E4 art='>'

slur s1m1.2 s1m2.1
)";
  EXPECT_EQ(testhost::CanonicalDocument(labelled), placed);
  std::string earlier = labelled;
  // Splitting the first half note into two quarters puts one more entry ahead of D4 and E4, so D4
  // becomes s1m1.3.
  earlier.replace(earlier.find("h C4"), 4, "q C4  q B3");
  ASSERT_TRUE(DocumentLoads(earlier));
  const std::vector<testhost::EntryBytes> m2 = testhost::CellEntries(1, 2, 0);
  ASSERT_EQ(m2.size(), 1u);
  const uint32_t e4 = GetRecordLong(m2[0].data(), kEntryNumber);
  // With C4, B3 and D4 before it, E4 ends up as entry 4.
  EXPECT_EQ(e4, 4u);
  // The articulation detail is keyed by entry number, and it is found under E4's new number. The
  // entry's articulation and smart-shape-end flags came along as well.
  EXPECT_TRUE(testhost::GetRecord(testhost::Tag("edIM"), {e4, 0}));
  EXPECT_TRUE(GetRecordLong(m2[0].data(), kEntryFlags) & kArticulations);
  EXPECT_TRUE(GetRecordWord(m2[0].data(), kEntryFlags2) & kSmartShapeEnd);
  // The label (top) is written back as its new place, the third entry of measure 1.
  EXPECT_NE(testhost::WriteDocument().find("slur s1m1.3 s1m2.1\n"), std::string::npos);
}

// The font table is the host's, as the layer settings are: a document with font lines makes
// it theirs, one without leaves it, and a comparison puts it back.
TEST_F(Documents, TheFontTableIsTheHosts) {
  // This font is set straight on the host, outside any document.
  testhost::SetFont(3, u"Host");
  const std::string own = "measure 1 time 4/4 key C\nfont 1 \"Symbols\"\n";
  // A document with its own font line writes back only that font. The host's font 3 is not lost:
  // the next canonicalisation still shows it, so canonicalising leaves the host's table as it
  // found it.
  EXPECT_EQ(testhost::CanonicalDocument(own), own);
  EXPECT_EQ(testhost::CanonicalDocument("measure 1 time 4/4 key C\n"), "measure 1 time 4/4 key C\nfont 3 \"Host\"\n");
  ASSERT_TRUE(DocumentLoads(own));
  EXPECT_EQ(testhost::WriteDocument(), own) << "the document's table replaces the host's";
  std::string error;
  // Measure 0 makes this load fail, so its font 2 never reaches the table.
  EXPECT_FALSE(testhost::LoadDocument("font 2 \"Other\"\nmeasure 0\n", &error));
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\n"));
  EXPECT_EQ(testhost::WriteDocument(), own) << "a refused or fontless document leaves the table";
  testhost::Reset();
  // Reset clears the font table along with the document.
  EXPECT_EQ(testhost::WriteDocument(), "");
}

TEST_F(Documents, AFailedComparisonShowsBothDocuments) {
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nstaff 1\n  m1: w C4\n"));
  // On a mismatch, the message lists the expected document in canonical form, with the blank line
  // before the staff inserted, followed by the actual one.
  const ::testing::AssertionResult result = DocumentIs("measure 1 time 4/4 key C\nstaff 1\n  m1: w D4\n");
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("--- expected\nmeasure 1 time 4/4 key C\n\nstaff 1\n  m1: w D4\n--- actual\n"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("  m1: w C4\n---"), std::string::npos) << message;
  // Canonicalising text that does not load gives the load error prefixed with "error: " instead of
  // a document.
  EXPECT_EQ(testhost::CanonicalDocument("staff"), "error: line 1: a staff without its id");
}

}  // namespace
