// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls, the least
// calls the change needs and the time of Change (A# to Bb, closest, respaced) over 30 staves of
// 125 measures and of four times that: accidentals in several keys, with a match in every
// measure of every staff.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "documents.h"
#include "fcmusicregion.h"
#include "fcstring.h"
#include "fcvellomengine.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "testhost/testhost.h"
#include "vellomnodes.h"

namespace {

constexpr int32_t kChangeStaves = 30;
constexpr int32_t kChangeMeasures = 125;
constexpr int32_t kChangeLayers = 4;

class VellomChangeBenchmark : public HostTest {
 protected:
  void Run(int32_t measures) {
    ASSERT_TRUE(DocumentLoads(BenchmarkScore(measures, kChangeStaves, BenchmarkMusic::kAccidentals)));
    FCMusicRegion region;
    region.SetFullDocument();
    region.SetAsHostSelection();
    FCVellomNodes pairs;
    const FCString from("A#"), to("Bb");
    pairs.Add(new FCVellomNode(&from, &to, kDirectionClosest));
    testhost::ClearCalls();

    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    RunVellomChange(&pairs, true, true, nullptr);
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;

    // The floor: every shown layer's frame looked at (one load and one free), each frame that
    // holds a match saved once (one per cell here), and each cell's key read once (its measure
    // and the staff's settings there).
    const int64_t cells = int64_t{kChangeStaves} * measures;
    const int64_t frames = cells * kChangeLayers;
    const int64_t floor = 2 * frames + cells + 2 * cells;
    std::printf("Change, %d staves x %d measures: %zu host calls (%.1f per cell), floor %lld (%lld frames loaded "
                "and freed, %lld saved, %lld keys read), %.2f s (%.2f s processor)\n",
                kChangeStaves, measures, testhost::Calls().size(), testhost::Calls().size() / double(cells),
                static_cast<long long>(floor), static_cast<long long>(frames), static_cast<long long>(cells),
                static_cast<long long>(cells), elapsed, cpu);
    for (const auto& [function, count] : CountCallsByTag()) std::printf("  %-36s %d\n", function.c_str(), count);
    BenchmarkRow("qvvellom64", "Change", measures / kChangeMeasures, static_cast<int64_t>(testhost::Calls().size()),
                 floor, elapsed);
  }
};

TEST_F(VellomChangeBenchmark, DISABLED_MatchInEveryMeasure) {
  Run(kChangeMeasures);
  Run(4 * kChangeMeasures);
}

}  // namespace
