// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls, the least
// calls the task needs and the time of the "Performance Notation" tasks 1301 and 1303 over a
// 500-measure, 30-staff document, on a region and on four times that region.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "benchmarktable.h"
#include "documents.h"
#include "fcmusicregion.h"
#include "fcperformancenotationblockhandler.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

constexpr int32_t kMeasures = 500;
constexpr int32_t kStaves = 30;
constexpr int32_t kLayers = 4;

// Each staff: two-measure phrases of eighths and quarters, C D E F G A across the barline to
// G F E D, each closed by a quarter rest, so that every phrase ends and crosses one barline.
std::string PhraseDocument() {
  std::string text = "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= kMeasures; ++m) text += "measure " + std::to_string(m) + "\n";
  for (int32_t s = 1; s <= kStaves; ++s) {
    text += "staff " + std::to_string(s) + "\n";
    for (int32_t m = 1; m <= kMeasures; ++m) {
      text += "  m" + std::to_string(m) +
              (m % 2 ? ": e C4  e D4  q E4  e F4  e G4  q A4\n" : ": q G4  e F4  e E4  q D4  q r\n");
    }
  }
  return text;
}

size_t Held(uint32_t tag) { return testhost::RecordKeys(tag).size(); }

// Runs the task over the first `measures` measures of every staff and prints its figures. The
// floor: one load and one free of every frame the task must look at (every layer of every
// staff over the measures it walks), one save of every frame it changes (each cell of layer 1
// in the region), and one create of every record it makes (articulations and their definition;
// slurs with their measure marks, entry marks and centre shapes).
void RunTask(int32_t task, int32_t measures, const std::string& document) {
  ASSERT_TRUE(DocumentLoads(document));
  FCMusicRegion region;
  region.SetFullDocument();
  region.SetEndMeasure(static_cast<int16_t>(measures));
  region.SetAsHostSelection();
  testhost::ClearCalls();

  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  // In its edit block, as the window's Apply runs it.
  FCPerformanceNotationBlockHandler handler(task, nullptr, nullptr);
  const FCString name("Performance Notation");
  ASSERT_TRUE(RunInEditBlock(&handler, &name));
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;

  std::map<std::string, int> calls;
  for (const testhost::Call& call : testhost::Calls()) ++calls[call.function];
  const std::map<std::string, int> recordCalls = CountCallsByTag();
  // 1301 walks one measure beyond the region on each side, within the document.
  const int32_t walked = task == kPerformanceArticulationsTask ? std::min(measures + 1, kMeasures) : measures;
  const int64_t frames = int64_t{kStaves} * kLayers * walked;
  const int64_t changed = int64_t{kStaves} * measures;
  const int64_t made = task == kPerformanceArticulationsTask
                           ? Held(testhost::Tag("edIM")) + Held(0x4F044958)
                           : Held(0x4F085378) + Held(testhost::Tag("otMx")) + Held(testhost::Tag("edEx")) +
                                 Held(0x44034378);
  const int64_t floor = 2 * frames + changed + made;
  std::printf("task %d, %d measures x %d staves: %.2f s (%.2f s processor), %zu host calls, floor %lld "
              "(%lld frames loaded and freed, %lld saved, %lld records made)\n",
              task, measures, kStaves, elapsed, cpu, testhost::Calls().size(), static_cast<long long>(floor),
              static_cast<long long>(frames), static_cast<long long>(changed), static_cast<long long>(made));
  for (const auto& [function, count] : calls) std::printf("  %-28s %d\n", function.c_str(), count);
  for (const auto& [function, count] : recordCalls) {
    if (function.find("EData ") != std::string::npos) std::printf("  %-28s %d\n", function.c_str(), count);
  }
  BenchmarkRow("qvmorvane64",
               task == kPerformanceArticulationsTask ? "Articulations, staccato on every note of phrases"
                                                     : "Slurs, full phrases",
               measures / (kMeasures / 4), static_cast<int64_t>(testhost::Calls().size()), floor, elapsed);
}

class PerformanceNotationBenchmark : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }
};

TEST_F(PerformanceNotationBenchmark, DISABLED_StaccatoOnAllNotes) {
  SetSettingInt(MorvaneSetting::PerformanceArticPlacementStyle, 0);
  SetSettingInt(MorvaneSetting::PerformanceArticType, 0);
  const std::string document = PhraseDocument();
  RunTask(kPerformanceArticulationsTask, kMeasures / 4, document);
  RunTask(kPerformanceArticulationsTask, kMeasures, document);
}

TEST_F(PerformanceNotationBenchmark, DISABLED_FullPhraseSlurs) {
  SetSettingInt(MorvaneSetting::PerformanceSlurStyle, 0);
  const std::string document = PhraseDocument();
  RunTask(kPerformanceSlursTask, kMeasures / 4, document);
  RunTask(kPerformanceSlursTask, kMeasures, document);
}

}  // namespace
