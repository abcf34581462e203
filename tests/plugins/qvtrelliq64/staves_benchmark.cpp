// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of Merge of four staves into one and of Split of one staff onto three, over 125
// measures (and, with QV_BENCH_4X set, 500).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "benchmarktable.h"
#include "documents.h"
#include "fcmergestaveshandler.h"
#include "fcmusicregion.h"
#include "fcsplitstaveshandler.h"
#include "hostfixture.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

std::string Document(int32_t measures, int32_t staves, int32_t selected, const char* music) {
  std::string document = "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= measures; ++m) document += "measure " + std::to_string(m) + "\n";
  document += "select slots 1-" + std::to_string(selected) + " m1-m" + std::to_string(measures) + "\n\npart 0 staves";
  for (int32_t s = 1; s <= staves; ++s) document += " " + std::to_string(s);
  document += "\n";
  for (int32_t s = 1; s <= staves; ++s) {
    document += "\nstaff " + std::to_string(s) + "\n";
    for (int32_t m = 1; m <= measures && (s == 1 || selected > 1); ++m) {
      document += "  m" + std::to_string(m) + ": " + music + "\n";
    }
  }
  return document;
}

// least: the frames read and saved; the floor in host calls counts a load and a free of each
// frame read and a save of each changed one.
void Report(const char* name, int32_t measures, double seconds, int64_t read, int64_t saved) {
  const int64_t least = read + saved;
  std::map<std::string, int> calls;
  for (const testhost::Call& call : testhost::Calls()) {
    std::string function = call.function;
    // The records read and written, by tag.
    if (function.find("EData") != std::string::npos && !call.args.empty()) {
      char tag[16];
      std::snprintf(tag, sizeof tag, " %08X", static_cast<uint32_t>(call.args[0]));
      function += tag;
    }
    ++calls[function];
  }
  std::printf("%s, %d measures: %.2f s, %zu host calls, %d frame loads and saves (least %lld)\n", name, measures,
              seconds, testhost::Calls().size(), calls["FX_LoadTGF"] + calls["FX_SaveTGF"],
              static_cast<long long>(least));
  for (const auto& [function, count] : calls) std::printf("  %-28s %d\n", function.c_str(), count);
  BenchmarkRow("qvtrelliq64", name, measures / 125, static_cast<int64_t>(testhost::Calls().size()), 2 * read + saved,
               seconds);
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MeasureMerge(int32_t measures) {
  ASSERT_TRUE(DocumentLoads(Document(measures, 4, 4, "q C4  q E4  h G4")));
  InitSettings();
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  FCMergeStavesHandler handler;
  ASSERT_TRUE(handler.Merge());
  // In each measure the destination's four layers and each source's four layers read; the
  // sources' unisons go to free layers, which the pitch order numbers anew: each of the
  // destination's four layers saved, and each emptied source's layer 1.
  Report("Staves/Merge, 4 staves into 1", measures, Seconds(start), (4LL + 3 * 4) * measures, (4LL + 3) * measures);
}

void MeasureSplit(int32_t measures) {
  ASSERT_TRUE(DocumentLoads(Document(measures, 3, 1, "q [C4 E4 G4]  q [D4 F4 A4]  h [E4 G4 C5]")));
  InitSettings();
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  FCMusicRegion region;
  region.SetCurrentSelection();
  FCSplitStavesHandler handler(0, true, 0, 0);
  ASSERT_TRUE(handler.Check(&region, false, nullptr) && handler.Split(&region));
  // In each measure the source's four layers read for its chords and the two destinations'
  // four layers for their music, and each staff's layer 1 saved once.
  Report("Staves/Split, 1 staff onto 3", measures, Seconds(start), (4LL + 2 * 4) * measures, 3LL * measures);
}

class StavesBenchmark : public HostTest {};

TEST_F(StavesBenchmark, DISABLED_MergeAndSplitOf125Measures) {
  MeasureMerge(125);
  MeasureSplit(125);
  if (!std::getenv("QV_BENCH_4X")) return;
  MeasureMerge(500);
  MeasureSplit(500);
}

}  // namespace
