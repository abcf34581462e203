// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls of a scan
// against its floor, and its time, over 30 staves of 125 and of 500 measures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "benchmarkscore.h"
#include "hostcalls.h"
#include "scanfixture.h"

namespace {

constexpr int32_t kStaves = 30;

class ScanBenchmark : public ScanTest {
 protected:
  void Run(int32_t measures) {
    // Every measure: an F sharp that does not show its sharp, an F after it, two more notes.
    ASSERT_TRUE(DocumentLoads(BenchmarkScore(measures, kStaves, "q F#4  q F4  q G4  q C5")));
    FCMusicRegion region;
    region.SetFullDocument();
    gCheckOptions = kDefaultCheckOptions;
    testhost::ClearCalls();
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    FCZintorAnalyzer analyzer(&region, 15, &list);
    ASSERT_TRUE(analyzer.Execute());
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::map<std::string, int> calls;
    for (const testhost::Call& call : testhost::Calls()) {
      ++calls[call.function];
      if (call.function.find("EData") != std::string::npos && !call.args.empty()) {
        ++calls[call.function + " " + TagName(static_cast<uint32_t>(call.args[0]))];
      }
    }
    // The floor: one load and one free of every frame the passes read.
    const int64_t frames = calls["FX_LoadTGF"];
    const int64_t floor = 2 * frames;
    const size_t total = testhost::Calls().size();
    std::printf("%d measures x %d staves: %.2f s (%.2f s processor), %d findings, %zu host calls, floor %lld "
                "(%lld frames loaded and freed), %.2fx\n",
                measures, kStaves, elapsed, cpu, list.GetRowCount(), total, static_cast<long long>(floor),
                static_cast<long long>(frames), floor ? static_cast<double>(total) / floor : 0.0);
    for (const auto& [function, count] : calls) std::printf("  %-32s %d\n", function.c_str(), count);
  }
};

TEST_F(ScanBenchmark, DISABLED_ThirtyStavesOf125And500Measures) {
  if (std::getenv("QV_SMALL")) return Run(10);
  Run(125);
  ClearFindings();
  Run(500);
}

}  // namespace
