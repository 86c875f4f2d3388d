// The handbook load window as the user drives it: adding a room (six air
// states through the calculator, 43 cell writes, the totals read back) and
// deleting it again; and one station look-up of the weather window.

#include <benchmark/benchmark.h>

#include "loads/Form12.h"
#include "loads/Form14.h"
#include "support/headless.h"

namespace {

void BM_AddAndDeleteRoom(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  auto& weather = h.program().form<aridex::Form14>();
  weather.show();
  weather.Command1.press();  // 广州 to the load window
  auto& loads = h.program().form<aridex::Form12>();
  loads.Text4.setText("30");
  for (auto _ : state) {
    loads.Command3.press();
    loads.Command4.press();
  }
  benchmark::DoNotOptimize(loads.Text43.text());
}
BENCHMARK(BM_AddAndDeleteRoom)->Unit(benchmark::kMicrosecond);

void BM_StationLookUp(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  auto& weather = h.program().form<aridex::Form14>();
  weather.show();
  int i = 0;
  for (auto _ : state) weather.List2.setListIndex(i++ % weather.List2.listCount());
  benchmark::DoNotOptimize(weather.Text14.text());
}
BENCHMARK(BM_StationLookUp)->Unit(benchmark::kMicrosecond);

}  // namespace
