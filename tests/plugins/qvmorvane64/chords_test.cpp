// The "Chords" task: the break styles' pitch orders, the durations and tuplets of a broken
// chord, and the chords that stay whole; respacing after a break and after a merge to a chord.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents.h"
#include "fcbeamedgroupsblockhandler.h"
#include "fcchordsblockhandler.h"
#include "fcnote.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "testhost/entries.h"
#include "testhost/testhost.h"

namespace {

// Same setup as the beamed-group tests: default settings with respacing off, so only the break
// itself changes the document.
class Chords : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
    SetSettingBool(MorvaneSetting::RespaceIfNecessary, false);
  }

  // Stores the style before running, because the handler reads it from the settings. Returns
  // whether any selected chord was broken.
  bool Break(int32_t style) {
    SetSettingInt(MorvaneSetting::ChordsBreakStyle, style);
    FCChordsBlockHandler handler(kChordsBreakTask, nullptr, nullptr);
    return handler.Execute();
  }
};

// A document of one 4/4 staff whose measure 1 holds the cell, all of it selected.
std::string ChordsScore(const std::string& cell, const std::string& staffLine = "staff 1") {
  // staffLine lets a case add staff options, such as "+10=0x2000", to the staff's declaration.
  return "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\n" + staffLine + "\n  m1: " + cell + "\n";
}

// GetBreakPitch(pitches, a, b) gives the pitch for entry a of a b-entry sequence, or null when
// that entry gets no pitch.
TEST_F(Chords, EachStyleTakesThePitchesInItsOrder) {
  // Pitches 0..3 stand for C, E, G, B, lowest first.
  const struct {
    int32_t style;
    int32_t count;  // pitches of the chord
    int32_t b;      // entries of the sequence
    std::vector<int> order;  // -1: no pitch
  } cases[] = {
      {0, 4, 4, {0, 1, 2, 3}},          {1, 4, 4, {3, 2, 1, 0}},       {2, 4, 4, {0, 2, 1, 3}},
      {2, 3, 3, {0, 2, 1}},             {3, 4, 4, {3, 1, 2, 0}},       {4, 4, 6, {0, 1, 2, 3, 2, 1}},
      {5, 4, 6, {3, 2, 1, 0, 1, 2}},    {4, 2, 2, {0, 1}},             {6, 4, 4, {0, 3, 2, 1}},
      {7, 4, 4, {3, 0, 1, 2}},          {8, 3, 4, {0, 2, 1, 2}},       {9, 3, 6, {0, 2, 1, 2, 1, 2}},
      {10, 3, 3, {0, 0, 0}},            {0, 2, 3, {0, 1, -1}},         {1, 2, 3, {-1, 1, 0}},
  };
  for (const auto& c : cases) {
    SetSettingInt(MorvaneSetting::ChordsBreakStyle, c.style);
    FCNotePitches pitches;
    for (int32_t i = 0; i < c.count; ++i) {
      uint8_t record[tgf::kNoteSize] = {};
      // Displacements 2 × i give 0, 2, 4, 6, which in C are C, E, G, B, stacked in thirds. Halving
      // a displacement gives the index back.
      tgf::SetSigned(record, tgf::kDisplacement, static_cast<int16_t>(2 * i));
      pitches.Add(new FCNotePitch(record));
    }
    FCChordsBlockHandler handler(kChordsBreakTask, nullptr, nullptr);
    std::vector<int> order;
    // When there are more entries than pitches, the missing ones are null. Style 0 with 2 pitches
    // over 3 entries gives 0, 1, -1, while style 1 gives -1, 1, 0.
    for (int32_t a = 0; a < c.b; ++a) {
      FCNotePitch* pitch = handler.GetBreakPitch(&pitches, a, c.b);
      order.push_back(pitch ? pitch->GetDisplacement() / 2 : -1);
    }
    EXPECT_EQ(order, c.order) << "style " << c.style << ", " << c.count << " pitches";
  }
  // An empty pitch collection yields null even with style 10, which otherwise repeats the lowest
  // pitch.
  FCChordsBlockHandler handler(kChordsBreakTask, nullptr, nullptr);
  FCNotePitches none;
  SetSettingInt(MorvaneSetting::ChordsBreakStyle, 10);
  EXPECT_EQ(handler.GetBreakPitch(&none, 0, 1), nullptr);
}

