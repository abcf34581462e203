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
#include "hostfixture.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

struct BenchmarkTask {
  int32_t id;
  const char* name;
  const char* layer1;  // the music of each measure
  const char* layer2;  // null: none
  // The frames each cell needs read and saved at the least: Copy reads the source and the
  // destination and saves the destination, Move saves the source too; Merge and Split read
  // all four layers to know which are in use and save the two they change.
  int64_t readPerCell;
  int64_t savedPerCell;
};

constexpr BenchmarkTask kCopy{1001, "Copy", "q C4  q E4  h G4", nullptr, 2, 1};
constexpr BenchmarkTask kMove{1002, "Move", "q C4  q E4  h G4", nullptr, 2, 2};
constexpr BenchmarkTask kMerge{1005, "Merge", "q C4  q E4  h G4", "q E4  q G4  h C5", 4, 2};
constexpr BenchmarkTask kSplit{1006, "Split", "q [C4 E4]  q [E4 G4]  h [G4 C5]", nullptr, 4, 2};

void Measure(const BenchmarkTask& task, int32_t measures, int32_t staves) {
  ASSERT_TRUE(DocumentLoads(BenchmarkScore(measures, staves, task.layer1, task.layer2 ? task.layer2 : "")));
  InitSettings();
  testhost::ClearCalls();

  const auto start = std::chrono::steady_clock::now();
  FCLayersBlockHandler handler(task.id, nullptr);
  ASSERT_TRUE(handler.Execute());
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
