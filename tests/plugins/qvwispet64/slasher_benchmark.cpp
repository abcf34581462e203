// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls, the least
// calls the command needs and the time of a run over the first quarter of a 200-measure,
// 10-staff document with a beamed pair of grace notes in every measure, and over all of it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "benchmarktable.h"
#include "documents.h"
#include "fcmusicregion.h"
#include "fcregionrecord.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "fcwispetslasher.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

constexpr int32_t kMeasures = 200;
constexpr int32_t kStaves = 10;
constexpr int32_t kLayers = 4;

std::string GraceDocument() {
  std::string text = "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= kMeasures; ++m) text += "measure " + std::to_string(m) + "\n";
  for (int32_t s = 1; s <= kStaves; ++s) {
    text += "staff " + std::to_string(s) + "\n";
    for (int32_t m = 1; m <= kMeasures; ++m) {
      text += "  m" + std::to_string(m) + ": e C5 grace beam  e E5 grace  q D5  q E5  h F5\n";
    }
  }
  return text + "record ot23 65534,0 = 60 0 0 0 0 0\nrecord ot64 65534,0 = 0 5 0 0 0 0\n"
                "record ot44 65534,0 = 0 0 0 0 1 0\n";
}

class SlasherRun : public __FCUndoBlockHandler {
 public:
  explicit SlasherRun(FCWispetSlasher* slasher) : mSlasher(slasher) {}
  const char* ClassName() const override { return "SlasherRun"; }
  bool Execute() override { return mSlasher->Run(); }

 private:
  FCWispetSlasher* mSlasher;
};

// The floor: one load and one free of every frame the command must look at (every layer of
// every staff over the region), one save of each changed cell, one create of every record it
// makes (a slash articulation per group, one shape with its definition), and one load and free
// of the metrics it reads: the first and last entry of each group and each cell's measure.
void RunCommand(int32_t measures, const std::string& document) {
  ASSERT_TRUE(DocumentLoads(document));
  FCMusicRegion region;
  region.SetFullDocument();
  region.SetEndMeasure(static_cast<int16_t>(measures));
  testhost::ClearCalls();

  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  // In its edit block, as the menu command runs it.
  FCWispetSlasher slasher(nullptr, &region);
  SlasherRun run(&slasher);
  const FCString name("QV Wispet");
  ASSERT_TRUE(RunInEditBlock(&run, &name));
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;

  const std::map<std::string, int> calls = CountCallsByTag();
  const int64_t cells = int64_t{kStaves} * measures;
  const int64_t frames = cells * kLayers;
  const int64_t made = cells + 3;
  const int64_t metrics = cells * 3;
  const int64_t floor = 2 * frames + cells + made + 2 * metrics;
  std::printf("%d measures x %d staves: %.2f s (%.2f s processor), %zu host calls, floor %lld (%lld frames loaded "
              "and freed, %lld saved, %lld records made, %lld metrics read and freed)\n",
              measures, kStaves, elapsed, cpu, testhost::Calls().size(), static_cast<long long>(floor),
              static_cast<long long>(frames), static_cast<long long>(cells), static_cast<long long>(made),
              static_cast<long long>(metrics));
  for (const auto& [function, count] : calls) std::printf("  %-36s %d\n", function.c_str(), count);
  BenchmarkRow("qvwispet64", "QV Wispet, grace pairs in every measure", measures / (kMeasures / 4),
               static_cast<int64_t>(testhost::Calls().size()), floor, elapsed);
}

class SlasherBenchmark : public HostTest {};

TEST_F(SlasherBenchmark, DISABLED_GracePairsInEveryMeasure) {
  const std::string document = GraceDocument();
  RunCommand(kMeasures / 4, document);
  RunCommand(kMeasures, document);
}

}  // namespace
