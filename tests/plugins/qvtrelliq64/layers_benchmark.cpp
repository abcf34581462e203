// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of Copy, Move, Merge and Split over 30 staves of 125 measures (and, with QV_BENCH_4X
// set, of 500).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "documents.h"
#include "fclayersblockhandler.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

struct BenchmarkTask {
  int32_t id;
  const char* name;
  // Layer 1 holds chords of one to mostNotes notes with single notes, rests, ties and grace
  // notes; layer 2, when asked, a second voice in its rhythm.
  int32_t mostNotes;
  bool secondVoice;
  // The frames each cell needs read and saved at the least: Copy reads the source and the
  // destination and saves the destination, Move saves the source too; Merge and Split read
  // all four layers to know which are in use, Merge saves the two it changes and Split the
  // layers its largest chord spreads over.
  int64_t readPerCell;
  int64_t savedPerCell;
};

constexpr BenchmarkTask kCopy{1001, "Copy", kBenchmarkMostNotes, false, 2, 1};
constexpr BenchmarkTask kMove{1002, "Move", kBenchmarkMostNotes, false, 2, 2};
constexpr BenchmarkTask kMerge{1005, "Merge", kBenchmarkMostNotes, true, 4, 2};
// Split takes chords of up to four notes apart (a larger one leaves its staff as it is): layer
// 1 and three new layers.
constexpr BenchmarkTask kSplit{1006, "Split", 4, false, 4, 4};

void Measure(const BenchmarkTask& task, int32_t measures, int32_t staves) {
  ASSERT_TRUE(DocumentLoads(BenchmarkScore(measures, staves, BenchmarkMusic::kChords, task.mostNotes, task.secondVoice)));
  InitSettings();
  testhost::ClearCalls();

  const auto start = std::chrono::steady_clock::now();
  FCLayersBlockHandler handler(task.id, nullptr);
  const FCString name(task.name);
  ASSERT_TRUE(RunInEditBlock(&handler, &name));
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::map<std::string, int> calls = PrintHostCalls();
  const int64_t frames = static_cast<int64_t>(measures) * staves;
  std::printf("%s, %d measures x %d staves: %.2f s, %zu host calls, %d frame loads and saves (least %lld)\n",
              task.name, measures, staves, elapsed, testhost::Calls().size(),
              calls["FX_LoadTGF"] + calls["FX_SaveTGF"],
              static_cast<long long>((task.readPerCell + task.savedPerCell) * frames));
  // The floor in host calls: a load and a free of each frame read, a save of each changed one.
  BenchmarkRow("qvtrelliq64", std::string("Layers/") + task.name, measures / 125,
               static_cast<int64_t>(testhost::Calls().size()), (2 * task.readPerCell + task.savedPerCell) * frames,
               elapsed);
}

class LayersBenchmark : public HostTest {};

TEST_F(LayersBenchmark, DISABLED_ThirtyStavesOf125Measures) {
  for (const BenchmarkTask& task : {kCopy, kMove, kMerge, kSplit}) {
    SCOPED_TRACE(task.name);
    Measure(task, 125, 30);
    if (std::getenv("QV_BENCH_4X")) Measure(task, 500, 30);
  }
}

}  // namespace
