// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of Create and Cover Holes over 2,000 measures with 200 regions and a number placed by
// hand in each; with QV_BENCH_4X set, also over four times as many.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "documents.h"
#include "fcmusicregion.h"
#include "fcregionsblockhandler.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "ostrelsettings.h"
#include "ostreltasks.h"
#include "testhost/testhost.h"

namespace {

// The benchmark's own size: 2,000 measures.
constexpr int32_t kBenchRegions = 200;

// Regions of ten measures each over one staff; every tenth region lacks its last measure, so
// that Cover Holes has holes to cover. Each region has a number placed by hand in its second
// measure.
std::string RegionsScore(int32_t regions) {
  std::string text = "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= regions * 10; ++m) text += "measure " + std::to_string(m) + "\n";
  text += "part 0 staves 1\nstaff 1\n";
  for (int32_t r = 0; r < regions; ++r) {
    const int32_t first = r * 10 + 1;
    const int32_t last = first + (r % 10 == 9 ? 8 : 9);
    text += "numberregion " + std::to_string(r + 1) + " m" + std::to_string(first) + "-m" + std::to_string(last) +
            " region=" + std::to_string(r + 1) + " offset=" + std::to_string(first - 1) + " numeric base=10 start='0'\n";
  }
  for (int32_t r = 0; r < regions; ++r) {
    text += "measurenumber s1m" + std::to_string(r * 10 + 2) + " region=" + std::to_string(r + 1) + " y=12\n";
  }
  return text;
}

class RegionsBenchmark : public HostTest {
 public:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }

  // Runs the task over the selection and prints its host calls against the floor: one load of
  // each record it reads (the regions, and the numbers placed by hand when numbers must follow
  // their measures) and one save or create of each record it changes.
  void Measure(int32_t taskId, const char* what, int32_t regions, int32_t first, int32_t last, int64_t read,
               int64_t changed) {
    ASSERT_TRUE(DocumentLoads(RegionsScore(regions)));
    FCMusicRegion selection;
    selection.SetFullDocument();
    selection.SetStartMeasure(static_cast<int16_t>(first));
    selection.SetEndMeasure(static_cast<int16_t>(last));
    selection.SetAsHostSelection();
    testhost::ClearCalls();
    const auto start = std::chrono::steady_clock::now();
    // In its edit block, as the window's Apply runs it.
    FCRegionsBlockHandler handler(taskId, nullptr, FCOstrelTaskControls());
    const FCString name(what);
    ASSERT_TRUE(RunInEditBlock(&handler, &name));
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintHostCalls();
    const int64_t floor = read + changed;
    std::printf("%s, %d measures, %d regions: %.3f s, %zu host calls (floor %lld: %lld records read, %lld "
                "written)\n",
                what, regions * 10, regions, elapsed, testhost::Calls().size(), static_cast<long long>(floor),
                static_cast<long long>(read), static_cast<long long>(changed));
    BenchmarkRow("qvostrel64", what, regions / kBenchRegions, static_cast<int64_t>(testhost::Calls().size()), floor,
                 elapsed);
  }
};

// A region in the middle splits in three: the old record saved, the selection's piece and the
// part after created, and the number in the selection relinked.
void Create(RegionsBenchmark* test, int32_t regions, const char* what) {
  const int32_t middle = regions / 2 * 10;
  test->Measure(kTaskCreate, what, regions, middle + 2, middle + 4, 2 * int64_t{regions}, 4);
}

// Every tenth region grows over its hole; no number placed by hand is read.
void CoverHoles(RegionsBenchmark* test, int32_t regions, const char* what) {
  test->Measure(kTaskCoverHoles, what, regions, 1, regions * 10, regions, regions / 10);
}

TEST_F(RegionsBenchmark, DISABLED_CreateAndCoverHolesOver2000Measures) {
  Create(this, kBenchRegions, "Create");
  CoverHoles(this, kBenchRegions, "Cover Holes");
  if (std::getenv("QV_BENCH_4X")) {
    Create(this, 4 * kBenchRegions, "Create");
    CoverHoles(this, 4 * kBenchRegions, "Cover Holes");
  }
}

}  // namespace
