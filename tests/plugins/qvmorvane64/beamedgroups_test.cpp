// The "Beamed Groups" tasks: where groups start and end, the reorder styles, merging a group
// into one chord with its slurs, and chord symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "documents.h"
#include "fcbeamedgroupsblockhandler.h"
#include "hostfixture.h"
#include "fcnoteentrylayer.h"
#include "morvanesettings.h"
#include "slurengine.h"
#include "testhost/chords.h"
#include "testhost/records.h"

namespace {

// Every test starts from the host fixture and the default settings, with respacing switched off so
// that a task leaves only its own edits in the document.
class BeamedGroups : public HostTest {
 protected:
  // The respace override comes after InitSettings, so the defaults cannot set it back for the
  // tests that follow.
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
    SetSettingBool(MorvaneSetting::RespaceIfNecessary, false);
  }

  // Runs one task over the document's selection and returns whether it changed anything: the tests
  // expect false when no group qualifies and the document stays as it was.
  bool Run(int32_t task) {
    FCBeamedGroupsBlockHandler handler(task, nullptr, nullptr);
    return handler.Execute();
  }
  // The handler reads the reorder style from the settings, so the style has to be stored before
  // the task runs.
  bool Reorder(int32_t style) {
    SetSettingInt(MorvaneSetting::BeamedGroupsReorderStyle, style);
    return Run(kReorderNotesTask);
  }
};

// One 4/4 staff; the cell is measure 1 and the selection runs as given.
std::string GroupsScore(const std::string& cell, const std::string& selection = "m1-m1", const std::string& more = "") {
  // Measure 2 is a whole rest, so measure 1's groups end inside it. A selection such as
  // "m1-m1@1024" ends at position 1024 of measure 1, and "more" appends records or slurs after the
  // staff.
  return "measure 1 time 4/4 key C\nmeasure 2\nselect slots 1-1 " + selection + "\n\nstaff 1\n  m1: " + cell +
         "\n  m2: w r\n" + more;
}

// The cell holds E C F D. Sorted lowest first that is C D E F, so style 0 is ascending order and
// style 1 is descending. Each style's expected list is a fixed order of those four pitches.
TEST_F(BeamedGroups, EachReorderStyleSetsTheGroupsNotes) {
  const struct {
    int32_t style;
    const char* notes;
  } cases[] = {
      {0, "C4 D4 E4 F4"}, {1, "F4 E4 D4 C4"}, {2, "C4 E4 D4 F4"}, {3, "F4 D4 E4 C4"}, {4, "C4 E4 F4 D4"},
      {5, "E4 C4 D4 F4"}, {6, "C4 F4 E4 D4"}, {7, "F4 C4 D4 E4"}, {8, "C4 F4 D4 E4"}, {9, "D4 E4 C4 F4"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(GroupsScore("e E4  e C4  e F4  e D4  h r")));
    EXPECT_TRUE(Reorder(c.style)) << c.style;
    std::string notes = c.notes;
    std::vector<std::string> n;
    // Each pitch is two characters followed by a space, so stepping by 3 (0, 3, 6, 9) takes "C4",
    // "D4", "E4" and "F4" out of "C4 D4 E4 F4".
    for (size_t at = 0; at < notes.size(); at += 3) n.push_back(notes.substr(at, 2));
    // The whole score is rebuilt and compared, so the half rest and the measure-2 rest must also
    // come out unchanged.
    EXPECT_TRUE(DocumentIs(GroupsScore("e " + n[0] + "  e " + n[1] + "  e " + n[2] + "  e " + n[3] + "  h r"))) << c.style;
  }
}

TEST_F(BeamedGroups, ReorderingMovesWholeChordsAndKeepsRestsInPlace) {
  const struct {
    const char* what;
    int32_t style;
    std::string before;
    std::string after;
    bool changed;
  } cases[] = {
      {"a chord moves with both its notes", 1, "e [C4 E4]  e D4  e G4  e r  h r",
       "e G4  e D4  e [C4 E4]  e r  h r", true},
      {"rests keep their places", 0, "e G4  e E4  e C4  e r  h r", "e C4  e E4  e G4  e r  h r", true},
      {"a rest before notes ends the group", 1, "e C4  e r  e D4  e E4  h r", "e C4  e r  e E4  e D4  h r", true},
      {"one note entry is no order", 0, "e G4  e r  e r  e r  h r", "e G4  e r  e r  e r  h r", false},
  };
  // Reorder's result must match "changed". In "a rest before notes ends the group", C4 stands
  // alone before the rest, and only D4 E4 after it is reversed by style 1.
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(GroupsScore(c.before))) << c.what;
    EXPECT_EQ(Reorder(c.style), c.changed) << c.what;
    EXPECT_TRUE(DocumentIs(GroupsScore(c.after))) << c.what;
  }
}

