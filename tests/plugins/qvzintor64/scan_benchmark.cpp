// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls of a scan
// against its floor, and its time, over 30 staves of 125 and of 500 measures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "fcundoblock.h"
#include "hostcalls.h"
#include "scanfixture.h"

namespace {

constexpr int32_t kStaves = 30;
// The benchmark's own size; four times as many measures is its 4x row.
constexpr int32_t kBenchMeasures = 125;

class ScanBenchmark : public ScanTest {
 protected:
  void Run(int32_t measures) {
    // Accidentals on notes and chords, in a key that changes every eight measures.
    ASSERT_TRUE(DocumentLoads(BenchmarkScore(measures, kStaves, BenchmarkMusic::kAccidentals)));
    FCMusicRegion region;
    region.SetFullDocument();
    gCheckOptions = kDefaultCheckOptions;
    testhost::ClearCalls();
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    // In its edit block, as the window's Scan runs it.
    FCZintorAnalyzer analyzer(&region, 15, &list);
    const FCString name("Zintor");
    ASSERT_TRUE(RunInEditBlock(&analyzer, &name));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::map<std::string, int> calls;
    // What the scan must read, each counted once however often the passes ask for it: every
    // frame (context, slot, measure, layer), and the metrics of every entry it measures (staff,
    // measure, entry), the only word of whether the host shows a note's accidental.
    std::set<std::vector<int64_t>> frames, measured;
    for (const testhost::Call& call : testhost::Calls()) {
      ++calls[call.function];
      if (call.function.find("EData") != std::string::npos && !call.args.empty()) {
        ++calls[call.function + " " + TagName(static_cast<uint32_t>(call.args[0]))];
      }
      if (call.function == "FX_LoadTGF") frames.insert({call.args.begin(), call.args.begin() + 4});
      if (call.function.rfind("FX_GetEntryMetrics", 0) == 0) measured.insert({call.args.begin(), call.args.begin() + 3});
    }
    // The floor: one load and one free of each, as the scan must free what it loads.
    const auto floor = static_cast<int64_t>(2 * (frames.size() + measured.size()));
    const size_t total = testhost::Calls().size();
    std::printf("%d measures x %d staves: %.2f s (%.2f s processor), %d findings, %zu host calls, floor %lld "
                "(%zu frames, %zu entries measured, each loaded and freed), %.2fx\n",
                measures, kStaves, elapsed, cpu, list.GetRowCount(), total, static_cast<long long>(floor),
                frames.size(), measured.size(), floor ? static_cast<double>(total) / floor : 0.0);
    for (const auto& [function, count] : calls) std::printf("  %-32s %d\n", function.c_str(), count);
    if (measures % kBenchMeasures == 0) {
      BenchmarkRow("qvzintor64", "Scan", measures / kBenchMeasures, static_cast<int64_t>(total), floor, elapsed);
    }
  }
};

TEST_F(ScanBenchmark, DISABLED_ThirtyStavesOf125And500Measures) {
  if (std::getenv("QV_SMALL")) return Run(10);
  Run(kBenchMeasures);
  ClearFindings();
  Run(4 * kBenchMeasures);
}

}  // namespace
