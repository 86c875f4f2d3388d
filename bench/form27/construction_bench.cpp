// One layer confirmed into a full twelve-layer construction and its results
// read back: the recalculation the layer editor and "刷新" cause.
#include <benchmark/benchmark.h>

#include "workbooks/ConstructionWorkbook.h"

namespace {

void BM_ConstructionRecalculation(benchmark::State& state) {
  workbooks::ConstructionWorkbook wb;
  auto s = wb.sheet(1);
  for (int i = 1; i <= 12; ++i) {
    s.cells(19, i).setValue(workbooks::CellValue::ofText(i == 6 ? "空气层" : "砖"));
    s.cells(19, i + 12).setValue(20.0);
    s.cells(22, i + 12).setValue(0.81);
    s.cells(28, i).setValue(1.05e-5);
  }
  double t = 20;
  for (auto _ : state) {
    s.cells(19, 13).setValue(t += 0.001);
    benchmark::DoNotOptimize(s.range("AB16").value());
  }
}
BENCHMARK(BM_ConstructionRecalculation);

}  // namespace
