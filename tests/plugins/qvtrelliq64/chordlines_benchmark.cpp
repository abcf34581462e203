// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of the chord-lines tasks Add and Transpose over 30 staves of 125 measures (and, with
// QV_BENCH_4X set, of 500).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "documents.h"
#include "fcchordlinesblockhandler.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

// Layer 1 of every staff holds chords of one to twelve notes, single notes, rests, ties and grace
// notes.
void Measure(int32_t taskId, int32_t measures, int32_t staves) {
  ASSERT_TRUE(DocumentLoads(BenchmarkScore(measures, staves, BenchmarkMusic::kChords)));
  InitSettings();
  SetSettingBool(TrelliqSetting::RespaceIfNecessary, false);
  testhost::ClearCalls();

  const auto start = std::chrono::steady_clock::now();
  FCChordLinesBlockHandler handler(taskId, nullptr);
  const FCString name("Chord Lines");
  ASSERT_TRUE(RunInEditBlock(&handler, &name));
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::map<std::string, int> calls = PrintHostCalls();
  // Each cell's four working layers are read once at the least and its changed layer 1 saved
  // once, and each changed entry's staff is asked once whether it is a percussion staff.
  const int64_t cells = static_cast<int64_t>(measures) * staves;
  const int64_t least = 5 * cells;
  std::printf("%s, %d measures x %d staves: %.2f s, %zu host calls, %d frame loads and saves (least %lld), "
              "%d staff loads (least %lld)\n",
              taskId == 1201 ? "Add" : "Transpose", measures, staves, elapsed, testhost::Calls().size(),
              calls["FX_LoadTGF"] + calls["FX_SaveTGF"], static_cast<long long>(least), calls["FX_LoadEData"],
              static_cast<long long>(taskId == 1201 ? 3 * cells : 2 * cells));
  // The floor in host calls: a load and a free of each cell's four layers, a save of its
  // changed layer 1, and the staff's notation read once a staff.
  BenchmarkRow("qvtrelliq64", taskId == 1201 ? "Chord Lines/Add" : "Chord Lines/Transpose", measures / 125,
               static_cast<int64_t>(testhost::Calls().size()), 9 * cells + staves, elapsed);
}

class ChordLinesBenchmark : public HostTest {};

TEST_F(ChordLinesBenchmark, DISABLED_AddOverThirtyStavesOf125Measures) {
  Measure(1201, 125, 30);
  if (std::getenv("QV_BENCH_4X")) Measure(1201, 500, 30);
}

TEST_F(ChordLinesBenchmark, DISABLED_TransposeOverThirtyStavesOf125Measures) {
  Measure(1206, 125, 30);
  if (std::getenv("QV_BENCH_4X")) Measure(1206, 500, 30);
}

}  // namespace