// A random order can't be compared against a fixed score. The test only checks that each pitch of
// the group still appears in the written document after each of four runs, where each run reorders
// the previous run's result.
TEST_F(BeamedGroups, RandomOrderKeepsTheGroupsPitches) {
  ASSERT_TRUE(DocumentLoads(GroupsScore("e E4  e C4  e F4  e D4  e G4  e A4  e B4  e C5")));
  const std::string before = testhost::WriteDocument();
  std::vector<std::string> orders;
  for (int run = 0; run < 4; ++run) {
    EXPECT_TRUE(Reorder(kRandomizeStyle));
    orders.push_back(testhost::WriteDocument());
  }
  for (const std::string& order : orders) {
    for (const char* pitch : {"C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5"}) {
      EXPECT_NE(order.find(pitch), std::string::npos) << pitch << " in\n" << order;
    }
  }
}

// The first group spans positions 0 to 2048, but the selection stops at 1024, so the group reaches
// past it. All three tasks must then report no change and write the document back byte for byte.
TEST_F(BeamedGroups, GroupsReachingPastTheSelectionStayAsTheyAre) {
  for (const int32_t task : {kReorderNotesTask, kMergeToChordTask, kChordSymbolsTask}) {
    ASSERT_TRUE(DocumentLoads(GroupsScore("e E4  e C4  e G4  e D4  h r", "m1-m1@1024")));
    const std::string before = testhost::WriteDocument();
    EXPECT_FALSE(Run(task)) << task;
    EXPECT_EQ(testhost::WriteDocument(), before) << task;
  }
}

// Counts the host calls made by one run. Calls made while loading are cleared first, so only the
// task's own requests for entry metrics and frame saves are counted.
TEST_F(BeamedGroups, AWalkAsksForEachStemOnceAndStoresEachChangedFrameOnce) {
  // Two groups of one frame; reordering asks again only for the stems of the notes it rewrote.
  const struct {
    int32_t task;
    size_t stems;
    size_t saves;
  } cases[] = {{kArticulationsTask, 6, 1}, {kSlursTask, 6, 1}, {kReorderNotesTask, 10, 2}};
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(GroupsScore("e E4  e C4  e G4  e E4  q r  e F4  e D4")));
    // Only the reorder task reads this style. Setting it for every case keeps the reorder case on
    // a known order.
    SetSettingInt(MorvaneSetting::BeamedGroupsReorderStyle, 0);
    testhost::ClearCalls();
    EXPECT_TRUE(Run(c.task)) << c.task;
    EXPECT_EQ(testhost::CallsOf("FX_GetEntryMetrics2014").size(), c.stems) << c.task;
    EXPECT_EQ(testhost::CallsOf("FX_SaveTGF").size(), c.saves) << c.task;
    size_t options = 0;
    for (const testhost::Call& call : testhost::CallsOf("FX_LoadEData")) {
      // Only option loads whose first argument is the "ot41" tag count toward the beam-over-rests
      // reads.
      if (static_cast<uint32_t>(call.args[0]) == testhost::Tag("ot41")) ++options;
    }
    EXPECT_LE(options, 3u) << "the beam-over-rests preferences read once: " << c.task;
  }
}

// The chord's duration is the group's total. Four eighths are 4 × 512 = 2048, a half. Three
// triplet eighths fill one quarter. Three eighths after the beamed rest are 1536, a dotted
// quarter. A pitch that occurs twice appears once in the chord.
TEST_F(BeamedGroups, MergingMakesOneChordThatLastsAsLongAsTheGroup) {
  const struct {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"four eighths, one pitch twice", "e C4  e E4  e G4  e C4  h r", "h [C4 E4 G4]  h r #5"},
      // The chord takes the tuplet's whole span: the tuplet goes with its flag.
      {"a triplet", "3e:1q e C4  e E4  e G4  h. r", "q [C4 E4 G4]  h. r #4"},
      {"a rest without beams over rests starts no group", "q D4  e r beam  e C4  e E4  e G4  q r",
       "q D4  e r beam  q. [C4 E4 G4]  q r #6"},
      {"a grace note stays before the chord", "s D4 grace  e C4  e E4  e G4  e C4  h r",
       "s D4 grace  h [C4 E4 G4] #2  h r #6"},
      {"a tie the next entry does not go on with", "e C4~  e C4  e E4  e G4  q F4  q C4",
       "h [C4 E4 G4]  q F4 #5  q C4"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(GroupsScore(c.before))) << c.what;
    EXPECT_TRUE(Run(kMergeToChordTask)) << c.what;
    EXPECT_TRUE(DocumentIs(GroupsScore(c.after, "m1-m1"))) << c.what;
  }
}

