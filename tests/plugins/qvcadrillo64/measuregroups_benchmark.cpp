// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of Repeated Merge (groups of 2 over 30 staves of 128 measures) and of Set Time Signature
// (a pattern over 500 measures); with QV_BENCH_4X set, also of four times as many measures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "cadrillosettings.h"
#include "documents.h"
#include "fcmeasuregroupsblockhandler.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "testhost/testhost.h"

namespace {

// Runs the task over measures of 4/4 whose layer 1 holds tuplets, dotted notes and rests, every
// staff and measure selected, and prints its host calls against the least it needs.
void Measure(int32_t taskId, const char* what, int32_t measures, int32_t staves, int64_t least,
             const char* leastMeaning, int scale) {
  ASSERT_TRUE(DocumentLoads(BenchmarkScore(measures, staves, BenchmarkMusic::kRhythms)));
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  FCMeterTaskControls controls;
  FCUI ui(nullptr);
  FCMeasureGroupsBlockHandler handler(taskId, &ui, controls);
  // In its edit block, as the window runs it: a merge deletes measures, which needs one.
  const FCString name(what);
  ASSERT_TRUE(RunInEditBlock(&handler, &name));
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::map<std::string, int> calls;
  for (const testhost::Call& call : testhost::Calls()) ++calls[call.function];
  for (const auto& [function, count] : CountCallsByTag()) std::printf("  %-36s %d\n", function.c_str(), count);
  std::printf("%s, %d measures x %d staves: %.2f s, %zu host calls, %d frame loads and saves, "
              "%d record loads and saves (least: %lld %s)\n",
              what, measures, staves, elapsed, testhost::Calls().size(), calls["FX_LoadTGF"] + calls["FX_SaveTGF"],
              calls["FX_LoadEData"] + calls["FX_SaveEData"], static_cast<long long>(least), leastMeaning);
  BenchmarkRow("qvcadrillo64", what, scale, static_cast<int64_t>(testhost::Calls().size()), least, elapsed);
}

class MeasureGroupsBenchmark : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
    gCadrilloOptions.respaceIfNecessary = false;
  }
};

// Each group's two cells of every staff are loaded and freed layer by layer, the merged layer
// saved and the layer its entries left saved empty; each measure is read, and each group's
// merged measure saved and its second one deleted.
void RepeatedMerge(int32_t measures, int32_t staves, int scale) {
  const int64_t groups = measures / 2;
  const int64_t least = 2 * int64_t{measures} * staves * 4 + 2 * groups * staves + measures + 2 * groups;
  Measure(1402, "Repeated Merge of 2", measures, staves, least, "frames, measures, merged measures", scale);
}

TEST_F(MeasureGroupsBenchmark, DISABLED_RepeatedMergeOfThirtyStavesOf128Measures) {
  RepeatedMerge(128, 30, 1);
  if (std::getenv("QV_BENCH_4X")) RepeatedMerge(512, 30, 4);
}

// Each measure's record is loaded and saved once.
void SetTimeSignature(int32_t measures, int scale) {
  gCadrilloOptions.measGroupSetPattern.SetCStr("(3/4 2/4*2 3+2/8)*1000");
  gCadrilloOptions.measGroupSetRebeam = true;
  Measure(1403, "Set Time Signature", measures, 1, 2 * static_cast<int64_t>(measures), "measure loads and saves",
          scale);
}

TEST_F(MeasureGroupsBenchmark, DISABLED_SetTimeSignatureOver500Measures) {
  SetTimeSignature(500, 1);
  if (std::getenv("QV_BENCH_4X")) SetTimeSignature(2000, 4);
}

}  // namespace
