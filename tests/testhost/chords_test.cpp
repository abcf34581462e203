// The test host's chord analysis, through the framework's binding as plug-ins reach it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "hostfixture.h"
#include "testhost/chords.h"

namespace {

using testhost::ChordKind;

// The score the analysis cases read. In 4/4 a quarter spans 1024, so the quarters of a measure
// start at 0, 1024, 2048 and 3072. Measure 2 changes the key to G, and staff 1's second layer puts
// A3 D4 under that measure's third beat.
constexpr char kScore[] = R"(
measure 1 time 4/4 key C
measure 2 key G
staff 1
  m1: q [C4 E4 G4]  q [A3 C4 E4]  q [G3 B3 D4 F4]  q [C4 D4 E4]
  m2: q [F4 A4 C5 E5]  q [D4 F4 A4 C5]  q [D4 F#4]  q r
  m2 L2: h r  h [A3 D4]
staff 2
  m1: w [E4 G4 B4]
)";

// Every test starts from HostTest's fresh host and binding with kScore loaded, and a test may load
// another document over it.
class ChordAnalysis : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(kScore));
  }

  // The chord record for (slot, measure, position), or an empty one when the host recognises
  // no chord.
  static std::vector<uint8_t> Analyze(int16_t slot, int16_t measure, int32_t position) {
    // The region starts at the given slot, measure and position (words at 2 and 4, long at 6). It
    // ends in the same slot and measure at 0x7FFFFFFF, the largest signed long, so it reaches to
    // the measure's end.
    uint8_t region[20] = {};
    SetRecordWord(region, 2, static_cast<uint16_t>(slot));
    SetRecordWord(region, 4, static_cast<uint16_t>(measure));
    SetRecordLong(region, 6, static_cast<uint32_t>(position));
    SetRecordWord(region, 12, static_cast<uint16_t>(slot));
    SetRecordWord(region, 14, static_cast<uint16_t>(measure));
    SetRecordLong(region, 16, 0x7FFFFFFF);
    // The buffer is filled with 0xEE rather than zeros, so any byte the host leaves unwritten
    // differs from the zeroed expected record the first test compares against.
    std::vector<uint8_t> chord(30, 0xEE);
    uint8_t work[40] = {};
    // A zero answer means the host found no chord, and the buffer's contents are then ignored.
    if (FX_AnalyzeChord(region, chord.data(), work) == 0) return {};
    return chord;
  }
};

TEST_F(ChordAnalysis, TriadsAndSeventhsAreNamedByRootKindAndBass) {
  struct Case {
    int16_t slot, measure;
    int32_t position;
    uint16_t root;
    ChordKind kind;
    uint16_t bass;
    uint16_t notes;
  };
  // Roots and basses are pitch classes in semitones from C (C 0, E 4, F 5, G 7, A 9), and notes is
  // the number of pitches. For example, C4 E4 G4 gives root 0, bass 0, notes 3, and G3 B3 D4 F4
  // gives root 7, notes 4.
  const Case cases[] = {
      {1, 1, 0, 0, ChordKind::kMajor, 0, 3},
      {1, 1, 1024, 9, ChordKind::kMinor, 9, 3},
      {1, 1, 2048, 7, ChordKind::kDominantSeventh, 7, 4},
      {1, 2, 0, 5, ChordKind::kMajorSeventh, 5, 4},
      {1, 2, 1024, 2, ChordKind::kMinorSeventh, 2, 4},
      {2, 1, 0, 4, ChordKind::kMinor, 4, 3},
  };
  // Every byte other than root, kind, bass, note count and position must come back zero.
  for (const Case& c : cases) {
    const std::vector<uint8_t> chord = Analyze(c.slot, c.measure, c.position);
    ASSERT_EQ(chord.size(), 30u) << c.measure << "/" << c.position;
    std::vector<uint8_t> expected(30, 0);
    SetRecordWord(expected.data(), testhost::kChordRoot, c.root);
    SetRecordWord(expected.data(), testhost::kChordKind, static_cast<uint16_t>(c.kind));
    SetRecordWord(expected.data(), testhost::kChordBass, c.bass);
    SetRecordWord(expected.data(), testhost::kChordNotes, c.notes);
    SetRecordLong(expected.data(), testhost::kChordPosition, static_cast<uint32_t>(c.position));
    EXPECT_EQ(chord, expected) << c.measure << "/" << c.position;
  }
}

