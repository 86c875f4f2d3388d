// One full redraw of the t-d chart (XY): frame, ten humidity curves,
// isotherms, 45 lines of constant moisture content through the quartic
// solver, 43 isenthalps with their labels, scales and titles.

#include <benchmark/benchmark.h>

#include "psychro/Form41.h"
#include "support/headless.h"

namespace {

void BM_ChartRedraw(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  aridex::Form41& chart = h.program().form<aridex::Form41>();
  for (auto _ : state) {
    chart.XY();
    benchmark::DoNotOptimize(chart.Picture1.displayList().data());
  }
  state.counters["items"] = static_cast<double>(chart.Picture1.displayList().size());
}
BENCHMARK(BM_ChartRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
