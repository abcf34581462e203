// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of the two-state pattern filling long regions, at one and four times the size.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "benchmarktable.h"
#include "documents.h"
#include "fcmusicregion.h"
#include "fcstring.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "testhost/testhost.h"
#include "twostatesequencehandler.h"

namespace {

// measures of 4/4 and staves, each staff starting with a quarter and an eighth; the note
// counts "3 3 ..." fill every measure with two groups of A B B.
void Measure(int32_t measures, int32_t staves, int scale) {
  std::string document = "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= measures; ++m) document += "measure " + std::to_string(m) + "\n";
  for (int32_t s = 1; s <= staves; ++s) document += "staff " + std::to_string(s) + "\n  m1: q C4  e E4\n";
  ASSERT_TRUE(DocumentLoads(document));
  std::string counts;
  for (int32_t g = 0; g < 2 * measures; ++g) counts += g ? " 3" : "3";
  InitSettings();
  FCString text(counts.c_str());
  SetSettingText(MorvaneSetting::SequencesTwoStatesNumberString, text);
  FCMusicRegion region;
  region.SetFullDocument();
  region.SetAsHostSelection();
  testhost::ClearCalls();

  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  FCTwoStateSequenceHandler check(nullptr);
  FCString message;
  ASSERT_TRUE(check.Run(&region, true, &message)) << message.GetCStr();
  FCTwoStateSequenceHandler change(nullptr);
  ASSERT_TRUE(change.Run(&region, false, &message));
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;

  std::map<std::string, int> calls;
  for (const testhost::Call& call : testhost::Calls()) ++calls[call.function];
  // Each of the four layers of a staff has one frame per measure, loaded and freed by each
  // run; the filled layer inserts into and saves each of its frames at least once.
  const int64_t frames = static_cast<int64_t>(measures) * staves;
  const int64_t floor = 2 * 2 * 4 * frames + 2 * frames;
  std::printf("%d measures x %d staves: %.2f s (%.2f s processor), %zu host calls (floor %lld)\n", measures, staves,
              elapsed, cpu, testhost::Calls().size(), static_cast<long long>(floor));
  for (const auto& [function, count] : calls) std::printf("  %-24s %d\n", function.c_str(), count);
  BenchmarkRow("qvmorvane64", "Two-state Pattern, " + std::to_string(staves) + (staves == 1 ? " staff" : " staves"), scale,
               static_cast<int64_t>(testhost::Calls().size()), floor, elapsed);
}

class TwoStateBenchmark : public HostTest {};

TEST_F(TwoStateBenchmark, DISABLED_OneStaffOf500Measures) {
  Measure(500, 1, 1);
  if (std::getenv("QV_BENCH_4X")) Measure(2000, 1, 4);
}

TEST_F(TwoStateBenchmark, DISABLED_ThirtyStavesOf100Measures) {
  Measure(100, 30, 1);
  if (std::getenv("QV_BENCH_4X")) Measure(400, 30, 4);
}

}  // namespace
