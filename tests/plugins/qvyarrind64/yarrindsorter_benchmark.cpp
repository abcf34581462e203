// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of sorting n categories with n text and n shape expression definitions, at one and four
// times the size, against the floor: one load of every record read, one save of every record
// whose bytes change.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "benchmarktable.h"
#include "documents.h"
#include "fcui.h"
#include "fcyarrindsorter.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

constexpr uint32_t kShapePieces = 3;  // a 36-byte shape definition

// Every fourth category built in, the custom ones named in reverse order; definition i names
// category i.
std::string Document(int n) {
  std::string text;
  char name[32];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(name, sizeof name, i % 4 ? "Custom %04d" : "Built-in %04d", i % 4 ? n - i : i);
    text += "category " + std::to_string(i) + " \"" + name + "\"" + (i % 4 ? " custom" : "") + "\n";
  }
  for (int i = 1; i <= n; ++i) text += "textexpression " + std::to_string(i) + " \"t" + std::to_string(i) + "\" category=" + std::to_string(i) + "\n";
  for (int i = 1; i <= n; ++i) text += "shapeexpression " + std::to_string(i) + " category=" + std::to_string(i) + "\n";
  return text;
}

void Measure(int n) {
  ASSERT_TRUE(DocumentLoads(Document(n)));
  const testhost::RecordSnapshot before = testhost::SnapshotRecords();
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  FCUI ui(nullptr);
  FCYarrindSorter sorter(&ui);
  ASSERT_TRUE(sorter.Run());
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  int changed = 0;
  for (const auto& [key, bytes] : testhost::SnapshotRecords()) changed += before.at(key) != bytes;
  const int floor = n * (2 + kShapePieces) + changed;
  const std::map<std::string, int> calls = CountCallsByTag();
  std::printf("%d categories, %d text and %d shape definitions: %.3f s, %zu host calls (floor %d: %d records read, "
              "%d changed)\n",
              n, n, n, elapsed, testhost::Calls().size(), floor, n * (2 + kShapePieces), changed);
  for (const auto& [function, count] : calls) std::printf("  %-28s %d\n", function.c_str(), count);
  BenchmarkRow("qvyarrind64", "QV Yarrind, categories with text and shape definitions", n / 250,
               static_cast<int64_t>(testhost::Calls().size()), floor, elapsed);
}

class YarrindBenchmark : public HostTest {};

TEST_F(YarrindBenchmark, DISABLED_SortAtOneAndFourTimesTheSize) {
  Measure(250);
  Measure(1000);
}

}  // namespace
