// One whole "重新计算" of the low-dew-point window in each mode on the
// suite's fixture wheel table: 广州 by the handbook method with three rooms,
// the candidate search, the state table, the resistance window driven
// hidden, fans and totals, and the room check.

#include <benchmark/benchmark.h>

#include "form15_road.h"
#include "support/headless.h"

namespace {

void run(benchmark::State& state, bool fullFreshAir) {
  testsupport::HeadlessProgram h;
  aridex::form15test::installBesideProgram(h.programFolder(), aridex::form15test::fixtureTable());
  aridex::Form15& w = aridex::form15test::routeLowDewPoint(h.program(), 3, fullFreshAir);
  for (auto _ : state) w.Command1.press();
  state.counters["valid"] = w.resultValid() ? 1 : 0;
  state.counters["total_kW"] = forms::val(w.text(130).text());
}

void BM_LowDewPointReturnAirRun(benchmark::State& state) { run(state, false); }
void BM_LowDewPointFullFreshAirRun(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_LowDewPointReturnAirRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowDewPointFullFreshAirRun)->Unit(benchmark::kMillisecond);

}  // namespace