// The extra "ot41" record turns on beaming over rests, so the eighth rest opens the group. A group
// that starts with a rest merges into a rest: 4 × 512 = 2048 gives a half rest, and the note
// pitches vanish.
TEST_F(BeamedGroups, BeamedOverRestsAGroupMayStartWithARestAndMergesIntoOneLongRest) {
  const std::string overRests = "record ot41 65534,0 = 0 1 0 0 0 0\n";
  ASSERT_TRUE(DocumentLoads(GroupsScore("q D4  e r beam  e C5  e E5  e G5  q r", "m1-m1", overRests)));
  EXPECT_TRUE(Run(kMergeToChordTask));
  EXPECT_TRUE(DocumentIs(GroupsScore("q D4  h r beam  q r #6", "m1-m1", overRests)));
}

// The group is entries 2 to 5. Slur 3 runs from entry 2 to entry 5, both inside the group, so it
// is deleted. Slur 1 (entry 1 to 3) and slur 2 (entry 4 to 6) each have one end outside, so that
// end moves onto the chord.
TEST_F(BeamedGroups, MergingDeletesTheGroupsOwnSlursAndMovesTheOthersOntoTheChord) {
  ASSERT_TRUE(DocumentLoads(GroupsScore("q D4  e C4  e E4  e G4  e C4  q F4", "m1-m1",
                                  "slur s1m1.1 s1m1.3\nslur s1m1.4 s1m1.6\nslur s1m1.2 s1m1.5\n")));
  EXPECT_TRUE(Run(kMergeToChordTask));
  // Shape 1 now ends on the chord and shape 2 starts there, each with its entry mark on it; the
  // chord's marks come in the order they were made, so the shapes stay record lines.
  EXPECT_TRUE(DocumentIs(GroupsScore("q D4  h [C4 E4 G4]  q F4 #6", "m1-m1",
                               "record 0x4F085378 1 = 15 512 16384 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 1 1 2"
                               " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                               "record 0x4F085378 2 = 15 512 16384 1 1 2 0 0 0 0 0 0 0 0 0 0 0 0 1 1 6"
                               " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                               "record edEx s1m1.1,0 = 1 0 0 0 0\nrecord edEx s1m1.2,0 = 2 0 0 0 0\n"
                               "record edEx s1m1.2,1 = 1 0 0 0 0\nrecord edEx s1m1.3,0 = 2 0 0 0 0\n"
                               "record otMx 1,0 = 1 0 0 0 0 0\nrecord otMx 1,1 = 2 0 0 0 0 0\n")));
}

TEST_F(BeamedGroups, AChordSymbolNamesTheGroupsNotesAtItsStart) {
  // Chord records as lines of words: root, flags (0x40: alternate bass shown), kind, bass, the
  // word at 8 (cleared), ..., the position. The notes at the position are no chord afterwards,
  // so the symbols stay record lines.
  const std::string kC = "record SDCh 1,1,0 = 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n";
  // The alternate-bass form differs from the plain symbol only in its flags word, 64 (0x40).
  const std::string kCAltBass = "record SDCh 1,1,0 = 0 64 1 0 0 0 0 0 0 0 0 0 0 0 0\n";
  const std::string kOld = "record SDCh 1,1,0 = 5 0 2 5 0 0 0 0 0 0 0 0 0 0 0\n";
  // The same old symbol as kOld, but with 2048 in its position word, so it sits on the half rest
  // and not on the group's start at 0.
  const std::string kOldLater = "record SDCh 1,1,0 = 5 0 2 5 0 0 0 0 0 0 2048 0 0 0 0\n";
  const struct {
    const char* what;
    bool replace;
    bool altBass;
    bool analysisFails;
    std::string before;  // chord symbols
    std::string after;
    bool made;
  } cases[] = {
      {"a new symbol", false, false, false, "", kC, true},
      {"with its alternate bass", false, true, false, "", kCAltBass, true},
      {"an old symbol kept", false, false, false, kOld, kOld, false},
      {"an old symbol replaced", true, false, false, kOld, kC, true},
      {"no chord found: the old symbol stays", true, false, true, kOld, kOld, false},
      {"an old symbol elsewhere in the measure", false, false, false, kOldLater,
       kOldLater + "record SDCh 1,1,1 = 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n", true},
  };
  // The notes are identical before and after in every case; only the chord-symbol records may
  // differ. In the last case the new symbol takes key 1,1,1 because 1,1,0 is already held by the
  // symbol at 2048.
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(GroupsScore("e G4  e C4  e E4  e G4  h r", "m1-m1", c.before))) << c.what;
    SetSettingBool(MorvaneSetting::BeamedGroupsChordSymReplace, c.replace);
    SetSettingBool(MorvaneSetting::BeamedGroupsChordSymAltBass, c.altBass);
    // Set on every pass, including to false, so a failing analysis does not carry into the next
    // case.
    testhost::SetChordAnalysisFails(c.analysisFails);
    EXPECT_EQ(Run(kChordSymbolsTask), c.made) << c.what;
    EXPECT_TRUE(DocumentIs(GroupsScore("e G4  e C4  e E4  e G4  h r", "m1-m1", c.after))) << c.what;
  }
}

