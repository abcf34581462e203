// Not a timed test: run with --gtest_also_run_disabled_tests to print, for each task over 30
// staves of one layer of music each, the host calls of the task, the least calls its result
// needs and its time, over 125 measures and over four times that (QV_BENCH_1X skips the
// larger run).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "documents.h"
#include "fcentryframe.h"
#include "fcbeamedgroupsblockhandler.h"
#include "fcchordsblockhandler.h"
#include "fcdynamicsblockhandler.h"
#include "fcmorvanewindow.h"
#include "fcmusicregion.h"
#include "fcperformancenotationblockhandler.h"
#include "fcsequencesblockhandler.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "numbersettingsprofiles.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

constexpr int32_t kBenchStaves = 30;
constexpr int32_t kBenchMeasures = 125;
constexpr int32_t kBenchLayers = 4;

// Every staff holds the same music in each measure (odd and even measures may differ).
std::string Document(int32_t measures, const std::string& odd, const std::string& even,
                     const std::string& head = "") {
  std::string text = "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= measures; ++m) text += "measure " + std::to_string(m) + "\n";
  text += head;
  for (int32_t s = 1; s <= kBenchStaves; ++s) {
    text += "staff " + std::to_string(s) + "\n";
    for (int32_t m = 1; m <= measures; ++m) text += "  m" + std::to_string(m) + ": " + (m % 2 ? odd : even) + "\n";
  }
  return text;
}

size_t HeldRecords(uint32_t tag) { return testhost::RecordKeys(tag).size(); }
size_t HeldRecords(const char (&tag)[5]) { return HeldRecords(testhost::Tag(tag)); }

// What the floor of a task counts, over the cells of the run.
struct Floor {
  int64_t frames = 0;   // layer frames looked at: one load and one free each
  int64_t saved = 0;    // frames changed: one save each
  // Entries whose stem direction the grouping rules compare: the staff settings at the entry
  // (a load, which also notes the document) before its metrics, and their free.
  int64_t stems = 0;
  int64_t reads = 0;    // other records the task must read once each
  int64_t written = 0;  // records made, saved or deleted, entries inserted or deleted: one call each
  int64_t Total() const { return 2 * frames + saved + 4 * stems + reads + written; }
};

struct Task {
  const char* name;
  int32_t id;
  std::function<std::string(int32_t measures)> document;
  std::function<void()> settings;
  // The floor, from the measures of the run and the document after it.
  std::function<Floor(int32_t measures)> floor;
};

class TaskCallsBenchmark : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
    SetSettingBool(MorvaneSetting::RespaceIfNecessary, false);
  }
  void TearDown() override {
    window.reset();
    InitSettings();
    HostTest::TearDown();
  }

  void Run(const Task& task, int32_t measures) {
    ASSERT_TRUE(DocumentLoads(task.document(measures)));
    FCMusicRegion region;
    region.SetFullDocument();
    region.SetAsHostSelection();
    if (task.settings) task.settings();
    window = std::make_unique<FCMorvaneWindow>(&ui);
    window->CreateWindowControls();
    UpdateCategoryDefs(window->GetCategories());
    auto* profile = new FCNumberSettingsProfile;
    profile->SetOptions(0);
    profile->SetStartAt(1);
    profile->SetSteps(1);
    window->GetProfiles()->Add(profile);
    std::unique_ptr<FCMorvaneTaskBlockHandler> handler(window->CreateTaskHandler(task.id));
    ASSERT_TRUE(handler);
    testhost::ClearCalls();

    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    // In its edit block, as the window's Apply runs it.
    const FCString name(task.name);
    ASSERT_TRUE(RunInEditBlock(handler.get(), &name));
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;

    const std::map<std::string, int> calls = CountCallsByTag();
    const Floor floor = task.floor(measures);
    const double cells = static_cast<double>(kBenchStaves) * measures;
    std::printf("%s (%d), %d staves x %d measures: %zu host calls (%.1f per cell), floor %lld, %.2f s (%.2f s "
                "processor)\n",
                task.name, task.id, kBenchStaves, measures, testhost::Calls().size(), testhost::Calls().size() / cells,
                static_cast<long long>(floor.Total()), elapsed, cpu);
    for (const auto& [function, count] : calls) std::printf("  %-32s %d\n", function.c_str(), count);
    BenchmarkRow("qvmorvane64", task.name, measures / kBenchMeasures, static_cast<int64_t>(testhost::Calls().size()),
                 floor.Total(), elapsed);
  }

  void Measure(const Task& task) {
    Run(task, kBenchMeasures);
    if (!std::getenv("QV_BENCH_1X")) Run(task, 4 * kBenchMeasures);
  }

  FCUI ui{nullptr};
  std::unique_ptr<FCMorvaneWindow> window;
};

