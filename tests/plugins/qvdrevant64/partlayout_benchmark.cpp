// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of one layout copy over n measures, at one and four times the size, against the floor:
// one load of every record the copy reads (the two parts' staff lists, pages, systems, locks,
// multimeasure rests and measures, and one load and one free of the frame of every layer of
// the cells under the source's rests) and one write of every record that changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>

#include "benchmarktable.h"
#include "documents.h"
#include "fcdrevantblockhandler.h"
#include "fcpart.h"
#include "fcundoblock.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/score.h"

namespace {

constexpr int kLayoutBenchmarkMeasures = 32;

// n measures (n a multiple of 8) of two staves. Flute: locked systems of two measures, two
// systems a page, a rest over the last four measures of every eight. Oboe, in view: the
// host's layout of six measures a system and a rest over measures 2 and 3.
std::string LayoutBenchmarkScore(int n) {
  std::string text = "measure 1 time 4/4\n";
  for (int m = 2; m <= n; ++m) text += "measure " + std::to_string(m) + "\n";
  text += "view part 2\n\npart 0 staves 1 2@-288\npart 1 \"Flute\" staves 1 2@-288\npart 2 \"Oboe\" staves 1 2@-288\n\n";
  text += "staff 1\n  m1: w C5\nstaff 2\n  m1: w C4\n\n";
  int system = 0;
  for (int m = 1; m <= n; m += 8) {
    for (const auto& [first, last] : {std::make_pair(m, m + 1), std::make_pair(m + 2, m + 3), std::make_pair(m + 4, m + 7)}) {
      ++system;
      text += "system " + std::to_string(system) + " part 1 m" + std::to_string(first) + "-m" + std::to_string(last) +
              " staves 1 2\n";
    }
  }
  int oboeSystems = 0;
  for (int m = 1; m <= n; m += 6) {
    text += "system " + std::to_string(++oboeSystems) + " part 2 m" + std::to_string(m) + "-m" +
            std::to_string(std::min(m + 5, n)) + " staves 1 2\n";
  }
  for (int s = 1, page = 1; s <= system; s += 2) {
    text += "page " + std::to_string(page++) + " part 1 system " + std::to_string(s) + "\n";
  }
  for (int s = 1, page = 1; s <= oboeSystems; s += 2) {
    text += "page " + std::to_string(page++) + " part 2 system " + std::to_string(s) + "\n";
  }
  for (int m = 1; m <= n; m += 8) {
    for (const auto& [first, last] : {std::make_pair(m, m + 1), std::make_pair(m + 2, m + 3), std::make_pair(m + 4, m + 7)}) {
      text += "freeze m" + std::to_string(first) + "-m" + std::to_string(last) + " part 1\n";
    }
    text += "mmrest m" + std::to_string(m + 4) + "-m" + std::to_string(m + 7) + " part 1 width=300\n";
  }
  text += "mmrest m2-m3 part 2 width=300\n";
  return text;
}

void MeasureLayoutCopy(int n) {
  testhost::Reset();
  FXBindingResetForTests(&testhost::Lookup);
  ASSERT_TRUE(DocumentLoads(LayoutBenchmarkScore(n)));
  // What the copy reads, as records: both staff lists, Flute's systems, pages, locks, rests
  // and measures; Oboe's pages, rests, measures and systems; the frames (load and free) of 4
  // layers of 2 staves of every measure under Flute's rests.
  int reads = 0;
  for (const auto& [key, bytes] : testhost::SnapshotRecords()) {
    const auto& [document, part, tag, fields] = key;
    if (tag == testhost::Tag("SOIu") && fields[0] == 0 && (part == 1 || part == 2)) ++reads;
    if ((tag == testhost::Tag("SOSS") || tag == testhost::Tag("SOPS") || tag == 0x4F025849) && (part == 1 || part == 2)) {
      ++reads;
    }
    if (tag == testhost::Tag("otFM") && part == 1) ++reads;
  }
  reads += 2 * n + (n / 2) * 2 * 4 * 2;
  const testhost::RecordSnapshot before = testhost::SnapshotRecords();
  FCPart source(1);
  drevant::FCDrevantBlockHandler handler(&source, true);
  const FCString name("Copy Layout ( from Flute)");
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunInEditBlock(&handler, &name));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const testhost::RecordSnapshot after = testhost::SnapshotRecords();
  std::set<testhost::RecordSnapshot::key_type> keys;
  for (const auto& [key, bytes] : before) keys.insert(key);
  for (const auto& [key, bytes] : after) keys.insert(key);
  int written = 0;
  for (const auto& key : keys) {
    if (!(before.count(key) && after.count(key) && before.at(key) == after.at(key))) ++written;
  }
  const int floor = reads + written;
  std::printf("copy layout, %d measures: %.4f s, %zu host calls (floor %d: %d records read, %d written)\n", n, elapsed,
              testhost::Calls().size(), floor, reads, written);
  for (const auto& [function, count] : CountCallsByTag()) std::printf("  %-28s %d\n", function.c_str(), count);
  BenchmarkRow("qvdrevant64", "Copy Layout", n / kLayoutBenchmarkMeasures, static_cast<int64_t>(testhost::Calls().size()),
               floor, elapsed);
}

class LayoutCopyBenchmark : public HostTest {};

TEST_F(LayoutCopyBenchmark, DISABLED_CopyAtOneAndFourTimesTheSize) {
  MeasureLayoutCopy(kLayoutBenchmarkMeasures);
  MeasureLayoutCopy(4 * kLayoutBenchmarkMeasures);
}

}  // namespace