TEST_F(BeamedGroups, ASlurIsMadeOnceAndOneTheHostRefusesLeavesNothing) {
  constexpr uint32_t kShape = 0x4F085378;
  constexpr uint32_t kMeasureMark = 0x6F744D78;
  constexpr uint32_t kEntryMark = 0x65644578;
  constexpr uint32_t kCentre = 0x44034378;
  constexpr char kThreeMeasures[] = "measure 1 time 4/4 key C\nmeasure 2\nmeasure 3\n\nstaff 1\n"
                                    "  m1: e C4  e D4  h r\n  m2: w r\n  m3: w r\n\n";
  const struct {
    const char* what;
    uint32_t refused;  // the record whose creation the host refuses; 0 none
  } cases[] = {{"made", 0}, {"shape refused", kShape}, {"measure mark refused", kMeasureMark},
               {"entry mark refused", kEntryMark}, {"centre shape refused", kCentre}};
  for (const auto& c : cases) {
    // Three measures: the slur has a centre shape in measure 2.
    ASSERT_TRUE(DocumentLoads(kThreeMeasures));
    // The refusal is installed before the layer loads, so it applies to the first AddSlur call.
    if (c.refused) testhost::RefuseRecordCall(testhost::RecordCall::kCreate, c.refused);
    {
      // The layer covers measures 1 to 3. Measure 1 holds entries 0 to 2 and measure 2 holds entry
      // 3, so item 4 is measure 3's whole rest: the "s1m3.1" end in the expected slur.
      FCNoteEntryLayer layer(0, 1, 1, 3);
      ASSERT_TRUE(layer.Load()) << c.what;
      FCNoteEntry* from = layer.GetItemAt(0);
      FCNoteEntry* to = layer.GetItemAt(4);
      bool failed = false;
      // AddSlur returns true only when the slur was made, and sets "failed" when the host refused
      // a record. The repeated call must return false both after success (the slur exists) and
      // after a refusal.
      EXPECT_EQ(AddSlur(from, to, true, &failed), !c.refused) << c.what;
      EXPECT_EQ(failed, c.refused != 0) << c.what;
      EXPECT_FALSE(AddSlur(from, to, true, &failed)) << c.what << ": never a second";
      // The entries' shape-end flags agree with their marks.
      ASSERT_TRUE(layer.Save()) << c.what;
    }
    if (!c.refused) {
      EXPECT_TRUE(DocumentIs(std::string(kThreeMeasures) + "slur s1m1.1 s1m3.1 flags=0x60008201\n"));
    } else {
      // After a refusal, none of the four record kinds may remain, not even those created before
      // the refused one, and no entry may keep a "flags2" setting.
      for (const uint32_t tag : {kShape, kMeasureMark, kEntryMark, kCentre}) {
        EXPECT_TRUE(testhost::RecordKeys(tag).empty()) << c.what << " " << std::hex << tag;
      }
      EXPECT_EQ(testhost::WriteDocument().find("flags2"), std::string::npos) << c.what;
    }
    // The refusal stays installed in the host, so the host is reset, rebound and given fresh
    // settings before the next case.
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
    InitSettings();
  }
}

}  // namespace
