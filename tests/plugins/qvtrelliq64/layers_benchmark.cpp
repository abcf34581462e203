// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of Copy and Move over 30 staves of 125 measures (and, with QV_BENCH_4X set, of 500).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "documents.h"
#include "fclayersblockhandler.h"
#include "hostfixture.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

// Layer 1 of every staff holds three notes a measure; layer 2 is empty.
void Measure(int32_t taskId, int32_t measures, int32_t staves) {
  ASSERT_TRUE(DocumentLoads(UniformScore(measures, staves, "4/4", "q C4  q E4  h G4")));
  InitSettings();
  testhost::ClearCalls();

  const auto start = std::chrono::steady_clock::now();
  FCLayersBlockHandler handler(taskId, nullptr);
  ASSERT_TRUE(handler.Execute());
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::map<std::string, int> calls;
  for (const testhost::Call& call : testhost::Calls()) ++calls[call.function];
  // Each changed frame (layer 2, and for a move layer 1 too) is loaded and saved once at the
  // least, and the source frames of a copy are loaded once.
  const int64_t frames = static_cast<int64_t>(measures) * staves;
  const int64_t least = taskId == 1001 ? 3 * frames : 4 * frames;
  std::printf("%s, %d measures x %d staves: %.2f s, %zu host calls, %d frame loads and saves (least %lld)\n",
              taskId == 1001 ? "Copy" : "Move", measures, staves, elapsed, testhost::Calls().size(),
              calls["FX_LoadTGF"] + calls["FX_SaveTGF"], static_cast<long long>(least));
  for (const auto& [function, count] : calls) std::printf("  %-28s %d\n", function.c_str(), count);
}

class LayersBenchmark : public HostTest {};

TEST_F(LayersBenchmark, DISABLED_CopyThirtyStavesOf125Measures) {
  Measure(1001, 125, 30);
  if (std::getenv("QV_BENCH_4X")) Measure(1001, 500, 30);
}

TEST_F(LayersBenchmark, DISABLED_MoveThirtyStavesOf125Measures) {
  Measure(1002, 125, 30);
  if (std::getenv("QV_BENCH_4X")) Measure(1002, 500, 30);
}

}  // namespace
