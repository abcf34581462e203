// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of Apply over a quarter of a 400-measure score and over all of it: the source staff
// carries data on every note, three staves below take it over (the first with data of its own,
// the second without, the third on every other note). The floor: one load and one free of the
// frame of every layer of every cell read, one load of every record read, and one save of every
// record and frame changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "documents.h"
#include "fcstring.h"
#include "fctemblyblockhandler.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "testhost/testhost.h"

namespace {

constexpr int32_t kTemblyBenchMeasures = 400;
constexpr int32_t kTemblyBenchStaves = 4;
constexpr int32_t kTemblyBenchLayers = 4;

std::string TemblyBenchScore() {
  std::string document = "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= kTemblyBenchMeasures; ++m) document += "measure " + std::to_string(m) + "\n";
  document += "humanplayback style=1\npart 0 staves 1 2 3 4\n";
  std::string performances;
  for (int32_t s = 1; s <= kTemblyBenchStaves; ++s) {
    document += "staff " + std::to_string(s) + "\n";
    for (int32_t m = 1; m <= kTemblyBenchMeasures; ++m) {
      document += "  m" + std::to_string(m) + ":";
      for (int32_t n = 1; n <= 4; ++n) {
        const bool data = s == 1 || s == 2 || (s == 4 && n % 2 == 1);
        document += std::string("  q C4") + (data ? " performance" : "");
        if (!data) continue;
        performances += "performance s" + std::to_string(s) + "m" + std::to_string(m) + "." + std::to_string(n) +
                        " note=1 start=" + std::to_string(s == 1 ? -n : n) + " end=" + std::to_string(s == 1 ? 8 : 0) +
                        " velocity=" + std::to_string(s == 1 ? 10 + n : 0) + "\n";
      }
      document += "\n";
    }
  }
  return document + performances;
}

void RunTemblyBench(int32_t measures, const std::string& document) {
  ASSERT_TRUE(DocumentLoads(document));
  testhost::SetSelection(testhost::Region{0, 2, 1, 0, 0, static_cast<int16_t>(kTemblyBenchStaves),
                                          static_cast<int16_t>(measures), testhost::kEndOfMeasure});
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  FCTemblyBlockHandler handler(1, {true, 100}, {true, 100}, {true, 100});
  FCString name("Tembly to 3 staves");
  ASSERT_TRUE(RunInEditBlock(&handler, &name));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int64_t changes = 0;
  for (const testhost::Call& call : testhost::Calls()) {
    if (call.function == "FX_SaveEData" || call.function == "FX_CreateEData" || call.function == "FX_SaveTGF") ++changes;
  }
  // Every note of the source, and the notes with data of their own on staves 2 and 4.
  const int64_t recordsRead = int64_t{measures} * (4 + 4 + 2);
  const int64_t frames = int64_t{measures} * kTemblyBenchStaves * kTemblyBenchLayers * 2;
  const int64_t floor = frames + recordsRead + changes;
  const auto calls = static_cast<int64_t>(testhost::Calls().size());
  std::printf("Apply over %d measures x 3 staves: %.2f s, %lld host calls against the floor of %lld: %.2fx\n",
              measures, elapsed, static_cast<long long>(calls), static_cast<long long>(floor),
              static_cast<double>(calls) / static_cast<double>(floor));
  BenchmarkRow("qvtembly64", "QV Tembly, Apply", measures / (kTemblyBenchMeasures / 4), calls, floor, elapsed);
  PrintHostCalls();
}

class TemblySyncBenchmark : public HostTest {};

TEST_F(TemblySyncBenchmark, DISABLED_ApplyOverAQuarterAndAllOfTheScore) {
  const std::string document = TemblyBenchScore();
  RunTemblyBench(kTemblyBenchMeasures / 4, document);
  RunTemblyBench(kTemblyBenchMeasures, document);
}

}  // namespace