// Traced values: 1536 = 1024 + 512 gives one dot; 1792 = 1024 + 512 + 256 gives two; 7680 gives
// three; 3 = 2 + 1 gives one. 1280 = 1024 + 256 has a gap below the highest bit and gets none.
TEST_F(Chords, DotsAreTheSetBitsBelowTheHighest) {
  const struct {
    int16_t duration;
    int16_t dots;
  } cases[] = {{1024, 0}, {1536, 1}, {1792, 2}, {7680, 3}, {6144, 1}, {1280, 0}, {0, 0}, {3, 1}};
  for (const auto& c : cases) {
    // The cell gives the duration as a raw number instead of a note-value letter.
    ASSERT_TRUE(DocumentLoads(ChordsScore(std::to_string(c.duration) + " C4")));
    FCNoteEntryLayer layer(0, 1, 1, 1);
    ASSERT_TRUE(layer.Load());
    EXPECT_EQ(layer.GetItemAt(0)->CalcDots(), c.dots) << c.duration;
  }
}

// A quarter (1024) of three pitches becomes triplet eighths in one quarter. A half of four becomes
// 4 × 512. A dotted whole (6144) of two becomes two dotted halves of 3072. Style 8 on three
// pitches over four eighths gives C G E G.
TEST_F(Chords, AChordBecomesASequenceThatLastsAsLongAsIt) {
  const struct {
    const char* what;
    int32_t style;
    std::string before;
    std::string after;
  } cases[] = {
      {"a quarter of three in a triplet", 0, "q [C4 E4 G4]  h. r",
       "3e:1q e C4 rewritten beam  e E4 #3 rewritten  e G4 rewritten  h. r #2"},
      {"a half of four in plain eighths", 1, "h [C4 E4 G4 B4]  h r",
       "e B4 rewritten beam  e G4 #3 rewritten  e E4 rewritten  e C4 rewritten  h r #2"},
      {"a dotted quarter in eighths", 0, "q. [C4 E4 G4]  e r  h r",
       "e C4 rewritten beam  e E4 #4 rewritten  e G4 rewritten  e r #2  h r"},
      {"a dotted whole of two in dotted halves", 0, "w. [C4 G4]", "h. C4 rewritten beam  h. G4 rewritten"},
      {"an Alberti bass", 8, "h [C4 E4 G4]  h r",
       "e C4 rewritten beam  e G4 #3 rewritten  e E4 rewritten  e G4 rewritten  h r #2"},
      {"a wave over two notes", 4, "h [C4 G4]  h r", "q C4 rewritten beam  q G4 #3 rewritten  h r #2"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(ChordsScore(c.before)));
    EXPECT_TRUE(Break(c.style)) << c.what;
    EXPECT_TRUE(DocumentIs(ChordsScore(c.after))) << c.what;
  }
}

