// Not a timed test: run with --gtest_also_run_disabled_tests to print, for each spacing mode,
// the host calls and the time of a run over the first quarter of a 500-measure, 30-staff score
// and over all of it, against the floor: one load of each measure and staff system, one save
// of each changed record and, for the test of emptiness, one load and one free of the frame of
// every layer of every cell (the music here is on the last staff, so every cell is read).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "documents.h"
#include "fclubdaneblockhandler.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "lubdanesettings.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "testhost/testhost.h"

namespace {

constexpr int32_t kBenchMeasures = 500;
constexpr int32_t kBenchStaves = 30;
constexpr int32_t kBenchLayers = 4;
constexpr const char* kLubdaneModeNames[] = {"Redistribute Existing Rest Space", "Respace Using New Values",
                                             "Redistribute Non-Rest Measures"};

// Measures of 4/4, 240 EVPUs wide, over the staves; every fourth measure holds a whole note on
// the last staff only, and a four-measure rest starts at every twentieth measure.
std::string RestSpacingScore() {
  std::string document = "measure 1 time 4/4 key C +0=240\n";
  for (int32_t m = 2; m <= kBenchMeasures; ++m) document += "measure " + std::to_string(m) + " +0=240\n";
  document += "\npart 0 staves";
  for (int32_t s = 1; s <= kBenchStaves; ++s) document += " " + std::to_string(s);
  document += "\n\n";
  for (int32_t s = 1; s <= kBenchStaves; ++s) document += "staff " + std::to_string(s) + "\n";
  for (int32_t m = 4; m <= kBenchMeasures; m += 4) document += "  m" + std::to_string(m) + ": w C4\n";
  document += "\nspacing scaling ratio=1.5 refduration=1024 refwidth=100 minwidth=0 maxwidth=1440\n"
              "mmrestprefs width=300 adjustment=0 autoupdate=0\n";
  for (int32_t m = 1; m + 3 <= kBenchMeasures; m += 20) {
    document += "mmrest m" + std::to_string(m) + "-m" + std::to_string(m + 3) + " width=300\n";
  }
  return document;
}

void RunMode(int32_t mode, int32_t measures, const std::string& document) {
  ASSERT_TRUE(DocumentLoads(document));
  testhost::UpdateLayout();
  testhost::SetSelection(
      testhost::Region{0, 1, 1, 0, 0, static_cast<int16_t>(kBenchStaves), static_cast<int16_t>(measures),
                       testhost::kEndOfMeasure});
  InitSettings();
  gLubdaneOptions.spacingMode = mode;
  const size_t systems = testhost::RecordKeys(testhost::Tag("SOSS")).size();
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  FCLubdaneBlockHandler handler(nullptr);
  FCString name("Lubdane");
  ASSERT_TRUE(RunInEditBlock(&handler, &name));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  int32_t saves = 0;
  for (const testhost::Call& call : testhost::Calls()) {
    if (call.function == "FX_SaveEData") ++saves;
  }
  const int64_t frames = int64_t{measures} * kBenchStaves * kBenchLayers * 2;
  const int64_t floor = frames + measures + systems + saves;
  std::printf("mode %d over %d measures x %d staves: %.2f s (%.2f s processor), %zu host calls against the floor of "
              "%lld (%lld frame loads and frees, %d measures, %zu systems, %d saves): %.2fx\n",
              mode, measures, kBenchStaves, elapsed, cpu, testhost::Calls().size(), static_cast<long long>(floor),
              static_cast<long long>(frames), measures, systems, saves,
              static_cast<double>(testhost::Calls().size()) / static_cast<double>(floor));
  BenchmarkRow("qvlubdane64", std::string("QV Lubdane, ") + kLubdaneModeNames[mode], measures / (kBenchMeasures / 4),
               static_cast<int64_t>(testhost::Calls().size()), floor, elapsed);
  PrintHostCalls();
}

class RestSpacingBenchmark : public HostTest {};

TEST_F(RestSpacingBenchmark, DISABLED_EachModeOverAQuarterAndAllOfTheScore) {
  const std::string document = RestSpacingScore();
  for (const int32_t mode : {lubdane::kModeRedistribute, lubdane::kModeNewValues, lubdane::kModeNonRestMeasures}) {
    RunMode(mode, kBenchMeasures / 4, document);
    RunMode(mode, kBenchMeasures, document);
  }
}

}  // namespace
