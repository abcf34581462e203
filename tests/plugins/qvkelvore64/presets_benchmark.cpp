// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of Apply Spacing (with Fixed Barlines) and of Set as Default over the measures of a
// 100-measure, 8-staff score and of four times as many measures, against the floor: one load of
// each allotment and of the spacing preferences (three option records); one delete and one save
// of each allotment the preset puts in or takes out, one save of the preferences each time they
// change, and the respacing command; with Fixed Barlines two loads of each selected measure
// (its width before the respace, its record as the respace left it) and one save.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>

#include "benchmarkscore.h"
#include "benchmarktable.h"
#include "documents.h"
#include "fckelvoreblockhandler.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "testhost/testhost.h"

namespace {

constexpr int32_t kKelvoreBenchMeasures = 100;
constexpr int32_t kKelvoreBenchStaves = 8;
constexpr int64_t kKelvorePrefsRecords = 3;

// The benchmark score with the spacing preferences and the 21 allotments of a tight library.
std::string KelvoreBenchScore(int32_t measures) {
  std::string document = BenchmarkScore(measures, kKelvoreBenchStaves, BenchmarkMusic::kRhythms);
  document += "\nspacing allotments ratio=1.5 refduration=1024 refwidth=100 minwidth=0 maxwidth=1440\n";
  for (const kelvore::AllotmentRow& row : kelvore::kTightTable) {
    document += "allotment " + std::to_string(row.duration) + " width=" + std::to_string(row.width) + "\n";
  }
  return document;
}

void RunKelvorePreset(int32_t measures, bool asDefault) {
  ASSERT_TRUE(DocumentLoads(KelvoreBenchScore(measures)));
  // Loose Allotment, installed over the document's 21 allotments of table T.
  FCKelvoreTaskInfo task(kelvore::kTaskRows[2].id, kelvore::kTaskRows[2].title, kelvore::kTaskRows[2].description);
  const int64_t old = static_cast<int64_t>(std::size(kelvore::kTightTable));
  const int64_t rows = static_cast<int64_t>(std::size(kelvore::kLooseTable));
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  FCKelvoreBlockHandler handler(&task, nullptr, true, asDefault);
  FCString name;
  name.SetString(task.GetTitle());
  ASSERT_TRUE(RunInEditBlock(&handler, &name));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int64_t calls = static_cast<int64_t>(testhost::Calls().size());
  const int64_t install = old + kKelvorePrefsRecords + old + rows + kKelvorePrefsRecords;
  const int64_t floor = asDefault ? install : install + 2 * measures + 1 + rows + old + kKelvorePrefsRecords + measures;
  const char* what = asDefault ? "Set as Default" : "Apply Spacing, Fixed Barlines";
  std::printf("%s over %d measures x %d staves: %.3f s, %lld host calls against the floor of %lld: %.2fx\n", what,
              measures, kKelvoreBenchStaves, elapsed, static_cast<long long>(calls), static_cast<long long>(floor),
              static_cast<double>(calls) / static_cast<double>(floor));
  BenchmarkRow("qvkelvore64", std::string("QV Kelvore, Loose Allotment, ") + what, measures / kKelvoreBenchMeasures,
               calls, floor, elapsed);
  PrintHostCalls();
}

class KelvorePresetsBenchmark : public HostTest {};

TEST_F(KelvorePresetsBenchmark, DISABLED_ApplyAndSetAsDefaultAtOneAndFourTimesTheMeasures) {
  for (const bool asDefault : {false, true}) {
    RunKelvorePreset(kKelvoreBenchMeasures, asDefault);
    RunKelvorePreset(4 * kKelvoreBenchMeasures, asDefault);
  }
}

}  // namespace
