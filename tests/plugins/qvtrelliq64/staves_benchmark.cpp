// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of Merge of four staves into one and of Split of one staff onto three, over 125
// measures (and, with QV_BENCH_4X set, 500).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "documents.h"
#include "fcmergestaveshandler.h"
#include "fcmusicregion.h"
#include "fcsplitstaveshandler.h"
#include "hostfixture.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

// least: the frames read and saved; the floor in host calls counts a load and a free of each
// frame read, a save of each changed one and a load of each other record looked up.
void Report(const char* name, int32_t measures, double seconds, int64_t read, int64_t saved, int64_t looked = 0) {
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
  BenchmarkRow("qvtrelliq64", name, measures / 125, static_cast<int64_t>(testhost::Calls().size()),
               2 * read + saved + looked, seconds);
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MeasureMerge(int32_t measures) {
  ASSERT_TRUE(DocumentLoads(BenchmarkScore(measures, 4, BenchmarkMusic::kChords)));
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

// The split spreads chords of up to three notes over three staves.
constexpr int32_t kSplitStaves = 3;

// The rests the staves hold once each keeps its line of every chord (single notes in all of
// them): those of the source and those of its chords' shorter lines.
int64_t RestsAfterSplit(int32_t measures) {
  int64_t rests = 0;
  for (int32_t m = 1; m <= measures; ++m) {
    const std::string cell = BenchmarkCell(BenchmarkMusic::kChords, m, kSplitStaves);
    for (size_t at = 0; at < cell.size();) {
      const size_t end = std::min(cell.find("  ", at), cell.size());
      const std::string entry = cell.substr(at, end - at);
      if (entry.find(" r") != std::string::npos) {
        rests += kSplitStaves;
      } else if (entry.find('[') != std::string::npos) {
        // "q [C4 E4]": one space before each note.
        rests += kSplitStaves - static_cast<int64_t>(std::count(entry.begin(), entry.end(), ' '));
      }
      at = end + 2;
    }
  }
  return rests;
}

void MeasureSplit(int32_t measures) {
  ASSERT_TRUE(DocumentLoads(BenchmarkScore(measures, kSplitStaves, BenchmarkMusic::kChords, kSplitStaves, false, 1)));
  InitSettings();
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  FCMusicRegion region;
  region.SetCurrentSelection();
  FCSplitStavesHandler handler(0, true, 0, 0);
  ASSERT_TRUE(handler.Check(&region, false, nullptr) && handler.Split(&region));
  // In each measure the source's four layers read for its chords and the two destinations'
  // four layers for their music, and each staff's layer 1 saved once; the articulations of
  // every rest the split leaves looked up, as the clean-up of rests does.
  Report("Staves/Split, 1 staff onto 3", measures, Seconds(start), (4LL + 2 * 4) * measures, 3LL * measures,
         RestsAfterSplit(measures));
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
