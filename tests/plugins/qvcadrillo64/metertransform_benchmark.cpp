// Not a timed test: run with --gtest_also_run_disabled_tests to print the host calls and the
// time of the pre-check and the run of Double Meter and Compound Meter to Triplet over 30
// staves of 125 measures (and, with QV_BENCH_4X set, of 500).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "cadrillosettings.h"
#include "benchmarktable.h"
#include "documents.h"
#include "fctransformmeterblockhandler.h"
#include "hostcalls.h"
#include "hostfixture.h"
#include "testhost/testhost.h"

namespace {

using namespace cadrillo;

constexpr int32_t kMeterBenchMeasures = 125;

// Every staff holds one layer of four entries a measure: 4/4 for Double Meter, 12/8 of dotted
// quarters (a dotted quarter, then three eighths, then two dotted quarters) for the conversion.
std::string Document(int32_t task, int32_t measures, int32_t staves) {
  const bool compound = task == kCompoundToTriplet;
  std::string document = compound ? "measure 1 time 4/4. key C\n" : "measure 1 time 4/4 key C\n";
  for (int32_t m = 2; m <= measures; ++m) document += "measure " + std::to_string(m) + "\n";
  document += "select slots 1-" + std::to_string(staves) + " m1-m" + std::to_string(measures) + "\n\npart 0 staves";
  for (int32_t s = 1; s <= staves; ++s) document += " " + std::to_string(s);
  document += "\n";
  const char* cell = compound ? "q. C4  e D4  e E4  e F4  q. G4  q. A4\n" : "q C4  q E4  q G4  q C5\n";
  for (int32_t s = 1; s <= staves; ++s) {
    document += "\nstaff " + std::to_string(s) + "\n";
    for (int32_t m = 1; m <= measures; ++m) document += "  m" + std::to_string(m) + ": " + cell;
  }
  return document;
}

void Run(int32_t task, bool checkOnly, int32_t measures, int32_t staves) {
  testhost::ClearCalls();
  const auto start = std::chrono::steady_clock::now();
  FCTransformMeterBlockHandler handler(task, nullptr, FCMeterTaskControls());
  handler.SetCheckOnly(checkOnly);
  ASSERT_TRUE(handler.Execute());
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The floor: each measure read (and written once when converted), each frame of each layer
  // of each cell loaded and freed once (and the frame with entries saved once), and in a
  // conversion to triplets the one triplet each cell's beat of three eighths takes.
  const int64_t layers = FX_GetMaxLayers();
  const int64_t cells = static_cast<int64_t>(measures) * staves;
  const int64_t reads = measures + 2 * cells * layers;
  const int64_t floor = checkOnly ? reads : reads + measures + cells + (task == kCompoundToTriplet ? cells : 0);
  const char* name = task == kDoubleMeter ? "Double Meter" : "Compound Meter to Triplet";
  std::printf("%s %s, %d measures x %d staves: %.2f s, %zu host calls (floor %lld)\n", name,
              checkOnly ? "pre-check" : "run", measures, staves, elapsed, testhost::Calls().size(),
              static_cast<long long>(floor));
  for (const auto& [function, count] : CountCallsByTag()) std::printf("  %-36s %d\n", function.c_str(), count);
  if (!checkOnly) {
    BenchmarkRow("qvcadrillo64", name, measures / kMeterBenchMeasures, static_cast<int64_t>(testhost::Calls().size()),
                 floor, elapsed);
  }
}

void Measure(int32_t task, int32_t measures, int32_t staves) {
  ASSERT_TRUE(DocumentLoads(Document(task, measures, staves)));
  InitSettings();
  gCadrilloOptions.respaceIfNecessary = false;
  Run(task, true, measures, staves);
  Run(task, false, measures, staves);
}

class MeterTransformBenchmark : public HostTest {};

TEST_F(MeterTransformBenchmark, DISABLED_DoubleMeterThirtyStavesOf125Measures) {
  Measure(kDoubleMeter, kMeterBenchMeasures, 30);
  if (std::getenv("QV_BENCH_4X")) Measure(kDoubleMeter, 4 * kMeterBenchMeasures, 30);
}

TEST_F(MeterTransformBenchmark, DISABLED_CompoundToTripletThirtyStavesOf125Measures) {
  Measure(kCompoundToTriplet, kMeterBenchMeasures, 30);
  if (std::getenv("QV_BENCH_4X")) Measure(kCompoundToTriplet, 4 * kMeterBenchMeasures, 30);
}

}  // namespace
