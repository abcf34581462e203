// The benchmarks' score and their count of host calls.
#ifndef QV_TESTS_TRELLIQ_BENCHMARKSCORE_H
#define QV_TESTS_TRELLIQ_BENCHMARKSCORE_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "testhost/testhost.h"

// Measures of 4/4 over staves, all selected; layer 1 of every cell holds the entries given, and
// layer 2 the second entries when there are any.
inline std::string BenchmarkScore(int32_t measures, int32_t staves, const std::string& entries,
                                  const std::string& layer2 = "") {
  std::string document = "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= measures; ++m) document += "measure " + std::to_string(m) + "\n";
  document += "select slots 1-" + std::to_string(staves) + " m1-m" + std::to_string(measures) + "\n\npart 0 staves";
  for (int32_t s = 1; s <= staves; ++s) document += " " + std::to_string(s);
  document += "\n";
  for (int32_t s = 1; s <= staves; ++s) {
    document += "\nstaff " + std::to_string(s) + "\n";
    for (int32_t m = 1; m <= measures; ++m) {
      document += "  m" + std::to_string(m) + ": " + entries + "\n";
      if (!layer2.empty()) document += "  m" + std::to_string(m) + " L2: " + layer2 + "\n";
    }
  }
  return document;
}

// The host calls since the last ClearCalls by function, after printing them one a line.
inline std::map<std::string, int> PrintHostCalls() {
  std::map<std::string, int> calls;
  for (const testhost::Call& call : testhost::Calls()) ++calls[call.function];
  for (const auto& [function, count] : calls) std::printf("  %-28s %d\n", function.c_str(), count);
  return calls;
}

#endif
