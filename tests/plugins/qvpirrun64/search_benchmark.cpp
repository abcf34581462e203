// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls, the least
// calls the search needs and the time of a text search that finds nothing, the longest walk a
// search makes, over a 200-measure document and one four times as long: two staves, an
// expression in every measure, a measure text in every other one and a custom line every
// eighth measure.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "benchmarktable.h"
#include "documents.h"
#include "fcstring.h"
#include "hostfixture.h"
#include "navigationsearches.h"
#include "testhost/testhost.h"

namespace {

constexpr int32_t kStaves = 2;
constexpr int32_t kSearchMeasures = 200;

std::string SearchDocument(int32_t measures) {
  std::string text = "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= measures; ++m) text += "measure " + std::to_string(m) + "\n";
  text += "part 0 staves 1 2\ntextexpression 1 \"mf\"\ntextexpression 2 \"dolce\"\nstaff 1\nstaff 2\n";
  for (int32_t m = 1; m <= measures; ++m) {
    text += "expression m" + std::to_string(m) + " at 0 " + (m % 2 ? "\"mf\"" : "\"dolce\"") + "\n";
  }
  for (int32_t m = 1; m + 1 <= measures; m += 8) {
    text += "smartshape 29 s1m" + std::to_string(m) + "@0 s1m" + std::to_string(m + 1) + "@0 +80=1\n";
  }
  text += "textblock 10 \"cantabile\"\n";
  for (int32_t m = 2; m <= measures; m += 2) text += "measuretext s1m" + std::to_string(m) + "@0 +0=10\n";
  return text + "customline 1 start=\"rit.\" end=\"a tempo\"\n";
}

// The floor in host calls, one load of each record the search reads (two calls where the load
// finds a record: the framework notes its document with it): each measure; its expression and
// the call that ends the list; the measure text of each of its cells (one call for an empty
// cell); the call that ends its smart shape marks, and each mark with its shape; and once for
// the whole search each text expression definition with its text, the measure texts' text
// block with its text and the custom line definition with its two texts.
int64_t SearchFloor(int32_t measures) {
  const int64_t customLines = (measures + 6) / 8;
  const int64_t texts = measures / 2;
  return int64_t{measures} * (2 + 3 + kStaves + 1) + texts + 2 * customLines * 4 + 2 * 4 + 4 + 6;
}

void Search(int32_t measures) {
  ASSERT_TRUE(DocumentLoads(SearchDocument(measures)));
  testhost::ClearCalls();
  const FCString text("pizz");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pirrun::FindText(0, &text, 1, false), 0);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::map<std::string, int> calls;
  for (const testhost::Call& call : testhost::Calls()) ++calls[call.function];
  std::printf("Text search over %d measures x %d staves: %.3f s, %zu host calls (floor %lld)\n", measures, kStaves,
              elapsed, testhost::Calls().size(), static_cast<long long>(SearchFloor(measures)));
  for (const auto& [function, count] : calls) std::printf("  %-36s %d\n", function.c_str(), count);
  BenchmarkRow("qvpirrun64", "Text search that finds nothing", measures / kSearchMeasures,
               static_cast<int64_t>(testhost::Calls().size()), SearchFloor(measures), elapsed);
}

class SearchBenchmark : public HostTest {};

TEST_F(SearchBenchmark, DISABLED_TextSearchThatFindsNothing) {
  Search(kSearchMeasures);
  Search(4 * kSearchMeasures);
}

}  // namespace