// Two beamed groups and a quarter in each measure: E C G E (stems up, a C major chord), a
// quarter, C B (stems down, no chord).
const std::string kGroups = "e E4  e C4  e G4  e E4  q G4  e C5  e B4";

// The frames every cell walk looks at: each layer of every cell, one of them with music.
Floor CellWalk(int32_t measures) {
  Floor floor;
  floor.frames = int64_t{kBenchStaves} * kBenchLayers * measures;
  return floor;
}

int64_t Cells(int32_t measures) { return int64_t{kBenchStaves} * measures; }

// The beamed-group walk compares the stems of the six eighths of each cell.
Floor GroupWalk(int32_t measures, bool changes) {
  Floor floor = CellWalk(measures);
  floor.stems = 6 * Cells(measures);
  floor.reads = 1;  // the document's option to beam over rests
  if (changes) floor.saved = Cells(measures);
  return floor;
}

std::string Groups(int32_t measures) { return Document(measures, kGroups, kGroups); }

TEST_F(TaskCallsBenchmark, DISABLED_ReorderNotes) {
  Measure({"Reorder Notes", kReorderNotesTask, Groups,
           [] { SetSettingInt(MorvaneSetting::BeamedGroupsReorderStyle, 0); },
           [](int32_t measures) { return GroupWalk(measures, true); }});
}

TEST_F(TaskCallsBenchmark, DISABLED_MergeToChord) {
  Measure({"Merge to Chord", kMergeToChordTask, Groups, nullptr, [](int32_t measures) {
             Floor floor = GroupWalk(measures, true);
             // Each of the four merged-away entries of a cell: its details looked for and gone.
             floor.written = 4 * Cells(measures);
             return floor;
           }});
}

TEST_F(TaskCallsBenchmark, DISABLED_Articulations) {
  Measure({"Articulations", kArticulationsTask, Groups,
           [] {
             SetSettingInt(MorvaneSetting::BeamedGroupsArticPlacement, 0);
             SetSettingInt(MorvaneSetting::BeamedGroupsArticType, 0);
             SetSettingBool(MorvaneSetting::BeamedGroupsArticKeep, true);
           },
           [](int32_t measures) {
             Floor floor = GroupWalk(measures, true);
             // No note has articulations before the run, as its entry flag tells: none are
             // read. The font, its preference and the definitions once a run; one
             // articulation made per note, one definition.
             floor.reads += 3;
             floor.written = static_cast<int64_t>(HeldRecords("edIM") + HeldRecords(0x4F044958));
             return floor;
           }});
}

TEST_F(TaskCallsBenchmark, DISABLED_Slurs) {
  Measure({"Slurs", kSlursTask, Groups, [] { SetSettingInt(MorvaneSetting::BeamedGroupsSlurStyle, 0); },
           [](int32_t measures) {
             Floor floor = GroupWalk(measures, true);
             // Each cell's smart-shape marks read once; each slur made with its marks.
             floor.reads += Cells(measures);
             floor.written = static_cast<int64_t>(HeldRecords(0x4F085378) + HeldRecords("otMx") + HeldRecords("edEx") + HeldRecords(0x44034378));
             return floor;
           }});
}

TEST_F(TaskCallsBenchmark, DISABLED_ChordSymbols) {
  Measure({"Chord Symbols", kChordSymbolsTask, Groups, nullptr, [](int32_t measures) {
             Floor floor = GroupWalk(measures, true);
             // Each group is merged in a second copy of its cell's frame, saved for the host to
             // analyse, analysed, then put back; the cell's chords read once, one chord made per
             // group and the measure's chord flag set once.
             const int64_t groups = int64_t{kBenchStaves} * 2 * measures;
             floor.frames += groups;
             floor.saved = groups * 2;
             floor.reads += groups + Cells(measures) + measures;
             floor.written = static_cast<int64_t>(HeldRecords(0x53444368)) + measures;
             return floor;
           }});
}

