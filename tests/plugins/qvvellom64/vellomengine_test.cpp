// The pitch changer over a selection: matching by name, the octave each direction gives,
// chords, pairs that never chain, written pitch on transposing staves, and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcvellomengine.h"
#include "hostfixture.h"
#include "messageboxes.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "vellomnodes.h"

namespace {

using VellomEngine = HostTest;

struct EnginePair {
  const char* from;
  const char* to;
  int32_t direction;
};

constexpr int32_t U = kDirectionUp, D = kDirectionDown, C = kDirectionClosest;

std::string EngineDocument(const char* staffWords, const char* entries) {
  return std::string("measure 1 time 4/4 key C\nstaff 1") + staffWords + "\n  m1: " + entries + "\n";
}

int EngineMenuCommands() {
  int count = 0;
  for (const testhost::Call& call : testhost::Calls()) count += call.function == "FX_ExecuteMenuItem";
  return count;
}

// Runs the pairs over measure 1 of staff 1.
bool RunEnginePairs(const std::vector<EnginePair>& pairs, bool sounding, bool respace = true) {
  FCVellomNodes nodes;
  for (const EnginePair& pair : pairs) {
    const FCString from(pair.from), to(pair.to);
    nodes.Add(new FCVellomNode(&from, &to, pair.direction));
  }
  testhost::Region region = testhost::WholeDocument();
  testhost::SetSelection(region);
  FCVellomBlockHandler handler(&nodes, sounding, respace, nullptr);
  return handler.Execute();
}

TEST_F(VellomEngine, PairsChangeMatchingNotes) {
  const struct {
    const char* what;
    const char* staff;  // the staff line's words after "staff 1"
    const char* before;
    std::vector<EnginePair> pairs;
    bool sounding;
    const char* after;
    bool respaced;
  } rows[] = {
      {"up", "", "w A#4", {{"A#", "Bb", U}}, true, "w Bb4", true},
      {"down", "", "w A#4", {{"A#", "Bb", D}}, true, "w Bb3", true},
      {"closest", "", "w A#4", {{"A#", "Bb", C}}, true, "w Bb4", true},
      {"up over the octave", "", "w B4", {{"B", "C", U}}, true, "w C5", true},
      {"down from B", "", "w B4", {{"B", "C", D}}, true, "w C4", true},
      {"a half step is closest", "", "w B4", {{"B", "C", C}}, true, "w C5", true},
      // A stored pair keeps an "x" as typed: the same pitch is closest.
      {"an x for a double sharp", "", "w B4", {{"B", "Ax", C}}, true, "w A##4", true},
      {"a tritone goes down", "", "w C4", {{"C", "F#", C}}, true, "w F#3", true},
      {"a flat tritone too", "", "w C4", {{"C", "Gb", C}}, true, "w Gb3", true},
      {"no enharmonics", "", "w Bb4", {{"A#", "B", U}}, true, "w Bb4", false},
      {"lower case never matches", "", "w A#4", {{"a#", "Bb", U}}, true, "w A#4", false},
      {"the same pitch counts", "", "w C4", {{"C", "C", D}}, true, "w C4", true},
      {"a chord in its octaves", "", "w [A#4 A#5 C5]", {{"A#", "Bb", U}}, true, "w [Bb4 Bb5 C5]", true},
      {"pairs never chain", "", "h A#4  h Bb4", {{"A#", "Bb", U}, {"Bb", "C", U}}, true, "h Bb4  h C5", true},
      {"rests stay", "", "h r  h A#4", {{"A#", "B", U}}, true, "h r  h B4", true},
      // A B flat staff: written a major second above stored pitch.
      {"written on a B flat staff", " +20=0x0042", "w Bb3", {{"C", "D", U}}, false, "w C4", true},
      {"sounding on a B flat staff", " +20=0x0042", "w Bb3", {{"C", "D", U}}, true, "w Bb3", false},
      // Written two octaves above: the new note lands where the pair names it.
      {"up on a staff two octaves down", " +20=0x0380", "w C4", {{"C", "Bb", U}}, false, "w Bb4", true},
      {"down on a staff two octaves down", " +20=0x0380", "w C4", {{"C", "D", D}}, false, "w D3", true},
      {"closest on a staff two octaves down", " +20=0x0380", "w C4", {{"C", "Bb", C}}, false, "w Bb3", true},
      {"written skips the second form", " +20=0x2005", "w C4", {{"C", "D", U}}, false, "w C4", false},
      // Names read back only in octaves -5 to 15: a note beyond them keeps its pitch (and counts
      // as changed); a direction may still take a note there.
      {"down to the lowest octave", "", "w D-5", {{"D", "C", D}}, true, "w C-5", true},
      {"below the lowest octave", "", "w D-6", {{"D", "C", D}}, true, "w D-6", true},
      {"up in the highest octave", "", "w C15", {{"C", "D", U}}, true, "w D15", true},
      {"above the highest octave", "", "w C16", {{"C", "D", U}}, true, "w C16", true},
      {"up out of the highest octave", "", "w B15", {{"B", "C", U}}, true, "w C16", true},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(DocumentLoads(EngineDocument(row.staff, row.before))) << row.what;
    testhost::ClearCalls();
    EXPECT_TRUE(RunEnginePairs(row.pairs, row.sounding)) << row.what;
    EXPECT_TRUE(DocumentIs(EngineDocument(row.staff, row.after) + "select slots 1-1 m1-m1\n")) << row.what;
    EXPECT_EQ(EngineMenuCommands(), row.respaced ? 1 : 0) << row.what;
  }
}

// A locked cell keeps its notes and asks no respacing; a refused save fails the run, and so
// does a key the host will not give, before a note read in the wrong key is changed (in C
// major this F#4 of D major would read as an E).
TEST_F(VellomEngine, LockedCellsAndRefusals) {
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nstaff 1\n  m1 locked: w A#4\n"));
  testhost::ClearCalls();
  EXPECT_TRUE(RunEnginePairs({{"A#", "Bb", U}}, true));
  EXPECT_EQ(EngineMenuCommands(), 0);
  EXPECT_TRUE(DocumentIs("measure 1 time 4/4 key C\nstaff 1\n  m1 locked: w A#4\nselect slots 1-1 m1-m1\n"));

  ASSERT_TRUE(DocumentLoads(EngineDocument("", "w A#4")));
  testhost::SetRefuseFrameSaves(true);
  EXPECT_FALSE(RunEnginePairs({{"A#", "Bb", U}}, true));
  testhost::SetRefuseFrameSaves(false);

  const std::string inD = "measure 1 time 4/4 key D\nstaff 1\n  m1: w F#4\n";
  ASSERT_TRUE(DocumentLoads(inD));
  testhost::RefuseRecordCall(testhost::RecordCall::kLoad, testhost::Tag("SOMS"));
  EXPECT_FALSE(RunEnginePairs({{"E", "F", U}}, true));
  EXPECT_TRUE(DocumentIs(inD + "select slots 1-1 m1-m1\n"));
}

#ifndef _WIN32
TEST_F(VellomEngine, NoSelectionIsTold) {
  ASSERT_TRUE(DocumentLoads(EngineDocument("", "w A#4")));
  testhost::SetSelection(std::nullopt);
  FCVellomNodes nodes;
  FCUI ui(nullptr);
  FCVellomBlockHandler handler(&nodes, true, true, &ui);
  EXPECT_FALSE(handler.Execute());
  EXPECT_TRUE(ShowedOnly(u"No Selection"));
}
#endif

}  // namespace
