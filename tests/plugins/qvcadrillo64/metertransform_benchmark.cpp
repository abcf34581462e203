// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of the pre-check and the run of Double Meter and Compound Meter to Triplet over 30
// staves of 125 measures (and, with QV_BENCH_4X set, of 500).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "cadrillosettings.h"
#include "documents.h"
#include "fcentryframe.h"
#include "fcstring.h"
#include "fctransformmeterblockhandler.h"
#include "fcundoblock.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

using namespace cadrillo;

constexpr int32_t kMeterBenchMeasures = 125;

// The tuplet records a run made, removed or rewrote since the snapshot: one call each at the
// least.
int64_t TupletsChanged(const testhost::RecordSnapshot& before) {
  const testhost::RecordSnapshot after = testhost::SnapshotRecords();
  int64_t changed = 0;
  for (const auto& [key, bytes] : after) {
    if (std::get<2>(key) != tgf::kTupletTag) continue;
    const auto found = before.find(key);
    if (found == before.end() || found->second != bytes) ++changed;
  }
  for (const auto& [key, bytes] : before) {
    if (std::get<2>(key) == tgf::kTupletTag && after.find(key) == after.end()) ++changed;
  }
  return changed;
}

void Run(int32_t task, bool checkOnly, int32_t measures, int32_t staves) {
  const testhost::RecordSnapshot records = testhost::SnapshotRecords();
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  FCTransformMeterBlockHandler handler(task, nullptr, FCMeterTaskControls());
  handler.SetCheckOnly(checkOnly);
  // In its edit block, as the window runs it; a check's block is cancelled.
  const FCString block("Meter transform");
  ASSERT_TRUE(checkOnly ? RunCheckInEditBlock(&handler, &block) : RunInEditBlock(&handler, &block));
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The floor: each measure read (and written once when converted), each frame of each layer
  // of each cell loaded and freed once (and the frame with entries saved once), and each tuplet
  // record the conversion makes, removes or rewrites.
  const int64_t layers = FX_GetMaxLayers();
  const int64_t cells = static_cast<int64_t>(measures) * staves;
  const int64_t reads = measures + 2 * cells * layers;
  const int64_t floor = checkOnly ? reads : reads + measures + cells + TupletsChanged(records);
  const char* name = task == kDoubleMeter ? "Double Meter" : "Compound Meter to Triplet";
  std::printf("%s %s, %d measures x %d staves: %.2f s, %zu host calls (floor %lld)\n", name,
              checkOnly ? "pre-check" : "run", measures, staves, elapsed, testhost::Calls().size(),
              static_cast<long long>(floor));
  for (const auto& [function, count] : CountCallsByTag()) std::printf("  %-36s %d\n", function.c_str(), count);
  if (!checkOnly) {
    BenchmarkRow("qvcadrillo64", name, measures / kMeterBenchMeasures, static_cast<int64_t>(testhost::Calls().size()),
                 floor, elapsed);
  }
}

void Measure(int32_t task, int32_t measures, int32_t staves) {
  // Every staff holds one layer of tuplets, dotted notes and rests: in 4/4 for Double Meter, in
  // 12/8 for the conversion.
  ASSERT_TRUE(DocumentLoads(BenchmarkScore(
      measures, staves, task == kCompoundToTriplet ? BenchmarkMusic::kCompoundRhythms : BenchmarkMusic::kRhythms)));
  InitSettings();
  gCadrilloOptions.respaceIfNecessary = false;
  Run(task, true, measures, staves);
  Run(task, false, measures, staves);
}

class MeterTransformBenchmark : public HostTest {};

TEST_F(MeterTransformBenchmark, DISABLED_DoubleMeterThirtyStavesOf125Measures) {
  Measure(kDoubleMeter, kMeterBenchMeasures, 30);
  if (std::getenv("QV_BENCH_4X")) Measure(kDoubleMeter, 4 * kMeterBenchMeasures, 30);
}

TEST_F(MeterTransformBenchmark, DISABLED_CompoundToTripletThirtyStavesOf125Measures) {
  Measure(kCompoundToTriplet, kMeterBenchMeasures, 30);
  if (std::getenv("QV_BENCH_4X")) Measure(kCompoundToTriplet, 4 * kMeterBenchMeasures, 30);
}

}  // namespace
