// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of each staff-set operation over sets of n staves, and of one full refresh of the panel's
// list, at one and four times the size, against the floor: one load of every record read (a
// staff of a list, with its size record where the operation needs it), one write of every
// record that changes (a new staff of a list also clears its size record).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "benchmarktable.h"
#include "documents.h"
#include "fcmusicregion.h"
#include "fcquendlehandler.h"
#include "fcquendlewindow.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/score.h"

namespace {

using quendle::FCQuendleHandler;

std::string StaffList(int count, int step) {
  std::string words;
  for (int i = 0; i < count; ++i) words += " " + std::to_string(1 + i) + (i ? "@" + std::to_string(-step * i) : "");
  return words;
}

// n staves; sets 1 and 2 of n staves each, both named; set 4 of the first staff.
std::string BenchmarkScore(int n) {
  return "measure 1 time 4/4\n\npart 0 staves" + StaffList(n, 288) +
         "\n\ncategory 1 \"Dynamics\"\ncategory 2 \"QV Plug-in Data\" custom\n\n"
         "textexpression 1 \"a\" category=2 description=\"QV Quendle 1:One\"\n"
         "textexpression 2 \"b\" category=2 description=\"QV Quendle 2:Two\"\n\n"
         "staffset 1 staves" + StaffList(n, 288) + "\nstaffset 2 staves" + StaffList(n, 300) +
         "\nstaffset 4 staves 1\n";
}

struct StaffSetBenchmarkRow {
  const char* what;
  int32_t operation;  // -1: the list's full refresh
  uint32_t set;
  const char* name;
  bool region;
  // The staves of lists and the other records the operation reads, for n staves.
  std::function<int(int)> staves;
  int others;
  // Whether each staff read comes with its size record: where staves leave a list or lists
  // move, not where a list only tells which staves a new one takes and where.
  bool sizes;
};

constexpr int kStaffSetBenchmarkStaves = 32;

void Measure(int n, const StaffSetBenchmarkRow& row) {
  testhost::Reset();
  ASSERT_TRUE(DocumentLoads(BenchmarkScore(n)));
  testhost::SetSelection(testhost::Region{0, 1, 1, 0, 0, static_cast<int16_t>(row.region ? n : 1), 1, 0x7FFFFFFF});
  FCUI ui(nullptr);
  quendle::FCQuendleWindow window(&ui);
  window.CreateWindowControls();
  if (row.operation < 0) window.FillStaffSetList();
  FCMusicRegion region;
  region.SetCurrentSelection();
  const testhost::RecordSnapshot before = testhost::SnapshotRecords();
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  if (row.operation < 0) {
    window.RefreshStaffSetList();
  } else {
    const FCString name(row.name);
    FCQuendleHandler handler(&name, row.set, &ui, &region);
    handler.SetOperation(row.operation);
    const FCString block("Quendle");
    ASSERT_TRUE(RunInEditBlock(&handler, &block)) << row.what;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const testhost::RecordSnapshot after = testhost::SnapshotRecords();
  std::set<testhost::RecordSnapshot::key_type> keys;
  for (const auto& [key, bytes] : before) keys.insert(key);
  for (const auto& [key, bytes] : after) keys.insert(key);
  int written = 0, stavesWritten = 0;
  for (const auto& key : keys) {
    if (before.count(key) && after.count(key) && before.at(key) == after.at(key)) continue;
    ++written;
    stavesWritten += std::get<2>(key) == testhost::Tag("SOIu") && after.count(key);
  }
  const int reads = (row.sizes ? 2 : 1) * row.staves(n) + row.others;
  const int floor = reads + written + stavesWritten;
  std::printf("%s, %d staves: %.4f s, %zu host calls (floor %d: %d records read, %d written)\n", row.what, n, elapsed,
              testhost::Calls().size(), floor, reads, written + stavesWritten);
  for (const auto& [function, count] : CountCallsByTag()) std::printf("  %-28s %d\n", function.c_str(), count);
  BenchmarkRow("qvquendle64", row.what, n / kStaffSetBenchmarkStaves, static_cast<int64_t>(testhost::Calls().size()),
               floor, elapsed);
}

class StaffSetBenchmark : public HostTest {};

TEST_F(StaffSetBenchmark, DISABLED_OperationsAtOneAndFourTimesTheSize) {
  // Reads: the score's staff list, the sets touched, the two categories and two definitions.
  const StaffSetBenchmarkRow rows[] = {
      {"create set 3, named", quendle::kCreateSetOperation, 3, "Three", true, [](int n) { return n; }, 4, false},
      {"add every staff to set 4", quendle::kAddStavesOperation, 4, "", true, [](int n) { return n + 1; }, 0, false},
      {"remove every staff of set 1", quendle::kRemoveStavesOperation, 1, "", true, [](int n) { return 2 * n; }, 4,
       true},
      {"move set 1 down", quendle::kMoveSetDownOperation, 1, "", false, [](int n) { return 2 * n; }, 4, true},
      {"delete set 2", quendle::kDeleteSetOperation, 2, "", false, [](int n) { return n; }, 4, true},
      // Every list, the names, and the first and last staff of each set.
      {"refresh the list", -1, 0, "", false, [](int n) { return 3 * n + 1; }, 4 + 6, true},
  };
  for (const StaffSetBenchmarkRow& row : rows) {
    Measure(kStaffSetBenchmarkStaves, row);
    Measure(4 * kStaffSetBenchmarkStaves, row);
  }
}

}  // namespace
