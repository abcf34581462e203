// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of Expand Both from the two middle measures of one staff, for the kinds whose sides
// search the whole document, at 128 and 512 measures, against the floor: one load of every
// record the search reads (each measure, and each measure's expressions for the marks; the
// regions; the systems up to the one that holds the selection; every page and system and one
// layout for the pages), one read and one write of the selection.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "benchmarktable.h"
#include "documents.h"
#include "fccustomizedregion.h"
#include "fcstring.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/score.h"
#include "testhost/testhost.h"

namespace {

// Measures of 240 EVPUs, six to a system, five systems to a page; one measure number region
// over all of them; no barline, key or time change and no rehearsal mark, so that every side
// searches to the document's edge.
std::string HarvoxBenchmarkDocument(int measures) {
  std::string text = "measure 1 time 4/4 key C\n";
  for (int m = 2; m <= measures; ++m) text += "measure " + std::to_string(m) + "\n";
  text += "\npart 0 staves 1\n\nstaff 1\n\nnumberregion 1 m1-m" + std::to_string(measures) +
          " region=1 numeric base=10 start='0'\n";
  return text;
}

struct HarvoxBenchmarkKind {
  int kind;
  const char* task;
};

void MeasureExpandBoth(const HarvoxBenchmarkKind& row, int measures) {
  ASSERT_TRUE(DocumentLoads(HarvoxBenchmarkDocument(measures)));
  FX_UpdateLayout(1, 0);
  const int systems = (measures + 5) / 6;
  const int pages = (systems + 4) / 5;
  testhost::Region selection;
  selection.startSlot = selection.endSlot = 1;
  selection.startMeasure = static_cast<int16_t>(measures / 2);
  selection.endMeasure = static_cast<int16_t>(measures / 2 + 1);
  selection.endPos = testhost::kEndOfMeasure;
  testhost::SetSelection(selection);
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  // Both sides under one hold of the document, as the window's Expand Both runs them.
  FCCurrentDocumentHold document;
  FCCustomizedRegion region(nullptr);
  ASSERT_TRUE(region.SetCurrentSelection());
  FCString label;
  region.ExpandToBoundary(row.kind, true, &label);
  region.ExpandToBoundary(row.kind, false, &label);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Every measure and the one past the last; selection read and written once.
  int64_t floor = measures + 1 + 2;
  if (row.kind == 6) floor += measures;     // each measure's expressions
  if (row.kind == 7) floor += 2;            // the regions, and the end of the list
  if (row.kind == 8) floor = (measures / 2 - 1) / 6 + 1 + 2;  // the systems up to the one holding the sides
  if (row.kind == 9) floor = pages + 1 + systems + 1 + 1 + 2;
  std::map<std::string, int> calls;
  for (const testhost::Call& call : testhost::Calls()) ++calls[call.function];
  std::printf("%s, %d measures: %.4f s, %zu host calls, floor %lld\n", row.task, measures, elapsed,
              testhost::Calls().size(), static_cast<long long>(floor));
  for (const auto& [function, count] : calls) std::printf("  %-28s %d\n", function.c_str(), count);
  BenchmarkRow("qvharvox64", row.task, measures / 128, static_cast<int64_t>(testhost::Calls().size()), floor,
               elapsed);
}

class HarvoxBenchmark : public HostTest {};

TEST_F(HarvoxBenchmark, DISABLED_ExpandBothAtOneAndFourTimesTheSize) {
  const HarvoxBenchmarkKind kinds[] = {
      {0, "Expand Both, Double Barline"},          {3, "Expand Both, Key Signature Boundary"},
      {5, "Expand Both, Start/End of Document"},   {6, "Expand Both, Rehearsal Marks"},
      {7, "Expand Both, Measure Number Region Boundary"}, {8, "Expand Both, Staff System Boundary"},
      {9, "Expand Both, Page Boundary"},
  };
  for (const HarvoxBenchmarkKind& row : kinds) {
    MeasureExpandBoth(row, 128);
    MeasureExpandBoth(row, 512);
  }
}

}  // namespace
