// The table of every task's host calls against its floor (./run benchmarks): each benchmark
// prints one row per task and size through BenchmarkRow, and the command gathers the rows of
// every deliverable's test program into one table.
#ifndef QV_TESTS_BENCHMARKTABLE_H
#define QV_TESTS_BENCHMARKTABLE_H

#include <cstdint>
#include <cstdio>
#include <string>

// A task of a deliverable at a size (1 for the benchmark's own, 4 for four times it): its host
// calls, its floor (one load of what it reads, one save of what it changes) and its time.
inline void BenchmarkRow(const std::string& deliverable, const std::string& task, int scale, int64_t calls,
                         int64_t floor, double seconds) {
  std::printf("benchmark|%s|%s|%dx|%lld|%lld|%.3f\n", deliverable.c_str(), task.c_str(), scale,
              static_cast<long long>(calls), static_cast<long long>(floor), seconds);
}

#endif