// The chords of the first measures of the chord music on every staff, and those of them that
// start a tie (which Break leaves as they are).
struct ChordCount {
  int64_t chords = 0;
  int64_t tied = 0;
};

ChordCount CountChords(int32_t measures) {
  ChordCount count;
  for (int32_t m = 1; m <= measures; ++m) {
    const std::string cell = BenchmarkCell(BenchmarkMusic::kChords, m);
    for (size_t open = cell.find('['); open != std::string::npos; open = cell.find('[', open + 1)) {
      ++count.chords;
      if (cell.substr(open, cell.find(']', open) - open).find('~') != std::string::npos) ++count.tied;
    }
  }
  count.chords *= kBenchStaves;
  count.tied *= kBenchStaves;
  return count;
}

TEST_F(TaskCallsBenchmark, DISABLED_Break) {
  Measure({"Break", kChordsBreakTask,
           [](int32_t measures) { return BenchmarkScore(measures, kBenchStaves, BenchmarkMusic::kChords); },
           nullptr,
           [](int32_t measures) {
             // The walk's frames, each changed; the staff settings at each chord read once (one
             // load: the run holds the document); the entries inserted for each chord broken
             // and the tuplets made.
             Floor floor = CellWalk(measures);
             floor.saved = Cells(measures);
             const ChordCount count = CountChords(measures);
             floor.reads = count.chords;
             floor.written = count.chords - count.tied + static_cast<int64_t>(HeldRecords(tgf::kTupletTag));
             return floor;
           }});
}

// Two-measure phrases of eighths and quarters, each closed by a quarter rest.
std::string Phrases(int32_t measures) {
  return Document(measures, "e C4  e D4  q E4  e F4  e G4  q A4", "q G4  e F4  e E4  q D4  q r");
}

TEST_F(TaskCallsBenchmark, DISABLED_PerformanceArticulations) {
  Measure({"Performance Notation Articulations", kPerformanceArticulationsTask, Phrases,
           [] {
             SetSettingInt(MorvaneSetting::PerformanceArticPlacementStyle, 0);
             SetSettingInt(MorvaneSetting::PerformanceArticType, 0);
           },
           [](int32_t measures) {
             // No note has articulations before the run (its entry flag tells): none are read.
             Floor floor = CellWalk(measures);
             floor.saved = Cells(measures);
             floor.reads = 3;
             floor.written = static_cast<int64_t>(HeldRecords("edIM") + HeldRecords(0x4F044958));
             return floor;
           }});
}

TEST_F(TaskCallsBenchmark, DISABLED_PerformanceSlurs) {
  Measure({"Performance Notation Slurs", kPerformanceSlursTask, Phrases,
           [] { SetSettingInt(MorvaneSetting::PerformanceSlurStyle, 0); },
           [](int32_t measures) {
             Floor floor = CellWalk(measures);
             floor.saved = Cells(measures);
             floor.written = static_cast<int64_t>(HeldRecords(0x4F085378) + HeldRecords("otMx") + HeldRecords("edEx") + HeldRecords(0x44034378));
             return floor;
           }});
}

TEST_F(TaskCallsBenchmark, DISABLED_NumberedMeasures) {
  Measure({"Numbered Measures", FCSequencesBlockHandler::kNumberedMeasures,
           [](int32_t measures) { return Document(measures, "w C4", "w C4", "category 1 \"Numbers\"\n"); },
           nullptr,
           [](int32_t measures) {
             // One expression per number; one text and definition per number text; each
             // measure's record read and saved once.
             Floor floor;
             floor.written = int64_t{kBenchStaves} * measures + 2 * measures;
             floor.reads = measures;
             floor.saved = measures;
             return floor;
           }});
}

// Whole notes in every cell: a hairpin across the region on each staff, a swell on each note.
std::string WholeNotes(int32_t measures) { return Document(measures, "w C4", "w C4"); }

// The hairpins a run made, with their marks and centre shapes, and each measure's flag saved
// once.
int64_t HairpinsMade(int32_t measures) {
  return static_cast<int64_t>(HeldRecords(0x4F085378) + HeldRecords("otMx") + HeldRecords(0x44034378)) + measures;
}

