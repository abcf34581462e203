// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the time
// of writing the instrument change expressions of n staves, each changing its instrument over a
// measure of its own, at one and four times the size (first run and second run), against the
// floor: one load of every record read, one save of every record whose bytes change.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "benchmarktable.h"
#include "documents.h"
#include "fcinstrumentchanges.h"
#include "fcmusicregion.h"
#include "fcstring.h"
#include "fozzickcommand.h"
#include "fozzicktexts.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "regions.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

// n staves over 2n + 2 measures; staff i is named by text block i and changes to the instrument
// of style 1 (text block n + 1) over measure 2i.
std::string Document(int n) {
  std::string text = "measure 1 time 4/4 key C\n";
  for (int m = 2; m <= 2 * n + 2; ++m) text += "measure " + std::to_string(m) + "\n";
  text += "\ncategory 1 \"Technique Text\"\n\n";
  for (int i = 1; i <= n; ++i) text += "staff " + std::to_string(i) + " +30=" + std::to_string(i) + "\n";
  text += "\n";
  for (int i = 1; i <= n; ++i) text += "textblock " + std::to_string(i) + " \"Staff " + std::to_string(i) + "\"\n";
  text += "textblock " + std::to_string(n + 1) + " \"Oboe\"\n";
  text += "staffstyledef 1 name=" + std::to_string(n + 1) + " instrumentchange\n";
  for (int i = 1; i <= n; ++i) {
    const std::string m = std::to_string(2 * i);
    text += "staffstyle s" + std::to_string(i) + " m" + m + "@0-m" + m + "@end +0=1\n";
  }
  return text;
}

// Records every run reads once: per staff its assignment, its staff record and the name's
// block and raw text, and the measure after its style; the style, its probe, its name's block
// and raw text, and the category, once; each measure's expressions (one look each, empty or
// not); and on a second run each expression's definition with its text block and raw text.
int64_t ReadFloor(int n, int64_t expressions) { return 5 * n + 5 + (2 * n + 2) + 4 * expressions; }

void Measure(int n, const char* which, bool secondRun) {
  ASSERT_TRUE(DocumentLoads(Document(n)));
  FCMusicRegion region;
  SetRegionMeasures(&region, 1, static_cast<int16_t>(n), 1, static_cast<int16_t>(2 * n + 2));
  if (secondRun) {
    FCInstrumentChanges first(&region, 1);
    ASSERT_TRUE(first.ProcessInstrumentChanges());
  }
  const testhost::RecordSnapshot before = testhost::SnapshotRecords();
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  // In its edit block, as the menu command runs it.
  FCInstrumentChanges changes(&region, 1);
  FCFozzickRun run(&changes);
  const FCString name("QV Fozzick");
  ASSERT_TRUE(RunInEditBlock(&run, &name));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const testhost::RecordSnapshot after = testhost::SnapshotRecords();
  int64_t changed = 0;
  for (const auto& [key, bytes] : after) {
    auto old = before.find(key);
    changed += old == before.end() || old->second != bytes;
  }
  for (const auto& [key, bytes] : before) changed += after.count(key) == 0;
  const int64_t floor = ReadFloor(n, secondRun ? 2 * n : 0) + changed;
  const std::map<std::string, int> calls = CountCallsByTag();
  std::printf("%d staves, %s: %.3f s, %zu host calls (floor %lld, %lld records changed)\n", n, which, elapsed,
              testhost::Calls().size(), static_cast<long long>(floor), static_cast<long long>(changed));
  for (const auto& [function, count] : calls) std::printf("  %-28s %d\n", function.c_str(), count);
  BenchmarkRow("qvfozzick64", std::string("QV Fozzick, ") + which, n / 40, static_cast<int64_t>(testhost::Calls().size()),
               floor, elapsed);
}

class FozzickBenchmark : public SettingsHostTest<ResetFozzickTexts> {};

TEST_F(FozzickBenchmark, DISABLED_InstrumentChangesAtOneAndFourTimesTheSize) {
  Measure(40, "first run", false);
  Measure(40, "second run", true);
  if (std::getenv("QV_BENCH_4X")) {
    Measure(160, "first run", false);
    Measure(160, "second run", true);
  }
}

}  // namespace