// Each case must report no change and leave the written document byte for byte as loaded.
TEST_F(Chords, ChordsThatCannotBeBrokenStayWhole) {
  const struct {
    const char* what;
    int32_t style;
    std::string score;
  } cases[] = {
      {"in a tuplet", 0, ChordsScore("3e:1q e [C4 E4]  e D4  e F4  h. r")},
      {"double-dotted", 0, ChordsScore("h.. [C4 E4]  e r")},
      {"tied to the next entry", 0, ChordsScore("q [C4~ E4]  q C4  h r")},
      {"four notes for an Alberti bass", 8, ChordsScore("q [C4 E4 G4 B4]  h. r")},
      {"two notes for a six-note Alberti bass", 9, ChordsScore("q [C4 E4]  h. r")},
      {"single notes and rests", 0, ChordsScore("q C4  q r  h E4")},
      {"a grace chord", 0, ChordsScore("s [C5 E5] grace  w C4")},
      {"on a percussion staff", 0, ChordsScore("q [C4 E4]  h. r", "staff 1 +10=0x2000")},
      {"on a staff of notation flag 0x0200", 0, ChordsScore("q [C4 E4]  h. r", "staff 1 +10=0x0200")},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(c.score)) << c.what;
    const std::string before = testhost::WriteDocument();
    EXPECT_FALSE(Break(c.style)) << c.what;
    EXPECT_EQ(testhost::WriteDocument(), before) << c.what;
  }
}

// "Respace if necessary" respaces once after a merge or a break, and never after a run that
// failed.
TEST_F(Chords, MergeAndBreakRespaceWhenAskedAndAFailedRunNever) {
  // Respacing is turned back on for this test only, overriding the fixture.
  SetSettingBool(MorvaneSetting::RespaceIfNecessary, true);
  const struct {
    const char* what;
    bool merge;  // else break
    std::string cell;
    bool refuseFrames;
    bool changed;
  } cases[] = {
      {"a group merged", true, "e C4  e E4  e G4  e C4  h r", false, true},
      {"no group to merge", true, "q C4  q E4  h r", false, false},
      {"merged frames refused", true, "e C4  e E4  e G4  e C4  h r", true, false},
      {"a chord broken", false, "q [C4 E4]  h. r", false, true},
      {"no chord to break", false, "q C4  h. r", false, false},
      {"broken frames refused", false, "q [C4 E4]  h. r", true, false},
  };
  for (const auto& c : cases) {
    // The score is the one part respaced.
    ASSERT_TRUE(DocumentLoads(ChordsScore(c.cell) + "part 0 staves 1\n")) << c.what;
    // Refusing frame saves makes the run fail, and a failed run must not respace.
    testhost::SetRefuseFrameSaves(c.refuseFrames);
    // Calls from loading are cleared, so only the run's own menu commands are counted.
    testhost::ClearCalls();
    // The merge handler is built for every case but executed only for the merge cases; the others
    // go through Break with style 0.
    FCBeamedGroupsBlockHandler merge(kMergeToChordTask, nullptr, nullptr);
    EXPECT_EQ(c.merge ? merge.Execute() : Break(0), c.changed) << c.what;
    std::vector<int64_t> commands;
    for (const testhost::Call& call : testhost::CallsOf("FX_ExecuteMenuItem")) commands.push_back(call.args.at(0));
    // Exactly one menu command, 12106, when the run changed the document, and none otherwise.
    EXPECT_EQ(commands, c.changed ? std::vector<int64_t>{12106} : std::vector<int64_t>{}) << c.what;
  }
}

// The selection ends at 1024. The chord starting exactly at 1024 is still broken, so that end
// position is included. The chords at 2048 and 3072 lie beyond it and stay, as does the tied chord
// at 0.
TEST_F(Chords, OnlyTheSelectedChordsBreakAndTheOthersAreStillBroken) {
  // The tied chord stays; the chord after the selection's end position stays too.
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nselect slots 1-1 m1-m1@1024\n\nstaff 1\n"
                            "  m1: q [C4~ E4]  q [C4 E4]  q [D4 F4]  q [E4 G4]\n"));
  EXPECT_TRUE(Break(0));
  EXPECT_TRUE(DocumentIs("measure 1 time 4/4 key C\nselect slots 1-1 m1-m1@1024\n\nstaff 1\n"
                         "  m1: q [C4~ E4]  e C4 rewritten beam  e E4 #5 rewritten  q [D4 F4] #3  q [E4 G4]\n"));
}

}  // namespace