TEST_F(ChordAnalysis, InversionsKeepTheirRootAndNameTheirBass) {
  // Root position, then each inversion: the root and kind stay, the bass is the lowest note.
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
staff 1
  m1: q [E4 G4 C5]  q [G3 C4 E4]  q [F4 G4 B4 D5]  q [F3 A3 C4 D4]
  m2: q [B3 D4 E4 G4]  q [C4 E4 A4]  h [E3 C4 G4]
)"));
  // F3 A3 C4 D4 is named a D minor seventh with F (5) in the bass, not a chord on F. B3 D4 E4 G4
  // is an E minor seventh over B (11).
  const struct {
    int16_t measure;
    int32_t position;
    uint16_t root;
    ChordKind kind;
    uint16_t bass;
  } cases[] = {
      {1, 0, 0, ChordKind::kMajor, 4},           {1, 1024, 0, ChordKind::kMajor, 7},
      {1, 2048, 7, ChordKind::kDominantSeventh, 5}, {1, 3072, 2, ChordKind::kMinorSeventh, 5},
      {2, 0, 4, ChordKind::kMinorSeventh, 11},   {2, 1024, 9, ChordKind::kMinor, 0},
      {2, 2048, 0, ChordKind::kMajor, 4},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> chord = Analyze(1, c.measure, c.position);
    ASSERT_FALSE(chord.empty()) << c.measure << "/" << c.position;
    EXPECT_EQ(GetRecordWord(chord.data(), testhost::kChordRoot), c.root) << c.measure << "/" << c.position;
    EXPECT_EQ(GetRecordWord(chord.data(), testhost::kChordKind), static_cast<uint16_t>(c.kind))
        << c.measure << "/" << c.position;
    EXPECT_EQ(GetRecordWord(chord.data(), testhost::kChordBass), c.bass) << c.measure << "/" << c.position;
  }
}

TEST_F(ChordAnalysis, NotesOfEveryLayerAtThePositionCount) {
  // D4 F#4 of layer 1 over A3 D4 of layer 2 in G major: D major over its fifth.
  const std::vector<uint8_t> chord = Analyze(1, 2, 2048);
  ASSERT_FALSE(chord.empty());
  EXPECT_EQ(GetRecordWord(chord.data(), testhost::kChordRoot), 2);
  EXPECT_EQ(GetRecordWord(chord.data(), testhost::kChordKind), static_cast<uint16_t>(ChordKind::kMajor));
  EXPECT_EQ(GetRecordWord(chord.data(), testhost::kChordBass), 9);
}

TEST_F(ChordAnalysis, AnythingElseIsNoChord) {
  EXPECT_TRUE(Analyze(1, 1, 3072).empty()) << "a cluster";
  EXPECT_TRUE(Analyze(1, 1, 512).empty()) << "no entry starts there";
  EXPECT_TRUE(Analyze(1, 2, 3072).empty()) << "rests";
  EXPECT_TRUE(Analyze(3, 1, 0).empty()) << "no such staff";
  // A null region or a null chord buffer is answered with 0.
  uint8_t region[20] = {};
  EXPECT_EQ(FX_AnalyzeChord(region, nullptr, nullptr), 0);
  EXPECT_EQ(FX_AnalyzeChord(nullptr, region, nullptr), 0);

  // The switch makes analysis fail. Reset clears it, and as in SetUp the binding is made again and
  // the score reloaded, since Reset also empties the document.
  testhost::SetChordAnalysisFails(true);
  EXPECT_TRUE(Analyze(1, 1, 0).empty()) << "the switch";
  testhost::Reset();
  FXBindingResetForTests(&testhost::Lookup);
  ASSERT_TRUE(DocumentLoads(kScore));
  EXPECT_FALSE(Analyze(1, 1, 0).empty()) << "a fresh host recognises chords again";
}

}  // namespace