TEST_F(TaskCallsBenchmark, DISABLED_Hairpins) {
  Measure({"Hairpins", FCDynamicsBlockHandler::kHairpins, WholeNotes, nullptr, [](int32_t measures) {
             // Each measure's marks read once for old hairpins; the cells at both ends of each
             // staff's hairpin looked at once.
             Floor floor;
             floor.frames = 2 * int64_t{kBenchStaves} * kBenchLayers;
             floor.reads = measures;
             floor.written = HairpinsMade(measures);
             return floor;
           }});
}

TEST_F(TaskCallsBenchmark, DISABLED_HairpinSwells) {
  Measure({"Hairpin Swells", FCDynamicsBlockHandler::kHairpinSwells, WholeNotes,
           [] { SetSettingInt(MorvaneSetting::DynamicsSwellsPadding, 0); },
           [](int32_t measures) {
             // The walk's frames; each measure's marks read once for old hairpins.
             Floor floor = CellWalk(measures);
             floor.reads = measures;
             floor.written = HairpinsMade(measures);
             return floor;
           }});
}

TEST_F(TaskCallsBenchmark, DISABLED_CarbonCopy) {
  Measure({"Carbon Copy", FCDynamicsBlockHandler::kCarbonCopy,
           [](int32_t measures) {
             // Staff 1 alone has dynamics: an "mf" at the start of every measure.
             std::string text = Document(measures, "w C4", "w C4", "category 1 \"Dynamics\"\ntextexpression 1 \"mf\" category=1\n");
             for (int32_t m = 1; m <= measures; ++m) text += "expression m" + std::to_string(m) + " staff 1 at 0 \"mf\"\n";
             return text;
           },
           [] { SetSettingInt(MorvaneSetting::DynamicsCarbonCopySource, 0); },
           [](int32_t measures) {
             // Each measure's expressions and marks read once, the definition once; the
             // destinations' cells looked at where a copy lands; an expression made for each.
             Floor floor;
             floor.frames = int64_t{kBenchStaves - 1} * kBenchLayers * measures;
             floor.reads = 2 * int64_t{measures} + 1;
             floor.written = static_cast<int64_t>(HeldRecords("SODY")) - measures;
             return floor;
           }});
}

// One number expression in every cell of every staff, the measure's number, of the plug-in's
// own definitions.
std::string NumberedCells(int32_t measures) {
  std::string head = "category 1 \"Numbers\"\n";
  for (int32_t m = 1; m <= measures; ++m) {
    head += "textexpression " + std::to_string(m) + " \"" + std::to_string(m) + "\" category=1 description=\"QV Morvane: Number\"\n";
  }
  std::string text = Document(measures, "w C4", "w C4", head);
  for (int32_t m = 1; m <= measures; ++m) {
    for (int32_t s = 1; s <= kBenchStaves; ++s) {
      text += "expression m" + std::to_string(m) + " staff " + std::to_string(s) + " at 0 text=" + std::to_string(m) + "\n";
    }
  }
  return text;
}

TEST_F(TaskCallsBenchmark, DISABLED_DeleteNumbers) {
  Measure({"Delete Numbers", FCSequencesBlockHandler::kDeleteNumbers, NumberedCells, nullptr, [](int32_t measures) {
             // Each expression read once and deleted; each definition read once.
             Floor floor;
             floor.reads = int64_t{kBenchStaves} * measures + measures;
             floor.written = int64_t{kBenchStaves} * measures;
             return floor;
           }});
}

TEST_F(TaskCallsBenchmark, DISABLED_NumberedSteps) {
  Measure({"Numbered Steps, groups of two measures", FCSequencesBlockHandler::kNumberedSteps,
           [](int32_t measures) { return Document(measures, "w C4", "w C4", "category 1 \"Numbers\"\n"); },
           [] {
             SetSettingInt(MorvaneSetting::SequencesNumStepsMethod, 3);
             SetSettingInt(MorvaneSetting::SequencesNumStepsMethodNumber, 2);
           },
           [](int32_t measures) {
             // One expression per step; one text and definition per number text; each step's
             // measure read and saved once.
             const int64_t steps = (measures + 1) / 2;
             Floor floor;
             floor.written = int64_t{kBenchStaves} * steps + 2 * steps;
             floor.reads = steps;
             floor.saved = steps;
             return floor;
           }});
}

}  // namespace
